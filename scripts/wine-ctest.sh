#!/usr/bin/env bash
# Runs the tests of a Windows build under Wine:
#   scripts/wine-ctest.sh BUILD_DIR [ctest arguments...]
# - the Wine of the build's architecture (64-bit for build-win64, 32-bit for
#   build-win32) and a private prefix of that architecture in
#   BUILD_DIR/wine-prefix, made on first use (scripts/wine-prefix.sh);
# - one Wine server for the whole run, started beforehand with every standard
#   stream away from ctest's (its helper processes would otherwise inherit
#   ctest's pipe, and ctest would never end), stopped afterwards;
# - the broker through which the Windows tests start the loopback servers on
#   the Linux side (tools/testserver/broker.py), address in ZX_TEST_BROKER;
# - a private X server (Xvfb) for the tests of real windows: Wine draws
#   Windows' windows on it.
# Every Wine step that fails says so with Wine's own words.
set -euo pipefail
trap 'echo "wine-ctest: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: wine-ctest.sh BUILD_DIR [ctest arguments]}" && pwd)"
shift
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"

arch="$(zx_wine_build_arch "$build")"
zx_wine_require_runnable "$build" "the tests of $build cannot run"
zx_wine_use "$arch"
export WINEPREFIX="${ZX_WINE_PREFIX:-$build/wine-prefix}"
wine="$WINELOADER"

state="$(mktemp -d "${TMPDIR:-/tmp}/zx-wine-ctest.XXXXXX")"
broker_pid=""
ZX_XVFB_PID=""
cleanup() {
  [[ -n "$broker_pid" ]] && kill "$broker_pid" 2>/dev/null && wait "$broker_pid" 2>/dev/null
  wineserver -k </dev/null >/dev/null 2>&1 || true
  [[ -n "$ZX_XVFB_PID" ]] && kill "$ZX_XVFB_PID" 2>/dev/null && wait "$ZX_XVFB_PID" 2>/dev/null
  rm -rf "$state"
}
trap cleanup EXIT

# The X server comes first: the Wine server started below keeps the display
# it was started with.
zx_start_xvfb "$state/xvfb.log"

export ZX_WINE_STEP_LOG="$state/wine.log"

# A server of an earlier run of this prefix may still be on its way out (or
# left by a run that was killed); it would keep that run's display, and a new
# persistent one can only start after it has gone.
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1 || true
# The prefix (made on first use, the skins' faces mapped), then the
# persistent server of this run.
"$root/scripts/wine-prefix.sh" "$arch" "$WINEPREFIX"
wineserver -w </dev/null >/dev/null 2>&1 || true
zx_wine_step "starting the Wine server" wineserver -p
# Wine's background services start with the first program; started here, with
# no streams to inherit, they cannot hold ctest's pipes open.
zx_wine_step "starting Wine's services" "$wine" cmd /c exit

mkfifo "$state/broker.in"
python3 "$root/tools/testserver/broker.py" --port-file "$state/broker.port" \
  <"$state/broker.in" >/dev/null 2>"$state/broker.log" &
broker_pid=$!
exec {hold}>"$state/broker.in"
for _ in $(seq 100); do
  [[ -s "$state/broker.port" ]] && break
  sleep 0.1
done
if [[ ! -s "$state/broker.port" ]]; then
  echo "wine-ctest: the server broker did not start:" >&2
  cat "$state/broker.log" >&2
  exit 1
fi
export ZX_TEST_BROKER="127.0.0.1:$(cut -d' ' -f2 "$state/broker.port")"

status=0
ctest --test-dir "$build" "$@" || status=$?
exec {hold}>&-
exit $status
