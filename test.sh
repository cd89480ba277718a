#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test through ctest. Shares its
# build folder and flags with ./run.sh.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=${PELGRO_BUILD_DIR:-build}
# shellcheck disable=SC2086 # PELGRO_CMAKE_ARGS holds several arguments
./scripts/configure-build.sh "$build" ${PELGRO_CMAKE_ARGS:-}
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
