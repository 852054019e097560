#include "plugin/SynthPluginEdit.h"

namespace vnx {

SynthPluginEdit::SynthPluginEdit(audioMasterCallback audioMaster) : SynthPlugin(audioMaster) {}

void SynthPluginEdit::setParameter(VstInt32 index, float value) {
    SynthPlugin::setParameter(index, value);
}

}  // namespace vnx
