#!/usr/bin/env python3
"""Synthesises the program's two sounds as 16-bit mono PCM WAV files (standard library only).

    scripts/make-sounds.py

Writes data/sounds/buttonclicked.wav (a soft click, played on exit) and data/sounds/itemchanged.wav
(a gentle rising two-note chime, played on boost, restore and hide). The build ships the committed
files; run this again only when the sounds change.
"""

import math
import os
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOUND_DIR = os.path.join(ROOT, "data", "sounds")

RATE = 22050
PEAK = 0.5          # of full scale, so the sounds never startle
FADE_IN_S = 0.006   # a soft onset: no broadband tick when a note starts
FADE_OUT_S = 0.05   # lets the chime's tail reach silence instead of being cut off


def bell(frequency, duration, decay):
    """A soft bell-like tone: a fundamental with two quiet overtones, decaying exponentially."""
    partials = [(1.0, 1.0), (2.0, 0.25), (3.0, 0.08)]
    count = int(RATE * duration)
    samples = []
    for n in range(count):
        t = n / RATE
        # Overtones fade faster than the fundamental, which keeps the tail mellow.
        tone = sum(level * math.exp(-t * ratio / decay) * math.sin(2 * math.pi * frequency * ratio * t)
                   for ratio, level in partials)
        edges = min(1.0, t / FADE_IN_S, (count - 1 - n) / (RATE * FADE_OUT_S))
        samples.append(tone * math.sin(edges * math.pi / 2) ** 2)
    return samples


def click(duration=0.045):
    """A short, dull tick: two low tones that die away within a few milliseconds."""
    samples = []
    for n in range(int(RATE * duration)):
        t = n / RATE
        body = math.sin(2 * math.pi * 1400 * t) * math.exp(-t / 0.004)
        thump = 0.6 * math.sin(2 * math.pi * 520 * t) * math.exp(-t / 0.009)
        samples.append((body + thump) * min(1.0, t / 0.0005))
    return samples


def mix(*voices):
    """voices: (start in seconds, samples)."""
    length = max(int(start * RATE) + len(s) for start, s in voices)
    out = [0.0] * length
    for start, s in voices:
        offset = int(start * RATE)
        for i, v in enumerate(s):
            out[offset + i] += v
    return out


def normalise(samples, peak=PEAK):
    top = max(abs(v) for v in samples)
    return [v * peak / top for v in samples]


def write_wav(name, samples):
    path = os.path.join(SOUND_DIR, name)
    frames = b"".join(struct.pack("<h", round(v * 32767)) for v in normalise(samples))
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)
    print(f"{name}: {len(samples) / RATE:.3f} s, {os.path.getsize(path)} bytes")


def main():
    os.makedirs(SOUND_DIR, exist_ok=True)
    write_wav("buttonclicked.wav", click())
    # E5 then A5: a rising fourth.
    write_wav("itemchanged.wav", mix((0.0, bell(659.25, 0.55, 0.16)), (0.11, bell(880.0, 0.55, 0.18))))


if __name__ == "__main__":
    main()
