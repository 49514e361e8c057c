# The screens around a match, on a catalogue of two small levels: the app opens on the main menu;
# level buttons 3 and 4 exist and load the first level; home goes back to the menu; winning the
# last level and pressing continue starts over at the first; losing and pressing retry rebuilds the
# same level with fresh counts.
source "$(dirname "$0")/common.sh"

data="$WORK/data"
mkdir -p "$data/Quorvel/Resources/Levels"
python3 - "$data/Quorvel/Resources/Levels" "$(dirname "$0")" <<'PY'
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[2])
from small_levels import LOSE, WIN, write
# Level1 is lost, Level2 won by its one pig.
write(sys.argv[1], "Level1.json", LOSE)
write(sys.argv[1], "Level2.json", WIN)
PY
printf '{"CurrentLevelName": "Level2", "Seen_Tray": 1}\n' > "$WORK/prefs.json"

cat > "$WORK/flow.txt" <<SCRIPT
frames 2
state $WORK/m0.json
click LevelButton3
state $WORK/m1.json
click HomeButton
state $WORK/m2.json
click LevelButton4
state $WORK/m3.json
click HomeButton
click LevelButton2
state $WORK/w0.json
tap-pig 0 0
wait 12
state $WORK/w1.json
click ContinueButton
state $WORK/w2.json
click TrayButton
state $WORK/l0.json
tap-pig 0 0
wait 0.6
tap-pig 1 0
wait 14
state $WORK/l1.json
click RetryButton
state $WORK/l2.json
SCRIPT
log="$WORK/flow.log"
run_game "$log" --data-dir "$data" --prefs "$WORK/prefs.json" --script "$WORK/flow.txt"
[[ $status -eq 0 ]] || fail "the app exited with $status: $(tail -3 "$log")"

json_check "$WORK/m0.json" "s['panels'] == ['MainMenuPanel'] and s['level']['index'] == 1" "the app opens on the main menu"
json_check "$WORK/m0.json" "[b for b in s['buttons'] if b.startswith('LevelButton')] == ['LevelButton%d' % i for i in (1, 2, 3, 4)]" "four level buttons"
json_check "$WORK/m1.json" "s['level']['index'] == 0 and s['panels'] == ['HudPanel']" "level button 3 loads the first level"
json_check "$WORK/m2.json" "s['panels'] == ['MainMenuPanel']" "home shows the main menu"
json_check "$WORK/m3.json" "s['level']['index'] == 0 and s['panels'] == ['HudPanel']" "level button 4 loads the first level"

json_check "$WORK/w0.json" "s['level']['index'] == 1 and s['activeBlocks'] == 1"
json_check "$WORK/w1.json" "s['isGameOver'] and s['activeBlocks'] == 0 and s['panels'] == ['LevelClearedPanel']" "the last level is won"
expect_line "$log" 'info: [MainMenu] All levels completed! Restarting from first level.'
json_check "$WORK/w2.json" "s['level']['index'] == 0 and not s['isGameOver'] and s['panels'] == ['HudPanel']" "continue starts over at the first level"

json_check "$WORK/l0.json" "s['powerUps']['extraTray'] == 2 and s['traces']['max'] == 6"
json_check "$WORK/l1.json" "s['isGameOver'] and s['panels'] == ['GameOverPanel']" "the first level is lost"
json_check "$WORK/l2.json" "s['level']['index'] == 0 and not s['isGameOver'] and s['panels'] == ['HudPanel']" "retry rebuilds the level"
json_check "$WORK/l2.json" "s['powerUps']['extraTray'] == 3 and s['traces'] == {'available': 5, 'max': 5} and s['activeBlocks'] == 2" "with fresh counts"
json_check "$WORK/l2.json" "[len(c) for c in s['deck']] == [1, 1] and all(p is None for p in s['holding'])"
echo "menu, level buttons, continue after the last level and retry work"
