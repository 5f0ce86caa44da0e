#!/usr/bin/env python3
"""skelmarc check on a class: 30 submissions x 3 cases with --jobs 2 (a CI machine's two
cores). Prints the wall time of the whole check and per run, best of BENCH_RUNS (3).

    bench/check_class.py [SKELMARC]      (default build/release/cli/skelmarc)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "data", "check")
RUNS = int(os.environ.get("BENCH_RUNS", "3"))

TASK = """title = "A red square"
max_cycles = 2000000

require = ["for"]

[[case]]
name = "square"
[case.output]
expect = "done\\n"
[case.canvas]
expect = "square.png"
[[case.canvas.colour]]
colour = "red"
at_least = 500

[[case]]
name = "output only"
input = ["x"]
[case.output]
expect = "done\\n"

[[case]]
name = "seeded"
seed = 7
[[case.canvas.colour]]
colour = "red"
"""


def main():
    skelmarc = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                               os.path.join(ROOT, "build", "release", "cli", "skelmarc"))
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(os.path.join(FIXTURES, "square.png"), tmp)
        with open(os.path.join(tmp, "task.toml"), "w") as f:
            f.write(TASK)
        cls = os.path.join(tmp, "class")
        os.mkdir(cls)
        fixtures = sorted(os.listdir(os.path.join(FIXTURES, "class")))
        for i in range(30):
            name = fixtures[i % len(fixtures)]
            stem, ext = os.path.splitext(name)
            shutil.copy(os.path.join(FIXTURES, "class", name), os.path.join(cls, "%02d-%s%s" % (i, stem.strip("=<>"), ext)))
        best = None
        for _ in range(RUNS):
            start = time.perf_counter()
            r = subprocess.run([skelmarc, "check", "task.toml", "class", "--jobs", "2"], cwd=tmp,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            took = time.perf_counter() - start
            if r.returncode not in (0, 1):
                sys.exit("skelmarc check failed: %s" % r.stderr.decode(errors="replace"))
            best = took if best is None else min(best, took)
        print("skelmarc check, 30 submissions x 3 cases, --jobs 2: %.2f s (%.0f ms per run)" % (best, best * 1000 / 90))


if __name__ == "__main__":
    main()
