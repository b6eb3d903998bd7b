#!/usr/bin/env bash
# Sets up the machine, builds the installer and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
bin="${BUILD_DIR:-$root/build}/bin"

echo "== Running the installer's startup: hardening, crash filter, transfer library,"
echo "   single-instance guard and command-line switches. The installer window is"
echo "   not part of this build yet, so the run ends right after the startup."
set +e
"$bin/installer" -downloadtype=3 -ischecknet=false
rc=$?
set -e
echo "   installer exited with status $rc (0 = normal run, 255 = another installer is running)"
