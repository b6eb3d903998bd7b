#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test; then builds the
# UI framework and the window layer under AddressSanitizer (with
# UndefinedBehaviorSanitizer) and runs their tests again there, in the
# configuration and with the options of scripts/sanitize.sh; then cross-builds
# the 32-bit Windows programs and runs their tests under Wine.
#
#   ZX_SKIP_WIN32=1  leaves the Windows build out of a quick local run (never
#                    honoured in CI)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "${BUILD_DIR:-$root/build}" && ctest --output-on-failure -j "$(nproc)" --timeout 600)

windows_tests() {
  if [[ -n "${ZX_SKIP_WIN32:-}" ]]; then
    if [[ -z "${CI:-}" ]]; then
      echo "== Windows build and its Wine tests SKIPPED (ZX_SKIP_WIN32 is set)"
      return 0
    fi
    echo "== ZX_SKIP_WIN32 is ignored in CI"
  fi
  echo "== Windows build (mingw-w64, i686), tests under Wine"
  local win32="${WIN32_BUILD_DIR:-$root/build-win32}"
  WIN32_BUILD_DIR="$win32" "$root/scripts/build-win32.sh"
  "$root/scripts/wine-ctest.sh" "$win32" --output-on-failure -j "$(nproc)" --timeout 600
}

# shellcheck source=sanitizer-env.sh
source "$root/scripts/sanitizer-env.sh"
asan="${ASAN_BUILD_DIR:-$root/build-asan}"
dirs=()
for d in tests/skinui tests/windowing tests/skinwindow; do
  [[ -f "$root/$d/CMakeLists.txt" ]] && dirs+=("$d")
done
if ((${#dirs[@]} == 0)); then
  windows_tests
  exit 0
fi
echo "== AddressSanitizer: ${dirs[*]}"
zx_sanitizer_configure asan "$asan"
zx_sanitizer_build "$asan" "$(nproc)" "${dirs[@]}"
reports="$asan/sanitizer-reports"
rm -rf "$reports"
failed=0
(
  zx_sanitizer_options "$reports"
  status=0
  for d in "${dirs[@]}"; do
    ctest --test-dir "$asan/$d" --output-on-failure -j "$(nproc)" --timeout 600 || status=1
  done
  exit $status
) || failed=1
zx_sanitizer_reports "$reports" || failed=1
windows_tests || failed=1
exit $failed
