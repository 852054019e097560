// The JACK door: a JACK client with one MIDI input and two audio outputs that plays the
// instrument it owns, at the server's rate and buffer size. It only translates: JACK's MIDI
// events into Instrument::queueMidi, its process cycles into Instrument::process.
//
// Threads: open, activate, connectToSystem and the destructor on the main thread; the process
// callback on JACK's real-time thread, where it never allocates, locks, waits or touches files;
// the shutdown and sample-rate callbacks on JACK's other threads (they only store atomics).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "instrument/Instrument.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace vnx {

class JackDoor final : private TempoSource {
public:
    enum class Opened { yes, noServer, failed };

    JackDoor() = default;
    ~JackDoor();  // deactivates and closes the client
    JackDoor(const JackDoor&) = delete;
    JackDoor& operator=(const JackDoor&) = delete;

    // Becomes client `name` of the running server (never starts one) with ports "midi_in",
    // "out_left" and "out_right", not yet processing, and makes the instrument (which loads the
    // installation's files), so that a missing server is told at once. On failed, problem says
    // why.
    Opened open(const std::string& name, std::string& problem);
    // Starts the process callback.
    bool activate();
    // The outputs to the first two physical playback ports; every physical MIDI output to the
    // input. Answers how many connections were made.
    int connectToSystem();

    // The name the server gave the client (it may add a number when the name is taken).
    std::string clientName() const;
    // True once the server shut down or dropped the client.
    bool serverGone() const { return serverGone_.load(std::memory_order_acquire); }

    // The instrument, once open answered yes.
    Instrument& instrument() { return *instrument_; }

private:
    static int processCallback(unsigned frames, void* door);
    static int sampleRateCallback(unsigned rate, void* door);
    static void shutdownCallback(void* door);
    void process(unsigned frames);
    // JACK has no tempo for us: the synced echoes use 120 beats per minute.
    bool hostTempo(double& beatsPerMinute) override;

    std::unique_ptr<Instrument> instrument_;
    jack_client_t* client_ = nullptr;
    jack_port_t* midiIn_ = nullptr;
    jack_port_t* outputs_[2] = {nullptr, nullptr};
    std::atomic<float> sampleRate_{48000.0f};  // hertz
    std::atomic<bool> serverGone_{false};
};

}  // namespace vnx
