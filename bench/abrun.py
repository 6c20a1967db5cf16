#!/usr/bin/env python3
"""Runs two commands in turn (A B A B ...) and reports the ratio A / B.

On a shared, loaded machine the load drifts: running each side in a block
puts one side under a different load than the other. Run in turn, the two
sides of one round meet nearly the same load, so the ratio of each round is
fair even where the times themselves are not; the median of the round
ratios is the figure, with its spread (lowest, quartiles, highest).

    abrun.py [--rounds N] [--warmup N] [--prepare CMD] [--max-ratio X]
             NAME_A CMD_A NAME_B CMD_B

Each command runs through `bash -c`; its output is discarded and it must
succeed. Wall time and CPU time (user + system of the command and its
children) are taken for every run; besides the ratios, the median of the
rounds' CPU differences A - B tells what A costs over B in milliseconds. With --max-ratio the script fails when
the median wall ratio exceeds X.
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import time


def run_once(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(["bash", "-c", command], check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def spread(values):
    if len(values) < 2:
        return f"{values[0]:.3f}"
    low, _, high = statistics.quantiles(values, n=4, method="inclusive")
    return f"{min(values):.3f} [{low:.3f} .. {high:.3f}] {max(values):.3f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--prepare", default="")
    parser.add_argument("--max-ratio", type=float)
    parser.add_argument("name_a")
    parser.add_argument("cmd_a")
    parser.add_argument("name_b")
    parser.add_argument("cmd_b")
    args = parser.parse_args()

    sides = [(args.name_a, args.cmd_a), (args.name_b, args.cmd_b)]
    for _ in range(args.warmup):
        for _, command in sides:
            if args.prepare:
                subprocess.run(["bash", "-c", args.prepare], check=True)
            run_once(command)

    walls = {name: [] for name, _ in sides}
    cpus = {name: [] for name, _ in sides}
    wall_ratios, cpu_ratios, cpu_differences = [], [], []
    load = os.getloadavg()[0]
    for round_number in range(1, args.rounds + 1):
        for name, command in sides:
            if args.prepare:
                subprocess.run(["bash", "-c", args.prepare], check=True)
            wall, cpu = run_once(command)
            walls[name].append(wall)
            cpus[name].append(cpu)
        a, b = args.name_a, args.name_b
        wall_ratios.append(walls[a][-1] / walls[b][-1])
        cpu_ratios.append(cpus[a][-1] / cpus[b][-1] if cpus[b][-1] > 0 else float("nan"))
        cpu_differences.append(1000 * (cpus[a][-1] - cpus[b][-1]))
        print(f"round {round_number}: {a} {walls[a][-1]:.3f} s, {b} {walls[b][-1]:.3f} s, "
              f"wall ratio {wall_ratios[-1]:.3f}, cpu ratio {cpu_ratios[-1]:.3f}",
              flush=True)
    load = (load + os.getloadavg()[0]) / 2

    a, b = args.name_a, args.name_b
    print(f"{args.rounds} rounds, load average about {load:.1f}")
    for name in (a, b):
        print(f"  {name}: wall median {statistics.median(walls[name]):.3f} s, "
              f"cpu median {statistics.median(cpus[name]):.3f} s")
    median = statistics.median(wall_ratios)
    print(f"  wall ratio {a} / {b}: median {median:.3f}, spread {spread(wall_ratios)}")
    print(f"  cpu ratio {a} / {b}: median {statistics.median(cpu_ratios):.3f}, "
          f"spread {spread(cpu_ratios)}")
    print(f"  cpu {a} - {b}: median {statistics.median(cpu_differences):.1f} ms, "
          f"spread {spread(cpu_differences)} ms")
    if args.max_ratio is not None and median > args.max_ratio:
        print(f"  median wall ratio above {args.max_ratio}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
