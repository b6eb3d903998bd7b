#!/usr/bin/env bash
# Download benchmarks against nginx on loopback (see run_bench.py).
# BUILD_DIR names the build folder (default: build/); BENCH_QUICK=1 runs a
# smaller set for a quick look.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" --target zx_download_bench >/dev/null
exec python3 "$here/run_bench.py" --tool "$build/bin/zx_download_bench" --fixture "$root/tools/testserver/nginx_fixture.py" "$@"
