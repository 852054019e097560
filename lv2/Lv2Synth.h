// The LV2 door: the plug-in instance an LV2 host talks to. It owns the instrument and only
// translates: the atom input's MIDI (at its frames) and time:Position (the tempo of the synced
// echoes), the 64 control ports (applied at the start of a block, as a VST 2 host's automation
// is), the two audio outputs, activation, and the state interface (the session state's bytes,
// or a program number from a preset). The entry points are in lv2ui/Lv2Entry.cpp.
//
// Threads, as LV2 classes them: connectPort and run are the audio thread's and never allocate,
// lock or wait; save may run beside run on the host's thread; activate, deactivate and restore
// never run beside run.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <array>
#include <cstdint>

#include "instrument/Instrument.h"
#include "lv2/Lv2Identity.h"
#include "lv2/Lv2Uris.h"

namespace vnx::lv2 {

class Lv2Synth final : private TempoSource {
public:
    // sampleRate in Hz, as the host instantiates the plug-in; map is the host's urid:map.
    Lv2Synth(double sampleRate, const LV2_URID_Map& map);
    Lv2Synth(const Lv2Synth&) = delete;
    Lv2Synth& operator=(const Lv2Synth&) = delete;

    // ---- audio thread ----------------------------------------------------------------------

    // Port numbers beyond the layout (lv2/Lv2Identity.h) are ignored.
    void connectPort(uint32_t port, void* data);
    // Renders frames into the output ports with the atom input's events at their frames (outputs
    // and events left untouched while an output is not connected).
    void run(uint32_t frames);

    // ---- host thread -----------------------------------------------------------------------

    void activate() { instrument_.setActive(true); }
    void deactivate() { instrument_.setActive(false); }

    // Stores the session state under kSessionKey.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    // Takes a whole, valid session state (kSessionKey) or a program number (kProgramKey, a
    // preset); anything else changes nothing and answers an error. The state decides every
    // value: what the control ports hold at the next run counts as seen and is not applied.
    // Hosts write their saved port values around a restore, before it (Ardour) or after it
    // (lilv_state_restore); those are the values of the port, not of the program the state
    // selected (a MIDI program change leaves a host's ports behind). Port values that change
    // after that run apply as usual.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    Instrument& instrument() { return instrument_; }

private:
    bool hostTempo(double& beatsPerMinute) override;
    // The control ports whose value changed since the last block, into the instrument.
    void applyControlPorts();
    // The atom input's events: MIDI queued at its frames, the latest tempo kept.
    void readEvents();
    void readPosition(const LV2_Atom_Object& position);
    // Takes the ports' values as seen without applying them; a port not connected counts as
    // holding the instrument's value.
    void adoptControlPorts();

    Instrument instrument_;
    const Lv2Uris uris_;
    const float sampleRate_;
    const LV2_Atom_Sequence* events_ = nullptr;
    std::array<float*, 2> outputs_{};
    std::array<const float*, kNumParameters> controls_{};
    // What each control port held at the end of the last block (or at the last restore).
    std::array<float, kNumParameters> seen_{};
    // Set by a restore: the next run adopts the ports' values instead of applying them.
    bool adoptPorts_ = false;
    // The host's tempo from its last time:Position, in beats per minute; 0 before the first.
    double tempo_ = 0.0;
    bool tempoKnown_ = false;
};

}  // namespace vnx::lv2
