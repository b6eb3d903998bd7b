#!/usr/bin/env bash
# The README's pictures: the installer's own windows (every page of the main
# window and every prompt) on the headless display's virtual screen, shadow
# and round corners included, written to docs/screenshots/ (or OUT_DIR).
#   scripts/screenshots.sh [OUT_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$root/docs/screenshots}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build" --target ui-screenshots >/dev/null
mkdir -p "$out"
# A private home: no installed product, no records left behind.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$home/runtime" "$build/bin/ui-screenshots" "$out"
