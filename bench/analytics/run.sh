#!/usr/bin/env bash
# Analytics collector benchmarks against the build in $BUILD_DIR (default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" --target zx_analytics_bench >/dev/null
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
"$build/bin/zx_analytics_bench" "$@"
