#!/usr/bin/env python3
"""A small loop-library catalogue server for the tests and for trying the library tab.

Listens on 127.0.0.1 only, on a port the system picks, and serves:
  GET /releases[?...]                  the release list (a bare array, or {"releases": [...]})
  GET /releases/<id>                   one release with its assets, waveforms and tempos
  GET /assets/<id>/preview-audio       the loop's audio: an MP3 of a starter loop's WAV file,
                                       made with ffmpeg at start; byte ranges are answered
  GET /artwork/<name>.svg[?width=N]    a small generated cover

Each id is one path segment, percent-decoded. Every request is printed to stdout as its
request line and, after a tab, the client's user agent.
The first line printed is "listening <root address>"; --port-file also receives the port.
The server stops by itself after --lifetime seconds.

With --hostile it also misbehaves on purpose, to try the program against a bad server:
  GET /hostile/trickle?rate=R&bytes=N  announces N bytes (default 100,000) and sends R a
                                       second (default 200), for at most 10 minutes
  GET /hostile/flood?bytes=N           N bytes as fast as the client reads (at most 2 GiB)
  GET /hostile/redirect?to=ADDRESS     a 302 redirect to any address (another port, ftp:)
  GET /private/admin                   stands for a local service that no redirect may reach

  python3 tests/catalogue/server.py [--list-shape array|object] [--port-file FILE]
                                    [--lifetime SECONDS] [--assets DIR] [--hostile]
"""
import argparse
import array
import hashlib
import json
import math
import pathlib
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import wave
from concurrent.futures import ThreadPoolExecutor
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

REPO = pathlib.Path(__file__).resolve().parents[2]
GENRE = "Loops and Samples"
WAVE_BINS = 96
ODD_PREFIX, ODD_SUFFIX = "../odd/", "?x=.."


def pcm_frames(path):
    """Mono samples in -1..1 of a PCM WAV, at most about 24,000 of them, and the frame rate."""
    with wave.open(str(path), "rb") as w:
        channels, width, frames = w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(frames)
        rate = w.getframerate()
    stride = max(1, frames // 24000)
    step = channels * width * stride
    scale = float(1 << (8 * width - 1))
    out = []
    for offset in range(0, len(raw) - channels * width + 1, step):
        total = 0.0
        for c in range(channels):
            chunk = raw[offset + c * width: offset + (c + 1) * width]
            if width == 1:
                total += (chunk[0] - 128) / 128.0
            else:
                total += int.from_bytes(chunk, "little", signed=True) / scale
        out.append(total / channels)
    return out, rate / stride


def waveform_of(path):
    """Peaks (0..1) and a tone per bin (share of energy above a 400 Hz low-pass), or None."""
    try:
        mono, rate = pcm_frames(path)
    except (wave.Error, EOFError, OSError):
        return None
    if not mono:
        return None
    alpha = (1 / rate) / (1 / (2 * math.pi * 400) + 1 / rate)
    low, y = array.array("d"), 0.0
    for x in mono:
        y += alpha * (x - y)
        low.append(y)
    bins = min(WAVE_BINS, len(mono))
    peaks, tones = [], []
    for b in range(bins):
        start, end = b * len(mono) // bins, max(b * len(mono) // bins + 1, (b + 1) * len(mono) // bins)
        part = mono[start:end]
        energy = sum(x * x for x in part)
        low_energy = sum(x * x for x in low[start:end])
        peaks.append(max(abs(x) for x in part))
        tones.append(min(1.0, max(0.0, 1 - low_energy / energy)) if energy > 0 else 0.5)
    top = max(peaks)
    return {
        "peaks": [round(p / top, 3) if top > 0 else 0 for p in peaks],
        "tone": [round(t, 3) for t in tones],
    }


def loop_asset(path):
    """An audio asset for one WAV file: the name from its first word, the tempo from its digits."""
    stem = path.stem
    words = stem.split("-")
    tempo = next((int(w) for w in words[1:] if w.isdigit()), None)
    asset = {
        "id": "-".join(words[:2]) if tempo is not None else stem,
        "type": "audio",
        "title": f"{words[0].capitalize()} groove",
        "filename": path.name,
        "waveform": waveform_of(path),
    }
    if tempo is not None:
        asset["bpm"] = tempo
    return asset


def mp3_of(path):
    """The WAV file as a 192 kbit/s LAME MP3. It is written to a file, not a pipe: the encoder
    writes its delay and padding into the first frame once it knows them."""
    with tempfile.TemporaryDirectory() as folder:
        target = pathlib.Path(folder) / "preview.mp3"
        subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", str(path), "-c:a", "libmp3lame", "-b:a", "192k",
                        str(target)], check=True)
        return target.read_bytes()


