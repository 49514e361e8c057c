# The level editor driven by script: open it from the main menu, size the picture to 8 x 8, choose a
# shipped picture, colorize it with 4 colors and read the snapshot: 64 cells, at most 4 distinct
# opaque colors besides the empty color, and the palette row listing exactly the stage's colors.
# Then the bad inputs: a file that is no picture, a 1 x 1 and a 10,000 x 10 picture, a fully
# transparent one, and every slider at both ends, none of which may crash or replace a good picture.
source "$(dirname "$0")/common.sh"

EMPTY="#1A1A1A33"
python3 - "$WORK" <<'PY'
import struct, sys, zlib, os
def png(path, w, h, rgba):
    raw = b"".join(b"\0" + bytes(rgba) * w for _ in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
png(os.path.join(sys.argv[1], "dot.png"), 1, 1, (200, 40, 90, 255))
png(os.path.join(sys.argv[1], "strip.png"), 10000, 10, (30, 160, 220, 255))
png(os.path.join(sys.argv[1], "clear.png"), 12, 12, (0, 0, 0, 0))
with open(os.path.join(sys.argv[1], "fake.png"), "wb") as f:
    f.write(b"this is not a picture")
PY

cat > "$WORK/stage.txt" <<SCRIPT
frames 2
click EditorButton
frames 2
slider RowsSlider 8
slider ColsSlider 8
click ColorizeTabButton
click NextPictureButton
toggle ColorizeToggle on
slider ColorsSlider 4
frames 3
state $WORK/cutout.json
toggle TransparentIsEmptyToggle off
frames 2
state $WORK/stage.json
SCRIPT
run_game "$WORK/stage.log" --prefs "$WORK/prefs.json" --script "$WORK/stage.txt"
[ "$status" -eq 0 ] || { cat "$WORK/stage.log"; fail "the editor script failed"; }
json_check "$WORK/stage.json" 's["scene"] == "Editor"'
# A cut-out picture leaves its background cells empty until the switch is turned off.
json_check "$WORK/cutout.json" 'None in s["stage"]["cells"] and "'$EMPTY'" not in s["stage"]["cells"]' \
    "the cut-out's background cells stand empty"
json_check "$WORK/cutout.json" 'len(set(s["stage"]["cells"]) - {None}) >= 2'
json_check "$WORK/stage.json" 's["stage"]["rows"] == 8 and s["stage"]["cols"] == 8'
json_check "$WORK/stage.json" 'len(s["stage"]["cells"]) == 64 and None not in s["stage"]["cells"]' "64 cells, each with a block"
json_check "$WORK/stage.json" 's["colorizer"]["canColorize"] and s["colorizer"]["maxColors"] == 4 and s["colorizer"]["picture"]'
json_check "$WORK/stage.json" "len(set(s['stage']['cells']) - {'$EMPTY'}) <= 4" "at most 4 colors besides the empty color"
json_check "$WORK/stage.json" "len(set(s['stage']['cells']) - {'$EMPTY'}) >= 2" "the picture gives colors to the stage"
json_check "$WORK/stage.json" 'sorted(s["palette"]) == sorted(set(s["stage"]["cells"])) and len(s["palette"]) == len(set(s["palette"]))' \
    "the palette row lists exactly the colors on the stage"
json_check "$WORK/stage.json" '"ColorizePanel" in s["panels"] and "SpawnPanel" not in s["panels"]'

# Bad pictures and slider ends: the good picture stays, the editor keeps running.
cat > "$WORK/bad.txt" <<SCRIPT
frames 2
click ColorizeTabButton
toggle ColorizeToggle on
frames 2
state $WORK/before.json
drop-file $WORK/fake.png
frames 2
state $WORK/fake.json
drop-file $WORK/no such file.png
type PicturePathField $WORK/dot.png
click LoadPictureButton
frames 2
state $WORK/dot.json
drop-file $WORK/strip.png
frames 2
state $WORK/strip.json
drop-file $WORK/clear.png
frames 2
state $WORK/clear.json
slider ColorsSlider 99
slider OffsetXSlider -5
slider OffsetYSlider 5
slider ScaleXSlider 0
slider ScaleYSlider 100
frames 2
click SpawnTabButton
slider RowsSlider 0
slider ColsSlider 1000
slider SizeSlider -3
slider DeckColumnsSlider 99
slider HoldingCountSlider 0
slider HoldingGapSlider 9
slider TraysSlider 0
frames 3
slider RowsSlider 20
slider SizeSlider 2
frames 3
state $WORK/ends.json
SCRIPT
run_game "$WORK/bad.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/bad.txt"
[ "$status" -eq 0 ] || { cat "$WORK/bad.log"; fail "the editor did not survive bad input"; }
json_check "$WORK/fake.json" "s['colorizer']['picture'] == '$(python3 -c "import json;print(json.load(open('$WORK/before.json'))['colorizer']['picture'])")'" \
    "a file that is no picture leaves the picture as it was"
json_check "$WORK/fake.json" 's["message"] and "fake.png" in s["message"]' "the author is told which file failed"
grep -q "error: PictureChooser: cannot use '$WORK/fake.png' as a picture" "$WORK/bad.log" || fail "no error line names the bad file"
grep -q "error: PictureChooser: cannot use '$WORK/no such file.png' as a picture" "$WORK/bad.log" || fail "no error line names the missing file"
json_check "$WORK/dot.json" 's["colorizer"]["picture"] == "dot" and set(s["stage"]["cells"]) == {"#C8285AFF"}' "a 1 x 1 picture paints every block"
json_check "$WORK/strip.json" 's["colorizer"]["picture"] == "strip"'
json_check "$WORK/clear.json" "set(s['stage']['cells']) == {'$EMPTY'}" "a fully transparent picture paints the empty color"
json_check "$WORK/ends.json" 's["colorizer"]["maxColors"] == 32' "the colors control is clamped to 32"
json_check "$WORK/ends.json" 's["stage"]["rows"] == 20 and s["stage"]["cols"] == 20 and len(s["stage"]["cells"]) == 400'
json_check "$WORK/ends.json" 's["stage"]["size"] == 2 and len(s["stage"]["deckColumns"]) == 5 and s["stage"]["holdingCount"] == 1'
json_check "$WORK/ends.json" 'abs(s["stage"]["holdingGap"] - 0.8) < 1e-6 and s["stage"]["traces"] == 1'
echo "editor stage: ok"
