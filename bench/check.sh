#!/usr/bin/env bash
# Times `pelgro-cli check` against `pelgro-cli run` on a generated screen.
#
#   bench/check.sh [small|medium|large] [--runs N] [--jobs N]
#
# Builds and generates as bench/run.sh does (the same Release tree and corpus cache), then
# prints both commands' times at --jobs 1, 2, 4, 8 and N (those up to N) and the target:
# check takes at most 1.5 times as long as run, at every width.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-large}
[ $# -gt 0 ] && shift
case "$preset" in
  small|medium|large) ;;
  *) echo "usage: bench/check.sh [small|medium|large] [--runs N] [--jobs N]" >&2; exit 2 ;;
esac
build=${PELGRO_BENCH_BUILD:-build-bench}
python=/usr/bin/python3

scripts/install-deps.sh
scripts/install-bench-deps.sh

echo "Building (Release) in $build ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELGRO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target pelgro-cli >/dev/null

"$python" bench/make_corpus.py "$preset" "$build/corpus/$preset" >&2

exec "$python" bench/check_bench.py --build "$build" --preset "$preset" "$@"
