# Where the app finds its data folder without --data-dir, started from an unrelated folder: the
# assets/ beside the executable, else ../share/quorvel/assets (an installed program), else the
# folder the build was made for. --data-dir naming no folder is a bad command line (exit 2).
source "$(dirname "$0")/common.sh"

# A data folder with one level named after the place it stands for.
make_data() {
    local data=$1 name=$2
    mkdir -p "$data/Quorvel/Resources/Levels"
    cp "$ASSETS/Quorvel/Resources/Levels/Level1.json" "$data/Quorvel/Resources/Levels/$name.json"
}

# catalogue_of BINARY: the level names the binary lists when started from $WORK/elsewhere.
mkdir -p "$WORK/elsewhere"
catalogue_of() {
    local log="$WORK/run_$RANDOM.log"
    status=0
    (cd "$WORK/elsewhere" && "$1" --headless --seed "$SEED" --prefs "$WORK/prefs.json" --frames 1) > "$log" 2>&1 ||
        status=$?
    [[ $status -eq 0 ]] || fail "$1 exited with $status: $(tail -3 "$log")"
    grep -E '^info:   \[[0-9]+\] ' "$log" | sed -E 's/^info:   \[[0-9]+\] //' | tr '\n' ' '
}

# Its own assets/ first, also when an installed layout is there too.
mkdir -p "$WORK/portable" "$WORK/share/quorvel"
cp "$QUORVEL" "$WORK/portable/quorvel"
make_data "$WORK/portable/assets" Portable
make_data "$WORK/share/quorvel/assets" Shared
[[ "$(catalogue_of "$WORK/portable/quorvel")" == "Portable " ]] || fail "the assets/ beside the binary was not used"

# An installed program: bin/quorvel and share/quorvel/assets.
mkdir -p "$WORK/bin"
cp "$QUORVEL" "$WORK/bin/quorvel"
[[ "$(catalogue_of "$WORK/bin/quorvel")" == "Shared " ]] || fail "../share/quorvel/assets was not used"

# Found from the executable's real place, not from the name it was started by.
ln -s "$WORK/bin/quorvel" "$WORK/elsewhere/linked"
[[ "$(catalogue_of "$WORK/elsewhere/linked")" == "Shared " ]] || fail "a link to the binary did not find its data"

# A copy with neither beside it: the folder of the build's own source tree.
mkdir -p "$WORK/far/lone"
cp "$QUORVEL" "$WORK/far/lone/quorvel"
shipped=$(find "$ASSETS/Quorvel/Resources/Levels" -name '*.json' | wc -l)
listed=$(catalogue_of "$WORK/far/lone/quorvel" | wc -w)
[[ $listed -eq $shipped ]] || fail "a lone copy listed $listed levels, not the $shipped of the build's assets"

# --data-dir must name a folder.
for dir in "$WORK/no-such-folder" "$WORK/prefs.json"; do
    echo '{}' > "$WORK/prefs.json"
    status=0
    "$QUORVEL" --headless --data-dir "$dir" --prefs "$WORK/prefs.json" --frames 1 > "$WORK/bad.log" 2>&1 || status=$?
    [[ $status -eq 2 ]] || fail "--data-dir $dir: exit $status, expected 2"
    grep -qF -- "quorvel: --data-dir $dir is not a folder" "$WORK/bad.log" || fail "no message: $(cat "$WORK/bad.log")"
    ! grep -q 'Start called' "$WORK/bad.log" || fail "the game started with --data-dir $dir"
done
echo "data folder found beside the binary, in its installed place and from the build"
