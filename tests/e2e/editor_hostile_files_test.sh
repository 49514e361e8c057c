# Files and names that once stopped the editor, through the real app headless: a level file and a
# picture named in Latin-1 (no UTF-8), a typed name with a stray byte, a FIFO and a pipe as
# pictures, a FIFO as the draft. Every run ends, exits 0 and writes a state that is UTF-8 JSON.
source "$(dirname "$0")/common.sh"

LIMIT=60
LEVELS="$USER_DIR/Quorvel/Resources/Levels"
mkdir -p "$LEVELS"
LATIN1=$(printf 'caf\xe9')
cp "$ASSETS/Quorvel/Resources/Levels/Level1.json" "$LEVELS/$LATIN1.json"
cp "$ASSETS/Quorvel/Pictures/Meadow.png" "$WORK/$LATIN1.png"
mkfifo "$WORK/fifo.png"

# run_limited LOG ARGS...: run_game under a time limit, so that a run that blocks fails.
run_limited() {
    local log=$1
    shift
    status=0
    timeout "$LIMIT" "$QUORVEL" --headless --seed "$SEED" --data-dir "$ASSETS" --user-dir "$USER_DIR" \
        --prefs "$WORK/prefs.json" "$@" > "$log" 2>&1 || status=$?
}

# The game's state lists the Latin-1 level with a replacement character.
run_limited "$WORK/game.log" --frames 2 --state "$WORK/game.json"
[ "$status" -eq 0 ] || { cat "$WORK/game.log"; fail "the game's state with a Latin-1 level name: exit $status"; }
python3 - "$WORK/game.json" <<'PY' || fail "the game's state is no UTF-8 JSON"
import json, sys
json.loads(open(sys.argv[1], "rb").read().decode("utf-8"))
PY

# The editor: OPEN the Latin-1 level, type a name with a byte 0xFF, drop the Latin-1 picture, a
# FIFO and /dev/stdin (a pipe that never ends).
{
    echo "frames 2"
    echo "click OpenButton"
    echo "click Open_$LATIN1"
    echo "frames 2"
    echo "state $WORK/opened.json"
    printf 'type LevelNameField Na\xffme\n'
    echo "frames 2"
    echo "click ColorizeTabButton"
    echo "drop-file $WORK/$LATIN1.png"
    echo "frames 2"
    echo "state $WORK/latin1.json"
    echo "drop-file $WORK/fifo.png"
    echo "frames 2"
    echo "state $WORK/fifo.json"
    echo "drop-file /dev/stdin"
    echo "frames 80"
    echo "state $WORK/stdin.json"
} > "$WORK/editor.txt"
# Standard input is a pipe with a writer that never writes: held open by this shell.
mkfifo "$WORK/pipe"
exec 3<> "$WORK/pipe"
status=0
timeout "$LIMIT" "$QUORVEL" --headless --seed "$SEED" --data-dir "$ASSETS" --user-dir "$USER_DIR" \
    --prefs "$WORK/prefs.json" --editor --script "$WORK/editor.txt" < "$WORK/pipe" > "$WORK/editor.log" 2>&1 \
    || status=$?
exec 3>&-
[ "$status" -eq 0 ] || { cat "$WORK/editor.log"; fail "the editor run: exit $status"; }
for state in opened latin1 fifo stdin; do
    python3 - "$WORK/$state.json" <<'PY' || fail "the editor's state $state is no UTF-8 JSON"
import json, sys
json.loads(open(sys.argv[1], "rb").read().decode("utf-8"))
PY
done
json_check "$WORK/opened.json" "s['stage']['rows'] > 1" "the Latin-1 level is on the stage"
json_check "$WORK/latin1.json" "s['colorizer']['picture'] == 'caf\ufffd'" "the Latin-1 picture is shown as UTF-8"
json_check "$WORK/fifo.json" "'not a file' in s['message']" "a FIFO is not a picture"
grep -Fq "PictureChooser: cannot use '/dev/stdin' as a picture: not a file" "$WORK/editor.log" \
    || fail "a pipe is not a picture"

# The draft keeps the picture's file byte for byte: the next start loads it again.
run_limited "$WORK/again.log" --editor --frames 3 --state "$WORK/again.json"
[ "$status" -eq 0 ] || { cat "$WORK/again.log"; fail "the editor on its draft: exit $status"; }
grep -Fq "from $WORK/$LATIN1.png" "$WORK/again.log" || fail "the draft's Latin-1 picture did not load again"

# A FIFO as the draft is set aside and a new stage starts.
rm -f "$USER_DIR/editor-draft.json"
mkfifo "$USER_DIR/editor-draft.json"
run_limited "$WORK/fifo-draft.log" --editor --frames 3 --state "$WORK/fifo-draft.json"
[ "$status" -eq 0 ] || { cat "$WORK/fifo-draft.log"; fail "a FIFO as the draft: exit $status"; }
[ -p "$USER_DIR/editor-draft.bad.json" ] || fail "the FIFO draft was not set aside"
json_check "$WORK/fifo-draft.json" "'not a regular file' in s['message']" "the message says why"
echo "Latin-1 names, FIFOs, pipes and a FIFO draft: every run ends with UTF-8 state"
