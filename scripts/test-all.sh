#!/usr/bin/env bash
# Sets up, builds every configuration (release; AddressSanitizer with UndefinedBehaviorSanitizer,
# which also builds the fuzz targets; ThreadSanitizer) and runs every test, the fuzz targets'
# stored inputs and a short fuzzing run of each among them; prints how long each phase took
# and ends with "N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."

# Each phase's time, and the processor time it used: on a busy machine the second tells
# what the phase would take on idle cores.
phases=()
started=$SECONDS
hz=$(getconf CLK_TCK)
cpuSeconds() { awk -v hz="$hz" '{ print int(($16 + $17) / hz) }' "/proc/$$/stat"; } # of the finished child processes
phase() { # phase <name> <command...>: runs the command, notes how long it took
    local name=$1 from=$SECONDS cpu status
    shift
    cpu=$(cpuSeconds)
    "$@"; status=$?
    cpu=$(($(cpuSeconds) - cpu))
    phases+=("$(printf '%-24s %5d s, processor time %5d s' "$name" $((SECONDS - from)) "$cpu")")
    echo "== $name took $((SECONDS - from)) s, processor time $cpu s"
    return $status
}

phase setup bash scripts/setup.sh || exit 1

passed=0; failed=0
# Formatting and lint count as one test: unformatted code or a lint finding fails the run.
if phase style bash scripts/check-style.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

count_ctest() { # adds ctest's summary of one run to the totals
    local log=$1 line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<< "$line"); bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<< "$line")
    if [ -z "$line" ]; then failed=$((failed + 1)); return; fi
    passed=$((passed + total - bad)); failed=$((failed + bad))
}

# A dummy JACK server that was killed leaves its entry in JACK's shared registry, and JACK
# starts no new server once the registry is full: clear what no running server owns.
pgrep -x jackd > /dev/null || rm -rf /dev/shm/jack*

# Undefined behaviour fails the test it happens in, rather than only printing a line.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

cores=$(nproc)
# An integration check runs an app, its web engine and a display server: two cores each.
checks=$((cores / 2)); [ "$checks" -ge 1 ] || checks=1

run_ctest() { # run_ctest <config> <log name> <jobs> [ctest options...]
    local config=$1 log=build/ctest-$2.log jobs=$3
    shift 3
    # ThreadSanitizer needs a fixed address layout on kernels with wide address randomisation.
    local wrap=(); [ "$config" = tsan ] && setarch "$(uname -m)" -R true 2>/dev/null && wrap=(setarch "$(uname -m)" -R)
    (cd "build/$config" && "${wrap[@]}" ctest --output-on-failure --timeout 600 -j "$jobs" "$@" 2>&1) | tee "$log"
    count_ctest "$log"
}

for config in release asan tsan; do
    if phase "build ($config)" bash scripts/build.sh "$config"; then
        # Integration checks (real hosts, the app under a display) run once, in the release build.
        phase "native tests ($config)" run_ctest "$config" "$config" "$cores" -LE integration
        [ "$config" = release ] && phase "integration checks" run_ctest release integration "$checks" -L integration
    else
        failed=$((failed + 1))
    fi
done

page_tests() {
    rm -f build/vitest.json
    (cd web && npx vitest run --reporter=default --reporter=json --outputFile=../build/vitest.json 2>&1) | tail -n 40
    if [ -f build/vitest.json ]; then
        read -r vp vf < <(node -e 'const r=require("./build/vitest.json");console.log(r.numPassedTests, r.numFailedTests + (r.success ? 0 : (r.numFailedTests ? 0 : 1)))')
        passed=$((passed + vp)); failed=$((failed + vf))
    else
        failed=$((failed + 1))
    fi
}
phase "page tests" page_tests

echo "== phase times ($cores cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%s\n' "${phases[@]}"
printf '%-24s %5d s, processor time %5d s\n' total $((SECONDS - started)) "$(cpuSeconds)"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
