#include "lv2ui/Lv2Editor.h"

#include <new>

#include "editor/SynthEditor.h"
#include "instrument/Instrument.h"
#include "lv2/Lv2Identity.h"

namespace vnx::lv2 {

std::unique_ptr<Lv2Editor> Lv2Editor::open(Instrument& instrument, const HostParts& host) {
    if (!host.parent) {
        return nullptr;
    }
    std::unique_ptr<SynthEditor> editor(new (std::nothrow) SynthEditor(instrument));
    if (!editor || !editor->backgroundBitmap() || !editor->backgroundBitmap()->isLoaded()) {
        return nullptr;
    }
    if (host.scale > 0) {
        editor->setHostScale(host.scale);
    }
    if (!editor->open(host.parent)) {
        return nullptr;
    }
    std::unique_ptr<Lv2Editor> ui(new (std::nothrow) Lv2Editor(instrument, host, std::move(editor)));
    if (ui && host.resize && host.resize->ui_resize) {
        const CRect size = ui->editor_->size();
        host.resize->ui_resize(host.resize->handle, static_cast<int>(size.width()), static_cast<int>(size.height()));
    }
    return ui;
}

Lv2Editor::Lv2Editor(Instrument& instrument, const HostParts& host, std::unique_ptr<SynthEditor> editor)
    : instrument_(instrument), host_(host), editor_(std::move(editor)) {
    instrument_.setEditListener(this);
}

Lv2Editor::~Lv2Editor() {
    instrument_.setEditListener(nullptr);
    editor_->close();
}

void* Lv2Editor::widget() const {
    const CFrame* frame = editor_->getFrame();
    return frame ? reinterpret_cast<void*>(static_cast<uintptr_t>(frame->getWindow())) : nullptr;
}

bool Lv2Editor::idle() {
    editor_->idle();
    const CFrame* frame = editor_->getFrame();
    return frame && frame->isOpen();
}

void Lv2Editor::editBegan(int index) {
    if (host_.touch && host_.touch->touch) {
        host_.touch->touch(host_.touch->handle, kFirstParameterPort + static_cast<uint32_t>(index), true);
    }
}

void Lv2Editor::edited(int index, float value) {
    if (host_.write) {
        // Protocol 0: a float for a control port.
        host_.write(host_.controller, kFirstParameterPort + static_cast<uint32_t>(index), sizeof value, 0, &value);
    }
}

void Lv2Editor::editEnded(int index) {
    if (host_.touch && host_.touch->touch) {
        host_.touch->touch(host_.touch->handle, kFirstParameterPort + static_cast<uint32_t>(index), false);
    }
}

}  // namespace vnx::lv2
