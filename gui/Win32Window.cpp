#include "gui/Win32Window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "gui/PixelImage.h"
#include "gui/View.h"

namespace {

const char* const kClassName = "VarnoxelPanelWindow";

long modifiersNow() {
    long flags = 0;
    if (GetKeyState(VK_SHIFT) < 0) {
        flags |= kShift;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        flags |= kControl;
    }
    if (GetKeyState(VK_MENU) < 0) {
        flags |= kAlt;
    }
    return flags;
}

// The buttons held, from a mouse message's wParam (MK_* bits).
long buttonsOf(WPARAM wParam) {
    long flags = 0;
    if (wParam & MK_LBUTTON) {
        flags |= kLButton;
    }
    if (wParam & MK_MBUTTON) {
        flags |= kMButton;
    }
    if (wParam & MK_RBUTTON) {
        flags |= kRButton;
    }
    return flags;
}

int virtualKeyOf(WPARAM key) {
    switch (key) {
        case VK_BACK:
            return kVKeyBack;
        case VK_TAB:
            return kVKeyTab;
        case VK_RETURN:
            return kVKeyReturn;
        case VK_ESCAPE:
            return kVKeyEscape;
        case VK_DELETE:
            return kVKeyDelete;
        case VK_LEFT:
            return kVKeyLeft;
        case VK_RIGHT:
            return kVKeyRight;
        case VK_UP:
            return kVKeyUp;
        case VK_DOWN:
            return kVKeyDown;
        case VK_HOME:
            return kVKeyHome;
        case VK_END:
            return kVKeyEnd;
        default:
            return kVKeyNone;
    }
}

// The module (this DLL) the window procedure lives in: the window class belongs to it.
HINSTANCE ownModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ownModule), &module);
    return module;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    std::intptr_t result = 0;
    if (self && self->receive(message, wParam, lParam, result)) {
        return static_cast<LRESULT>(result);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerClass(HINSTANCE module) {
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(module, kClassName, &existing)) {
        return true;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kClassName;
    return RegisterClassExA(&windowClass) != 0;
}

}  // namespace

std::unique_ptr<PlatformWindow> PlatformWindow::create(void* parent, const CRect& rect) {
    auto window = std::make_unique<Win32Window>();
    if (!parent || !window->open(parent, rect)) {
        return nullptr;
    }
    return window;
}

bool platformDisplayAvailable() {
    return true;
}

int platformDisplayScale() {
    HDC screen = GetDC(nullptr);
    if (!screen) {
        return 100;
    }
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? scaleForDpi(dpi) : 100;
}

Win32Window::~Win32Window() {
    if (window_) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    // Fails, harmlessly, while another editor's window of the class is open.
    UnregisterClassA(kClassName, ownModule());
}

