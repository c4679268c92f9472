#!/usr/bin/env python3
"""Writes the level sources 18..120 of the starter pack (content/dbs/levels/).

A deterministic difficulty curve: the mode cycles, targets and obstacles grow
with the level number, and every tenth level is a boss. Levels whose tutorial
acts on the board get a fully dealt board in which the demonstrated swap makes
a match. Levels 1-17 are written by hand and are not touched.

    python3 tools/contentc/levelgen.py [content/dbs/levels] [--moves N]

Moves and star thresholds come from content/dbs/calibration.txt when it has
the level (written by calibrate.py from the play bot's runs); --moves N writes
every level with N moves, for measuring how many moves the bot needs.
"""
import os
import random
import sys

CALIBRATION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "dbs", "calibration.txt")

# Boss attack kinds 1-6 (ice lock, stone, grey, black, octopus, tornado),
# three per boss, so that every kind turns up along the pack.
BOSS_ATTACKS = [(1, 2, 3), (3, 4, 1), (5, 2, 6), (4, 6, 1), (2, 5, 3), (6, 4, 5)]


def read_calibration(path=CALIBRATION):
    table = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                words = line.split("#", 1)[0].split()
                if len(words) == 5:
                    table[int(words[0])] = tuple(int(w) for w in words[1:])
    return table

SHAPES = [
    ["........."] * 9,
    ["-.......-"] + ["........."] * 7 + ["-.......-"],
    ["--.....--", "-.......-"] + ["........."] * 5 + ["-.......-", "--.....--"],
    ["....-...."] * 2 + ["........."] * 5 + ["....-...."] * 2,
    ["---...---", "--.....--", "-.......-", "........."] + ["........."] + ["........."] + ["-.......-", "--.....--", "---...---"],
    ["........."] * 3 + ["...---..."] * 3 + ["........."] * 3,
    [".-.....-."] + ["........."] * 7 + [".-.....-."],
    ["........."] * 4 + ["-.......-"] + ["........."] * 4,
]

# Tutorial boards: (cells that must hold given colours, demonstrated swap or cells).
TUTORIAL_PATTERNS = {
    21: {(2, 5): 1, (2, 6): 2, (2, 7): 1, (2, 8): 1},   # swap (2,5)-(2,6)
    41: {(3, 5): 3, (3, 6): 4, (3, 7): 3, (3, 8): 3},   # swap (3,5)-(3,6)
    61: {(2, 7): 2, (3, 7): 5, (4, 7): 2, (5, 7): 2},   # swap (2,7)-(3,7)
    91: {(2, 5): 4, (3, 5): 1, (4, 5): 4, (5, 5): 4},   # swap (2,5)-(3,5)
}
# Cells a tutorial step or a tutorial shot uses: they must hold plain pieces.
KEEP_PLAIN = {21: [(7, 3), (9, 7), (2, 5), (2, 6)], 25: [(3, 5)], 38: [(3, 7)],
              41: [(3, 5), (3, 6)], 61: [(2, 7), (3, 7)], 91: [(2, 5), (3, 5)]}
FULL_BOARD = {21, 25, 28, 29, 38, 41, 61, 91}


def matches_at(g, r, c):
    v = g.get((r, c))
    if not v or v > 6:
        return False
    for dr, dc in ((0, 1), (1, 0)):
        for k in range(3):
            cells = [(r + (i - k) * dr, c + (i - k) * dc) for i in range(3)]
            if all(g.get(x) == v for x in cells):
                return True
    return False


def fill(rnd, colours, cells, pattern):
    for _ in range(500):
        g = dict(pattern)
        ok = True
        for cell in cells:
            if cell in g:
                continue
            choices = list(range(1, colours + 1))
            rnd.shuffle(choices)
            for v in choices:
                g[cell] = v
                if not matches_at(g, *cell):
                    break
            else:
                ok = False
        if ok and not any(matches_at(g, *cell) for cell in g):
            return g
    raise SystemExit("cannot deal a board without matches")


def mode_of(level):
    if level % 10 == 0:
        return "boss"
    return ["ice", "collect", "stone", "ice", "collect", "monster", "stone", "collect", "ice"][level % 10 - 1]


def ice_block_cells(rnd, playable, blockers, keep, n):
    """Cells for n ice blocks that can never stop the refill.

    A piece in an ice block neither falls nor lets anything fall past it, so
    blocks stay off the top two playable cells of their column (new pieces
    enter there), take at most one cell per column and leave both
    neighbouring columns free of blocks, so the cells below a block still
    fill diagonally from an open column.
    """
    tops = {}
    for r, c in sorted(playable):
        tops.setdefault(c, []).append(r)
    candidates = [(r, c) for (r, c) in playable
                  if (r, c) not in blockers and (r, c) not in keep and r not in tops[c][:2]
                  and (r - 1, c) not in blockers]
    rnd.shuffle(candidates)
    used_cols, out = set(), []
    for r, c in candidates:
        if len(out) == n:
            break
        if c in used_cols or c - 1 in used_cols or c + 1 in used_cols:
            continue
        used_cols.add(c)
        out.append((r, c))
    return out


