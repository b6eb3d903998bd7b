#!/usr/bin/env bash
# Builds the third-party libraries of a Windows target from Debian's own
# source packages: zlib, libcurl (Schannel for TLS, native Windows threads,
# no optional libraries), liblzma and libarchive (only what the skin
# archive's 7z reader needs), pixman and cairo (image surfaces only) and
# GoogleTest (the sources shipped with libgtest-dev). All are static. They go
# into a cache folder outside the clone, keyed by the source versions, the
# cross compiler, the autotools that regenerate cairo's build files and this
# script, so a second run only checks the key. Says how long each library
# took, and prints the prefix on its last line.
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
sources=(zlib curl xz-utils libarchive pixman cairo)
key_text="$arch $gtest_version
$(for package in "${sources[@]}"; do echo "$package $(source_versions "$package" | head -1)"; done)
$(dpkg-query -W -f='${Package} ${Version}\n' autoconf automake libtool)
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
  if [[ "${2:-}" == upstream-ok ]]; then
    fetch_upstream "$package" && return 0
  fi
  echo "win32-deps: no source of $package could be fetched (are deb-src entries enabled? run scripts/setup.sh)" >&2
  return 1
}

# For a package asked for with "upstream-ok" (pixman: this build uses none of
# Debian's packaging): when the archive serves its upstream tarball (checked
# against the archive's hashes by apt) but not Debian's diff, the tarball is
# built as it is, and both the output and SOURCES say so.
fetch_upstream() {
  local package="$1" version tarball
  for version in $(source_versions "$package"); do
    rm -rf "$work/src-$package"
    mkdir -p "$work/src-$package"
    if (cd "$work/src-$package" && apt-get source -qq --download-only --tar-only "$package=$version" >/dev/null 2>&1); then
      tarball="$(find "$work/src-$package" -maxdepth 1 -name '*.orig.tar.*' | head -1)"
      [[ -n "$tarball" ]] || continue
      tar -xf "$tarball" -C "$work/src-$package"
      echo "win32-deps: Debian's changes to $package $version are not served; building its upstream tarball" >&2
      echo "$package $version (upstream tarball only)" >>"$prefix/SOURCES"
      find "$work/src-$package" -mindepth 1 -maxdepth 1 -type d | head -1
      return 0
    fi
  done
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

# Autotools projects: the cross compiler's triplet, and static libraries only.
triplet="$arch-w64-mingw32"
configure_cross() {
  quiet ./configure --host="$triplet" --prefix="$prefix" --enable-static --disable-shared \
    CC="$triplet-gcc-posix" CFLAGS="-O2" PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= "$@"
}

# Wall-clock time of each library, said when it is done.
started=0
begin() {
  started="$(date +%s%N)"
}
done_with() {
  local tenths=$((($(date +%s%N) - started) / 100000000))
  echo "win32-deps: $1 ($arch) built in $((tenths / 10)).$((tenths % 10)) s" >&2
}

echo "win32-deps: building zlib, libcurl, liblzma, libarchive, pixman, cairo and GoogleTest for $arch into $prefix" >&2

begin
zlib_src="$(fetch_source zlib)"
cmake_cross -S "$zlib_src" -B "$work/build-zlib"
quiet cmake --build "$work/build-zlib" -j "$jobs" --target zlibstatic
install -D -m644 "$work/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"
install -D -m644 "$zlib_src/zlib.h" "$prefix/include/zlib.h"
install -D -m644 "$work/build-zlib/zconf.h" "$prefix/include/zconf.h"
done_with zlib

begin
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
done_with libcurl

# liblzma alone: the 7z reader's LZMA and LZMA2 decoders. Users of the static
# library define LZMA_API_STATIC (libarchive's build finds that out itself).
begin
xz_src="$(fetch_source xz-utils)"
cmake_cross -S "$xz_src" -B "$work/build-xz" -DBUILD_TESTING=OFF
quiet cmake --build "$work/build-xz" -j "$jobs" --target liblzma
install -D -m644 "$work/build-xz/liblzma.a" "$prefix/lib/liblzma.a"
install -D -m644 "$xz_src/src/liblzma/api/lzma.h" "$prefix/include/lzma.h"
install -D -m644 -t "$prefix/include/lzma" "$xz_src"/src/liblzma/api/lzma/*.h
done_with liblzma

# libarchive's static library with zlib and liblzma from above and every other
# optional library, the tools and the tests off. Its users define
# LIBARCHIVE_STATIC.
begin
archive_src="$(fetch_source libarchive)"
cmake_cross -S "$archive_src" -B "$work/build-archive" \
  -DENABLE_ZLIB=ON -DENABLE_LZMA=ON \
  -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_OPENSSL=OFF -DENABLE_CNG=OFF -DENABLE_LIBB2=OFF \
  -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF -DENABLE_BZip2=OFF -DENABLE_LIBXML2=OFF \
  -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF -DENABLE_LIBGCC=OFF -DENABLE_XATTR=OFF -DENABLE_ACL=OFF \
  -DENABLE_ICONV=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
  -DENABLE_COVERAGE=OFF -DENABLE_INSTALL=OFF -DENABLE_WERROR=OFF -DPOSIX_REGEX_LIB=NONE
quiet cmake --build "$work/build-archive" -j "$jobs" --target archive_static
install -D -m644 "$work/build-archive/libarchive/libarchive_static.a" "$prefix/lib/libarchive.a"
install -m644 "$archive_src/libarchive/archive.h" "$archive_src/libarchive/archive_entry.h" "$prefix/include/"
done_with libarchive

# pixman with the configure script its tarball carries (no extra build tool
# needed); only the library, with its run-time chosen x86 SIMD paths.
begin
pixman_src="$(fetch_source pixman upstream-ok)"
(
  cd "$pixman_src"
  configure_cross --disable-gtk --disable-libpng --disable-openmp --disable-timers --disable-gnuplot \
    --disable-loongson-mmi --disable-vmx --disable-arm-simd --disable-arm-neon --disable-arm-a64-neon \
    --disable-arm-iwmmxt --disable-mips-dspr2
  quiet make -C pixman -j "$jobs" libpixman-1.la
  quiet make -C pixman install-libLTLIBRARIES install-libpixmanincludeHEADERS
  quiet make install-pkgconfigDATA
)
done_with pixman

# cairo 1.16 with image surfaces only. Debian's patches change configure.ac
# and Makefile.am files, so the build files are regenerated first, as
# Debian's own build does; the documentation is never built, so gtk-doc's
# configure macro only has to turn its conditionals off (and its own set-up
# tool is not needed). Users of the static library define
# CAIRO_WIN32_STATIC_BUILD.
# - cairo's file opening on Windows converts UTF-8 names with a function that
#   only its Windows font back-end would otherwise turn on;
# - a static library exports nothing, and the Windows symbol file clashes with
#   the symbol pattern Debian's patch adds, so neither is used.
begin
cairo_src="$(fetch_source cairo)"
(
  cd "$cairo_src"
  cat >>acinclude.m4 <<'M4'

AC_DEFUN([GTK_DOC_CHECK], [
  AM_CONDITIONAL([ENABLE_GTK_DOC], [false])
  AM_CONDITIONAL([GTK_DOC_BUILD_HTML], [false])
  AM_CONDITIONAL([GTK_DOC_BUILD_PDF], [false])
  AM_CONDITIONAL([GTK_DOC_USE_LIBTOOL], [true])
  AM_CONDITIONAL([GTK_DOC_USE_REBASE], [false])
])
M4
  quiet env GTKDOCIZE=true autoreconf --force --install
  configure_cross CPPFLAGS=-DCAIRO_HAS_UTF8_TO_UTF16=1 \
    --disable-xlib --disable-xlib-xrender --disable-xcb --disable-xlib-xcb --disable-xcb-shm \
    --disable-qt --disable-quartz --disable-quartz-font --disable-quartz-image --disable-win32 \
    --disable-win32-font --disable-os2 --disable-beos --disable-drm --disable-gallium \
    --disable-png --disable-gl --disable-glesv2 --disable-glesv3 --disable-cogl --disable-directfb \
    --disable-vg --disable-egl --disable-glx --disable-wgl --disable-script --disable-ft --disable-fc \
    --disable-ps --disable-pdf --disable-svg --disable-tee --disable-xml --disable-gobject \
    --disable-trace --disable-interpreter --disable-symbol-lookup --disable-perf-utils \
    --disable-full-testing --disable-valgrind --without-x
  no_symbol_files=(export_symbols= cairo_def_dependency=)
  quiet make -C src -j "$jobs" libcairo.la "${no_symbol_files[@]}"
  quiet make -C src install-libLTLIBRARIES install-cairoincludeHEADERS install-nodist_cairoincludeHEADERS \
    "${no_symbol_files[@]}"
)
done_with cairo

begin
cmake_cross -S /usr/src/googletest -B "$work/build-gtest" -Dgtest_disable_pthreads=OFF
quiet cmake --build "$work/build-gtest" -j "$jobs"
quiet cmake --install "$work/build-gtest"
echo "googletest $gtest_version (libgtest-dev)" >>"$prefix/SOURCES"
done_with GoogleTest

touch "$prefix/.complete"
echo "$prefix"
