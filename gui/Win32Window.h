// The Win32 back end of PlatformWindow: a child window of the host's HWND, shown with
// SetDIBitsToDevice. Its window procedure only queues what arrives (mouse, wheel, keys, paint);
// dispatchEvents hands the queue to the frame at the editor's idle. The only file that knows
// Win32 windows.
#pragma once

#include <vector>

#include "gui/PlatformWindow.h"

struct HWND__;

class Win32Window : public PlatformWindow {
public:
    // Use PlatformWindow::create.
    Win32Window() = default;
    ~Win32Window() override;

    bool isOpen() const override { return window_ != nullptr; }
    void present(const PixelImage& image, const CRect& area) override;
    void dispatchEvents(PlatformWindowListener& listener) override;
    void takeKeyboardFocus() override;
    void sync() override;
    std::uintptr_t nativeHandle() const override { return reinterpret_cast<std::uintptr_t>(window_); }
    std::uintptr_t topLevelHandle() const override;

    bool open(void* parent, const CRect& rect);

    // One message of the window, queued (the window procedure's part). Answers whether it was
    // handled; result is then the message's answer.
    bool receive(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

private:
    enum class Kind { mouseDown, mouseMoved, mouseUp, wheel, keyDown, keyUp, exposed };
    struct Event {
        Kind kind;
        CPoint where;
        CRect area;
        long flags = 0;  // buttons and modifiers (the kit's CButton flags)
        float distance = 0.0f;
        int character = 0;
        int virtualKey = 0;
    };

    HWND__* window_ = nullptr;
    std::vector<Event> queue_;
    int buttonsDown_ = 0;  // the mouse is captured while any is held
};
