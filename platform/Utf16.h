// Text for the Windows system calls, which take UTF-16: paths and values are UTF-8 inside the
// program, converted at each call, and what the system answers is converted back. Windows only
// (Utf16Win32.cpp). Any thread.
#pragma once

#include <string>
#include <string_view>

namespace vnx {

// UTF-8 as UTF-16. Text that is not valid UTF-8 is taken in the system's code page, as the ANSI
// calls of older versions took all text: the last folder they stored, the 8-bit characters of a
// program name typed into the panel.
std::wstring toUtf16(std::string_view text);

// UTF-16 as UTF-8; "" for text that is not valid UTF-16 (an unpaired surrogate in a file name),
// which no UTF-8 string could name again.
std::string toUtf8(std::wstring_view text);

}  // namespace vnx
