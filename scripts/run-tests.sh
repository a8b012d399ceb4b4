#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# The readers' fuzz targets: a clang build of their own (libFuzzer with the sanitizers), each fuzzer run
# over its seeds and regression inputs, then fuzzing for a few seconds. Longer runs: scripts/fuzz.sh.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_FUZZ=ON \
  -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DGAME_FUZZ_SECONDS="${GAME_FUZZ_SECONDS:-20}" >/dev/null
cmake --build build/fuzz --target fuzz_all -j "$jobs"
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "$jobs"
# Every other test last, so its summary closes the run.
ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 900
