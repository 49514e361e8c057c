# The game in a real window (an X display; Xvfb and mesa's software GL when none is set): a shipped
# level at its start and again with pigs riding the belt, pictured by the script's `screenshot`
# and checked pixel by pixel: not blank, every block color of the level inside the belt, the dark
# belt around the picture, the deck pigs below it, and launched pigs on the belt's ring.
if [[ -z "${DISPLAY:-}" ]]; then
    if command -v xvfb-run >/dev/null 2>&1 && [[ -z "${QUORVEL_UNDER_XVFB:-}" ]]; then
        export QUORVEL_UNDER_XVFB=1
        exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
    fi
    echo "SKIP: no X display and no xvfb-run"
    exit 77
fi
source "$(dirname "$0")/common.sh"

level=Level16
cat > "$WORK/shots.txt" <<SCRIPT
frames 1
click PlayButton
wait 1
screenshot $WORK/start.png
tap-pig 0 0
wait 0.3
tap-pig 1 0
wait 0.3
tap-pig 2 0
wait 0.9
screenshot $WORK/belt.png
state $WORK/belt.json
SCRIPT

log="$WORK/window.log"
status=0
timeout -k 10 240 "$QUORVEL" --seed "$SEED" --data-dir "$ASSETS" --user-dir "$USER_DIR" --prefs "$(prefs_for $level)" --size 540x960 \
    --script "$WORK/shots.txt" > "$log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the windowed run exited with $status: $(tail -5 "$log")"
expect_line "$log" "info: Screenshot $WORK/start.png (540x960)"
expect_line "$log" "info: Screenshot $WORK/belt.png (540x960)"
# Without a sound card the run says so once and goes on silent.
[[ $(grep -c 'audio' "$log" || true) -le 1 ]] || fail "more than one line about audio: $(grep audio "$log")"
json_check "$WORK/belt.json" "any(p['state'] in ('Jumping', 'OnBelt') for p in s['pigs'])" "a launched pig is jumping or on the belt"

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$(dirname "$0")" python3 - "$ASSETS/Quorvel/Resources/Levels/$level.json" "$WORK/start.png" "$WORK/belt.png" <<'PY' || fail "the pictures do not show the level"
import json, re, sys
from png_pixels import read_png

def chroma(rgb):
    total = sum(rgb) or 1
    return [v / total for v in rgb], total

# Lit surfaces keep their hue and vary in brightness: compare chromaticity, and brightness loosely.
def matches(pixel, base):
    (pc, ps), (bc, bs) = chroma(pixel), chroma(base)
    return max(abs(pc[i] - bc[i]) for i in range(3)) < 0.045 and 0.5 * bs <= ps <= 1.35 * bs + 40

def is_belt(p):
    return max(p) < 95 and p[2] >= p[0] and p[2] - p[0] < 40 and sum(p) > 20

text = open(sys.argv[1]).read()
level = json.loads(re.sub(r"//.*", "", re.sub(r"/\*[\s\S]*?\*/", "", text)))["level"]
def rgb(code):
    h = level["palette"][int(code) - 1]
    return tuple(int(h[i:i + 2], 16) for i in (1, 3, 5))
block_codes = sorted({b["color"] for b in level["blocks"] if b["color"] not in ("0", "empty")})
pig_colors = [rgb(code) for code in sorted({p["color"] for p in level["pigs"]})]

def analyse(path):
    w, h, img = read_png(path)
    assert (w, h) == (540, 960), "picture is %dx%d" % (w, h)
    counts = {}
    for y in range(0, h, 2):
        for x in range(0, w, 2):
            key = tuple(v >> 3 for v in img[y][x])
            counts[key] = counts.get(key, 0) + 1
    assert len(counts) > 200, "only %d colors: blank?" % len(counts)
    assert max(counts.values()) < 0.7 * sum(counts.values()), "one color covers most of the picture"
    # The belt: rows and columns (between the HUD bars) that are largely dark belt.
    top, bottom = int(h * 0.11), int(h * 0.8)
    rows = [y for y in range(top, bottom) if sum(1 for x in range(w) if is_belt(img[y][x])) > w * 0.25]
    cols = [x for x in range(w) if sum(1 for y in range(top, bottom) if is_belt(img[y][x])) > (bottom - top) * 0.2]
    assert rows and cols, "no belt in " + path
    box = (min(cols), min(rows), max(cols), max(rows))
    assert box[2] - box[0] > w * 0.5 and box[3] - box[1] > h * 0.2, "belt box %s too small" % (box,)
    return w, h, img, box

def count(img, xs, ys, base, skip=None):
    return sum(1 for y in ys for x in xs
               if not (skip and skip[0] <= x <= skip[2] and skip[1] <= y <= skip[3]) and matches(img[y][x], base))

w, h, start, box = analyse(sys.argv[2])
x0, y0, x1, y1 = box
for code in block_codes:
    n = count(start, range(x0, x1), range(y0, y1), rgb(code))
    assert n >= 100, "block color %s: %d pixels inside the belt" % (code, n)
deck = sum(count(start, range(w), range(y1 + 1, int(h * 0.8)), c) for c in pig_colors)
assert deck >= 100, "pigs below the belt: %d pixels" % deck

inner = (x0 + 45, y0 + 40, x1 - 45, y1 - 40)
ring_before = sum(count(start, range(x0, x1 + 1), range(y0, y1 + 1), c, inner) for c in pig_colors)
w, h, riding, box = analyse(sys.argv[3])
ring_after = sum(count(riding, range(x0, x1 + 1), range(y0, y1 + 1), c, inner) for c in pig_colors)
assert ring_after >= ring_before + 150, "pigs on the belt: %d pixels before, %d after" % (ring_before, ring_after)
print("blocks %s inside the belt %s, %d deck pixels, belt ring %d -> %d" % (block_codes, box, deck, ring_before, ring_after))
PY
echo "windowed screenshots show the level, the belt and the pigs"
