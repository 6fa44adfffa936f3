"""A 10-minute WAV chosen in the product's own web view, several times in a row: chosen_long_file.py <app> <inspector port> <wav> [choices]

Run by chosen-long-file.sh inside a virtual display with a dummy JACK server and the HOME it chose.
Once the first starter's fills are built, the page's file input is clicked (as a user's click) and
the web view's own file chooser is given the file's path, as a user would choose it; the file is
read from disk as a chosen file is. Figures per choice, from the input's change: the longest
main-thread task until all 72 fills are built and when it began, the selected fill playable, all 72
built, the web process's peak resident memory meanwhile, and the page's own marks after the
choice, to place the longest task among its steps. The engine's memory is taken again
and given back with each choice, so a later choice can meet what an earlier one left."""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
import page_inspector  # noqa: E402
from product_start import STALL, app_with_built_page, load_average  # noqa: E402

# Clicks the file input and notes, from its change on, when the chosen file's fills are playable
# and all built, the longest task meanwhile and the time it began (the watch's gaps, from the change).
CHOOSE = r"""
((name) => {
  const run = { marks: {} };
  window.__benchChoice = run;
  const stall = window.__benchStall;
  const ours = () => document.querySelector('[data-testid=fills-panel]')?.getAttribute('data-built-for') === name;
  const reached = {
    playable: () => { const b = document.querySelector('button[title$="(Space)"]'); return ours() && Boolean(b && !b.disabled); },
    all: () => ours() && document.querySelector('[data-built-count]')?.getAttribute('data-built-count') === '72',
  };
  const observer = new MutationObserver(() => {
    if (!('changed' in run)) return;
    for (const [mark, test] of Object.entries(reached)) if (!(mark in run.marks) && test()) run.marks[mark] = performance.now() - run.changed;
    if ('all' in run.marks && 'playable' in run.marks) {
      run.longestTask = stall.stop();
      observer.disconnect();
    }
  });
  observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
  const input = document.querySelector('input[type=file]');
  input.addEventListener('change', () => { run.changed = performance.now(); stall.start(); }, { capture: true, once: true });
  input.click();
  return true;
})(%r)
"""

# When the longest gap between the watch's beats began, kept beside the longest itself.
STALL_AT = r"""
(() => {
  const stall = window.__benchStall;
  if (stall.longestFrom !== undefined) return true;
  stall.longestFrom = null;
  let last = 0;
  let longest = 0;
  addEventListener('message', (event) => {
    if (event.data !== 'quorlin-bench-beat') return;
    const now = performance.now();
    if (stall.running && now - last > longest) { longest = now - last; stall.longestFrom = last; }
    last = now;
  });
  const start = stall.start;
  stall.start = () => { longest = 0; last = performance.now(); stall.longestFrom = last; start(); };
  return true;
})()
"""


# The page's own marks after the choice (the first of each name), to place the longest task among its steps.
STEPS = r"""
((changed) => {
  const seen = new Map();
  for (const mark of performance.getEntriesByType('mark')) if (mark.startTime >= changed && !seen.has(mark.name)) seen.set(mark.name, mark.startTime - changed);
  return [...seen];
})(%r)
"""


def choose_in_dialog(path):
    """Types the path into the web view's file chooser once it shows; False when none showed."""
    until = time.monotonic() + 20
    while time.monotonic() < until:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Select File$"], capture_output=True, text=True).stdout.split()
        if found:
            window = found[0]
            for step in (["windowfocus", "--sync", window], ["key", "--window", window, "ctrl+l"], ["type", "--window", window, path], ["key", "--window", window, "Return"]):
                subprocess.run(["xdotool", *step], check=True)
                time.sleep(0.3)
            return True
        time.sleep(0.1)
    return False


def resident_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            return next(int(line.split()[1]) // 1024 for line in f if line.startswith("VmRSS:"))
    except (OSError, StopIteration):
        return 0


def main():
    app, port, wav = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    choices = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    with app_with_built_page(app, port) as (page, web):
        if page is None:
            print("FAIL: the page did not build its fills within the time allowed", flush=True)
            return 1
        page.evaluate(STALL)
        page.evaluate(STALL_AT)
        name = os.path.basename(wav)
        longest = []
        for n in range(1, choices + 1):
            time.sleep(2)
            peak = [0]
            watching = [True]

            def sample():
                while watching[0]:
                    peak[0] = max(peak[0], sum(resident_mb(pid) for pid in web))
                    time.sleep(0.05)

            sampler = threading.Thread(target=sample, daemon=True)
            sampler.start()
            page.evaluate(CHOOSE % name, as_click=True)
            if not choose_in_dialog(wav):
                print("FAIL: the web view's file chooser did not show", flush=True)
                return 1
            run = page_inspector.wait_for(page, "window.__benchChoice?.longestTask !== undefined ? window.__benchChoice : null", 120)
            watching[0] = False
            sampler.join()
            if not run:
                print(f"FAIL: choice {n}: the file's 72 fills were not built within the time allowed", flush=True)
                return 1
            began = page.evaluate("window.__benchStall.longestFrom") - run["changed"]
            steps = page.evaluate(STEPS % run["changed"])
            longest.append(run["longestTask"])
            print(f"figure: [choice {n}] longest main-thread task: {run['longestTask']:.0f} ms (began {began:.0f} ms after the choice); "
                  f"selected fill playable {run['marks']['playable']:.0f} ms, all 72 {run['marks']['all']:.0f} ms; "
                  f"web process peak {peak[0]} MB; load average: {load_average()}", flush=True)
            print(f"  [choice {n}] the page's own marks, ms after the choice: " + ", ".join(f"{name} {at:.0f}" for name, at in steps), flush=True)
        print(f"figure: longest main-thread task over {choices} choices: {min(longest):.0f} to {max(longest):.0f} ms", flush=True)
        page.close()
        return 0


if __name__ == "__main__":
    sys.exit(main())
