#include "editor/SynthEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "editor/EditorControls.h"
#include "editor/FileSelector.h"
#include "editor/ValueConverters.h"
#include "gui/Font.h"
#include "gui/PlatformWindow.h"
#include "params/ParameterUnits.h"
#include "params/Program.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "plugin/PluginApi.h"
#include "resources/BitmapResources.h"
#include "resources/FontResources.h"
#include "vst/AudioEffect.h"

namespace vnx {

namespace {

constexpr CColor kDisplayTextColor(148, 148, 148);
// The notice of a failed file operation: light text on dark red, to stand out from the panel.
constexpr CColor kNoticeTextColor(255, 236, 208);
constexpr CColor kNoticeBackColor(120, 28, 24);
constexpr CColor kNoticeFrameColor(232, 120, 64);

// The kit's decoder of the compiled-in artwork: runs when an editor first draws a bitmap.
bool decodeArtwork(long id, int scalePercent, int& width, int& height, std::vector<unsigned char>& rgba) {
    const BitmapImage* image = findBitmapImage(static_cast<int>(id), scalePercent);
    std::vector<unsigned char> rgb;
    if (!image || !decodeBitmapImage(*image, rgb)) {
        return false;
    }
    width = image->width;
    height = image->height;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        rgba[j] = rgb[i];
        rgba[j + 1] = rgb[i + 1];
        rgba[j + 2] = rgb[i + 2];
        rgba[j + 3] = 255;
    }
    return true;
}

// Makes the compiled-in artwork and glyphs known to the kit, once per process: sizes and
// decoders only, nothing is decoded here; no X server involved.
void registerArtwork() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto add = [](int id) {
            if (const BitmapResource* r = findBitmapResource(id)) {
                registerBitmapResource(id, r->width, r->height, r->frames, decodeArtwork);
            }
        };
        add(kBackgroundBitmap);
        for (int id : kControlBitmaps) {
            add(id);
        }
        for (size_t i = 0; i < fontAtlasCount(); ++i) {
            const FontAtlasResource& resource = fontAtlases()[i];
            GlyphAtlas atlas;
            atlas.pixelSize = resource.pixelSize;
            atlas.scalePercent = resource.scalePercent;
            atlas.ascent = resource.ascent;
            atlas.descent = resource.descent;
            for (int g = 0; g < GlyphAtlas::kGlyphs; ++g) {
                const GlyphResource& from = resource.glyphs[g];
                atlas.glyphs[g] = GlyphMetrics{from.advance, from.left, from.top, from.width, from.height, from.offset};
            }
            atlas.coverage = resource.coverage;
            registerGlyphAtlas(atlas);
        }
    });
}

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

bool isAction(int index) {
    return index >= kFirstAction && index <= kLastAction;
}

// The tags valueChanged hands to the plug-in: 0 to 92 but 25 to 27 (three of the parameters
// without a control) and 71, which no action has.
bool isForwardedTag(long tag) {
    return (tag >= 0 && tag <= 24) || (tag >= 28 && tag <= kActionBankSave) ||
           (tag >= kActionRename && tag <= kLastAction);
}

