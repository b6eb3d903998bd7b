#!/usr/bin/env bash
# Builds the Windows programs a vendor ships: installer.exe and
# engine-cli.exe, 32-bit, size-optimised, stripped, with their version
# resource and manifest, the same bytes from the same commit wherever built.
#
#   scripts/release-win32.sh [BUILD_DIR]     (default build-release-win32/)
#   ZX_WIN_ARCH=x86_64 makes the same programs as 64-bit ones (not shipped;
#   they let the release checks run a release program under 64-bit Wine).
#
# When ZX_SIGN_PKCS12 names the vendor's code-signing key and certificate (a
# PKCS#12 file, its password in ZX_SIGN_PASSWORD), the programs are signed
# by scripts/sign-win32.sh. Prints the folder of the programs last.
set -euo pipefail
trap 'echo "release-win32: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="${ZX_WIN_ARCH:-i686}"
build="${1:-$root/build-release-win32}"
prefix="$("$root/scripts/win32-deps.sh" "$arch" | tail -1)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" \
  -DZX_WIN32_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=MinSizeRel -DZX_RELEASE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target installer engine-cli
programs=("$build/bin/installer.exe" "$build/bin/engine-cli.exe")
if [[ -n "${ZX_SIGN_PKCS12:-}" ]]; then
  "$root/scripts/sign-win32.sh" "${programs[@]}"
fi
for p in "${programs[@]}"; do
  printf 'release-win32: %s  %d bytes\n' "$(basename "$p")" "$(stat -c %s "$p")"
done
echo "$build/bin"
