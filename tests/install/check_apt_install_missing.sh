#!/usr/bin/env bash
# check_apt_install_missing.sh SOURCE_DIR: scripts/apt-install-missing.sh run by an ordinary
# user without sudo: silent success when every package is installed; the missing packages
# and the root command that installs them, and failure, when one is missing. Needs root to
# become that user (setpriv); skipped with a note otherwise.
set -euo pipefail
script=$1/scripts/apt-install-missing.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  echo "NOTE: not root, or no setpriv: the ordinary user's case is not checked"
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
# A PATH with only what the script needs: no sudo, no apt-get.
mkdir "$tmp/bin"
for tool in bash dpkg-query grep id; do
  ln -s "$(command -v "$tool")" "$tmp/bin/$tool"
done
as_user() {
  setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH="$tmp/bin" HOME="$tmp" \
    "$script" "$@"
}

out=$(as_user bash grep 2>&1) || fail "installed packages: exit $?: $out"
[ -z "$out" ] || fail "installed packages printed: $out"

set +e
out=$(as_user bash pelgro-no-such-package 2>&1)
status=$?
set -e
[ "$status" = 1 ] || fail "a missing package as an ordinary user: exit $status: $out"
grep -qxF "These Debian packages are missing: pelgro-no-such-package" <<<"$out" ||
  fail "the missing package is not named: $out"
grep -qF "su -c 'apt-get update && apt-get install -y --no-install-recommends pelgro-no-such-package'" <<<"$out" ||
  fail "no root command is given: $out"
echo "apt-install-missing.sh checked as an ordinary user"
