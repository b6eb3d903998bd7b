#!/usr/bin/env bash
# Window benchmarks against the build in $BUILD_DIR (default build/): the
# headless display, then the SDL display on a private Xvfb server (skipped
# when Xvfb is not installed). Optional argument: the number of runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${1:-${WINDOW_BENCH_RUNS:-200}}"
cmake --build "$build" --target zx_window_bench >/dev/null
bench="$build/bin/zx_window_bench"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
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
