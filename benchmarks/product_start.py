"""One start of the standalone app, timed from outside: product_start.py <app> <inspector port> <label> [after-sound | start-only | first-loop]

Run by product-start.sh inside a virtual display with a dummy JACK server and the HOME it chose.
The window is watched on the X server, the processes in /proc, and the page through WebKit's
remote inspector (a watcher put into the page notes when its state changes). Prints figures;
with after-sound, the idle figures once more after the phrase has played and the page has rested;
with start-only, only the figures up to the page's first paint; with first-loop, those and the first starter loop's."""
import contextlib
import os
import subprocess
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import page_inspector  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")

# The longest main-thread task, which WebKit keeps no entries of: the longest time between two
# turns of a message the page sends itself over and over. Messages take their turns in order
# with the page's own (a timer's turns wait behind a run of them in WebKit, and would count the
# whole run). The chain keeps the thread busy between tasks, so it runs only in runs of its own.
STALL = r"""
(() => {
  if (window.__benchStall) return window.__benchStall;
  const stall = { longest: 0, running: false };
  const beat = 'quorlin-bench-beat';
  let last = 0;
  addEventListener('message', (event) => {
    if (event.data !== beat) return;
    const now = performance.now();
    stall.longest = Math.max(stall.longest, now - last);
    last = now;
    if (stall.running) postMessage(beat, '*');
  });
  stall.start = () => {
    stall.longest = 0;
    last = performance.now();
    if (!stall.running) postMessage(beat, '*');
    stall.running = true;
  };
  stall.stop = () => {
    stall.running = false;
    return stall.longest;
  };
  window.__benchStall = stall;
  return stall;
})()
"""

# Notes page times (performance.now()) of: the status line naming a starter loop being
# loaded, the phrase's play button enabled, 72 fills built. A state already reached when
# the watcher arrives is noted as "late", since its time is unknown.
WATCHER = r"""
(() => {
  if (location.protocol !== 'quorlin:') return null;
  if (window.__benchMarks) return window.__benchMarks;
  const marks = { late: [] };

  const reached = {
    requested: () => /^loading (?!a starter loop)/.test(document.querySelector('[role=status]')?.textContent ?? ''),
    playable: () => { const b = document.querySelector('button[title$="(Space)"]'); return Boolean(b && !b.disabled); },
    all: () => document.querySelector('[data-built-count]')?.getAttribute('data-built-count') === '72',
  };
  const check = (first) => {
    for (const [name, test] of Object.entries(reached))
      if (!(name in marks) && test()) { marks[name] = performance.now(); if (first) marks.late.push(name); }
  };
  check(true);
  new MutationObserver(() => check(false)).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  window.__benchMarks = marks;
  return marks;
})()
"""

# Chooses starter k in the header's list and notes page times of its status line, then its own
# selected fill playable and its 72 fills built (the screen names the loop its fills belong to).
RELOAD = r"""
((k, timed) => {
  const select = document.querySelector('select[title^="Bundled starter loops"]');
  const name = select.options[k].textContent.split(' · ')[0];
  const run = { name, marks: {} };
  window.__benchReload = run;
  const ours = () => document.querySelector('[data-testid=fills-panel]')?.getAttribute('data-built-for') === name;
  const reached = {
    requested: () => (document.querySelector('[role=status]')?.textContent ?? '') === `loading ${name}…`,
    playable: () => { const b = document.querySelector('button[title$="(Space)"]'); return ours() && Boolean(b && !b.disabled); },
    all: () => ours() && document.querySelector('[data-built-count]')?.getAttribute('data-built-count') === '72',
  };
  const observer = new MutationObserver(() => {
    for (const [mark, test] of Object.entries(reached)) if (!(mark in run.marks) && test()) run.marks[mark] = performance.now();
    if ('all' in run.marks && 'playable' in run.marks) {
      if (timed) run.longestTask = window.__benchStall.stop();
      observer.disconnect();
    }
  });
  // The export file handed to the native side once the selected fill is playable, and how long that call held the page.
  // The page sends it as JSON text in parts: a file's text is in the parts between the head and the tail.
  // The bridge posts a large one a part a task: it is handed over once its last part is out.
  const backend = window.__JUCE__?.backend;
  if (backend && !backend.benchWrapped) {
    const emit = backend.emitEventJson.bind(backend);
    backend.emitEventJson = (id, parts) => {
      const at = performance.now();
      const posting = emit(id, parts);
      const callMs = performance.now() - at;
      const reload = window.__benchReload;
      if (parts[0].startsWith('{"type":"exportState"') && parts.length > 2 && reload && 'playable' in reload.marks && !('exported' in reload.marks)) {
        reload.marks.exported = null;
        Promise.resolve(posting).then(() => Object.assign(reload.marks, { exported: performance.now(), exportCallMs: callMs }));
      }
      return posting;
    };
    backend.benchWrapped = true;
  }
  observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  if (timed) window.__benchStall.start();
  Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, String(k));
  select.dispatchEvent(new Event('change', { bubbles: true }));
  return true;
})(%d, %s)
"""
RELOADS = 5
# Starters chosen once more with the longest task measured, apart from the runs timed above.
TIMED_RELOADS = 3

