# The installed program: `cmake --install` of this build into a temporary prefix puts the binary,
# the shipped assets and a desktop entry with its icon there; the installed binary, started from
# another folder with no --data-dir, lists the catalogue of its installed levels.
source "$(dirname "$0")/common.sh"

build=$(dirname "$QUORVEL")
[[ -f "$build/cmake_install.cmake" ]] || fail "$build is not a CMake build folder"
prefix="$WORK/prefix"
cmake --install "$build" --prefix "$prefix" > "$WORK/install.log" 2>&1 || fail "cmake --install failed: $(tail -5 "$WORK/install.log")"

[[ -x "$prefix/bin/quorvel" ]] || fail "no bin/quorvel"
levels="$prefix/share/quorvel/assets/Quorvel/Resources/Levels"
shipped=$(find "$ASSETS/Quorvel/Resources/Levels" -name '*.json' | wc -l)
[[ $(find "$levels" -name '*.json' | wc -l) -eq $shipped ]] || fail "the $shipped shipped levels are not all under $levels"

desktop="$prefix/share/applications/quorvel.desktop"
[[ -f "$desktop" ]] || fail "no desktop entry"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Quorvel' 'Exec=quorvel' 'Icon=quorvel' 'Terminal=false'; do
    grep -qFx -- "$line" "$desktop" || fail "desktop entry has no line '$line'"
done
grep -qE '^Categories=.*Game;' "$desktop" || fail "desktop entry is not in the Game category"
[[ -s "$prefix/share/icons/hicolor/scalable/apps/quorvel.svg" ]] || fail "no scalable icon"
python3 - "$prefix/share/icons/hicolor/256x256/apps/quorvel.png" <<'PY' || fail "no 256 x 256 PNG icon"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
assert struct.unpack(">II", data[16:24]) == (256, 256)
PY

# Started from another folder by its installed path, with no --data-dir: the installed levels. One
# is taken out of the installed copy, so that the build's own assets cannot pass for them.
rm "$levels/Level12.json"
mkdir -p "$WORK/elsewhere"
status=0
(cd "$WORK/elsewhere" && "$prefix/bin/quorvel" --headless --seed "$SEED" --prefs "$WORK/prefs.json" --frames 2 \
    --state "$WORK/state.json") > "$WORK/run.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the installed binary exited with $status: $(tail -3 "$WORK/run.log")"
expect_line "$WORK/run.log" "info: [GameManager] Found $((shipped - 1)) level files in Resources/Levels."
json_check "$WORK/state.json" "s['level'] == {'index': 0, 'name': 'Level1', 'catalogueSize': $((shipped - 1))}"
echo "installed into a prefix; the installed binary found its levels"
