# The screens a player meets around the matches, on a catalogue of small levels: the levels screen
# (a tile per level, back returns), an explainer closed by "Not now", by a tap beside its card and
# by the back key without using its power-up, the level failed panel naming why, Home on both
# result panels, and the progress kept in the preferences file (a key per cleared level, the
# furthest level reached) and shown by the state.
source "$(dirname "$0")/common.sh"

data="$WORK/data"
mkdir -p "$data/Quorvel/Resources/Levels"
python3 - "$data/Quorvel/Resources/Levels" "$(dirname "$0")" <<'PY'
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[2])
from small_levels import LOSE, WIN, write
for number in range(1, 6):
    write(sys.argv[1], "Level%d.json" % number, LOSE if number == 3 else WIN)
PY
printf '{"CurrentLevelName": "Level1"}\n' > "$WORK/prefs.json"

cat > "$WORK/flow.txt" <<SCRIPT
frames 2
click LevelsButton
state $WORK/v0.json
back
state $WORK/v1.json
click LevelsButton
click LevelTile2
state $WORK/t0.json
click ShuffleButton
state $WORK/e0.json
click ShuffleNotNowButton
state $WORK/e1.json
click TrayButton
click TrayBackdrop
state $WORK/e2.json
click HandPickerButton
back
state $WORK/e3.json
click ShuffleButton
state $WORK/e4.json
tap-pig 0 0
wait 12
state $WORK/w0.json
click ClearedHomeButton
state $WORK/w1.json
click PlayButton
tap-pig 0 0
wait 0.6
tap-pig 1 0
wait 14
state $WORK/l0.json
click FailedHomeButton
state $WORK/l1.json
click LevelsButton
state $WORK/v2.json
SCRIPT
log="$WORK/flow.log"
run_game "$log" --data-dir "$data" --prefs "$WORK/prefs.json" --script "$WORK/flow.txt"
[[ $status -eq 0 ]] || fail "the app exited with $status: $(tail -3 "$log")"

json_check "$WORK/v0.json" "s['panels'] == ['MainMenuPanel', 'LevelsPanel']" "the levels screen opens over the menu"
json_check "$WORK/v0.json" "sorted(b for b in s['buttons'] if b.startswith('LevelTile')) == ['LevelTile%d' % i for i in range(1, 6)]" "a tile per level"
json_check "$WORK/v1.json" "s['panels'] == ['MainMenuPanel']" "the back key returns to the menu"
json_check "$WORK/t0.json" "s['level']['index'] == 1 and s['panels'] == ['HudPanel']" "a tile starts its level"

json_check "$WORK/e0.json" "'ShufflePopup' in s['panels'] and s['powerUps']['shuffle'] == 3"
json_check "$WORK/e1.json" "'ShufflePopup' not in s['panels'] and s['powerUps']['shuffle'] == 3" "not now uses nothing"
json_check "$WORK/e2.json" "'TrayPopup' not in s['panels'] and s['powerUps']['extraTray'] == 3" "a tap beside the card uses nothing"
json_check "$WORK/e3.json" "'HandPickerPopup' not in s['panels'] and not s['powerUps']['handPickerActive']" "the back key uses nothing"
json_check "$WORK/e4.json" "s['powerUps']['shuffle'] == 2 and s['panels'] == ['HudPanel']" "a seen explainer does not come back"

json_check "$WORK/w0.json" "s['isGameOver'] and s['panels'] == ['LevelClearedPanel']" "Level2 is won"
json_check "$WORK/w0.json" "s['progress'] == {'cleared': ['Level2'], 'furthest': 'Level3'}" "the win is kept"
json_check "$WORK/w1.json" "s['panels'] == ['MainMenuPanel'] and s['level']['index'] == 2 and not s['isGameOver']" "home after a win: the menu, on the next level"

json_check "$WORK/l0.json" "s['isGameOver'] and s['panels'] == ['GameOverPanel'] and s['lossReason'] == 'NoFreeSlot'" "Level3 is lost for want of a slot"
json_check "$WORK/l1.json" "s['panels'] == ['MainMenuPanel'] and s['level']['index'] == 2 and not s['isGameOver']" "home after a loss: the menu, on the same level"
json_check "$WORK/v2.json" "'LevelsPanel' in s['panels']"

json_check "$WORK/prefs.json" "s.get('Cleared_Level2') == 1 and s.get('FurthestLevelName') == 'Level3' and 'Cleared_Level1' not in s" "progress in the preferences"
echo "levels screen, explainers, result panels and progress work"
