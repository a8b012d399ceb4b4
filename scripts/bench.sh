#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and its benchmarks, and prints the performance
# budget: the bot plays a fixed seed simulating only, then rendering offscreen at 1080x1920; then the
# crowd curve (12 to 1000 shipped enemies) and our battle frame against the peer engine's.
# Arguments go to bench_game (--seed S, --levels N, --modes simulate,offscreen, --frames-csv DIR).
# BUILD_DIR picks another release build folder than build/release; CROWD_ARGS and PEER_ARGS go to
# bench_crowd and bench_peer; PEER_DIR is the peer project (default ../shared/peers/godot3-battle).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The peer engine is for this comparison only, not a dependency of the game or its tests.
if ! dpkg-query -W -f='${Status}' godot3-server 2>/dev/null | grep -q "install ok installed"; then
  echo "bench: installing godot3-server (the peer engine of bench_peer)"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends godot3-server
fi
build="${BUILD_DIR:-build/release}"
if [ "$build" = "build/release" ]; then
  cmake --preset release >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_SANITIZE=OFF >/dev/null
fi
cmake --build "$build" --target game bench_game bench_crowd bench_peer
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
status=0
"$build/bench_game" "$@" || status=1
echo
echo "load average before the crowd runs: $(cut -d' ' -f1-3 /proc/loadavg)"
# shellcheck disable=SC2086
"$build/bench_crowd" ${CROWD_ARGS:-} || status=1
echo
peer="${PEER_DIR:-../shared/peers/godot3-battle}"
# shellcheck disable=SC2086
"$build/bench_peer" --peer "$peer" --work "$build/peer-battle" ${PEER_ARGS:-} || status=1
exit $status
