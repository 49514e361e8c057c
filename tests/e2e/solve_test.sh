# quorvel --solve: a win for every shipped level whose script wins when replayed headless; the
# hand-made levels of solver_levels.py with their known answers; budgets and bad input.
source "$(dirname "$0")/common.sh"

LEVELS="$WORK/levels"
mkdir -p "$LEVELS"
python3 "$SOURCE_DIR/tests/e2e/solver_levels.py" "$LEVELS"

# solve OUT_PREFIX ARGS...: the solver with the shipped assets and the temporary user folder; the
# verdict line in $verdict, the exit code in $status.
solve() {
    local prefix=$1
    shift
    status=0
    "$QUORVEL" --solve "$@" --seed "$SEED" --jobs 6 --data-dir "$ASSETS" --user-dir "$USER_DIR" \
        --out "$prefix.txt" > "$prefix.out" 2> "$prefix.err" || status=$?
    verdict=$(head -1 "$prefix.out")
}

# replay_wins NAME SCRIPT [PREFS_LEVEL_DIR]: the script wins NAME in --headless --script.
replay_wins() {
    local name=$1 script=$2 user=${3:-$USER_DIR}
    run_game "$WORK/$name.replay.log" --user-dir "$user" --prefs "$(prefs_for "$name")" --script "$script" \
        --state "$WORK/$name.state.json"
    [[ $status -eq 0 ]] || fail "$name: the replay exited with $status: $(tail -3 "$WORK/$name.replay.log")"
    json_check "$WORK/$name.state.json" "s['level']['name'] == '$name' and s['isGameOver'] and s['activeBlocks'] == 0" \
        "$name: the found script wins"
}

# Every shipped level.
count=0
for file in "$ASSETS/Quorvel/Resources/Levels"/Level*.json; do
    name=$(basename "$file" .json)
    solve "$WORK/$name" "$name" --budget 30
    [[ $status -eq 0 && $verdict =~ ^win:\ [0-9]+\ taps,\ [0-9.]+\ s\ of\ play$ ]] ||
        fail "$name: exit $status, '$verdict' $(cat "$WORK/$name.err" | tail -2)"
    [[ $(grep -c '^tap' "$WORK/$name.txt") -eq $(sed -E 's/^win: ([0-9]+) taps.*/\1/' <<< "$verdict") ]] ||
        fail "$name: the verdict's taps are not the script's"
    replay_wins "$name" "$WORK/$name.txt"
    count=$((count + 1))
done
[[ $count -ge 20 ]] || fail "only $count shipped levels found"

