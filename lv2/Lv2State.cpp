// The state interface of the LV2 door (lv2/Lv2Synth.h).
#include <cstring>

#include "lv2/Lv2Synth.h"

namespace vnx::lv2 {

LV2_State_Status Lv2Synth::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    if (!store) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    const std::vector<unsigned char>& bytes = instrument_.sessionState(false);
    if (bytes.empty()) {
        return LV2_STATE_ERR_UNKNOWN;  // no memory for them
    }
    // Plain bytes of a fixed layout, the same on every machine.
    return store(handle, uris_.session, bytes.data(), bytes.size(), uris_.atomChunk,
                 LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Synth::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    if (!retrieve) {
        return LV2_STATE_ERR_UNKNOWN;
    }
    size_t size = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    if (const void* data = retrieve(handle, uris_.session, &size, &type, &flags)) {
        if (type != uris_.atomChunk) {
            return LV2_STATE_ERR_BAD_TYPE;
        }
        if (!instrument_.restoreSessionState(data, size, false)) {
            return LV2_STATE_ERR_UNKNOWN;
        }
        adoptPorts_ = true;
        return LV2_STATE_SUCCESS;
    }
    if (const void* data = retrieve(handle, uris_.program, &size, &type, &flags)) {
        int32_t number = 0;
        if (type != uris_.atomInt || size != sizeof number) {
            return LV2_STATE_ERR_BAD_TYPE;
        }
        std::memcpy(&number, data, sizeof number);
        if (number < 1 || number > Instrument::kPrograms) {
            return LV2_STATE_ERR_UNKNOWN;
        }
        instrument_.setProgram(number - 1);
        adoptPorts_ = true;
        return LV2_STATE_SUCCESS;
    }
    return LV2_STATE_ERR_NO_PROPERTY;
}

}  // namespace vnx::lv2
