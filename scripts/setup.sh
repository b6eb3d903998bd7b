#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and
# the demo need. Safe to run again: it only installs what is missing.
#
# The Windows build also needs Debian's source packages (scripts/win32-deps.sh
# cross-builds them) and 32-bit Wine, so the package sources are enabled and
# the i386 architecture is added first.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
refresh=0

# deb-src entries beside the deb ones, in either source-list format.
for list in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$list" ]] || continue
  if grep -q '^Types: deb$' "$list"; then
    $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
    refresh=1
  fi
done
if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list &&
   ! grep -q '^deb-src ' /etc/apt/sources.list; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee -a /etc/apt/sources.list >/dev/null
  refresh=1
fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
  refresh=1
fi

mapfile -t wanted < <(cat "$here"/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})) || ((refresh)); then
  $sudo apt-get update -qq
fi
if ((${#missing[@]})); then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
