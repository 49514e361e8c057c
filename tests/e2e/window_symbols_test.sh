# The color symbols in a real window: Level1 and the level of the smallest blocks (Level17) at
# 540 x 960 pictured with the symbols off and then on (the HUD's eye button); on, every block shows
# a mark on its top face: pixels around each block's middle differ between the two pictures, and
# the state says the symbols are on.
if [[ -z "${DISPLAY:-}" ]]; then
    if command -v xvfb-run >/dev/null 2>&1 && [[ -z "${QUORVEL_UNDER_XVFB:-}" ]]; then
        export QUORVEL_UNDER_XVFB=1
        exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
    fi
    echo "SKIP: no X display and no xvfb-run"
    exit 77
fi
source "$(dirname "$0")/common.sh"

for level in Level1 Level17; do
cat > "$WORK/$level.txt" <<SCRIPT
frames 1
click PlayButton
wait 1
state $WORK/$level-off.json
screenshot $WORK/$level-off.png
click SymbolsButton
frames 2
state $WORK/$level-on.json
screenshot $WORK/$level-on.png
SCRIPT
log="$WORK/$level.log"
status=0
timeout -k 10 240 "$QUORVEL" --seed "$SEED" --data-dir "$ASSETS" --user-dir "$USER_DIR" --prefs "$(prefs_for $level)" \
    --size 540x960 --script "$WORK/$level.txt" > "$log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the windowed run exited with $status: $(tail -5 "$log")"
json_check "$WORK/$level-off.json" "s['colorSymbols'] is False" "symbols start off"
json_check "$WORK/$level-on.json" "s['colorSymbols'] is True" "the eye button turns them on"

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$(dirname "$0")" python3 - "$WORK/$level-on.json" "$WORK/$level-off.png" "$WORK/$level-on.png" <<'PY' || fail "a block of $level shows no symbol"
import json, sys
from png_pixels import read_png

state = json.load(open(sys.argv[1]))
w, h, off = read_png(sys.argv[2])
_, _, on = read_png(sys.argv[3])
blocks = state["blocks"]
assert blocks, "no blocks in the state"
bare = []
for block in blocks:
    x, y = (int(round(v)) for v in block["screen"])
    changed = 0
    for yy in range(y - 2, y + 3):
        for xx in range(x - 2, x + 3):
            changed += sum(abs(p - q) for p, q in zip(off[yy][xx], on[yy][xx])) > 60
    if changed == 0:
        bare.append((x, y))
print("%d blocks, %d without a visible mark" % (len(blocks), len(bare)))
assert not bare, "blocks without a mark at %s" % bare[:5]
PY
done
echo "every block shows its symbol"
