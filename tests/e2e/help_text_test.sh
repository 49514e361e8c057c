# `quorvel --help` prints the command line in the same words as docs/AUTOMATION.md: its usage
# lines (all after the version line) stand there, as they are, in a code block.
source "$(dirname "$0")/common.sh"

"$QUORVEL" --help > "$WORK/help.txt" || fail "--help failed"
head -n1 "$WORK/help.txt" | grep -q '^Quorvel ' || fail "--help does not start with the version"
tail -n +2 "$WORK/help.txt" > "$WORK/usage.txt"
[ -s "$WORK/usage.txt" ] || fail "--help prints no usage"
python3 - "$WORK/usage.txt" "$SOURCE_DIR/docs/AUTOMATION.md" <<'PY' || fail "docs/AUTOMATION.md does not hold the usage of --help"
import sys
usage = open(sys.argv[1]).read()
doc = open(sys.argv[2]).read()
sys.exit(0 if "```\n" + usage + "```\n" in doc else 1)
PY
echo "help text: ok"
