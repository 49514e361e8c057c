# The web build's library cache (tools/web/build.sh) with recipes of this test in place of the real
# ones (no compiler, nothing installed): two runs at once on a cold cache build each library once
# and both succeed; a recipe that installs nothing, or whose step fails, marks nothing done, stops
# the run and the libraries still building; the next run builds them again.
SOURCE_DIR=${2:?usage: $0 QUORVEL_BINARY SOURCE_DIR}
build="$SOURCE_DIR/tools/web/build.sh"
command -v flock >/dev/null 2>&1 || { echo "SKIP: no flock"; exit 77; }
for package in libsdl2-dev libsdl2-mixer-dev libimgui-dev libbullet-dev libre2-dev zlib1g-dev; do
    dpkg-query -W "$package" >/dev/null 2>&1 || { echo "SKIP: $package is not installed"; exit 77; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Each recipe notes its start and end and installs what build.sh checks for; BROKEN names one that
# installs no library, FAILING one whose first step fails, SLOW one that takes its time.
cat >"$work/recipes.sh" <<'EOF'
fake_build() {
    local lib=$1 prefix=$2 file
    echo "start $lib" >>"$RECIPE_LOG"
    if [ "$lib" = "${FAILING:-}" ]; then false; fi
    sleep "$([ "$lib" = "${SLOW:-}" ] && echo 20 || echo 0.5)"
    for file in ${installed[$lib]}; do
        if [ "$lib" = "${BROKEN:-}" ] && [[ $file == lib/* ]]; then mkdir -p "$prefix/lib"; continue; fi
        mkdir -p "$(dirname "$prefix/$file")"
        echo "$lib" >"$prefix/$file"
    done
    echo "end $lib" >>"$RECIPE_LOG"
}
for lib in sdl2 sdl2_mixer imgui bullet re2 zlib; do
    eval "build_$lib() { fake_build $lib \"\$1\"; }"
done
EOF

new_cache() {
    cache="$work/cache-$1"
    mkdir -p "$cache"
    for package in libsdl2-dev libsdl2-mixer-dev libimgui-dev libbullet-dev libre2-dev zlib1g-dev; do
        name="$(dpkg-query -W -f='${source:Package}' "$package")"
        version="$(dpkg-query -W -f='${source:Version}' "$package")"
        mkdir -p "$cache/src/${name}_$version/unpacked"
    done
    log="$work/recipes-$1.log"
    : >"$log"
}

run_build() {
    QUORVEL_WEB_CACHE="$cache" QUORVEL_WEB_RECIPES="$work/recipes.sh" QUORVEL_WEB_LIBRARIES_ONLY=1 \
        RECIPE_LOG="$log" JOBS=2 "$@" bash "$build"
}

done_count() { find "$cache" -maxdepth 2 -name .done | wc -l; }

# Two at once on a cold cache.
new_cache twice
run_build >"$work/first.out" 2>&1 &
first=$!
run_build >"$work/second.out" 2>&1 &
second=$!
wait "$first" || fail "the first of two runs at once failed: $(cat "$work/first.out")"
wait "$second" || fail "the second of two runs at once failed: $(cat "$work/second.out")"
[ "$(done_count)" -eq 6 ] || fail "two runs at once left $(done_count) of 6 libraries done"
for lib in sdl2 sdl2_mixer imgui bullet re2 zlib; do
    [ "$(grep -c "^start $lib$" "$log")" -eq 1 ] || fail "$lib was built $(grep -c "^start $lib$" "$log") times by two runs"
done
for dir in "$cache"/*/; do
    [ -f "$dir/.done" ] || continue
    [ -n "$(find "$dir/lib" -type f -size +0 2>/dev/null)" ] || fail "$dir is done with an empty lib/"
done

# A recipe that installs no library, and one whose first step fails: nothing of it is done, the
# slow library beside it is stopped, the run fails, and a later good run builds what is missing.
for mode in BROKEN FAILING; do
    new_cache "$mode"
    if run_build env "$mode=bullet" SLOW=re2 >"$work/$mode.out" 2>&1; then
        fail "a run with a $mode bullet recipe succeeded"
    fi
    [ ! -e "$(find "$cache" -maxdepth 1 -name 'bullet_*' -print -quit)/.done" ] || fail "$mode bullet was marked done"
    ! grep -q "^end re2$" "$log" || fail "re2 went on building after bullet failed ($mode)"
    [ -z "$(find "$cache" -maxdepth 1 -name 're2_*' -print -quit)" ] ||
        [ ! -e "$(find "$cache" -maxdepth 1 -name 're2_*' -print -quit)/.done" ] || fail "the stopped re2 was marked done ($mode)"
    : >"$log"
    run_build >"$work/$mode-again.out" 2>&1 || fail "the run after a $mode recipe failed: $(cat "$work/$mode-again.out")"
    [ "$(done_count)" -eq 6 ] || fail "the run after a $mode recipe left $(done_count) of 6 libraries done"
done

[ "$failures" -eq 0 ] || exit 1
echo "ok: the web library cache"
