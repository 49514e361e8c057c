# The editor's history by script: UNDO and REDO take no taps while they have nothing to do, letters
# typed into the name field are one step, the steps outlive a play-test (PLAY, back to the editor,
# UNDO), and the painter's LOAD of a text without a level keeps the board and says so.
source "$(dirname "$0")/common.sh"

cat > "$WORK/history.txt" <<SCRIPT
frames 2
state $WORK/fresh.json
click ColorizeTabButton
toggle ColorizeToggle on
slider ColorsSlider 3
frames 2
click SetupPlayersButton
frames 20
click BackButton
frames 2
state $WORK/setup.json
type LevelNameField T
type LevelNameField Tr
type LevelNameField Tri
type LevelNameField Trip
frames 2
state $WORK/typed.json
click SpawnTabButton
slider HoldingCountSlider 3
frames 2
state $WORK/before.json
click PlayTestButton
frames 3
state $WORK/game.json
click EditorReturnButton
frames 3
state $WORK/back.json
click UndoButton
frames 3
state $WORK/undone.json
click UndoButton
frames 3
state $WORK/undone2.json
click PainterTabButton
click PinkTool
tap-node PainterCell
type PainterJsonField hello
click LoadJsonButton
frames 2
state $WORK/load.json
SCRIPT
run_game "$WORK/history.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/history.txt"
[ "$status" -eq 0 ] || { tail -20 "$WORK/history.log"; fail "the history script failed"; }

json_check "$WORK/fresh.json" 's["history"] == {"undo": 0, "redo": 0, "undoButton": False, "redoButton": False}' \
    "a fresh editor has nothing to undo, and its buttons say so"
python3 - "$WORK/setup.json" "$WORK/typed.json" <<'PY' || fail "four letters typed are more than one step"
import json, sys
setup, typed = (json.load(open(p)) for p in sys.argv[1:])
assert typed["levelName"] == "Trip"
assert typed["history"]["undo"] == setup["history"]["undo"] + 1, (setup["history"], typed["history"])
assert typed["history"]["undoButton"]
PY
json_check "$WORK/game.json" 's["scene"] == "Game" and s["level"]["name"] == "Trip"'
python3 - "$WORK/before.json" "$WORK/back.json" "$WORK/undone.json" "$WORK/undone2.json" <<'PY' || fail "the steps did not outlive the play-test"
import json, sys
before, back, undone, undone2 = (json.load(open(p)) for p in sys.argv[1:])
assert back["scene"] == "Editor" and back["message"] == "Back from the play-test"
assert back["history"]["undo"] == before["history"]["undo"], (before["history"], back["history"])
assert back["stage"]["holdingCount"] == 3
assert undone["stage"]["holdingCount"] == 5, undone["stage"]["holdingCount"]
assert undone["levelName"] == "Trip"
assert undone2["levelName"] == "", undone2["levelName"]
assert undone2["history"]["redoButton"]
PY
json_check "$WORK/load.json" 's["message"].startswith("No level in the JSON text")' "LOAD of a text without a level says so"
json_check "$WORK/load.json" 'any(1 in row for row in s["painter"]["board"])' "the painted cell stays"
echo "editor history: ok"
