#!/usr/bin/env python3
"""Soak of the level editor under the sanitizers: random author action sequences, each draft read back.

Not a CTest test (it runs for minutes); run it by hand or from a nightly job:

    tools/editor_soak.py                          # 1000 sequences on build/asan (built when missing)
    tools/editor_soak.py --sequences 100 --jobs 6 --seed 7
    tools/editor_soak.py --build build/default    # without the sanitizers, faster

It runs quorvel_editor_soak (tools/editor_soak/editor_soak.cpp) in chunks side by side. Each
sequence is the real editor scene, headless, on its own temporary user folder: 20 to 80 random
actions (sliders, clicks on any button and on the buttons on screen, taps, keys, the colorize
toggle, typed names, pictures dropped: the shipped ones and hostile files, painter texts: hostile
ones and the fuzz seeds, OPEN of every shipped level, undo and redo), then the editor closes and
opens again on its draft, which must give the same stage. A sequence fails when the stage differs
(its actions are kept under the output folder); a chunk fails on a sanitizer report, a crash or a
non-zero exit. Exit 1 when anything failed.
"""
import argparse
import os
import re
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

from soak import sanitizer_env  # the same sanitizer settings as the match soak

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SANITIZER_REPORT = re.compile(
    r"ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: \w+Sanitizer")
LINE = re.compile(r"^sequence (\d+) seed (\d+): (ok|MISMATCH) actions (\d+) refused (\d+)$")


def ensure_binary(build):
    binary = os.path.join(build, "quorvel_editor_soak")
    preset = os.path.basename(os.path.normpath(build))
    if not os.path.exists(binary) and os.path.abspath(build) == os.path.join(SOURCE, "build", preset):
        subprocess.run(["cmake", "--preset", preset], cwd=SOURCE, check=True)
        subprocess.run(["cmake", "--build", "--preset", preset, "-j", "6", "--target", "quorvel_editor_soak"],
                       cwd=SOURCE, check=True)
    if not os.path.exists(binary):
        sys.exit("editor soak: no %s" % binary)
    return binary


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build", "asan"))
    parser.add_argument("--sequences", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=None, help="master seed (default: the time)")
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--chunk", type=int, default=25, help="sequences per run of the harness")
    parser.add_argument("--out", default=os.path.join(SOURCE, "build", "editor-soak"))
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else int(time.time()) % 1000000
    binary = ensure_binary(args.build)
    env = sanitizer_env()
    os.makedirs(args.out, exist_ok=True)
    print("editor soak: %s, %d sequences from seed %d, %d at a time; ASAN_OPTIONS=%s UBSAN_OPTIONS=%s" %
          (binary, args.sequences, seed, args.jobs, env["ASAN_OPTIONS"], env["UBSAN_OPTIONS"]), flush=True)

    def run_chunk(first):
        count = min(args.chunk, args.sequences - first)
        result = subprocess.run([binary, "--seed", str(seed), "--first", str(first), "--sequences", str(count),
                                 "--keep", args.out], env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, errors="replace")
        return first, count, result

    started = time.time()
    ok = mismatched = actions = refused = 0
    broken = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for first, count, result in pool.map(run_chunk, range(0, args.sequences, args.chunk)):
            lines = [LINE.match(line) for line in result.stdout.splitlines()]
            done = [m for m in lines if m]
            for m in done:
                actions += int(m.group(4))
                refused += int(m.group(5))
                if m.group(3) == "ok":
                    ok += 1
                else:
                    mismatched += 1
                    print("MISMATCH: sequence %s (seed %s), actions in %s" % (m.group(1), m.group(2), args.out))
            report = SANITIZER_REPORT.search(result.stderr)
            chunk_mismatch = any(m.group(3) != "ok" for m in done)
            if result.returncode not in (0, 1) or report or len(done) < count or \
                    (result.returncode == 1 and not chunk_mismatch):
                log = os.path.join(args.out, "chunk_%d.log" % first)
                with open(log, "w") as f:
                    f.write(result.stdout + "\n" + result.stderr)
                # The sequence that did not print its outcome is the one that broke.
                broken.append((first + len(done), result.returncode, log))
                print("FAILED: sequence %d (exit %d%s), log %s" %
                      (first + len(done), result.returncode, ", sanitizer report" if report else "", log))
    seconds = time.time() - started
    print("editor soak: %d sequences, %d drafts read back to the same stage, %d differed, %d runs broke; "
          "%d actions (%d of them could not be carried out where they were tried) in %.0f s" %
          (ok + mismatched, ok, mismatched, len(broken), actions, refused, seconds))
    return 0 if mismatched == 0 and not broken else 1


if __name__ == "__main__":
    sys.exit(main())
