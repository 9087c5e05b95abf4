#!/usr/bin/env python3
"""The layers hold at link time too: no SDK library leaves a symbol undefined that only a library
it does not link (directly or through what it links) defines. An include check cannot see such a
call: a class declared below and defined above links only because `lmsdk` links everything.

Usage: check_links.py NM TABLE, TABLE holding one line per library: name|archive|linked,names
"""
import subprocess
import sys


def symbols(nm, archive):
    """(strong global definitions, undefined references) of an archive, mangled."""
    out = subprocess.run([nm, "-g", archive], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            undefined.add(parts[1])
        elif len(parts) == 3 and parts[1] in "TDBR":
            defined.add(parts[2])
    # What one member of the archive defines, another may reference: that is no climb.
    return defined, undefined - defined


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True)
        return out.stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def main():
    nm, table = sys.argv[1], sys.argv[2]
    layers = []
    with open(table) as f:
        for line in f:
            line = line.strip()
            if line:
                name, archive, linked = line.split("|")
                layers.append((name, archive, set(filter(None, linked.split(",")))))
    defs = {}
    refs = {}
    for name, archive, _ in layers:
        defs[name], refs[name] = symbols(nm, archive)
    failures = []
    for name, _, linked in layers:
        for other, _, _ in layers:
            if other == name or other in linked:
                continue
            climbs = sorted(refs[name] & defs[other])
            if climbs:
                shown = demangle(climbs[:10])
                failures.append(f"lmsdk_{name} calls lmsdk_{other}, which it does not link:\n  " + "\n  ".join(shown))
    if failures:
        print("\n".join(failures))
        return 1
    print(f"{len(layers)} libraries: no call climbs a layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
