# A script line that cannot be carried out stops the run with "script line N: reason" and exit 1;
# so do lines that do not parse, before anything runs.
source "$(dirname "$0")/common.sh"

prefs=$(prefs_for Level1)

# expect_script_error NAME EXPECTED_TEXT SCRIPT_LINES...: the run exits 1 and logs the text.
expect_script_error() {
    local name=$1 expected=$2
    shift 2
    printf '%s\n' "$@" > "$WORK/$name.txt"
    run_game "$WORK/$name.log" --prefs "$prefs" --script "$WORK/$name.txt"
    [[ $status -eq 1 ]] || fail "$name: exit $status, expected 1"
    grep -qF -- "$expected" "$WORK/$name.log" || fail "$name: no '$expected' in: $(tail -2 "$WORK/$name.log")"
}

expect_script_error unknown "error: script line 3: unknown command 'jump'" "# start" "frames 2" "jump 1 2"
expect_script_error arguments "error: script line 2: wrong number of arguments for 'tap-pig'" "frames 1" "tap-pig 0"
expect_script_error column "error: script line 3: deck pig 5 0: column out of range" "frames 1" "wait 0.1" "tap-pig 5 0"
expect_script_error row "error: script line 2: deck pig 0 9: row out of range" "frames 1" "tap-pig 0 9"
expect_script_error slot "error: script line 2: holding slot 0 has no pig" "frames 1" "tap-holding 0"
expect_script_error slotRange "error: script line 2: holding slot 40 out of range" "frames 1" "tap-holding 40"
expect_script_error node "error: script line 4: no active node named 'NoSuchNode'" "frames 1" "" "# a comment" "tap-node NoSuchNode"
expect_script_error offScreen "error: script line 2: node 'SuperPigStartPoint' is off-screen" "frames 1" "tap-node SuperPigStartPoint"
expect_script_error button "error: script line 2: node 'MainCamera' has no button" "frames 1" "click MainCamera"
expect_script_error wait "error: script line 1: wait needs seconds of 0 or more, not 'soon'" "wait soon"
expect_script_error method "error: script line 2: unknown method 'WinNow'" "frames 1" "call WinNow"
expect_script_error screenshot "error: script line 2: screenshot needs a window" "frames 1" "screenshot $WORK/shot.png"

# A good script after a bad one is not run at all: nothing of the match happens.
! grep -q 'Mouse Click Released' "$WORK/column.log" || fail "a tap ran before the failing line"
echo "bad script lines exit 1 with their line numbers"