# Hand-made levels; a level file joins the catalogue under its file name. The replays put the
# file in the user folder, as the editor saves it.
GAME_USER="$WORK/game-user"
mkdir -p "$GAME_USER/Quorvel/Resources/Levels"
cp "$LEVELS"/*.json "$GAME_USER/Quorvel/Resources/Levels/"

# Onion: pink outer ring, blue middle ring, green core, one pig each, one trace. Of the six orders
# of the three taps only pink, blue, green wins (each pig played to its end before the next).
solve "$WORK/onion" "$LEVELS/Onion.json" --budget 30
[[ $status -eq 0 && $verdict == "win: 3 taps, "* ]] || fail "Onion: exit $status, '$verdict'"
[[ "$(grep '^tap' "$WORK/onion.txt" | tr '\n' ' ')" == "tap-pig 2 0 tap-pig 0 0 tap-pig 1 0 " ]] ||
    fail "Onion: not the pink, blue, green order: $(grep '^tap' "$WORK/onion.txt" | tr '\n' ' ')"
replay_wins Onion "$WORK/onion.txt" "$GAME_USER"
wins=""
for order in "0 1 2" "0 2 1" "1 0 2" "1 2 0" "2 0 1" "2 1 0"; do
    {
        echo "frames 1"
        echo "click PlayButton"
        for col in $order; do
            echo "tap-pig $col 0"
            echo "wait 12"
        done
    } > "$WORK/order.txt"
    run_game "$WORK/order.log" --user-dir "$GAME_USER" --prefs "$(prefs_for Onion)" --script "$WORK/order.txt" \
        --state "$WORK/order.json"
    if python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(0 if s['activeBlocks'] == 0 else 1)" \
        "$WORK/order.json"; then wins="$wins[$order]"; fi
done
[[ $wins == "[2 0 1]" ]] || fail "Onion: the orders that win are '$wins', not only pink, blue, green"

# The same search without fork(), every branch replayed from the start: the same answer.
solve "$WORK/onion-replay" "$LEVELS/Onion.json" --budget 60 --replay
[[ $status -eq 0 && $verdict == "win: 3 taps, "* ]] || fail "Onion by replay: exit $status, '$verdict'"
cmp -s <(grep -v '^#' "$WORK/onion.txt") <(grep -v '^#' "$WORK/onion-replay.txt") ||
    fail "Onion: the replaying search found another script"

# Overflow: three blue pigs before the pink one, one holding slot. Counting slots says lost; a
# slot's pig sent round again while the next one rides frees the slot in time.
solve "$WORK/overflow" "$LEVELS/Overflow.json" --budget 30
[[ $status -eq 0 && $verdict == win:* ]] || fail "Overflow: exit $status, '$verdict'"
grep -q '^tap-holding' "$WORK/overflow.txt" || fail "Overflow: won without sending a slot's pig round again"
replay_wins Overflow "$WORK/overflow.txt" "$GAME_USER"

# ShortAmmo: nine green blocks, five green shots: proven before any decision.
solve "$WORK/short" "$LEVELS/ShortAmmo.json" --budget 30
[[ $status -eq 3 && $verdict == "no win: searched every decision" ]] || fail "ShortAmmo: exit $status, '$verdict'"

# SuperOnly: twenty green blocks and no green pig. Taps alone cannot win it, proven at once; with
# --power-ups the super shot can, and its script replays with the same seed.
solve "$WORK/super-taps" "$LEVELS/SuperOnly.json" --budget 30
[[ $status -eq 3 && $verdict == "no win: searched every decision" ]] || fail "SuperOnly by taps: exit $status, '$verdict'"
solve "$WORK/super" "$LEVELS/SuperOnly.json" --budget 30 --power-ups
[[ $status -eq 0 && $verdict == win:* ]] || fail "SuperOnly with power-ups: exit $status, '$verdict'"
grep -qx "call ActivateSuperShoot" "$WORK/super.txt" || fail "SuperOnly: won without the super shot"
replay_wins SuperOnly "$WORK/super.txt" "$GAME_USER"

# Twins: four columns of the same pigs; any order wins.
solve "$WORK/twins" "$LEVELS/Twins.json" --budget 30
[[ $status -eq 0 && $verdict == win:* ]] || fail "Twins: exit $status, '$verdict'"
replay_wins Twins "$WORK/twins.txt" "$GAME_USER"

# Crowd: eighteen green pigs to send round before the pink one; not settled within a second.
solve "$WORK/crowd" "$LEVELS/Crowd.json" --budget 1
[[ $status -eq 4 && $verdict =~ ^unknown:\ budget\ spent\ after\ [0-9]+\ decisions$ ]] ||
    fail "Crowd: exit $status, '$verdict'"
[[ ! -s "$WORK/crowd.txt" ]] || fail "Crowd: a script was written without a win"

# A table of one megabyte forgets states as it fills, and the search still finds its win.
solve "$WORK/small-table" Level10 --budget 30 --memory 1
[[ $status -eq 0 && $verdict == win:* ]] || fail "--memory 1: exit $status, '$verdict'"
replay_wins Level10 "$WORK/small-table.txt"

# Progress on standard error, at most once a second.
solve "$WORK/progress" "$LEVELS/Crowd.json" --budget 2.5
[[ $status -eq 4 ]] || fail "Crowd for 2.5 s: exit $status, '$verdict'"
lines=$(grep -cE '^solve: [0-9]+ decisions, [0-9]+ states, best [0-9]+ blocks left$' "$WORK/progress.err" || true)
[[ $lines -ge 1 && $lines -le 3 ]] || fail "$lines progress lines in 2.5 s: $(cat "$WORK/progress.err")"

# Levels with nothing to play: a verdict, never a crash or a hang. A level without blocks is won
# as it starts.
solve "$WORK/NoBlocks" "$LEVELS/NoBlocks.json" --budget 5
[[ $status -eq 0 && $verdict == "win: 0 taps, 0.0 s of play" ]] || fail "NoBlocks: exit $status, '$verdict'"
replay_wins NoBlocks "$WORK/NoBlocks.txt" "$GAME_USER"
for name in NoPigs NoTrays; do
    solve "$WORK/$name" "$LEVELS/$name.json" --budget 5
    [[ $status -eq 3 && $verdict == "no win: searched every decision" ]] || fail "$name: exit $status, '$verdict'"
done
solve "$WORK/many" "$LEVELS/Many.json" --budget 2
[[ $status -eq 0 || $status -eq 4 ]] || fail "Many: exit $status, '$verdict' $(tail -2 "$WORK/many.err")"

# Bad command lines: exit 2 with a message; a level that cannot be read: exit 1 with an error line.
for budget in 0 -1 abc nan; do
    status=0
    "$QUORVEL" --solve Level1 --budget "$budget" > "$WORK/bad.out" 2>&1 || status=$?
    [[ $status -eq 2 ]] && grep -q -- "--budget needs seconds" "$WORK/bad.out" || fail "--budget $budget: exit $status"
done
status=0
"$QUORVEL" --budget 5 > "$WORK/bad.out" 2>&1 || status=$?
[[ $status -eq 2 ]] && grep -q -- "--budget needs --solve" "$WORK/bad.out" || fail "--budget alone: exit $status"
echo "not a level" > "$WORK/Broken.json"
solve "$WORK/broken" "$WORK/Broken.json"
[[ $status -eq 1 ]] && grep -q "^error: cannot read level $WORK/Broken.json" "$WORK/broken.out" ||
    fail "a broken file: exit $status, '$verdict'"
solve "$WORK/missing" NoSuchLevel
[[ $status -eq 1 && $verdict == "error: there is no level named NoSuchLevel" ]] || fail "a missing level: exit $status"
echo "solver: $count shipped levels won, hand-made levels answered"
