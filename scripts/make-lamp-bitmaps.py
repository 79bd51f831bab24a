#!/usr/bin/env python3
"""Draws the monitor's lamp bitmaps 167 to 169 (16 x 16 images side by side, RGB(0, 128, 128)
standing for transparent) into src/gui/resources/lamps. Run it again after changing a colour."""
import math
import os
import struct

TRANSPARENT = (0, 128, 128)
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "src", "gui", "resources", "lamps")


def scaled(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour)


def square(face):
    """A square lamp: dark outline, the face, a light corner."""
    image = [[TRANSPARENT] * 16 for _ in range(16)]
    for y in range(2, 14):
        for x in range(2, 14):
            edge = x in (2, 13) or y in (2, 13)
            image[y][x] = scaled(face, 0.55) if edge else face
    for x, y in ((4, 4), (5, 4), (4, 5)):
        image[y][x] = tuple(min(255, c + 90) for c in face)
    return image


def circle(face):
    """A round lamp of radius 6 with a dark rim and a light spot."""
    image = [[TRANSPARENT] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - 7.5, y - 7.5)
            if d <= 6.0:
                image[y][x] = scaled(face, 0.55) if d > 5.0 else face
    for x, y in ((5, 5), (6, 5), (5, 6)):
        image[y][x] = tuple(min(255, c + 90) for c in face)
    return image


def write_bmp(name, images):
    width, height = 16 * len(images), 16
    row_bytes = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for image in images:
            for x in range(16):
                r, g, b = image[y][x]
                row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + info + pixels)


write_bmp("167.bmp", [square((96, 0, 0)), square((255, 24, 24))])
write_bmp("168.bmp", [square((0, 80, 0)), square((24, 240, 24))])
write_bmp("169.bmp", [circle((64, 64, 64)), circle((24, 220, 24)), circle((240, 220, 0)),
                      circle((240, 24, 24))])
