#!/usr/bin/env bash
# Configures and builds everything (page, plug-in, standalone, tests) into build/<config>;
# the full log goes to build/<config>.log. "asan" is one clang build for the unit tests and
# the fuzz targets both, under AddressSanitizer and UndefinedBehaviorSanitizer; "fuzz" builds
# only its fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
config=${1:-release}
targets=()
if [ "$config" = fuzz ]; then config=asan; targets=(QuorlinFuzzers); fi
case "$config" in
    release) extra=(-DCMAKE_BUILD_TYPE=Release) ;;
    # Coverage for libFuzzer is compiled into every target; only the fuzz targets link it.
    asan) extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 -DQUORLIN_SANITIZE=address,undefined,fuzzer-no-link -DQUORLIN_FUZZ=ON -DQUORLIN_BENCHMARKS=OFF -DQUORLIN_INTEGRATION_TESTS=OFF) ;;
    tsan) extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIN_SANITIZE=thread -DQUORLIN_BENCHMARKS=OFF -DQUORLIN_INTEGRATION_TESTS=OFF) ;;
    *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
mkdir -p build
log="build/$config.log"
# A folder configured with another compiler cannot switch to clang in place.
cache="build/$config/CMakeCache.txt"
if [ "$config" = asan ] && [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$cache"; then
    rm -rf "build/$config"
fi
cmake -S . -B "build/$config" -G Ninja "${extra[@]}" > "$log" 2>&1 || { cat "$log"; exit 1; }
# A compile of the framework's modules takes up to 1.2 GB: run no more jobs than memory allows.
jobs=$(awk -v cores="$(nproc)" '/MemAvailable/ { j = int($2 / 1500000); if (j > cores) j = cores; if (j < 1) j = 1; print j }' /proc/meminfo)
ninja -j "${QUORLIN_BUILD_JOBS:-$jobs}" -C "build/$config" "${targets[@]}" >> "$log" 2>&1 || { grep -E 'error|FAILED' -A3 "$log" | head -60; exit 1; }
