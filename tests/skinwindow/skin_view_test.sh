#!/bin/sh
# skin-view end to end on the headless display: a screenshot run of the demo
# skin, and the two failures (no display, a layout that does not build).
# usage: skin_view_test.sh SKIN_VIEW DEMO_SKIN_DIR
set -u
tool=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A screenshot run: the window paints, its notifications are printed, the
# PNG holds the window and the room around it, the program ends with 0.
ZX_DISPLAY=headless "$tool" --dir "$demo" --screenshot "$work/shot.png" demo.xml >"$work/out" 2>"$work/err" ||
    fail "screenshot run ended with $? ($(cat "$work/err"))"
grep -q "^windowinit	" "$work/out" || fail "no windowinit line in: $(cat "$work/out")"
size=$(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", data[16:24]))' "$work/shot.png") || fail "no PNG written"
# The demo window is 600 x 400; 24 pixels of room on every side.
[ "$size" = "648x448" ] || fail "screenshot is $size"

# No display: one line on standard error, status 1.
ZX_DISPLAY=no-such-display "$tool" --dir "$demo" demo.xml >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "without a display the status is $status"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "expected one line on stderr, got: $(cat "$work/err")"

# A layout that does not build: the process ends with 1 and says why.
printf '<Window size="10,10"><VerticalLayout></Window>' >"$work/broken.xml"
ZX_DISPLAY=headless "$tool" --dir "$work" broken.xml >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || fail "a broken layout ends with $status"
grep -q "加载资源文件失败" "$work/err" || fail "no error line for the broken layout: $(cat "$work/err")"
echo "skin-view: ok"
