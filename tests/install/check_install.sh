#!/usr/bin/env bash
# check_install.sh BUILD_DIR: installs the build into a scratch prefix and checks what lands
# there and what the installed programs find; then builds the Debian package and checks its
# contents, its lintian report and that pelgro-cli runs from it. The package part is skipped,
# with a note, where cpack or dpkg-deb is missing.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
gui=$(grep -c '^PELGRO_BUILD_GUI:BOOL=ON' "$build/CMakeCache.txt" || true)

expected=(bin/pelgro-cli share/pelgro/help/pelgro.html share/man/man1/pelgro-cli.1.gz
          share/doc/pelgro/copyright share/doc/pelgro/changelog.gz)
if [ "$gui" = 1 ]; then
  expected+=(bin/pelgro share/man/man1/pelgro.1.gz
             share/applications/org.pelgro.Pelgro.desktop
             share/metainfo/org.pelgro.Pelgro.metainfo.xml)
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/pelgro.png")
  done
fi
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || fail "the installation lacks $file"
done
if command -v man >/dev/null; then
  for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
  done
else
  echo "NOTE: man is missing (package man-db): the manual pages are not checked"
fi

"$prefix/bin/pelgro-cli" --version | grep -qx 'pelgro-cli [0-9.]*' || fail "pelgro-cli --version"
if [ "$gui" = 1 ]; then
  grep -q '^MimeType=.*application/vnd.ms-excel;' "$prefix/share/applications/org.pelgro.Pelgro.desktop" ||
    fail "the desktop file does not name the .xls type"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/org.pelgro.Pelgro.desktop" || fail "desktop file"
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.pelgro.Pelgro.metainfo.xml" ||
      fail "AppStream metadata"
  else
    echo "NOTE: appstreamcli is missing (package appstream): metadata not validated"
  fi
  # The installed window finds its help page in the data folder, without a display.
  env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/pelgro" --help |
    grep -qxF "The help page: $prefix/share/pelgro/help/pelgro.html" || fail "installed help page"
fi

# An installed program keeps its error log in the user's data folder from the first run,
# even where it could write beside the program folder.
set +e
XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data \
  "$prefix/bin/pelgro-cli" structure --folder "$tmp/no-such-folder" 2>"$tmp/structure.err"
status=$?
set -e
[ "$status" = 1 ] || { cat "$tmp/structure.err"; fail "structure on a missing folder exited $status"; }
[ -f "$tmp/data/PELGRO/AppErr/PELGRO.LOG" ] || fail "no error log in the user's data folder"
[ ! -e "$prefix/AppErr" ] || fail "an AppErr folder was made beside the installed program"

if ! command -v cpack >/dev/null || ! command -v dpkg-deb >/dev/null; then
  echo "NOTE: cpack or dpkg-deb is missing: the Debian package is not built or checked"
  exit 0
fi
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$tmp"/deb/pelgro_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./usr/||' >"$tmp/contents"
for file in "${expected[@]}"; do
  grep -qxF "$file" "$tmp/contents" || fail "the package lacks /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6core6 libzip4 libgsf-1-114 libdeflate0 libcurl4; do
  grep -q "$dependency" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done
dpkg -x "$deb" "$tmp/unpacked"
"$tmp/unpacked/usr/bin/pelgro-cli" --version | grep -qx 'pelgro-cli [0-9.]*' ||
  fail "pelgro-cli --version from the package"
if command -v lintian >/dev/null; then
  # Warnings are shown but pass; an error fails. Its note about running as root is noise.
  set +e
  lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1
  status=$?
  set -e
  grep -v 'root privileges' "$tmp/lintian.log" || true
  [ "$status" = 0 ] || fail "lintian reports errors"
else
  echo "NOTE: lintian is missing: the package is not checked by it"
fi
echo "installation and package checked: $deb"
