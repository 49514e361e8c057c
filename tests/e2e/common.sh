# Shared set-up of the end-to-end tests: sourced by every *_test.sh with the app binary and the
# source folder as its arguments. Gives a temporary folder, a fixed seed and small JSON checks.

set -euo pipefail

QUORVEL=${1:?usage: $0 QUORVEL_BINARY SOURCE_DIR}
SOURCE_DIR=${2:?usage: $0 QUORVEL_BINARY SOURCE_DIR}
ASSETS="$SOURCE_DIR/assets"
SEED=7
WORK=$(mktemp -d)
# The app's user folder (preferences, saved levels) is a temporary one, whatever a script passes:
# also a run without --user-dir never reads or writes the real one.
USER_DIR="$WORK/user"
export XDG_DATA_HOME="$WORK/xdg"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# prefs_for LEVEL_NAME: a fresh preferences file that starts the game on that level.
prefs_for() {
    local file="$WORK/prefs_$1_$RANDOM.json"
    printf '{"CurrentLevelName": "%s"}\n' "$1" > "$file"
    echo "$file"
}

# run_game OUT_LOG [ARGS...]: the app headless with the shipped assets, the temporary user folder
# (ARGS may name another) and the fixed seed; the exit code is left in $status.
run_game() {
    local log=$1
    shift
    status=0
    "$QUORVEL" --headless --seed "$SEED" --data-dir "$ASSETS" --user-dir "$USER_DIR" "$@" > "$log" 2>&1 || status=$?
}

# meadow_stage SIZE [SETTLE_FRAMES [SCALE_AXIS]]: editor script lines that make a SIZE x SIZE stage,
# colour it from the Meadow picture in 3 colors (the picture stretched 4.4 times along SCALE_AXIS, X
# by default) and set its pigs up; for a script's heredoc: $(meadow_stage 8).
meadow_stage() {
    cat <<LINES
slider RowsSlider $1
slider ColsSlider $1
click ColorizeTabButton
drop-file $ASSETS/Quorvel/Pictures/Meadow.png
slider Scale${3:-X}Slider 4.4
toggle ColorizeToggle on
slider ColorsSlider 3
frames 2
click SetupPlayersButton
frames ${2:-20}
LINES
}

# json_check FILE PYTHON_EXPRESSION [MESSAGE]: fails unless the expression over `s` (the parsed
# file) is true.
json_check() {
    python3 - "$1" "$2" "${3:-$2}" <<'PY' || fail "$3 (in $1)"
import json, sys
with open(sys.argv[1]) as f:
    s = json.load(f)
ok = eval(sys.argv[2], {"s": s})
if not ok:
    print("check failed: %s" % sys.argv[3], file=sys.stderr)
    sys.exit(1)
PY
}

# expect_line LOG TEXT: fails unless some line of the log is exactly TEXT.
expect_line() {
    grep -Fxq -- "$2" "$1" || fail "missing log line '$2' in $1"
}
