#!/usr/bin/env python3
"""Writes tests/e2e/levels/level<N>.txt, a player script that wins shipped level N, by playing the
real game headless: at every decision the planner tries each possible tap (every front deck pig
while traces are free, every pig waiting in a holding slot), lets the match run on for a lap, and
takes the tap that clears the most blocks without losing; when no tap clears anything it also
tries the power-ups a player has (a hand-picked pig from behind the front, the super shot) and
spends one when that helps; otherwise it waits.

usage: plan_scripts.py [--jobs N] QUORVEL_BINARY [LEVEL_NUMBER ...]   (default: every shipped level)
       plan_scripts.py [--jobs N] QUORVEL_BINARY --level NAME --user-dir DIR --out FILE
  --jobs N  simulations run at the same time (default: the number of processors)
The game starts on the level named in the preferences (the e2e test writes "CurrentLevelName") and
opens on the main menu; each script first presses its play button, then plays. The second form
plans one level of the catalogue that the user folder DIR adds to (a level saved by the editor)
and writes its script to FILE; it exits 1 when it finds no win.
"""

import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
ASSETS = os.path.join(ROOT, "assets")
LEVELS = os.path.join(ASSETS, "Quorvel", "Resources", "Levels")
SEED = 7
HORIZON = 10.0       # seconds a candidate tap is watched for: one lap and the jump
STEP = 0.6           # seconds between two decisions after a tap
IDLE = 1.0           # seconds waited when no tap helps
TIME_LIMIT = 600.0   # seconds of game time before the planner gives up on a level
USER_DIR = None      # the user folder the game runs with (a temporary one unless --user-dir names one)


def simulate(binary, level, lines, workdir):
    """Runs the script lines on the level; returns the final state (dict) and the log text."""
    fd, script = tempfile.mkstemp(suffix=".txt", dir=workdir)
    with os.fdopen(fd, "w") as f:
        f.write("\n".join(lines) + "\n")
    prefs = script + ".prefs.json"
    state = script + ".state.json"
    with open(prefs, "w") as f:
        json.dump({"CurrentLevelName": level}, f)
    user_dir = USER_DIR or os.path.join(workdir, "user")
    out = subprocess.run([binary, "--headless", "--seed", str(SEED), "--data-dir", ASSETS, "--user-dir", user_dir,
                          "--prefs", prefs, "--script", script, "--state", state], capture_output=True, text=True)
    try:
        with open(state) as f:
            result = json.load(f)
    except OSError:
        sys.exit("run failed (%d):\n%s%s" % (out.returncode, out.stdout[-2000:], out.stderr[-2000:]))
    for path in (script, prefs, state, prefs + ".bak"):
        if os.path.exists(path):
            os.remove(path)
    return result, out.stdout


def holding_count(state):
    return sum(1 for pig in state["pigs"] if pig["state"] in ("Returning", "Holding", "JumpingToHolding"))


def plain_moves(now):
    """The taps a player may make now: every front deck pig while a trace is free, every parked pig."""
    moves = []
    if now["traces"]["available"] > 0:
        moves += [["tap-pig %d 0" % col] for col, pigs in enumerate(now["deck"]) if pigs]
    moves += [["tap-holding %d" % slot] for slot, pig in enumerate(now["holding"]) if pig and pig["state"] == "Holding"]
    return moves


def power_moves(now):
    """Moves that spend a power-up: a hand-picked deck pig from behind the front, the super shot."""
    moves = []
    uses = now["powerUps"]
    if uses["handPicker"] > 0 and now["traces"]["available"] > 0:
        for col, pigs in enumerate(now["deck"]):
            seen = set()
            for row in range(1, len(pigs)):
                key = (pigs[row]["colorCode"], pigs[row]["ammo"])
                if key not in seen:  # the same pig further back would do the same
                    seen.add(key)
                    moves.append(["call ToggleHandPicker", "tap-pig %d %d" % (col, row)])
    if uses["superShoot"] > 0:
        moves.append(["call ActivateSuperShoot"])
    return moves


