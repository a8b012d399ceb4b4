#!/bin/sh
# Writes the screens of one played run at every window shape the layout is tested at, each shape in its own
# folder under OUT with its contact sheet (contact_WxH.png) beside the single pictures.
# Usage: scripts/contact-sheets.sh [BUILD_DIR] [OUT]
set -e
build=${1:-build/release}
out=${2:-contact-sheets}
for size in 1080x1920 1080x2340 1080x2520 1440x1920 1920x1080 420x1900; do
  "$build/tool_contentshots" "$out/$size" --size "$size"
done
