#!/usr/bin/env python3
"""Seed inputs and dictionaries for the fuzz targets, made at build time from
the project's own material: the skin layouts, the output of the demo
programs, the files they write. Each seed is named by the SHA-1 of its bytes,
as the fuzzer names what it finds, so that a seed made twice is kept once.

  make_seeds.py markup OUT LAYOUT...
      every layout under each of the markup target's three encodings
  make_seeds.py attributes OUT LAYOUT...
      every attribute value, and every element's attribute list as
      name="value" text, in the wide-text form of the skin targets
  make_seeds.py images OUT LAYOUT...
      the values of the image attributes, in the same wide-text form
  make_seeds.py run OUT [--env NAME=VALUE]... [--stdout | --stdout-lines]
                 [--keep PATTERN]... [--keep-lines PATTERN]... -- PROGRAM ARG...
      runs PROGRAM in a fresh folder that is also its HOME (so that it
      writes nothing of the developer's). Its standard output becomes a seed
      (--stdout) or one seed a line (--stdout-lines); so does each file it
      wrote whose name matches a --keep pattern (one seed a line for
      --keep-lines). Fails when PROGRAM dies by a signal or leaves no seed;
      an exit status is part of what the demo programs are asked to show.
  make_seeds.py dict OUT [--wide] [--from DICT...] [--layout-names LAYOUT...]
      one fuzzer dictionary from the entries of fuzzer dictionaries and the
      element and attribute names of the layouts; --wide writes each entry
      (UTF-8 text) the way the skin targets read text
"""
import argparse
import fnmatch
import hashlib
import os
import pathlib
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# The markup target reads its first byte as the encoding: 0 UTF-8, 1 UTF-16
# (with a byte-order mark), 2 the ANSI code page.
MARKUP_UTF8, MARKUP_UTF16, MARKUP_ANSI = b"\x00", b"\x01", b"\x02"


def wide(text):
    """Text as the skin targets read it: two bytes a character, low first."""
    return text.encode("utf-16-le", "surrogatepass")


def write_seed(out, data):
    out.mkdir(parents=True, exist_ok=True)
    (out / hashlib.sha1(data).hexdigest()).write_bytes(data)


def elements(layouts):
    for layout in layouts:
        yield from ElementTree.parse(layout).getroot().iter()


def make_markup(out, layouts):
    for layout in layouts:
        raw = pathlib.Path(layout).read_bytes()
        text = raw.decode("utf-8")
        write_seed(out, MARKUP_UTF8 + raw)
        write_seed(out, MARKUP_UTF16 + b"\xff\xfe" + wide(text))
        write_seed(out, MARKUP_ANSI + raw)


def make_attributes(out, layouts):
    for element in elements(layouts):
        if element.attrib:
            write_seed(out, wide(" ".join(f'{k}="{v}"' for k, v in element.attrib.items())))
        for value in element.attrib.values():
            write_seed(out, wide(value))


def make_images(out, layouts):
    for element in elements(layouts):
        for name, value in element.attrib.items():
            if name.lower().endswith("image") and value:
                write_seed(out, wide(value))


def seeds_of(data, by_line):
    return [chunk for chunk in (data.splitlines(keepends=True) if by_line else [data]) if chunk.strip()]


def make_run(out, env_pairs, stdout, keep, keep_lines, command):
    with tempfile.TemporaryDirectory(prefix="zx-seeds-") as home:
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env["HOME"] = home
        for pair in env_pairs:
            name, _, value = pair.partition("=")
            env[name] = value
        run = subprocess.run(command, cwd=home, env=env, stdout=subprocess.PIPE, check=False)
        if run.returncode < 0:
            sys.exit(f"make_seeds: {command[0]} died by signal {-run.returncode}")
        seeds = seeds_of(run.stdout, stdout == "lines") if stdout else []
        for path in pathlib.Path(home).rglob("*"):
            if path.is_file():
                if any(fnmatch.fnmatch(path.name, p) for p in keep):
                    seeds += seeds_of(path.read_bytes(), False)
                elif any(fnmatch.fnmatch(path.name, p) for p in keep_lines):
                    seeds += seeds_of(path.read_bytes(), True)
        for seed in seeds:
            write_seed(out, seed)
        if not seeds:
            sys.exit(f"make_seeds: {command[0]} left no seed")


def escape(data):
    return "".join(chr(b) if 0x20 <= b < 0x7F and b not in b'"\\' else f"\\x{b:02X}" for b in data)


def unescape(quoted):
    """The bytes of one dictionary entry, with its escapes (a backslash before
    a backslash or a quote, or before x and two hexadecimal digits) undone."""
    data, i = bytearray(), 0
    raw = quoted.encode("utf-8")
    while i < len(raw):
        if raw[i:i + 1] == b"\\" and raw[i + 1:i + 2] == b"x":
            data.append(int(raw[i + 2:i + 4], 16))
            i += 4
        elif raw[i:i + 1] == b"\\":
            data += raw[i + 1:i + 2]
            i += 2
        else:
            data += raw[i:i + 1]
            i += 1
    return bytes(data)


def read_dict(path):
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            first, last = line.index('"'), line.rindex('"')
            yield unescape(line[first + 1:last])


def make_dict(out, wide_text, layouts, dict_files):
    entries = [entry for path in dict_files for entry in read_dict(path)]
    for element in elements(layouts):
        entries.append(element.tag.encode("utf-8"))
        entries.extend(name.encode("utf-8") for name in element.attrib)
    lines = []
    for entry in dict.fromkeys(entries):
        data = wide(entry.decode("utf-8")) if wide_text else entry
        lines.append(f'"{escape(data)}"')
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text("\n".join(lines) + "\n", encoding="ascii")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="kind", required=True)
    for kind in ("markup", "attributes", "images"):
        p = sub.add_parser(kind)
        p.add_argument("out", type=pathlib.Path)
        p.add_argument("layouts", nargs="+")
    p = sub.add_parser("run")
    p.add_argument("out", type=pathlib.Path)
    p.add_argument("--env", action="append", default=[])
    p.add_argument("--keep", action="append", default=[])
    p.add_argument("--keep-lines", action="append", default=[])
    p.add_argument("--stdout", dest="stdout", action="store_const", const="whole")
    p.add_argument("--stdout-lines", dest="stdout", action="store_const", const="lines")
    p = sub.add_parser("dict")
    p.add_argument("out", type=pathlib.Path)
    p.add_argument("--wide", action="store_true")
    p.add_argument("--from", dest="dicts", nargs="+", default=[])
    p.add_argument("--layout-names", nargs="+", default=[])
    # Everything after "--" is the program to run, options included.
    argv = sys.argv[1:]
    split = argv.index("--") if "--" in argv else len(argv)
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]

    if args.kind == "markup":
        make_markup(args.out, args.layouts)
    elif args.kind == "attributes":
        make_attributes(args.out, args.layouts)
    elif args.kind == "images":
        make_images(args.out, args.layouts)
    elif args.kind == "run":
        if not command:
            parser.error("run needs a program after --")
        make_run(args.out, args.env, args.stdout, args.keep, args.keep_lines, command)
    else:
        make_dict(args.out, args.wide, args.layout_names, args.dicts)


if __name__ == "__main__":
    main()
