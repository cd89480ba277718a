#!/usr/bin/env bash
# Starts the built program on the bundled example screen (examples/screen): the window when
# a display is there, otherwise one command-line run whose output lands in examples/output/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
screen="$PWD/examples/screen"
output_dir="$PWD/examples/output"
mkdir -p "$output_dir"

structure=(
  --key "Cell Plate #" --key "Cell Plate Wells ##"
  --output-column "Cell Plate #" --output-column "Cell Plate Wells ##"
  --output-column "Compound ID" --output-column "Compound #" --output-column "Conc (uM)"
  --data-column "Delta OD"
)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/bin/pelgro" ]; then
  # A first start gets the example's structure so that Run works at once; settings the
  # user already has are left as they are.
  config="${XDG_CONFIG_HOME:-$HOME/.config}/PELGRO/PELGRO.ini"
  if [ ! -f "$config" ]; then
    mkdir -p "$(dirname "$config")"
    sep='<-- -->'
    cat > "$config" <<INI
[Main%20Section]
Last%20Path=$screen
Output%20File%20Method=Output File by constant name
Output%20Path=$output_dir/
Output%20File=example-output.xls
Send%20Email%20on%20Error=0

[File%20Structure]
Every%20Sheet%20Represents%3A=Process Sub-Folders of this folder:
Keys%20Columns=Cell Plate #${sep}Cell Plate Wells ##
Output%20Columns=Cell Plate #${sep}Cell Plate Wells ##${sep}Compound ID${sep}Compound #${sep}Conc (uM)
Data%20Column=Delta OD
INI
  fi
  exec "$build/bin/pelgro"
fi

echo "No display found: running pelgro-cli on the example screen $screen"
"$build/bin/pelgro-cli" run --folder "$screen" "${structure[@]}" \
  --output "$output_dir/example-output.xlsx" --yes
echo "The consolidated output is in $output_dir/example-output.xlsx"
