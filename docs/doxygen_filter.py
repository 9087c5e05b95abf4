#!/usr/bin/env python3
"""Doxygen input filter for the project's headers.

The headers say what a type or member is for in plain // comments right above it (and the file's
main type in the comment at the top of the file). This filter hands those to Doxygen as ///
comments, and moves the top-of-file comment above the type the file is named after when that type
has no comment of its own. Nothing else changes: line numbers stay those of the source, so the
comment above the main type replaces the top block line for line (the top keeps blank lines).
"""
import os
import re
import sys

LINE_COMMENT = re.compile(r"^(\s*)//(?![/!])(.*)$")


def to_doc(line):
    m = LINE_COMMENT.match(line)
    if not m:
        return line
    # An @ inside a word (user:pass@host) is text, not a command.
    return f"{m.group(1)}///" + re.sub(r"(?<=\S)@", r"\\@", m.group(2))


def main(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    stem = os.path.splitext(os.path.basename(path))[0]

    # The comment block at the top: after #pragma once / include guards, before anything else.
    top = []
    i = 0
    while i < len(lines) and (lines[i].startswith("#pragma once") or lines[i].startswith("#ifndef")
                              or lines[i].startswith("#define") or not lines[i].strip()):
        i += 1
    start = i
    while i < len(lines) and LINE_COMMENT.match(lines[i]):
        top.append(i)
        i += 1

    main_type = re.compile(r"^\s*(template\s*<.*>\s*)?((class|struct|enum class|enum|union)\s+" +
                           re.escape(stem) + r"\b(?!\s*;)|using\s+" + re.escape(stem) + r"\s*=)")
    target = None
    for n, line in enumerate(lines):
        if main_type.match(line):
            prev = n - 1
            while prev >= 0 and lines[prev].strip().startswith("template"):
                prev -= 1
            if prev < 0 or not LINE_COMMENT.match(lines[prev]):
                target = n
            break

    out = [to_doc(l) for l in lines]
    if top and target is not None and target > top[-1]:
        # One line: Doxygen reads it as the type's brief and detailed text.
        text = " ".join(LINE_COMMENT.match(lines[k]).group(2).strip() for k in top)
        for k in top:
            out[k] = ""
        indent = re.match(r"^\s*", lines[target]).group(0)
        out[target] = f"{indent}/// {text}\n{lines[target]}"
        # Keep line numbers: the added line takes the place of one blank top line.
        out[top[0]] = None
    elif top:
        out[start] = f"/// @file {os.path.basename(path)} " + out[start].lstrip("/ ")
        for k in top[1:]:
            out[k] = "///" + out[k].lstrip()[3:]
    sys.stdout.write("\n".join(l for l in out if l is not None))


if __name__ == "__main__":
    main(sys.argv[1])
