#!/usr/bin/env python3
"""Fails on an include that the link lists do not allow, and on a bare-name include of ours.

Every quoted include of one of our headers names it from the source root ("app/game_state.h").
The build writes BUILD_DIR/include_rules.txt (tools/cmake/include_rules.cmake): per target its
sources and the folders of the targets it links. A source may include a header of ours only from
one of those folders (or beside one of its target's sources); a header is held to the rules of the targets in its own folder.

    tools/check_includes.py BUILD_DIR
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_rules(path):
    by_source, by_folder = {}, {}
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 4:
                continue
            _, folder, sources, allowed = parts
            sources = [s for s in sources.split(";") if s and not s.endswith("-NOTFOUND")]
            # A target may include headers beside any of its own sources (a test that builds a
            # backend's file straight in).
            allowed = set(allowed.split(";")) | {os.path.dirname(s) for s in sources}
            allowed.discard("")
            for source in sources:
                by_source.setdefault(source, set()).update(allowed)
            by_folder.setdefault(folder, set()).update(allowed)
    return by_source, by_folder


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    rules = os.path.join(sys.argv[1], "include_rules.txt")
    if not os.path.isfile(rules):
        print("check_includes: no %s (configure the build first)" % rules, file=sys.stderr)
        return 1
    by_source, by_folder = read_rules(rules)
    ours = set()
    for dirpath, dirnames, filenames in os.walk(ROOT):
        dirnames[:] = [d for d in dirnames if d not in ("build", "node_modules", ".git")]
        for name in filenames:
            if name.endswith(".h"):
                ours.add(os.path.relpath(os.path.join(dirpath, name), ROOT))
    bare = {os.path.basename(h): h for h in ours}
    faults = []
    checked = 0
    for source in sorted(set(by_source) | {h for h in ours if os.path.dirname(h) in by_folder}):
        path = os.path.join(ROOT, source)
        if not os.path.isfile(path):
            continue
        allowed = by_source.get(source) or by_folder.get(os.path.dirname(source), set())
        with open(path, encoding="utf-8") as fh:
            text = fh.read()
        checked += 1
        for name in INCLUDE.findall(text):
            if name in ours:
                if os.path.dirname(name) not in allowed:
                    faults.append("%s includes %s, whose target it does not link" % (source, name))
            elif name in bare:
                faults.append('%s includes "%s": write "%s"' % (source, name, bare[name]))
    for fault in faults:
        print("check_includes: " + fault, file=sys.stderr)
    if faults:
        return 1
    print("check_includes: %d files include only what their targets link" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
