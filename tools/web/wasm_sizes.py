#!/usr/bin/env python3
"""Where the browser program's bytes go: the size of each section of a .wasm and of each
function in its code, grouped by what the function belongs to (a class, a namespace, a
library), largest first.

    wasm_sizes.py PROGRAM.wasm [--top N] [--functions]

Names come from the file's name section: link a copy with `--profiling-funcs` (the names
change nothing else) and point this at it. Each group's gzip figure compresses its functions'
bodies on their own, so it is a guide to what a cut saves, not an exact share of the whole.
"""
import argparse
import collections
import gzip
import re
import subprocess
import sys

SECTIONS = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory",
            6: "global", 7: "export", 8: "start", 9: "elem", 10: "code", 11: "data",
            12: "datacount"}


def leb(data, pos):
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return result, pos


def read_sections(data):
    if data[:4] != b"\0asm":
        sys.exit("not a wasm file")
    pos = 8
    while pos < len(data):
        kind = data[pos]
        size, body = leb(data, pos + 1)
        yield kind, data[body:body + size]
        pos = body + size


def imported_functions(body):
    count, pos = leb(body, 0)
    functions = 0
    for _ in range(count):
        for _ in range(2):
            n, pos = leb(body, pos)
            pos += n
        kind = body[pos]
        pos += 1
        if kind == 0:
            _, pos = leb(body, pos)
            functions += 1
        elif kind == 1:
            pos += 1
            flags, pos = leb(body, pos)
            _, pos = leb(body, pos)
            if flags & 1:
                _, pos = leb(body, pos)
        elif kind == 2:
            flags, pos = leb(body, pos)
            _, pos = leb(body, pos)
            if flags & 1:
                _, pos = leb(body, pos)
        else:
            pos += 2
    return functions


def function_names(body):
    names = {}
    n, pos = leb(body, 0)
    pos += n
    if body[1:1 + n] != b"name":
        return names
    while pos < len(body):
        sub = body[pos]
        size, pos = leb(body, pos + 1)
        end = pos + size
        if sub == 1:
            count, p = leb(body, pos)
            for _ in range(count):
                index, p = leb(body, p)
                length, p = leb(body, p)
                names[index] = body[p:p + length].decode("utf-8", "replace")
                p += length
        pos = end
    return names


def demangle(names):
    proc = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    if proc.returncode != 0:
        return names
    return proc.stdout.split("\n")[:len(names)]


def group_of(name):
    """What a function belongs to: its namespace or class, else its file-level name."""
    name = re.sub(r"\(.*", "", name)
    name = re.sub(r"<[^<>]*>", "<>", re.sub(r"<[^<>]*>", "<>", re.sub(r"<[^<>]*>", "<>", name)))
    parts = name.split("::")
    if len(parts) >= 3 and parts[0] in ("std", "tw", "nlohmann", "pugi"):
        return "::".join(parts[:2]) if parts[1] != "__2" else "::".join(parts[:3])
    if len(parts) >= 2:
        return "::".join(parts[:-1])
    if name.startswith("stbtt"):
        return "stb_truetype"
    if name.startswith("stbi"):
        return "stb_image"
    return name


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("wasm")
    ap.add_argument("--top", type=int, default=40)
    ap.add_argument("--functions", action="store_true", help="list functions, not groups")
    a = ap.parse_args()
    with open(a.wasm, "rb") as fh:
        data = fh.read()

    bodies = []
    names = {}
    imports = 0
    print("%-12s %9s %9s" % ("section", "bytes", "gzip"))
    for kind, body in read_sections(data):
        label = SECTIONS.get(kind, str(kind))
        if kind == 0:
            n, p = leb(body, 0)
            label = "custom " + body[p:p + n].decode("utf-8", "replace")
        print("%-12s %9d %9d" % (label, len(body), len(gzip.compress(body, 9))))
        if kind == 2:
            imports = imported_functions(body)
        elif kind == 10:
            count, pos = leb(body, 0)
            for _ in range(count):
                size, start = leb(body, pos)
                bodies.append(body[start:start + size])
                pos = start + size
        elif kind == 0:
            names.update(function_names(body))
    print("%-12s %9d %9d" % ("whole file", len(data), len(gzip.compress(data, 9))))

    raw = [names.get(imports + i, "function %d" % (imports + i)) for i in range(len(bodies))]
    readable = demangle(raw)
    if a.functions:
        rows = sorted(zip(readable, bodies), key=lambda r: -len(r[1]))[:a.top]
        print("\n%9s  function" % "bytes")
        for name, body in rows:
            print("%9d  %s" % (len(body), name[:150]))
        return
    groups = collections.defaultdict(list)
    for name, body in zip(readable, bodies):
        groups[group_of(name)].append(body)
    rows = sorted(groups.items(), key=lambda g: -sum(len(b) for b in g[1]))[:a.top]
    print("\n%9s %9s %6s  group" % ("bytes", "gzip", "count"))
    for group, parts in rows:
        joined = b"".join(parts)
        print("%9d %9d %6d  %s" % (len(joined), len(gzip.compress(joined, 9)), len(parts),
                                   group[:120]))


if __name__ == "__main__":
    main()
