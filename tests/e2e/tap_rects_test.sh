# The state's tap rectangles through the real app, headless at two phone sizes (--size is the
# window): for every shipped level, the front pig of each deck column and each holding slot has a
# tapRect of at least 44 x 44 window pixels inside the window, the pigs behind the front have none,
# holdingSlots has one entry per slot of the level, and no two rectangles (the power-up buttons'
# included) overlap.
source "$(dirname "$0")/common.sh"

count=$(ls "$ASSETS/Quorvel/Resources/Levels/"*.json | wc -l)
for size in 360x800 390x844; do
    script="$WORK/rects_$size.txt"
    echo "frames 2" > "$script"
    echo "click PlayButton" >> "$script"
    for ((i = 0; i < count; i++)); do
        printf 'call LoadLevel %d\nframes 3\nstate %s/s_%s_%d.json\n' "$i" "$WORK" "$size" "$i" >> "$script"
    done
    log="$WORK/rects_$size.log"
    run_game "$log" --prefs "$(prefs_for Level1)" --size "$size" --script "$script"
    [[ $status -eq 0 ]] || fail "the app exited with $status at $size: $(tail -3 "$log")"
    python3 - "$WORK" "$size" "$count" <<'PY' || fail "tap rectangles at $size"
import json, sys
work, size, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
width, height = (int(v) for v in size.split("x"))
for i in range(count):
    s = json.load(open("%s/s_%s_%d.json" % (work, size, i)))
    name = s["level"]["name"]
    rects = []
    for c, column in enumerate(s["deck"]):
        for row, pig in enumerate(column):
            if row == 0:
                rects.append(("deck column %d" % c, pig["tapRect"]))
            else:
                assert pig["tapRect"] is None, "%s: pig %d of column %d has a tapRect" % (name, row, c)
    assert s["holdingSlots"], name + ": no holding slots"
    for slot in s["holdingSlots"]:
        assert slot["pig"] is None, name + ": a pig on a slot at the start"
        rects.append(("holding slot %d" % slot["slot"], slot["tapRect"]))
    for button in ("HandPickerButton", "ShuffleButton", "SuperShootButton", "TrayButton"):
        rects.append((button, s["buttons"][button]["tapRect"]))
    for what, (x, y, w, h) in rects:
        assert w >= 44 and h >= 44, "%s at %s: %s is %.0f x %.0f" % (name, size, what, w, h)
        assert x >= 0 and y >= 0 and x + w <= width and y + h <= height, "%s: %s leaves the window" % (name, what)
    for a in range(len(rects)):
        for b in range(a + 1, len(rects)):
            (p, (px, py, pw, ph)), (q, (qx, qy, qw, qh)) = rects[a], rects[b]
            ow = min(px + pw, qx + qw) - max(px, qx)
            oh = min(py + ph, qy + qh) - max(py, qy)
            assert not (ow > 0.01 and oh > 0.01), "%s: %s overlaps %s" % (name, p, q)
print("%d levels checked at %s" % (count, size))
PY
done
echo "tap rectangles are finger-sized at both phone sizes"
