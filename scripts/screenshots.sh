#!/usr/bin/env bash
# Takes the documentation's pictures of the windows (main window idle and during a run,
# both options tabs, a message box) into docs/screenshots/, by running the program's windows
# on a copy of the example screen under a virtual X server.
#
#     scripts/screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out="$PWD/docs/screenshots"

cmake --build "$build" --target pelgro-screenshots >/dev/null
scratch=$(mktemp -d)
# The screen lies under a fixed, readable path, since the pictures show it.
lab="${TMPDIR:-/tmp}/lab"
screen="$lab/run7"
if [ -e "$lab" ]; then
  echo "$lab is in the way; remove it first." >&2
  exit 1
fi
trap 'rm -rf "$scratch" "$lab"' EXIT
mkdir -p "$lab"
cp -r examples/screen "$screen"
mkdir -p "$scratch/config" "$scratch/data" "$out"

# Own settings, so the user's are never touched; a fixed font size for stable pictures.
XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" QT_QPA_PLATFORM=xcb \
  QT_SCALE_FACTOR=1 \
  xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" \
  "$build/bin/pelgro-screenshots" "$out" "$screen"

# The plate heat-map page of the same screen, as headless Chromium shows it.
if command -v chromium >/dev/null; then
  cmake --build "$build" --target pelgro-cli >/dev/null
  XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    "$build/bin/pelgro-cli" run --folder "$screen" --key "Cell Plate #" \
    --key "Cell Plate Wells ##" --output-column "Cell Plate #" \
    --output-column "Cell Plate Wells ##" --data-column "Delta OD" \
    --output "$scratch/heatmaps.xlsx" --yes --quiet --qc --heatmaps "$scratch/maps" >/dev/null
  sandbox=()
  [ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)
  timeout 120 chromium --headless --disable-gpu --hide-scrollbars "${sandbox[@]}" \
    --force-device-scale-factor=1 --user-data-dir="$scratch/chromium" \
    --window-size=2400,900 --screenshot="$out/heatmaps.png" \
    "file://$scratch/maps/index.html" 2>/dev/null
fi

echo "Pictures written to $out:"
ls "$out"
