#!/usr/bin/env bash
# `make screenshots`: every picture of the documents, made by the app itself at fixed seeds and
# steps (windowed, on a virtual display of its own when none is set), written under docs/images/
# as small PNG files. The picture of the page on a phone needs the browser build (make web) and
# chromium; without them it is left as it is, with a line that says so.
#
# usage: tools/screenshots/screenshots.sh BUILD_DIR
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
quorvel="$build/quorvel"
out="$root/docs/images"
assets="$root/assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1400x1400x24" "$0" "$@"
fi

# shot NAME SIZE [ARGS...]: one picture, from a fresh user folder, after the script "$work/NAME.txt".
shot() {
    local name=$1 size=$2
    shift 2
    rm -rf "$work/user"
    "$quorvel" --seed 7 --dt 0.0166667 --size "$size" --data-dir "$assets" --user-dir "$work/user" \
        --prefs "$work/user/prefs.json" --script "$work/$name.txt" "$@" > "$work/$name.log" 2>&1 || {
        cat "$work/$name.log" >&2
        echo "screenshots: $name failed" >&2
        exit 1
    }
    echo "docs/images/$name.png"
}

cat > "$work/main-menu.txt" <<SCRIPT
frames 5
screenshot $out/main-menu.png
SCRIPT
shot main-menu 432x768

cat > "$work/level-play.txt" <<SCRIPT
frames 1
click PlayButton
tap-pig 0 0
wait 0.6
tap-pig 1 0
wait 1.4
screenshot $out/level-play.png
SCRIPT
shot level-play 432x768

{ grep -v '^#' "$root/tests/e2e/levels/level1.txt"; echo "frames 60"; echo "screenshot $out/level-won.png"; } \
    > "$work/level-won.txt"
shot level-won 432x768

cat > "$work/editor-stage.txt" <<SCRIPT
frames 2
slider RowsSlider 10
slider ColsSlider 10
click ColorizeTabButton
drop-file $root/assets/Quorvel/Pictures/Meadow.png
toggle ColorizeToggle on
slider ColorsSlider 4
frames 2
click SetupPlayersButton
frames 40
click BackButton
frames 20
type LevelNameField Meadow
frames 2
screenshot $out/editor-stage.png
SCRIPT
shot editor-stage 396x704 --editor

cat > "$work/editor-painter.txt" <<SCRIPT
frames 2
click PainterTabButton
frames 2
type PainterJsonField {"level":{"gridWidth":12,"gridHeight":12,"blocks":[$(python3 - <<'PY'
cells = []
for y in range(12):
    for x in range(12):
        d = ((x - 5.5) ** 2 + (y - 5.5) ** 2) ** 0.5
        color = "pink" if d < 3 else "blue" if d < 4.5 else "yellow" if d < 6 else ""
        if color:
            cells.append('{"x":%d,"y":%d,"color":"%s"}' % (x, y, color))
print(",".join(cells))
PY
)],"pigs":[{"slot":0,"color":"pink","ammo":20},{"slot":1,"color":"blue","ammo":24},{"slot":2,"color":"yellow","ammo":30}]}}
click LoadJsonButton
frames 3
screenshot $out/editor-painter.png
SCRIPT
shot editor-painter 432x768 --editor

"$build/quorvel_icons" "$out" | sed "s|^$root/||"

# The page on a phone, in the browser build.
if [ -f "$root/build/web/index.html" ] && command -v chromium >/dev/null 2>&1 &&
    [ -d "$root/tests/web/node_modules" ]; then
    node "$root/tools/screenshots/web_phone.mjs" "$root/build/web" "$out/web-phone.png" && echo "docs/images/web-phone.png"
else
    echo "screenshots: docs/images/web-phone.png left as it is (needs make web and chromium)" >&2
fi

# Every picture small enough for a document page.
for file in "$out"/*.png; do
    size=$(stat -c %s "$file")
    [ "$size" -le 153600 ] || { echo "screenshots: $file is $size bytes (more than 150 KB)" >&2; exit 1; }
done
