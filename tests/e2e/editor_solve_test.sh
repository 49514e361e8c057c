# The editor asks the solver without stopping: SOLVE on the players panel gives "Winnable: N taps"
# in the message, the log and the state snapshot; Esc cancels a search under way; a save's message gains the
# verdict; PLAY's HUD gives the answer and SHOW SOLUTION replays the win. Headless frames outrun the
# solver's real seconds: the scripts wait for its answer (wait-solver).
source "$(dirname "$0")/common.sh"

cat > "$WORK/ask.txt" <<SCRIPT
frames 2
$(meadow_stage 8)
type LevelNameField ../solver-escape-$$
click SolveButton
frames 1
state $WORK/running.json
wait-solver
frames 2
state $WORK/answered.json
click SolveButton
frames 1
back
frames 2
state $WORK/cancelled.json
click BackButton
type LevelNameField AskMe
click SaveButton
wait-solver
frames 2
state $WORK/saved.json
SCRIPT
run_game "$WORK/ask.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/ask.txt"
[ "$status" -eq 0 ] || { cat "$WORK/ask.log"; fail "the editor script failed"; }
json_check "$WORK/running.json" 's["solver"]["running"] and s["solver"]["verdict"] is None' "the search runs after SOLVE"
json_check "$WORK/answered.json" \
    'not s["solver"]["running"] and s["solver"]["verdict"].startswith("Winnable: ") and s["solver"]["hasSolution"]' \
    "the stage is winnable"
grep -Eq "^info: Solver: Winnable: [0-9]* taps?$" "$WORK/ask.log" || fail "no line gives the answer"
# A name that is no plain file name never becomes part of a path.
[[ ! -e "/tmp/solver-escape-$$.json" ]] || { rm -f "/tmp/solver-escape-$$.json"; fail "the level name left its folder"; }
json_check "$WORK/cancelled.json" 'not s["solver"]["running"] and s["message"] == "Solver cancelled"' "Esc cancels"
grep -q "info: Solver: cancelled" "$WORK/ask.log" || fail "no line says the search was cancelled"
# The save asks about the file it wrote; its answer is the last one.
[[ $(grep -c "^info: Solver: asked about level 'AskMe'" "$WORK/ask.log") -eq 1 ]] || fail "the save did not ask"
[[ $(grep -c "^info: Solver: Winnable: " "$WORK/ask.log") -eq 2 ]] || fail "the save's question got no answer"
json_check "$WORK/saved.json" 's["solver"]["verdict"].startswith("Winnable: ")' "the save's verdict in the state"
# PLAY: the play-test's HUD gives the answer about the saved level; SHOW SOLUTION starts the level
# afresh and replays the solver's script on it, to the win.
cat > "$WORK/play.txt" <<SCRIPT
frames 2
$(meadow_stage 8)
click BackButton
type LevelNameField PlayMe
click PlayTestButton
frames 3
state $WORK/hud.json
wait-solver
frames 2
state $WORK/known.json
tap-pig 0 0
wait 1
click ShowSolutionButton
wait 90
state $WORK/shown.json
SCRIPT
run_game "$WORK/play.log" --editor --prefs "$WORK/prefs2.json" --script "$WORK/play.txt"
[ "$status" -eq 0 ] || { cat "$WORK/play.log"; fail "the play-test script failed"; }
json_check "$WORK/hud.json" 's["scene"] == "Game" and s["solver"]["running"]' "the question goes on in the play-test"
json_check "$WORK/known.json" 's["solver"]["verdict"].startswith("Winnable: ") and s["activeBlocks"] > 0' \
    "the play-test learns the answer"
json_check "$WORK/shown.json" 's["isGameOver"] and s["activeBlocks"] == 0 and "LevelClearedPanel" in s["panels"]' \
    "SHOW SOLUTION wins the level, after a tap of the author's own"
grep -q "info: Play-test: the solver's solution replays" "$WORK/play.log" || fail "no line says the solution replays"
echo "editor solve: ok"
