#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=${PELGRO_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DPELGRO_WERROR=ON ${PELGRO_CMAKE_ARGS:-}
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
