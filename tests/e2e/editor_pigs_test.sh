# The pig setup driven by script in the editor: a picture on the stage, set up the pigs (every
# color's ammo adds up to its blocks), tap a stage pig, type a new ammo into its popup, and read the
# snapshot: that pig's ammo changed and the mismatch list names its color with the new total. A
# press on the popup itself never opens another pig's popup; Back returns to the colorize tab.
source "$(dirname "$0")/common.sh"

cat > "$WORK/pigs.txt" <<SCRIPT
frames 2
click SetupPlayersButton
frames 2
state $WORK/refused.json
click ColorizeTabButton
toggle ColorizeToggle on
slider ColorsSlider 4
frames 2
click SetupPlayersButton
frames 60
state $WORK/setup.json
tap-stage-pig 1
frames 2
type AmmoInput 50
frames 2
state $WORK/edited.json
tap-node AmmoInput
tap-node AmmoCaption
tap-node PigColors
tap-node PigColorsCaption
frames 2
state $WORK/pressed.json
type AmmoInput 7a
frames 2
state $WORK/junk.json
# A back pig's popup lies over pigs of the next column: presses on it stay with it.
tap-stage-pig 8
frames 2
tap-node AmmoInput
tap-node AmmoCaption
tap-node PigColors
tap-node PigColorsCaption
frames 2
click BackButton
frames 60
state $WORK/back.json
SCRIPT
run_game "$WORK/pigs.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/pigs.txt"
[ "$status" -eq 0 ] || { cat "$WORK/pigs.log"; fail "the pig setup script failed"; }

json_check "$WORK/refused.json" 's["message"] == "Add min. 2 different colors to blocks" and not s["playersAreSetUp"]' \
    "a stage of one color is refused with its message"
json_check "$WORK/setup.json" 's["playersAreSetUp"] and "PlayersPanel" in s["panels"] and s["mismatches"] == []' \
    "after the setup every color adds up"
json_check "$WORK/setup.json" 'all(p["colorCode"] >= 1 for p in s["stage"]["pigs"])'
json_check "$WORK/setup.json" 'all(p["color"] in s["stage"]["cells"] for p in s["stage"]["pigs"])' "every pig shows a block color"
[ "$(grep -Fxc "info: LevelEditorClick: Found PigController on Pig" "$WORK/pigs.log")" -eq 2 ] ||
    fail "the two taps on pigs should find two pigs, and presses on a popup none"
python3 - "$WORK/setup.json" "$WORK/edited.json" "$WORK/pressed.json" "$WORK/junk.json" <<'PY' || fail "the popup edit is not on the stage as expected"
import json, sys
setup, edited, pressed, junk = (json.load(open(p)) for p in sys.argv[1:])
before, after = setup["stage"]["pigs"][1], edited["stage"]["pigs"][1]
assert after["ammo"] == 50 and after["colorCode"] == before["colorCode"], (before, after)
color = after["color"]
blocks = edited["stage"]["cells"].count(color)
bullets = sum(p["ammo"] for p in edited["stage"]["pigs"] if p["color"] == color)
assert bullets == blocks - before["ammo"] + 50
assert edited["mismatches"] == [{"color": color, "blockCount": blocks, "bulletCount": bullets}], edited["mismatches"]
assert "PigEditorPopup" in edited["panels"]
# A press on the popup is for the popup: the same pig keeps its popup, no other pig is picked.
assert "PigEditorPopup" in pressed["panels"] and pressed["stage"]["pigs"] == edited["stage"]["pigs"]
# Text that is not a whole number passes nothing.
assert junk["stage"]["pigs"][1]["ammo"] == 50
PY
json_check "$WORK/back.json" '"PlayersPanel" not in s["panels"] and "ColorizePanel" in s["panels"] and s["playersAreSetUp"]' \
    "back closes the stage, keeps the setup and opens the colorize tab"
echo "editor pigs: ok"
