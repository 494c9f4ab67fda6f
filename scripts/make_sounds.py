#!/usr/bin/env python3
"""Writes the main program's WAVE resources into resources/main/sounds.

318 the tick and 317 the tock of ratchets and escapements (a short wooden
knock, the tock lower), 329 the chime of a new view message and 330 the soft
blip of one that expires. 16-bit mono at 44.1 kHz, a few hundredths of a
second each, so they can follow one another at simulation speed.
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 44100


def knock(freq, length, decay):
    n = int(RATE * length)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t / decay) * min(1.0, i / 40.0)
        s = math.sin(2 * math.pi * freq * t) + 0.4 * math.sin(2 * math.pi * freq * 2.7 * t)
        out.append(0.55 * env * s / 1.4)
    return out


def chime(freqs, length, decay):
    n = int(RATE * length)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-t / decay) * min(1.0, i / 200.0)
        s = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        out.append(0.35 * env * s)
    return out


SOUNDS = {
    318: knock(1900.0, 0.045, 0.008),
    317: knock(1150.0, 0.055, 0.011),
    329: chime([880.0, 1320.0], 0.18, 0.05),
    330: chime([660.0], 0.09, 0.025),
}


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent.parent / "resources" / "main" / "sounds"
    root.mkdir(parents=True, exist_ok=True)
    for rid, samples in SOUNDS.items():
        write(root / f"{rid}.wav", samples)


if __name__ == "__main__":
    main()
