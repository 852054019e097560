#include "editor/SynthEditor.h"

#include <cstdint>

#include "editor/Artwork.h"
#include "editor/EditorControls.h"
#include "editor/LayoutQueries.h"
#include "editor/ValueConverters.h"
#include "gui/PlatformWindow.h"
#include "instrument/EditorHost.h"
#include "params/ParameterUnits.h"
#include "params/Program.h"
#include "platform/Registry.h"

namespace vnx {

namespace {

constexpr CColor kDisplayTextColor(148, 148, 148);
// The notice of a failed file operation: light text on dark red, to stand out from the panel.
constexpr CColor kNoticeTextColor(255, 236, 208);
constexpr CColor kNoticeBackColor(120, 28, 24);
constexpr CColor kNoticeFrameColor(232, 120, 64);

// The first letter in capitals: "Filter cutoff".
std::string sentence(const char* text) {
    std::string out = text ? text : "";
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') {
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
}

CParamDisplay::StringConvertWithUser converterFor(DisplayText text) {
    switch (text) {
        case DisplayText::DelayTime:
            return delayTimeStringConvert;
        case DisplayText::Percent:
            return percentStringConvert;
        case DisplayText::PercentRound:
            return percentRoundStringConvert;
        case DisplayText::ProgramNumber:
            return programNumberStringConvert;
        case DisplayText::ProcFunction:
            return procFunctionStringConvert;
        case DisplayText::OscCount:
            return oscCountStringConvert;
        case DisplayText::NoText:
            break;
    }
    return nullptr;
}

constexpr size_t kNameCapacity = kProgramNameSize - 1;  // a program name's characters

// Mutation amounts of the two new-generation buttons.
constexpr float kPopulateMutation = 0.12f;
constexpr float kPopulateMoreMutation = 0.25f;

bool isAction(long tag) {
    return tag >= kFirstAction && tag <= kLastAction;
}

bool isParameter(long tag) {
    return tag >= 0 && tag < kNumParameters;
}

}  // namespace

int scaleSetting(const char* value) {
    const std::string text = value ? value : "";
    if (text == "1" || text == "1.0") {
        return 100;
    }
    if (text == "1.5") {
        return 150;
    }
    if (text == "2" || text == "2.0") {
        return 200;
    }
    return 0;
}

float steppedProgramSelector(float s, bool next) {
    if (next) {
        if (s == 255.0f / 256.0f) {
            return s;
        }
        for (int k = 0; k <= 254; ++k) {
            if (s == static_cast<float>(k) / 256.0f) {
                return static_cast<float>(k + 1) / 256.0f;
            }
        }
        return 0.0f;
    }
    if (s == 0.0f) {
        return 0.0f;
    }
    for (int k = 1; k <= 255; ++k) {
        if (s == static_cast<float>(k) / 256.0f) {
            return static_cast<float>(k - 1) / 256.0f;
        }
    }
    return 0.0f;
}

SynthEditor::SynthEditor(EditorHost& host) : host_(host), files_(host) {
    registerArtwork();
    background_ = new CBitmap(kBackgroundBitmap);
    rect = CRect(0, 0, background_->getWidth(), background_->getHeight());
}

SynthEditor::~SynthEditor() {
    close();
    if (background_) {
        background_->forget();
    }
    background_ = nullptr;
}

void SynthEditor::chooseScale() {
    if (scaleChosen_) {
        return;
    }
    char value[kRegistryValueSize] = {};
    readRegistryValue("EditorScale", value, sizeof value);
    const int chosen = scaleSetting(value);
    if (chosen) {
        scale = chosen;
    } else if (hostScale_ > 0) {
        scale = scaleForDpi(96.0 * hostScale_ / 100.0);
    } else {
        scale = platformDisplayScale();
    }
    scaleChosen_ = true;
}

CRect SynthEditor::size() {
    if (!frame) {
        scaleChosen_ = false;  // while closed the size follows the setting and the screen
        chooseScale();
    }
    return GuiEditor::size();
}

bool SynthEditor::open(void* parent) {
    if (!GuiEditor::open(parent)) {
        return false;
    }
    chooseScale();
    build(parent);
    if (!frame->isOpen()) {
        close();
        return false;
    }
    return true;
}

void SynthEditor::openWithoutWindow(int scalePercent) {
    close();
    if (scalePercent > 0) {
        scale = scalePercent;
        scaleChosen_ = true;
    } else {
        chooseScale();
    }
    build(nullptr);
}

void SynthEditor::build(void* parent) {
    if (frame) {
        tearDown();  // a panel without window built earlier
    }
    for (size_t i = 0; i < kControlBitmaps.size(); ++i) {
        if (!bitmaps_[i]) {
            bitmaps_[i] = new CBitmap(kControlBitmaps[i]);
        }
    }

    // Decoded now, at the first open in the process, so that the first drawing does not wait.
    for (CBitmap* bitmap : bitmaps_) {
        bitmap->prepare(scale);
    }
    frame = new CFrame(CRect(0, 0, rect.width(), rect.height()), parent, this, scale);
    frame->setBackground(background_);

    for (int row = 0; row < kControlCount; ++row) {
        CControl* c = makeControl(kControlLayout[static_cast<size_t>(row)]);
        controls_[static_cast<size_t>(row)] = c;
        frame->addView(c);
    }
    host_.takeChangedParameters();  // the panel was just built from the current values
}

CControl* SynthEditor::makeControl(const ControlLayout& layout) {
    const int slot = bitmapSlot(layout.bitmap, layout.bitmapCopy);
    CBitmap* bitmap = slot >= 0 ? bitmaps_[static_cast<size_t>(slot)] : nullptr;
    CControl* control = nullptr;
    switch (layout.kind) {
        case ControlKind::Knob:
            control = new CAnimKnob(layout.rect, this, layout.tag, layout.frames, bitmap->getHeight() / layout.frames,
                                    bitmap, CPoint(0, 0));
            break;
        case ControlKind::WaveformSwitch:
            control = new WaveformSwitch(layout.rect, this, layout.tag, bitmap, CPoint(0, 0));
            break;
        case ControlKind::OnOffButton:
            control = new COnOffButton(layout.rect, this, layout.tag, bitmap);
            break;
        case ControlKind::Slider: {
            const int trackSlot = bitmapSlot(layout.trackBitmap, 0);
            auto* slider =
                new CHorizontalSlider(layout.rect, this, layout.tag, kSliderMinPos, kSliderMaxPos, bitmap,
                                      bitmaps_[static_cast<size_t>(trackSlot)], CPoint(0, 0), CHorizontalSlider::kLeft);
            slider->setOffsetHandle(CPoint(0, 0));
            slider->setFreeClick(false);
            control = slider;
            break;
        }
        case ControlKind::ActionButton:
            control = new ActionButton(layout.rect, this, layout.tag, bitmap);
            break;
        case ControlKind::Display: {
            auto* display = new CParamDisplay(layout.rect, nullptr, 0);
            display->setFont(layout.font);
            display->setFontColor(kDisplayTextColor);
            display->setBackColor(kBlackCColor);
            display->setFrameColor(kBlackCColor);
            display->setHoriAlign(kCenterText);
            const bool synced = layout.syncedBy >= 0 && host_.parameterValue(layout.syncedBy) != 0.0f;
            display->setStringConvert(synced ? syncDivisionStringConvert : converterFor(layout.text),
                                      static_cast<void*>(&host_));
            display->setValue(layout.shows == kShowsProgram ? host_.programSelector()
                                                            : host_.parameterValue(layout.shows));
            return display;
        }
        case ControlKind::NameField: {
            auto* field = new NameField(layout.rect, this, layout.tag, host_.programName(programIndex()));
            field->setFont(layout.font);
            field->setFontColor(kDisplayTextColor);
            field->setBackColor(kBlackCColor);
            field->setFrameColor(kBlackCColor);
            field->setHoriAlign(kCenterText);
            return field;
        }
    }
    if (layout.defaultValue != kNoDefault) {
        control->setDefaultValue(layout.defaultValue);
    }
    control->setValue(layout.kind == ControlKind::ActionButton ? 0.0f : host_.parameterValue(layout.tag));
    return control;
}

void SynthEditor::close() {
    tearDown();
    GuiEditor::close();
    scaleChosen_ = false;
}

void SynthEditor::tearDown() {
    dismissNotice();
    files_.cancel();  // a dialog still open ends with the panel
    if (frame) {
        for (CControl* c : controls_) {
            if (c) {
                frame->removeView(c, false);
            }
        }
    }
    for (CControl*& c : controls_) {
        delete c;
        c = nullptr;
    }
    delete frame;
    frame = nullptr;
    for (CBitmap*& b : bitmaps_) {
        if (b) {
            b->forget();
        }
        b = nullptr;
    }
}

void SynthEditor::idle() {
    if (!frame) {
        return;
    }
    if (const uint64_t changed = host_.takeChangedParameters()) {
        refresh(changed);
    }
    pollFileDialog();
    if (!frame) {
        return;
    }
    showInstallationNotice();
    if (isOpen()) {
        GuiEditor::idle();
    } else {
        frame->idle();  // no window: the back buffer only
    }
}

int SynthEditor::programIndex() const {
    const int index = static_cast<int>(host_.programSelector() * 256.0f + 0.1f);
    return index < 0 ? 0 : (index > 255 ? 255 : index);
}

void SynthEditor::applyProgramName() {
    static_cast<NameField*>(controls_[static_cast<size_t>(layout::kNameFieldRow)])
        ->setText(host_.programName(programIndex()));
}

void SynthEditor::applyDelayConverters() {
    for (const int row : layout::kSyncedDisplayRows) {
        if (row == layout::kNone) {
            break;
        }
        const ControlLayout& l = kControlLayout[static_cast<size_t>(row)];
        auto* display = static_cast<CParamDisplay*>(controls_[static_cast<size_t>(row)]);
        const bool synced = host_.parameterValue(l.syncedBy) != 0.0f;
        display->setStringConvert(synced ? syncDivisionStringConvert : delayTimeStringConvert,
                                  static_cast<void*>(&host_));
        display->setDirty(true);
    }
}

void SynthEditor::refresh(uint64_t changed) {
    // Name and number of the current patch: a program change sets every value.
    showProgramNumber(host_.programSelector());
    applyProgramName();
    if (changed & layout::kSyncParameters) {
        applyDelayConverters();
    }
    for (int row = 0; row < kControlCount; ++row) {
        const ControlLayout& l = kControlLayout[static_cast<size_t>(row)];
        CControl* c = controls_[static_cast<size_t>(row)];
        if (l.kind == ControlKind::Display) {
            // Its text may change with any of its inputs, its own value staying the same.
            if (changed & displayInputs(l)) {
                c->setValue(host_.parameterValue(l.shows));
                c->setDirty(true);
            }
            continue;
        }
        const int index = l.tag;
        if (isParameter(index) && (changed & (uint64_t{1} << index)) && !hasNoControl(index)) {
            c->setValue(host_.parameterValue(index));
        }
    }
    postUpdate();
}

void SynthEditor::showProgramNumber(float selector) {
    for (const int row : layout::kProgramRows) {
        if (row == layout::kNone) {
            break;
        }
        controls_[static_cast<size_t>(row)]->setValue(selector);
    }
}

void SynthEditor::performAction(int index) {
    if (index == kActionPreviousPatch || index == kActionNextPatch) {
        stepPatch(index == kActionNextPatch);
    } else if (index >= kActionPatchLoad && index <= kActionBankSave) {
        fileAction(index);
    } else if (index == kActionRename) {
        renameProgram();
    } else if (index >= kActionFirstGenerator && index <= kActionLastGenerator) {
        host_.takeChild(index - kActionFirstGenerator);
    } else if (index == kActionAddToPool) {
        host_.poolSelectedChild();
    } else if (index == kActionPopulate) {
        host_.newGeneration(kPopulateMutation);
    } else if (index == kActionPopulateMore) {
        host_.newGeneration(kPopulateMoreMutation);
    }
}

void SynthEditor::stepPatch(bool next) {
    const float stepped = steppedProgramSelector(host_.programSelector(), next);
    // A program change stores stepped / 256 as the selector and sets all 64 values.
    host_.selectProgram(static_cast<int>(stepped * 256.0f + 0.1f));
    applyProgramName();
    showProgramNumber(stepped);
}

void SynthEditor::renameProgram() {
    const std::string& typed =
        static_cast<NameField*>(controls_[static_cast<size_t>(layout::kNameFieldRow)])->getText();
    host_.renameCurrentProgram(typed.substr(0, kNameCapacity).c_str());
}

void SynthEditor::fileAction(int index) {
    dismissNotice();
    const std::uintptr_t parent =
        frame && frame->getPlatformWindow() ? frame->getPlatformWindow()->topLevelHandle() : 0;
    if (const std::string notice = files_.start(index, parent); !notice.empty()) {
        showNotice(notice);
    }
}

void SynthEditor::pollFileDialog() {
    if (const std::string notice = files_.poll(); !notice.empty() && frame) {
        showNotice(notice);
    }
}

void SynthEditor::showNotice(const std::string& text) {
    dismissNotice();
    if (!frame) {
        return;
    }
    notice_ = new CTextLabel(kNoticeRect, text.c_str());
    notice_->setFont(kNormalFontSmall);
    notice_->setFontColor(kNoticeTextColor);
    notice_->setBackColor(kNoticeBackColor);
    notice_->setFrameColor(kNoticeFrameColor);
    notice_->setHoriAlign(kCenterText);
    frame->addView(notice_);
    installationNotice_ = false;
}

void SynthEditor::showInstallationNotice() {
    if (notice_ && !installationNotice_) {
        return;  // a file operation's notice has the strip
    }
    const char* problem = host_.installationProblem();
    const std::string text = problem ? problem : "";
    if (notice_ && notice_->getText() == text) {
        return;
    }
    dismissNotice();
    if (text.empty()) {
        return;
    }
    showNotice(text);
    installationNotice_ = true;
}

void SynthEditor::dismissNotice() {
    if (!notice_) {
        return;
    }
    if (frame) {
        frame->removeView(notice_, false);  // the frame then redraws what was under it
    }
    delete notice_;
    notice_ = nullptr;
    installationNotice_ = false;
}

void SynthEditor::onUserInput() {
    if (!installationNotice_) {
        dismissNotice();
    }
}

void SynthEditor::showTip(long tag) {
    if (!frame || !isParameter(tag)) {
        return;
    }
    const int row = layout::kTipRow[static_cast<size_t>(tag)];
    if (row == layout::kNone) {
        return;
    }
    const float value = controls_[static_cast<size_t>(row)]->getValue();
    // A synced delay time counts divisions of a beat, as its display does.
    const int sync = layout::kSyncedByOfParameter[static_cast<size_t>(tag)];
    const bool synced = sync != layout::kNone && host_.parameterValue(sync) != 0.0f;
    const std::string text = synced ? units::echoDivisionText(value) : parameterValueText(static_cast<int>(tag), value);
    frame->showValueTip(kControlLayout[static_cast<size_t>(row)].rect,
                        sentence(parameterPurpose(static_cast<int>(tag))), text);
}

void SynthEditor::beginEdit(long tag) {
    if (isParameter(tag)) {
        host_.beginEdit(static_cast<int>(tag));
    }
    showTip(tag);
}

void SynthEditor::endEdit(long tag) {
    if (!isParameter(tag)) {
        return;
    }
    host_.endEdit(static_cast<int>(tag));
    if (frame) {
        frame->hideValueTip(kTipLinger);
    }
}

void SynthEditor::valueChanged(CDrawContext* context, CControl* control) {
    const long tag = control->getTag();
    if (isAction(tag)) {
        // A button acts when it is pressed (1.0); the name field whenever it is left.
        if (tag == kActionRename || control->getValue() == 1.0f) {
            performAction(static_cast<int>(tag));
        }
        return;
    }
    if (!isParameter(tag) || hasNoControl(static_cast<int>(tag))) {
        return;
    }
    host_.edit(static_cast<int>(tag), control->getValue());
    control->update(context);
    if (frame && frame->getValueTip()) {
        showTip(tag);
    }
}

}  // namespace vnx
