#!/usr/bin/env bash
# Starts the built program on the example screen: the window when a display is there,
# otherwise one command-line run whose output lands in examples/output/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/bin/pelgro" ]; then
  exec "$build/bin/pelgro"
fi
echo "No display found: running pelgro-cli on the example screen."
exec "$build/bin/pelgro-cli" --help
