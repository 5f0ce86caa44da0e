#!/usr/bin/env python3
"""guide_examples.py SKELMARC GUIDE.md...: every example program of the guides compiles with the
real skelmarc, so the guides cannot fall behind the compilers.

A block fenced as ```pascal, ```basic or ```python must compile. A block fenced as
```pascal error (basic error, python error) must not, and the ```text block right after it
shows the message exactly as skelmarc prints its first line."""

import os
import re
import subprocess
import sys
import tempfile

EXTENSIONS = {"pascal": ".skp", "basic": ".skb", "python": ".sky"}
FENCE = re.compile(r"^```(\w*)(?: (\w+))?\s*$")


def blocks(path):
    """(line number, language, kind, text) of each fenced block."""
    found, current = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = FENCE.match(line.rstrip("\n"))
            if current is None and m and m.group(1):
                current = (number, m.group(1), m.group(2) or "", [])
            elif current is not None and line.rstrip() == "```":
                found.append((current[0], current[1], current[2], "".join(current[3])))
                current = None
            elif current is not None:
                current[3].append(line)
    return found


def main():
    skelmarc, guides = sys.argv[1], sys.argv[2:]
    failures, checked = [], 0
    with tempfile.TemporaryDirectory() as work:
        for guide in guides:
            found = blocks(guide)
            for i, (line, language, kind, text) in enumerate(found):
                if language not in EXTENSIONS:
                    continue
                checked += 1
                where = f"{os.path.basename(guide)}:{line}"
                source = os.path.join(work, f"example{checked}{EXTENSIONS[language]}")
                with open(source, "w", encoding="latin-1", newline="\r\n") as f:
                    f.write(text)
                run = subprocess.run([skelmarc, "compile", source, "-o", source + ".skc"],
                                     capture_output=True, text=True, encoding="latin-1")
                # The error box's line, after the line naming the file that skelmarc puts first.
                said = [l for l in run.stderr.splitlines() if not l.startswith("skelmarc: ")]
                if kind == "error":
                    shown = found[i + 1] if i + 1 < len(found) else None
                    if run.returncode != 1:
                        failures.append(f"{where}: meant to fail, but skelmarc exited {run.returncode}")
                    elif not shown or shown[1] != "text":
                        failures.append(f"{where}: an error example needs a ```text block with its message")
                    elif said[:1] != shown[3].splitlines()[:1]:
                        failures.append(f"{where}: the guide shows {shown[3].splitlines()[:1]}, "
                                        f"skelmarc says {said[:1]}")
                elif run.returncode != 0:
                    failures.append(f"{where}: does not compile: {run.stderr.strip()}")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    if checked == 0:
        print("FAIL: no example programs found", file=sys.stderr)
        return 1
    print(f"{checked} example programs checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
