#!/usr/bin/env bash
# Benchmarks PELGRO against its parse floor and two peer scripts on a generated screen.
#
#   bench/run.sh [small|medium|large] [--runs N] [--jobs N] [--micro]
#
# Installs what it needs (scripts/install-deps.sh, scripts/install-bench-deps.sh), builds a
# Release tree of its own in build-bench/ (PELGRO_BENCH_BUILD overrides), generates the
# corpus once into build-bench/corpus/<preset> (.xls) and <preset>-xlsx, then prints the
# table. --runs: rounds per measurement (default 3, 1 for large); --jobs: the parallel
# variants' width (default: processors); --micro: also run the Google Benchmark binary.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-small}
[ $# -gt 0 ] && shift
case "$preset" in
  small|medium|large) ;;
  *) echo "usage: bench/run.sh [small|medium|large] [--runs N] [--jobs N] [--micro]" >&2; exit 2 ;;
esac
build=${PELGRO_BENCH_BUILD:-build-bench}
python=/usr/bin/python3

scripts/install-deps.sh
scripts/install-bench-deps.sh

echo "Building (Release) in $build ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELGRO_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target pelgro-cli parse_floor bench_micro >/dev/null

"$python" bench/make_corpus.py "$preset" "$build/corpus/$preset" >&2
"$python" bench/make_corpus.py "$preset" "$build/corpus/$preset-xlsx" --xlsx >&2

exec "$python" bench/run_bench.py --build "$build" --preset "$preset" "$@"
