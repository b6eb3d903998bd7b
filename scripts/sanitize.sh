#!/usr/bin/env bash
# Builds the sanitizer configurations, each in its own build folder, and runs
# the tests under them:
#   asan  build-asan: AddressSanitizer with UndefinedBehaviorSanitizer and leak
#         checking; the whole suite.
#   tsan  build-tsan: ThreadSanitizer; the tests where threads live (engine,
#         download, analytics, foundation, the window layer and its queues).
# Options and suppressions: scripts/sanitizer-env.sh and sanitizers/. Every
# report of every instrumented process, children included, is collected and
# printed at the end. Exits non-zero when a test fails or anything reported.
#
# Usage: scripts/sanitize.sh [asan] [tsan]      (default: both)
#   ASAN_BUILD_DIR, TSAN_BUILD_DIR   build folders (default build-asan, build-tsan)
#   SANITIZE_JOBS                    build and test jobs (default: the cores)
#   SANITIZE_SKIP                    folders left out (ZX_SKIP, default "bench")
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
jobs="${SANITIZE_JOBS:-$(nproc)}"
kinds=("$@")
((${#kinds[@]})) || kinds=(asan tsan)

# The test folders ThreadSanitizer runs, where they exist.
tsan_dirs=()
for d in tests/engine tests/download tests/analytics tests/foundation tests/windowing tests/skinwindow; do
  [[ -f "$root/$d/CMakeLists.txt" ]] && tsan_dirs+=("$d")
done

"$root/scripts/setup.sh"
failed=0
for kind in "${kinds[@]}"; do
  case "$kind" in
    asan) build="${ASAN_BUILD_DIR:-$root/build-asan}" ;;
    tsan) build="${TSAN_BUILD_DIR:-$root/build-tsan}" ;;
    *) echo "usage: $0 [asan] [tsan]" >&2; exit 2 ;;
  esac
  echo "== $kind: building in $build"
  zx_sanitizer_configure "$kind" "$build"
  if [[ $kind == tsan ]]; then
    zx_sanitizer_build "$build" "$jobs" "${tsan_dirs[@]}"
  else
    zx_sanitizer_build "$build" "$jobs"
  fi

  reports="$build/sanitizer-reports"
  rm -rf "$reports"
  echo "== $kind: running the tests"
  (
    zx_sanitizer_options "$reports"
    if [[ $kind == asan ]]; then
      ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
    else
      status=0
      for d in "${tsan_dirs[@]}"; do
        ctest --test-dir "$build/$d" --output-on-failure -j "$jobs" --timeout 900 || status=1
      done
      exit $status
    fi
  ) || { echo "== $kind: tests failed"; failed=1; }
  if ! zx_sanitizer_reports "$reports"; then
    echo "== $kind: sanitizer reports above"
    failed=1
  else
    echo "== $kind: no sanitizer report"
  fi
done
exit $failed
