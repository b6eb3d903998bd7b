#!/usr/bin/env bash
# Cross-builds the Windows programs: the libraries first
# (scripts/win32-deps.sh, cached), then the engine, analytics, the entry and
# their tests with mingw-w64.
#
#   ZX_WIN_ARCH      i686 (default): the 32-bit product, into build-win32/
#                    x86_64: the 64-bit test vehicle, into build-win64/
#   WIN32_BUILD_DIR  another build folder
#   ZX_BUILD_TARGETS only these targets (space-separated), not everything
# Further arguments go to CMake's configure step.
set -euo pipefail
trap 'echo "build-win32: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="${ZX_WIN_ARCH:-i686}"
case "$arch" in
  i686) default_build="$root/build-win32" ;;
  x86_64) default_build="$root/build-win64" ;;
  *) echo "build-win32: unknown ZX_WIN_ARCH '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
build="${WIN32_BUILD_DIR:-$default_build}"
prefix="$("$root/scripts/win32-deps.sh" "$arch" | tail -1)"
# The Linux build beside it: the cross-target render test compares with it.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" \
  -DZX_WIN32_PREFIX="$prefix" -DZX_HOST_BUILD_DIR="${BUILD_DIR:-$root/build}" "$@" >/dev/null
targets=()
for t in ${ZX_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
