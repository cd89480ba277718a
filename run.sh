#!/usr/bin/env bash
# Installs the dependencies, builds, and starts PELGRO on the bundled example screen.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --parallel
exec ./scripts/start-example.sh build
