# Painting by hand on the editor's stage through the script commands that press the stage's cells
# as a finger does: a new color from the palette's +, a brush stroke across a row, the eraser, the
# fill, the eyedropper; the snapshot names the tool and the brush's color; a stroke is one undo
# step; a cell off the grid is a failed line.
source "$(dirname "$0")/common.sh"

cat > "$WORK/tools.txt" <<SCRIPT
frames 2
slider RowsSlider 5
slider ColsSlider 5
frames 90
click ColorizeTabButton
click AddColorButton
type ColorHexField #3366CC
click ClosePickerButton
frames 2
state $WORK/added.json
drag-stage 0 0 0 4
frames 3
state $WORK/brushed.json
click EraserTool
tap-stage-block 1 2
frames 3
state $WORK/erased.json
click FillTool
tap-stage-block 4 4
frames 3
state $WORK/filled.json
key ctrl+z
frames 3
state $WORK/undone.json
click EyedropperTool
tap-stage-block 0 1
frames 2
state $WORK/picked.json
SCRIPT
run_game "$WORK/tools.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/tools.txt"
[ "$status" -eq 0 ] || { cat "$WORK/tools.log"; fail "the tools script failed"; }
BLUE="#3366CCFF"
json_check "$WORK/added.json" "s['tools'] == {'tool': 'brush', 'color': '$BLUE'} and '$BLUE' in s['palette']" \
    "the new color joins the palette as the brush's color"
json_check "$WORK/added.json" "'$BLUE' not in s['stage']['cells']"
json_check "$WORK/brushed.json" "s['stage']['cells'][0:5] == ['$BLUE'] * 5 and '$BLUE' not in s['stage']['cells'][5:]" \
    "the stroke painted row 0 and nothing else"
json_check "$WORK/erased.json" "s['tools']['tool'] == 'eraser' and s['stage']['cells'][7] is None" "the eraser empties its cell"
json_check "$WORK/filled.json" "s['tools']['tool'] == 'fill' and s['stage']['cells'][24] == '$BLUE'"
json_check "$WORK/filled.json" "s['stage']['cells'].count('$BLUE') > 6" "the fill spread over the connected cells"
ERASED=$(python3 -c "import json, sys; print(json.dumps(json.load(open(sys.argv[1]))['stage']['cells']))" "$WORK/erased.json")
json_check "$WORK/undone.json" "s['stage']['cells'] == $(echo "$ERASED" | sed 's/null/None/g')" "one undo takes the whole fill back"
json_check "$WORK/picked.json" "s['tools'] == {'tool': 'brush', 'color': '$BLUE'}" "the eyedropper picks and hands back the brush"

# A cell off the grid is a failed line naming it.
printf 'frames 2\ntap-stage-block 0 7\n' > "$WORK/off.txt"
run_game "$WORK/off.log" --editor --prefs "$WORK/prefs2.json" --script "$WORK/off.txt"
[ "$status" -eq 1 ] || fail "a cell off the grid did not fail the script"
grep -q "stage cell 0 7 out of range" "$WORK/off.log" || { cat "$WORK/off.log"; fail "no message about the cell off the grid"; }
echo "editor tools: ok"
