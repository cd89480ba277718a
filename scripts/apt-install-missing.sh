#!/usr/bin/env bash
# apt-install-missing.sh PACKAGE...: installs those of the Debian packages that are not
# installed yet, as root or through sudo; nothing at all, and no question for a password,
# when every one is. Shows one line per stage and keeps apt's whole output in a log file,
# whose path it prints (and whose end it shows when a stage fails). Without root and
# without sudo it names the missing packages and the command that installs them, and fails.
set -euo pipefail

missing=()
for p in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "These Debian packages are missing: ${missing[*]}"
      echo "Installing them needs root, and sudo is not available. As root, run:"
      echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'"
      echo "then start this script again."
    } >&2
    exit 1
  fi
  as_root=(sudo)
fi

log=$(mktemp "${TMPDIR:-/tmp}/pelgro-apt.XXXXXX.log")
echo "Installing the missing Debian packages: ${missing[*]}"
echo "apt's full output goes to $log"

# stage DESCRIPTION COMMAND...: one line for the stage; apt's output only in the log.
stage() {
  local description=$1
  shift
  echo "  $description ..."
  echo "== $description: $*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    echo "Failed while ${description,}. The end of $log:" >&2
    tail -n 20 "$log" >&2
    echo "(the whole output is in $log)" >&2
    exit 1
  fi
}

export DEBIAN_FRONTEND=noninteractive
stage "Updating the package lists" "${as_root[@]}" apt-get update
# With what they need, the missing packages are often hundreds: say how many are coming.
count=$(apt-get install -s --no-install-recommends "${missing[@]}" 2>/dev/null | grep -c '^Inst ' || true)
what="the packages"
[ "${count:-0}" -gt 0 ] && what="the packages ($count with what they need)"
stage "Downloading $what" "${as_root[@]}" apt-get install -y \
  --no-install-recommends --download-only "${missing[@]}"
stage "Installing $what" "${as_root[@]}" apt-get install -y \
  --no-install-recommends "${missing[@]}"
echo "Installed: ${missing[*]}"
