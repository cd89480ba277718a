#!/usr/bin/env bash
# Installs every Debian package that building, running and testing PELGRO needs.
# Idempotent: packages already installed are skipped, so a second run does nothing.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  qt6-base-dev
  qt6-base-dev-tools
  libgl-dev
  libgsf-1-dev
  libzip-dev
  libexpat1-dev
  libxlsxwriter-dev
  libcurl4-openssl-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  python3
  python3-xlwt
  python3-xlrd
  python3-openpyxl
  python3-aiosmtpd
  gnumeric
  xdg-utils
  xvfb
  xauth
  clang
  libclang-rt-14-dev
  time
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