// Parameters that switch a delay time display between seconds and note divisions.
bool isSyncParameter(int index) {
    for (const ControlLayout& layout : kControlLayout) {
        if (layout.syncedBy == index) {
            return true;
        }
    }
    return false;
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

SynthEditor::SynthEditor(AudioEffect* effect, PluginApi* plugin) : AEffGUIEditor(effect), plugin_(plugin) {
    registerArtwork();
    if (!background_) {
        background_ = new CBitmap(kBackgroundBitmap);
    }
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<VstInt16>(background_->getHeight());
    rect.right = static_cast<VstInt16>(background_->getWidth());

    for (auto& rows : boundRows_) {
        rows = {-1, -1};
    }
    for (int row = 0; row < kControlCount; ++row) {
        const int shows = kControlLayout[static_cast<size_t>(row)].shows;
        if (shows < 0 || shows >= kNumParameters) {
            continue;
        }
        auto& rows = boundRows_[static_cast<size_t>(shows)];
        (rows[0] < 0 ? rows[0] : rows[1]) = row;
    }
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
    scale = chosen ? chosen : platformDisplayScale();
    scaleChosen_ = true;
}

bool SynthEditor::getRect(ERect** out) {
    if (!frame) {
        scaleChosen_ = false;  // while closed the size follows the setting and the screen
        chooseScale();
    }
    return AEffGUIEditor::getRect(out);
}

bool SynthEditor::open(void* ptr) {
    if (!AEffGUIEditor::open(ptr)) {
        return false;
    }
    chooseScale();
    build(ptr);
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
    frame = new CFrame(CRect(0, 0, rect.right - rect.left, rect.bottom - rect.top), parent, this, scale);
    frame->setBackground(background_);

    for (int row = 0; row < kControlCount; ++row) {
        CControl* c = makeControl(kControlLayout[static_cast<size_t>(row)]);
        controls_[static_cast<size_t>(row)] = c;
        frame->addView(c);
    }
    guiThread_.store(std::this_thread::get_id());
    plugin_->takeChangedParameters();  // the panel was just built from the current values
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
            const bool synced = layout.syncedBy >= 0 && plugin_->parameterValue(layout.syncedBy) != 0.0f;
            display->setStringConvert(synced ? syncDivisionStringConvert : converterFor(layout.text),
                                      static_cast<void*>(plugin_));
            display->setValue(layout.shows == kShowsProgram ? plugin_->programSelector()
                                                            : plugin_->parameterValue(layout.shows));
            return display;
        }
        case ControlKind::NameField: {
            auto* field = new NameField(layout.rect, this, layout.tag, plugin_->programName(programIndex()));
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
    control->setValue(layout.kind == ControlKind::ActionButton ? 0.0f : plugin_->parameterValue(layout.tag));
    return control;
}

void SynthEditor::close() {
    tearDown();
    AEffGUIEditor::close();
    scaleChosen_ = false;
}

void SynthEditor::tearDown() {
    dismissNotice();
    dialog_.reset();  // a dialog still open ends with the panel
    pendingActions_.store(0);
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
    if (const uint64_t changed = plugin_->takeChangedParameters()) {
        refresh(changed);
    }
    if (const uint32_t pending = pendingActions_.exchange(0)) {
        for (int index = kFirstAction; index <= kLastAction; ++index) {
            if (frame && (pending & (1u << (index - kFirstAction)))) {
                performAction(index);
            }
        }
    }
    pollFileDialog();
    if (!frame) {
        return;
    }
    showInstallationNotice();
    if (isOpen()) {
        AEffGUIEditor::idle();
    } else {
        frame->idle();  // no window: the back buffer only
    }
}

int SynthEditor::programIndex() const {
    const int index = static_cast<int>(plugin_->programSelector() * 256.0f + 0.1f);
    return index < 0 ? 0 : (index > 255 ? 255 : index);
}

void SynthEditor::applyProgramName() {
    for (int row = 0; row < kControlCount; ++row) {
        if (kControlLayout[static_cast<size_t>(row)].kind == ControlKind::NameField) {
            static_cast<NameField*>(controls_[static_cast<size_t>(row)])->setText(plugin_->programName(programIndex()));
        }
    }
}

void SynthEditor::applyDelayConverters() {
    for (int row = 0; row < kControlCount; ++row) {
        const ControlLayout& layout = kControlLayout[static_cast<size_t>(row)];
        if (layout.syncedBy < 0) {
            continue;
        }
        auto* display = static_cast<CParamDisplay*>(controls_[static_cast<size_t>(row)]);
        const bool synced = plugin_->parameterValue(layout.syncedBy) != 0.0f;
        display->setStringConvert(synced ? syncDivisionStringConvert : delayTimeStringConvert,
                                  static_cast<void*>(plugin_));
        display->setDirty(true);
    }
}

void SynthEditor::refresh(uint64_t changed) {
    // Name and number of the current patch: a program change sets every value.
    showProgramNumber();
    applyProgramName();
    bool syncChanged = false;
    for (int index = 0; index < kNumParameters; ++index) {
        syncChanged = syncChanged || ((changed & (uint64_t{1} << index)) && isSyncParameter(index));
    }
    if (syncChanged) {
        applyDelayConverters();
    }
    for (int row = 0; row < kControlCount; ++row) {
        const ControlLayout& layout = kControlLayout[static_cast<size_t>(row)];
        CControl* c = controls_[static_cast<size_t>(row)];
        if (layout.kind == ControlKind::Display) {
            // Its text may change with any of its inputs, its own value staying the same.
            if (changed & displayInputs(layout)) {
                c->setValue(plugin_->parameterValue(layout.shows));
                c->setDirty(true);
            }
            continue;
        }
        const int index = layout.tag;
        if (index >= 0 && index < kNumParameters && (changed & (uint64_t{1} << index)) && !hasNoControl(index)) {
            c->setValue(plugin_->parameterValue(index));
        }
    }
    postUpdate();
}

void SynthEditor::showProgramNumber() {
    for (int row = 0; row < kControlCount; ++row) {
        if (kControlLayout[static_cast<size_t>(row)].shows == kShowsProgram) {
            controls_[static_cast<size_t>(row)]->setValue(plugin_->programSelector());
        }
    }
}

void SynthEditor::requestAction(int index, float value) {
    if (!frame || !isAction(index) || !(index == kActionRename || value == 1.0f)) {
        return;
    }
    if (onGuiThread()) {
        performAction(index);
    } else {
        pendingActions_.fetch_or(1u << (index - kFirstAction));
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
        plugin_->takeChild(index - kActionFirstGenerator);
    } else if (index == kActionAddToPool) {
        plugin_->poolSelectedChild();
    } else if (index == kActionPopulate) {
        plugin_->newGeneration(kPopulateMutation);
    } else if (index == kActionPopulateMore) {
        plugin_->newGeneration(kPopulateMoreMutation);
    }
}

void SynthEditor::stepPatch(bool next) {
    const float stepped = steppedProgramSelector(plugin_->programSelector(), next);
    // A program change stores stepped / 256 as the selector and sets all 64 values.
    plugin_->selectProgram(static_cast<int>(stepped * 256.0f + 0.1f));
    applyProgramName();
    for (int row = 0; row < kControlCount; ++row) {
        if (kControlLayout[static_cast<size_t>(row)].shows == kShowsProgram) {
            controls_[static_cast<size_t>(row)]->setValue(stepped);
        }
    }
}

void SynthEditor::renameProgram() {
    for (int row = 0; row < kControlCount; ++row) {
        if (kControlLayout[static_cast<size_t>(row)].kind != ControlKind::NameField) {
            continue;
        }
        const std::string& typed = static_cast<NameField*>(controls_[static_cast<size_t>(row)])->getText();
        plugin_->renameCurrentProgram(typed.substr(0, kNameCapacity).c_str());
        return;
    }
}

void SynthEditor::fileAction(int index) {
    dismissNotice();
    if (dialog_) {
        return;  // one dialog at a time; it is still open
    }
    const bool open = index == kActionPatchLoad || index == kActionBankLoad;
    const bool patch = index == kActionPatchLoad || index == kActionPatchSave;
    std::string path;
    switch (chooseWithLibrary(open, patch, path)) {
        case LibraryChoice::chosen:
            fileOperation(index, path);
            return;
        case LibraryChoice::none:
            return;  // cancelled: no failure
        case LibraryChoice::noLibrary:
            break;
    }
    FileRequest request;
    request.open = open;
    request.patch = patch;
    request.folder = plugin_->lastFolder();
    if (!open && patch) {
        request.proposedName = fileNameOf(plugin_->programName(programIndex())) + fileExtension(true);
    }
    if (frame && frame->getPlatformWindow()) {
        request.parent = frame->getPlatformWindow()->topLevelHandle();
    }
    dialog_ = std::make_unique<DesktopFileDialog>();
    if (!dialog_->start(request)) {
        dialog_.reset();
        showNotice("The file buttons need zenity or kdialog (or fs.so in the installation folder)");
        return;
    }
    dialogAction_ = index;
}

void SynthEditor::pollFileDialog() {
    if (!dialog_ || !dialog_->poll()) {
        return;
    }
    const std::string path = dialog_->path();
    const int index = dialogAction_;
    dialog_.reset();
    if (!path.empty() && frame) {
        fileOperation(index, path);
    }
}

bool SynthEditor::fileDialogOpen() const {
    return dialog_ != nullptr;
}

void SynthEditor::fileOperation(int index, const std::string& chosen) {
    const bool open = index == kActionPatchLoad || index == kActionBankLoad;
    const bool patch = index == kActionPatchLoad || index == kActionPatchSave;
    const std::string failed =
        std::string(open ? "Could not load the " : "Could not save the ") + (patch ? "patch" : "bank");
    if (chosen.size() >= kSelectedPathSize) {
        // A part of the path would name another file, one the user never chose.
        showNotice(failed + ": the path is longer than " + std::to_string(kSelectedPathSize - 1) + " bytes");
        return;
    }
    char path[kSelectedPathSize] = {};
    copyText(path, sizeof path, chosen);
    bool done = false;
    switch (index) {
        case kActionPatchLoad:
            done = plugin_->loadPatch(path);
            break;
        case kActionPatchSave:
            done = plugin_->savePatch(path);
            break;
        case kActionBankLoad:
            done = plugin_->loadBank(path);
            break;
        default:
            done = plugin_->saveBank(path);
            break;
    }
    if (done) {
        return;
    }
    std::string text = failed;
    if (const char* reason = plugin_->lastFileError(); reason && *reason) {
        text += std::string(": ") + reason;
    }
    showNotice(text);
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
    const char* problem = plugin_->installationProblem();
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
    if (!frame || tag < 0 || tag >= kNumParameters) {
        return;
    }
    for (int row = 0; row < kControlCount; ++row) {
        const ControlLayout& layout = kControlLayout[static_cast<size_t>(row)];
        if (layout.tag != tag || (layout.kind != ControlKind::Knob && layout.kind != ControlKind::Slider)) {
            continue;
        }
        const float value = controls_[static_cast<size_t>(row)]->getValue();
        // A synced delay time counts divisions of a beat, as its display does.
        bool synced = false;
        for (const ControlLayout& other : kControlLayout) {
            synced = synced ||
                     (other.shows == tag && other.syncedBy >= 0 && plugin_->parameterValue(other.syncedBy) != 0.0f);
        }
        const std::string text =
            synced ? units::echoDivisionText(value) : parameterValueText(static_cast<int>(tag), value);
        frame->showValueTip(layout.rect, sentence(parameterPurpose(static_cast<int>(tag))), text);
        return;
    }
}

void SynthEditor::beginEdit(VstInt32 index) {
    showTip(index);
}

void SynthEditor::endEdit(VstInt32 index) {
    if (frame && index >= 0 && index < kNumParameters) {
        frame->hideValueTip(kTipLinger);
    }
}

void SynthEditor::valueChanged(CDrawContext* context, CControl* control) {
    const long tag = control->getTag();
    if (!isForwardedTag(tag)) {
        return;
    }
    effect->setParameterAutomated(static_cast<VstInt32>(tag), control->getValue());
    control->update(context);
    if (frame && frame->getValueTip()) {
        showTip(tag);
    }
}

}  // namespace vnx
