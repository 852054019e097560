// The standalone program's JACK process callback allocates nothing: the JACK door plays on a
// private dummy server, fed by a keyboard client of the test's own, while every heap allocation
// of this program is counted (tests/realtime/CountingNew.h).
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "standalone/JackDoor.h"
#include "tests/realtime/CountingNew.h"
#include "tests/support/BuildInstallation.h"
#include "tests/support/PrivateJackServer.h"

namespace vnx::test {
namespace {

// A JACK client with one MIDI output that sends, every cycle, notes on and off across the
// keyboard (more than the voices), the sustain pedal, pitch bend, the mod wheel and now and then
// a program change: what a busy player sends, in JACK's real-time thread.
class Keyboard {
public:
    explicit Keyboard(const char* name) {
        client_ = jack_client_open(name, JackNoStartServer, nullptr);
        if (client_) {
            port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
            jack_set_process_callback(client_, process, this);
        }
    }
    ~Keyboard() {
        if (client_) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    bool playsInto(const std::string& input) {
        return client_ && port_ && jack_activate(client_) == 0 &&
               jack_connect(client_, jack_port_name(port_), input.c_str()) == 0;
    }
    long cycles() const { return cycles_.load(std::memory_order_acquire); }

private:
    static int process(jack_nframes_t frames, void* self) {
        auto& keyboard = *static_cast<Keyboard*>(self);
        void* buffer = jack_port_get_buffer(keyboard.port_, frames);
        jack_midi_clear_buffer(buffer);
        const long cycle = keyboard.cycles_.load(std::memory_order_relaxed);
        auto send = [&](jack_nframes_t frame, unsigned char status, unsigned char data1, unsigned char data2) {
            const unsigned char message[3] = {status, data1, data2};
            jack_midi_event_write(buffer, frame % frames, message, status >= 0xC0 && status < 0xE0 ? 2 : 3);
        };
        for (int k = 0; k < 4; ++k) {
            send(static_cast<jack_nframes_t>(k * 37), 0x90, static_cast<unsigned char>(40 + (cycle * 3 + k * 7) % 80),
                 100);
        }
        send(150, 0x80, static_cast<unsigned char>(40 + (cycle * 5) % 80), 0);
        send(160, 0xB0, 64, cycle % 3 == 0 ? 127 : 0);
        send(170, 0xE0, 0, static_cast<unsigned char>(cycle % 128));
        send(180, 0xB0, 1, static_cast<unsigned char>(cycle % 128));
        if (cycle % 50 == 0) {
            send(200, 0xC0, static_cast<unsigned char>(cycle % 64), 0);
        }
        keyboard.cycles_.store(cycle + 1, std::memory_order_release);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::atomic<long> cycles_{0};
};

// Waits until the keyboard has played `count` cycles (the dummy server runs one every 5.3 ms).
bool waitForCycles(const Keyboard& keyboard, long count) {
    for (int i = 0; i < 6000 && keyboard.cycles() < count; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return keyboard.cycles() >= count;
}

TEST(JackAllocations, NoneInTheProcessCallback) {
    TempDir config("config");
    BuildInstallation install;
    install.useFrom(config);
    PrivateJackServer server(config.file("jackd.log"));
    ASSERT_TRUE(server.running()) << server.problem;

    JackDoor door;
    std::string problem;
    ASSERT_EQ(door.open("vnx-allocations", problem), JackDoor::Opened::yes) << problem;
    ASSERT_TRUE(door.activate());
    Keyboard keyboard("vnx-keyboard");
    ASSERT_TRUE(keyboard.playsInto(door.clientName() + ":midi_in"));
    // The first cycles set up what libjack keeps per thread; then 400 cycles are counted.
    ASSERT_TRUE(waitForCycles(keyboard, 50));
    counting.store(true);
    const bool played = waitForCycles(keyboard, 450);
    counting.store(false);
    ASSERT_TRUE(played);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(door.instrument().engine().voiceCount(), 0);
}

}  // namespace
}  // namespace vnx::test
