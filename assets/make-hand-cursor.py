#!/usr/bin/env python3
"""Writes HAND-M.CUR: our own 32 x 32 pointing hand as a Windows cursor file (a 32-bit
bitmap with its AND mask), hotspot on the tip of the index finger. Run from assets/."""
import struct

# X outline, o fill, - shade, . clear. The hand points up; the fingertip is the hotspot.
HAND = [
    ".....XX.........",
    "....XooX........",
    "....XooX........",
    "....XooX........",
    "....XooX........",
    "....XooXXX......",
    "....XooXooXXX...",
    "....XooXooXooXX.",
    "....XooXooXooXoX",
    ".XX.XooXooXooXoX",
    "XooXXooXooXooXoX",
    "X-ooXoooooooooooX",
    "X-ooooooooooooooX",
    ".X-oooooooooooooX",
    "..X-ooooooooooooX",
    "..X-oooooooooooX",
    "...X-ooooooooooX",
    "...X-oooooooooX",
    "....X-ooooooooX",
    "....X-ooooooooX",
    "....XXXXXXXXXXX",
]
HOTSPOT = (5, 0)
SIZE = 32
COLOURS = {"X": (0, 0, 0, 255), "o": (255, 255, 255, 255), "-": (200, 200, 200, 255)}


def pixel(x, y):
    if y < len(HAND) and x < len(HAND[y]):
        return COLOURS.get(HAND[y][x])
    return None


def bitmap():
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour, mask = b"", b""
    for y in reversed(range(SIZE)):  # rows bottom-up
        bits = 0
        for x in range(SIZE):
            rgba = pixel(x, y)
            if rgba is None:
                colour += b"\0\0\0\0"
                bits |= 1 << (SIZE - 1 - x)
            else:
                r, g, b, a = rgba
                colour += bytes((b, g, r, a))
        mask += struct.pack(">I", bits)
    return header + colour + mask


def main():
    image = bitmap()
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, HOTSPOT[0], HOTSPOT[1], len(image), 6 + 16)
    with open("HAND-M.CUR", "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    main()
