#!/usr/bin/env python3
"""Two builds' bench_linequiet side by side, on a clean line.

    bench/linequiet/side_by_side.py THIS OTHER [rounds] [runs] [model ...]

THIS is this build's bench_linequiet; OTHER is the build it is weighed
against: one whose link can still turn its guard off (its bench prints
"shipped" and "no guard" columns), whose "no guard" side is the reference,
the requests and the time of a link with no guard at all. Each round runs
both, one after the other and in turn which goes first, once per model with
`runs` runs of each step (3). Defaults: 5 rounds, every model the benchmark
plays.

Goals, per step, on the medians over the rounds:
- a read (every step but a save) sends the same requests at the device as
  OTHER's no-guard side, and THIS time <= OTHER's no-guard time + 2 %;
- a save has no time goal here: both are printed, with the GETs and
  keep-alives THIS sends beyond OTHER's no-guard side (those before its first
  SET apart). Its own goal (at most one GET before and one after each SET, at
  most one keep-alive before its first SET) THIS checks itself; what it said
  is shown below the table.

Either output format is read, whichever build printed it (told apart by its
heading). This build's prints the requests by kind and one median. The other
format prints the requests of its "shipped" side only, unless its bench was
made to add the no-guard side's by kind at the end of each line
(" | no guard ALL GET SET ALIVE LOGIN OTHER BEFORE AFTER ALIVE1ST"); without
them a read's requests cannot be weighed against a link with no guard, and
the table says so. Its time is always its "no guard" column.
"""

import re
import statistics
import subprocess
import sys

MODELS = ["RK5587", "RK44-P4", "RK5277", "RK4742"]
KINDS = ["all", "get", "set", "alive", "login", "other", "before", "after", "alive1st"]

# This build's: step, requests by kind, a save's GETs before and after its
# first SET and keep-alives before it ("-" for a read), the median.
THIS_LINE = re.compile(r"^(.{46}) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) +(\S+) +(\S+) +(\S+) +([\d.]+) ms")
# The build with a guard to turn off: step, requests (shipped side), shipped
# time, no-guard time, and perhaps the no-guard side's requests by kind.
GUARD_LINE = re.compile(r"^(.{46}) +(\d+) +([\d.]+) ms +([\d.]+) ms.*?(?:\| no guard((?: \d+){9}))?$")


class Step:
    def __init__(self, ms, counts, shipped_requests=None):
        self.ms = ms
        # dict of KINDS, or None when the build printed no counts of a link
        # without a guard
        self.counts = counts
        self.shipped_requests = shipped_requests


def parse(out):
    """Steps of one bench output by name, and which format it was."""
    lines = out.splitlines()
    heading = next((l for l in lines if l.startswith("step")), "")
    steps = {}
    if "no guard" in heading:
        for line in lines:
            m = GUARD_LINE.match(line)
            if m:
                counts = dict(zip(KINDS, map(int, m.group(5).split()))) if m.group(5) else None
                steps[m.group(1).strip()] = Step(float(m.group(4)), counts, int(m.group(2)))
        return steps, "guard"
    if "median" in heading:
        for line in lines:
            m = THIS_LINE.match(line)
            if m:
                values = [int(v) for v in m.group(2, 3, 4, 5, 6, 7)]
                values += [int(v) if v != "-" else 0 for v in m.group(8, 9, 10)]
                steps[m.group(1).strip()] = Step(float(m.group(11)), dict(zip(KINDS, values)))
        return steps, "this"
    return steps, None


def run(binary, runs, model, notes):
    done = subprocess.run([binary, str(runs), model], capture_output=True, text=True, check=False)
    steps, form = parse(done.stdout)
    if form is None:
        sys.exit(f"{binary} {model}: no bench_linequiet heading in its output")
    # What the bench says of a step (a broken save goal, a box, a step that
    # did not end) begins with the step's name; Qt's own chatter does not.
    for line in done.stderr.splitlines():
        if line.startswith(model) and line not in notes:
            notes.append(line)
    if done.returncode != 0:
        note = f"{binary} {model}: exited with {done.returncode}"
        if note not in notes:
            notes.append(note)
    return steps, form


