#!/usr/bin/env bash
# Runs every benchmark: each bench/<area>/run.sh in turn, against the build in
# build/ (or $BUILD_DIR). Figures go to standard output; see docs/PERFORMANCE.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
if [[ ! -f "$BUILD_DIR/build.ninja" && ! -f "$BUILD_DIR/Makefile" ]]; then
  cmake -S "$root" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
status=0
for script in "$root"/bench/*/run.sh; do
  [[ -x "$script" ]] || continue
  echo "== ${script#$root/}"
  "$script" || { echo "!! ${script#$root/} failed"; status=1; }
done
exit $status
