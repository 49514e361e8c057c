# Two quick taps in a real window at a low frame rate: the main menu's sound button clicked twice,
# 30 ms apart, through the X server (xdotool), while each frame takes far longer than that (a tall
# window drawn by mesa's software GL on one thread), so that the release of the first tap and the
# press of the second reach the game in the same frame. Each tap is one click: the sound goes off
# and on again.
# A virtual display of its own whenever it can have one: the tall window and the taps' places need a
# screen that holds them, whatever display (and size) the caller runs under.
if command -v xvfb-run >/dev/null 2>&1 && [[ -z "${QUORVEL_UNDER_XVFB:-}" ]]; then
    export QUORVEL_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1200x2000x24 -nolisten tcp" bash "$0" "$@"
fi
if [[ -z "${DISPLAY:-}" ]]; then
    echo "SKIP: no X display and no xvfb-run"
    exit 77
fi
if ! command -v xdotool >/dev/null 2>&1; then
    echo "SKIP: no xdotool to tap through the X server"
    exit 77
fi
source "$(dirname "$0")/common.sh"

WIDTH=1080
HEIGHT=1920
prefs="$WORK/prefs.json"
log="$WORK/window.log"
# The run lasts 6 s of game time: at most 0.1 s passes per frame, so a slow frame rate stretches it.
printf 'wait 6\n' > "$WORK/script.txt"

LP_NUM_THREADS=1 timeout -k 10 300 "$QUORVEL" --seed "$SEED" --data-dir "$ASSETS" --prefs "$prefs" \
    --size "${WIDTH}x${HEIGHT}" --script "$WORK/script.txt" > "$log" 2>&1 &
app=$!
trap 'kill "$app" 2>/dev/null || true; rm -rf "$WORK"' EXIT

window=$(timeout 60 xdotool search --sync --name '^Quorvel$' | head -1) || fail "no game window: $(tail -5 "$log")"
for _ in $(seq 1 300); do
    grep -q 'Loading level' "$log" && break
    sleep 0.1
done
grep -q 'Loading level' "$log" || fail "the game did not start: $(tail -5 "$log")"
sleep 1
# MenuSoundButton: 0.9 of the width, 0.055 of the height from the top.
xdotool mousemove --window "$window" $((WIDTH * 9 / 10)) $((HEIGHT * 55 / 1000)) sleep 0.3 \
    click --repeat 2 --delay 30 1

status=0
wait "$app" || status=$?
[[ $status -eq 0 ]] || fail "the windowed run exited with $status: $(tail -5 "$log")"
# No key: no click; 0: one click (the second lost); 1: both (the app saves once more at its end).
json_check "$prefs" "s.get('SoundOn') == 1" "two clicks: the sound off and on again"
frames=$(grep -c 'Mouse Click Released' "$log" || true)
echo "two quick taps gave two clicks (the game saw their releases in $frames frame(s))"
