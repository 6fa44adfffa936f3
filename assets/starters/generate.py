#!/usr/bin/python3
"""Renders the ten starter loops into assets/ from the CC0 drum one-shots of
Debian's sonic-pi-samples (see SOURCES.md).

Each loop is played from a step pattern with accents, ghost notes, small
velocity and timing variation and slight tuning drift from hit to hit, into a
circular buffer so that decays run over the loop point and the file loops
seamlessly. A short synthetic room, gentle bus saturation and a peak of -1 dBFS
finish it. Fixed seeds: every run writes the same bytes.

Needs python3-numpy and sox (with FLAC support). Run: python3 assets/starters/generate.py
"""

import struct
import subprocess
from dataclasses import dataclass, field
from functools import lru_cache
from pathlib import Path

import numpy as np

RATE = 48000
SAMPLES = Path("/usr/share/sonic-pi/samples")
ASSETS = Path(__file__).resolve().parent.parent
PEAK = 10 ** (-1 / 20)


@lru_cache(maxsize=None)
def one_shot(name: str) -> np.ndarray:
    """A one-shot resampled to 48 kHz mono, peak 1, its tail faded."""
    raw = subprocess.run(
        ["sox", str(SAMPLES / f"{name}.flac"), "-t", "f32", "-c", "1", "-", "vol", "0.5", "rate", "-v", str(RATE)],
        check=True, capture_output=True).stdout
    x = np.frombuffer(raw, "<f4").astype(np.float64)
    x = x / np.max(np.abs(x))
    fade = min(len(x) // 4, int(0.01 * RATE))
    x[-fade:] *= np.linspace(1, 0, fade)
    return x


def shape(x: np.ndarray, low_cut: float = 0.0, high_cut: float = 0.0, order: float = 1.0) -> np.ndarray:
    """Smooth high-pass and low-pass filtering in the frequency domain (zero-padded)."""
    n = 2 * len(x)
    spectrum = np.fft.rfft(x, n)
    f = np.fft.rfftfreq(n, 1 / RATE)
    gain = np.ones_like(f)
    if high_cut > 0:
        gain /= np.sqrt(1 + (f / high_cut) ** (2 * order))
    if low_cut > 0:
        safe = np.maximum(f, 1e-3)
        gain /= np.sqrt(1 + (low_cut / safe) ** (2 * order))
    return np.fft.irfft(spectrum * gain, n)[: len(x)]


def retune(x: np.ndarray, ratio: float) -> np.ndarray:
    """Plays x faster by ratio (higher pitch, shorter), by interpolation."""
    if abs(ratio - 1) < 1e-6:
        return x
    positions = np.arange(0, len(x) - 1, ratio)
    return np.interp(positions, np.arange(len(x)), x)


@dataclass
class Voice:
    """One drum of a kit: its hard and soft takes, level, place and feel."""
    hard: str
    soft: str | None = None
    level: float = 1.0
    pan: float = 0.0
    tune: float = 1.0
    low_cut: float = 0.0
    high_cut: float = 0.0
    # Ms the player sits behind (+) or ahead (-) of the grid on this drum.
    feel_ms: float = 0.0
    # Voices sharing a group cut each other off (a hi-hat's open and closed sounds).
    choke: str | None = None
    # Longest ring in seconds, 0 for the whole sample.
    ring: float = 0.0
    synth: str | None = None
    _cache: dict = field(default_factory=dict, repr=False)

    def take(self, hard: bool) -> np.ndarray:
        key = ("hard" if hard or self.soft is None else "soft")
        if key not in self._cache:
            x = brush_tap() if self.synth == "brush" else one_shot(self.hard if key == "hard" else self.soft)
            x = retune(x, self.tune)
            if self.low_cut or self.high_cut:
                x = shape(x, self.low_cut, self.high_cut)
            if self.ring:
                x = x[: int(self.ring * RATE)].copy()
                fade = int(0.03 * RATE)
                x[-fade:] *= np.linspace(1, 0, fade)
            self._cache[key] = x
        return self._cache[key]


@lru_cache(maxsize=None)
def brush_tap() -> np.ndarray:
    """A brush patting the snare: soft snare with a blunted attack, plus wire noise."""
    rng = np.random.default_rng(79)
    snare = shape(one_shot("drum_snare_soft"), 150, 3500, 2)
    attack = int(0.004 * RATE)
    snare[:attack] *= np.linspace(0, 1, attack)
    t = np.arange(int(0.18 * RATE)) / RATE
    wires = shape(rng.standard_normal(len(t)), 1800, 9000, 2) * np.exp(-t / 0.045)
    wires[:attack] *= np.linspace(0, 1, attack)
    tap = np.zeros(max(len(snare), len(t)))
    tap[: len(snare)] += 0.8 * snare
    tap[: len(t)] += 0.5 * wires / np.max(np.abs(wires))
    return tap / np.max(np.abs(tap))


KITS = {
    # Dry studio kit: full kick, fat snare.
    "studio": {
        "K": Voice("bd_gas", None, 1.0, 0.0, 0.97),
        "S": Voice("drum_snare_hard", "drum_snare_soft", 0.8, 0.02, 1.0, feel_ms=3),
        "H": Voice("drum_cymbal_closed", None, 0.32, -0.3, choke="hat", feel_ms=-2),
        "O": Voice("drum_cymbal_open", None, 0.3, -0.3, choke="hat", ring=0.9),
        "P": Voice("drum_cymbal_pedal", None, 0.28, -0.3, choke="hat"),
        "R": Voice("drum_cymbal_soft", None, 0.3, 0.35, 0.9, high_cut=9000),
        "C": Voice("drum_cymbal_hard", None, 0.38, 0.45),
        "T1": Voice("drum_tom_hi_hard", "drum_tom_hi_soft", 0.62, -0.2),
        "T2": Voice("drum_tom_mid_hard", "drum_tom_mid_soft", 0.62, 0.1),
        "T3": Voice("drum_tom_lo_hard", "drum_tom_lo_soft", 0.68, 0.35),
    },
    # Rock kit: higher, punchier kick and a lower, fatter snare.
    "rock": {
        "K": Voice("bd_gas", None, 1.0, 0.0, 1.06, low_cut=30),
        "S": Voice("drum_snare_hard", "drum_snare_soft", 0.8, 0.0, 0.95, low_cut=140),
        "H": Voice("drum_cymbal_closed", None, 0.3, -0.32, 0.97, choke="hat"),
        "O": Voice("drum_cymbal_open", None, 0.26, -0.32, 0.97, choke="hat", ring=0.7),
        "P": Voice("drum_cymbal_pedal", None, 0.26, -0.32, choke="hat"),
        "R": Voice("drum_cymbal_soft", None, 0.3, 0.3, 0.86, high_cut=8000),
        "C": Voice("drum_cymbal_hard", None, 0.34, 0.45, 0.94),
        "T1": Voice("drum_tom_mid_hard", "drum_tom_mid_soft", 0.62, -0.15, 1.05),
        "T2": Voice("drum_tom_mid_hard", "drum_tom_mid_soft", 0.62, 0.1, 0.9),
        "T3": Voice("drum_tom_lo_hard", "drum_tom_lo_soft", 0.7, 0.35, 0.92),
    },
    # Vintage kit: tuned-down, darker, softer top.
    "vintage": {
        "K": Voice("drum_heavy_kick", None, 1.0, 0.0, 0.9, high_cut=5000),
        "S": Voice("drum_snare_hard", "drum_snare_soft", 0.8, 0.0, 0.93, high_cut=7000, feel_ms=5),
        "H": Voice("drum_cymbal_closed", None, 0.3, -0.28, 0.94, high_cut=11000, choke="hat"),
        "O": Voice("drum_cymbal_open", None, 0.26, -0.28, 0.94, high_cut=11000, choke="hat", ring=0.8),
        "P": Voice("drum_cymbal_pedal", None, 0.26, -0.28, 0.94, choke="hat"),
        "R": Voice("drum_cymbal_soft", None, 0.3, 0.35, 0.8, high_cut=7000),
        "C": Voice("drum_cymbal_hard", None, 0.32, 0.4, 0.9, high_cut=9000),
        "T1": Voice("drum_tom_hi_hard", "drum_tom_hi_soft", 0.6, -0.2, 0.92),
        "T2": Voice("drum_tom_mid_hard", "drum_tom_mid_soft", 0.6, 0.1, 0.92),
        "T3": Voice("drum_tom_lo_hard", "drum_tom_lo_soft", 0.66, 0.35, 0.92),
    },
    # Tight kit: short heavy kick, snappy snare.
    "tight": {
        "K": Voice("drum_heavy_kick", None, 1.0, 0.0, 1.0),
        "S": Voice("drum_snare_hard", "drum_snare_soft", 0.76, 0.02, 1.06, feel_ms=1),
        "H": Voice("drum_cymbal_closed", None, 0.3, -0.3, 1.03, choke="hat"),
        "O": Voice("drum_cymbal_open", None, 0.26, -0.3, 1.03, choke="hat", ring=0.6),
        "P": Voice("drum_cymbal_pedal", None, 0.26, -0.3, choke="hat"),
        "R": Voice("drum_cymbal_soft", None, 0.3, 0.35, 0.92, high_cut=9000),
        "C": Voice("drum_cymbal_hard", None, 0.36, 0.45, 1.04),
        "T1": Voice("drum_tom_hi_hard", "drum_tom_hi_soft", 0.6, -0.2, 1.05),
        "T2": Voice("drum_tom_mid_hard", "drum_tom_mid_soft", 0.6, 0.1, 1.05),
        "T3": Voice("drum_tom_lo_hard", "drum_tom_lo_soft", 0.66, 0.35, 1.05),
    },
    # Brushes: feathered kick, brush pats on the snare, pedalled hat.
    "brush": {
        "K": Voice("drum_heavy_kick", None, 0.75, 0.0, 0.88, high_cut=1500),
        "S": Voice("", None, 0.7, 0.05, synth="brush", feel_ms=4),
        "P": Voice("drum_cymbal_pedal", None, 0.3, -0.3, 0.95, high_cut=12000, choke="hat"),
        "R": Voice("drum_cymbal_soft", None, 0.22, 0.35, 0.82, high_cut=7000),
    },
}

# Velocity of each pattern letter before variation; "O" on a hi-hat line opens the hat.
LETTERS = {"X": 0.95, "x": 0.75, "o": 0.55, "g": 0.28, "O": 0.8}


@dataclass
class Loop:
    file: str
    bpm: int
    frames: int
    kit: str
    bars: list
    seed: int
    room: float = 0.16
    swish: float = 0.0
    timing_ms: float = 3.0


def bar(**lines: str) -> dict:
    for voice, line in lines.items():
        assert len(line) == 16, (voice, line)
    return lines


def groove(base: dict, **changes: str) -> dict:
    return bar(**{**base, **changes})


def velkarn() -> list:
    a = bar(H="X.x.X.x.X.x.X.x.", S="....X......g..g.", K="X......xX.x.....")
    b = groove(a, K="X.....x.X..x....", S="....X..g....X...")
    a = groove(a, S="....X.......X..g")
    end = groove(a, H="X.x.X.x.X.x.X.O.", S="....X..g....X.g.", K="X......xX.x...x.")
    return [a, b, a, end]


def brasque() -> list:
    # Eighths ridden on the crash-ride, as indie drummers do.
    a = bar(R="X.x.X.x.X.x.X.x.", S="....X.......X...", K="X...x..xX.x.x...")
    b = groove(a, S="....X.......X.xX", K="X...x..xX.x.....")
    return [dict(a, C="X...............", R="..x.X.x.X.x.X.x."), b]


def oskelby() -> list:
    a = bar(H="XxxxXxoxXxxxXxox", S="....X..g.g..X..g", K="X..x..x...X..x..")
    b = groove(a, K="X..x..x...x..x..", S=".g..X..g.g..X...")
    end = groove(a, H="XxxxXxoxXxxxXx..", O="..............x.", S="....X..g.g..X.gg")
    return [a, b, a, end]


def trimmond() -> list:
    a = bar(H="x.x.x.x.x.x.xxx.", S="....X..g....X..g", K="X......X..X.....")
    b = groove(a, H="x.x.x.x.x.x.x.O.", K="X......X..X..x..", S="....X..g....X...")
    return [a, b]


def peloran() -> list:
    a = bar(R="X.x.X.x.X.x.X.x.", P="....x.......x...", S="....X.......X...", K="X.......X.X.....")
    b = groove(a, K="X.......X.X..x..", S="....X.......X.gg")
    return [dict(a, C="X..............."), b]


def selveth() -> list:
    hats = bar(H="XoxoXoxoXoxoXoxo", S="....X......g.g..", K="X.......X..x....")
    hats2 = groove(hats, K="X......xX.......", S="....X..g....X...")
    hats = groove(hats, S="....X.......X..g")
    turn = groove(hats2, H="XoxoXoxoXoxoXoO.", S="....X..g....X.g.")
    ride = bar(R="X.x.X.x.X.x.X.x.", P="....x.......x...", S="....X......g....", K="X.......X..x....")
    ride = groove(ride, S="....X.......X...")
    ride2 = groove(ride, K="X......xX.......", S="....X..g....X..g")
    fill = bar(R="X.x.X.x.........", S="....X...XgXg....", T1="............X...",
               T2=".............XX.", T3="...............X", K="X.......X.......")
    return [hats, hats2, hats, turn, dict(ride, C="X..............."), ride2, ride, fill]


def harlune() -> list:
    a = bar(H="X.x.X.x.X.x.X.O.", S="....X.......X...", K="X.x.......X.....")
    b = groove(a, K="X.x....x..X..x..", S="....X..g....X...")
    end = groove(a, H="X.x.X.x.X.x.....", S="....X.......XgxX", K="X.x.......X.....")
    return [a, b, a, end]


def ombrisk() -> list:
    a = bar(H="XxoxXxoxXxoxXxox", S="....X..g.g..X...", K="X.X.......X..x..")
    b = groove(a, H="XxoxXxoxXxoxXxO.", K="X.X....x..X.....", S="....X..g....X..g")
    a2 = groove(a, S="....X......g.gX.")
    end = groove(b, H="XxoxXxoxXxox....", T1="............X...", T2="..............X.", S="....X..g....X...")
    return [a, b, a2, end]


def quenhollow() -> list:
    a = bar(H="X.x.X.x.X.x.X.x.", S="....X.......X...", K="X.....x.X.x.....")
    b = groove(a, K="X.....x.X.....x.")
    tom_fill = bar(H="X.x.X.x.........", S="....X...X.X.....", T2="............XX..",
                   T3="..............XX", K="X.....x.X.......")
    ride = bar(R="X.x.X.x.X.x.X.x.", S="....X.......X...", K="X.....x.X.x.....")
    ride2 = groove(ride, K="X.....x.X.....x.")
    snare_fill = groove(ride, R="X.x.X.x.X.......", S="....X...X.xxX.XX")
    return [dict(a, C="X..............."), b, a, tom_fill,
            dict(ride, C="X...............", R="..x.X.x.X.x.X.x."), ride2, ride, snare_fill]


def dunmarrow() -> list:
    a = bar(S="X...X..xX...X..x", P="....x.......x...", K="X.......X.......")
    b = groove(a, S="X...X..xX...X.xx")
    return [a, b]


LOOPS = [
    Loop("velkarn-105-Cv_9GDUV.wav", 105, 438858, "studio", velkarn(), 105),
    Loop("brasque-80-DxQk6f-b.wav", 80, 288000, "rock", brasque(), 82, room=0.22),
    Loop("oskelby-97-MrfpuM08.wav", 97, 475051, "tight", oskelby(), 97, room=0.12),
    Loop("trimmond-94-d_BRKhki.wav", 94, 245106, "vintage", trimmond(), 94),
    Loop("peloran-133-1RwJhk6-.wav", 133, 173233, "studio", peloran(), 133, timing_ms=2.5),
    Loop("selveth-71-DwNuI7ND.wav", 71, 1298028, "vintage", selveth(), 71, room=0.2, timing_ms=3.5),
    Loop("harlune-95-Bp9n14YS.wav", 95, 485053, "tight", harlune(), 95),
    Loop("ombrisk-85-CmQlkw8-.wav", 85, 542118, "rock", ombrisk(), 85),
    Loop("quenhollow-164-4IayxFmF.wav", 164, 561951, "studio", quenhollow(), 164, room=0.14, timing_ms=2.0),
    Loop("dunmarrow-79-P5g0OYZq.wav", 79, 291646, "brush", dunmarrow(), 79, room=0.26, swish=0.09),
]


def add_wrapped(out: np.ndarray, x: np.ndarray, start: int) -> None:
    """Adds a stereo signal into a circular stereo buffer from start on."""
    n = out.shape[1]
    pos = start % n
    done = 0
    while done < x.shape[1]:
        count = min(n - pos, x.shape[1] - done)
        out[:, pos: pos + count] += x[:, done: done + count]
        done += count
        pos = 0


def pan_gains(pan: float) -> np.ndarray:
    angle = (pan + 1) * np.pi / 4
    return np.array([[np.cos(angle)], [np.sin(angle)]]) * np.sqrt(2)


@dataclass
class Hit:
    start: float
    voice: str
    velocity: float


def hits_of(loop: Loop, rng: np.random.Generator) -> list:
    step = RATE * 60 / loop.bpm / 4
    kit = KITS[loop.kit]
    hits = []
    for b, pattern in enumerate(loop.bars):
        for voice, line in pattern.items():
            for s, letter in enumerate(line):
                if letter == ".":
                    continue
                position = b * 16 + s
                drum = "O" if letter == "O" else voice
                velocity = LETTERS[letter] + rng.normal(0, 0.06 if letter != "g" else 0.04)
                # Offbeat 16ths a touch softer, as a hand plays them.
                if s % 2 == 1 and drum in "HR":
                    velocity -= 0.05
                velocity = float(np.clip(velocity, 0.12, 1.0))
                offset = 0.0
                if position != 0:
                    jitter = np.clip(rng.normal(0, loop.timing_ms), -2.5 * loop.timing_ms, 2.5 * loop.timing_ms)
                    offset = (jitter + kit[drum].feel_ms) * RATE / 1000
                hits.append(Hit(position * step + offset, drum, velocity))
    hits.sort(key=lambda h: h.start)
    return hits


def render_hit(voice: Voice, velocity: float, rng: np.random.Generator, until: float | None) -> np.ndarray:
    hard = voice.soft is None or rng.random() < np.clip((velocity - 0.35) / 0.45, 0, 1)
    x = retune(voice.take(hard), 1 + rng.normal(0, 0.004))
    # Softer strokes sound darker as well as quieter.
    bright = 2500 + 17000 * velocity ** 2
    x = 0.6 * x + 0.4 * shape(x, high_cut=bright) if velocity < 0.9 else x
    if until is not None and until < len(x):
        cut = int(until)
        fade = min(cut, int(0.015 * RATE))
        x = x[: cut + fade].copy()
        x[cut: cut + fade] *= np.linspace(1, 0, len(x) - cut)
    gain = voice.level * velocity ** 1.4
    return pan_gains(voice.pan) * (gain * x)


def room_response(rng: np.random.Generator, seconds: float = 0.7) -> np.ndarray:
    t = np.arange(int(seconds * RATE)) / RATE
    decay = np.exp(-t * 6.9 / 0.55)
    ir = np.stack([shape(rng.standard_normal(len(t)), 120, 5000) * decay for _ in range(2)])
    for delay_ms, g in [(7, 0.5), (11, 0.4), (17, 0.3), (23, 0.25), (31, 0.2)]:
        d = int(delay_ms * RATE / 1000)
        ir[0, d] += g
        ir[1, d + int(0.0013 * RATE)] += g
    return ir / np.sqrt(np.sum(ir ** 2) / 2)


def circular_convolve(x: np.ndarray, ir: np.ndarray) -> np.ndarray:
    n = x.shape[1]
    padded = np.zeros((ir.shape[0], n))
    padded[:, : min(n, ir.shape[1])] = ir[:, :n]
    return np.fft.irfft(np.fft.rfft(x, axis=1) * np.fft.rfft(padded, axis=1), n, axis=1)


def swish(loop: Loop, rng: np.random.Generator) -> np.ndarray:
    """Brush sweeps: band-limited noise that swells through each beat and lands on it."""
    n = loop.frames
    noise = np.stack([shape(rng.standard_normal(n), 1500, 6500, 2) for _ in range(2)])
    noise /= np.max(np.abs(noise))
    beat = np.arange(n) / (RATE * 60 / loop.bpm)
    phase = beat % 1
    # Each stroke eases off after the beat and swells again into the next one.
    rise = np.where(phase < 0.3, 1 - phase / 0.3, (phase - 0.3) / 0.7)
    envelope = 0.35 + 0.65 * (0.5 - 0.5 * np.cos(np.pi * rise))
    return noise * envelope * loop.swish


def render(loop: Loop) -> np.ndarray:
    rng = np.random.default_rng(loop.seed)
    kit = KITS[loop.kit]
    out = np.zeros((2, loop.frames))
    hits = hits_of(loop, rng)
    for i, hit in enumerate(hits):
        voice = kit[hit.voice]
        until = None
        if voice.choke:
            # The next hit of the same group, going round the loop point.
            group = [h.start for h in hits if kit[h.voice].choke == voice.choke]
            later = [s for s in group if s > hit.start] or [group[0] + loop.frames]
            until = later[0] - hit.start if later[0] - hit.start > 0 else None
        add_wrapped(out, render_hit(voice, hit.velocity, rng, until), int(round(hit.start)))
    if loop.swish:
        out += swish(loop, rng)
    out += loop.room * circular_convolve(out, room_response(rng))
    out = np.tanh(1.2 * out / np.max(np.abs(out)))
    return out * (PEAK / np.max(np.abs(out)))


def write_wav(path: Path, audio: np.ndarray) -> None:
    """Stereo 24-bit PCM WAV with only the format and data chunks."""
    ints = np.clip(np.round(audio.T * 8388607), -8388608, 8388607).astype("<i4")
    data = ints.reshape(-1).view(np.uint8).reshape(-1, 4)[:, :3].tobytes()
    fmt = struct.pack("<HHIIHH", 1, 2, RATE, RATE * 6, 6, 24)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    path.write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)


def main() -> None:
    for loop in LOOPS:
        bars = loop.frames / (RATE * 240 / loop.bpm)
        assert abs(bars - len(loop.bars)) * RATE * 240 / loop.bpm <= 1, loop.file
        write_wav(ASSETS / loop.file, render(loop))
        print(f"{loop.file}: {len(loop.bars)} bars at {loop.bpm} BPM, {loop.frames} frames")


if __name__ == "__main__":
    main()
