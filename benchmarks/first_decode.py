"""A capture's decode, cold against warm, in the product's own web view: first_decode.py <app> <inspector port> [starts]

Run by first-decode.sh inside a virtual display with a dummy JACK server and the HOME it chose.
In each fresh start of the app, once its starter's fills are built, the page decodes a 10 s
stereo 16-bit WAV at 44.1 kHz at 48 kHz in two pieces at once, as a capture is decoded: in a
"cold" start as the web process's first decode, in a "warm" start after the decode of a few
milliseconds of silence at 44.1 kHz a second earlier, as the page warms its decoder while a
capture runs. Each start then decodes the same pieces once more (the steady cost). The kinds
alternate, so that neither always meets the machine later."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import page_inspector  # noqa: E402
from product_start import app_with_built_page, load_average  # noqa: E402

# The pieces are made before their decodes are timed; a warm-up's silence is a hundredth of a second, as the page's.
DECODE = r"""
((warm) => {
  window.__decoded = null;
  const wav = (frames, fill) => {
    const rate = 44100;
    const bytes = new ArrayBuffer(44 + frames * 4);
    const v = new DataView(bytes);
    const text = (at, s) => [...s].forEach((c, i) => v.setUint8(at + i, c.charCodeAt(0)));
    text(0, 'RIFF'); v.setUint32(4, 36 + frames * 4, true); text(8, 'WAVE'); text(12, 'fmt ');
    v.setUint32(16, 16, true); v.setUint16(20, 1, true); v.setUint16(22, 2, true); v.setUint32(24, rate, true);
    v.setUint32(28, rate * 4, true); v.setUint16(32, 4, true); v.setUint16(34, 16, true); text(36, 'data');
    v.setUint32(40, frames * 4, true);
    if (fill) for (let i = 0; i < frames * 2; i++) v.setInt16(44 + i * 2, Math.round(8000 * Math.sin(i * 0.013) * Math.exp(-(i - 9000 * Math.floor(i / 9000)) / 3000)), true);
    return bytes;
  };
  const decode = (bytes) => new OfflineAudioContext(2, 1, 48000).decodeAudioData(bytes);
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const pieces = async () => {
    const files = [wav(220500, true), wav(220500, true)];
    const at = performance.now();
    await Promise.all(files.map(decode));
    return performance.now() - at;
  };
  (async () => {
    const result = {};
    if (warm) {
      const at = performance.now();
      await decode(wav(441, false));
      result.warmUp = performance.now() - at;
      await pause(1000);
    }
    result.first = await pieces();
    await pause(300);
    result.again = await pieces();
    window.__decoded = result;
  })();
  return true;
})(%s)
"""


def median(values):
    return sorted(values)[len(values) // 2]


def main():
    app, port = sys.argv[1], int(sys.argv[2])
    starts = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    results = {"cold": [], "warm": []}
    for n in range(starts):
        for kind in list(results)[:: 1 if n % 2 == 0 else -1]:
            with app_with_built_page(app, port) as (page, _):
                if page is None:
                    print("FAIL: the page did not build its fills within the time allowed", flush=True)
                    return 1
                time.sleep(1)
                page.evaluate(DECODE % ("true" if kind == "warm" else "false"))
                decoded = page_inspector.wait_for(page, "window.__decoded", 60)
                if not decoded:
                    print(f"FAIL: a {kind} start's decodes did not finish", flush=True)
                    return 1
                results[kind].append(decoded)
    print(f"{starts} starts of each kind; load average: {load_average()}")
    for kind, runs in results.items():
        first = [r["first"] for r in runs]
        again = [r["again"] for r in runs]
        print(f"figure: 10 s capture decoded in two pieces, {kind}: {median(first):.0f} ms median ({min(first):.0f} to {max(first):.0f}), "
              f"decoded again {median(again):.0f} ms median", flush=True)
    warm_ups = [r["warmUp"] for r in results["warm"]]
    print(f"figure: the warm-up itself: {median(warm_ups):.0f} ms median ({min(warm_ups):.0f} to {max(warm_ups):.0f})")
    print(f"figure: warm against cold, first decode: {median([r['first'] for r in results['warm']]) / median([r['first'] for r in results['cold']]):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
