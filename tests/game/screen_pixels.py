#!/usr/bin/env python3
"""Pixel checks of screenshots, read through ImageMagick (sampled to a quarter of the size).
  screen_pixels.py count IMAGE R0 G0 B0 R1 G1 B1  -> pixels whose colour lies in the box
  screen_pixels.py diff IMAGE_A IMAGE_B           -> per mille of pixels that differ by more than 40 in a channel
  screen_pixels.py mean IMAGE                     -> mean brightness 0..255
  screen_pixels.py boxdiff IMAGE_A IMAGE_B X0 Y0 X1 Y1
                                                  -> per mille of the pixels inside the box (fractions of the width
                                                     and height) that differ by more than 40 in a channel
  screen_pixels.py centre IMAGE R0 G0 B0 R1 G1 B1 -> count, then mean x and mean y of the pixels whose colour lies
                                                     in the box, as fractions of the width and height (-1 -1 if none)"""
import subprocess
import sys


def pixels(path):
    data = subprocess.run(["convert", path, "-sample", "25%", "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout
    return [data[i:i + 3] for i in range(0, len(data) - 2, 3)]


def sampled_width(path):
    size = subprocess.run(["convert", path, "-sample", "25%", "-format", "%w", "info:"], capture_output=True,
                          check=True).stdout
    return int(size)


def in_box(p, low, high):
    return all(low[c] <= p[c] <= high[c] for c in range(3))


def main(argv):
    if argv[1] == "count":
        low = [int(v) for v in argv[3:6]]
        high = [int(v) for v in argv[6:9]]
        print(sum(1 for p in pixels(argv[2]) if in_box(p, low, high)))
    elif argv[1] == "diff":
        a, b = pixels(argv[2]), pixels(argv[3])
        if len(a) != len(b):
            print(1000)
            return
        changed = sum(1 for p, q in zip(a, b) if max(abs(p[c] - q[c]) for c in range(3)) > 40)
        print(changed * 1000 // max(1, len(a)))
    elif argv[1] == "centre":
        low = [int(v) for v in argv[3:6]]
        high = [int(v) for v in argv[6:9]]
        px = pixels(argv[2])
        width = sampled_width(argv[2])
        height = max(1, len(px) // max(1, width))
        hits = [i for i, p in enumerate(px) if in_box(p, low, high)]
        if not hits:
            print(0, -1, -1)
            return
        x = sum(i % width + 0.5 for i in hits) / len(hits) / width
        y = sum(i // width + 0.5 for i in hits) / len(hits) / height
        print(len(hits), "%.4f" % x, "%.4f" % y)
    elif argv[1] == "boxdiff":
        a, b = pixels(argv[2]), pixels(argv[3])
        width = sampled_width(argv[2])
        if len(a) != len(b) or width <= 0:
            print(1000)
            return
        height = len(a) // width
        x0, y0, x1, y1 = (float(v) for v in argv[4:8])
        inside = [i for i in range(len(a))
                  if x0 <= (i % width + 0.5) / width <= x1 and y0 <= (i // width + 0.5) / height <= y1]
        changed = sum(1 for i in inside if max(abs(a[i][c] - b[i][c]) for c in range(3)) > 40)
        print(changed * 1000 // max(1, len(inside)))
    elif argv[1] == "mean":
        px = pixels(argv[2])
        print(sum(sum(p) for p in px) // max(1, 3 * len(px)))


if __name__ == "__main__":
    main(sys.argv)
