# Scripts and files from outside have bounds: a long script runs line after line without growing the
# stack; a script that would run more than 10,000,000 frames, or a step too small to ever end a
# wait, is refused before anything runs; a file read whole (a script, an imported level) of more
# than 64 MiB is refused instead of filling memory.
source "$(dirname "$0")/common.sh"

prefs=$(prefs_for Level1)
# A regression must fail here, not hang the suite.
LIMIT=120

# run_limited LOG ARGS...: run_game under a time limit.
run_limited() {
    local log=$1
    shift
    status=0
    timeout "$LIMIT" "$QUORVEL" --headless --seed "$SEED" --data-dir "$ASSETS" --user-dir "$USER_DIR" --prefs "$prefs" "$@" \
        > "$log" 2>&1 || status=$?
}

# A long script of lines that take no frame: all carried out, in order, then the state.
python3 - "$WORK/long.txt" "$WORK/long.json" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write("wait 0\n" * 200000)
    f.write("state %s\n" % sys.argv[2])
PY
run_limited "$WORK/long.log" --script "$WORK/long.txt"
[[ $status -eq 0 ]] || fail "a script of 200000 'wait 0' lines exited with $status: $(tail -2 "$WORK/long.log")"
json_check "$WORK/long.json" "s['scene'] == 'Game'" "the line after them ran"

# expect_refused NAME EXPECTED_TEXT SCRIPT_LINES...: exit 1 with the text, nothing of the match run.
expect_refused() {
    local name=$1 expected=$2
    shift 2
    printf '%s\n' "$@" > "$WORK/$name.txt"
    run_limited "$WORK/$name.log" --script "$WORK/$name.txt"
    [[ $status -eq 1 ]] || fail "$name: exit $status, expected 1: $(tail -2 "$WORK/$name.log")"
    grep -qF -- "$expected" "$WORK/$name.log" || fail "$name: no '$expected' in: $(tail -2 "$WORK/$name.log")"
    ! grep -q 'Start called' "$WORK/$name.log" || fail "$name: the match started before the refusal"
}

too_long="the script would run more than 10000000 frames"
expect_refused hugeWait "error: script line 1: $too_long" "wait 1e300"
expect_refused longWait "error: script line 2: $too_long" "frames 1" "wait 1e9"
expect_refused hugeFrames "error: script line 1: $too_long" "frames 99999999999"
expect_refused endlessFrames "error: script line 1: $too_long" "frames 99999999999999999999999999"
# Exactly 10,000,000 frames is allowed; the tap's frame after them is one too many.
expect_refused total "error: script line 4: $too_long" "frames 6000000" "# two parts" "frames 4000000" "tap 10 10"
expect_refused badWait "error: script line 1: wait needs seconds of 0 or more, not '-1'" "wait -1"

# Waits are counted at the run's own step.
printf 'wait 1001\n' > "$WORK/step.txt"
run_limited "$WORK/step.log" --dt 0.0001 --script "$WORK/step.txt"
[[ $status -eq 1 ]] || fail "wait 1001 at a step of 0.0001 s: exit $status, expected 1"
grep -qF "error: script line 1: $too_long" "$WORK/step.log" || fail "no refusal for wait 1001 at 0.0001 s"

# A step too small for any wait to end is a bad command line.
for dt in 1e-30 0.00009 0; do
    run_limited "$WORK/dt.log" --dt "$dt" --frames 1
    [[ $status -eq 2 ]] || fail "--dt $dt: exit $status, expected 2"
    grep -qF -- "--dt needs seconds from 0.0001 to 1, not '$dt'" "$WORK/dt.log" || fail "--dt $dt: $(cat "$WORK/dt.log")"
done
run_limited "$WORK/dt.log" --dt 0.0001 --frames 1
[[ $status -eq 0 ]] || fail "--dt 0.0001 is the smallest step and allowed, exit $status"

# Files read whole: more than 64 MiB is refused; a device, a FIFO or a pipe is never read.
truncate -s $((64 * 1024 * 1024 + 1)) "$WORK/big.txt"
mkfifo "$WORK/fifo.txt"
for case in "/dev/zero|not a regular file" "$WORK/fifo.txt|not a regular file" "$WORK/big.txt|larger than 64 MiB"; do
    file=${case%%|*}
    run_limited "$WORK/zero.log" --script "$file"
    [[ $status -eq 1 ]] || fail "--script $file: exit $status, expected 1"
    expect_line "$WORK/zero.log" "error: cannot read script $file: ${case#*|}"
    status=0
    timeout "$LIMIT" "$QUORVEL" --import-level "$file" > "$WORK/import.log" 2>&1 || status=$?
    [[ $status -eq 1 ]] || fail "--import-level $file: exit $status, expected 1"
    expect_line "$WORK/import.log" "error: Cannot read $file: ${case#*|}"
done
run_limited "$WORK/missing.log" --script "$WORK/missing.txt"
[[ $status -eq 1 ]] || fail "a missing script: exit $status, expected 1"
expect_line "$WORK/missing.log" "error: cannot read script $WORK/missing.txt: No such file or directory"
echo "long scripts run; endless ones, FIFOs, devices and oversized files are refused"
