// Base of a plug-in editor as the host sees it: a rectangle and a window that the host
// opens inside its own. All calls come from the host's GUI thread.
#pragma once

#include "vst/VstAbi.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    // Stores a pointer to the editor's own rectangle; answers 1 when it did.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // ptr is the host's parent window (an X11 window id on Linux).
    virtual bool open(void* ptr) {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    virtual bool isOpen() const { return systemWindow != nullptr; }
    // Keys the host passes on (index = character, value = virtual key, opt = modifiers).
    virtual bool onKeyDown(VstInt32 /*character*/, VstIntPtr /*virtualKey*/, float /*modifiers*/) { return false; }
    virtual bool onKeyUp(VstInt32 /*character*/, VstIntPtr /*virtualKey*/, float /*modifiers*/) { return false; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
