"""The export hand-over's send in the product's own web view, as an object against as JSON text in parts: handover_send.py <app> <inspector port> [rounds]

Run by handover-send.sh inside a virtual display with a dummy JACK server and the HOME it chose.
Once a starter's fills are built, the page's last exportState text is sent again and again through
the bridge, alternately as an object (emitEvent: the parts joined, JSON.stringify, the token) and as
JSON text in parts (emitEventJson: one join). Each send is one call on the page's main thread; its
figures are that thread's time on a core (from /proc, so a busy machine's waits do not count) and
the call's wall time in the page. The native side receives the same text both ways."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import page_inspector  # noqa: E402
from product_start import RELOAD, WATCHER, name_of, process_tree  # noqa: E402

# Keeps the JSON text of the page's last exportState with a file in it.
KEEP = r"""
(() => {
  const backend = window.__JUCE__.backend;
  const emit = backend.emitEventJson.bind(backend);
  backend.emitEventJson = (id, parts) => {
    if (parts[0].startsWith('{"type":"exportState"') && parts.length > 2) window.__handOverParts = parts;
    emit(id, parts);
  };
  return true;
})()
"""

SEND = {
    "object (emitEvent)": """((parts) => { const { type, filename } = JSON.parse(parts[0] + parts[parts.length - 1]);
      const at = performance.now();
      window.__JUCE__.backend.emitEvent('hyToNative', { type, filename, base64: parts.slice(1, -1).join('') });
      return performance.now() - at; })(window.__handOverParts)""",
    "JSON text in parts (emitEventJson)": """((parts) => { const at = performance.now();
      window.__JUCE__.backend.emitEventJson('hyToNative', parts);
      return performance.now() - at; })(window.__handOverParts)""",
}


def main_thread_ns(pid):
    with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def median(values):
    return sorted(values)[len(values) // 2]


def main():
    app, port = sys.argv[1], int(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    env = dict(os.environ, WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{port}")
    process = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        page = None
        until = time.monotonic() + 60
        while page is None and time.monotonic() < until:
            try:
                page = page_inspector.Page(port)
                if page.evaluate(WATCHER) is None:
                    page.close()
                    page = None
            except (OSError, LookupError, ConnectionError, RuntimeError):
                page = None
                time.sleep(0.1)
        if page is None or not page_inspector.wait_for(page, "window.__benchMarks?.all && window.__benchMarks.playable", 90):
            print("FAIL: the page did not build its fills within the time allowed", flush=True)
            return 1
        page.evaluate(KEEP)
        page.evaluate(RELOAD % (1, "false"))
        if not page_inspector.wait_for(page, "window.__handOverParts && window.__benchReload?.marks?.all", 90):
            print("FAIL: no export file was handed over", flush=True)
            return 1
        chars = page.evaluate("window.__handOverParts.slice(1, -1).reduce((n, p) => n + p.length, 0)")
        pages = [pid for pid in process_tree(process.pid) if name_of(pid) == "WebKitWebProces"]
        core = {name: [] for name in SEND}
        wall = {name: [] for name in SEND}
        for n in range(rounds):
            # Alternately first, so that neither always follows the other's garbage.
            for name in list(SEND)[:: 1 if n % 2 == 0 else -1]:
                time.sleep(0.25)
                before = sum(main_thread_ns(pid) for pid in pages)
                wall[name].append(page.evaluate(SEND[name]))
                core[name].append((sum(main_thread_ns(pid) for pid in pages) - before) / 1e6)
        page.close()
        print(f"base64 text of the export file: {chars / 1e6:.2f} M characters; {rounds} sends each way; "
              f"load average: {' '.join(open('/proc/loadavg').read().split()[:3])}")
        for name in SEND:
            print(f"figure: send as {name}: main thread on a core {median(core[name]):.1f} ms median "
                  f"({min(core[name]):.1f} to {max(core[name]):.1f}), call {median(wall[name]):.1f} ms median", flush=True)
        old, new = (median(core[name]) for name in SEND)
        print(f"figure: main-thread time, parts against object: {new / old:.2f}", flush=True)
        return 0
    finally:
        process.kill()
        process.wait()


if __name__ == "__main__":
    sys.exit(main())
