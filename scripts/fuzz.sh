#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) in build-fuzz/ and runs them.
#
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
#
# TARGET is one of the names below (with or without the "fuzz_" prefix); "all" (the
# default) runs every target at once, each in its own process. SECONDS (default 60) is the
# time per target. Each target starts from its committed seed corpus and keeps what it
# finds in build-fuzz/corpus/<target>/, so a second run goes on from there.
# An input that crashes, leaks, hangs or runs out of memory is copied to
# tests/fuzz/regressions/<target>/ (unless FUZZ_KEEP_REGRESSIONS=0), where the normal
# build's replay test picks it up. Exit status: 0 when every target ran clean.
#
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_ARGS (more libFuzzer flags),
# FUZZ_KEEP_REGRESSIONS (1), FUZZ_SKIP_BUILD (0), FUZZ_FRESH_CORPUS (0; 1 starts from the
# committed seeds only).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

targets_all=(xlsx_reader xlsx_parts xls_reader xls_biff header_walk writer_roundtrip xml_scanner
             settings_ini decryption)
which=${1:-all}
seconds=${2:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
keep=${FUZZ_KEEP_REGRESSIONS:-1}

if [ "$which" = all ]; then
  targets=("${targets_all[@]}")
else
  which=${which#fuzz_}
  if [[ ! " ${targets_all[*]} " =~ " ${which} " ]]; then
    echo "fuzz.sh: unknown target \"$1\"; one of: ${targets_all[*]} all" >&2
    exit 2
  fi
  targets=("$which")
fi

if [ "${FUZZ_SKIP_BUILD:-0}" != 1 ]; then
  flags="-fsanitize=fuzzer-no-link"
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELGRO_FUZZ=ON -DPELGRO_SANITIZE=ON \
    -DPELGRO_BUILD_GUI=OFF "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" >/dev/null
  cmake --build "$build" --target "${targets[@]/#/fuzz_}"
fi

# Reports are fatal and symbolised; leaks are checked at the end of each input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:symbolize=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:symbolize=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/fuzz/lsan.supp}
export QT_QPA_PLATFORM=offscreen

# libgsf loses memory on damaged compound files (see tests/fuzz/lsan.supp); its frames only
# show, and so only match the suppression, when every allocation is unwound the slow way.
# The whole-file .xls target therefore fuzzes without the per-input leak check and checks
# its final corpus for leaks afterwards, slowly.
late_leak_check=" xls_reader "

run_one() {
  local name=$1
  local corpus="$build/corpus/$name" artifacts="$build/artifacts/$name/"
  local log="$build/logs/$name.log"
  [ "${FUZZ_FRESH_CORPUS:-0}" = 1 ] && rm -rf "$corpus"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  local dict=() leaks=1 asan=$ASAN_OPTIONS
  case $name in
    xlsx_reader | xlsx_parts) dict=("-dict=tests/fuzz/xlsx_parts.dict") ;;
    xls_reader | xls_biff) dict=("-dict=tests/fuzz/xls_biff.dict") ;;
    xml_scanner) dict=("-dict=tests/fuzz/xml_scanner.dict") ;;
    settings_ini) dict=("-dict=tests/fuzz/settings_ini.dict") ;;
  esac
  if [[ "$late_leak_check" == *" $name "* ]]; then
    leaks=0
    asan="$ASAN_OPTIONS:detect_leaks=0"
  fi
  # -timeout: one input may take at most 10 s; -rss_limit_mb/-malloc_limit_mb: a reader
  # must not ask for more than 1 GiB at once or hold more than 2 GiB.
  ASAN_OPTIONS=$asan "$build/bin/fuzz_$name" "$corpus" "tests/fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -max_len=65536 -print_final_stats=1 -detect_leaks=$leaks -artifact_prefix="$artifacts" \
    "${dict[@]}" ${FUZZ_ARGS:-} >"$log" 2>&1 || return $?
  if [ $leaks = 0 ]; then
    echo "--- leak check of the final corpus" >>"$log"
    LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0" "$build/bin/fuzz_$name" -runs=0 \
      -detect_leaks=1 -artifact_prefix="$artifacts" "$corpus" >>"$log" 2>&1
  fi
}

pids=()
for name in "${targets[@]}"; do
  rm -f "$build/artifacts/$name"/{crash,leak,timeout,oom,slow-unit}-* 2>/dev/null || true
  run_one "$name" &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  log="$build/logs/$name.log"
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | head -1 || true)
  [ -z "$done_line" ] && done_line=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | head -1 | awk '{print $2}' || true)
  found=$(ls "$build/artifacts/$name" 2>/dev/null | grep -E '^(crash|leak|timeout|oom)-' || true)
  if [ "$rc" -ne 0 ] || [ -n "$found" ]; then
    status=1
    echo "FAIL  $name (exit $rc): $done_line"
    grep -E 'ERROR: |SUMMARY: |fuzz oracle failed|runtime error' "$log" | head -5 | sed 's/^/      /'
    if [ "$keep" = 1 ]; then
      mkdir -p "tests/fuzz/regressions/$name"
      for f in $found; do
        cp "$build/artifacts/$name/$f" "tests/fuzz/regressions/$name/$f"
        echo "      kept tests/fuzz/regressions/$name/$f"
      done
    fi
    echo "      log: $root/$log"
  else
    echo "ok    $name: ${runs:-?} runs; $done_line"
  fi
done
exit $status