# The phrase's play button, pressed once to play and once to stop.
PLAY_TOGGLE = "(() => { document.querySelector('button[title$=\"(Space)\"]').click(); return true; })()"
# Longer than the page keeps a resting sound (restBeforeReleasingMs in web/ui/shell/soundRest.ts).
AFTER_SOUND_REST_S = 35

# The page's own marks of a starter loop's steps (web/ui/starters/starterMarks.ts, web/ui/fills/fillMarks.ts),
# each the first one since that loop's fetch began: the fetch is asked for just before its status line shows
# (a page that marks no fetch: since the status line).
SPLIT = r"""
((requested) => {
  const marks = performance.getEntriesByType('mark');
  const from = marks.filter((m) => m.name === 'starter-asked' && m.startTime <= requested).pop()?.startTime ?? requested;
  const steps = [];
  for (const m of marks) {
    const step = m.name.replace(/^(starter|fills)-/, '');
    if (m.startTime >= from && step !== m.name && !steps.some(([name]) => name === step)) steps.push([step, m.startTime - requested]);
  }
  return steps.sort((a, b) => a[1] - b[1]);
})(%r)
"""

PAGE_TIMES = """({ origin: performance.timeOrigin, now: performance.now(),
  paint: performance.getEntriesByType('paint').map((e) => e.startTime)[0] ?? null,
  document: (({ responseEnd, domInteractive }) => ({ responseEnd, domInteractive }))(performance.getEntriesByType('navigation')[0] ?? {}),
  script: performance.getEntriesByName('page-script')[0]?.startTime ?? null,
  marks: window.__benchMarks ?? null, status: document.querySelector('[role=status]')?.textContent ?? null })"""


