#!/usr/bin/env bash
# Builds every libFuzzer target with clang (address + undefined sanitizers)
# and runs each for a bounded time: FUZZ_SECONDS (default 60) per target.
# Usage: tests/fuzz/run.sh [target-name-substring]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
filter="${1:-}"

"$root/scripts/setup.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DZX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\([A-Za-z0-9_]*_fuzz\):.*/\1/p' | grep -- "$filter" || true)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets match '$filter'" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

failed=0
for t in "${targets[@]}"; do
  bin="$(find "$build" -type f -name "$t" -perm -u+x | head -1)"
  corpus="$root/tests/fuzz/corpus-$t"
  mkdir -p "$corpus"
  echo "== $t for ${seconds}s"
  if ! "$bin" -artifact_prefix="$build/$t-" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" >"$build/$t.log" 2>&1; then
    echo "FAILED: $t (see $build/$t.log)"
    tail -40 "$build/$t.log"
    failed=1
  else
    grep -E '^(Done|#[0-9]+.*DONE)' "$build/$t.log" | tail -1 || true
  fi
done
exit $failed
