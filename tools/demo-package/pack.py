#!/usr/bin/env python3
"""Builds the demo package: the setup program with the product, the
uninstaller and a data file appended, in the layout that DemoPayload.h
describes and the setup program reads back.

    pack.py OUT SETUP NAME=FILE... [--filler NAME BYTES]

It runs on the build host in every build, the Windows one included, where
the programs it packs cannot run. The filler is deterministic pseudo-random
data, so the package is the same for the same programs and exceeds the
downloader's minimum size. The package is written beside OUT, marked
executable and renamed over OUT, so a failed run leaves no half package.
"""
import os
import stat
import struct
import sys

MAGIC = b"ZXDEMOPK"
MASK64 = (1 << 64) - 1


def filler(size):
    # xorshift64; the top byte of each state is one output byte.
    out = bytearray(size)
    x = 0x9E3779B97F4A7C15
    for i in range(size):
        x ^= (x << 13) & MASK64
        x ^= x >> 7
        x ^= (x << 17) & MASK64
        out[i] = x >> 56
    return bytes(out)


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    return data, stat.S_IMODE(os.stat(path).st_mode)


def entry(name, mode, data):
    encoded = name.encode("utf-8")
    return (struct.pack("<I", len(encoded)) + encoded + struct.pack("<IQ", mode, len(data)) + data)


def parse_entries(args):
    entries = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == "--filler" and i + 2 < len(args):
            entries.append((args[i + 1], 0o644, filler(int(args[i + 2]))))
            i += 3
            continue
        name, eq, path = a.partition("=")
        if not eq or not name:
            raise ValueError("bad entry " + a)
        data, mode = load(path)
        entries.append((name, mode, data))
        i += 1
    return entries


def main(argv):
    if len(argv) < 3:
        print("usage: pack.py OUT SETUP NAME=FILE... [--filler NAME BYTES]", file=sys.stderr)
        return 2
    out, setup = argv[1], argv[2]
    try:
        package, _ = load(setup)
        entries = parse_entries(argv[3:])
    except (OSError, ValueError) as e:
        print("pack.py: %s" % e, file=sys.stderr)
        return 1
    offset = len(package)
    parts = [package] + [entry(*e) for e in entries]
    parts.append(struct.pack("<IQ", len(entries), offset) + MAGIC)
    tmp = out + ".tmp"
    try:
        with open(tmp, "wb") as f:
            for p in parts:
                f.write(p)
        os.chmod(tmp, 0o755)
        os.replace(tmp, out)
    except OSError as e:
        print("pack.py: cannot write %s: %s" % (out, e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
