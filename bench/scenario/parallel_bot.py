#!/usr/bin/env python3
"""Parallel efficiency of `tilegame --bot`: T1 / (N * TN).

On a shared machine the only fair comparison is one made in the same minute,
so every round times one process and then each worker count in turn, and the
efficiency of a round uses that round's own T1. Beside each figure: the load
(first field of /proc/loadavg) when the run started, and the processor time
per level of the process and its workers (getrusage of the children): if that
grows with N the runs themselves got slower (shared cores, caches, memory),
if it does not the wall time went to waiting (start, tail, other programs).

  bench/scenario/parallel_bot.py build/platform/desktop/tilegame
  bench/scenario/parallel_bot.py --before OLD_TILEGAME --rounds 3 TILEGAME

With --before, each measurement is made with both binaries back to back
(same levels, same seeds, same pack), and the tables they print are checked
to be the same.
"""
import argparse
import os
import re
import resource
import statistics
import subprocess
import sys
import time


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def run(binary, args, jobs):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    cmd = [binary] + args + ["--jobs", str(jobs)]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    at_load = load()
    start = time.monotonic()
    p = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if p.returncode != 0:
        sys.exit("%s exited with %d:\n%s" % (" ".join(cmd), p.returncode, p.stderr[-2000:]))
    m = re.search(r"bot: (\d+) levels played in ([0-9.e+-]+) s", p.stderr)
    levels, seconds = int(m.group(1)), float(m.group(2))
    workers = re.search(r"bot: \d+ workers forked .*", p.stderr)
    return {
        "table": p.stdout,
        "seconds": seconds,
        "wall": wall,
        "levels": levels,
        "user_ms": (after.ru_utime - before.ru_utime) * 1000.0 / levels,
        "sys_ms": (after.ru_stime - before.ru_stime) * 1000.0 / levels,
        "load": at_load,
        "workers": workers.group(0) if workers else "",
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tilegame")
    ap.add_argument("--before", help="an older tilegame to measure beside it")
    ap.add_argument("--assets", help="content pack (both binaries play the same one)")
    ap.add_argument("--levels", default="1-120")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--jobs", default="1,2,4,8,15")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--verbose", action="store_true", help="print each worker line")
    a = ap.parse_args()

    args = ["--bot", a.levels, "--runs", str(a.runs)]
    if a.assets:
        args += ["--assets", a.assets]
    jobs = [int(j) for j in a.jobs.split(",")]
    if jobs[0] != 1:
        jobs = [1] + jobs
    kinds = [("after", a.tilegame)] + ([("before", a.before)] if a.before else [])
    results = {}  # (kind, jobs) -> [run per round]
    print("round kind jobs seconds efficiency levels/s user_ms/level sys_ms/level load")
    for rnd in range(a.rounds):
        for n in jobs:
            for kind, binary in kinds if rnd % 2 == 0 else reversed(kinds):
                r = run(binary, args, n)
                results.setdefault((kind, n), []).append(r)
                t1 = results[(kind, 1)][rnd]["seconds"]
                r["efficiency"] = t1 / (n * r["seconds"])
                print("%d %s %d %.3f %.3f %.1f %.2f %.2f %.1f" % (
                    rnd + 1, kind, n, r["seconds"], r["efficiency"], r["levels"] / r["seconds"], r["user_ms"],
                    r["sys_ms"], r["load"]), flush=True)
                if a.verbose and r["workers"]:
                    print("   ", r["workers"], flush=True)
                if r["table"] != results[("after", 1)][0]["table"] and (kind, n) != ("after", 1):
                    sys.exit("the table of %s with %d jobs differs from one process's" % (kind, n))

    print("\nmedians over %d rounds (efficiency of a round against its own T1)" % a.rounds)
    print("kind jobs seconds efficiency levels/s user_ms/level load(min-max)")
    for kind, _ in kinds:
        for n in jobs:
            rs = results[(kind, n)]
            print("%s %d %.3f %.3f %.1f %.2f %.1f-%.1f" % (
                kind, n, statistics.median(r["seconds"] for r in rs), statistics.median(r["efficiency"] for r in rs),
                statistics.median(r["levels"] / r["seconds"] for r in rs),
                statistics.median(r["user_ms"] for r in rs), min(r["load"] for r in rs), max(r["load"] for r in rs)))


if __name__ == "__main__":
    main()