def level_source(level, moves_override=None, calibration=None):
    rnd = random.Random(level * 7919)
    mode = mode_of(level)
    if level in (21,):
        mode = "stone"
    if level in (41, 61, 91, 25, 28, 29, 38):
        mode = {41: "collect", 61: "collect", 91: "ice", 25: "ice", 28: "collect", 29: "stone", 38: "collect"}[level]
    hard = (level - 16) / 104.0  # 0 .. 1 along the curve
    colours = 6 if level % 7 == 0 and level > 40 else 5
    shape = SHAPES[0] if level in FULL_BOARD else SHAPES[level % len(SHAPES)]
    grid = {}
    for r in range(1, 10):
        for c in range(1, 10):
            grid[(r, c)] = "" if shape[r - 1][c - 1] == "." else "-"
    playable = [cell for cell, t in grid.items() if t != "-"]
    keep = set(KEEP_PLAIN.get(level, [])) | set(TUTORIAL_PATTERNS.get(level, {}))
    free = [cell for cell in playable if cell not in keep]
    rnd.shuffle(free)
    blockers, layers = {}, {}

    def take(n):
        out = free[:n]
        del free[:n]
        return out

    # Obstacles introduced along the way.
    if mode == "stone":
        for cell in take(int(10 + 10 * hard)):
            blockers[cell] = "s"
        if level >= 21:
            for cell in take(1 + int(2 * hard)):
                blockers[cell] = "o"
    if mode == "monster":
        for cell in take(3 + int(2 * hard)):
            blockers[cell] = "m"
    if level >= 41 and level % 3 == 2:
        for cell in take(1):
            blockers[cell] = "t"
    pieces = {}
    if level >= 30 and level % 4 == 1:
        for cell in take(2 + int(4 * hard)):
            pieces[cell] = 8
    if level >= 61 and level % 5 == 1:
        for cell in take(2 + int(3 * hard)):
            pieces[cell] = 9
    if mode == "ice":
        region = [cell for cell in playable if cell not in blockers]
        rnd.shuffle(region)
        for cell in region[: int(len(region) * (0.35 + 0.45 * hard))]:
            layers[cell] = "I" if level >= 50 and rnd.random() < 0.3 else "i"
    if level >= 91:
        for cell in ice_block_cells(rnd, playable, blockers, keep, 2 + int(3 * hard)):
            layers[cell] = layers.get(cell, "") + "l"

    # Tutorial boards are dealt in full so their demonstrated move is there.
    dealt = {}
    if level in FULL_BOARD:
        cells = [cell for cell in playable if cell not in blockers and cell not in pieces]
        dealt = fill(rnd, colours, cells, TUTORIAL_PATTERNS.get(level, {}))
    for cell, v in pieces.items():
        dealt[cell] = v

    moves = int(22 + 10 * hard + rnd.randint(0, 4))
    cal = (calibration or {}).get(level)
    if moves_override:
        moves = moves_override
    elif cal and cal[0] > 0:
        moves = cal[0]
    lines = ["# Level %d (generated by tools/contentc/levelgen.py): %s" % (level, mode),
             "level %d" % level, "mode %s" % mode, "colours %d" % colours, "moves %d" % moves]
    if mode == "ice":
        # Double ice reports once, when its lower layer breaks.
        ice = sum(1 for t in layers.values() if "i" in t or "I" in t)
        lines.append("ice %d" % max(1, ice))
    elif mode == "stone":
        stones = sum(1 for t in blockers.values() if t == "s")
        lines.append("stones %d" % max(1, stones))
    elif mode == "collect":
        counts = [0] * 6
        for k in rnd.sample(range(colours), 2 + (level % 3 == 0)):
            counts[k] = int(35 + 45 * hard)
        lines.append("collect " + " ".join(map(str, counts)))
    elif mode == "monster":
        lines.append("monsters %d" % (5 + int(7 * hard)))
    else:
        hurt = sorted(rnd.sample(range(1, colours + 1), 3))
        kinds = BOSS_ATTACKS[(level // 10) % len(BOSS_ATTACKS)]
        attacks = "%d:%d,%d:%d,%d:%d" % (kinds[0], 20 + int(10 * hard), kinds[1], 20, kinds[2], 10 + int(20 * hard))
        lines.append("boss hp=%d interval=%d throws=%d stunhits=3 stunlen=1 attacks=%s colours=%s"
                     % (80 + int(160 * hard), 3 if hard < 0.5 else 2, 2 + int(2 * hard), attacks, ",".join(map(str, hurt))))
    if cal and not moves_override:
        lines.append("stars %d %d %d" % cal[1:])
    else:
        base = moves * (90 + int(60 * hard))
        lines.append("stars %d %d %d" % (base, base * 2, base * 3))
    lines.append("map")
    for r in range(1, 10):
        row = []
        for c in range(1, 10):
            cell = (r, c)
            if grid[cell] == "-":
                row.append("-")
                continue
            t = blockers.get(cell, "")
            if not t and cell in dealt:
                t = str(dealt[cell])
            t += layers.get(cell, "") if cell not in blockers else ""
            if cell in blockers:
                t = t.replace("l", "")
            row.append(t or ".")
        lines.append("  " + " ".join("%-3s" % t for t in row).rstrip())
    lines.append("end")
    return "\n".join(lines) + "\n"


def main():
    import argparse
    parser = argparse.ArgumentParser(
        description="Writes the generated level sources 18..120 of the starter pack (levels 1-17 are "
                    "written by hand and left alone). Moves and star thresholds come from "
                    "content/dbs/calibration.txt where it has the level.")
    parser.add_argument("out", nargs="?", default="content/dbs/levels",
                        help="folder of the level sources (default: content/dbs/levels)")
    parser.add_argument("--moves", type=int, metavar="N",
                        help="give every generated level N moves (for calibration runs)")
    args = parser.parse_args()
    if not os.path.isdir(args.out):
        parser.error("no folder %s" % args.out)
    calibration = read_calibration()
    for level in range(18, 121):  # 1-17 are written by hand
        with open("%s/%03d.txt" % (args.out, level), "w") as f:
            f.write(level_source(level, args.moves, calibration))


if __name__ == "__main__":
    main()
