#!/usr/bin/env python3
"""Writes examples/demo.mid: a short format 1 song (about 30 s at 120 BPM) for trying the synth.

Tracks: 0 tempo, time signature and name; 1 bass; 2 chords with a little sustain pedal;
3 lead melody. Am - F - C - G, three times, then F - G - Am to close.
Deterministic (no randomness), standard library only:

    python3 tools/compose-demo.py [output.mid]
"""

import pathlib
import struct
import sys

PPQ = 480                  # ticks per quarter note
BEAT = PPQ
BAR = 4 * BEAT             # 4/4
TEMPO_US = 500_000         # microseconds per quarter note: 120 BPM
LOWEST_NOTE = 36           # keys at 35 and below switch the synth's controls; the song never uses them

# Chord roots and voicings per bar (keys 48..72 for the chords).
CHORDS = {
    "Am": [57, 60, 64, 69],
    "F": [53, 57, 60, 65],
    "C": [52, 55, 60, 64],
    "G": [55, 59, 62, 67],
}
BASS_ROOT = {"Am": 45, "F": 41, "C": 36, "G": 43}   # A2, F2, C2, G2
BASS_FIFTH = {"Am": 52, "F": 48, "C": 43, "G": 50}  # E3, C3, G2, D3
PROGRESSION = ["Am", "F", "C", "G"] * 3 + ["F", "G", "Am"]

# Lead phrases: (start in eighths from the bar, length in eighths, key, velocity) per bar.
# The lead rests in the first four bars.
PHRASE_A = [
    [(0, 3, 76, 96), (3, 1, 74, 80), (4, 2, 72, 88), (6, 2, 71, 76)],            # Am
    [(0, 4, 72, 92), (4, 2, 69, 78), (6, 2, 72, 84)],                             # F
    [(0, 2, 67, 86), (2, 2, 72, 90), (4, 3, 76, 100), (7, 1, 74, 72)],            # C
    [(0, 6, 74, 94), (6, 1, 71, 70), (7, 1, 72, 74)],                             # G, held
]
PHRASE_B = [
    [(0, 2, 81, 104), (2, 2, 79, 90), (4, 2, 76, 92), (6, 2, 79, 86)],            # Am
    [(0, 3, 77, 98), (3, 1, 76, 80), (4, 4, 72, 90)],                             # F
    [(0, 2, 76, 94), (2, 1, 77, 76), (3, 1, 76, 72), (4, 4, 79, 102)],            # C
    [(0, 2, 83, 108), (2, 2, 81, 92), (4, 2, 79, 88), (6, 2, 74, 80)],            # G
]
ENDING = [
    [(0, 4, 77, 92), (4, 2, 76, 84), (6, 2, 74, 80)],                             # F
    [(0, 4, 74, 90), (4, 2, 71, 82), (6, 2, 72, 78)],                             # G
    [(0, 8, 69, 96)],                                                             # Am, held to the end
]
LEAD = [[]] * 4 + PHRASE_A + PHRASE_B + ENDING

# Event kinds sort so that at one tick notes end before pedal changes, and both before new notes.
NOTE_OFF, CONTROL, NOTE_ON = 0, 1, 2


def vlq(value):
    """MIDI variable-length quantity: 7 bits per byte, most significant first."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track_chunk(events):
    """events: (tick, kind, status, data bytes) in any order; running status is used."""
    body = bytearray()
    last_tick = 0
    running = None
    for tick, _, status, data in sorted(events, key=lambda e: (e[0], e[1], e[3])):
        body += vlq(tick - last_tick)
        last_tick = tick
        if status != running:
            body.append(status)
            running = status
        body += bytes(data)
    body += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def meta_track(events_bytes):
    """A track of meta events only, all at tick 0, given as raw bytes after the delta."""
    body = b"".join(vlq(0) + e for e in events_bytes) + vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def note(events, channel, start, length, key, velocity):
    assert key >= LOWEST_NOTE, key
    events.append((start, NOTE_ON, 0x90 | channel, (key, velocity)))
    events.append((start + length, NOTE_OFF, 0x80 | channel, (key, 64)))


def bass_track():
    events = []
    eighth = BEAT // 2
    # Per bar: (start in eighths, length in eighths, root or fifth, velocity).
    pattern = [(0, 2, "root", 104), (2, 1, "root", 80), (3, 1, "fifth", 72),
               (4, 2, "root", 96), (6, 1, "fifth", 76), (7, 1, "root", 70)]
    for bar, chord in enumerate(PROGRESSION):
        start = bar * BAR
        if bar == len(PROGRESSION) - 1:
            note(events, 0, start, BAR, BASS_ROOT[chord], 100)  # final bar: one held root
            continue
        for at, length, degree, velocity in pattern:
            key = BASS_ROOT[chord] if degree == "root" else BASS_FIFTH[chord]
            note(events, 0, start + at * eighth, length * eighth - 30, key, velocity)
    for key in [e[3][0] for e in events]:
        assert 36 <= key <= 52, key
    return events


def chord_track():
    events = []
    last = len(PROGRESSION) - 1
    for bar, chord in enumerate(PROGRESSION):
        start = bar * BAR
        voicing = CHORDS[chord] if bar % 2 == 0 else CHORDS[chord][:3]  # 4 and 3 note voicings
        accent = 84 if bar % 4 == 0 else 72
        if bar >= 8:
            # Third pass and ending: one chord per bar, held with the pedal.
            for i, key in enumerate(voicing):
                note(events, 1, start + i * 20, BAR - 120 - i * 20, key, accent - 6 * i)
            events.append((start + 60, CONTROL, 0xB1, (64, 127)))      # pedal down just after the chord
            pedal_up = start + BAR if bar < last else start + BAR + 2 * BEAT
            events.append((pedal_up - 10, CONTROL, 0xB1, (64, 0)))     # and up before the next one
        else:
            # Two half-note stabs per bar.
            for half in range(2):
                velocity = accent if half == 0 else accent - 14
                for key in voicing:
                    note(events, 1, start + half * 2 * BEAT, 2 * BEAT - 60, key, velocity)
    for key in [e[3][0] for e in events if e[1] != CONTROL]:
        assert 48 <= key <= 72, key
    return events


def lead_track():
    events = []
    eighth = BEAT // 2
    for bar, phrase in enumerate(LEAD):
        for at, length, key, velocity in phrase:
            note(events, 2, bar * BAR + at * eighth, length * eighth - 20, key, velocity)
    for key in [e[3][0] for e in events]:
        assert 60 <= key <= 84, key
    return events


def compose():
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 4, PPQ)
    name = b"Varnoxel demo"
    conductor = meta_track([
        b"\xff\x03" + vlq(len(name)) + name,
        b"\xff\x51\x03" + TEMPO_US.to_bytes(3, "big"),
        b"\xff\x58\x04\x04\x02\x18\x08",  # 4/4, 24 clocks per click, 8 32nds per quarter
    ])
    return header + conductor + track_chunk(bass_track()) + track_chunk(chord_track()) + track_chunk(lead_track())


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "examples" / "demo.mid"
    data = compose()
    out.write_bytes(data)
    print(f"wrote {out} ({len(data)} bytes, {len(PROGRESSION) * 2} s of music)")


if __name__ == "__main__":
    main()
