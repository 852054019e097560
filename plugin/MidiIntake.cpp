// MIDI events of the coming block. Audio thread only.
#include "plugin/SynthPlugin.h"

namespace vnx {

VstInt32 SynthPlugin::processEvents(VstEvents* /*events*/) {
    // Notes reach the engine once voices exist; the host is told to keep sending events.
    return 1;
}

}  // namespace vnx
