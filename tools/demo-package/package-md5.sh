#!/usr/bin/env bash
# Prints the MD5 digest of the demo package: the name of the folder that the
# download server must serve it from (http://host/<md5>/ZXZaduvEzerir_setup.exe).
# Usage: package-md5.sh [BUILD_DIR]   (default: build/ beside this repository's tools/)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
package="${1:-$root/build}/demo-package/ZXZaduvEzerir_setup.exe"
if [[ ! -f "$package" ]]; then
  echo "no demo package at $package; build the target demo-package first" >&2
  exit 1
fi
md5sum "$package" | cut -d' ' -f1
