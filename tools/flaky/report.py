#!/usr/bin/env python3
"""Gathers the JUnit files of `./dev flaky` runs: every test that failed at least once, how often,
and its failure output of each failed run in OUT/<test>.log. Exits 1 when any test failed."""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def main() -> int:
    out = Path(sys.argv[1])
    runs = sorted(out.glob("run-*.xml"), key=lambda p: int(re.sub(r"\D", "", p.stem) or 0))
    failures: dict[str, list[tuple[str, str]]] = {}
    unreadable = []
    for run in runs:
        try:
            suite = ET.parse(run).getroot()
        except ET.ParseError as e:
            unreadable.append(f"{run.name}: {e}")
            continue
        for case in suite.iter("testcase"):
            if case.get("status") != "fail":
                continue
            name = case.get("name", "?")
            text = "\n".join(t.text or "" for t in case.iter() if t.tag in ("failure", "system-out"))
            message = " ".join(f.get("message", "") for f in case.iter("failure"))
            # An entry that runs a whole test suite ("SdkErrors.*") counts for each of its tests
            # that failed; one that failed otherwise (a crash, a timeout) under its own name.
            failed = sorted(set(re.findall(r"^\[  FAILED  \] ([^ ,\n]+)(?: \(|,|$)", text, re.M)))
            for test in (failed if failed and name.endswith(".*") else [name]):
                failures.setdefault(test, []).append((run.stem, (message + "\n" + text).strip()))
    for old in out.glob("*.log"):
        old.unlink()
    lines = [f"{len(runs)} runs of the suite"]
    for name in sorted(failures, key=lambda n: (-len(failures[n]), n)):
        log = out / (re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".log")
        log.write_text("".join(f"===== {run}\n{text}\n\n" for run, text in failures[name]))
        lines.append(f"FAILED {len(failures[name])}/{len(runs)}: {name}  ({log})")
    lines += [f"unreadable: {u}" for u in unreadable]
    if not failures and not unreadable:
        lines.append("no test failed")
    (out / "summary.txt").write_text("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 1 if failures or unreadable or not runs else 0


if __name__ == "__main__":
    sys.exit(main())
