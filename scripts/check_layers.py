#!/usr/bin/env python3
"""Checks the include graph of the product's folders against the layers:
a folder may include only itself and the folders below it. Prints every
include that points elsewhere (file:line, the two folders) and exits with 1
when there is one; with --graph, prints which folder includes which.

Usage: scripts/check_layers.py [--graph] [ROOT]"""
import os
import re
import sys

# Each folder with the folders it builds on directly; what those build on
# is allowed too. A file belongs to the longest folder that holds it.
LAYERS = {
    "platform": [],
    "utils": ["platform"],
    "download": ["utils"],
    "analytics/collector": ["utils"],
    "analytics/tracker": ["analytics/collector"],
    "skinui/render": ["utils"],
    "skinui/markup": ["skinui/render"],
    "skinui/core": ["skinui/markup"],
    "skinui/controls": ["skinui/core"],
    "skinui/manager": ["skinui/controls"],
    "skinui/builder": ["skinui/manager"],
    "skinui/window": ["skinui/builder"],
    "skin": ["platform"],
    "app": ["analytics/tracker", "utils"],
    "ui": ["skinui/window", "download", "app"],
    "app/entry": ["ui", "skin"],
}
# Folders outside the product (tests, tools, benchmarks) may include any
# layer, and no layer may include them.
OUTSIDE = ("tests", "tools", "bench")
SOURCE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed_below(layer, seen=None):
    seen = set() if seen is None else seen
    for lower in LAYERS[layer]:
        if lower not in seen:
            seen.add(lower)
            allowed_below(lower, seen)
    return seen


def layer_of(path):
    best = None
    for layer in LAYERS:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    if best is None and path.split("/")[0] in OUTSIDE:
        return path.split("/")[0]
    return best


def main():
    args = [a for a in sys.argv[1:] if a != "--graph"]
    graph_only = "--graph" in sys.argv[1:]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    edges = {}
    faults = []
    for top in sorted({layer.split("/")[0] for layer in LAYERS}):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".c", ".inc")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                source = layer_of(path)
                if source is None or source in OUTSIDE:
                    continue
                allowed = allowed_below(source) | {source}
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = SOURCE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        if not os.path.exists(os.path.join(root, included)):
                            continue  # a path relative to the file, or generated: within its folder
                        target = layer_of(included)
                        if target is None:
                            continue
                        edges.setdefault(source, set()).add(target)
                        if target not in allowed:
                            faults.append(f"{path}:{number}: {source} includes {included} ({target}), "
                                          f"which is not below it")
    if graph_only:
        for source in LAYERS:
            print(f"{source}: {', '.join(sorted(edges.get(source, set()) - {source})) or '-'}")
        return 0
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check_layers: {len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
