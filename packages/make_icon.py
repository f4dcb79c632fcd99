#!/usr/bin/env python3
"""Draws the package manager's icon (jx.ico): a green sheet with a white grid and a dark pause
sign, at 32x32 and 16x16 pixels, 32 bits per pixel. Only the standard library is used.

Run: python3 make_icon.py [output]   (default: jx.ico next to this script)
"""
import os
import struct
import sys

GREEN = (33, 115, 70, 255)
WHITE = (255, 255, 255, 255)
DARK = (30, 30, 30, 255)
CLEAR = (0, 0, 0, 0)


def draw(size):
    """Rows of RGBA pixels, top row first."""
    px = [[CLEAR for _ in range(size)] for _ in range(size)]
    corner = max(1, size // 8)
    for y in range(size):
        for x in range(size):
            # Rounded sheet: cut the corners.
            dx = min(x, size - 1 - x)
            dy = min(y, size - 1 - y)
            if dx + dy < corner:
                continue
            px[y][x] = GREEN
    step = size // 4
    for i in range(1, 4):
        for t in range(corner, size - corner):
            px[i * step][t] = WHITE
            px[t][i * step] = WHITE
    # The pause sign: two bars in the middle.
    bar_w = max(2, size // 8)
    top, bottom = size // 4, size - size // 4
    for left in (size // 2 - bar_w - max(1, size // 16), size // 2 + max(1, size // 16)):
        for y in range(top, bottom):
            for x in range(left, left + bar_w):
                px[y][x] = DARK
    return px


def dib(px):
    """The icon image: BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask."""
    size = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(px):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def ico(sizes):
    images = [dib(draw(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    return out + b"".join(images)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "jx.ico")
    with open(target, "wb") as f:
        f.write(ico([32, 16]))
