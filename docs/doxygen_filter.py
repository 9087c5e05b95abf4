#!/usr/bin/env python3
"""Doxygen input filter for the project's headers.

The headers say what a type or member is for in plain // comments right above it, or after a
member or an enumerator on its line (and the file's main type in the comment at the top of the
file). This filter hands those to Doxygen as /// and ///< comments, and moves the top-of-file
comment to the type the file is named after when that type has no comment of its own. A comment
followed by a blank line is a heading over what follows and stays a comment. Nothing else changes: every line keeps its number (the moved comment goes on the type's own line and the
top keeps blank lines), so warnings point at the source.
"""
import os
import re
import sys

LINE_COMMENT = re.compile(r"^(\s*)//(?![/!])(.*)$")


# A member declaration or an enumerator with a comment after it on the same line: the comment
# says what the member is ("uint64_t timeStamp = 0;  // glasses clock, nanoseconds").
DECLARATION = (r"(?!return\b|case\b|delete\b|throw\b|co_\w+\b)[A-Za-z_][\w:<>,*&\s()]*[\s*&>]+[A-Za-z_]\w*"
               r"(?:\[[^\]]*\])?(?:\s*(?:=|\{)[^;]*)?;")
ENUMERATOR = r"[A-Z][A-Za-z0-9_]*(?:\s*=\s*[^,/]+)?,?"
TRAILING_COMMENT = re.compile(r"^(\s*(?:" + DECLARATION + "|" + ENUMERATOR + r"))(\s+)//(?![/!])(.*)$")


def escape(text):
    # An @ inside a word (user:pass@host) is text, not a command.
    return re.sub(r"(?<=\S)@", r"\\@", text)


# The opening line of a function body written in the header.
BODY_START = re.compile(r"\)\s*(?:const|override|final|noexcept|\s)*\{\s*(?://.*)?$")


def to_doc(line, in_body):
    m = LINE_COMMENT.match(line)
    if m:
        return f"{m.group(1)}///" + escape(m.group(2))
    m = TRAILING_COMMENT.match(line)
    if m and not in_body:
        return f"{m.group(1)}{m.group(2)}///<" + escape(m.group(3))
    return line


def to_docs(lines):
    """Every line through to_doc; a trailing comment inside a function body stays a comment, and so
    does a block of comment lines followed by a blank line (a heading over the lines below it)."""
    out, depth = [], 0
    heading = [False] * len(lines)
    k = len(lines) - 1
    while k >= 0:
        if LINE_COMMENT.match(lines[k]):
            end = k
            while k >= 0 and LINE_COMMENT.match(lines[k]):
                k -= 1
            if end + 1 < len(lines) and not lines[end + 1].strip():
                for j in range(k + 1, end + 1):
                    heading[j] = True
        else:
            k -= 1
    for n, line in enumerate(lines):
        out.append(line if heading[n] else to_doc(line, depth > 0))
        code = line.split("//", 1)[0]
        if depth > 0:
            depth += code.count("{") - code.count("}")
        elif BODY_START.search(code.rstrip() or " "):
            depth = max(0, code.count("{") - code.count("}"))
    return out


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

    out = to_docs(lines)
    if top and target is not None and target > top[-1]:
        # One line: Doxygen reads it as the type's brief and detailed text.
        text = " ".join(LINE_COMMENT.match(lines[k]).group(2).strip() for k in top)
        for k in top:
            out[k] = ""
        indent = re.match(r"^\s*", lines[target]).group(0)
        # On the type's own line, so every line keeps its number.
        text = escape(text).replace("*/", "* /")
        out[target] = f"{indent}/** {text} */ {lines[target].lstrip()}"
    elif top:
        out[start] = f"/// @file {os.path.basename(path)} " + out[start].lstrip("/ ")
        for k in top[1:]:
            out[k] = "///" + out[k].lstrip()[3:]
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
