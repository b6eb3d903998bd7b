#!/usr/bin/env bash
# Builds every libFuzzer target with clang (address + undefined sanitizers)
# and runs each for a bounded time: FUZZ_SECONDS (default 60) per target.
# Each run starts from the target's seeds and uses its dictionary, both made
# at build time from the project's own material (tests/fuzz/make_seeds.py,
# in build-fuzz/fuzz-seeds/), and from the corpus earlier runs grew
# (tests/fuzz/corpus-<target>/, not versioned). Sanitizer options and
# suppressions are those of every sanitizer run (scripts/sanitizer-env.sh).
# Prints the edges each target reached; exits non-zero when one failed.
# Usage: tests/fuzz/run.sh [target-name-substring]
#   FUZZ_BUILD_DIR (default build-fuzz), FUZZ_SECONDS, FUZZ_BUILD_JOBS
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"
filter="${1:-}"

"$root/scripts/setup.sh"
# shellcheck source=../../scripts/sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DZX_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\([A-Za-z0-9_]*_fuzz\):.*/\1/p' | grep -- "$filter" || true)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets match '$filter'" >&2
  exit 1
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

zx_sanitizer_options  # reports on standard error, where the fuzzer reads them
failed=0
for t in "${targets[@]}"; do
  bin="$build/bin/$t"
  corpus="$root/tests/fuzz/corpus-$t"
  seeds="$build/fuzz-seeds/$t"
  mkdir -p "$corpus" "$seeds"
  options=(-artifact_prefix="$build/$t-" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048)
  [[ -f "$build/fuzz-seeds/$t.dict" ]] && options+=(-dict="$build/fuzz-seeds/$t.dict")
  echo "== $t for ${seconds}s ($(find "$seeds" -type f | wc -l) seeds)"
  if ! "$bin" "${options[@]}" "$corpus" "$seeds" >"$build/$t.log" 2>&1; then
    echo "FAILED: $t (see $build/$t.log)"
    tail -40 "$build/$t.log"
    failed=1
  else
    # Edges reached (the fuzzer's "cov") of the edges instrumented.
    all="$(sed -n 's/.*(\([0-9]*\) inline 8-bit counters).*/\1/p' "$build/$t.log" | head -1)"
    reached="$(grep -E '^#[0-9]+.*DONE' "$build/$t.log" | tail -1 | sed -n 's/.* cov: \([0-9]*\).*/\1/p')"
    echo "   edges: ${reached:-?} of ${all:-?}"
  fi
done
exit $failed
