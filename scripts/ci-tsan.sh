#!/usr/bin/env bash
# CI's race check: builds pelgro-cli with ThreadSanitizer in build-tsan/ and runs it over a
# generated screen of 24 workbooks with several jobs, saving .xlsx and .xls, so that the
# read-ahead workers, the key stage, the output grid's writer and the save's threads all
# run together.
# Any report fails the check.
#
# The test suites do not run under it: they start helper processes (QProcess) to write
# their workbooks, and after such a start this toolchain's ThreadSanitizer no longer sees
# the parent's own locks, so it reports races that are not there (a two-thread program with
# one mutex shows the same). glib's slice allocator, which libgsf uses, synchronises in code
# that is not instrumented, so it is told to use malloc instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${TSAN_BUILD_DIR:-build-tsan}

./scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELGRO_WERROR=ON \
  -DPELGRO_TSAN=ON -DPELGRO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target pelgro-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/make_corpus.py small "$work/screen" >/dev/null
mkdir -p "$work/config/PELGRO"
printf '[Main%%20Section]\nSend%%20Email%%20on%%20Error=0\n' >"$work/config/PELGRO/PELGRO.ini"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
export G_SLICE=always-malloc
for jobs in 3 8 12; do
  for output in out.xlsx out.xls; do
    echo "pelgro-cli under ThreadSanitizer: --jobs $jobs, $output"
    XDG_CONFIG_HOME="$work/config" "$root/$build/bin/pelgro-cli" run --folder "$work/screen" \
      --key "Cell Plate #" --key "Cell Plate Wells ##" \
      --output-column "Cell Plate #" --output-column "Cell Plate Wells ##" \
      --output-column "Compound ID" --data-column "Delta OD" \
      --output "$work/$output" --jobs "$jobs" --yes --quiet
  done
done
echo "ThreadSanitizer: no race reported"
