#!/usr/bin/env python3
"""Soak of the headless game under the sanitizers: random matches, then one long run for memory.

Not a CTest test (it runs for many minutes); run it by hand or from a nightly job:

    tools/soak.py                       # 1000 matches and 1,000,000 frames on build/asan
    tools/soak.py --matches 50 --frames 0
    tools/soak.py --replay 123456789    # one match again, from a seed the report names
    tools/soak.py --matches 0           # the long runs alone

Matches: each one is a run of the app (`--headless --seed S`) on a shipped level picked by S, with
a script drawn from S: taps anywhere (mostly where the deck, the holding slots and the buttons
are), the four power-ups (through their buttons, their explainers' close buttons and the match
controller's calls), pauses, now and then Home and Play, and the result panels' buttons. The
seed of every match goes into soak/matches.csv with its level, frames, exit code and end state.
A match fails on a sanitizer report, a crash, a non-zero exit or a state file not written.

Memory: one run of --frames frames (random play, a new level every few thousand frames) on the
build without sanitizers (--memory-build, default build/default), whose resident set size, sampled
from /proc four times a second, decides whether memory stays flat; then the same run on the
sanitized build, which must end without a report (its resident set size is printed too, but the
sanitizers' quarantine and shadow memory swing it by tens of MiB, so it is not judged).

The app writes no file outside the output folder (its preferences go to --prefs there, its user
folder is --user-dir there).
"""
import argparse
import csv
import json
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH, HEIGHT = 540, 960
SANITIZER_REPORT = re.compile(
    r"ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: \w+Sanitizer")


def ui_point(x_fraction, y_fraction, dx=0.0, dy=0.0):
    """A screen pixel from the 1080 x 1920 reference canvas (fractions from the top, offsets y up)."""
    scale = WIDTH / 1080.0
    return (x_fraction * WIDTH + dx * scale, y_fraction * HEIGHT - dy * scale)


# Where the screens' buttons are (game/Scenes/GameUi.cpp): taps there press them when they show.
POWERUP_BUTTONS = [ui_point(0.5, 0.895, x, 28.0) for x in (-390.0, -130.0, 130.0, 390.0)]
EXPLAINER_CLOSE = ui_point(0.5, 0.74, 0.0, -450.0 + 120.0)
RESULT_BUTTON = ui_point(0.5, 0.865)
HOME_BUTTON = ui_point(0.1, 0.055)
PLAY_BUTTON = ui_point(0.5, 0.943)
# The deck and the holding row as the game camera shows them at 540 x 960: deck columns every
# 53.5 px around the middle (as many as a level has), rows 39 px apart from y 608; five holding
# slots 50.5 px apart at y 550. Taps jitter around these points.
DECK_PIGS = [(270.0 + 26.75 * j, 608.0 + 39.0 * r) for j in range(-4, 5) for r in (0, 0, 0, 0, 0, 1, 1, 2)]
HOLDING_PIGS = [(169.0 + 50.5 * i, 550.0) for i in range(5)]
POWERUP_CALLS = ["ToggleHandPicker", "ActivateShuffle", "ActivateSuperShoot", "ActivateExtraTray"]


def tap(point, rng, jitter=6.0):
    x = min(max(point[0] + rng.uniform(-jitter, jitter), 0.0), WIDTH - 1.0)
    y = min(max(point[1] + rng.uniform(-jitter, jitter), 0.0), HEIGHT - 1.0)
    return "tap %.1f %.1f" % (x, y)


