"""Compares a PNG (8-bit RGB or RGBA, as cairo writes them) with a 24-bit BMP of the same size.
Pixels may differ by a few steps of a channel (text edges rasterised differently); a picture
with more than 0.1 % of its pixels off by more is a failure."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    offset, idat, header = 8, b"", None
    while offset < len(data):
        length, kind = struct.unpack_from(">I4s", data, offset)
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        sys.exit(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24 or height <= 0:
        sys.exit(f"{path}: only bottom-up 24-bit BMP is read")
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height):
        at = offset + (height - 1 - y) * stride
        rows.append([(data[at + x * 3 + 2], data[at + x * 3 + 1], data[at + x * 3]) for x in range(width)])
    return width, height, rows


def main():
    w1, h1, a = read_png(sys.argv[1])
    w2, h2, b = read_bmp(sys.argv[2])
    if (w1, h1) != (w2, h2):
        print(f"FAIL: sizes differ: {w1}x{h1} (Linux), {w2}x{h2} (Windows)")
        return 1
    total, identical, off = w1 * h1, 0, 0
    for row_a, row_b in zip(a, b):
        for p, q in zip(row_a, row_b):
            if p == q:
                identical += 1
            elif max(abs(x - y) for x, y in zip(p, q)) > 8:
                off += 1
    print(f"{w1}x{h1}: {identical} of {total} pixels identical, {off} off by more than 8 steps")
    if off > total // 1000:
        print("FAIL: the pictures differ beyond text rasterisation")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
