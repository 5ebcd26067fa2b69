#!/usr/bin/env python3
"""Tone levels in a recording of the game's mix (a WAV file, as OpenAL Soft's wave writer makes it).
  sound_levels.py FILE FROM TO HZ [HZ ...]  -> one line per frequency: "HZ LEVEL", the amplitude of that tone in
                                               the seconds FROM..TO of the recording (channels mixed); negative
                                               seconds count from the recording's end
  sound_levels.py FILE each SECONDS HZ [HZ ...] -> one line per window of that many seconds: "START LEVEL LEVEL ..."
                                               with the levels of the frequencies in the order given
  sound_levels.py FILE rms FROM TO          -> the root mean square of the seconds FROM..TO (1.0 for a full-scale
                                               square wave; negative seconds count from the end)"""
import math
import struct
import sys


def samples(path, start, end):
    """The mixed samples of seconds start..end as floats, from a PCM (8, 16 or 32 bit) or float WAV file, plain or
    extensible."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit("not a WAV file: " + path)
    fmt = None
    body = b""
    at = 12
    while at + 8 <= len(data):
        name, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        chunk = data[at + 8:at + 8 + size]
        if name == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", chunk[0:8])
            bits = struct.unpack("<H", chunk[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", chunk[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif name == b"data":
            # A writer that did not finish leaves the size unset: take the rest.
            body = data[at + 8:] if size == 0 or at + 8 + size > len(data) else chunk
        at += 8 + size + (size & 1)
    if not fmt:
        raise SystemExit("no format in " + path)
    tag, channels, rate, bits = fmt
    codes = {(1, 8): "B", (1, 16): "h", (1, 32): "i", (3, 32): "f"}
    if (tag, bits) not in codes:
        raise SystemExit("unsupported sample format %d/%d bits" % (tag, bits))
    width = bits // 8
    frames = len(body) // (width * channels)
    length = frames / float(rate)
    start = start + length if start < 0 else start
    end = end + length if end < 0 else end
    first, last = max(0, int(start * rate)), min(frames, int(end * rate))
    count = max(0, last - first) * channels
    values = struct.unpack("<%d%s" % (count, codes[(tag, bits)]),
                           body[first * channels * width:first * channels * width + count * width])
    scale = {"B": 128.0, "h": 32768.0, "i": 2147483648.0, "f": 1.0}[codes[(tag, bits)]]
    offset = 128.0 if codes[(tag, bits)] == "B" else 0.0
    mixed = [sum(values[i:i + channels]) / channels for i in range(0, len(values), channels)]
    return [(v - offset) / scale for v in mixed], rate


def level(mixed, rate, hz):
    """The amplitude of one frequency (Goertzel), 1.0 for a full-scale sine."""
    if not mixed:
        return 0.0
    k = 2.0 * math.cos(2.0 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in mixed:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return 2.0 * math.sqrt(max(power, 0.0)) / len(mixed)


def main(argv):
    if argv[2] == "each":
        window = float(argv[3])
        mixed, rate = samples(argv[1], 0.0, 1e9)
        step = max(1, int(window * rate))
        for first in range(0, len(mixed) - step + 1, step):
            part = mixed[first:first + step]
            print(" ".join(["%.1f" % (first / float(rate))] + ["%.6f" % level(part, rate, float(hz)) for hz in argv[4:]]))
        return
    if argv[2] == "rms":
        mixed, rate = samples(argv[1], float(argv[3]), float(argv[4]))
        print("%.6f" % (math.sqrt(sum(x * x for x in mixed) / len(mixed)) if mixed else 0.0))
        return
    mixed, rate = samples(argv[1], float(argv[2]), float(argv[3]))
    for hz in argv[4:]:
        print("%s %.6f" % (hz, level(mixed, rate, float(hz))))


if __name__ == "__main__":
    main(sys.argv)
