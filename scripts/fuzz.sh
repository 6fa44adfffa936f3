#!/usr/bin/env bash
# Fuzzes one target for longer than the test command does:
#   bash scripts/fuzz.sh state|frames|provider|dispatcher [seconds] [libFuzzer options...]
#   bash scripts/fuzz.sh page [mutants]
# A native target runs in as many processes as there are cores (QUORLIN_FUZZ_JOBS to change),
# each logging to build/asan/tests/fuzz/<target>/fuzz-<n>.log; a failing input is left in
# artifacts/ beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-}
case "$target" in
    state|frames|provider|dispatcher) ;;
    page) cd web && QUORLIN_FUZZ_RUNS=${2:-1000000} exec npx vitest run engine/audio/fileReaders.fuzz.test.ts ;;
    *) echo "usage: bash scripts/fuzz.sh state|frames|provider|dispatcher|page [seconds|mutants]" >&2; exit 2 ;;
esac
seconds=${2:-600}
shift $(( $# < 2 ? $# : 2 ))
bash scripts/build.sh fuzz
jobs=${QUORLIN_FUZZ_JOBS:-$(nproc)}
cd "build/asan/tests/fuzz/$target"
exec sh "../${target^}Fuzzer.sh" "$seconds" -jobs="$jobs" -workers="$jobs" "$@"
