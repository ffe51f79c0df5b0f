#!/usr/bin/env python3
"""Reads the Debian changelog (dist/changelog.in), the one record of the releases, and prints
them as AppStream <release> elements, newest first, for the metainfo file. Exits 1 when the
newest entry is not the version and date the build was given, so they never disagree.

    changelog_releases.py CHANGELOG VERSION DATE
"""
import email.utils
import re
import sys
from xml.sax.saxutils import escape

HEAD = re.compile(r"^tarnwick \(([^)]+)\) [a-z-]+; urgency=[a-z]+$")
TRAILER = re.compile(r"^ -- .+ <.+>  (.+)$")


def releases(text):
    entries, current = [], None
    for line in text.splitlines():
        if m := HEAD.match(line):
            current = {"version": m.group(1), "items": []}
            entries.append(current)
        elif current is not None and line.startswith("  * "):
            current["items"].append(line[4:].strip())
        elif current is not None and line.startswith("    ") and current["items"]:
            current["items"][-1] += " " + line.strip()
        elif current is not None and (m := TRAILER.match(line)):
            current["date"] = email.utils.parsedate_to_datetime(m.group(1)).date().isoformat()
    return entries


def main():
    path, version, date = sys.argv[1], sys.argv[2], sys.argv[3]
    entries = releases(open(path, encoding="utf-8").read())
    if not entries or any("date" not in e or not e["items"] for e in entries):
        sys.exit(f"{path}: every entry needs a version line, items and a trailer with a date")
    if entries[0]["version"] != version:
        sys.exit(f"{path}: the newest entry is {entries[0]['version']}, the project is {version}")
    if entries[0]["date"] != date:
        sys.exit(f"{path}: the newest entry is of {entries[0]['date']}, the project's release of {date}")
    out = []
    for e in entries:
        out.append(f'    <release version="{e["version"]}" date="{e["date"]}">')
        out.append("      <description>")
        out.extend(f"        <p>{escape(item)}</p>" for item in e["items"])
        out.append("      </description>")
        out.append("    </release>")
    print("\n".join(out))


if __name__ == "__main__":
    main()
