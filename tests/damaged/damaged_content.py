#!/usr/bin/env python3
"""Damaged content: for every kind of file the game reads while it opens the
title page and plays a level, a few kinds of damage (truncate, flip, zero,
huge length, delete), each run by the headless host under a watchdog.

A run holds up when it neither crashes (signal, sanitizer report) nor hangs
(watchdog), and the damage is logged: a warning or error line naming the
damaged file that the undamaged run does not print.

usage: damaged_content.py TILEGAME PACK [--jobs N] [--timeout S] [--kinds K]
Exit status 0 when every run holds up.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

SCRIPT = """seed 7
frames 60
pages
level 1
ready
bot 3
settle
pages
"""

DAMAGES = ["truncate", "flip", "zero", "huge-length", "delete"]

# Files whose absence is normal: deleting one is no damage to log.
OPTIONAL = {
    ".sp": "a skeletal effect without a sound track plays silently (most effects have none)",
}


def run(tilegame, pack, work, script_path, timeout, trace=False):
    data = tempfile.mkdtemp(dir=work, prefix="data-")
    # TILEGAME_AUDIO=sdl: sounds are decoded (into SDL's dummy device), so a
    # damaged sound is found; a silent run never opens them.
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", TILEGAME_AUDIO="sdl",
               ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"))
    if trace:
        env["TILEGAME_TRACE_FILES"] = "1"
    try:
        p = subprocess.run([tilegame, "--script", script_path, "--assets", pack, "--data", data],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=timeout)
        return p.returncode, p.stdout.decode("utf-8", "replace"), False
    except subprocess.TimeoutExpired as e:
        out = (e.stdout or b"").decode("utf-8", "replace")
        return None, out, True
    finally:
        shutil.rmtree(data, ignore_errors=True)


def kind_of(rel):
    top = rel.split("/")[0] if "/" in rel else "."
    ext = os.path.splitext(rel)[1] or "(none)"
    return top + "/*" + ext


def damage(data, how, rel):
    if how == "truncate":
        return data[: len(data) // 2]
    if how == "flip":
        # The first bytes: the magic, header or first count of every format,
        # where a change cannot go unnoticed by a reader that checks at all.
        b = bytearray(data)
        for i in range(min(4, len(b))):
            b[i] ^= 0x5A
        return bytes(b)
    if how == "zero":
        return bytes(len(data))
    if how == "huge-length":
        # A length or count field claiming two billion: at the start of the
        # big-endian containers; the first chunk length of a PNG.
        b = bytearray(data)
        at = 8 if rel.endswith(".png") else 0
        if len(b) < at + 4:
            b.extend(bytes(at + 4 - len(b)))
        b[at:at + 4] = b"\x7f\xff\xff\xf0"
        return bytes(b)
    raise ValueError(how)


def damaged_pack(pack, work, rel, how):
    dest = tempfile.mkdtemp(dir=work, prefix="pack-")
    # A tree of links to the good pack, with the one damaged file real.
    for root, dirs, files in os.walk(pack):
        sub = os.path.relpath(root, pack)
        os.makedirs(os.path.join(dest, sub), exist_ok=True)
        for f in files:
            r = os.path.normpath(os.path.join(sub, f))
            if r == rel:
                continue
            os.symlink(os.path.join(root, f), os.path.join(dest, r))
    if how != "delete":
        with open(os.path.join(pack, rel), "rb") as f:
            data = f.read()
        target = os.path.join(dest, rel)
        # Never through a link: the good pack must stay as it is.
        if os.path.islink(target) or not os.path.realpath(target).startswith(os.path.realpath(dest) + os.sep):
            raise RuntimeError("refusing to write %s outside the damaged copy" % target)
        with open(target, "wb") as f:
            f.write(damage(data, how, rel))
    return dest


def problems(out):
    return [l for l in out.splitlines() if l.startswith("[W]") or l.startswith("[E]") or l.startswith("error:")]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tilegame")
    ap.add_argument("pack")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=90)
    ap.add_argument("--kinds", default="", help="only kinds matching this regular expression")
    a = ap.parse_args()
    pack = os.path.abspath(a.pack)
    work = tempfile.mkdtemp(prefix="tilegame-damaged-")
    try:
        script_path = os.path.join(work, "run.txt")
        with open(script_path, "w") as f:
            f.write(SCRIPT)
        rc, out, hung = run(a.tilegame, pack, work, script_path, a.timeout, trace=True)
        if hung or rc != 0:
            print("the undamaged pack does not run (exit %s):\n%s" % (rc, out[-3000:]))
            return 1
        baseline = set(problems(out.replace(pack + "/", "")))
        read = []
        for m in re.finditer(r"^\[D\] FileUtils: read (.+)$", out, re.M):
            name = m.group(1)
            # Some readers ask for the full path the search already found.
            if os.path.isabs(name):
                if not name.startswith(pack + os.sep):
                    continue
                name = os.path.relpath(name, pack)
            rel = os.path.normpath(name)
            if os.path.isfile(os.path.join(pack, rel)) and rel not in read:
                read.append(rel)
        # One file of every kind the run reads: the first one it reads.
        chosen = {}
        for rel in read:
            chosen.setdefault(kind_of(rel), rel)
        kinds = sorted(k for k in chosen if re.search(a.kinds, k))
        unread = sorted({kind_of(os.path.relpath(os.path.join(r, f), pack))
                         for r, _, fs in os.walk(pack) for f in fs} - set(chosen))
        print("%d files read by the run; %d kinds damaged; %d damages each" % (len(read), len(kinds), len(DAMAGES)))
        if unread:
            print("kinds the run does not read (not damaged): " + ", ".join(unread))

        def one(job):
            kind, how = job
            rel = chosen[kind]
            dest = damaged_pack(pack, work, rel, how)
            try:
                rc, out, hung = run(a.tilegame, dest, work, script_path, a.timeout)
            finally:
                shutil.rmtree(dest, ignore_errors=True)
            out = out.replace(dest + "/", "")
            crashed = not hung and (rc is None or rc < 0 or rc >= 128 or "AddressSanitizer" in out
                                    or "runtime error:" in out)
            names = (rel, os.path.basename(rel))
            new = [l for l in problems(out) if l not in baseline]
            logged = any(n in l for l in new for n in names)
            return kind, rel, how, rc, hung, crashed, logged, new, out

        jobs = [(k, h) for k in kinds for h in DAMAGES]
        bad = 0
        counts = {"runs": 0, "crashes": 0, "hangs": 0, "unlogged": 0, "ended in error": 0}
        with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
            for kind, rel, how, rc, hung, crashed, logged, new, out in pool.map(one, jobs):
                counts["runs"] += 1
                verdict = "ok"
                if hung:
                    verdict = "HANG"
                    counts["hangs"] += 1
                elif crashed:
                    verdict = "CRASH"
                    counts["crashes"] += 1
                elif not logged and how == "delete" and os.path.splitext(rel)[1] in OPTIONAL:
                    verdict = "ok"
                    new = ["(optional file: %s)" % OPTIONAL[os.path.splitext(rel)[1]]]
                elif not logged:
                    verdict = "NOT LOGGED"
                    counts["unlogged"] += 1
                if rc == 1:
                    counts["ended in error"] += 1
                print("%-10s %-12s %-40s exit %-4s %s" % (verdict, how, rel, "-" if rc is None else rc,
                                                          (new[0][:110] if new else "")))
                if verdict != "ok":
                    bad += 1
                    tail = "\n".join(out.splitlines()[-12:])
                    print("    " + tail.replace("\n", "\n    "))
        print("damaged content: %(runs)d runs, %(crashes)d crashes, %(hangs)d hangs, %(unlogged)d not logged, "
              "%(ended in error)d ended with an error message" % counts)
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