def random_action(rng, dt):
    """One script line (or a few) of random play and the frames it takes."""
    roll = rng.random()
    if roll < 0.45:  # a deck pig, the front row most (the hand picker takes the others)
        return [tap(rng.choice(DECK_PIGS), rng, 10.0)], 1
    if roll < 0.52:
        return [tap(rng.choice(HOLDING_PIGS), rng, 10.0)], 1
    if roll < 0.58:
        return [tap((rng.uniform(0, WIDTH - 1), rng.uniform(0, HEIGHT - 1)), rng, 0)], 1
    if roll < 0.68:
        return [tap(rng.choice(POWERUP_BUTTONS), rng)], 1
    if roll < 0.72:
        return [tap(EXPLAINER_CLOSE, rng)], 1
    if roll < 0.76:
        return ["call " + rng.choice(POWERUP_CALLS)], 1
    if roll < 0.79:
        return [tap(RESULT_BUTTON, rng)], 1
    if roll < 0.80:
        return [tap(HOME_BUTTON, rng), "frames %d" % rng.randint(0, 30), tap(PLAY_BUTTON, rng)], 2
    seconds = rng.choice([0.0, 0.05, 0.2, 0.5, 1.0, 2.0, 4.0])
    return ["wait %g" % seconds], int(round(seconds / dt))


def match_script(seed, levels, state_path):
    """The script, level, step and preferences of the match of this seed."""
    rng = random.Random(seed)
    level = rng.randrange(levels)
    dt = rng.choice([1.0 / 60.0, 1.0 / 60.0, 1.0 / 30.0, 1.0 / 120.0])
    seen = rng.random() < 0.5  # the explainers were closed in an earlier run, or show now
    seconds = rng.uniform(30.0, 120.0)
    lines = ["frames 2", "call LoadLevel %d" % level, "frames 1", tap(PLAY_BUTTON, rng, 0)]
    frames = 0
    while frames * dt < seconds:
        more, taken = random_action(rng, dt)
        lines += more
        frames += taken
    lines.append("state " + state_path)
    prefs = {"CurrentLevelName": "Level%d" % (level + 1)}
    if seen:
        prefs.update({"Seen_HandPicker": 1, "Seen_Shuffle": 1, "Seen_SuperShoot": 1, "Seen_Tray": 1})
    return level, dt, lines, prefs


def sanitizer_env():
    env = dict(os.environ)
    leaks = "0"
    try:
        leaks = subprocess.run([os.path.join(SOURCE, "tools", "lsan-works.sh")], capture_output=True,
                               text=True, timeout=120).stdout.strip() or "0"
    except (OSError, subprocess.SubprocessError):
        pass
    env.setdefault("ASAN_OPTIONS", "detect_leaks=%s:halt_on_error=1" % leaks)
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    env.setdefault("LSAN_OPTIONS", "suppressions=" + os.path.join(SOURCE, "tools", "lsan.supp"))
    return env


def run_match(binary, assets, seed, levels, out, env, keep):
    work = tempfile.mkdtemp(prefix="match_%d_" % seed, dir=out)
    state = os.path.join(work, "state.json")
    level, dt, lines, prefs = match_script(seed, levels, state)
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(work, "prefs.json"), "w") as f:
        json.dump(prefs, f)
    log = os.path.join(work, "log.txt")
    started = time.time()
    with open(log, "w") as f:
        code = subprocess.run([binary, "--headless", "--seed", str(seed), "--dt", repr(dt), "--data-dir", assets,
                               "--prefs", os.path.join(work, "prefs.json"), "--user-dir", os.path.join(work, "user"),
                               "--script", script],
                              stdout=f, stderr=subprocess.STDOUT, env=env).returncode
    seconds = time.time() - started
    with open(log, errors="replace") as f:
        text = f.read()
    report = SANITIZER_REPORT.search(text)
    # Levels built after start-up: the match's own, and those that Home + Play, retry and continue
    # started.
    builds = text.count("[GameManager] Loading level: ") - 1
    result = {"seed": seed, "level": level, "dt": "%.5f" % dt, "lines": len(lines), "exit": code,
              "seconds": "%.1f" % seconds, "sanitizer": "yes" if report else "no", "builds": builds}
    try:
        with open(state) as f:
            s = json.load(f)
        if s.get("scene") == "Editor":
            # The main menu's pencil was tapped: the rest of the taps went to the level editor,
            # which is soaked the same way.
            result.update(end="editor", blocks="", panels="+".join(s["panels"]))
        else:
            result.update(end="won" if s["isGameOver"] and s["activeBlocks"] == 0 else
                          "lost" if s["isGameOver"] else "playing",
                          blocks=s["activeBlocks"], panels="+".join(s["panels"]))
    except (OSError, ValueError, KeyError):
        result.update(end="no state", blocks="", panels="")
    result["ok"] = code == 0 and not report and result["end"] != "no state"
    if result["ok"] and not keep:
        shutil.rmtree(work, ignore_errors=True)
    else:
        result["folder"] = work
    return result


