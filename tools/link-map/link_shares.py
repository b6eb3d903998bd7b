#!/usr/bin/env python3
"""How much of a linked program each library is: the sizes of the input
sections the GNU linker kept, summed per archive (or object file), from the
map the linker writes with -Wl,-Map=FILE.

  link_shares.py PROGRAM.map [PROGRAM]

Sections that take no room in the file (.bss, debugging sections, what was
discarded) are not counted. With PROGRAM, the file's size is printed beside
the sum, which shows how much the headers and alignment add.
"""
import os
import re
import sys
from collections import Counter

# " .text  0x0000000000401000  0x50 lib/libfoo.a(bar.o)", the name possibly
# alone on the line before.
INPUT = re.compile(r"^ (\S+)?\s+0x[0-9a-fA-F]+\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\S+)\s+0x[0-9a-fA-F]+\s+0x[0-9a-fA-F]+")
NOT_IN_FILE = (".bss", ".debug", "/DISCARD/", ".tbss")


def owner(path):
    """lib/libfoo.a(bar.o) -> libfoo.a; an object file -> its name."""
    archive = re.match(r"(.*?\.a)\(", path)
    name = os.path.basename(archive.group(1) if archive else path)
    # The linker's own small objects for imported data, one per import.
    return "the linker's import relocations" if re.search(r"_rtr\d+\.o$", name) else name


def shares(lines):
    sizes = Counter()
    in_map = False
    output = None
    for line in lines:
        if line.startswith("Linker script and memory map"):
            in_map = True
            continue
        if not in_map:
            continue
        heading = OUTPUT.match(line)
        if heading:
            output = heading.group(1)
            continue
        if line and not line[0].isspace():
            output = line.split()[0]
            continue
        found = INPUT.match(line)
        if not found or output is None or output.startswith(NOT_IN_FILE):
            continue
        size = int(found.group(2), 16)
        source = found.group(3).strip()
        if size and not source.startswith("*"):
            sizes[owner(source)] += size
    return sizes


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
        sizes = shares(f)
    total = sum(sizes.values())
    if not total:
        sys.exit(f"{sys.argv[1]}: no kept input sections found (is it a GNU ld map?)")
    for name, size in sizes.most_common():
        print(f"{size:>12,}  {100 * size / total:5.1f} %  {name}")
    print(f"{total:>12,}  sections in all")
    if len(sys.argv) == 3:
        print(f"{os.path.getsize(sys.argv[2]):>12,}  the file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
