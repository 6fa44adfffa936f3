"""The standalone app against a hostile catalogue server: catalogue_stall.py <app> <inspector port> <server root>

Run by catalogue-stall.sh inside a virtual display with a dummy JACK server, its own HOME and a
catalogue server started with --hostile. Prints figures: the page's "ready" -> "hyFromNative"
round trip and a page file's fetch, idle and while a catalogue answer trickles (both in the same
process, so the ratio holds on a busy machine); how the trickling fetch ends; the app's resident
memory during a 1 GiB answer and during one just below the answer cap."""
import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import page_inspector  # noqa: E402

# Each probe notes its result in window.__bench; the inspector only starts them and reads them.
PROBES = r"""
(() => {
  const bench = window.__bench = { trips: [], fetches: [], catalogue: {} };
  bench.trip = () => {
    const backend = window.__JUCE__.backend;
    const start = performance.now();
    const handle = backend.addEventListener('hyFromNative', () => {
      backend.removeEventListener(handle);
      bench.trips.push(performance.now() - start);
    });
    backend.emitEvent('hyToNative', { type: 'ready' });
  };
  bench.page = () => {
    const start = performance.now();
    fetch('plugin.html').then((r) => r.arrayBuffer()).then(() => bench.fetches.push(performance.now() - start));
  };
  bench.fetch = (name, path) => {
    const start = performance.now();
    bench.catalogue[name] = { state: 'running' };
    fetch(path).then((r) => r.arrayBuffer()).then(
      (b) => { bench.catalogue[name] = { state: 'answered', bytes: b.byteLength, ms: performance.now() - start }; },
      () => { bench.catalogue[name] = { state: 'no resource', ms: performance.now() - start }; });
  };
  return true;
})()
"""


def figure(name, value, unit="ms"):
    print(f"figure: {name}: {value if isinstance(value, str) else f'{value:.1f}'} {unit}".rstrip(), flush=True)


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def timed_probes(page, kind, count):
    """Runs the probes one after another; their times in ms."""
    key = {"trip": "trips", "page": "fetches"}[kind]
    start = page.evaluate(f"window.__bench.{key}.length")
    for n in range(count):
        page.evaluate(f"(window.__bench.{kind}(), 0)")
        if not page_inspector.wait_for(page, f"window.__bench.{key}.length > {start + n}", 120):
            return None
        time.sleep(0.05)
    return page.evaluate(f"window.__bench.{key}")[start:]


def report_probes(label, page):
    for kind, text in (("trip", "\"ready\" -> \"hyFromNative\""), ("page", "fetch of plugin.html")):
        times = timed_probes(page, kind, 10)
        if times is None:
            figure(f"{label}: {text}", "no answer within 120 s", "")
            continue
        figure(f"{label}: {text}, median of 10", statistics.median(times))
        figure(f"{label}: {text}, slowest of 10", max(times))


def peak_during(page, pid, name, path):
    """The app's peak resident memory while the page fetches the path, and how the fetch ended."""
    peak = [0]
    done = threading.Event()

    def sample():
        while not done.is_set():
            peak[0] = max(peak[0], resident_kb(pid))
            time.sleep(0.005)

    sampler = threading.Thread(target=sample)
    sampler.start()
    page.evaluate(f"(window.__bench.fetch({name!r}, {path!r}), 0)")
    outcome = page_inspector.wait_for(page, f"window.__bench.catalogue[{name!r}].state !== 'running' && window.__bench.catalogue[{name!r}]", 300)
    done.set()
    sampler.join()
    return peak[0], outcome


def main():
    app, port, root = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    env = dict(os.environ, WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{port}", ORREST_API_ROOT=root)
    process = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        page = page_inspector.connect(port, 60)
        if page is not None:
            # A loaded machine answers slowly; a hung window would still show in the figures.
            page.ws.sock.settimeout(300)
        if page is None or not page_inspector.wait_for(page, "document.readyState === 'complete' && !!window.__JUCE__", 60):
            print("FAIL: no inspectable page within 60 s", flush=True)
            return 1
        page.evaluate(PROBES)
        time.sleep(2)

        report_probes("idle", page)

        page.evaluate("(window.__bench.fetch('trickle', 'orrestapi/hostile/trickle?rate=200&bytes=100000'), 0)")
        time.sleep(1)
        report_probes("while a catalogue answer trickles at 200 bytes/s", page)
        ended = page_inspector.wait_for(page, "window.__bench.catalogue.trickle.state !== 'running' && window.__bench.catalogue.trickle", 120)
        if ended:
            figure(f"the trickling fetch ends ({ended['state']}) after", ended["ms"])
        else:
            figure("the trickling fetch", "still running after 120 s", "")

        time.sleep(1)
        idle = resident_kb(process.pid)
        figure("app resident memory, idle", idle / 1024, "MB")
        for name, size in (("flood", 1 << 30), ("below the cap", 48 << 20)):
            peak, outcome = peak_during(page, process.pid, name, f"orrestapi/hostile/flood?bytes={size}")
            figure(f"app resident memory above idle during a {size >> 20} MiB answer, peak", (peak - idle) / 1024, "MB")
            if outcome:
                extra = f", {outcome['bytes']} bytes" if "bytes" in outcome else ""
                figure(f"the {size >> 20} MiB fetch ends ({outcome['state']}{extra}) after", outcome["ms"])
            time.sleep(1)
        page.close()
        return 0
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


if __name__ == "__main__":
    sys.exit(main())
