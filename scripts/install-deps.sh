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
  zlib1g-dev
  libdeflate-dev
  nettle-dev
  libcurl4-openssl-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  python3
  python3-xlwt
  python3-xlrd
  python3-openpyxl
  python3-msoffcrypto-tool
  python3-aiosmtpd
  # the tidy CSV read back by pandas and R (test_tidy_csv_pandas, test_tidy_csv_r)
  python3-pandas
  r-base-core
  gnumeric
  libgsf-bin
  xdg-utils
  # the heat-map page's browser test (headless)
  chromium
  xvfb
  xauth
  clang
  clang-format
  libclang-rt-14-dev
  time
  # the installation and Debian package checks (test_install)
  dpkg-dev
  file
  man-db
  appstream
  desktop-file-utils
  lintian
)

exec "$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
