#!/usr/bin/env bash
# skin-render from the command line: a demo layout from a folder and from a
# 7z archive made here, tab selection, attribute overrides, warnings, errors.
set -euo pipefail
# Usage: skin_render_test.sh <demo skin folder> <command that runs skin-render...>
demo="$1"
shift
render=("$@")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
is_png() { [[ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]]; }

"${render[@]}" --dir "$demo" demo.xml "$work/dir.png" || fail "render from a folder"
is_png "$work/dir.png" || fail "no PNG written"

(cd "$demo" && 7z a -t7z -bd -y "$work/skin.7z" demo.xml res > /dev/null)
"${render[@]}" --archive "$work/skin.7z" DEMO.xml "$work/archive.png" || fail "render from an archive"
cmp -s "$work/dir.png" "$work/archive.png" || fail "folder and archive give different pictures"

"${render[@]}" --archive "$work/skin.7z" demo.xml "$work/page1.png" --select pages=1 --set progress.value=10 \
  || fail "select and set"
cmp -s "$work/dir.png" "$work/page1.png" && fail "selecting page 1 changed nothing"

# Texts and paths outside the ASCII range arrive whole (a Windows program's
# narrow arguments would turn them into question marks).
mkdir -p "$work/皮肤"
"${render[@]}" --dir "$demo" demo.xml "$work/皮肤/关闭.png" --set 'closebtn.text=关闭窗口' \
  || fail "render into a Chinese folder name"
is_png "$work/皮肤/关闭.png" || fail "no PNG written into a Chinese folder name"
"${render[@]}" --dir "$demo" demo.xml "$work/marks.png" --set 'closebtn.text=????'
cmp -s "$work/皮肤/关闭.png" "$work/marks.png" && fail "Chinese text drawn as question marks"

# A refused archive says why, not only that it was refused.
printf 'not an archive at all' > "$work/garbage.7z"
if "${render[@]}" --archive "$work/garbage.7z" demo.xml "$work/x.png" 2> "$work/err.txt"; then fail "garbage accepted"; fi
grep -q 'is not a readable skin archive: ..' "$work/err.txt" || fail "no reason for garbage: $(cat "$work/err.txt")"
grep -q 'no reason given' "$work/err.txt" && fail "garbage refused without a reason"
head -c $((17 << 20)) /dev/zero > "$work/zeros.bin"
(cd "$work" && 7z a -t7z -bd -y "$work/zeros.7z" zeros.bin > /dev/null)
if "${render[@]}" --archive "$work/zeros.7z" demo.xml "$work/x.png" 2> "$work/err.txt"; then fail "17 MiB unpacked accepted"; fi
grep -q 'is not a readable skin archive: .*MiB' "$work/err.txt" || fail "no size in the reason: $(cat "$work/err.txt")"

cat > "$work/unknown.xml" <<'XML'
<Window size="50,20"><HorizontalLayout><Gizmo/><Label text="x"/></HorizontalLayout></Window>
XML
"${render[@]}" --dir "$work" unknown.xml "$work/unknown.png" 2> "$work/err.txt" || fail "unknown control"
grep -q 'unknown control "Gizmo"' "$work/err.txt" || fail "no warning for the unknown control"

echo '<Window size="50,20"><Label text='"'"'x'"'"'/></Window>' > "$work/bad.xml"
if "${render[@]}" --dir "$work" bad.xml "$work/bad.png" 2> "$work/err.txt"; then fail "bad layout accepted"; fi
grep -q 'Expected attribute value' "$work/err.txt" || fail "no parse error text"
if "${render[@]}" 2> /dev/null; then fail "no arguments accepted"; fi
echo "skin-render: all checks passed"
