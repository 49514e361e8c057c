# The editor's documents by script: a stage is play-tested (the saved level opens straight at the
# HUD, its winning script wins it, the result panel leads back) and the editor shows the same stage
# again; an editor killed with SIGKILL during an edit opens again on its draft.
source "$(dirname "$0")/common.sh"

# The stage: a picture in 3 colors on 8 x 8, the pigs set up, named PlayMe, saved once so that the
# solver (quorvel --solve) finds a win for it.
cat > "$WORK/build.txt" <<SCRIPT
frames 2
$(meadow_stage 8)
click BackButton
type LevelNameField PlayMe
click SaveButton
frames 90
state $WORK/stage.json
SCRIPT
run_game "$WORK/build.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/build.txt"
[ "$status" -eq 0 ] || { cat "$WORK/build.log"; fail "building the stage failed"; }
[ -f "$USER_DIR/editor-draft.json" ] || fail "no draft after the edits"
"$QUORVEL" --solve PlayMe --seed "$SEED" --jobs 6 --budget 30 --data-dir "$ASSETS" --user-dir "$USER_DIR" \
    --out "$WORK/win.txt" > "$WORK/plan.log" 2>&1 || { cat "$WORK/plan.log"; fail "the solver found no win"; }

# Play-test from the editor (which opens on its draft): the game starts at the HUD, the taps win.
{
    echo "frames 2"
    echo "state $WORK/restored.json"
    echo "click PlayTestButton"
    echo "frames 2"
    echo "state $WORK/hud.json"
    # The winning script without its first two lines (the main menu's play button).
    grep -v '^#' "$WORK/win.txt" | tail -n +3
    echo "state $WORK/won.json"
    echo "click ClearedEditorButton"
    echo "frames 3"
    echo "state $WORK/back.json"
} > "$WORK/playtest.txt"
run_game "$WORK/playtest.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/playtest.txt"
[ "$status" -eq 0 ] || { tail -20 "$WORK/playtest.log"; fail "the play-test script failed"; }
json_check "$WORK/restored.json" 's["message"] == "Your last draft is back on the stage"'
json_check "$WORK/hud.json" 's["scene"] == "Game" and s["level"]["name"] == "PlayMe" and s["panels"] == ["HudPanel"]' \
    "the play-test opens the saved level straight at the HUD"
json_check "$WORK/hud.json" 's["buttons"].get("EditorReturnButton") and "HomeButton" not in s["buttons"]' \
    "the HUD shows the way back to the editor in place of Home"
json_check "$WORK/won.json" 's["isGameOver"] and s["activeBlocks"] == 0 and "LevelClearedPanel" in s["panels"]'
json_check "$WORK/back.json" 's["scene"] == "Editor" and s["message"] == "Back from the play-test"'
# A play-test under a name never saved: the game plays the stage's level, but no level file is
# written, the catalogue stays as it was, and the progress keeps nothing of it.
cat > "$WORK/unsaved.txt" <<SCRIPT
frames 2
type LevelNameField Just Trying
click PlayTestButton
frames 2
state $WORK/trying.json
SCRIPT
run_game "$WORK/unsaved.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/unsaved.txt"
[ "$status" -eq 0 ] || { tail -20 "$WORK/unsaved.log"; fail "the unsaved play-test failed"; }
json_check "$WORK/trying.json" 's["level"]["name"] == "Just Trying" and s["panels"] == ["HudPanel"]' \
    "an unsaved stage is play-tested"
json_check "$WORK/trying.json" '"Just Trying" not in s["progress"]["cleared"] and s["progress"]["furthest"] != "Just Trying"' \
    "a play-test is no progress"
[ ! -e "$USER_DIR/Quorvel/Resources/Levels/Just Trying.json" ] || fail "the play-test wrote a level file"
[ -f "$USER_DIR/editor-playtest.json" ] || fail "no play-test copy beside the draft"
printf 'frames 2\nstate %s\n' "$WORK/catalogue.json" > "$WORK/catalogue.txt"
run_game "$WORK/catalogue.log" --prefs "$WORK/prefs.json" --script "$WORK/catalogue.txt"
shipped=$(ls "$ASSETS/Quorvel/Resources/Levels"/*.json | wc -l)
json_check "$WORK/catalogue.json" "s['level']['catalogueSize'] == $shipped + 1" "the catalogue holds PlayMe only"

python3 - "$WORK/stage.json" "$WORK/back.json" <<'PY' || fail "the stage after the play-test differs from the one before"
import json, sys
before, after = (json.load(open(p))["stage"] for p in sys.argv[1:])
for key in ("rows", "cols", "cells", "deckColumns", "pigs", "holdingCount", "traces"):
    assert before[key] == after[key], key
PY

# Killed during an edit: the draft written a second after the change brings the stage back.
cat > "$WORK/edit.txt" <<SCRIPT
frames 2
click SpawnTabButton
slider ColsSlider 5
slider RowsSlider 13
wait 90000
SCRIPT
"$QUORVEL" --headless --seed "$SEED" --data-dir "$ASSETS" --user-dir "$USER_DIR" --editor --prefs "$WORK/prefs.json" \
    --script "$WORK/edit.txt" > "$WORK/edit.log" 2>&1 &
editor_pid=$!
for _ in $(seq 200); do
    if grep -q '"gridHeight":13' "$USER_DIR/editor-draft.json" 2>/dev/null; then break; fi
    sleep 0.05
done
kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended before it could be killed"
kill -KILL "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
grep -q '"gridHeight":13' "$USER_DIR/editor-draft.json" || fail "the draft was not written during the edit"
cat > "$WORK/again.txt" <<SCRIPT
frames 2
state $WORK/again.json
SCRIPT
run_game "$WORK/again.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/again.txt"
[ "$status" -eq 0 ] || { cat "$WORK/again.log"; fail "the editor did not start after the kill"; }
json_check "$WORK/again.json" 's["stage"]["rows"] == 13 and s["stage"]["cols"] == 5' "the killed edit is back"
json_check "$WORK/again.json" 's["message"] == "Your last draft is back on the stage"'
echo "editor documents: ok"
