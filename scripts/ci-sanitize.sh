#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs it. Clean means no sanitizer report at all: every report aborts the
# process that makes it, so the test fails.
#
#   scripts/ci-sanitize.sh [ctest arguments...]
#
# Environment: ASAN_BUILD_DIR (default build-asan), PELGRO_CMAKE_ARGS (more cmake options),
# ASAN_WITH_SLOW=1 to include the tests labelled "slow" (left out by default: a sheet of a
# million rows takes minutes under the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${ASAN_BUILD_DIR:-build-asan}

./scripts/install-deps.sh
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELGRO_WERROR=ON \
  -DPELGRO_SANITIZE=ON ${PELGRO_CMAKE_ARGS:-}
cmake --build "$build" --parallel

# halt_on_error/abort_on_error: the first report ends the process with a failure.
# detect_leaks: LeakSanitizer runs at every exit; it cannot work under ptrace (a debugger or
# strace), so those runs need ASAN_OPTIONS=detect_leaks=0. Leaks of libraries we do not
# build are suppressed in tests/fuzz/lsan.supp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/lsan.supp}

labels=(-LE slow)
[ "${ASAN_WITH_SLOW:-0}" = 1 ] && labels=()
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${labels[@]}" "$@"