def plan(binary, level, pool, workdir):
    lines = ["frames 1", "click PlayButton"]
    elapsed = 0.0
    while elapsed < TIME_LIMIT:
        now, _ = simulate(binary, level, lines, workdir)
        if len(lines) == 2 and (now["level"]["name"] != level or "HudPanel" not in now["panels"]):
            sys.exit("the game did not start on %s with its HUD" % level)
        if now["activeBlocks"] == 0:
            return lines, elapsed
        if now["isGameOver"]:
            return None, elapsed
        belt_busy = any(p["state"] in ("Jumping", "OnBelt") for p in now["pigs"])

        def judge(moves, cost):
            """The best of the moves, by blocks cleared in the horizon, pigs parked and cost."""
            runs = [lines + ["wait %g" % HORIZON]] + [lines + m + ["wait %g" % HORIZON] for m in moves]
            results = list(pool.map(lambda l: simulate(binary, level, l, workdir)[0], runs))
            baseline = results[0]
            best, best_score = None, None
            for move, result in zip(moves, results[1:]):
                if result["isGameOver"] and result["activeBlocks"] > 0:
                    continue
                gain = baseline["activeBlocks"] - result["activeBlocks"]
                parked = holding_count(result) - holding_count(baseline)
                score = (gain - 2 * parked - cost, gain, move[-1].startswith("tap-holding"))
                if gain <= 0 and belt_busy:
                    continue
                if best_score is None or score > best_score:
                    best, best_score = move, score
            return best, best_score

        best, best_score = judge(plain_moves(now), 0)
        # Only when no plain tap clears anything does the plan spend a power-up.
        if (best is None or best_score[1] <= 0) and not belt_busy:
            spent, spent_score = judge(power_moves(now), 3)
            if spent is not None and spent_score[1] > 0 and (best is None or spent_score > best_score):
                best, best_score = spent, spent_score
        if best is not None and (best_score[1] > 0 or not belt_busy):
            lines += best + ["wait %g" % STEP]
            elapsed += STEP
        else:
            lines.append("wait %g" % IDLE)
            elapsed += IDLE
    return None, elapsed


def merge_waits(lines):
    """Joins runs of waits into one line."""
    out = []
    for line in lines:
        if line.startswith("wait ") and out and out[-1].startswith("wait "):
            out[-1] = "wait %g" % round(float(out[-1][5:]) + float(line[5:]), 3)
        else:
            out.append(line)
    return out


def level_name(path):
    text = open(path).read()
    text = re.sub(r"/\*[\s\S]*?\*/", "", text)
    text = re.sub(r"//.*", "", text)
    return json.loads(text)["level"]["levelName"]


def plan_one(binary, level, out_path, jobs):
    """The --level form: one level of the catalogue, its script written to out_path."""
    with tempfile.TemporaryDirectory() as workdir, concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        lines, elapsed = plan(binary, level, pool, workdir)
    if lines is None:
        print("%s: no win found (%.0f s of play)" % (level, elapsed))
        sys.exit(1)
    lines = merge_waits(lines + ["wait 2"])
    with open(out_path, "w") as f:
        f.write("\n".join(["# Wins %s; written by plan_scripts.py with --seed %d." % (level, SEED)] + lines) + "\n")
    print("%s: won in about %.0f s, %d taps" % (level, elapsed, sum(1 for l in lines if l.startswith("tap"))))


def main():
    global USER_DIR
    args = sys.argv[1:]
    jobs = os.cpu_count()
    if len(args) >= 2 and args[0] == "--jobs":
        jobs = max(1, int(args[1]))
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    binary = os.path.abspath(args[0])
    if "--level" in args:
        named = dict(zip(args[1::2], args[2::2]))
        if set(named) != {"--level", "--user-dir", "--out"}:
            sys.exit(__doc__)
        USER_DIR = os.path.abspath(named["--user-dir"])
        return plan_one(binary, named["--level"], named["--out"], jobs)
    numbers = [int(n) for n in args[1:]] or sorted(
        int(m.group(1)) for m in (re.match(r"Level(\d+)\.json$", f) for f in os.listdir(LEVELS)) if m)
    with tempfile.TemporaryDirectory() as workdir, concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for number in numbers:
            level = "Level%d" % number
            lines, elapsed = plan(binary, level, pool, workdir)
            if lines is None:
                print("%s: no win found (%.0f s of play)" % (level, elapsed))
                continue
            # Let the last bullets land and the win register.
            lines = merge_waits(lines + ["wait 2"])
            title = level_name(os.path.join(LEVELS, level + ".json"))
            header = ["# Wins %s (%s): the game starts on it (preferences: CurrentLevelName), play is" % (level, title),
                      "# pressed on the main menu, then the pigs are tapped.",
                      "# Written by plan_scripts.py with --seed %d; about %.0f s of play." % (SEED, elapsed)]
            with open(os.path.join(HERE, "level%d.txt" % number), "w") as f:
                f.write("\n".join(header + lines) + "\n")
            print("%s: won in about %.0f s, %d taps" % (level, elapsed, sum(1 for l in lines if l.startswith("tap"))))


if __name__ == "__main__":
    main()
