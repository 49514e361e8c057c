# A level built on the editor's stage and saved into the user's folder is a level of the game: a
# script paints an 8 x 8 picture in 3 colors, sets up the pigs and saves it as "E2eLevel" into a
# temporary user folder; the game started with that folder lists it, and a script that the tests'
# solver (quorvel --solve) writes for it wins it. Bad names write nothing.
source "$(dirname "$0")/common.sh"

LEVELS="$USER_DIR/Quorvel/Resources/Levels"
cat > "$WORK/build.txt" <<SCRIPT
frames 2
click SaveButton
frames 2
state $WORK/gate.json
$(meadow_stage 8 30 Y)
type LevelNameField ../escape
click SaveButton
frames 2
state $WORK/badname.json
type LevelNameField E2eLevel
click SaveButton
frames 2
state $WORK/saved.json
SCRIPT
run_game "$WORK/build.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/build.txt"
[ "$status" -eq 0 ] || { cat "$WORK/build.log"; fail "the editor script failed"; }
[ ! -e "$LEVELS/NewLevel.json" ] || fail "a save before the pig setup wrote a file"
json_check "$WORK/gate.json" '"SetUpPigsFirstPopup" in s["panels"] or s["message"]' "the pigs-first popup shows"
json_check "$WORK/saved.json" 's["playersAreSetUp"] and s["mismatches"] == []'
json_check "$WORK/saved.json" 'len(set(s["stage"]["cells"])) == 3 and None not in s["stage"]["cells"]' "8 x 8 in 3 colors"
grep -q "^error: .*\.\./escape" "$WORK/build.log" || fail "the bad name has no error line"
[ -z "$(find "$USER_DIR" "$WORK" -maxdepth 4 -name 'escape*' -print -quit)" ] || fail "a bad name wrote a file"
[ -f "$LEVELS/E2eLevel.json" ] || fail "the level was not written to $LEVELS"
grep -Fq "info: Level saved to: $LEVELS/E2eLevel.json" "$WORK/build.log" || fail "no line names the saved file"
json_check "$WORK/saved.json" 's["message"] and "E2eLevel" in s["message"]' "the author is told the level's name"

# The game lists the saved level beside the shipped ones and plays it to the end.
printf '{"CurrentLevelName": "E2eLevel"}\n' > "$WORK/game_prefs.json"
cat > "$WORK/list.txt" <<SCRIPT
frames 2
state $WORK/game.json
SCRIPT
run_game "$WORK/game.log" --prefs "$WORK/game_prefs.json" --script "$WORK/list.txt"
[ "$status" -eq 0 ] || { cat "$WORK/game.log"; fail "the game did not start with the user folder"; }
shipped=$(ls "$ASSETS/Quorvel/Resources/Levels"/*.json | wc -l)
json_check "$WORK/game.json" "s['level']['name'] == 'E2eLevel' and s['level']['catalogueSize'] == $shipped + 1" \
    "the catalogue holds the shipped levels and the saved one, and starts on it"
"$QUORVEL" --solve E2eLevel --seed "$SEED" --jobs 6 --budget 30 --data-dir "$ASSETS" --user-dir "$USER_DIR" \
    --out "$WORK/win.txt" > "$WORK/plan.log" 2>&1 || { cat "$WORK/plan.log"; fail "the solver found no win"; }
printf '{"CurrentLevelName": "E2eLevel"}\n' > "$WORK/game_prefs.json"
run_game "$WORK/win.log" --prefs "$WORK/game_prefs.json" --script "$WORK/win.txt" --state "$WORK/won.json"
[ "$status" -eq 0 ] || { cat "$WORK/win.log"; fail "the winning script failed"; }
json_check "$WORK/won.json" 's["level"]["name"] == "E2eLevel" and s["isGameOver"] and s["activeBlocks"] == 0' \
    "the solver's script wins the saved level"
echo "editor save: ok"
