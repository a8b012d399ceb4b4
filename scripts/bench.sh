#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and its whole-game benchmark, and prints the
# performance budget: the bot plays a fixed seed simulating only, then rendering offscreen at 1080x1920.
# Arguments go to bench_game (--seed S, --levels N, --modes simulate,offscreen, --frames-csv DIR).
# BUILD_DIR picks another release build folder than build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build="${BUILD_DIR:-build/release}"
if [ "$build" = "build/release" ]; then
  cmake --preset release >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_SANITIZE=OFF >/dev/null
fi
cmake --build "$build" --target game bench_game
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
exec "$build/bench_game" "$@"
