#!/usr/bin/env python3
"""Draws every image of the skin.

  generate.py --list                    archive paths of the images, one a line
  generate.py --out DIR [--icon FILE]   writes the images under DIR (and the icon)

Run with the system's Python 3 and its Pillow (Debian python3-pil). The output
depends only on this folder, Pillow and the font named in palette.py.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import images  # noqa: E402


def write_png(img, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    # No text chunks or timestamps: the same sources give the same bytes.
    img.save(tmp, "PNG", optimize=True)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--out")
    ap.add_argument("--icon")
    args = ap.parse_args()
    if args.list:
        for name in sorted(images.IMAGES):
            print(name)
        return 0
    if not args.out and not args.icon:
        ap.error("nothing to do: give --list, --out or --icon")
    if args.out:
        for name, draw in sorted(images.IMAGES.items()):
            write_png(draw(), os.path.join(args.out, *name.split("/")))
    if args.icon:
        write_png(images.APP_ICON(), args.icon)
    return 0


if __name__ == "__main__":
    sys.exit(main())
