#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's icon at the hicolor theme's usual sizes.

The design is the window's icon (app/resources/draw-pictures.py) drawn at a
whole module width per size; sizes too small for whole modules are averaged
down from a larger drawing. Run from this folder; the PNG files are committed.
"""
import importlib.util
import os

here = os.path.dirname(os.path.abspath(__file__))
source = importlib.util.spec_from_file_location(
    "pictures", os.path.join(here, "..", "..", "app", "resources", "draw-pictures.py"))
pictures = importlib.util.module_from_spec(source)
source.loader.exec_module(pictures)


def icon(size, module):
    return pictures.draw(size, size, module, size // 8, pictures.PATTERN[:13], laser=False)


def shrink(pixels, factor):
    """Box filter over factor x factor blocks, in premultiplied alpha."""
    size = len(pixels) // factor
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            block = [pixels[y * factor + j][x * factor + i] for j in range(factor) for i in range(factor)]
            alpha = sum(p[3] for p in block)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round(sum(p[c] * p[3] for p in block) / alpha) for c in range(3))
            row.append(colour + (round(alpha / len(block)),))
        out.append(row)
    return out


def save(size, pixels):
    os.makedirs(str(size), exist_ok=True)
    pictures.write_png(os.path.join(str(size), "qelvo-barcode.png"), pixels)


if __name__ == "__main__":
    for size, module in [(32, 1), (64, 2), (128, 4), (256, 8)]:
        save(size, icon(size, module))
    large = icon(96, 3)
    save(48, shrink(large, 2))
    save(24, shrink(large, 4))
    save(16, shrink(icon(64, 2), 4))
