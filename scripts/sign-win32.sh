#!/usr/bin/env bash
# Signs Windows programs in place with the vendor's code-signing key
# (Authenticode, SHA-256):
#
#   ZX_SIGN_PKCS12=vendor.p12 ZX_SIGN_PASSWORD=... scripts/sign-win32.sh PROGRAM.exe...
#
#   ZX_SIGN_PKCS12         the key and certificate chain, a PKCS#12 file (never
#                          kept in the repository)
#   ZX_SIGN_PASSWORD       its password (from the environment, never a
#                          command-line argument of ours)
#   ZX_SIGN_TIMESTAMP_URL  a time-stamp service (RFC 3161) that countersigns,
#                          so the signature outlives the certificate; needs
#                          the network, so it is off unless set
set -euo pipefail
trap 'echo "sign-win32: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
: "${ZX_SIGN_PKCS12:?set ZX_SIGN_PKCS12 to the PKCS#12 file of the signing key}"
if [[ ! -r "$ZX_SIGN_PKCS12" ]]; then
  echo "sign-win32: cannot read $ZX_SIGN_PKCS12" >&2
  exit 1
fi
(($# > 0)) || { echo "usage: sign-win32.sh PROGRAM.exe..." >&2; exit 2; }
# The password reaches the tool through a file only this process can read.
work="$(mktemp -d "${TMPDIR:-/tmp}/zx-sign.XXXXXX")"
trap 'rm -rf "$work"' EXIT
umask 077
printf '%s' "${ZX_SIGN_PASSWORD:-}" >"$work/pass"
timestamp=()
[[ -n "${ZX_SIGN_TIMESTAMP_URL:-}" ]] && timestamp=(-ts "$ZX_SIGN_TIMESTAMP_URL")
for program in "$@"; do
  if ! osslsigncode sign -pkcs12 "$ZX_SIGN_PKCS12" -readpass "$work/pass" -h sha256 \
      -n "Zorvix视频转换器" "${timestamp[@]}" -in "$program" -out "$work/signed.exe" >"$work/log" 2>&1; then
    echo "sign-win32: signing $program failed:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  # Same permissions as before; the signed file replaces the program whole.
  chmod --reference="$program" "$work/signed.exe"
  mv -f "$work/signed.exe" "$program"
  echo "sign-win32: signed $program"
done
