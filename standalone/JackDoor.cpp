#include "standalone/JackDoor.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <cstdio>

namespace vnx {

namespace {

// libjack prints several lines of its own when no server answers; the program says it in one.
void quiet(const char*) {}
void printError(const char* message) {
    std::fprintf(stderr, "JACK: %s\n", message);
}

// How many data bytes follow a channel message's status byte.
int dataBytes(unsigned char status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

}  // namespace

JackDoor::~JackDoor() {
    if (client_) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

JackDoor::Opened JackDoor::open(const std::string& name, std::string& problem) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (!client_) {
        if (status & (JackServerFailed | JackServerError)) {
            return Opened::noServer;
        }
        problem = (status & JackInvalidOption)   ? "the client name is not valid: '" + name + "'"
                  : (status & JackNameNotUnique) ? "the client name is taken: '" + name + "'"
                                                 : "the JACK server refused the client";
        return Opened::failed;
    }
    jack_set_error_function(printError);
    instrument_ = std::make_unique<Instrument>();
    midiIn_ = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    outputs_[0] = jack_port_register(client_, "out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    outputs_[1] = jack_port_register(client_, "out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (!midiIn_ || !outputs_[0] || !outputs_[1]) {
        problem = "the JACK server refused the ports";
        return Opened::failed;
    }
    sampleRate_.store(static_cast<float>(jack_get_sample_rate(client_)), std::memory_order_relaxed);
    jack_set_process_callback(client_, processCallback, this);
    jack_set_sample_rate_callback(client_, sampleRateCallback, this);
    jack_on_shutdown(client_, shutdownCallback, this);
    return Opened::yes;
}

bool JackDoor::activate() {
    return client_ && jack_activate(client_) == 0;
}

int JackDoor::connectToSystem() {
    if (!client_) {
        return 0;
    }
    int made = 0;
    if (const char** playback =
            jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)) {
        for (int i = 0; i < 2 && playback[i]; ++i) {
            made += jack_connect(client_, jack_port_name(outputs_[i]), playback[i]) == 0;
        }
        jack_free(playback);
    }
    if (const char** keyboards =
            jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsPhysical | JackPortIsOutput)) {
        for (int i = 0; keyboards[i]; ++i) {
            made += jack_connect(client_, keyboards[i], jack_port_name(midiIn_)) == 0;
        }
        jack_free(keyboards);
    }
    return made;
}

std::string JackDoor::clientName() const {
    return client_ ? jack_get_client_name(client_) : "";
}

int JackDoor::processCallback(unsigned frames, void* door) {
    static_cast<JackDoor*>(door)->process(frames);
    return 0;
}

int JackDoor::sampleRateCallback(unsigned rate, void* door) {
    static_cast<JackDoor*>(door)->sampleRate_.store(static_cast<float>(rate), std::memory_order_relaxed);
    return 0;
}

void JackDoor::shutdownCallback(void* door) {
    static_cast<JackDoor*>(door)->serverGone_.store(true, std::memory_order_release);
}

void JackDoor::process(unsigned frames) {
    void* midi = jack_port_get_buffer(midiIn_, frames);
    const uint32_t count = jack_midi_get_event_count(midi);
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, midi, i) != 0 || event.size == 0) {
            continue;
        }
        // Channel messages only, whole: system messages (SysEx, clock) mean nothing here.
        const unsigned char status = event.buffer[0];
        if (status < 0x80 || status >= 0xF0 || event.size < 1 + static_cast<size_t>(dataBytes(status))) {
            continue;
        }
        const unsigned char data1 = event.buffer[1];
        const unsigned char data2 = dataBytes(status) == 2 ? event.buffer[2] : 0;
        instrument_->queueMidi(static_cast<int32_t>(event.time), status, data1, data2);
    }
    float* outputs[2] = {static_cast<float*>(jack_port_get_buffer(outputs_[0], frames)),
                         static_cast<float*>(jack_port_get_buffer(outputs_[1], frames))};
    instrument_->process(outputs, static_cast<int32_t>(frames), sampleRate_.load(std::memory_order_relaxed), *this);
}

bool JackDoor::hostTempo(double& /*beatsPerMinute*/) {
    return false;
}

}  // namespace vnx
