#!/usr/bin/env python3
"""Pixel checks of screenshots, read through ImageMagick (sampled to a quarter of the size of a 1280 pixels wide
screen: on a smaller test screen, TALMIREK_TEST_SCREEN_WIDTH its width, the sample is taken larger, so that a picture
of the whole screen or of a part of it given by fractions yields as many pixels as it does at 1280).
  screen_pixels.py count IMAGE R0 G0 B0 R1 G1 B1  -> pixels whose colour lies in the box
  screen_pixels.py diff IMAGE_A IMAGE_B           -> per mille of pixels that differ by more than 40 in a channel
  screen_pixels.py mean IMAGE [X0 Y0 X1 Y1]       -> mean brightness 0..255 (of the rectangle, fractions, if given)
  screen_pixels.py boxdiff IMAGE_A IMAGE_B X0 Y0 X1 Y1
                                                  -> per mille of the pixels inside the box (fractions of the width
                                                     and height) that differ by more than 40 in a channel
  screen_pixels.py centre IMAGE R0 G0 B0 R1 G1 B1 -> count, then mean x and mean y of the pixels whose colour lies
                                                     in the box, as fractions of the width and height (-1 -1 if none)
  screen_pixels.py cool-centre IMAGE R0 G0 B0 R1 G1 B1
                                                  -> the same, leaving out warm pixels (red above blue by more than
                                                     20: a sun's flare rings and glow)
  screen_pixels.py blobs IMAGE R0 G0 B0 R1 G1 B1  -> one line per patch of such pixels (neighbours within 2 % of the
                                                     width): count, mean x and y and the width, as fractions
  screen_pixels.py ratio IMAGE_A IMAGE_B X0 Y0 X1 Y1 -> per mille: the median ratio of brightness B / A over the pixels
                                                     of the rectangle (fractions) lit but not saturated in both (-1 if
                                                     none)
  screen_pixels.py tiles IMAGE X0 Y0 X1 Y1 N      -> the median colour of each of N x N tiles of the rectangle: how
                                                     many differ, the darkest and brightest brightness among them and
                                                     their mean blue minus red
  screen_pixels.py green IMAGE YMAX               -> the green things above YMAX (a fraction of the height): count,
                                                     left, right, top (fractions), and how much (per mille) of the
                                                     upper half of their box they fill (785 for a disc, 1000 for a
                                                     square)
  screen_pixels.py grey IMAGE                     -> per mille of the lit pixels (brightness above 20) whose three
                                                     channels lie within 12 of one another (1000 for a
                                                     black-and-white picture)"""
import os
import subprocess
import sys

# The share of the picture's pixels sampled in each direction, in per cent.
SAMPLE = "%g%%" % (25.0 * 1280 / float(os.environ.get("TALMIREK_TEST_SCREEN_WIDTH") or 1280))


