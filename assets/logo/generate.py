#!/usr/bin/python3
"""Draws the Ostwick logo into assets/logo-cropped-DhtTS-BP.png.

A ring holding three level bars over the OSTWICK wordmark, in one light colour
on a transparent ground so it reads on dark themes (the page inverts it on
light ones). Drawn four times larger and averaged down for smooth edges.

Needs python3-numpy, ImageMagick and the page's fonts (run `npm ci` in web/ first).
Run: python3 assets/logo/generate.py
"""

import struct
import subprocess
import zlib
from pathlib import Path

import numpy as np

ROOT = Path(__file__).resolve().parent.parent.parent
FONT = ROOT / "web/node_modules/@fontsource/archivo-black/files/archivo-black-latin-400-normal.woff"
OUT = ROOT / "assets/logo-cropped-DhtTS-BP.png"

WIDTH, HEIGHT = 918, 415
SCALE = 4
COLOUR = (241, 236, 228)
MARGIN = 12


def wordmark() -> np.ndarray:
    """The wordmark's coverage, 0..1, trimmed to its ink, at the drawing scale."""
    gray = subprocess.run(
        ["convert", "-size", f"{WIDTH * SCALE}x{HEIGHT * SCALE}", "xc:black", "-font", str(FONT),
         "-pointsize", str(160 * SCALE), "-kerning", str(10 * SCALE), "-fill", "white",
         "-gravity", "center", "-annotate", "+0+0", "OSTWICK", "-trim", "+repage", "-depth", "8", "gray:-"],
        check=True, capture_output=True).stdout
    size = subprocess.run(
        ["convert", "-size", f"{WIDTH * SCALE}x{HEIGHT * SCALE}", "xc:black", "-font", str(FONT),
         "-pointsize", str(160 * SCALE), "-kerning", str(10 * SCALE), "-fill", "white",
         "-gravity", "center", "-annotate", "+0+0", "OSTWICK", "-trim", "-format", "%w %h", "info:"],
        check=True, capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    return np.frombuffer(gray, np.uint8).reshape(h, w) / 255.0


def mark(size: int) -> np.ndarray:
    """A ring around three rounded level bars, as coverage in a size × size square."""
    y, x = np.mgrid[0:size, 0:size] + 0.5
    c = size / 2
    stroke = 0.115 * size
    radius = c - stroke / 2
    ring = np.abs(np.hypot(x - c, y - c) - radius) <= stroke / 2
    bars = np.zeros_like(ring)
    bar_width = stroke
    gap = 0.09 * size
    for i, height in enumerate([0.26, 0.5, 0.36]):
        bx = c + (i - 1) * (bar_width + gap)
        half = height * size / 2 - bar_width / 2
        # A capsule: points within half a bar width of a vertical segment.
        dy = np.maximum(np.abs(y - c) - half, 0)
        bars |= np.hypot(x - bx, dy) <= bar_width / 2
    return (ring | bars).astype(np.float64)


def downsample(cover: np.ndarray) -> np.ndarray:
    h, w = cover.shape
    return cover.reshape(h // SCALE, SCALE, w // SCALE, SCALE).mean(axis=(1, 3))


def write_png(path: Path, rgba: np.ndarray) -> None:
    """RGBA, 8 bits a channel, not interlaced: IHDR, one IDAT, IEND."""
    def chunk(code: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + code + body + struct.pack(">I", zlib.crc32(code + body))

    h, w, _ = rgba.shape
    rows = b"".join(b"\x00" + rgba[r].tobytes() for r in range(h))
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
                     + chunk(b"IEND", b""))


def main() -> None:
    canvas = np.zeros((HEIGHT * SCALE, WIDTH * SCALE))
    text = wordmark()
    th, tw = text.shape
    top = (HEIGHT - MARGIN) * SCALE - th
    left = (WIDTH * SCALE - tw) // 2
    canvas[top: top + th, left: left + tw] = text

    gap = 40 * SCALE
    size = top - gap - MARGIN * SCALE
    size -= size % 2
    ring = mark(size)
    mx = (WIDTH * SCALE - size) // 2
    canvas[MARGIN * SCALE: MARGIN * SCALE + size, mx: mx + size] = np.maximum(
        canvas[MARGIN * SCALE: MARGIN * SCALE + size, mx: mx + size], ring)

    alpha = np.round(downsample(canvas) * 255).astype(np.uint8)
    rgba = np.zeros((HEIGHT, WIDTH, 4), np.uint8)
    rgba[..., :3] = COLOUR
    rgba[..., 3] = alpha
    write_png(OUT, rgba)
    print(f"{OUT.name}: {WIDTH}x{HEIGHT} RGBA")


if __name__ == "__main__":
    main()
