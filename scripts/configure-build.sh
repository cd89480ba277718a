#!/usr/bin/env bash
# configure-build.sh BUILD_DIR [CMAKE_ARG...]: configures the build folder that ./run.sh and
# ./test.sh share, with the same flags, so that the second builds nothing the first built.
set -euo pipefail
build=$1
shift
exec cmake -S "$(dirname "$0")/.." -B "$build" -G Ninja -DPELGRO_WERROR=ON "$@"
