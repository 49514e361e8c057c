# The script commands that reach into the match, and the state snapshot they are checked with:
# a tap on a screen button, power-up calls, a hand-picked launch, a pig parked in a holding slot
# and sent out again, a level change, and a tap into the air.
source "$(dirname "$0")/common.sh"

cat > "$WORK/commands.txt" <<SCRIPT
frames 1
state $WORK/s0.json
# A tap on a screen button goes through the pointer, like a finger.
tap-node PlayButton
state $WORK/play.json
call ActivateExtraTray
state $WORK/s1.json
call ToggleHandPicker
state $WORK/s2.json
# The blue pig behind the front one: its blocks lie inside the heart, so it rides a lap unused.
tap-pig 0 1
wait 0.2
state $WORK/s3.json
wait 10.5
state $WORK/s4.json
tap-holding 0
wait 0.3
state $WORK/s5.json
call LoadLevel 2
state $WORK/s6.json
tap 270 20
SCRIPT
log="$WORK/commands.log"
count=$(find "$ASSETS/Quorvel/Resources/Levels" -maxdepth 1 -name 'Level*.json' | wc -l)
run_game "$log" --prefs "$(prefs_for Level1)" --script "$WORK/commands.txt" --state "$WORK/end.json"
[[ $status -eq 0 ]] || fail "the app exited with $status: $(tail -3 "$log")"

json_check "$WORK/s0.json" "s['scene'] == 'Game' and s['level'] == {'index': 0, 'name': 'Level1', 'catalogueSize': $count}"
json_check "$WORK/s0.json" "s['traces'] == {'available': 6, 'max': 6} and not s['isGameOver']"
json_check "$WORK/s0.json" "s['powerUps'] == {'handPicker': 3, 'shuffle': 3, 'superShoot': 1, 'extraTray': 3, 'handPickerActive': False}"
json_check "$WORK/s0.json" "s['activeBlocks'] == 48 and [len(c) for c in s['deck']] == [3, 2]"
json_check "$WORK/s0.json" "s['deck'][0][1] == {'colorCode': 2, 'ammo': 4, 'tapRect': None} and s['holding'] == [None] * 5"
json_check "$WORK/s0.json" "len(s['pigs']) == 5 and all(p['state'] == 'Deck' and p['holdingIndex'] == -1 for p in s['pigs'])"
json_check "$WORK/s0.json" "s['panels'] == ['MainMenuPanel']"
json_check "$WORK/play.json" "s['panels'] == ['HudPanel'] and s['level']['index'] == 0"
json_check "$WORK/s1.json" "s['traces'] == {'available': 7, 'max': 7} and s['powerUps']['extraTray'] == 2"
json_check "$WORK/s2.json" "s['powerUps']['handPickerActive'] and s['powerUps']['handPicker'] == 3"
# The picked pig left its column and took a trace; the picker is spent.
json_check "$WORK/s3.json" "s['powerUps']['handPicker'] == 2 and not s['powerUps']['handPickerActive']"
json_check "$WORK/s3.json" "[len(c) for c in s['deck']] == [2, 2] and s['traces']['available'] == 6"
json_check "$WORK/s3.json" "[p['state'] for p in s['pigs'] if p['colorCode'] == 2] == ['Jumping']"
json_check "$WORK/s4.json" "s['holding'][0] == {'colorCode': 2, 'ammo': 4, 'state': 'Holding'}"
json_check "$WORK/s4.json" "s['activeBlocks'] == 48 and s['traces']['available'] == 7"
json_check "$WORK/s5.json" "s['holding'][0] is None"
json_check "$WORK/s5.json" "[p['state'] for p in s['pigs'] if p['colorCode'] == 2] == ['Jumping']"
json_check "$WORK/s6.json" "s['level']['index'] == 2 and s['level']['name'] == 'Level3' and s['powerUps']['handPicker'] == 3"
json_check "$WORK/s6.json" "all(p['state'] == 'Deck' for p in s['pigs'])"
json_check "$WORK/end.json" "s['level']['name'] == 'Level3'"

expect_line "$log" 'info: 💨 Raycast hit nothing (Air).'
echo "commands reached the match and the state followed"
