#!/usr/bin/env bash
# Builds the third-party libraries of a Windows target from Debian's own
# source packages: zlib, libcurl (Schannel for TLS, native Windows threads,
# no optional libraries) and GoogleTest (the sources shipped with
# libgtest-dev). They go into a cache folder outside the clone, keyed by the
# source versions, the cross compiler and this script, so a second run only
# checks the key. Prints the prefix on its last line.
#
#   scripts/win32-deps.sh [i686|x86_64]   (default i686, the product's)
#   ZX_WIN32_DEPS   cache root (default: ~/.cache/zx-win32-deps)
set -euo pipefail
trap 'echo "win32-deps: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="${1:-i686}"
case "$arch" in
  i686 | x86_64) ;;
  *) echo "win32-deps: unknown architecture '$arch' (i686 or x86_64)" >&2; exit 2 ;;
esac
cache="${ZX_WIN32_DEPS:-$HOME/.cache/zx-win32-deps}"
toolchain="$root/cmake/mingw-w64-$arch.cmake"
jobs="$(nproc)"

# Every version of a source package that the archive lists, newest first.
source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -Vru
}

gtest_version="$(dpkg-query -W -f='${Version}' libgtest-dev)"
key_text="$arch $(source_versions zlib | head -1) $(source_versions curl | head -1) $gtest_version
$("$arch-w64-mingw32-g++-posix" --version | head -1)
$(sha256sum "$0" "$toolchain" "$root/cmake/MingwToolchain.cmake" | cut -d' ' -f1)"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/zx-win32-deps.XXXXXX")"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

# The newest version whose source the archive serves: a security update's
# source is sometimes not served, and then its base version is used.
fetch_source() {
  local package="$1" version
  for version in $(source_versions "$package"); do
    rm -rf "$work/src-$package"
    mkdir -p "$work/src-$package"
    if (cd "$work/src-$package" && apt-get source -qq "$package=$version" >/dev/null 2>&1); then
      echo "$package $version" >>"$prefix/SOURCES"
      find "$work/src-$package" -mindepth 1 -maxdepth 1 -type d | head -1
      return 0
    fi
    echo "win32-deps: the source of $package $version is not served; trying an earlier version" >&2
  done
  echo "win32-deps: no source of $package could be fetched (are deb-src entries enabled? run scripts/setup.sh)" >&2
  return 1
}

# Runs a step with its output kept aside, and shows that output if it fails.
quiet() {
  if ! "$@" >"$work/step.log" 2>&1; then
    echo "win32-deps: this step failed: $*" >&2
    tail -n 80 "$work/step.log" >&2
    return 1
  fi
}

cmake_cross() {
  quiet cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZX_WIN32_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
}

echo "win32-deps: building zlib, libcurl and GoogleTest for $arch into $prefix" >&2

zlib_src="$(fetch_source zlib)"
cmake_cross -S "$zlib_src" -B "$work/build-zlib"
quiet cmake --build "$work/build-zlib" -j "$jobs" --target zlibstatic
install -D -m644 "$work/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"
install -D -m644 "$zlib_src/zlib.h" "$prefix/include/zlib.h"
install -D -m644 "$work/build-zlib/zconf.h" "$prefix/include/zconf.h"

curl_src="$(fetch_source curl)"
# Threaded name resolution uses Windows threads on this target; TLS is the
# system's Schannel; every optional library is off.
cmake_cross -S "$curl_src" -B "$work/build-curl" \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_MBEDTLS=OFF -DCURL_USE_WOLFSSL=OFF \
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
  -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_ZLIB=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
  -DENABLE_THREADED_RESOLVER=ON -DCURL_WINDOWS_SSPI=ON -DENABLE_UNICODE=OFF \
  -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_STATICLIB=ON
quiet cmake --build "$work/build-curl" -j "$jobs"
quiet cmake --install "$work/build-curl"

cmake_cross -S /usr/src/googletest -B "$work/build-gtest" -Dgtest_disable_pthreads=OFF
quiet cmake --build "$work/build-gtest" -j "$jobs"
quiet cmake --install "$work/build-gtest"
echo "googletest $gtest_version (libgtest-dev)" >>"$prefix/SOURCES"

touch "$prefix/.complete"
echo "$prefix"
