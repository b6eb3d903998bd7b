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

# One Wine step: its output kept in the file ZX_WINE_STEP_LOG (never a pipe
# a Wine server could hold open) and shown, with what failed, when it fails;
# the calling script then ends with status 1.
zx_wine_step() {
  local what="$1" status=0
  shift
  "$@" </dev/null >"$ZX_WINE_STEP_LOG" 2>&1 || status=$?
  if ((status != 0)); then
    echo "$(basename "$0"): $what failed (status $status); Wine said:" >&2
    sed 's/^/  /' "$ZX_WINE_STEP_LOG" >&2
    exit 1
  fi
}

# Starts a private X server (Xvfb, 1280 x 1024) for Windows programs' windows
# and exports its DISPLAY; ZX_XVFB_PID names it for the caller to stop. Its
# messages go to the file given. Fails, with Xvfb's words, when it does not
# start.
zx_start_xvfb() {
  local log="$1" fd display=""
  if ! command -v Xvfb >/dev/null; then
    echo "$(basename "$0"): Xvfb is missing, so Windows programs have no display (install xvfb: scripts/setup.sh)" >&2
    return 1
  fi
  # Xvfb writes its display number to the descriptor once it accepts.
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset </dev/null >"$log" 2>&1 &
  ZX_XVFB_PID=$!
  for _ in $(seq 100); do
    if read -r -t 0.1 -u "$fd" display && [[ -n "$display" ]]; then break; fi
    kill -0 "$ZX_XVFB_PID" 2>/dev/null || break
  done
  exec {fd}<&-
  if [[ -z "$display" ]]; then
    echo "$(basename "$0"): Xvfb did not start; it said:" >&2
    sed 's/^/  /' "$log" >&2
    return 1
  fi
  export DISPLAY=":$display"
}

# Ends the calling script (status 1) unless this machine can run programs of
# the Windows build folder given: a 32-bit build needs 32-bit programs to
# run. `what` says what could then not be done.
zx_wine_require_runnable() {
  local build="$1" what="$2" arch refused=0
  arch="$(zx_wine_build_arch "$build")" || exit 1
  [[ "$arch" == i686 ]] || return 0
  zx_wine_can_run_32bit || refused=$?
  if ((refused == 1)); then
    echo "$(basename "$0"): 32-bit programs cannot run on this machine, so $what:" >&2
    echo "  $ZX_WINE_32BIT_REFUSAL" >&2
  fi
  ((refused == 0)) || exit 1
}
