#include "lv2/Lv2Uris.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include "lv2/Lv2Identity.h"

namespace vnx::lv2 {

namespace {

LV2_URID mapped(const LV2_URID_Map& map, const char* uri) {
    return map.map(map.handle, uri);
}

}  // namespace

Lv2Uris::Lv2Uris(const LV2_URID_Map& map)
    : atomBlank(mapped(map, LV2_ATOM__Blank)),
      atomObject(mapped(map, LV2_ATOM__Object)),
      atomChunk(mapped(map, LV2_ATOM__Chunk)),
      atomInt(mapped(map, LV2_ATOM__Int)),
      atomFloat(mapped(map, LV2_ATOM__Float)),
      atomDouble(mapped(map, LV2_ATOM__Double)),
      atomLong(mapped(map, LV2_ATOM__Long)),
      midiEvent(mapped(map, LV2_MIDI__MidiEvent)),
      timePosition(mapped(map, LV2_TIME__Position)),
      timeBeatsPerMinute(mapped(map, LV2_TIME__beatsPerMinute)),
      session(mapped(map, kSessionKey)),
      program(mapped(map, kProgramKey)) {}

}  // namespace vnx::lv2
