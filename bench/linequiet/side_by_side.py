#!/usr/bin/env python3
"""Two builds' bench_linequiet side by side in one run, on a clean line.

    bench/linequiet/side_by_side.py THIS OTHER [rounds] [runs] [model ...]

THIS and OTHER are bench_linequiet binaries (this build's and the one it is
weighed against, e.g. main's). Each round runs both, one after the other and
in turn which goes first, once per model with `runs` runs of each step a
side (3). Per step, the median over the rounds of each build's "shipped"
time (the guard as the build ships it) is compared: goal THIS <= OTHER + 2 %,
and the same number of requests at the device (nothing extra on a clean
line). Defaults: 5 rounds, every model the benchmark plays.
"""

import re
import statistics
import subprocess
import sys

LINE = re.compile(r"^(.{46}) +(\d+) +([\d.]+) ms +([\d.]+) ms")
MODELS = ["RK5587", "RK44-P4", "RK5277", "RK4742"]


def run(binary, runs, model):
    out = subprocess.run([binary, str(runs), model], capture_output=True, text=True, check=False).stdout
    steps = {}
    for line in out.splitlines():
        m = LINE.match(line)
        if m:
            steps[m.group(1).strip()] = (int(m.group(2)), float(m.group(3)))
    return steps


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    this, other = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    models = sys.argv[5:] or MODELS
    times = {}      # (build, step) -> [ms]
    requests = {}   # (build, step) -> requests
    order = []
    for r in range(rounds):
        for model in models:
            builds = [this, other] if r % 2 == 0 else [other, this]
            for build in builds:
                for step, (reqs, ms) in run(build, runs, model).items():
                    key = (build, step)
                    times.setdefault(key, []).append(ms)
                    requests[key] = reqs
                    if step not in order:
                        order.append(step)
        print(f"round {r + 1} of {rounds} done", file=sys.stderr, flush=True)
    print(f"{'step':46} {'reqs':>9} {'this':>10} {'other':>10} {'ratio':>7}  goal <= 1.02, same requests")
    missed = 0
    for step in order:
        a, b = times.get((this, step)), times.get((other, step))
        if not a or not b:
            print(f"{step:46} only one build has this step")
            missed += 1
            continue
        ra, rb = requests[(this, step)], requests[(other, step)]
        ma, mb = statistics.median(a), statistics.median(b)
        ratio = ma / mb if mb > 0 else 0
        met = ratio <= 1.02 and ra == rb
        missed += 0 if met else 1
        print(f"{step:46} {ra:>4}/{rb:<4} {ma:8.1f} ms {mb:8.1f} ms {ratio:6.3f}x  {'' if met else 'MISSED'}")
    print(f"{missed} steps missed their goal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
