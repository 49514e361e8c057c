# Start-up on the shipped assets: the catalogue is listed in natural order (Level2 before Level10)
# and the game builds the level named in the preferences file.
source "$(dirname "$0")/common.sh"

levels_dir="$ASSETS/Quorvel/Resources/Levels"
count=$(find "$levels_dir" -maxdepth 1 -name 'Level*.json' | wc -l)
[[ $count -ge 10 ]] || fail "expected at least ten shipped levels, found $count"
# Blocks and deck columns of Level10, read from its file.
read -r blocks columns < <(python3 - "$levels_dir/Level10.json" <<'PY'
import json, re, sys
text = re.sub(r"//.*", "", re.sub(r"/\*[\s\S]*?\*/", "", open(sys.argv[1]).read()))
level = json.loads(text)["level"]
print(sum(1 for b in level["blocks"] if b["color"] not in ("0", "empty")), max(p["slot"] for p in level["pigs"]) + 1)
PY
)

log="$WORK/start.log"
run_game "$log" --prefs "$(prefs_for Level10)" --frames 2 --state "$WORK/state.json"
[[ $status -eq 0 ]] || fail "the app exited with $status"

expect_line "$log" 'info: [GameManager] Start called.'
expect_line "$log" "info: [GameManager] Found $count level files in Resources/Levels."
expect_line "$log" 'info: [GameManager] Levels sorted in order:'
for i in $(seq 0 $((count - 1))); do
    expect_line "$log" "info:   [$i] Level$((i + 1))"
done
# The listing comes in index order.
listed=$(grep -E '^info:   \[[0-9]+\] ' "$log" | sed -E 's/^info:   \[([0-9]+)\].*/\1/' | tr '\n' ' ')
[[ "$listed" == "$(seq -s ' ' 0 $((count - 1))) " ]] || fail "catalogue listed as $listed"
expect_line "$log" "info: [GameManager] Found $count levels. Loading level: 9 (Level10)"
grep -q '^info: \[GameManager\] Loading level: Level10 (Index: 9)' "$log" || fail "Level10 was not built"
json_check "$WORK/state.json" "s['level'] == {'index': 9, 'name': 'Level10', 'catalogueSize': $count}"
json_check "$WORK/state.json" "s['activeBlocks'] == $blocks and len(s['deck']) == $columns"

# A name that is not in the catalogue falls back to the first level.
run_game "$WORK/unknown.log" --prefs "$(prefs_for NoSuchLevel)" --frames 2 --state "$WORK/unknown.json"
[[ $status -eq 0 ]] || fail "the app exited with $status"
expect_line "$WORK/unknown.log" "info: [GameManager] Found $count levels. Loading level: 0 (Level1)"
json_check "$WORK/unknown.json" "s['level']['index'] == 0"
echo "catalogue listed and Level10 selected"
