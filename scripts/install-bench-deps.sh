#!/usr/bin/env bash
# Installs the Debian packages that only the benchmarks need (bench/run.sh): the peer
# scripts' Python libraries, GNU time (scripts/soak.sh), Google Benchmark, xdotool
# (bench/window.sh).
# Idempotent: packages already installed are skipped, so a second run does nothing.
set -euo pipefail

packages=(
  python3
  python3-pandas
  python3-numpy
  python3-xlrd
  python3-xlwt
  python3-openpyxl
  python3-xlsxwriter
  time
  libbenchmark-dev
  xdotool
)

exec "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
