"""The export hand-over's send in the product's own web view, as one post against in parts: handover_send.py <app> <inspector port> [rounds]

Run by handover-send.sh inside a virtual display with a dummy JACK server and the HOME it chose.
Once a starter's fills are built, the page's last exportState text is sent again and again through
the bridge, alternately as one post of the whole message (emitEvent: the parts joined,
JSON.stringify, the token) and as JSON text posted in parts a task apart (emitEventJson), which the
helper joins into the same one message for the app. Figures per send: the page's main-thread time
on a core (from /proc, so a busy machine's waits do not count), the longest main-thread task while
it went out, and its wall time in the page."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import page_inspector  # noqa: E402
from product_start import RELOAD, STALL, app_with_built_page, load_average, main_thread_ns  # noqa: E402

# Keeps the JSON text of the page's last exportState with a file in it.
KEEP = r"""
(() => {
  const backend = window.__JUCE__.backend;
  const emit = backend.emitEventJson.bind(backend);
  backend.emitEventJson = (id, parts) => {
    if (parts[0].startsWith('{"type":"exportState"') && parts.length > 2) window.__handOverParts = parts;
    return emit(id, parts);
  };
  return true;
})()
"""

# Each send starts the stall watch, sends, and once the last post is out lets two turns of the
# page pass (in order with the watch's own) before it reads the longest task.
SEND_AND_WATCH = r"""
((send) => {
  window.__sent = null;
  const turn = () => new Promise((resolve) => {
    const key = 'handover-bench-turn';
    const heard = (event) => { if (event.data === key) { removeEventListener('message', heard); resolve(); } };
    addEventListener('message', heard);
    postMessage(key, '*');
  });
  const parts = window.__sendParts;
  window.__benchStall.start();
  const at = performance.now();
  Promise.resolve(send(window.__JUCE__.backend, parts)).then(async () => {
    const wall = performance.now() - at;
    await turn();
    await turn();
    window.__sent = { wall, longest: window.__benchStall.stop() };
  });
  return true;
})(%s)
"""

SEND = {
    "one post (emitEvent)": SEND_AND_WATCH % """(backend, parts) => {
      const { type, filename } = JSON.parse(parts[0] + parts[parts.length - 1]);
      backend.emitEvent('hyToNative', { type, filename, base64: parts.slice(1, -1).join('') }); }""",
    "parts a task apart (emitEventJson)": SEND_AND_WATCH % "(backend, parts) => backend.emitEventJson('hyToNative', parts)",
}

# The largest export the page makes: a 24 s phrase (two bars at 20 BPM), 96 kHz, 32-bit float
# stereo, 24.6 M base64 characters. Made of the starter's own file text, its whole 3-byte groups
# repeated, so that it still decodes.
LARGEST_CHARS = 24_576_000
ENLARGE = r"""
((chars) => {
  const parts = window.__handOverParts;
  const full = parts.slice(1, -2);
  if (full.length === 0) return 0;
  const fullChars = full.reduce((n, p) => n + p.length, 0);
  const times = Math.max(1, Math.ceil(chars / Math.max(1, fullChars)));
  window.__sendParts = [parts[0], ...Array.from({ length: times }, () => full).flat(), ...parts.slice(-2)];
  return window.__sendParts.slice(1, -1).reduce((n, p) => n + p.length, 0);
})(%d)
"""


def median(values):
    return sorted(values)[len(values) // 2]


def measure(page, pages, label, rounds):
    """Sends window.__sendParts both ways, alternately first, and prints the figures."""
    chars = page.evaluate("window.__sendParts.slice(1, -1).reduce((n, p) => n + p.length, 0)")
    posts = page.evaluate("window.__sendParts.length")
    core = {name: [] for name in SEND}
    longest = {name: [] for name in SEND}
    wall = {name: [] for name in SEND}
    for n in range(rounds):
        # Alternately first, so that neither always follows the other's garbage.
        for name in list(SEND)[:: 1 if n % 2 == 0 else -1]:
            time.sleep(0.25)
            before = sum(main_thread_ns(pid) for pid in pages)
            page.evaluate(SEND[name])
            sent = page_inspector.wait_for(page, "window.__sent", 60)
            core[name].append((sum(main_thread_ns(pid) for pid in pages) - before) / 1e6)
            if not sent:
                print(f"FAIL: a send {name} did not finish", flush=True)
                return False
            longest[name].append(sent["longest"])
            wall[name].append(sent["wall"])
    print(f"{label}: base64 text {chars / 1e6:.2f} M characters, {posts} posts in parts; {rounds} sends each way; "
          f"load average: {load_average()}")
    for name in SEND:
        print(f"figure: {label}, send as {name}: longest main-thread task {median(longest[name]):.1f} ms median "
              f"({min(longest[name]):.1f} to {max(longest[name]):.1f}), main thread on a core {median(core[name]):.1f} ms median "
              f"(polling included), until the last post {median(wall[name]):.1f} ms median", flush=True)
    one, parts = (median(longest[name]) for name in SEND)
    print(f"figure: {label}, longest main-thread task, parts against one post: {parts / max(one, 1):.2f}", flush=True)
    return True


def main():
    app, port = sys.argv[1], int(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    with app_with_built_page(app, port) as (page, pages):
        if page is None:
            print("FAIL: the page did not build its fills within the time allowed", flush=True)
            return 1
        page.evaluate(KEEP)
        page.evaluate(STALL)
        page.evaluate(RELOAD % (1, "false"))
        if not page_inspector.wait_for(page, "window.__handOverParts && window.__benchReload?.marks?.all", 90):
            print("FAIL: no export file was handed over", flush=True)
            return 1
        page.evaluate("window.__sendParts = window.__handOverParts")
        for label, chars, times in (("the starter's export", None, rounds), ("the largest export", LARGEST_CHARS, max(3, rounds // 3))):
            if chars is not None and not page.evaluate(ENLARGE % chars):
                print(f"{label}: not measured, the starter's file is too short to repeat", flush=True)
                continue
            if not measure(page, pages, label, times):
                return 1
        page.close()
        return 0


if __name__ == "__main__":
    sys.exit(main())
