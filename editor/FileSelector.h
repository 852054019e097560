// The bridge to the user's choice of a bank or patch file for the editor's LOAD and SAVE buttons.
//
// The chooser is the optional selector library fs.so in the installation folder: one export per
// kind of request, called without arguments, which leaves the chosen path (empty on cancel) as
// the settings value "LatestPath". Without that library the desktop's own dialog is asked
// instead: zenity, or kdialog when zenity is not in the search path, started directly with an
// argument vector (no shell), its standard output being the path. GUI thread only: it blocks
// until the user has chosen or cancelled.
#pragma once

#include <cstddef>

namespace vnx {

constexpr size_t kSelectedPathSize = 1024;

// open: a file to read (LOAD) rather than one to write (SAVE); patch: a single patch rather
// than a bank. path (kSelectedPathSize bytes) receives the chosen path or an empty string, and
// is left untouched when the library lacks the export asked for. True when a non-empty path
// was obtained.
bool selectFile(bool open, bool patch, char* path);

// The export of fs.so that serves (open, patch).
const char* selectorExportName(bool open, bool patch);

}  // namespace vnx
