#pragma once

#include <string>

namespace vnx {

// The installation folder into buffer (1024 bytes): the settings value "InstallPath" when it is
// set, otherwise the folder holding the loaded plug-in library. Answers false (and the empty
// string) when neither is known. GUI thread (file I/O).
bool readInstallPath(char* buffer);

// Whether this process may create files in folder (a system-wide installation is not the
// user's to write). False for an empty path or one that is not a folder.
bool isWritableFolder(const std::string& folder);

}  // namespace vnx