def run_matches(args, binary, assets, levels, out, env):
    master = random.Random(args.seed)
    seeds = [master.randrange(1, 2 ** 32) for _ in range(args.matches)]
    print("matches: %d on %d levels, %d at a time; master seed %d" % (args.matches, levels, args.jobs, args.seed),
          flush=True)
    results = []
    lock = threading.Lock()
    started = time.time()

    def one(seed):
        r = run_match(binary, assets, seed, levels, out, env, args.keep)
        with lock:
            results.append(r)
            if not r["ok"]:
                print("  FAILED seed %d (level %d): exit %d, sanitizer report %s, end %s; kept in %s" %
                      (seed, r["level"], r["exit"], r["sanitizer"], r["end"], r["folder"]), flush=True)
            if len(results) % 100 == 0:
                print("  %d matches, %.0f s" % (len(results), time.time() - started), flush=True)
        return r

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        list(pool.map(one, seeds))
    results.sort(key=lambda r: seeds.index(r["seed"]))
    fields = ["seed", "level", "dt", "lines", "exit", "seconds", "sanitizer", "builds", "end", "blocks", "panels",
              "ok"]
    with open(os.path.join(out, "matches.csv"), "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=fields, extrasaction="ignore")
        writer.writeheader()
        writer.writerows(results)
    failed = [r for r in results if not r["ok"]]
    ends = {}
    for r in results:
        ends[r["end"]] = ends.get(r["end"], 0) + 1
    print("matches: %d run in %.0f s, %d failed; sanitizer reports %d; %d levels built in them; last state %s; "
          "seeds in %s" %
          (len(results), time.time() - started, len(failed), sum(r["sanitizer"] == "yes" for r in results),
           sum(r["builds"] for r in results), ", ".join("%s %d" % kv for kv in sorted(ends.items())),
           os.path.join(out, "matches.csv")), flush=True)
    return not failed


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run_memory(args, binary, assets, levels, out, env, judged):
    """One long run: random play over many levels; RSS sampled four times a second."""
    rng = random.Random(args.seed ^ 0x5EED)
    dt = 1.0 / 60.0
    lines, frames = ["frames 2", tap(PLAY_BUTTON, rng, 0)], 0
    next_level = 0
    while frames < args.frames:
        if frames >= next_level:
            lines += ["call LoadLevel %d" % rng.randrange(levels), tap(PLAY_BUTTON, rng, 0)]
            frames += 2
            next_level = frames + rng.randint(2000, 6000)
        more, taken = random_action(rng, dt)
        lines += more
        frames += taken
    script = os.path.join(out, "memory_script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    prefs = os.path.join(out, "memory_prefs.json")
    with open(prefs, "w") as f:
        json.dump({"Seen_HandPicker": 1, "Seen_Shuffle": 1, "Seen_SuperShoot": 1, "Seen_Tray": 1}, f)
    name = "memory_" + os.path.basename(os.path.dirname(binary))
    errors = os.path.join(out, name + "_stderr.txt")
    print("memory: %s, %d frames of random play (seed %d), RSS sampled four times a second" %
          (binary, args.frames, args.seed), flush=True)
    started = time.time()
    samples = []  # (seconds, KiB)
    with open(errors, "w") as err:
        process = subprocess.Popen([binary, "--headless", "--seed", str(args.seed), "--data-dir", assets, "--prefs",
                                    prefs, "--user-dir", os.path.join(os.path.dirname(prefs), "user"), "--script", script,
                                    "--frames", str(args.frames)],
                                   stdout=subprocess.DEVNULL, stderr=err, env=env)
        while process.poll() is None:
            kib = rss_kib(process.pid)
            if kib:
                samples.append((time.time() - started, kib))
            time.sleep(0.25)
    code = process.returncode
    with open(errors, errors="replace") as f:
        report = SANITIZER_REPORT.search(f.read())
    if len(samples) < 10:
        print("memory: too few samples (%d); exit %d" % (len(samples), code))
        return False
    mib = [kib / 1024.0 for _, kib in samples]
    tenth = max(1, len(mib) // 10)
    early = statistics.median(mib[tenth:2 * tenth])  # after start-up settled
    late = statistics.median(mib[-tenth:])
    print("memory: %.0f s, exit %d, sanitizer report %s" % (time.time() - started, code, "yes" if report else "no"))
    print("memory: RSS MiB at 0/25/50/75/100%%: %s" %
          " / ".join("%.1f" % mib[min(len(mib) - 1, int(p * (len(mib) - 1)))] for p in (0, 0.25, 0.5, 0.75, 1)))
    print("memory: median of the second tenth %.1f MiB, of the last tenth %.1f MiB (%+.1f MiB), peak %.1f MiB" %
          (early, late, late - early, max(mib)))
    samples_file = os.path.join(out, name + "_rss.csv")
    with open(samples_file, "w") as f:
        f.write("seconds,rss_kib\n")
        f.writelines("%.1f,%d\n" % s for s in samples)
    if not judged:
        print("memory: not judged under the sanitizers (samples in %s)" % samples_file)
        return code == 0 and not report
    flat = late - early <= max(2.0, 0.05 * early)
    print("memory: %s (samples in %s)" % ("flat" if flat else "GROWING", samples_file))
    return code == 0 and not report and flat


def ensure_binary(build, preset):
    """The quorvel of a build folder; the preset's own folder is configured and built when missing."""
    binary = os.path.join(build, "quorvel")
    if not os.path.exists(binary) and os.path.abspath(build) == os.path.join(SOURCE, "build", preset):
        subprocess.run(["cmake", "--preset", preset], cwd=SOURCE, check=True)
        subprocess.run(["cmake", "--build", "--preset", preset, "-j", "6", "--target", "quorvel"], cwd=SOURCE,
                       check=True)
    if not os.path.exists(binary):
        sys.exit("soak: no %s" % binary)
    return binary


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "asan"),
                        help="sanitized build folder holding quorvel (default build/asan, built when missing)")
    parser.add_argument("--memory-build", default=os.path.join(SOURCE, "build", "default"),
                        help="build without sanitizers for the memory figures (default build/default)")
    parser.add_argument("--matches", type=int, default=1000)
    parser.add_argument("--frames", type=int, default=1000000, help="frames of the memory run (0: none)")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--seed", type=int, default=int(time.time()), help="master seed (printed)")
    parser.add_argument("--replay", type=int, help="run only the match of this seed, keeping its files")
    parser.add_argument("--out", default=os.path.join(SOURCE, "build", "soak"), help="where logs and figures go")
    parser.add_argument("--keep", action="store_true", help="keep the files of passing matches too")
    args = parser.parse_args()

    binary = ensure_binary(args.build, "asan")
    plain = ensure_binary(args.memory_build, "default") if args.frames > 0 and args.replay is None else None
    assets = os.path.join(SOURCE, "assets")
    levels = len([n for n in os.listdir(os.path.join(assets, "Quorvel", "Resources", "Levels"))
                  if n.endswith(".json")])
    os.makedirs(args.out, exist_ok=True)
    env = sanitizer_env()
    print("soak: %s; ASAN_OPTIONS=%s UBSAN_OPTIONS=%s" % (binary, env["ASAN_OPTIONS"], env["UBSAN_OPTIONS"]),
          flush=True)

    if args.replay is not None:
        r = run_match(binary, assets, args.replay, levels, args.out, env, True)
        print(json.dumps(r, indent=2))
        sys.exit(0 if r["ok"] else 1)
    ok = True
    if args.matches > 0:
        ok = run_matches(args, binary, assets, levels, args.out, env) and ok
    if args.frames > 0:
        ok = run_memory(args, plain, assets, levels, args.out, env, True) and ok
        ok = run_memory(args, binary, assets, levels, args.out, env, False) and ok
    print("soak: %s" % ("passed" if ok else "FAILED"))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