class Catalogue:
    """Releases built around whatever loops the assets folder holds at start."""

    def __init__(self, assets_dir, root):
        self.root = root
        self.loops = {}
        # The previews are encoded in the background: the server answers at once, and a preview
        # asked for before its encoding ends waits for it.
        encoder = ThreadPoolExecutor(max_workers=4)
        for path in sorted(pathlib.Path(assets_dir).glob("*.wav")):
            asset = loop_asset(path)
            self.loops[asset["id"]] = (asset, encoder.submit(mp3_of, path))
        encoder.shutdown(wait=False)
        self.releases = []
        self.details = {}
        self._build()

    def _take(self, count, start):
        loops = [asset for asset, _ in self.loops.values()]
        return [loops[(start + i) % len(loops)] for i in range(count)] if loops else []

    def _release(self, rid, slug, title, artist, assets, genre=GENRE, artwork=True):
        release = {"id": rid, "slug": slug, "title": title, "genre": genre, "releaseDate": "2026-01-01"}
        if artist:
            release["artist"] = artist
        if artwork:
            release["artworkUrlSm"] = f"{self.root}artwork/{slug}.svg?width=200"
        self.releases.append(release)
        self.details[str(rid)] = {**release, "assets": assets}

    def _build(self):
        take = self._take
        untitled = [{k: v for k, v in a.items() if k != "title"} for a in take(1, 5)]
        zipped = {"type": "zip", "title": "Kit stems", "filename": "stems.zip"}
        self._release(101, "corvallen-drum-sessions", "Corvallen Drum Sessions", "Corvallen", take(3, 0))
        self._release(102, "ashgrove-breaks", "Ashgrove Breaks", "Ashgrove Sound",
                      take(2, 3) + untitled + [{**zipped, "id": "ashgrove-stems"}])
        self._release(103, "sallowby-drum-pack-vol-2", "Sallowby Drum Pack Vol. 2", "Sallowby", take(2, 5))
        self._release(104, "fennraw-drums-volume-1", "Fennraw Drums Volume 1", "Fennraw", take(4, 6))
        self._release(105, "midi-grooves-vol-3", "MIDI Grooves Vol. 3", "Ashgrove Sound", take(1, 0))
        self._release(106, "synth-presets", "Synth Presets", "Ashgrove Sound", [], genre="Presets")
        self._release(107, "unlocked-drums", "Unlocked Drums", "Corvallen", take(1, 1))
        self._release(108, "midimania", "Midimania", None, take(2, 7), artwork=False)
        # Ids holding "/", "?" and "..", and tempos no build can use.
        self._release("crate/2?b..", "odd-crate", "Odd Crate", "Tarrow",
                      [{**a, "id": ODD_PREFIX + a["id"] + ODD_SUFFIX, "bpm": bpm}
                       for a, bpm in zip(take(3, 8), (0, -90, "fast"))])
        self._release(110, "sallowby-drum-pack-vol-1", "Sallowby Drum Pack Vol. 1", "Sallowby",
                      [{**zipped, "id": "sallowby-stems"}])

    def preview(self, asset_id):
        loop_id = asset_id.removeprefix(ODD_PREFIX).removesuffix(ODD_SUFFIX)
        encoding = self.loops.get(loop_id, (None, None))[1]
        return encoding.result() if encoding is not None else None


def artwork_svg(name):
    hue = int(hashlib.sha1(name.encode()).hexdigest()[:4], 16) % 360
    letters = "".join(w[0] for w in name.split("-")[:2]).upper()
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">'
        f'<rect width="200" height="200" fill="hsl({hue},45%,28%)"/>'
        f'<circle cx="140" cy="60" r="44" fill="hsl({(hue + 40) % 360},60%,55%)" opacity="0.7"/>'
        f'<text x="20" y="180" font-family="monospace" font-size="48" fill="#f3ead9">{letters}</text>'
        "</svg>"
    ).encode()


HOSTILE_MAX_BYTES = 2 << 30
HOSTILE_MAX_SECONDS = 600


