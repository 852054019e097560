// The standalone program's saved instrument: the session state's bytes (every program with its
// name, the current program, the evolution), kept in the settings folder between runs. Saving
// goes through a FileReplacement, as bank files do: a failed save leaves the previous file whole.
// A file that is not a whole, valid state is refused whole and set aside as "<file>.damaged",
// so that the next save does not write over it. Main thread (file I/O).
#pragma once

#include <string>

namespace vnx {

class Instrument;

// settingsFolder()/VarnoxelStandalone.state; empty when there is no settings folder.
std::string stateFilePath();

enum class StateRestore { restored, missing, refused };

// Restores the instrument from the file at path. On refused, message says why in one line.
StateRestore restoreState(Instrument& instrument, const std::string& path, std::string& message);

// Writes the instrument's whole state to path (making the settings folder when it is missing);
// false, with message set, when the previous file was left as it was.
bool saveState(Instrument& instrument, const std::string& path, std::string& message);

}  // namespace vnx
