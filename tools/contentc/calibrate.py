#!/usr/bin/env python3
"""Tunes the starter pack from the play bot: moves per level, then stars.

moves: with every generated level at 50 moves (levelgen.py --moves 50,
compiled into the pack given by --assets), the bot plays each level once per
seed; the moves it needed give, for each level, the move count at which it
wins the share of runs the difficulty curve asks for (curve() below).

stars: sets the star thresholds from what the bot scores.

Most of a won level's score comes from its ending (every special set off,
then the bonus shots and their line clearers), so the score grows with the
moves left at the win. Thresholds taken from the bot's won runs make the
stars mean something: one star for nearly any win, two for a typical one,
three for a win well above the typical one.

    python3 tools/contentc/calibrate.py moves --tilegame T --assets PACK_AT_50_MOVES [--seeds 20]
    python3 tools/contentc/levelgen.py content/dbs/levels    # then rebuild the pack
    python3 tools/contentc/calibrate.py stars --tilegame T [--runs 20] [--assets PACK]

Both write content/dbs/calibration.txt (level moves s1 s2 s3; levelgen.py
reads it for levels 18-120); stars also rewrites the 'stars' line of every
level source in place (levels 1-17 are hand-written).
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
STARS = os.path.join(ROOT, "content", "dbs", "calibration.txt")
FIRST_GENERATED = 18
MEASURE_MOVES = 50
# Levels whose tutorial teaches on the board stay easy.
TUTORIALS = {21, 25, 28, 29, 38, 41, 61, 91}
LEVELS = os.path.join(ROOT, "content", "dbs", "levels")
RUN = re.compile(r"^bot: level (\d+) run \d+/\d+: (\w+) score (\d+)")

# Share of the won scores at or above each threshold (one, two, three stars).
QUANTILES = (0.05, 0.50, 0.85)
ONE_STAR_SLACK = 0.8  # a poor win still earns its first star


def nice(v):
    """Rounds to two significant digits, so thresholds read like a designer's."""
    v = max(int(v), 100)
    step = 10 ** max(len(str(v)) - 2, 0)
    return max(step, int(round(v / step)) * step)


def quantile(sorted_values, q):
    i = min(len(sorted_values) - 1, max(0, int(round(q * (len(sorted_values) - 1)))))
    return sorted_values[i]


def thresholds(won, all_scores):
    pool = sorted(won) if won else sorted(all_scores)
    s1 = nice(quantile(pool, QUANTILES[0]) * ONE_STAR_SLACK)
    s2 = max(nice(quantile(pool, QUANTILES[1])), s1 + 100)
    s3 = max(nice(quantile(pool, QUANTILES[2])), s2 + 100)
    return s1, s2, s3


def curve(level):
    """The share of the bot's runs a level should be won in.

    Falls from nearly always at level 18 to about half at level 120; in each
    ten the level after the boss is a breather, the boss a peak.
    """
    t = (level - FIRST_GENERATED) / (120.0 - FIRST_GENERATED)
    p = 0.97 - 0.52 * t
    pos = level % 10
    if pos == 0:
        p -= 0.10
    elif pos == 1:
        p += 0.10
    else:
        p += 0.03 - 0.01 * (pos - 2)
    if level in TUTORIALS:
        p = max(p, 0.92)
    return min(0.99, max(0.35, p))


def read_table(path):
    """level -> [moves, s1, s2, s3]; moves 0 keeps the generator's."""
    table = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                words = line.split("#", 1)[0].split()
                if len(words) == 5:
                    table[int(words[0])] = [int(w) for w in words[1:]]
    return table


def write_table(path, table):
    with open(path, "w") as f:
        f.write("# Per level: moves (0 = the generator's), then the star thresholds (one,\n"
                "# two, three stars); written by tools/contentc/calibrate.py from the play\n"
                "# bot's runs, read by levelgen.py.\n")
        for level in sorted(table):
            f.write("%d %d %d %d %d\n" % ((level,) + tuple(table[level])))


def bot(args, levels, runs, seed):
    cmd = [args.tilegame, "--bot", levels, "--runs", str(runs), "--jobs", str(args.jobs), "--seed", str(seed)]
    if args.assets:
        cmd += ["--assets", args.assets]
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if proc.returncode != 0:
        sys.exit("bot failed (%d): %s" % (proc.returncode, proc.stderr[-500:]))
    return proc


def calibrate_moves(args):
    needed = {}
    for k in range(args.seeds):
        proc = bot(args, args.levels, 1, 101 * (k + 1))
        for line in proc.stdout.splitlines()[1:]:
            w = line.split()
            level, win, left = int(w[0]), float(w[2]), float(w[3])
            needed.setdefault(level, []).append(MEASURE_MOVES - left if win > 0 else None)
    table = read_table(STARS)
    for level in sorted(needed):
        if level < FIRST_GENERATED:
            continue
        runs = needed[level]
        won = sorted(m for m in runs if m is not None)
        share = curve(level)
        want = max(1, int(round(share * len(runs))))
        moves = int(won[want - 1]) if len(won) >= want else MEASURE_MOVES
        row = table.get(level, [0, 0, 0, 0])
        row[0] = max(10, moves)  # fewer feels like a puzzle, not a level
        table[level] = row
        print("level %d: won %d/%d at %d moves; %.0f%% asked -> %d moves" %
              (level, len(won), len(runs), MEASURE_MOVES, 100 * share, row[0]))
    write_table(STARS, table)


def patch_source(level, stars):
    path = os.path.join(LEVELS, "%03d.txt" % level)
    with open(path) as f:
        text = f.read()
    new = re.sub(r"(?m)^stars .*$", "stars %d %d %d" % stars, text, count=1)
    if new != text:
        with open(path, "w") as f:
            f.write(new)


def calibrate_stars(args):
    proc = bot(args, args.levels, args.runs, 1)
    won, scores = {}, {}
    for line in proc.stderr.splitlines():
        m = RUN.match(line)
        if not m:
            continue
        level, result, score = int(m.group(1)), m.group(2), int(m.group(3))
        scores.setdefault(level, []).append(score)
        if result == "won":
            won.setdefault(level, []).append(score)
    table = read_table(STARS)
    for level in sorted(scores):
        stars = thresholds(won.get(level, []), scores[level])
        row = table.get(level, [0, 0, 0, 0])
        table[level] = [row[0]] + list(stars)
        patch_source(level, stars)
        print("level %d: won %d/%d -> stars %d %d %d" % ((level, len(won.get(level, [])), len(scores[level])) + stars))
    write_table(STARS, table)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("what", choices=["moves", "stars"])
    ap.add_argument("--tilegame", required=True)
    ap.add_argument("--levels", default="1-120")
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=0)
    ap.add_argument("--assets")
    args = ap.parse_args()
    if args.what == "moves":
        calibrate_moves(args)
    else:
        calibrate_stars(args)


if __name__ == "__main__":
    main()