def make_handler(catalogue, list_shape, hostile=False):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def do_GET(self):
            print(f"GET {self.path}\t{self.headers.get('User-Agent', '')}", flush=True)
            raw_path, _, raw_query = self.path.partition("?")
            parts = [urllib.parse.unquote(p) for p in raw_path.split("/")[1:]]
            if hostile and parts[:1] in (["hostile"], ["private"]):
                return self.misbehave(parts, urllib.parse.parse_qs(raw_query))
            if parts == ["releases"]:
                releases = catalogue.releases
                body = releases if list_shape == "array" else {"releases": releases, "total": len(releases)}
                return self.send(200, "application/json", json.dumps(body).encode())
            if len(parts) == 2 and parts[0] == "releases" and parts[1] in catalogue.details:
                return self.send(200, "application/json", json.dumps(catalogue.details[parts[1]]).encode())
            if len(parts) == 3 and parts[0] == "assets" and parts[2] == "preview-audio":
                preview = catalogue.preview(parts[1])
                if preview is not None:
                    return self.send_ranged("audio/mpeg", preview)
            if len(parts) == 2 and parts[0] == "artwork" and re.fullmatch(r"[a-z0-9-]+\.svg", parts[1]):
                return self.send(200, "image/svg+xml", artwork_svg(parts[1][:-4]))
            self.send(404, "application/json", b'{"error":"not found"}')

        def misbehave(self, parts, query):
            number = lambda name, default: min(int(query.get(name, [default])[0]), HOSTILE_MAX_BYTES)
            try:
                if parts == ["hostile", "trickle"]:
                    total, rate = number("bytes", 100000), max(10, number("rate", 200))
                    self.head(200, "application/json", total)
                    until = time.monotonic() + HOSTILE_MAX_SECONDS
                    sent = 0
                    while sent < total and time.monotonic() < until:
                        piece = min(total - sent, rate // 10)
                        self.wfile.write(b" " * piece)
                        self.wfile.flush()
                        sent += piece
                        time.sleep(0.1)
                    return None
                if parts == ["hostile", "flood"]:
                    total = number("bytes", 1 << 30)
                    self.head(200, "application/json", total)
                    block = b"0" * (1 << 20)
                    for offset in range(0, total, len(block)):
                        self.wfile.write(block[: min(len(block), total - offset)])
                    return None
            except (BrokenPipeError, ConnectionResetError):
                print(f"client left {self.path}", flush=True)
                return None
            if parts == ["hostile", "redirect"] and "to" in query:
                self.send_response(302)
                self.send_header("Location", query["to"][0])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            if parts == ["private", "admin"]:
                return self.send(200, "text/plain", b"private: no redirect may lead here")
            return self.send(404, "application/json", b'{"error":"not found"}')

        def head(self, status, mime, length):
            self.send_response(status)
            self.send_header("Content-Type", mime)
            self.send_header("Content-Length", str(length))
            self.end_headers()

        def send(self, status, mime, body, headers=()):
            self.send_response(status)
            self.send_header("Content-Type", mime)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Access-Control-Allow-Origin", "*")
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(body)

        def send_ranged(self, mime, body):
            """The body, or the one byte range asked for, as a media player reads it: a player
            that seeks asks for the rest of the file from an offset and expects just that."""
            total = len(body)
            asked = re.fullmatch(r"bytes=(\d*)-(\d*)", self.headers.get("Range", "").strip())
            if not asked or asked.groups() == ("", ""):
                return self.send(200, mime, body, [("Accept-Ranges", "bytes")])
            first, last = asked.groups()
            if first == "":
                start, end = max(0, total - int(last)), total - 1
            else:
                start, end = int(first), min(total - 1, int(last)) if last else total - 1
            if start >= total or start > end:
                return self.send(416, mime, b"", [("Content-Range", f"bytes */{total}")])
            return self.send(206, mime, body[start:end + 1],
                             [("Accept-Ranges", "bytes"), ("Content-Range", f"bytes {start}-{end}/{total}")])

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list-shape", choices=("array", "object"), default="array")
    parser.add_argument("--port-file")
    parser.add_argument("--lifetime", type=float, default=900.0)
    parser.add_argument("--assets", default=str(REPO / "assets"))
    parser.add_argument("--hostile", action="store_true")
    args = parser.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", 0), None)
    server.daemon_threads = True
    port = server.server_address[1]
    root = f"http://127.0.0.1:{port}/"
    server.RequestHandlerClass = make_handler(Catalogue(args.assets, root), args.list_shape, args.hostile)
    if args.port_file:
        pathlib.Path(args.port_file).write_text(f"{port}\n")
    print(f"listening {root}", flush=True)

    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    sys.exit(0)


if __name__ == "__main__":
    main()
