#!/usr/bin/env bash
# Sets up, builds every configuration (release, AddressSanitizer with UndefinedBehaviorSanitizer,
# ThreadSanitizer, and the fuzz targets under both of the first two sanitizers) and runs every
# test, the fuzz targets' stored inputs and a short fuzzing run of each among them; ends with
# "N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1

passed=0; failed=0
count_ctest() { # adds ctest's summary of one build to the totals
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

for config in release asan tsan fuzz; do
    echo "== build ($config)"
    if bash scripts/build.sh "$config"; then
        echo "== native tests ($config)"
        # Integration checks (real hosts, the app under a display) run once, in the release build.
        skip=(); [ "$config" = release ] || skip=(-LE integration)
        # ThreadSanitizer needs a fixed address layout on kernels with wide address randomisation.
        wrap=(); [ "$config" = tsan ] && setarch "$(uname -m)" -R true 2>/dev/null && wrap=(setarch "$(uname -m)" -R)
        (cd "build/$config" && "${wrap[@]}" ctest --output-on-failure --timeout 600 -j "$(nproc)" "${skip[@]}" 2>&1) | tee "build/ctest-$config.log"
        count_ctest "build/ctest-$config.log"
    else
        failed=$((failed + 1))
    fi
done

echo "== page tests"
rm -f build/vitest.json
(cd web && npx vitest run --reporter=default --reporter=json --outputFile=../build/vitest.json 2>&1) | tail -n 40
if [ -f build/vitest.json ]; then
    read -r vp vf < <(node -e 'const r=require("./build/vitest.json");console.log(r.numPassedTests, r.numFailedTests + (r.success ? 0 : (r.numFailedTests ? 0 : 1)))')
    passed=$((passed + vp)); failed=$((failed + vf))
else
    failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
