#pragma once

namespace vnx {

// The installation folder into buffer (1024 bytes): the settings value "InstallPath" when it is
// set, otherwise the folder holding the loaded plug-in library. Answers false (and the empty
// string) when neither is known. GUI thread (file I/O).
bool readInstallPath(char* buffer);

}  // namespace vnx
