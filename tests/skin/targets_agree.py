#!/usr/bin/env python3
"""The installer's layouts drawn by the Linux build and by a Windows build
(under Wine) agree: the same skin must give the same pixels on both targets
except where their text engines draw glyphs differently, and the text must
sit in the same places.

Every shot of skin/render-screenshots.sh is rendered four times: by each
target with its text and with every text emptied (skin-render --no-text).
- The renders without text agree pixel for pixel within TOLERANCE.
- Where a target's text changed pixels (its render with text against its
  render without), widened by TEXT_MARGIN, is the text area; outside the
  union of both targets' text areas the renders with text agree too.
- Each target's text pixels lie within the other's text area (widened by
  PLACEMENT_MARGIN) for PLACEMENT_SHARE of them, and both leave ink.

  targets_agree.py --linux-build DIR --windows-build DIR --runner WINE_LOADER
                   [--side-by-side OUT_DIR]

--side-by-side writes each shot as Linux | Windows in one PNG, for the docs.
"""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageFilter

TOLERANCE = 2          # per channel, 0-255: rounding of the same compositing
TEXT_MARGIN = 2        # pixels around text where antialiasing may differ
PLACEMENT_MARGIN = 3   # how far the two text engines' glyphs may sit apart
PLACEMENT_SHARE = 0.85

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def render(build, out, runner, *options):
    env = dict(os.environ)
    if runner:
        env["SKIN_RENDER_RUNNER"] = runner
        # Outside scripts/wine-ctest.sh: the build's test prefix, which that
        # script made with the skins' fonts mapped.
        env.setdefault("WINEPREFIX", os.path.join(build, "wine-prefix"))
        env.setdefault("WINEDEBUG", "-all")
    done = subprocess.run(["bash", os.path.join(ROOT, "skin/render-screenshots.sh"), build, out, *options],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"FAIL: rendering with {build} ({' '.join(options) or 'text'}) ended with "
                 f"{done.returncode}:\n{done.stderr}")
    return sorted(os.path.basename(line) for line in done.stdout.split())


def load(path):
    return Image.open(path).convert("RGBA")


def beyond(a, b, tolerance):
    """A mask (mode "1"-like "L") of the pixels where any channel differs by more than tolerance."""
    diff = ImageChops.difference(a, b)
    bands = [band.point(lambda v: 255 if v > tolerance else 0) for band in diff.split()]
    mask = bands[0]
    for band in bands[1:]:
        mask = ImageChops.lighter(mask, band)
    return mask


def widen(mask, pixels):
    return mask.filter(ImageFilter.MaxFilter(2 * pixels + 1)) if pixels else mask


def count(mask):
    return mask.histogram()[255]


def first_points(mask, limit=5):
    width = mask.size[0]
    found = []
    for index, value in enumerate(mask.getdata()):
        if value:
            found.append((index % width, index // width))
            if len(found) == limit:
                break
    return found


def check_shot(name, dirs):
    problems = []
    lin, lin_bare, win, win_bare = (load(os.path.join(d, name)) for d in dirs)
    if not (lin.size == lin_bare.size == win.size == win_bare.size):
        return [f"{name}: sizes differ (Linux {lin.size}, Windows {win.size})"]

    drawing = beyond(lin_bare, win_bare, TOLERANCE)
    if count(drawing):
        problems.append(f"{name}: without text, {count(drawing)} pixels differ by more than {TOLERANCE}, "
                        f"first at {first_points(drawing)}")

    lin_text = beyond(lin, lin_bare, 0)
    win_text = beyond(win, win_bare, 0)
    text_area = widen(ImageChops.lighter(lin_text, win_text), TEXT_MARGIN)
    outside = ImageChops.subtract(beyond(lin, win, TOLERANCE), text_area)
    if count(outside):
        problems.append(f"{name}: outside the text, {count(outside)} pixels differ by more than {TOLERANCE}, "
                        f"first at {first_points(outside)}")

    if bool(count(lin_text)) != bool(count(win_text)):
        problems.append(f"{name}: text leaves ink on one target only "
                        f"(Linux {count(lin_text)} pixels, Windows {count(win_text)})")
    for mine, theirs, who in ((lin_text, win_text, "Linux"), (win_text, lin_text, "Windows")):
        if not count(mine):
            continue
        placed = count(ImageChops.multiply(mine, widen(theirs, PLACEMENT_MARGIN)))
        share = placed / count(mine)
        if share < PLACEMENT_SHARE:
            problems.append(f"{name}: only {share:.0%} of the {who} text pixels lie where the other target "
                            f"draws text (at least {PLACEMENT_SHARE:.0%} expected)")
    print(f"{name}: text pixels Linux {count(lin_text)}, Windows {count(win_text)}; "
          f"{'differs' if problems else 'agrees'}")
    return problems


def side_by_side(name, lin_dir, win_dir, out_dir):
    lin, win = load(os.path.join(lin_dir, name)), load(os.path.join(win_dir, name))
    gap = 16
    sheet = Image.new("RGBA", (lin.size[0] + gap + win.size[0], max(lin.size[1], win.size[1])), (0, 0, 0, 0))
    sheet.paste(lin, (0, 0))
    sheet.paste(win, (lin.size[0] + gap, 0))
    sheet.save(os.path.join(out_dir, name), optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux-build", required=True)
    parser.add_argument("--windows-build", required=True)
    parser.add_argument("--runner", required=True, help="the Wine loader that runs skin-render.exe")
    parser.add_argument("--side-by-side")
    args = parser.parse_args()
    for build, program in ((args.linux_build, "skin-render"), (args.windows_build, "skin-render.exe")):
        if not os.path.exists(os.path.join(build, "bin", program)):
            sys.exit(f"FAIL: no {program} in {build}/bin: build that target first (the Linux build comes "
                     f"from scripts/build.sh, the Windows one from scripts/build-win32.sh)")

    with tempfile.TemporaryDirectory() as work:
        dirs = [os.path.join(work, d) for d in ("linux", "linux-bare", "windows", "windows-bare")]
        shots = render(args.linux_build, dirs[0], None)
        render(args.linux_build, dirs[1], None, "--no-text")
        windows_shots = render(args.windows_build, dirs[2], args.runner)
        render(args.windows_build, dirs[3], args.runner, "--no-text")
        if shots != windows_shots or not shots:
            sys.exit(f"FAIL: the targets rendered different shots: {shots} and {windows_shots}")
        problems = []
        for name in shots:
            problems += check_shot(name, dirs)
        if args.side_by_side:
            os.makedirs(args.side_by_side, exist_ok=True)
            for name in shots:
                side_by_side(name, dirs[0], dirs[2], args.side_by_side)
    if problems:
        print("FAIL:\n  " + "\n  ".join(problems))
        return 1
    print(f"all {len(shots)} shots agree across the targets")
    return 0


if __name__ == "__main__":
    sys.exit(main())
