#!/usr/bin/env python3
"""Writes the four pictures of the main window's number buttons (1.png ... 4.png) beside this script.

Each is a plain card: a soft background, the button's number in a circle and a simple drawing of one step of
the reading programme (1 the book, 2 the answer sheet, 3 the camera, 4 the results). Standard library only.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 560, 360

# 5 x 7 digits, one string per row.
DIGITS = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
}

BLUE = (31, 78, 140)
LIGHT = (232, 241, 251)
WHITE = (255, 255, 255)
INK = (40, 40, 48)
GREEN = (46, 139, 87)
ORANGE = (230, 126, 34)


class Canvas:
    def __init__(self):
        self.px = [[LIGHT] * W for _ in range(H)]
        for y in range(H):
            t = y / (H - 1)
            c = tuple(int(a + (b - a) * t) for a, b in zip((232, 241, 251), (185, 211, 239)))
            self.px[y] = [c] * W

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(H, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(W, x1)):
                row[x] = colour

    def frame(self, x0, y0, x1, y1, colour, width=3):
        self.rect(x0, y0, x1, y0 + width, colour)
        self.rect(x0, y1 - width, x1, y1, colour)
        self.rect(x0, y0, x0 + width, y1, colour)
        self.rect(x1 - width, y0, x1, y1, colour)

    def disc(self, cx, cy, r, colour, ring=0):
        for y in range(max(0, cy - r), min(H, cy + r + 1)):
            for x in range(max(0, cx - r), min(W, cx + r + 1)):
                d = math.hypot(x - cx, y - cy)
                if d <= r and (ring == 0 or d >= r - ring):
                    self.px[y][x] = colour

    def digit(self, ch, x0, y0, cell, colour):
        for j, row in enumerate(DIGITS[ch]):
            for i, on in enumerate(row):
                if on == "#":
                    self.rect(x0 + i * cell, y0 + j * cell, x0 + (i + 1) * cell, y0 + (j + 1) * cell, colour)

    def png(self, path):
        raw = b"".join(b"\0" + b"".join(struct.pack("BBB", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def number_badge(c, n):
    c.disc(90, 90, 60, BLUE)
    c.digit(n, 90 - 25, 90 - 35, 10, WHITE)


def book(c):
    c.rect(230, 80, 490, 290, BLUE)
    c.rect(240, 90, 355, 280, WHITE)
    c.rect(365, 90, 480, 280, WHITE)
    for y in range(115, 270, 22):
        c.rect(255, y, 340, y + 6, INK)
        c.rect(380, y, 465, y + 6, INK)


def sheet(c):
    c.rect(300, 50, 420, 320, WHITE)
    c.frame(300, 50, 420, 320, INK, 4)
    for row in range(9):
        for col in range(5):
            marked = col == (row * 2) % 5
            c.disc(322 + col * 19, 80 + row * 27, 7, INK, 0 if marked else 2)


def camera(c):
    c.rect(250, 120, 470, 280, INK)
    c.rect(290, 100, 350, 122, INK)
    c.disc(360, 200, 55, WHITE)
    c.disc(360, 200, 42, BLUE)
    c.disc(345, 185, 10, WHITE)
    c.disc(445, 140, 8, GREEN)


def results(c):
    c.rect(240, 300, 500, 306, INK)
    c.rect(240, 70, 246, 306, INK)
    for i, (height, colour) in enumerate([(90, ORANGE), (150, BLUE), (200, GREEN), (120, BLUE)]):
        x = 270 + i * 55
        c.rect(x, 300 - height, x + 36, 300, colour)


if __name__ == "__main__":
    for n, draw in (("1", book), ("2", sheet), ("3", camera), ("4", results)):
        canvas = Canvas()
        canvas.frame(0, 0, W, H, BLUE, 6)
        number_badge(canvas, n)
        draw(canvas)
        canvas.png(os.path.join(HERE, n + ".png"))
