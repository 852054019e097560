"""Compares two 32-bit float WAV files: the same frame count, and the largest difference of a
sample below a limit in dB full scale. Prints the figures; exit status 1 on a failure."""
import array
import math
import struct
import sys


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    offset, fmt, samples = 12, None, None
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack_from("<I", data, offset + 4)[0]
        body = data[offset + 8:offset + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif chunk == b"data":
            samples = array.array("f")
            samples.frombytes(body[:len(body) // 4 * 4])
        offset += 8 + size + (size & 1)
    if fmt is None or samples is None:
        sys.exit(f"{path}: no fmt or data chunk")
    tag, channels, _, _, _, bits = fmt
    if tag not in (3, 0xFFFE) or bits != 32:
        sys.exit(f"{path}: not 32-bit float (format {tag}, {bits} bits)")
    return channels, samples


def main():
    first, second, limit = sys.argv[1], sys.argv[2], float(sys.argv[3])
    channels_a, a = read_float_wav(first)
    channels_b, b = read_float_wav(second)
    frames_a, frames_b = len(a) // channels_a, len(b) // channels_b
    print(f"frames: {frames_a} (Linux), {frames_b} (Windows)")
    if channels_a != channels_b or frames_a != frames_b:
        print("FAIL: the renders differ in length or channels")
        return 1
    peak = max((abs(x) for x in a), default=0.0)
    if peak < 1e-3:
        print("FAIL: the Linux render is silent")
        return 1
    difference = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
    identical = sum(1 for x, y in zip(a, b) if x == y)
    level = 20 * math.log10(difference) if difference > 0 else -math.inf
    print(f"peak {20 * math.log10(peak):.1f} dBFS; largest difference {level:.1f} dBFS; "
          f"{identical} of {len(a)} samples bit-identical")
    if level > limit:
        print(f"FAIL: the difference is above {limit} dB")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
