#!/usr/bin/env bash
# CI's short fuzzing pass: builds the libFuzzer targets with clang (ASan, UBSan) in
# build-fuzz/ and runs every target at once for CI_FUZZ_SECONDS (default 45) from the
# committed seed corpus only. Fails when any target finds a crash, a leak, a hang, an
# out-of-memory or a wrong result; the input is then in build-fuzz/artifacts/<target>/
# (scripts/fuzz.sh TARGET keeps such inputs as regression fixtures).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
FUZZ_FRESH_CORPUS=1 FUZZ_KEEP_REGRESSIONS=0 exec ./scripts/fuzz.sh all "${CI_FUZZ_SECONDS:-45}"
