// The URIDs the LV2 door uses, mapped once when the instance is made (host thread): the audio
// thread only compares numbers.
#pragma once

#include <lv2/urid/urid.h>

namespace vnx::lv2 {

struct Lv2Uris {
    // Maps every URI with the host's urid:map.
    explicit Lv2Uris(const LV2_URID_Map& map);

    LV2_URID atomBlank;
    LV2_URID atomObject;
    LV2_URID atomChunk;
    LV2_URID atomInt;
    LV2_URID atomFloat;
    LV2_URID atomDouble;
    LV2_URID atomLong;
    LV2_URID midiEvent;
    LV2_URID timePosition;
    LV2_URID timeBeatsPerMinute;
    LV2_URID session;  // kSessionKey
    LV2_URID program;  // kProgramKey
};

}  // namespace vnx::lv2
