#!/usr/bin/env bash
# Installs the dependencies, builds the two programs, and starts PELGRO on the bundled
# example screen. Shares its build folder and flags with ./test.sh.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
build=${PELGRO_BUILD_DIR:-build}
# shellcheck disable=SC2086 # PELGRO_CMAKE_ARGS holds several arguments
./scripts/configure-build.sh "$build" ${PELGRO_CMAKE_ARGS:-}
cmake --build "$build" --parallel --target pelgro pelgro-cli
exec ./scripts/start-example.sh "$build"
