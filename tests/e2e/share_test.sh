# A level travels as a share code: built on the editor's stage and shared, opened by --open in a
# fresh user folder, where it lands among the user's levels under its name and is won by a
# planned script; --share prints the link of a level file and of a catalogue level; codes that do
# not read are an error line and exit 1 with nothing written; ADD LEVEL and open-code do the same
# as --open.
source "$(dirname "$0")/common.sh"

cat > "$WORK/build.txt" <<SCRIPT
frames 2
click ShareButton
frames 2
state $WORK/gate.json
$(meadow_stage 6 30)
type LevelNameField Shared E2e
click ShareButton
frames 2
state $WORK/shared.json
SCRIPT
run_game "$WORK/build.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/build.txt"
[ "$status" -eq 0 ] || { cat "$WORK/build.log"; fail "the editor script failed"; }
json_check "$WORK/gate.json" 's["share"] is None and "SetUpPigsFirstPopup" in s["panels"]' "SHARE needs the pigs set up"
json_check "$WORK/shared.json" '"SharePanel" in s["panels"] and s["share"]["link"].endswith("#level=" + s["share"]["code"])' \
    "SHARE shows the link and its code"
code=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["share"]["code"])' "$WORK/shared.json")
[ "${#code}" -le 1500 ] || fail "the code is ${#code} characters long"

# Opened in a fresh user folder: the level is written under its own name and the game starts on it.
FRESH="$WORK/fresh"
status=0
"$QUORVEL" --headless --seed "$SEED" --data-dir "$ASSETS" --user-dir "$FRESH" --prefs "$WORK/fresh_prefs.json" \
    --open "https://example.invalid/quorvel/#level=$code" --frames 3 --state "$WORK/opened.json" > "$WORK/open.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$WORK/open.log"; fail "--open failed"; }
[ "$(head -n1 "$WORK/open.log")" = "Shared E2e" ] || fail "--open did not print the level's name first"
[ -f "$FRESH/Quorvel/Resources/Levels/Shared E2e.json" ] || fail "the shared level was not written"
json_check "$WORK/opened.json" 's["level"]["name"] == "Shared E2e" and "HudPanel" in s["panels"]' "the game starts on it"
json_check "$WORK/opened.json" 'len([p for col in s["deck"] for p in col]) > 0 and s["activeBlocks"] > 0' "with its deck and blocks"

# The opened level plays to a win like any other (the game starts on it from the preferences).
"$QUORVEL" --solve "Shared E2e" --seed "$SEED" --jobs 6 --budget 30 --data-dir "$ASSETS" --user-dir "$FRESH" \
    --out "$WORK/win.txt" > "$WORK/plan.log" 2>&1 || { cat "$WORK/plan.log"; fail "the solver found no win"; }
printf '{"CurrentLevelName": "Shared E2e"}\n' > "$WORK/win_prefs.json"
run_game "$WORK/win.log" --user-dir "$FRESH" --prefs "$WORK/win_prefs.json" --script "$WORK/win.txt" --state "$WORK/won.json"
[ "$status" -eq 0 ] || { cat "$WORK/win.log"; fail "the winning script failed"; }
json_check "$WORK/won.json" 's["level"]["name"] == "Shared E2e" and s["isGameOver"] and s["activeBlocks"] == 0' \
    "the shared level is won"

# Opening it again finds it there; the same name with another level gets a number.
status=0
"$QUORVEL" --headless --data-dir "$ASSETS" --user-dir "$FRESH" --prefs "$WORK/fresh_prefs.json" --open "$code" \
    --frames 1 > "$WORK/again.log" 2>&1 || status=$?
[ "$status" -eq 0 ] && [ "$(head -n1 "$WORK/again.log")" = "Shared E2e" ] || fail "the same level opened twice was renamed"
[ "$(ls "$FRESH/Quorvel/Resources/Levels" | wc -l)" -eq 1 ] || fail "the same level was written twice"
"$QUORVEL" --data-dir "$ASSETS" --share "$ASSETS/Quorvel/Resources/Levels/Level2.json" > "$WORK/level2.txt"
sed -i 's/"levelName": ".*"/"levelName": "Shared E2e"/' "$FRESH/Quorvel/Resources/Levels/Shared E2e.json"
cp "$FRESH/Quorvel/Resources/Levels/Shared E2e.json" "$WORK/Shared E2e.json"
other=$("$QUORVEL" --data-dir "$ASSETS" --share "$WORK/Shared E2e.json" | sed -n 's/^code: //p')
[ "$other" = "$code" ] || fail "--share of the written file gives another code"

# --share: a file and a catalogue name give the same code; link and code lines.
"$QUORVEL" --data-dir "$ASSETS" --share Level2 > "$WORK/by_name.txt" || fail "--share Level2 failed"
grep -q '^link: .*#level=' "$WORK/by_name.txt" && grep -q '^code: ' "$WORK/by_name.txt" || fail "--share prints no link and code"
cmp -s "$WORK/by_name.txt" "$WORK/level2.txt" || fail "--share by name and by file differ"
printf '{"level": ' > "$WORK/broken.json"
status=0
"$QUORVEL" --data-dir "$ASSETS" --share "$WORK/broken.json" > "$WORK/broken.log" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "^error: " "$WORK/broken.log" || fail "--share of a broken file is no error"
status=0
"$QUORVEL" --data-dir "$ASSETS" --share NoSuchLevel > "$WORK/none.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "--share of an unknown name did not exit 1"

# Codes that do not read: an error line, exit 1, nothing written.
BAD="$WORK/bad"
for bad in "" "hello" "${code:0:20}" "${code}AAAA" "A${code:2}" "#level="; do
    status=0
    "$QUORVEL" --headless --data-dir "$ASSETS" --user-dir "$BAD" --prefs "$WORK/bad_prefs.json" --open "$bad" \
        --frames 1 > "$WORK/bad.log" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "--open '$bad' exited $status"
    grep -q "^error: Cannot open the shared level: " "$WORK/bad.log" || fail "--open '$bad' has no error line"
    [ -z "$(find "$BAD" -name '*.json' -path '*Levels*' -print -quit 2>/dev/null)" ] || fail "--open '$bad' wrote a level"
done

# The game's levels screen: ADD LEVEL with a bad code says why; with the code, the level starts.
cat > "$WORK/add.txt" <<SCRIPT
frames 2
click LevelsButton
click AddLevelButton
type AddLevelField nonsense
click AddLevelConfirmButton
frames 1
state $WORK/add_bad.json
type AddLevelField $code
click AddLevelConfirmButton
frames 3
state $WORK/add_good.json
open-code $("$QUORVEL" --data-dir "$ASSETS" --share Level5 | sed -n 's/^code: //p')
frames 3
state $WORK/open_code.json
SCRIPT
run_game "$WORK/add.log" --user-dir "$WORK/adder" --prefs "$WORK/add_prefs.json" --script "$WORK/add.txt"
[ "$status" -eq 0 ] || { cat "$WORK/add.log"; fail "the ADD LEVEL script failed"; }
json_check "$WORK/add_bad.json" '"LevelsPanel" in s["panels"]' "a bad code keeps the levels screen"
grep -q "^warning: Cannot add the level: " "$WORK/add.log" || fail "ADD LEVEL's refusal has no line"
json_check "$WORK/add_good.json" 's["level"]["name"] == "Shared E2e" and "HudPanel" in s["panels"]' "ADD LEVEL starts the level"
json_check "$WORK/open_code.json" 's["level"]["name"] == "Level5"' "open-code of a shipped level's code starts that level"
echo "share: ok"