def started_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[19])


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def wakeups(pid):
    """Voluntary context switches of each of the process's threads: a thread going to sleep to be woken later."""
    counts = {}
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/status") as f:
                counts[task] = sum(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches:"))
    except OSError:
        pass
    return counts


def thread_times(pid):
    """Each thread's name, time on a core (ns, finer than the ticks) and voluntary context switches."""
    threads = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return threads
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                ran = int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{task}/status") as f:
                switches = sum(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches:"))
        except OSError:
            continue
        threads[task] = (name, ran, switches)
    return threads


def woken_since(before, after):
    # Threads that ended meanwhile take their counts with them: only those seen twice count.
    return sum(after[task] - before[task] for task in after.keys() & before.keys())


def main_thread_ns(pid):
    """Time the process's main thread has spent on a core, in ns."""
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
            return int(f.read().split()[0])
    except OSError:
        return 0


def process_tree(pid):
    tree = [pid]
    for child in subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout.split():
        tree += process_tree(int(child))
    return tree


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def quorlin_window(screen):
    for child in screen.screen().root.query_tree().children:
        try:
            # The framework writes the title as UTF-8, which get_wm_name() does not read.
            title = child.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
            if title is not None and title.value == b"Quorlin" and child.get_attributes().map_state == X.IsViewable:
                return child
        except Exception:
            pass
    return None


def figure(label, name, value, unit="ms"):
    shown = value if isinstance(value, str) else f"{value:.0f}" if unit == "ms" else f"{value:.1f}"
    print(f"figure: [{label}] {name}: {shown} {unit}".rstrip(), flush=True)


def print_split(page, label, title, requested, until, as_figures):
    """The steps of one starter loop's way from its request to its selected fill playable, in ms from the request."""
    steps = [(name, ms) for name, ms in page.evaluate(SPLIT % requested) or [] if ms <= until - requested]
    if as_figures:
        for name, ms in steps:
            figure(label, f"  {title} -> {name}", ms)
    else:
        print(f"[{label}]   split: " + ", ".join(f"{name} {ms:.0f}" for name, ms in steps), flush=True)


def measure_idle(label, pid, title, prefix):
    tree = process_tree(pid)
    before = {pid: cpu_ticks(pid) for pid in tree}
    switches = {pid: wakeups(pid) for pid in tree}
    threads = {pid: thread_times(pid) for pid in tree}
    time.sleep(20)
    used = {pid: cpu_ticks(pid) - before[pid] for pid in tree}
    woken = {pid: woken_since(switches[pid], wakeups(pid)) for pid in tree}
    threads_after = {pid: thread_times(pid) for pid in tree}
    figure(label, title, 100 * sum(used.values()) / (20 * HZ), "% of one core")
    for pid in tree:
        print(f"figure: [{label}]   {prefix}{name_of(pid)} {100 * used[pid] / (20 * HZ):.1f} % of one core", flush=True)
        print(f"figure: [{label}]   {prefix}{name_of(pid)} wakeups: {woken[pid] / 20:.0f} per s", flush=True)
        # Which of its threads wake and run, busiest first; quiet ones are left out. Threads
        # share the process's name unless they set their own: the main one is marked.
        seen = threads_after[pid].keys() & threads[pid].keys()
        rows = [(threads_after[pid][t][0] + (" (main)" if t == str(pid) else ""), (threads_after[pid][t][1] - threads[pid][t][1]) / 2e8, (threads_after[pid][t][2] - threads[pid][t][2]) / 20) for t in seen]
        for name, percent, per_s in sorted(rows, key=lambda row: -row[2]):
            if per_s >= 1 or percent >= 0.05:
                print(f"[{label}]     thread {name}: {percent:.2f} % of one core, {per_s:.0f} wakeups per s", flush=True)


def load_average():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def web_processes(pid):
    return [p for p in process_tree(pid) if name_of(p) == "WebKitWebProces"]


@contextlib.contextmanager
def app_with_built_page(app, port):
    """Runs the app with its web inspector at the port for the length of the block: its page once the
    first starter loop's fills are built, and its web processes (None and none when the fills are not
    built within the time allowed). Leaving the block ends the app."""
    env = dict(os.environ, WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{port}")
    process = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        page = None
        until = time.monotonic() + 60
        while page is None and time.monotonic() < until:
            page = page_inspector.watching(port, WATCHER)
            if page is None:
                time.sleep(0.1)
        if page is not None and not page_inspector.wait_for(page, "window.__benchMarks?.all && window.__benchMarks.playable", 90):
            page = None
        yield page, (web_processes(process.pid) if page is not None else [])
    finally:
        process.kill()
        process.wait()

def main():
    app, port, label = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    after_sound = sys.argv[4:] == ["after-sound"]
    start_only = sys.argv[4:] == ["start-only"]
    first_loop = sys.argv[4:] == ["first-loop"]
    screen = display.Display()
    for name in ("WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"):
        screen.intern_atom(name)
    screen.sync()

    env = dict(os.environ, WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{port}")
    launched = time.time() * 1000
    process = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app_ticks = started_ticks(process.pid)

    shown = helper = None
    engine = {}
    page = None
    next_look = 0
    until = time.monotonic() + 60
    while (shown is None or helper is None or page is None) and time.monotonic() < until:
        if shown is None and quorlin_window(screen) is not None:
            shown = time.time() * 1000
        if helper is None or len(engine) < 2:
            for pid in process_tree(process.pid)[1:]:
                name = name_of(pid)
                if name == "QuorlinWebView" and helper is None:
                    helper = (started_ticks(pid) - app_ticks) * 1000 / HZ
                elif name.startswith("WebKit") and name not in engine:
                    engine[name] = (started_ticks(pid) - app_ticks) * 1000 / HZ
        # Gently: the inspector answers on the helper's main thread, which also starts the page.
        if page is None and time.monotonic() > next_look:
            next_look = time.monotonic() + 0.05
            page = page_inspector.watching(port, WATCHER)
        time.sleep(0.005)
    if page is None or shown is None:
        print(f"FAIL: [{label}] no window or no inspectable page within 60 s", flush=True)
        process.kill()
        return 1

    ready = "performance.getEntriesByType('paint').length > 0" if start_only else "window.__benchMarks?.all && window.__benchMarks.playable"
    times = page_inspector.wait_for(page, f"({ready}) ? {PAGE_TIMES} : null", 90) \
        or page.evaluate(PAGE_TIMES)
    origin, marks = times["origin"], times["marks"] or {}

    # The app's own clock in /proc ticks from its exec; the page's from its navigation.
    figure(label, "launch -> helper started", helper)
    for name, ms in sorted(engine.items(), key=lambda item: item[1]):
        figure(label, f"launch -> {name} started", ms)
    figure(label, "launch -> window shown", shown - launched)
    figure(label, "launch -> page's first request (navigation)", origin - launched)
    # Where the page's own time goes, from its first request on.
    if times["document"].get("responseEnd") is not None:
        figure(label, "  navigation -> page document received", times["document"]["responseEnd"])
    if times["document"].get("domInteractive") is not None:
        figure(label, "  navigation -> document parsed", times["document"]["domInteractive"])
    if times["script"] is not None:
        figure(label, "  navigation -> page script runs", times["script"])
    if times["paint"] is not None:
        figure(label, "  navigation -> first paint", times["paint"])
        figure(label, "launch -> first paint", origin + times["paint"] - launched)
        figure(label, "window shown -> first paint", origin + times["paint"] - shown)
    if start_only:
        page.close()
        return close_app(screen, process)
    late = marks.get("late", [])
    start = marks.get("requested")
    if start is not None and "requested" not in late:
        for name, text in (("playable", "selected fill playable"), ("all", "all 72 fills built")):
            if name in marks and name not in late:
                figure(label, f"starter loop requested -> {text}", marks[name] - start)
            else:
                figure(label, f"starter loop requested -> {text}", "not seen", "")
        if "playable" in marks:
            print_split(page, label, "starter loop requested", start, marks["playable"], True)
    else:
        figure(label, "starter loop requested", "before the watcher arrived", "")
    # The whole wait as the user meets it, whenever the page asks for the loop.
    if "playable" in marks and "playable" not in late:
        figure(label, "launch -> starter loop's selected fill playable", origin + marks["playable"] - launched)
    print(f"[{label}] status line: {times['status']}", flush=True)
    if first_loop:
        page.close()
        return close_app(screen, process)

    # Other starters chosen on the running page: its workers and the decoder are warm by now.
    current, starters = page.evaluate("(({ selectedIndex, length }) => [selectedIndex, length])(document.querySelector('select[title^=\"Bundled starter loops\"]'))")
    pages = web_processes(process.pid)
    for n in range(RELOADS):
        # The page's main thread time is what a loaded machine changes least: the other figures are waits.
        main_before = sum(main_thread_ns(pid) for pid in pages)
        page.evaluate(RELOAD % ((current + 1 + n) % starters, "false"))
        run = page_inspector.wait_for(page, "window.__benchReload?.marks?.all ? window.__benchReload : null", 90)
        marks = (run or {}).get("marks", {})
        for name, text in (("playable", "selected fill playable"), ("exported", "export file handed over"), ("all", "all 72 fills built")):
            if "requested" in marks and marks.get(name) is not None:
                figure(label, f"another starter chosen -> {text}", marks[name] - marks["requested"])
            else:
                figure(label, f"another starter chosen -> {text}", "not seen", "")
        if "requested" in marks and marks.get("playable") is not None:
            print_split(page, label, "another starter chosen", marks["requested"], marks["playable"], False)
        if "exportCallMs" in marks:
            figure(label, "  handing the export file over held the page", marks["exportCallMs"])
        figure(label, "  the page's main thread on a core, choice to all 72", (sum(main_thread_ns(pid) for pid in pages) - main_before) / 1e6)
    page.evaluate(STALL)
    for n in range(TIMED_RELOADS):
        page.evaluate(RELOAD % ((current + 1 + RELOADS + n) % starters, "true"))
        run = page_inspector.wait_for(page, "window.__benchReload?.longestTask !== undefined ? window.__benchReload : null", 90)
        longest = (run or {}).get("longestTask")
        figure(label, "another starter chosen: longest main-thread task until all 72 fills built", longest if longest is not None else "not seen", "ms" if longest is not None else "")
    page.close()

    # Idle with the loop loaded and not playing, the inspector's connection closed.
    time.sleep(2)
    measure_idle(label, process.pid, "idle CPU of all the app's processes over 20 s", "")

    # Idle once more after the phrase has sounded: whatever the sound opened should have let go
    # of the sound card once the page has rested.
    if after_sound:
        page = page_inspector.connect(port, 10)
        for _ in range(2):
            page.evaluate(PLAY_TOGGLE)
            time.sleep(2)
        page.close()
        time.sleep(AFTER_SOUND_REST_S)
        measure_idle(label, process.pid, f"idle CPU {AFTER_SOUND_REST_S} s after a sound, all the app's processes over 20 s", "after a sound: ")

    return close_app(screen, process)


def close_app(screen, process):
    window = quorlin_window(screen)
    if window is not None:
        protocols = screen.intern_atom("WM_PROTOCOLS")
        delete = screen.intern_atom("WM_DELETE_WINDOW")
        window.send_event(event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        screen.sync()
    try:
        process.wait(20)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
