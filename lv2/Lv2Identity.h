// What the LV2 door promises to hosts and what its bundle's Turtle files declare, in one place:
// the URIs, the port layout and the state keys. The door and the bundle generator
// (tools/lv2-bundle) both read these, so the TTL cannot drift from the code.
#pragma once

#include <cstdint>

#include "params/ParameterTable.h"

namespace vnx::lv2 {

inline constexpr const char* kPluginUri = "urn:qrt:varnoxel";
inline constexpr const char* kUiUri = "urn:qrt:varnoxel:ui";
// Preset N (program number N of the factory bank, counted from 1) is kPresetPrefix + N.
inline constexpr const char* kPresetPrefix = "urn:qrt:varnoxel:program:";
// Bank groupings of the presets: kBankPrefix + the category word ("bass").
inline constexpr const char* kBankPrefix = "urn:qrt:varnoxel:bank:";

// State keys. kSessionKey holds the session state's bytes (an atom:Chunk): every program with
// its name, the current program and the evolution. kProgramKey (an atom:Int, 1..256) selects a
// program of the bank as a host's program change would: the presets carry it.
inline constexpr const char* kSessionKey = "urn:qrt:varnoxel:state#session";
inline constexpr const char* kProgramKey = "urn:qrt:varnoxel:state#program";

// The bundle's files.
inline constexpr const char* kBinary = "Varnoxel.so";
inline constexpr const char* kPluginTtl = "Varnoxel.ttl";
inline constexpr const char* kUiTtl = "VarnoxelUI.ttl";
inline constexpr const char* kPresetsTtl = "presets.ttl";

// Ports: the atom input (MIDI and time:Position), the two audio outputs, then one control input
// per parameter, parameter i at kFirstParameterPort + i.
enum Port : uint32_t {
    kControlPort = 0,
    kLeftPort = 1,
    kRightPort = 2,
    kFirstParameterPort = 3,
    kPortCount = kFirstParameterPort + kNumParameters,
};

}  // namespace vnx::lv2
