#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the window's decorative picture and its icon as PNG files.

Only the standard library: the pictures are plain pixel arrays written with
zlib. Run from this folder; the PNG files are committed beside it.
"""
import struct
import zlib

# Bar and space widths in modules, alternating, bar first: a made-up pattern
# that merely looks like a linear symbol.
PATTERN = [1, 1, 1, 3, 2, 1, 1, 2, 2, 2, 1, 1, 4, 1, 1, 1, 2, 3, 1, 1, 1, 1, 1,
           2, 1, 3, 1, 1, 4, 1, 1, 2, 2, 1, 1, 3, 1, 2, 1, 1, 1]


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def draw(width, height, module, radius, pattern=PATTERN, laser=True):
    top_colour, bottom_colour = (232, 240, 252, 255), (176, 200, 236, 255)
    clear = (0, 0, 0, 0)
    card, ink, red = (255, 255, 255, 255), (24, 24, 32, 255), (220, 40, 40, 255)
    pixels = [[clear] * width for _ in range(height)]

    def inside_rounded(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2

    for y in range(height):
        for x in range(width):
            if inside_rounded(x, y):
                pixels[y][x] = blend(top_colour, bottom_colour, y / (height - 1))

    # The white card with the bars.
    symbol_width = sum(pattern) * module
    margin = (width - symbol_width) // 2
    card_box = (margin - 3 * module, height // 6, width - margin + 3 * module, height * 5 // 6)
    for y in range(card_box[1], card_box[3]):
        for x in range(card_box[0], card_box[2]):
            pixels[y][x] = card
    bar_top, bar_bottom = card_box[1] + 2 * module, card_box[3] - 2 * module
    x = margin
    for i, w in enumerate(pattern):
        if i % 2 == 0:
            for yy in range(bar_top, bar_bottom):
                for xx in range(x, x + w * module):
                    pixels[yy][xx] = ink
        x += w * module

    if laser:
        y0 = (bar_top + bar_bottom) // 2
        for yy in range(y0 - 1, y0 + 2):
            for xx in range(card_box[0] - module, card_box[2] + module):
                strength = 1.0 if yy == y0 else 0.45
                pixels[yy][xx] = blend(pixels[yy][xx], red, strength)
    return pixels


if __name__ == "__main__":
    write_png("picture.png", draw(200, 176, 2, 14))
    write_png("icon.png", draw(64, 64, 2, 8, PATTERN[:13], laser=False))
