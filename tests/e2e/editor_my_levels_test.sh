# The author's own levels in the editor's OPEN list: first, with their pictures and a menu that
# renames (refusing a name that is taken in any letter case), duplicates and deletes (a second
# press confirms) their files; packaged levels have no menu and stay untouched.
source "$(dirname "$0")/common.sh"

LEVELS="$USER_DIR/Quorvel/Resources/Levels"
mkdir -p "$LEVELS"
cp "$ASSETS/Quorvel/Resources/Levels/Level3.json" "$LEVELS/Alpha.json"
cp "$ASSETS/Quorvel/Resources/Levels/Level4.json" "$LEVELS/Beta.json"

cat > "$WORK/edit.txt" <<SCRIPT
frames 2
click OpenButton
frames 1
state $WORK/open.json
click LevelMenuButton
frames 1
state $WORK/card.json
type LevelRenameField level1
click LevelRenameButton
frames 1
state $WORK/taken.json
type LevelRenameField Gamma
click LevelRenameButton
frames 1
click LevelMenuButton
click LevelDuplicateButton
frames 1
click LevelMenuButton
click LevelDeleteButton
frames 1
state $WORK/asked.json
click LevelDeleteButton
frames 1
state $WORK/deleted.json
SCRIPT
run_game "$WORK/edit.log" --editor --prefs "$WORK/prefs.json" --script "$WORK/edit.txt"
[ "$status" -eq 0 ] || { cat "$WORK/edit.log"; fail "the OPEN script failed"; }
json_check "$WORK/open.json" '"OpenPanel" in s["panels"]'
grep -q "^warning: Editor: level 'Alpha' not renamed: a level named 'level1' exists already" "$WORK/edit.log" ||
    fail "a taken name was not refused"
json_check "$WORK/card.json" '"LevelActionsPanel" in s["panels"]' "the menu opens the card"
json_check "$WORK/asked.json" '"LevelActionsPanel" in s["panels"]' "the first DELETE only asks"
json_check "$WORK/deleted.json" '"LevelActionsPanel" not in s["panels"]'
grep -q "^info: Editor: level 'Alpha' renamed to 'Gamma'" "$WORK/edit.log" || fail "no rename line"
grep -q "^info: Editor: level 'Beta' duplicated as 'Beta copy'" "$WORK/edit.log" || fail "no duplicate line"
grep -q "^info: Editor: level 'Beta' deleted" "$WORK/edit.log" || fail "no delete line"
[ "$(cd "$LEVELS" && ls | sort | tr '\n' '|')" = "Beta copy.json|Gamma.json|" ] || fail "files: $(ls "$LEVELS")"
cmp -s "$ASSETS/Quorvel/Resources/Levels/Level3.json" "$LEVELS/Gamma.json" || fail "the renamed file changed"
grep -q '"levelName": "Beta copy"' "$LEVELS/Beta copy.json" || fail "the copy does not carry its name"
echo "editor my levels: ok"
