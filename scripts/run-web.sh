#!/usr/bin/env bash
# Installs what is missing, builds the browser version (its data baked by the optimised native build) and
# serves it on this machine's network; open the printed address in a phone's browser on the same network.
#   scripts/run-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8080}"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target bake_assets bake_sounds bake_fonts tool_webfont
cmake --preset web >/dev/null
cmake --build --preset web
addresses=$(hostname -I 2>/dev/null || true)
echo "run-web: serving build/web on port $port; open one of:"
echo "  http://localhost:$port/"
for a in $addresses; do
  case "$a" in *:*) ;; *) echo "  http://$a:$port/" ;; esac
done
exec python3 -m http.server "$port" --bind 0.0.0.0 --directory build/web
