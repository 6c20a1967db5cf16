#!/usr/bin/env python3
"""Runs several commands in turn, round after round, and compares them.

The multi-sided form of abrun.py: in each round every side runs once, the
order turning by one side from round to round, so that a load that comes
and goes on the machine falls on every side alike. For each side it prints
the median wall and CPU time, and the median of its per-round ratio to the
fastest side of that round.

    sidebyside.py [--rounds N] [--warmup N] [--check NAME --against-best PREFIX
                  --max-ratio X] NAME CMD [NAME CMD]...

With --check, the script fails when the median ratio of NAME (in the last
column) over the lowest median ratio among the sides whose names start with
PREFIX exceeds X.
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from abrun import run_once, spread  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--check")
    parser.add_argument("--against-best")
    parser.add_argument("--max-ratio", type=float)
    parser.add_argument("sides", nargs="+")
    args = parser.parse_args()
    if len(args.sides) % 2:
        parser.error("each side needs a name and a command")
    sides = list(zip(args.sides[0::2], args.sides[1::2]))

    for _ in range(args.warmup):
        for _, command in sides:
            run_once(command)
    walls = {name: [] for name, _ in sides}
    cpus = {name: [] for name, _ in sides}
    for round_ in range(args.rounds):
        turn = round_ % len(sides)
        for name, command in sides[turn:] + sides[:turn]:
            wall, cpu = run_once(command)
            walls[name].append(wall)
            cpus[name].append(cpu)
        print(f"round {round_ + 1}: " +
              ", ".join(f"{name} {walls[name][-1]:.2f} s" for name, _ in sides), flush=True)

    fastest = [min(walls[name][r] for name, _ in sides) for r in range(args.rounds)]
    print(f"{args.rounds} rounds, {len(os.sched_getaffinity(0))} CPUs usable by the timer")
    print("| side | wall s | CPU s | wall / fastest of the round |")
    print("|---|---:|---:|---:|")
    median_ratio = {}
    for name, _ in sides:
        ratios = [walls[name][r] / fastest[r] for r in range(args.rounds)]
        median_ratio[name] = statistics.median(ratios)
        print(f"| {name} | {statistics.median(walls[name]):.2f} | "
              f"{statistics.median(cpus[name]):.2f} | {median_ratio[name]:.3f} "
              f"({spread(ratios)}) |")

    if not args.check:
        return 0
    # Against the side that is best over the rounds, not against the best
    # of each round: the lowest of several noisy times in a round is lower
    # than any one side's usual time, and would hold the noise against the
    # checked side (it loses to itself, run under another name).
    best = min((name for name, _ in sides if name.startswith(args.against_best)),
               key=lambda name: median_ratio[name])
    ratio = median_ratio[args.check] / median_ratio[best]
    print(f"{args.check} / best {args.against_best}* ({best}): {ratio:.3f}")
    return 0 if args.max_ratio is None or ratio <= args.max_ratio else 1


if __name__ == "__main__":
    sys.exit(main())
