#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test; then compiles
# the libraries with annotated locks with Clang's thread-safety analysis; then builds the
# UI framework and the window layer under AddressSanitizer (with
# UndefinedBehaviorSanitizer) and runs their tests again there, in the
# configuration and with the options of scripts/sanitize.sh; then cross-builds
# the Windows programs and runs their tests under Wine: the 64-bit build (the
# test vehicle) always, the 32-bit build (the product) wherever this machine
# can run 32-bit programs; where it cannot, the 32-bit build is still built
# and the script says in one line that its tests were skipped; then builds
# the shipped 32-bit programs twice and checks them (scripts/release-win32.sh,
# tests/release).
#
#   ZX_SKIP_WIN32=1  leaves the Windows builds out of a quick local run (never
#                    honoured in CI)
set -euo pipefail
trap 'echo "test.sh: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "${BUILD_DIR:-$root/build}" && ctest --output-on-failure -j "$(nproc)" --timeout 600)

# The libraries whose locks carry annotations, compiled by Clang, whose
# thread-safety analysis fails the build on a guarded member used without
# its lock (the other builds use GCC, which ignores the annotations).
echo "== Clang's thread-safety analysis: utils, download, analytics"
clang_build="${CLANG_BUILD_DIR:-$root/build-clang}"
CC=clang CXX=clang++ cmake -S "$root" -B "$clang_build" -G Ninja -DZX_SKIP="tests;tools;bench" >/dev/null
cmake --build "$clang_build" -j "$(nproc)" --target zx_utils zx_download zx_collector zx_tracker

windows_tests() {
  if [[ -n "${ZX_SKIP_WIN32:-}" ]]; then
    if [[ -z "${CI:-}" ]]; then
      echo "== Windows builds and their Wine tests SKIPPED (ZX_SKIP_WIN32 is set)"
      return 0
    fi
    echo "== ZX_SKIP_WIN32 is ignored in CI"
  fi
  local status=0 win64="${WIN64_BUILD_DIR:-$root/build-win64}" win32="${WIN32_BUILD_DIR:-$root/build-win32}"
  local release="$root/build-release-win32" twin="$root/build-release-win32-twin"
  # The 64-bit build runs under 64-bit Wine on every machine: it is the one
  # whose tests always run.
  echo "== Windows build, 64-bit (x86_64, the test vehicle), tests under 64-bit Wine"
  ZX_WIN_ARCH=x86_64 WIN32_BUILD_DIR="$win64" "$root/scripts/build-win32.sh" || return 1
  # The 32-bit build and the two release builds (the second, in another
  # folder, shows that the shipped bytes do not depend on where they were
  # built) compile while the 64-bit tests run: those mostly wait on Wine and
  # the loopback servers. Their output is shown once they are done.
  local log32 pid32
  log32="$(mktemp "${TMPDIR:-/tmp}/zx-build-win32.XXXXXX")"
  (
    ZX_WIN_ARCH=i686 WIN32_BUILD_DIR="$win32" "$root/scripts/build-win32.sh" &&
      echo "== Release builds: $release and $twin" &&
      rm -rf "$twin" &&
      "$root/scripts/release-win32.sh" "$release" &&
      "$root/scripts/release-win32.sh" "$twin"
  ) >"$log32" 2>&1 &
  pid32=$!
  "$root/scripts/wine-ctest.sh" "$win64" --output-on-failure -j "$(nproc)" --timeout 600 || status=1
  echo "== Windows build, 32-bit (i686, the product), tests under 32-bit Wine"
  local built32=0
  wait "$pid32" || built32=$?
  cat "$log32"
  rm -f "$log32"
  ((built32 == 0)) || return 1
  local can=0
  zx_wine_can_run_32bit || can=$?
  case $can in
    0) "$root/scripts/wine-ctest.sh" "$win32" --output-on-failure -j "$(nproc)" --timeout 600 || status=1 ;;
    1) echo "32-bit programs cannot run on this machine: the 32-bit Windows tests are skipped; the 64-bit build was tested" ;;
    *) status=1 ;;
  esac
  echo "== Release checks: size, version resource, manifest, signature, reproducibility"
  # Debian's interpreter: the release checks need its pefile module.
  ZX_RELEASE_BIN="$release/bin" ZX_RELEASE_TWIN_BIN="$twin/bin" ZX_TESTED_BIN="$win32/bin" \
    ZX_WINE_PREFIX="$win32/wine-prefix" /usr/bin/python3 -m unittest -v "$root/tests/release/test_release.py" ||
    status=1
  return $status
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
