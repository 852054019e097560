// Turns a FileError into the few words the editor's panel shows, naming the file by its base
// name: "Not a file: x.vxb", "Cannot open x.vxb: Permission denied", "x.vxb is read-only".
// GUI thread.
#pragma once

#include <cstddef>

#include "platform/FileError.h"

namespace vnx {

// text receives size bytes at most, always terminated; "" for no error. path is the file the
// operation worked on (or the name the user gave when no file was formed); what names the
// expected content ("bank", "patch") for a file that is not one.
void describeFileError(const FileError& error, const char* path, const char* what, char* text, size_t size);

}  // namespace vnx
