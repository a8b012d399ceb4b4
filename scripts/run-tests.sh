#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test in parallel.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
start=$SECONDS
# Each phase says when it starts and how loaded the machine is, so a slow run can be told from a slow build.
phase() { echo "run-tests: $1 at $((SECONDS - start)) s, load $(cut -d' ' -f1-3 /proc/loadavg)"; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

# The build of the tests (build/ci) differs from the debug preset only in its debugging information (line
# tables: sanitizer reports keep file, line and inlined frames), in the lighter optimisation of the test
# files themselves (the game and engine code under test keeps -O1) and in its linker: together they take
# about 40% off its compile time and most of its link time.
phase "configure"
cmake --preset ci >/dev/null
# The readers' fuzz targets: a clang build of their own (libFuzzer with the sanitizers), each fuzzer run
# over its seeds and regression inputs, then fuzzing for a few seconds. Longer runs: scripts/fuzz.sh.
# The debug flags are given too, or the build type's own -g would follow the line-tables flag and win.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_FUZZ=ON \
  -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only" -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld" \
  -DGAME_FUZZ_SECONDS="${GAME_FUZZ_SECONDS:-20}" >/dev/null

# The fuzz build runs beside everything else at the lowest priority, so it only takes the cores the main
# build and the tests leave idle (the build's last links, the tests' tail beside the long soak). It runs in
# a process group of its own so that an early exit of this script stops it; its log is shown when it fails.
# (A group, not a session: the kernel weighs nice values only among the processes of one session.)
fuzz_log=build/fuzz/build.log
set -m
nice -n 19 cmake --build build/fuzz --target fuzz_all -j "$jobs" >"$fuzz_log" 2>&1 &
fuzz_pid=$!
set +m
trap 'kill -- -"$fuzz_pid" 2>/dev/null || true' EXIT

# The browser build compiles beside the others at the lowest priority too (its own folder; its data is
# baked by build/ci, so that step waits for the main build below). Its log is shown when it fails.
web_log=build/web-build.log
mkdir -p build
cmake --preset web -DGAME_NATIVE_BUILD_DIR="$PWD/build/ci" >/dev/null
set -m
nice -n 19 cmake --build --preset web --target game -j "$jobs" >"$web_log" 2>&1 &
web_pid=$!
set +m
trap 'kill -- -"$fuzz_pid" 2>/dev/null || true; kill -- -"$web_pid" 2>/dev/null || true' EXIT

phase "build"
cmake --build --preset ci -j "$jobs"

phase "web build: data (the program waited for)"
web_rc=0
wait "$web_pid" || web_rc=$?
if [ "$web_rc" -eq 0 ]; then
  cmake --build --preset web -j "$jobs" >>"$web_log" 2>&1 || web_rc=$?
fi
if [ "$web_rc" -ne 0 ]; then
  cat "$web_log"
  echo "run-tests: the web build failed (exit $web_rc)"
  exit 1
fi

# The browser test (headless Chromium) runs beside the native tests: the soak holds one core for most of
# their run, and the browser test waits on the page's events, never on the clock, so a loaded machine only
# makes it slower. Its log is shown at the end.
phase "tests and browser tests"
browser_log=build/web/browser-test.log
set -m
/usr/bin/python3 tests/web/browser_test.py build/web --screenshots build/web/screenshots >"$browser_log" 2>&1 &
browser_pid=$!
set +m
trap 'kill -- -"$fuzz_pid" 2>/dev/null || true; kill -- -"$browser_pid" 2>/dev/null || true' EXIT
tests_rc=0
ctest --test-dir build/ci --output-on-failure -j "$jobs" --timeout 900 2>&1 | tee build/ci/ctest.log || tests_rc=$?

phase "browser tests (waiting for them)"
browser_rc=0
wait "$browser_pid" || browser_rc=$?

phase "fuzz build (waiting for it)"
fuzz_build_rc=0
wait "$fuzz_pid" || fuzz_build_rc=$?
trap - EXIT
if [ "$fuzz_build_rc" -ne 0 ]; then
  cat "$fuzz_log"
  echo "run-tests: the fuzz build failed (exit $fuzz_build_rc)"
  exit 1
fi
# The fuzzers run alone, so each gets a whole core for its seconds.
phase "fuzzers"
fuzz_rc=0
ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "$jobs" || fuzz_rc=$?

phase "done"
cat "$browser_log"
# The game's tests' summary closes the run (the fuzzers' came after it).
grep -E "tests passed|tests failed" build/ci/ctest.log | tail -n 1 || true
grep -E "^browser tests:" "$browser_log" | tail -n 1 || echo "browser tests: no summary (the test did not finish)"
if [ "$tests_rc" -ne 0 ] || [ "$fuzz_rc" -ne 0 ] || [ "$browser_rc" -ne 0 ]; then
  echo "run-tests: FAILED (tests exit $tests_rc, fuzzers exit $fuzz_rc, browser tests exit $browser_rc)"
  exit 1
fi
echo "run-tests: every test, fuzzer and browser test passed in $((SECONDS - start)) s"
