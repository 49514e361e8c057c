# A scripted match on a shipped level: every tap goes through the tap handler, which logs the
# release, the ray hit and the pig it found; the match ends won.
source "$(dirname "$0")/common.sh"

script="$SOURCE_DIR/tests/e2e/levels/level2.txt"
log="$WORK/match.log"
run_game "$log" --prefs "$(prefs_for Level2)" --script "$script" --state "$WORK/state.json"
[[ $status -eq 0 ]] || fail "the app exited with $status"

taps=$(grep -c '^tap' "$script")
[[ $taps -gt 0 ]] || fail "the script has no taps"
released=$(grep -cFx 'info: 🖱️ Mouse Click Released!' "$log" || true)
hits=$(grep -c '^info: 🎯 RAY HIT: ' "$log" || true)
found=$(grep -c '^info: 🐷 Found PigController on: ' "$log" || true)
[[ $released -eq $taps ]] || fail "$taps taps but $released release lines"
[[ $hits -eq $taps ]] || fail "$taps taps but $hits ray hit lines"
[[ $found -eq $taps ]] || fail "$taps taps but $found pig lines"
expect_line "$log" 'info: ✅ InputManager Script has started running!'
grep -q '^info: \[GameManager\] ✅ Sending Tray. Frame: ' "$log" || fail "no tray was sent"
# Each release is followed by its hit and its pig, in that order.
python3 - "$log" <<'PY' || fail "tap lines out of order"
import sys
lines = [l.rstrip("\n") for l in open(sys.argv[1], encoding="utf-8")]
for i, line in enumerate(lines):
    if line == "info: 🖱️ Mouse Click Released!":
        assert lines[i + 1].startswith("info: 🎯 RAY HIT: "), lines[i + 1]
        assert lines[i + 2].startswith("info: 🐷 Found PigController on: "), lines[i + 2]
PY
json_check "$WORK/state.json" "s['isGameOver'] and s['activeBlocks'] == 0" "the match is won"
echo "$taps taps logged, match won"