bool Win32Window::open(void* parent, const CRect& rect) {
    HWND parentWindow = static_cast<HWND>(parent);
    HINSTANCE module = ownModule();
    if (!IsWindow(parentWindow) || !registerClass(module)) {
        return false;
    }
    HWND window =
        CreateWindowExA(0, kClassName, "Varnoxel", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect.left, rect.top,
                        std::max(rect.width(), 1), std::max(rect.height(), 1), parentWindow, nullptr, module, nullptr);
    if (!window) {
        return false;
    }
    window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

bool Win32Window::receive(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
    const CPoint where(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    auto mouse = [&](Kind kind, long button) {
        Event event{kind, where, CRect(), buttonsOf(wParam) | button | modifiersNow()};
        queue_.push_back(event);
        if (kind == Kind::mouseDown) {
            if (buttonsDown_++ == 0) {
                SetCapture(window_);  // a drag goes on outside the window
            }
        } else if (kind == Kind::mouseUp && buttonsDown_ > 0 && --buttonsDown_ == 0) {
            ReleaseCapture();
        }
        result = 0;
        return true;
    };
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (BeginPaint(window_, &paint)) {
                const RECT& r = paint.rcPaint;
                queue_.push_back(Event{Kind::exposed, CPoint(), CRect(r.left, r.top, r.right, r.bottom)});
                EndPaint(window_, &paint);
            }
            result = 0;
            return true;
        }
        case WM_ERASEBKGND:
            result = 1;  // the panel covers every pixel
            return true;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return mouse(Kind::mouseDown, kLButton);
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            return mouse(Kind::mouseDown, kMButton);
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return mouse(Kind::mouseDown, kRButton);
        case WM_LBUTTONUP:
            return mouse(Kind::mouseUp, kLButton);
        case WM_MBUTTONUP:
            return mouse(Kind::mouseUp, kMButton);
        case WM_RBUTTONUP:
            return mouse(Kind::mouseUp, kRButton);
        case WM_MOUSEMOVE:
            // Only the latest of a run of moves matters.
            if (!queue_.empty() && queue_.back().kind == Kind::mouseMoved) {
                queue_.pop_back();
            }
            return mouse(Kind::mouseMoved, 0);
        case WM_CAPTURECHANGED:
            buttonsDown_ = 0;
            return false;
        case WM_MOUSEWHEEL: {
            // The position comes in screen coordinates; a notch is WHEEL_DELTA.
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(window_, &point);
            Event event{Kind::wheel, CPoint(point.x, point.y), CRect(), modifiersNow()};
            event.distance = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
            queue_.push_back(event);
            result = 0;
            return true;
        }
        case WM_GETDLGCODE:
            result = DLGC_WANTALLKEYS | DLGC_WANTCHARS;  // arrows, tab and return reach the panel
            return true;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            // Editing keys as virtual keys; characters come with WM_CHAR.
            const int virtualKey = virtualKeyOf(wParam);
            if (virtualKey == kVKeyNone) {
                return false;
            }
            Event event{message == WM_KEYDOWN ? Kind::keyDown : Kind::keyUp, CPoint(), CRect(), modifiersNow()};
            event.virtualKey = virtualKey;
            queue_.push_back(event);
            result = 0;
            return true;
        }
        case WM_CHAR: {
            const long modifiers = modifiersNow();
            int character = static_cast<int>(wParam);
            if ((modifiers & kControl) && character >= 1 && character <= 26) {
                character += 'a' - 1;  // Ctrl+A comes as 'a' with kControl, not as 0x01
            } else if (character < 32 || character == 127) {
                return false;  // backspace, tab, return: their WM_KEYDOWN carried them
            }
            if (character > 255) {
                character = '?';  // the text fields hold 8-bit characters
            }
            Event event{Kind::keyDown, CPoint(), CRect(), modifiers};
            event.character = character;
            queue_.push_back(event);
            result = 0;
            return true;
        }
        case WM_DESTROY:
            // The host destroyed its window and ours with it.
            SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
            window_ = nullptr;
            return false;
        default:
            return false;
    }
}

void Win32Window::present(const PixelImage& image, const CRect& area) {
    if (!window_) {
        return;
    }
    const CRect a = area.intersection(CRect(0, 0, image.width, image.height));
    if (a.isEmpty()) {
        return;
    }
    // 0x00RRGGBB in memory order is a 32-bit DIB's pixel as it is; a negative height makes the
    // rows run top to bottom.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(window_);
    if (!dc) {
        return;
    }
    // Rows of a top-down DIB counted from the top: the area's rows are a.top .. a.bottom.
    SetDIBitsToDevice(dc, a.left, a.top, static_cast<DWORD>(a.width()), static_cast<DWORD>(a.height()), a.left,
                      image.height - a.bottom, 0, static_cast<UINT>(image.height), image.pixels.data(), &info,
                      DIB_RGB_COLORS);
    ReleaseDC(window_, dc);
}

void Win32Window::dispatchEvents(PlatformWindowListener& listener) {
    // What arrives while the listener works (a dialog pumps messages) waits for the next call.
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& e : events) {
        switch (e.kind) {
            case Kind::mouseDown:
                listener.onPlatformMouseDown(e.where, e.flags);
                break;
            case Kind::mouseMoved:
                listener.onPlatformMouseMoved(e.where, e.flags);
                break;
            case Kind::mouseUp:
                listener.onPlatformMouseUp(e.where, e.flags);
                break;
            case Kind::wheel:
                listener.onPlatformWheel(e.where, e.distance, e.flags);
                break;
            case Kind::keyDown:
                listener.onPlatformKey(true, e.character, e.virtualKey, e.flags);
                break;
            case Kind::keyUp:
                listener.onPlatformKey(false, e.character, e.virtualKey, e.flags);
                break;
            case Kind::exposed:
                listener.onPlatformExposed(e.area);
                break;
        }
    }
    if (queue_.empty()) {
        queue_.swap(events);  // keep the storage
        queue_.clear();
    }
}

void Win32Window::takeKeyboardFocus() {
    if (window_ && IsWindowVisible(window_)) {
        SetFocus(window_);
    }
}

void Win32Window::sync() {
    GdiFlush();
}

std::uintptr_t Win32Window::topLevelHandle() const {
    return window_ ? reinterpret_cast<std::uintptr_t>(GetAncestor(window_, GA_ROOT)) : 0;
}
