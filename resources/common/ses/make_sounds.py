#!/usr/bin/env python3
"""Writes the two result sounds of the reading window (16-bit mono WAV, 22050 Hz) beside this script.

iyi.wav: two rising notes (a good result); kotu.wav: two falling, lower notes (a poor result).
"""
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 22050


def tone(freq, seconds, volume=0.45):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - i) / fade)
        out.append(volume * env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def write(name, samples):
    with wave.open(os.path.join(HERE, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


if __name__ == "__main__":
    write("iyi.wav", tone(660, 0.12) + tone(0, 0.03) + tone(880, 0.18))
    write("kotu.wav", tone(330, 0.16) + tone(0, 0.03) + tone(247, 0.24))
