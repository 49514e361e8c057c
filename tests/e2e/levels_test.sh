# Every shipped level is won by its committed player script (tests/e2e/levels/levelN.txt), played
# headless from the main menu: play is pressed, the match ends with no block left and the level
# cleared panel shows.
source "$(dirname "$0")/common.sh"

levels_dir="$ASSETS/Quorvel/Resources/Levels"
count=0
for file in "$levels_dir"/Level*.json; do
    name=$(basename "$file" .json)
    number=${name#Level}
    script="$SOURCE_DIR/tests/e2e/levels/level$number.txt"
    [[ -f "$script" ]] || fail "$name has no winning script ($script)"
    state="$WORK/$name.state.json"
    run_game "$WORK/$name.log" --prefs "$(prefs_for "$name")" --script "$script" --state "$state"
    [[ $status -eq 0 ]] || fail "$name: the app exited with $status (log $WORK/$name.log): $(tail -3 "$WORK/$name.log")"
    json_check "$state" "s['level']['name'] == '$name'" "$name: the match played $name"
    json_check "$state" "s['isGameOver'] and s['activeBlocks'] == 0" "$name: the script wins"
    json_check "$state" "'LevelClearedPanel' in s['panels']" "$name: the level cleared panel shows"
    count=$((count + 1))
done
[[ $count -ge 20 ]] || fail "only $count shipped levels found"
echo "$count levels won"
