# quorvel --import-level FILE runs the authoring import on a level text and prints its log lines
# and the record written back as level JSON.
source "$(dirname "$0")/common.sh"

cat > "$WORK/small.json" <<'JSON'
/* A 3 x 2 picture in two named colors,
   with one pig per color. */
{
    "level": {
        "levelName": "Small", // the name the editor shows
        "gridWidth": 3,
        "gridHeight": 2,
        "palette": ["#FF0000FF", "#00FF00"],
        "blocks": [{"x": 0, "y": 0, "color": "pink"}, {"x": 2, "y": 1, "color": "Blue"}, {"x": 3, "y": 0, "color": "1"}],
        "pigs": [{"slot": 1, "color": "2", "ammo": 1}, {"slot": 0, "color": "pink", "ammo": 1}],
        "maxTraces": 4,
        "holdingCount": 0
    }
}
JSON
out="$WORK/import.out"
status=0
"$QUORVEL" --import-level "$WORK/small.json" > "$out" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "import exited with $status: $(cat "$out")"
expect_line "$out" 'info: Level Imported Successfully! Size: 3x2'
# The exported text follows the log line: one JSON object.
python3 - "$out" <<'PY' || fail "exported text is not the imported level"
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
level = json.loads(text[text.index("{"):])["level"]
assert list(level)[:5] == ["levelName", "gridWidth", "gridHeight", "palette", "blocks"], list(level)
assert level["levelName"] == "Small" and level["gridWidth"] == 3 and level["gridHeight"] == 2
assert level["palette"] == ["#FF0000FF", "#00FF00FF"], level["palette"]
assert level["blocks"] == [{"x": 0, "y": 0, "color": "1"}, {"x": 2, "y": 1, "color": "2"}], level["blocks"]
assert level["pigs"] == [{"slot": 0, "color": "1", "ammo": 1}, {"slot": 1, "color": "2", "ammo": 1}], level["pigs"]
assert level["maxTraces"] == 4 and level["holdingCount"] == 5
PY

# A text that is not a level: the import's error line, the untouched record, exit 1.
echo '{"notALevel": {}}' > "$WORK/wrong.json"
status=0
"$QUORVEL" --import-level "$WORK/wrong.json" > "$out" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "a text without a level should exit 1, not $status"
expect_line "$out" 'error: Failed to parse JSON. Ensure it starts with { "level": ... }'
grep -q '"levelName": "New Level"' "$out" || fail "the untouched record was not printed"

# Broken JSON: the parser's message.
echo '{"level": {"gridWidth": 2,' > "$WORK/broken.json"
status=0
"$QUORVEL" --import-level "$WORK/broken.json" > "$out" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "broken JSON should exit 1, not $status"
grep -q '^error: Error parsing JSON: ' "$out" || fail "no parse error line: $(cat "$out")"
echo "import printed its log and the exported level"
