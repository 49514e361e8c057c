# What `--prefs` names and what the preferences file holds: a folder, a named pipe or a device is
# refused on the command line (exit 2, one message naming it) and left as it is; a link is written
# through to its target; a damaged file is kept beside it as prefs.json.damaged; one value of an
# odd type costs that value only.
source "$(dirname "$0")/common.sh"

# refused PATH KIND: the app exits 2 at once with one message naming PATH, which stays as it was.
refused() {
    local path=$1 kind=$2 log="$WORK/refused.log"
    status=0
    timeout 20 "$QUORVEL" --headless --seed "$SEED" --data-dir "$ASSETS" --prefs "$path" --frames 2 \
        > "$log" 2>&1 || status=$?
    [[ $status -eq 2 ]] || fail "--prefs $kind: exit $status, expected 2: $(head -3 "$log")"
    [[ $(grep -c 'quorvel: ' "$log") -eq 1 ]] || fail "--prefs $kind: not one message: $(cat "$log")"
    grep -Fq -- "quorvel: --prefs needs a file or a link to one: $path is $kind" "$log" ||
        fail "--prefs $kind: the message does not say what $path is: $(head -1 "$log")"
    [[ ! -e "$path.bak" && ! -e "$path.tmp" ]] || fail "--prefs $kind: something was written beside it"
}

mkdir "$WORK/folder"
echo keep > "$WORK/folder/inside.txt"
refused "$WORK/folder" "a folder"
[[ -d "$WORK/folder" && $(cat "$WORK/folder/inside.txt") == keep ]] || fail "the folder was changed"
mkfifo "$WORK/pipe"
refused "$WORK/pipe" "a named pipe"
[[ -p "$WORK/pipe" ]] || fail "the named pipe was replaced"
ln -s folder "$WORK/link-to-folder"
refused "$WORK/link-to-folder" "a folder"
[[ -L "$WORK/link-to-folder" ]] || fail "the link to a folder was replaced"
# A device node of our own (the null device's numbers), where making one is allowed.
if mknod "$WORK/device" c 1 3 2>/dev/null; then
    refused "$WORK/device" "a device"
    [[ -c "$WORK/device" ]] || fail "the device node was replaced"
fi

# A link is read through; a run that changes nothing writes nothing (the same file, no backup).
mkdir "$WORK/real"
printf '{"CurrentLevelName": "Level2"}\n' > "$WORK/real/prefs.json"
cp "$WORK/real/prefs.json" "$WORK/real-before.json"
ln -s real/prefs.json "$WORK/linked.json"
run_game "$WORK/link.log" --prefs "$WORK/linked.json" --frames 2 --state "$WORK/link-state.json"
[[ $status -eq 0 ]] || fail "the run through a link exited with $status: $(tail -3 "$WORK/link.log")"
[[ -L "$WORK/linked.json" ]] || fail "the link was replaced by a file"
json_check "$WORK/link-state.json" "s['level']['name'] == 'Level2'" "the level named in the linked file was played"
cmp -s "$WORK/real/prefs.json" "$WORK/real-before.json" || fail "an unchanged store rewrote the file"
[[ ! -e "$WORK/real/prefs.json.bak" && ! -e "$WORK/linked.json.bak" ]] || fail "an unchanged store made a backup"
# A change is written through: the link stays, its target holds the level played and has the backup.
printf '{"CurrentLevelName": "NoSuchLevel"}\n' > "$WORK/real/prefs.json"
run_game "$WORK/link2.log" --prefs "$WORK/linked.json" --frames 2 --state "$WORK/link2-state.json"
[[ $status -eq 0 ]] || fail "the second run through a link exited with $status: $(tail -3 "$WORK/link2.log")"
[[ -L "$WORK/linked.json" ]] || fail "the link was replaced by a file"
json_check "$WORK/link2-state.json" "s['level']['name'] == 'Level1'" "a name not in the catalogue plays the first level"
json_check "$WORK/real/prefs.json" "s['CurrentLevelName'] == 'Level1'" "the target holds the preferences"
[[ -f "$WORK/real/prefs.json.bak" && ! -e "$WORK/linked.json.bak" ]] || fail "the backup is not beside the target"

# A damaged file is kept as prefs.json.damaged before anything is written, and the warning names it.
damaged="$WORK/damaged/prefs.json"
mkdir -p "$WORK/damaged"
printf '{"CurrentLevelName": "Level3", "Coins": ' > "$damaged"
cp "$damaged" "$WORK/original"
run_game "$WORK/damaged.log" --prefs "$damaged" --frames 2
[[ $status -eq 0 ]] || fail "the run on a damaged file exited with $status: $(tail -3 "$WORK/damaged.log")"
cmp -s "$damaged.damaged" "$WORK/original" || fail "the damaged file was not kept as prefs.json.damaged"
expect_line "$WORK/damaged.log" "warning: Prefs: kept the damaged $damaged as $damaged.damaged"
run_game "$WORK/damaged2.log" --prefs "$damaged" --frames 2
cmp -s "$damaged.damaged" "$WORK/original" || fail "a second run lost the kept damaged file"

# One value of an odd type is skipped with one warning; the level named beside it is still played.
odd="$WORK/odd.json"
printf '{"CurrentLevelName": "Level4", "SoundOn": true}\n' > "$odd"
run_game "$WORK/odd.log" --prefs "$odd" --frames 2 --state "$WORK/odd-state.json"
[[ $status -eq 0 ]] || fail "the run on an odd value exited with $status: $(tail -3 "$WORK/odd.log")"
json_check "$WORK/odd-state.json" "s['level']['name'] == 'Level4'" "the other keys were kept"
[[ $(grep -c '^warning: Prefs: ' "$WORK/odd.log") -eq 1 ]] || fail "not one warning: $(grep Prefs "$WORK/odd.log")"
grep -Fq 'warning: Prefs: skipping "SoundOn"' "$WORK/odd.log" || fail "the warning does not name SoundOn"
[[ ! -e "$odd.damaged" ]] || fail "a file with one odd value was taken for damaged"
echo "prefs paths refused or written through, damaged files kept, odd values skipped"
