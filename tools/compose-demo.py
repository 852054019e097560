#!/usr/bin/env python3
"""Writes examples/demo.mid: a short format 1 song (about 34 s at 120 BPM) that walks through
the factory bank: a texture and bells alone, then a sequence, bass and drums, then the lead,
with brass stabs under its second phrase.

Tracks: 0 tempo, time signature and name; 1 bass; 2 held chords (texture); 3 lead melody;
4 sixteenth-note sequence; 5 bells; 6 kick; 7 snare; 8 hi-hat; 9 brass stabs.
tools/render-demo.sh plays each track in a factory program of its own.
Am - F - C - G, four times, then Am to close.
Deterministic (no randomness), standard library only:

    python3 tools/compose-demo.py [output.mid]
"""

import pathlib
import struct
import sys

PPQ = 480                  # ticks per quarter note
BEAT = PPQ
BAR = 4 * BEAT             # 4/4
EIGHTH = BEAT // 2
SIXTEENTH = BEAT // 4
TEMPO_US = 500_000         # microseconds per quarter note: 120 BPM
LOWEST_NOTE = 36           # keys at 35 and below switch the synth's controls; the song never uses them

# Chord voicings per bar (keys 48..72 for the chords).
CHORDS = {
    "Am": [57, 60, 64, 69],
    "F": [53, 57, 60, 65],
    "C": [52, 55, 60, 64],
    "G": [55, 59, 62, 67],
}
BASS_ROOT = {"Am": 45, "F": 41, "C": 36, "G": 43}   # A2, F2, C2, G2
BASS_FIFTH = {"Am": 52, "F": 48, "C": 43, "G": 50}  # E3, C3, G2, D3
PROGRESSION = ["Am", "F", "C", "G"] * 4 + ["Am"]
LAST = len(PROGRESSION) - 1

# Sections, by bar (counted from 0): the texture and bells alone, the sequence joining, then
# bass and drums, the lead's two phrases (brass under the second) and the closing chord.
SEQUENCE_FROM = 2
GROOVE_FROM = 4
LEAD_FROM = 8
BRASS_FROM = 12

# Lead phrases: (start in eighths from the bar, length in eighths, key, velocity) per bar.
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
ENDING = [[(0, 8, 76, 96)]]                                                       # Am, held to the end
LEAD = [[]] * LEAD_FROM + PHRASE_A + PHRASE_B + ENDING

# Bells: (start in beats from the bar, length in beats, key) per bar of the first pass.
BELLS = [
    [(0, 2, 76), (2, 2, 72)],     # Am
    [(0, 2, 77), (2, 2, 72)],     # F
    [(0, 2, 76), (2, 2, 79)],     # C
    [(0, 4, 74)],                 # G
]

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
    # Per bar: (start in eighths, length in eighths, root or fifth, velocity).
    pattern = [(0, 2, "root", 104), (2, 1, "root", 80), (3, 1, "fifth", 72),
               (4, 2, "root", 96), (6, 1, "fifth", 76), (7, 1, "root", 70)]
    for bar, chord in enumerate(PROGRESSION):
        start = bar * BAR
        if bar < GROOVE_FROM:
            continue
        if bar == LAST:
            note(events, 0, start, BAR, BASS_ROOT[chord], 100)  # final bar: one held root
            continue
        for at, length, degree, velocity in pattern:
            key = BASS_ROOT[chord] if degree == "root" else BASS_FIFTH[chord]
            note(events, 0, start + at * EIGHTH, length * EIGHTH - 30, key, velocity)
    for key in [e[3][0] for e in events]:
        assert 36 <= key <= 52, key
    return events


def chord_track():
    """One held chord per bar, slightly spread; the pedal holds the closing one into the tail."""
    events = []
    for bar, chord in enumerate(PROGRESSION):
        length = BAR - 40 if bar < LAST else BEAT
        for i, key in enumerate(CHORDS[chord]):
            note(events, 1, bar * BAR + i * 15, length - i * 15, key, 84 - 4 * i)
    events.append((LAST * BAR + 60, CONTROL, 0xB1, (64, 127)))           # pedal down after the chord
    events.append((LAST * BAR + BAR + 2 * BEAT, CONTROL, 0xB1, (64, 0)))  # and up at the end
    for key in [e[3][0] for e in events if e[1] != CONTROL]:
        assert 48 <= key <= 72, key
    return events


def lead_track():
    events = []
    for bar, phrase in enumerate(LEAD):
        for at, length, key, velocity in phrase:
            note(events, 2, bar * BAR + at * EIGHTH, length * EIGHTH - 20, key, velocity)
    for key in [e[3][0] for e in events]:
        assert 60 <= key <= 84, key
    return events


def sequence_track():
    """Sixteenths up and down the chord, an octave above its voicing, accented on the beats."""
    events = []
    for bar in range(SEQUENCE_FROM, LAST):
        tones = CHORDS[PROGRESSION[bar]]
        order = [0, 1, 2, 3, 2, 1, 0, 1] * 2
        for step, index in enumerate(order):
            velocity = 100 if step % 4 == 0 else 78
            note(events, 3, bar * BAR + step * SIXTEENTH, SIXTEENTH - 20, tones[index] + 12, velocity)
    for key in [e[3][0] for e in events]:
        assert 60 <= key <= 84, key
    return events


def bell_track():
    events = []
    for bar in range(GROOVE_FROM):
        for at, length, key in BELLS[bar]:
            note(events, 4, bar * BAR + at * BEAT, length * BEAT - 60, key, 90)
    note(events, 4, LAST * BAR, 2 * BEAT, 81, 96)  # the closing chord's top
    return events


def drum_track(channel, key, hits):
    """hits: (start in sixteenths from the bar, velocity) per bar of the groove."""
    events = []
    for bar in range(GROOVE_FROM, LAST):
        for at, velocity in hits:
            note(events, channel, bar * BAR + at * SIXTEENTH, SIXTEENTH, key, velocity)
    note(events, channel, LAST * BAR, SIXTEENTH, key, 110)  # one hit with the closing chord
    return events


def brass_track():
    """Stabs on the offbeats under the lead's second phrase."""
    events = []
    for bar in range(BRASS_FROM, LAST):
        for at in (3, 6):  # in eighths
            for key in CHORDS[PROGRESSION[bar]][1:]:
                note(events, 9, bar * BAR + at * EIGHTH, EIGHTH, key, 92)
    return events


def compose():
    tracks = [bass_track(), chord_track(), lead_track(), sequence_track(), bell_track(),
              drum_track(5, 36, [(0, 120), (8, 110), (10, 80)]),                     # kick
              drum_track(6, 50, [(4, 100), (12, 104)]),                              # snare
              drum_track(7, 60, [(n, 90 if n % 4 == 2 else 60) for n in range(0, 16, 2)]),  # hi-hat
              brass_track()]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 1 + len(tracks), PPQ)
    name = b"Varnoxel demo"
    conductor = meta_track([
        b"\xff\x03" + vlq(len(name)) + name,
        b"\xff\x51\x03" + TEMPO_US.to_bytes(3, "big"),
        b"\xff\x58\x04\x04\x02\x18\x08",  # 4/4, 24 clocks per click, 8 32nds per quarter
    ])
    return header + conductor + b"".join(track_chunk(events) for events in tracks)


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "examples" / "demo.mid"
    data = compose()
    out.write_bytes(data)
    print(f"wrote {out} ({len(data)} bytes, {len(PROGRESSION) * 2} s of music)")


if __name__ == "__main__":
    main()
