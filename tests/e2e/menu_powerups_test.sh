# The power-up buttons through the screens: the first press of shuffle only explains it (popup,
# "Seen_Shuffle" stored) and closing the explainer shuffles; later presses shuffle at once, also in
# the next run of the app; a power-up with no uses left is grey and takes no taps.
source "$(dirname "$0")/common.sh"

prefs=$(prefs_for Level1)
cat > "$WORK/first.txt" <<SCRIPT
frames 2
click PlayButton
state $WORK/s0.json
click ShuffleButton
state $WORK/s1.json
click ShuffleCloseButton
state $WORK/s2.json
click ShuffleButton
state $WORK/s3.json
SCRIPT
run_game "$WORK/first.log" --prefs "$prefs" --script "$WORK/first.txt"
[[ $status -eq 0 ]] || fail "first run exited with $status: $(tail -2 "$WORK/first.log")"

json_check "$WORK/s0.json" "s['panels'] == ['HudPanel'] and s['powerUps']['shuffle'] == 3"
# The first press explains and does not shuffle: same deck, same count.
json_check "$WORK/s1.json" "s['panels'] == ['HudPanel', 'ShufflePopup']" "the first press shows the explainer"
json_check "$WORK/s1.json" "s['powerUps']['shuffle'] == 3" "the first press does not shuffle"
python3 - "$WORK/s0.json" "$WORK/s1.json" <<'PY' || fail "the first press changed the deck"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
assert a["deck"] == b["deck"]
PY
# Closing the explainer shuffles: one use spent, the same pigs dealt over the columns.
json_check "$WORK/s2.json" "s['panels'] == ['HudPanel'] and s['powerUps']['shuffle'] == 2" "closing shuffles"
python3 - "$WORK/s0.json" "$WORK/s2.json" <<'PY' || fail "the shuffle lost or invented pigs"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
pigs = lambda s: sorted((p["colorCode"], p["ammo"]) for column in s["deck"] for p in column)
assert pigs(a) == pigs(b)
PY
json_check "$WORK/s3.json" "s['panels'] == ['HudPanel'] and s['powerUps']['shuffle'] == 1" "the next press shuffles at once"
json_check "$prefs" "s['Seen_Shuffle'] == 1" "Seen_Shuffle is stored"

# The app started again with the same preferences: no explainer any more.
cat > "$WORK/again.txt" <<SCRIPT
frames 2
click PlayButton
click ShuffleButton
state $WORK/t1.json
SCRIPT
run_game "$WORK/again.log" --prefs "$prefs" --script "$WORK/again.txt"
[[ $status -eq 0 ]] || fail "second run exited with $status"
json_check "$WORK/t1.json" "s['panels'] == ['HudPanel'] and s['powerUps']['shuffle'] == 2" "a later run shuffles at once"

# The last super shot spent: its button turns grey and ignores taps; the others stay white.
printf '{"CurrentLevelName": "Level1", "Seen_SuperShoot": 1}\n' > "$WORK/empty_prefs.json"
cat > "$WORK/empty.txt" <<SCRIPT
frames 2
click PlayButton
state $WORK/e0.json
click SuperShootButton
state $WORK/e1.json
click SuperShootButton
wait 0.5
state $WORK/e2.json
SCRIPT
run_game "$WORK/empty.log" --prefs "$WORK/empty_prefs.json" --script "$WORK/empty.txt"
[[ $status -eq 0 ]] || fail "empty run exited with $status"
json_check "$WORK/e0.json" "{k: v for k, v in s['buttons']['SuperShootButton'].items() if k != 'tapRect'} == {'interactable': True, 'color': '#FFFFFFFF'}"
json_check "$WORK/e1.json" "s['powerUps']['superShoot'] == 0"
json_check "$WORK/e1.json" "{k: v for k, v in s['buttons']['SuperShootButton'].items() if k != 'tapRect'} == {'interactable': False, 'color': '#808080FF'}" "an empty power-up is grey and not interactable"
json_check "$WORK/e1.json" "{k: v for k, v in s['buttons']['ShuffleButton'].items() if k != 'tapRect'} == {'interactable': True, 'color': '#FFFFFFFF'}"
json_check "$WORK/e2.json" "s['powerUps']['superShoot'] == 0 and s['panels'] == ['HudPanel']" "a grey button takes no taps"
echo "shuffle explained once, then used at once; an empty power-up is grey"
