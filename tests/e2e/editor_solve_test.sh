# The editor asks the solver without stopping: SOLVE on the players panel gives "Winnable: N taps"
# in the message, the log and the state snapshot; Esc cancels a search under way; a save's message gains the
# verdict. Headless frames run far faster than the solver's real seconds, so the script runs many.
source "$(dirname "$0")/common.sh"

cat > "$WORK/ask.txt" <<SCRIPT
frames 2
slider RowsSlider 8
slider ColsSlider 8
click ColorizeTabButton
drop-file $ASSETS/Quorvel/Pictures/Meadow.png
slider ScaleXSlider 4.4
toggle ColorizeToggle on
slider ColorsSlider 3
frames 2
click SetupPlayersButton
frames 20
click SolveButton
frames 1
state $WORK/running.json
frames 6000
state $WORK/answered.json
click SolveButton
frames 1
back
frames 2
state $WORK/cancelled.json
click BackButton
type LevelNameField AskMe
click SaveButton
frames 6000
state $WORK/saved.json
SCRIPT
run_game "$WORK/ask.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/ask.txt"
[ "$status" -eq 0 ] || { cat "$WORK/ask.log"; fail "the editor script failed"; }
json_check "$WORK/running.json" 's["solver"]["running"] and s["solver"]["verdict"] is None' "the search runs after SOLVE"
json_check "$WORK/answered.json" \
    'not s["solver"]["running"] and s["solver"]["verdict"].startswith("Winnable: ") and s["solver"]["hasSolution"]' \
    "the stage is winnable"
grep -q "^info: Solver: Winnable: [0-9]* taps$" "$WORK/ask.log" || fail "no line gives the answer"
json_check "$WORK/cancelled.json" 'not s["solver"]["running"] and s["message"] == "Solver cancelled"' "Esc cancels"
grep -q "info: Solver: cancelled" "$WORK/ask.log" || fail "no line says the search was cancelled"
# The save asks about the file it wrote; its answer is the last one.
[[ $(grep -c "^info: Solver: asked about level 'AskMe'" "$WORK/ask.log") -eq 1 ]] || fail "the save did not ask"
[[ $(grep -c "^info: Solver: Winnable: " "$WORK/ask.log") -eq 2 ]] || fail "the save's question got no answer"
json_check "$WORK/saved.json" 's["solver"]["verdict"].startswith("Winnable: ")' "the save's verdict in the state"
echo "editor solve: ok"