def kinds_apart(a, b):
    """What a sends beyond (or short of) b, by kind: "+1 GET, -1 login"."""
    names = {"get": "GET", "set": "SET", "alive": "keep-alive", "login": "login", "other": "other"}
    return ", ".join(f"{a[k] - b[k]:+d} {names[k]}" for k in names if a[k] != b[k])


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    this, other = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    models = sys.argv[5:] or MODELS
    seen = {}       # (build, step) -> [Step], one per round
    forms = {}
    notes = {this: [], other: []}
    order = []
    for r in range(rounds):
        for model in models:
            builds = [this, other] if r % 2 == 0 else [other, this]
            for build in builds:
                steps, forms[build] = run(build, runs, model, notes[build])
                for name, step in steps.items():
                    seen.setdefault((build, name), []).append(step)
                    if name not in order:
                        order.append(name)
        print(f"round {r + 1} of {rounds} done", file=sys.stderr, flush=True)

    print(f"THIS  {this} ({forms.get(this)} format)")
    print(f"OTHER {other} ({forms.get(other)} format; its no-guard side)")
    print(f"{'step':46} {'reqs':>9} {'GET':>7} {'alive':>5} {'this':>11} {'other':>11} {'ratio':>7}  goal")
    missed = 0
    unweighed = 0
    for name in order:
        a, b = seen.get((this, name)), seen.get((other, name))
        if not a or not b:
            print(f"{name:46} only one build has this step")
            missed += 1
            continue
        save = name.endswith(" save")
        ma, mb = statistics.median(s.ms for s in a), statistics.median(s.ms for s in b)
        ratio = ma / mb if mb > 0 else 0
        ca = a[-1].counts
        cb = b[-1].counts
        varies = []
        for build, rows in ((this, a), (other, b)):
            if any(s.counts != rows[-1].counts or s.shipped_requests != rows[-1].shipped_requests for s in rows):
                varies.append("THIS" if build == this else "OTHER")
        if cb is None:
            # Only the shipped side's total is known of the other build.
            reqs = f"{ca['all']:>4}/{b[-1].shipped_requests:<3}*"
            gets, alive = f"{ca['get']:>3}/?  ", f"{ca['alive']:>2}/? "
        else:
            reqs = f"{ca['all']:>4}/{cb['all']:<4}"
            gets, alive = f"{ca['get']:>3}/{cb['get']:<3}", f"{ca['alive']:>2}/{cb['alive']:<2}"
        if save:
            if cb is None:
                verdict = (f"{ca['all'] - b[-1].shipped_requests:+d} requests on OTHER's shipped side; "
                           f"GETs before/after 1st SET {ca['before']}/{ca['after']}, "
                           f"keep-alives before it {ca['alive1st']}")
            else:
                verdict = (f"extra GETs {ca['get'] - cb['get']:+d} (before 1st SET {ca['before'] - cb['before']:+d}, "
                           f"after {ca['after'] - cb['after']:+d}), extra keep-alives {ca['alive'] - cb['alive']:+d} "
                           f"({ca['alive1st']} before 1st SET)")
            verdict += "; no time goal"
        else:
            problems = []
            if cb is None:
                unweighed += 1
                problems.append("requests not weighed")
            elif any(ca[k] != cb[k] for k in KINDS[:6]):
                problems.append("requests " + kinds_apart(ca, cb))
            if ratio > 1.02:
                problems.append(f"time {ratio:.3f}x > 1.02x")
            met = not problems or problems == ["requests not weighed"]
            missed += 0 if met else 1
            verdict = ("met" if met else "MISSED") + (": " + "; ".join(problems) if problems else "")
        if varies:
            verdict += f" (requests differ between rounds: {', '.join(varies)})"
        print(f"{name:46} {reqs:>9} {gets:>7} {alive:>5} {ma:8.1f} ms {mb:8.1f} ms {ratio:6.3f}x  {verdict}")
    if unweighed:
        print(f"* OTHER printed its shipped side's requests only: {unweighed} reads' requests not weighed")
    print(f"{missed} reads missed their goal")
    for build, label in ((this, "THIS"), (other, "OTHER")):
        for note in notes[build]:
            print(f"{label}: {note}")
    broke = any("breaks the save goal" in n or "exited with" in n for n in notes[this])
    return 1 if missed or broke else 0


if __name__ == "__main__":
    sys.exit(main())
