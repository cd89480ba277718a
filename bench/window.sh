#!/usr/bin/env bash
# Times a run in the window against the same run on the command line, under Xvfb.
#
#   bench/window.sh [small|medium|large] [--runs N] [--jobs N]
#
# Installs what it needs, builds a Release tree with the window in build-bench-window/
# (PELGRO_BENCH_BUILD overrides), generates the corpus once into <build>/corpus/<preset>,
# then runs bench/window_bench.py inside xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-medium}
[ $# -gt 0 ] && shift
case "$preset" in
  small|medium|large) ;;
  *) echo "usage: bench/window.sh [small|medium|large] [--runs N] [--jobs N]" >&2; exit 2 ;;
esac
build=${PELGRO_BENCH_BUILD:-build-bench-window}
python=/usr/bin/python3

scripts/install-deps.sh
scripts/install-bench-deps.sh

echo "Building (Release) in $build ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELGRO_BUILD_GUI=ON >/dev/null
cmake --build "$build" --target pelgro pelgro-cli >/dev/null

"$python" bench/make_corpus.py "$preset" "$build/corpus/$preset" >&2

exec xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$python" bench/window_bench.py --build "$build" --corpus "$build/corpus/$preset" "$@"
