#!/usr/bin/env bash
# Shows the installer at work, end to end:
#   1. installs the Debian packages it needs and builds the installer and the
#      demo installation package (their output goes to a log file),
#   2. starts nginx on a free loopback port serving the package the way the
#      real download server does (the package address redirects to a folder
#      named after the package's MD5 digest) and a loopback analytics endpoint,
#   3. runs build/bin/installer -downloadurl=<that address>:
#      - with a desktop ($DISPLAY or $WAYLAND_DISPLAY usable) its window opens
#        for you, and the script waits until you are done;
#      - without one it starts a private X server and goes through the
#        installation like a user (立即安装, the finish page, 立即体验),
#        saving a screenshot of every page it passes,
#   4. prints where the product was installed and the analytics records that
#      arrived.
# Everything is written below one sandbox folder (HOME included, so desktop
# entries and settings stay out of your own); the servers stop on exit.
# BUILD_DIR chooses the build folder (default: build).
#
#   scripts/demo.sh --windows
# does the same with the Windows programs under Wine: installer.exe and a
# Windows build of the demo package, cross-built (the 32-bit product where
# this machine runs 32-bit programs, else the 64-bit build), in a Wine
# prefix of their own below the sandbox; the records go to its registry.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
sandbox="$(mktemp -d "${TMPDIR:-/tmp}/zx-demo.XXXXXX")"
log="$sandbox/setup-and-build.log"

step() {
  local what="$1"
  shift
  printf '== %s ... ' "$what"
  if "$@" >>"$log" 2>&1; then
    echo done
  else
    echo failed
    echo "The output is in $log" >&2
    exit 1
  fi
}

windows=0
case "${1:-}" in
  --windows) windows=1 ;;
  "") ;;
  *) echo "usage: scripts/demo.sh [--windows]" >&2; exit 2 ;;
esac

step "Installing the Debian packages it needs" "$root/scripts/setup.sh"
if ((windows)); then
  # shellcheck source=wine-env.sh
  source "$root/scripts/wine-env.sh"
  arch=i686
  can=0
  zx_wine_can_run_32bit || can=$?
  case $can in
    0) ;;
    1) arch=x86_64; echo "== This machine cannot run 32-bit programs: the 64-bit Windows build is shown" ;;
    *) exit 1 ;;
  esac
  [[ $arch == i686 ]] && build="${WIN32_BUILD_DIR:-$root/build-win32}" || build="${WIN64_BUILD_DIR:-$root/build-win64}"
  step "Cross-building installer.exe and the demo package ($arch) in $build" \
    env ZX_WIN_ARCH="$arch" WIN32_BUILD_DIR="$build" ZX_BUILD_TARGETS="installer demo-package" \
    "$root/scripts/build-win32.sh"
  installer="$build/bin/installer.exe"
else
  step "Configuring the build in $build" cmake -S "$root" -B "$build" -G Ninja
  step "Building the installer and the demo package" cmake --build "$build" --target installer demo-package
  installer="$build/bin/installer"
fi

# The system's interpreter: Debian's Pillow (screenshots) belongs to it.
python=/usr/bin/python3
[[ -x "$python" ]] || python="$(command -v python3)"

desktop_usable() {
  if [[ -n "${WAYLAND_DISPLAY:-}" ]]; then
    local socket="$WAYLAND_DISPLAY"
    [[ "$socket" == /* ]] || socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$socket"
    [[ -S "$socket" ]] && return 0
  fi
  [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1
}

args=(--installer "$installer" --package "$build/demo-package/ZXZaduvEzerir_setup.exe"
      --workdir "$sandbox")
if ((!windows)) && desktop_usable; then
  echo "== Running the installer on your desktop"
  args+=(--desktop)
else
  echo "== No desktop here: running the installer on a private X server and clicking through it"
  args+=(--virtual "$sandbox/screenshots")
fi
status=0
"$python" "$root/tests/e2e/demo_walkthrough.py" "${args[@]}" || status=$?

echo
echo "The installer's trace lines are in $sandbox/sandbox/installer.log."
echo "The download engine alone, without a window: engine-cli (see README.md, Running the installer)."
echo "To remove everything the demo wrote: rm -rf \"$sandbox\""
exit "$status"
