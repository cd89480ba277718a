#!/usr/bin/env bash
# Installs the Debian packages that only the benchmarks need (bench/run.sh): the peer
# scripts' Python libraries, GNU time for wall/CPU/peak-memory figures, Google Benchmark.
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
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
