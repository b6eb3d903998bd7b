#!/usr/bin/env bash
# Makes a Wine prefix ready for the Windows programs' tests and demos:
#   scripts/wine-prefix.sh ARCH PREFIX        (ARCH: i686 or x86_64)
# - made with wineboot on first use;
# - the skins' faces mapped to a Debian CJK face (a setting of the test
#   prefix, not of the product: real Windows has the faces the skins name);
# - windows not handed to an X window manager: the private X servers of the
#   tests and demos have none, and Wine would wait for one (about two seconds)
#   at every show and hide of a window.
# A Wine server already running for the prefix is used as it is. Every Wine
# step that fails says so with Wine's own words, and the script fails.
set -euo pipefail
trap 'echo "wine-prefix: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="${1:?usage: wine-prefix.sh ARCH PREFIX}"
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
zx_wine_use "$arch"
mkdir -p "$2"
export WINEPREFIX="$(cd "$2" && pwd)"
wine="$WINELOADER"
state="$(mktemp -d "${TMPDIR:-/tmp}/zx-wine-prefix.XXXXXX")"
trap 'rm -rf "$state"' EXIT

export ZX_WINE_STEP_LOG="$state/wine.log"

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "wine-prefix: making the $WINEARCH Wine prefix $WINEPREFIX"
  # Made with a home of its own: the prefix's Desktop, Documents and other
  # user folders become links into the home wineboot sees, which must not be
  # the real user's (programs under test write there).
  mkdir -p "$WINEPREFIX/home"
  zx_wine_step "making the Wine prefix" env -u XDG_DESKTOP_DIR HOME="$WINEPREFIX/home" \
    XDG_CONFIG_HOME="$WINEPREFIX/home/.config" XDG_DATA_HOME="$WINEPREFIX/home/.local/share" "$wine" wineboot -i
fi

# Wine has neither "微软雅黑" nor "宋体", so they and their English names are
# replaced by a Debian CJK face, whose file is linked into the prefix's font
# folder in case Wine does not scan the system's fonts.
cjk_face="WenQuanYi Micro Hei"
cjk_file=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc  # fonts-wqy-microhei
if [[ ! -f "$cjk_file" ]]; then
  echo "wine-prefix: $cjk_file is missing, so the skins' faces have nothing to map to (install fonts-wqy-microhei: scripts/setup.sh)" >&2
  exit 1
fi
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
ln -sfn "$cjk_file" "$WINEPREFIX/drive_c/windows/Fonts/$(basename "$cjk_file")"
faces=("微软雅黑" "Microsoft YaHei" "宋体" "SimSun" "新宋体" "NSimSun")
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for face in "${faces[@]}"; do
    printf '"%s"="%s"\r\n' "$face" "$cjk_face"
  done
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n"Managed"="N"\r\n'
} | iconv -f UTF-8 -t UTF-16 >"$state/fonts.reg"
# Wine sees the Linux file system as drive Z:.
zx_wine_step "mapping the skins' faces to '$cjk_face' (and leaving windows unmanaged)" "$wine" regedit /S "Z:${state//\//\\}\\fonts.reg"
# regedit says nothing when it fails, so the result is read back.
zx_wine_step "reading the face mapping back" "$wine" reg query 'HKCU\Software\Wine\Fonts\Replacements'
mapped="$(grep -c "$cjk_face" "$state/wine.log" || true)"
if ((mapped < ${#faces[@]})); then
  echo "wine-prefix: only $mapped of ${#faces[@]} face replacements are in the prefix; reg query said:" >&2
  sed 's/^/  /' "$state/wine.log" >&2
  exit 1
fi
zx_wine_step "reading the window setting back" "$wine" reg query 'HKCU\Software\Wine\X11 Driver' /v Managed
if ! grep -q 'Managed.*REG_SZ.*N' "$state/wine.log"; then
  echo "wine-prefix: the prefix's windows are still handed to a window manager; reg query said:" >&2
  sed 's/^/  /' "$state/wine.log" >&2
  exit 1
fi
