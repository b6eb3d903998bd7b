#!/usr/bin/env bash
# UI framework benchmarks against the build in $BUILD_DIR (default build/).
# A Windows build's program runs under Wine, in the build's test prefix (made
# by scripts/wine-ctest.sh on first use), with no display, as its tests do.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${BUILD_DIR:-$root/build}" && pwd)"
cmake --build "$build" --target zx_skinui_bench >/dev/null
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
if [[ -e "$build/bin/zx_skinui_bench.exe" ]]; then
  # shellcheck source=../../scripts/wine-env.sh
  source "$root/scripts/wine-env.sh"
  arch="$(zx_wine_build_arch "$build")"
  # Lists the tests only: this makes the prefix, with its fonts, if missing.
  "$root/scripts/wine-ctest.sh" "$build" -N >/dev/null
  zx_wine_use "$arch"
  echo "under Wine ($arch): $("$WINELOADER" --version 2>&1)"
  WINEPREFIX="${ZX_WINE_PREFIX:-$build/wine-prefix}" DISPLAY="" \
    "$WINELOADER" "$build/bin/zx_skinui_bench.exe" "${SKINUI_BENCH_RUNS:-200}"
  exit
fi
"$build/bin/zx_skinui_bench" "${SKINUI_BENCH_RUNS:-200}"
