#!/usr/bin/env python3
"""Writes N binary PGM files of 512 x 480 with a cross-shaped mark each (bars 12 pixels wide,
arms of 80, centres spread over the middle of the image, levels varying), for timing
`zarnekto measure` on files: mark_images.py N DIR."""
import os
import random
import sys

W, H = 512, 480
count, folder = int(sys.argv[1]), sys.argv[2]
os.makedirs(folder, exist_ok=True)
random.seed(7)
for i in range(count):
    cx, cy = random.uniform(150, 350), random.uniform(150, 330)
    arm, bar = 80, 12
    bg, fg = random.randint(20, 60), random.randint(160, 230)
    rows = []
    for y in range(H):
        row = bytearray([bg]) * W
        if abs(y - cy) <= bar / 2:
            row[int(cx - arm):int(cx + arm)] = bytes([fg]) * (int(cx + arm) - int(cx - arm))
        if abs(y - cy) <= arm:
            x0, x1 = int(cx - bar / 2), int(cx + bar / 2) + 1
            row[x0:x1] = bytes([fg]) * (x1 - x0)
        rows.append(bytes(row))
    with open(os.path.join(folder, "img%04d.pgm" % i), "wb") as f:
        f.write(b"P5\n512 480\n255\n" + b"".join(rows))