def pixels(path):
    data = subprocess.run(["convert", path, "-sample", SAMPLE, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout
    return [data[i:i + 3] for i in range(0, len(data) - 2, 3)]


def sampled_width(path):
    size = subprocess.run(["convert", path, "-sample", SAMPLE, "-format", "%w", "info:"], capture_output=True,
                          check=True).stdout
    return int(size)


def rows(path):
    px = pixels(path)
    width = sampled_width(path)
    return [px[i:i + width] for i in range(0, len(px) - width + 1, width)], width


def rectangle(path, fractions):
    grid, width = rows(path)
    height = len(grid)
    x0, y0, x1, y1 = fractions
    return [row[int(x0 * width):int(x1 * width)] for row in grid[int(y0 * height):int(y1 * height)]]


def brightness(p):
    return (p[0] + p[1] + p[2]) / 3.0


def median(values):
    values = sorted(values)
    return values[len(values) // 2] if values else None


def percentile(values, share):
    values = sorted(values)
    return values[min(len(values) - 1, int(share * len(values)))]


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
    elif argv[1] in ("centre", "cool-centre"):
        low = [int(v) for v in argv[3:6]]
        high = [int(v) for v in argv[6:9]]
        px = pixels(argv[2])
        width = sampled_width(argv[2])
        height = max(1, len(px) // max(1, width))
        # cool-centre leaves out warm pixels (red above blue by more than 20):
        # a sun's flare rings and glow, not a grey hull or a blue exhaust.
        cool = argv[1] == "cool-centre"
        hits = [i for i, p in enumerate(px) if in_box(p, low, high) and not (cool and p[0] > p[2] + 20)]
        if not hits:
            print(0, -1, -1)
            return
        x = sum(i % width + 0.5 for i in hits) / len(hits) / width
        y = sum(i // width + 0.5 for i in hits) / len(hits) / height
        print(len(hits), "%.4f" % x, "%.4f" % y)
    elif argv[1] == "blobs":
        low = [int(v) for v in argv[3:6]]
        high = [int(v) for v in argv[6:9]]
        px = pixels(argv[2])
        width = sampled_width(argv[2])
        height = max(1, len(px) // max(1, width))
        reach = max(1, width // 50)
        patches = []
        for i, p in enumerate(px):
            if not in_box(p, low, high):
                continue
            x, y = i % width, i // width
            near = [b for b in patches if b[0] - reach <= x <= b[1] + reach and b[2] - reach <= y <= b[3] + reach]
            merged = [min([x] + [b[0] for b in near]), max([x] + [b[1] for b in near]),
                      min([y] + [b[2] for b in near]), max([y] + [b[3] for b in near]),
                      [(x, y)] + [q for b in near for q in b[4]]]
            patches = [b for b in patches if b not in near] + [merged]
        for b in sorted(patches, key=lambda b: -len(b[4])):
            points = b[4]
            print(len(points), "%.4f" % ((sum(q[0] for q in points) / len(points) + 0.5) / width),
                  "%.4f" % ((sum(q[1] for q in points) / len(points) + 0.5) / height),
                  "%.4f" % ((b[1] - b[0] + 1) / width))
    elif argv[1] == "ratio":
        fractions = [float(v) for v in argv[4:8]]
        a, b = rectangle(argv[2], fractions), rectangle(argv[3], fractions)
        ratios = [brightness(q) / brightness(p) for ra, rb in zip(a, b) for p, q in zip(ra, rb)
                  if 40 <= brightness(p) <= 230 and 40 <= brightness(q) <= 230]
        print(int(1000 * median(ratios)) if ratios else -1)
    elif argv[1] == "tiles":
        area = rectangle(argv[2], [float(v) for v in argv[3:7]])
        n = int(argv[7])
        height, width = len(area), len(area[0]) if area else 0
        medians = []
        for ty in range(n):
            for tx in range(n):
                tile = [p for row in area[ty * height // n:(ty + 1) * height // n]
                        for p in row[tx * width // n:(tx + 1) * width // n]]
                if tile:
                    medians.append(tuple(median([p[c] for p in tile]) for c in range(3)))
        if not medians:
            print(0, 0, 0, 0)
            return
        lights = [sum(m) // 3 for m in medians]
        print(len(set(medians)), min(lights), max(lights),
              "%.1f" % (sum(m[2] - m[0] for m in medians) / len(medians)))
    elif argv[1] == "green":
        grid, width = rows(argv[2])
        height = len(grid)
        limit = int(float(argv[3]) * height)
        hits = [(x, y) for y, row in enumerate(grid[:limit]) for x, p in enumerate(row)
                if p[1] >= 35 and p[1] >= p[0] + 20]
        if len(hits) < 20:
            print(len(hits), -1, -1, -1, 0)
            return
        left = percentile([h[0] for h in hits], 0.005)
        right = percentile([h[0] for h in hits], 0.995)
        top = percentile([h[1] for h in hits], 0.005)
        radius = max(1, (right - left) // 2)
        inside = sum(1 for x, y in hits if left <= x <= right and top <= y < top + radius)
        print(len(hits), "%.4f" % (left / width), "%.4f" % (right / width), "%.4f" % (top / height),
              inside * 1000 // ((right - left + 1) * radius))
    elif argv[1] == "grey":
        lit = [p for p in pixels(argv[2]) if brightness(p) > 20]
        grey = sum(1 for p in lit if max(p) - min(p) <= 12)
        print(1000 * grey // len(lit) if lit else 0)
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
        if len(argv) >= 7:
            px = [p for row in rectangle(argv[2], [float(v) for v in argv[3:7]]) for p in row]
        else:
            px = pixels(argv[2])
        print(sum(sum(p) for p in px) // max(1, 3 * len(px)))


if __name__ == "__main__":
    main(sys.argv)
