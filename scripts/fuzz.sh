#!/usr/bin/env bash
# Fuzzes one reader for a while: scripts/fuzz.sh profile|assets|tape [MINUTES=10] [BUILD_DIR=build/fuzz] [libFuzzer flags...]
# Builds the clang fuzz targets when needed, fuzzes from the seed corpus and the regression inputs, keeps
# the inputs it finds in BUILD_DIR/fuzz-work/NAME and any crashing input beside them (crash-*, timeout-*,
# leak-*), and prints libFuzzer's final figures. A crashing input belongs in tests/fuzz/regressions/NAME
# together with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."
name="${1:?usage: scripts/fuzz.sh profile|assets|tape [MINUTES] [BUILD_DIR] [libFuzzer flags...]}"
minutes="${2:-10}"
dir="${3:-build/fuzz}"
shift $(( $# < 3 ? $# : 3 ))
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_FUZZ=ON \
    -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
    -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only >/dev/null
fi
cmake --build "$dir" --target "fuzz_$name"
work="$dir/fuzz-work/$name"
mkdir -p "$work"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$dir/fuzz_$name" -max_total_time=$(( minutes * 60 )) -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -print_final_stats=1 -artifact_prefix="$work/" "$@" "$work" "tests/fuzz/corpus/$name" "tests/fuzz/regressions/$name"
