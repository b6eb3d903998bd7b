#!/usr/bin/env bash
# Renders every page of the main window and every prompt from the built skin
# archive offscreen, in the states the installer shows them, into
# BUILD_DIR/skin/screenshots/ (or OUT_DIR). The README's pictures come from the
# real windows instead: scripts/screenshots.sh.
#   skin/render-screenshots.sh [BUILD_DIR [OUT_DIR [SKIN-RENDER OPTIONS...]]]   (default: build)
# A Windows build's skin-render.exe is run through SKIN_RENDER_RUNNER (the
# Wine loader); the options after OUT_DIR (for example --no-text) go to every
# render.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-$build/skin/screenshots}"
shift $(($# < 2 ? $# : 2))
common=("$@")
render=("$build/bin/skin-render")
if [[ ! -e "${render[0]}" && -e "$build/bin/skin-render.exe" ]]; then
  [[ -n "${SKIN_RENDER_RUNNER:-}" ]] || { echo "a Windows build: set SKIN_RENDER_RUNNER to the Wine loader" >&2; exit 1; }
  render=("$SKIN_RENDER_RUNNER" "$build/bin/skin-render.exe")
fi
archive="$build/skin/skin.7z"
for f in "${render[-1]}" "$archive"; do
  [[ -e "$f" ]] || { echo "missing $f: build the skin-render and zx_skin_archive targets first" >&2; exit 1; }
done
mkdir -p "$out"

shot() { # OUT LAYOUT [skin-render options...]
  local name="$1" layout="$2"
  shift 2
  "${render[@]}" --archive "$archive" "$layout" "$out/$name" "$@" ${common[@]+"${common[@]}"}
  echo "$out/$name"
}

# Main window. The page backgrounds and title items are what the window's
# page-change handler sets for each page.
shot main-0-welcome.png MainWnd.xml
shot main-1-custom.png MainWnd.xml \
  --select mainTabLt=1 --select titleTabLt=1 \
  --set 'winCtn.bkimage=res\mainWnd\bg2.png' \
  --set 'installDirEdit.text=/home/user/.local/opt/ZXZaduvEzerir'
# skin-render does not know the installer's own animation control, so the
# frame that control shows is painted on the box that holds it.
shot main-2-progress.png MainWnd.xml \
  --select mainTabLt=2 \
  --set 'winCtn.bkimage=res\mainWnd\bg3.png' --set titleGrpCtn.visible=false \
  --set 'progressAnBox.bkimage=res\mainWnd\installBtnAnimate\000.png' \
  --set 'progressLb.text=正在安装中:45%，请稍候...' --set installPrg.value=45
shot main-3-finished.png MainWnd.xml \
  --select mainTabLt=3 --select titleTabLt=2 \
  --set 'winCtn.bkimage=res\mainWnd\bg4.png'

# Prompts, with the texts the main window passes to the two message boxes.
shot prompt-exit.png ExitTipWnd.xml
shot prompt-installed.png InstalledPathTipWnd.xml
shot prompt-network.png NetworkTipWnd.xml
shot prompt-message1-running.png MessageBox1Wnd.xml \
  --set 'captionLbl.text=温馨提示' \
  --set "textLbl.text=安装程序检测到Zorvix视频转换器"$'\r\n'"正在运行，请退出程序后再安装"
shot prompt-message2-disk.png MessageBox2Wnd.xml \
  --set 'captionLbl.text=温馨提示' \
  --set 'textLbl.text=当前磁盘剩余空间低于1GB，请修改安装路径'
