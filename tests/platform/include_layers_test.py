#!/usr/bin/env python3
"""The include graph of the layers below the SDK: no header of the engine or the phone includes
itself through others (a cycle), and the phone includes nothing of the engine.

usage: include_layers_test.py PLATFORM_DIR   (the folder that holds vexo/ and android/)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def files_below(root, folder):
    for dirpath, _, names in os.walk(os.path.join(root, folder)):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(dirpath, name), root)


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def find_cycle(graph):
    """One cycle of the graph as a list of nodes (first == last), or None."""
    state = {}  # absent: unseen, 1: on the path, 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in graph.get(node, ()):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = sys.argv[1]
    problems = []
    graph = {}
    for folder in ("vexo", "android"):
        for path in files_below(root, folder):
            found = includes_of(root, path)
            if path.endswith(".h"):
                graph[path] = [i for i in found if os.path.isfile(os.path.join(root, i))]
            if folder == "android":
                problems += [f"{path} includes {i}: the phone knows no engine" for i in found if i.startswith("vexo/")]
    cycle = find_cycle(graph)
    if cycle:
        problems.append("include cycle: " + " -> ".join(cycle))
    for p in problems:
        print(p)
    print(f"{len(graph)} headers checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
