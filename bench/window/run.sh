#!/usr/bin/env bash
# Window benchmarks.
#   bench/window/run.sh [RUNS]
#     the build in $BUILD_DIR (default build/): the headless display, then the
#     SDL display on a private Xvfb server (skipped when Xvfb is not
#     installed);
#   bench/window/run.sh --wine WINDOWS_BUILD [RUNS]
#     the SDL display of $BUILD_DIR, then WINDOWS_BUILD's program on the
#     system's windows under Wine, one after the other on one private Xvfb
#     server, so that both sets of figures come from the same run (also
#     what a Windows build in $BUILD_DIR gets, with build/ beside it).
# RUNS: the number of runs (default $WINDOW_BENCH_RUNS, else 200).
# Wine runs in a prefix of the Windows build's own, WINDOWS_BUILD/bench-wine-
# prefix (or $ZX_WINE_PREFIX), made on first use by scripts/wine-prefix.sh:
# ending its Wine server afterwards cannot end another run's programs. Every
# Wine step that fails says so with Wine's own words, and the script fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
windows=""
if [[ "${1:-}" == --wine ]]; then
  windows="$(cd "${2:?usage: run.sh --wine WINDOWS_BUILD [RUNS]}" && pwd)"
  shift 2
fi
runs="${1:-${WINDOW_BENCH_RUNS:-200}}"
# A Windows build in BUILD_DIR (scripts/bench.sh with BUILD_DIR=build-win64)
# is measured as with --wine, beside the Linux build in build/.
if [[ -z "$windows" ]] && grep -q '^CMAKE_TOOLCHAIN_FILE:.*mingw' "$build/CMakeCache.txt" 2>/dev/null; then
  windows="$(cd "$build" && pwd)"
  build="$root/build"
fi
cmake --build "$build" --target zx_window_bench >/dev/null
bench="$build/bin/zx_window_bench"
load() { echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"; }
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(load)"

if [[ -z "$windows" ]]; then
  status=0
  "$bench" headless "$runs" || status=1
  if command -v Xvfb >/dev/null; then
    PYTHONPATH="$root/tools/testdisplay" python3 - "$bench" "$runs" <<'PY' || status=1
import subprocess, sys
from xdisplay import XDisplay
with XDisplay(1280, 1024) as display:
    sys.exit(subprocess.run([sys.argv[1], "sdl", sys.argv[2]], env=display.env()).returncode)
PY
  else
    echo "-- display sdl: skipped (Xvfb is not installed)"
  fi
  exit $status
fi

# ---- --wine: the SDL display, then the Windows program under Wine ----------
trap 'echo "window bench: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
# shellcheck source=../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
arch="$(zx_wine_build_arch "$windows")"
zx_wine_require_runnable "$windows" "$windows cannot be measured"
cmake --build "$windows" --target zx_window_bench >/dev/null
zx_wine_use "$arch"
export WINEPREFIX="${ZX_WINE_PREFIX:-$windows/bench-wine-prefix}"
wine="$WINELOADER"
state="$(mktemp -d "${TMPDIR:-/tmp}/zx-window-bench.XXXXXX")"
ZX_XVFB_PID=""
wine_started=0
cleanup() {
  if ((wine_started)); then wineserver -k </dev/null >/dev/null 2>&1 || true; fi
  if [[ -n "$ZX_XVFB_PID" ]]; then
    kill "$ZX_XVFB_PID" 2>/dev/null || true
    wait "$ZX_XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$state"
}
trap cleanup EXIT

# The prefix (made on first use, the skins' faces mapped) before the X server
# and the Wine server of this run. The prefix is this script's own, so its
# Wine server is ended on exit whatever step failed.
wine_started=1
"$root/scripts/wine-prefix.sh" "$arch" "$WINEPREFIX"

# One X server for both displays; it must exist before the Wine server, which
# keeps the display it was started with.
zx_start_xvfb "$state/xvfb.log"
unset WAYLAND_DISPLAY

status=0
echo "== Linux, $(load)"
"$bench" sdl "$runs" || status=1

export ZX_WINE_STEP_LOG="$state/wine.log"
# The Wine server and Wine's background services (the desktop process among
# them) start before the timing: a Windows program starts on a running
# system, so start-up is that of the program alone.
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1 || true
zx_wine_step "starting the Wine server" wineserver -p
zx_wine_step "starting Wine's services" "$wine" cmd /c exit

echo "== Windows ($arch) under $("$wine" --version 2>&1) on the same X server, $(load)"
# Wine's own messages go to standard error, which stays the terminal's.
wine_status=0
"$wine" "$windows/bin/zx_window_bench.exe" win32 "$runs" </dev/null || wine_status=$?
if ((wine_status != 0)); then
  echo "window bench: zx_window_bench.exe under Wine failed (status $wine_status)" >&2
  status=1
fi
exit $status
