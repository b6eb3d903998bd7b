#!/usr/bin/env bash
# Cross-builds the 32-bit Windows programs into build-win32/ (or
# $WIN32_BUILD_DIR): the libraries first (scripts/win32-deps.sh, cached), then
# the engine, analytics, the entry and their tests with mingw-w64.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${WIN32_BUILD_DIR:-$root/build-win32}"
prefix="$("$root/scripts/win32-deps.sh" | tail -1)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
  -DZX_WIN32_PREFIX="$prefix" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
