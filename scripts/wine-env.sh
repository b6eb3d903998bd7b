# Sourced by the scripts that run Windows programs under Wine: which Windows
# build a folder holds, the Wine settings for it, and whether this machine can
# run 32-bit programs at all.

# The architecture of a Windows build folder (i686 or x86_64), read from the
# toolchain file it was configured with.
zx_wine_build_arch() {
  local toolchain
  toolchain="$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null)"
  case "$toolchain" in
    *mingw-w64-x86_64.cmake) echo x86_64 ;;
    *mingw-w64-i686.cmake) echo i686 ;;
    *)
      echo "wine: $1 is not a Windows build folder (no mingw-w64 toolchain in its CMakeCache.txt)" >&2
      return 1
      ;;
  esac
}

# Exports the Wine settings for a build of the given architecture. Debian's
# "wine" launcher always takes the 32-bit loader when it is installed, so the
# loader is named here.
zx_wine_use() {
  case "$1" in
    x86_64) export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 ;;
    i686) export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine ;;
    *) echo "wine: unknown architecture '$1'" >&2; return 1 ;;
  esac
  export WINEDEBUG="${WINEDEBUG:--all}"
  # No desktop integration, no Mono or Gecko installers, and no crash
  # debugger: a crashing test program must end with its exception code (Wine 8
  # ignores the AeDebug setting for that).
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d}"
}

# A real attempt to run a 32-bit program: the 32-bit Wine loader itself.
# Returns 0 when it runs, 1 when the kernel refuses 32-bit programs (the
# reason in ZX_WINE_32BIT_REFUSAL), and 2, with Wine's own message, when it
# fails for any other reason (a broken installation is an error, not a skip).
zx_wine_can_run_32bit() {
  local out status=0
  out="$(/usr/lib/wine/wine --version 2>&1 </dev/null)" || status=$?
  ((status == 0)) && return 0
  if ((status == 126)) && [[ "$out" == *"Exec format error"* ]]; then
    ZX_WINE_32BIT_REFUSAL="$out"
    return 1
  fi
  echo "wine: the 32-bit Wine loader failed (status $status): $out" >&2
  return 2
}
