#!/usr/bin/env bash
# Runs the tests of the Windows build under Wine:
#   scripts/wine-ctest.sh BUILD_DIR [ctest arguments...]
# - a private 32-bit Wine prefix in BUILD_DIR/wine-prefix, made on first use;
# - one Wine server for the whole run, started beforehand with every standard
#   stream on /dev/null (its helper processes would otherwise inherit ctest's
#   pipe, and ctest would never end), stopped afterwards;
# - the broker through which the Windows tests start the loopback servers on
#   the Linux side (tools/testserver/broker.py), address in ZX_TEST_BROKER.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: wine-ctest.sh BUILD_DIR [ctest arguments]}" && pwd)"
shift

export WINEARCH=win32
export WINEPREFIX="${ZX_WINE_PREFIX:-$build/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No desktop integration, no Mono or Gecko installers, and no crash debugger:
# a crashing test program must end with its exception code (Wine 8 ignores
# the AeDebug setting for that).
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe,winedbg.exe=d}"
export DISPLAY=""

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "wine-ctest: making the Wine prefix $WINEPREFIX"
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w
fi

state="$(mktemp -d "${TMPDIR:-/tmp}/zx-wine-ctest.XXXXXX")"
broker_pid=""
cleanup() {
  [[ -n "$broker_pid" ]] && kill "$broker_pid" 2>/dev/null && wait "$broker_pid" 2>/dev/null
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT

# A server of an earlier run of this prefix may still be on its way out; a
# new persistent one can only start after it has gone.
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1 || true
wineserver -p </dev/null >/dev/null 2>&1
# Wine's background services start with the first program; started here, with
# no streams to inherit, they cannot hold ctest's pipes open.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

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
