#!/usr/bin/env python3
"""Checks that the guides' whole programs are the files the install test builds and runs.

A code block of docs/guides/*.md that follows a line linking examples/NAME must be that file, to
the byte. A block with a main function that links no file is a program nobody runs. Every program
in docs/guides/examples/ must be shown by a guide and listed in its CMakeLists.txt.
"""
import difflib
import pathlib
import re
import sys

LINK = re.compile(r"\]\(examples/([^)]+)\)")
MAIN = re.compile(r"\bint\s+main\s*\(")


def blocks(text):
    """Yields (line number, the nonblank line before the fence, the block's text)."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        if lines[i].startswith("```"):
            start = i
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                i += 1
            before = next((lines[k] for k in range(start - 1, -1, -1) if lines[k].strip()), "")
            yield start + 1, before, "".join(l + "\n" for l in lines[start + 1:i])
        i += 1


def main(guides):
    examples = guides / "examples"
    errors, shown = [], set()
    for md in sorted(guides.glob("*.md")):
        for line, before, code in blocks(md.read_text(encoding="utf-8")):
            where = f"{md}:{line}"
            link = LINK.search(before)
            if not link:
                if MAIN.search(code):
                    errors.append(f"{where}: a whole program that is not a file of {examples}")
                continue
            path = examples / link.group(1)
            shown.add(path.name)
            if not path.is_file():
                errors.append(f"{where}: {path} does not exist")
                continue
            program = path.read_text(encoding="utf-8")
            if program != code:
                diff = difflib.unified_diff(program.splitlines(True), code.splitlines(True), str(path), where)
                errors.append(f"{where}: the block differs from {path}:\n" + "".join(diff))
    listed = (examples / "CMakeLists.txt").read_text(encoding="utf-8")
    for path in sorted(examples.glob("*.c*")):
        if path.suffix not in (".c", ".cpp"):
            continue
        if path.name not in shown:
            errors.append(f"{path}: no guide shows it")
        if not re.search(r"\b" + re.escape(path.name) + r"\b", listed):
            errors.append(f"{path}: not in {examples / 'CMakeLists.txt'}, so never built or run")
    for e in errors:
        print(e)
    if not errors:
        print(f"{len(shown)} guide programs, each the file it names")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
