#!/usr/bin/env bash
# Configures and builds everything (page, plug-in, standalone, tests) into build/<config>,
# or for "fuzz" only the fuzz targets; the full log goes to build/<config>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
config=${1:-release}
case "$config" in
    release) extra=(-DCMAKE_BUILD_TYPE=Release) ;;
    asan) extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIN_SANITIZE=address,undefined -DQUORLIN_BENCHMARKS=OFF -DQUORLIN_INTEGRATION_TESTS=OFF) ;;
    tsan) extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIN_SANITIZE=thread -DQUORLIN_BENCHMARKS=OFF -DQUORLIN_INTEGRATION_TESTS=OFF) ;;
    fuzz) extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 -DQUORLIN_SANITIZE=address,undefined,fuzzer-no-link -DQUORLIN_FUZZ=ON -DQUORLIN_TESTS=OFF -DQUORLIN_BENCHMARKS=OFF -DQUORLIN_INTEGRATION_TESTS=OFF) ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
mkdir -p build
log="build/$config.log"
cmake -S . -B "build/$config" -G Ninja "${extra[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
# A compile of the framework's modules takes up to 1.2 GB: run no more jobs than memory allows.
jobs=$(awk -v cores="$(nproc)" '/MemAvailable/ { j = int($2 / 1500000); if (j > cores) j = cores; if (j < 1) j = 1; print j }' /proc/meminfo)
targets=(); [ "$config" = fuzz ] && targets=(QuorlinFuzzers)
ninja -j "${QUORLIN_BUILD_JOBS:-$jobs}" -C "build/$config" "${targets[@]}" >> "$log" 2>&1 || { grep -E 'error|FAILED' -A3 "$log" | head -60; exit 1; }
