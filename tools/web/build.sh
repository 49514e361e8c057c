#!/usr/bin/env bash
# `make web`: the game and the editor for the browser, built with Debian's emscripten into build/web/.
#
#   1. installs the Debian packages of tools/web/deps.txt (emscripten, the browser for the tests, ...);
#   2. builds SDL2, SDL2_mixer, Dear ImGui, Bullet and RE2 for WebAssembly from Debian's own source
#      packages, the same versions as the native build uses, into a cache outside the clone
#      ($QUORVEL_WEB_CACHE, default ~/.cache/quorvel-web), one folder per package version and recipe,
#      so a second run reuses them; sources are fetched only for what the cache lacks, through a
#      deb-src entry for the archive this machine already uses, removed again afterwards;
#   3. configures and builds the project with emcmake into build/web-cmake, which writes the page,
#      its script, the wasm and the packaged data into build/web/;
#   4. installs the browser test's npm packages (tests/web, pinned by its package-lock.json).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="${QUORVEL_WEB_CACHE:-$HOME/.cache/quorvel-web}"
jobs="${JOBS:-$(nproc)}"
out="$root/build/web"
cmake_dir="$root/build/web-cmake"
export DEBIAN_FRONTEND=noninteractive

log() { echo "web: $*"; }
die() {
    echo "web: $*" >&2
    exit 1
}

# The cache's own test (tests/e2e/web_cache_test.sh) puts recipes of its own in place of the ones
# below (QUORVEL_WEB_RECIPES, a file sourced after them) and stops once the libraries are in the
# cache (QUORVEL_WEB_LIBRARIES_ONLY=1); it installs nothing and needs no compiler.
test_recipes="${QUORVEL_WEB_RECIPES:-}"
if [ -z "$test_recipes" ]; then
    "$root/tools/deps.sh" "$root/tools/deps.txt"
    "$root/tools/deps.sh" "$here/deps.txt"
    # emscripten's JavaScript tools look their node modules up there (acorn and friends).
    export NODE_PATH=/usr/share/nodejs
    emcc_version="$(emcc -dumpversion)"
else
    emcc_version=test
fi

# ---- which sources --------------------------------------------------------------------------------
# Each library is built from the source package of the -dev package the native build links, at the
# version installed (tools/deps.txt has them all).
libraries=(sdl2 sdl2_mixer imgui bullet re2 zlib)
declare -A binary=([sdl2]=libsdl2-dev [sdl2_mixer]=libsdl2-mixer-dev [imgui]=libimgui-dev
                   [bullet]=libbullet-dev [re2]=libre2-dev [zlib]=zlib1g-dev)
declare -A source_name source_version key
# The cache key also holds the recipe (the build function's text) and the compiler, so a change of
# flags or of emscripten builds anew.
recipe_hash() { { declare -f "build_$1"; echo "$web_cflags $web_cxxflags $emcc_version"; } | sha256sum | cut -c1-12; }

# ---- recipes: each builds the unpacked source in $PWD and installs into $1 -------------------------
# Optimisation goes in the build type's flags only: the configure checks then link unoptimised,
# which is many times faster (an optimised link runs wasm-opt).
# -Oz and no assertions (NDEBUG; the libraries' own build types would not add it with these
# flags): the download is the page's first cost on a phone. The C++ libraries throw nothing:
# without exception support their calls need none of emscripten's JavaScript call wrappers, which
# are large and slow.
web_cflags="-Oz -DNDEBUG -flto"
web_cxxflags="-Oz -DNDEBUG -flto -fno-exceptions"

build_sdl2() {
    local prefix=$1
    # Only video, events, audio and timers: the game reads no joystick, sensor, power or locale,
    # and draws with its own GL renderer. No surface blitters (SDL_LEAN_AND_MEAN: nothing draws
    # through SDL surfaces) and SDL's own character conversion in place of libc's iconv, whose
    # tables of legacy Asian encodings alone were an eighth of the download.
    emcmake cmake -S . -B web-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS_MINSIZEREL="$web_cflags -DSDL_LEAN_AND_MEAN=1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
        -DSDL_PTHREADS=OFF -DSDL_ASSEMBLY=OFF -DSDL_CPUINFO=OFF \
        -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
        -DSDL_RENDER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_SYSTEM_ICONV=OFF >cmake.log
    cmake --build web-build -j "$jobs" >build.log
    cmake --install web-build >install.log
}

build_sdl2_mixer() {
    local prefix=$1
    # Only raw sample chunks are played (the effects are synthesized): no decoders. SDL2_DIR names
    # our SDL2, not the one emscripten keeps for its ports.
    emcmake cmake -S . -B web-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS_MINSIZEREL="$web_cflags" -DSDL2_DIR="${prefixes[sdl2]}/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF >cmake.log
    cmake --build web-build -j "$jobs" >build.log
    cmake --install web-build >install.log
}

build_imgui() {
    local prefix=$1
    mkdir -p web-build "$prefix/include/imgui" "$prefix/lib"
    local objects=() compiles=() pid
    for file in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp misc/cpp/imgui_stdlib.cpp; do
        local object="web-build/$(basename "$file" .cpp).o"
        em++ $web_cxxflags -std=c++17 -I. -c "$file" -o "$object" &
        compiles+=("$!")
        objects+=("$object")
    done
    for pid in "${compiles[@]}"; do wait "$pid"; done
    emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
    cp imgui.h imconfig.h imgui_internal.h imstb_rectpack.h imstb_textedit.h imstb_truetype.h \
        misc/cpp/imgui_stdlib.h "$prefix/include/imgui/"
}

build_bullet() {
    local prefix=$1
    # The collision world and its maths only (the engine uses no dynamics).
    emcmake cmake -S . -B web-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_CXX_FLAGS_MINSIZEREL="$web_cxxflags" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
        -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF \
        -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >cmake.log
    cmake --build web-build -j "$jobs" --target BulletCollision LinearMath >build.log
    mkdir -p "$prefix/lib" "$prefix/include/bullet"
    cp web-build/src/BulletCollision/libBulletCollision.a web-build/src/LinearMath/libLinearMath.a "$prefix/lib/"
    (cd src && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

build_re2() {
    local prefix=$1
    # The source package leaves out the generated tables; RE2's own scripts make them (as Debian's
    # build does), the Unicode ones from the unicode-data package (Debian's unicode.py reads it).
    perl re2/make_perl_groups.pl >re2/perl_groups.cc
    /usr/bin/python3 re2/make_unicode_casefold.py >re2/unicode_casefold.cc
    /usr/bin/python3 re2/make_unicode_groups.py >re2/unicode_groups.cc
    emcmake cmake -S . -B web-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_CXX_FLAGS_MINSIZEREL="$web_cxxflags" -DBUILD_SHARED_LIBS=OFF -DRE2_BUILD_TESTING=OFF >cmake.log
    cmake --build web-build -j "$jobs" >build.log
    cmake --install web-build >install.log
}

build_zlib() {
    local prefix=$1
    # The deflate and inflate streams and their checksums (share codes); no file functions. The
    # CRC tables are computed on first use rather than shipped (the page has one thread).
    mkdir -p web-build "$prefix/include" "$prefix/lib"
    local objects=()
    for file in adler32 crc32 deflate inffast inflate inftrees trees zutil; do
        emcc $web_cflags -DHAVE_UNISTD_H -DDYNAMIC_CRC_TABLE -I. -c "$file.c" -o "web-build/$file.o"
        objects+=("web-build/$file.o")
    done
    emar rcs "$prefix/lib/libz.a" "${objects[@]}"
    cp zlib.h zconf.h "$prefix/include/"
}

# shellcheck source=/dev/null
[ -z "$test_recipes" ] || . "$test_recipes"

# ---- the cache ---------------------------------------------------------------------------------------
# One run at a time works in the cache (and in this clone's build folders): a second `make web`
# waits here instead of removing the folders the first one is building in.
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
    log "waiting for another make web to finish with $cache"
    flock 9
fi

# What each recipe must have installed before its folder is marked done.
declare -A installed=([sdl2]="lib/libSDL2.a include/SDL2/SDL.h" [sdl2_mixer]="lib/libSDL2_mixer.a include/SDL2/SDL_mixer.h"
                      [imgui]="lib/libimgui.a include/imgui/imgui.h"
                      [bullet]="lib/libBulletCollision.a lib/libLinearMath.a include/bullet/btBulletCollisionCommon.h"
                      [re2]="lib/libre2.a include/re2/re2.h" [zlib]="lib/libz.a include/zlib.h")
declare -A prefixes
missing=()
for lib in "${libraries[@]}"; do
    source_name[$lib]="$(dpkg-query -W -f='${source:Package}' "${binary[$lib]}")"
    source_version[$lib]="$(dpkg-query -W -f='${source:Version}' "${binary[$lib]}")"
    key[$lib]="${source_name[$lib]}_${source_version[$lib]}_$(recipe_hash "$lib")"
    prefixes[$lib]="$cache/${key[$lib]}"
    [ -f "${prefixes[$lib]}/.done" ] || missing+=("$lib")
done

fetch=()
for lib in "${missing[@]}"; do
    [ -d "$cache/src/${source_name[$lib]}_${source_version[$lib]}" ] || fetch+=("$lib")
done
if [ ${#fetch[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || die "fetching Debian sources needs root (apt-get); run: sudo make web"
    mkdir -p "$cache/src"
    # A deb-src twin of the Debian archive entries this machine already uses, in lists of its own;
    # they and the source indexes they brought are removed again whatever happens.
    entry=/etc/apt/sources.list.d/quorvel-web-src.sources
    entry_list=/etc/apt/sources.list.d/quorvel-web-src.list
    lists_before="$(mktemp)"
    ls /var/lib/apt/lists >"$lists_before"
    remove_entry() {
        rm -f "$entry" "$entry_list"
        comm -13 "$lists_before" <(ls /var/lib/apt/lists) | while read -r file; do
            rm -f "/var/lib/apt/lists/$file"
        done
        rm -f "$lists_before"
    }
    trap remove_entry EXIT
    : >"$entry"
    : >"$entry_list"
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && [ "$file" != "$entry" ] || continue
        # deb822 stanzas of Debian's archive: their Types line becomes deb-src.
        awk -v RS= -v ORS='\n\n' '/Types:[^\n]*deb/ && /debian-archive-keyring|\/debian/' "$file" |
            sed -e 's/^Types:.*/Types: deb-src/' >>"$entry"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && [ "$file" != "$entry_list" ] || continue
        grep -E '^deb[[:space:]].*/debian' "$file" | sed -e 's/^deb/deb-src/' >>"$entry_list" || true
    done
    log "fetching sources: ${fetch[*]}"
    apt_options=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=/etc/apt/sources.list.d"
                 -o "APT::Get::List-Cleanup=0")
    apt-get "${apt_options[@]}" update >"$cache/apt-update.log" 2>&1 || {
        cat "$cache/apt-update.log" >&2
        die "apt-get update for the source entry failed"
    }
    for lib in "${fetch[@]}"; do
        dir="$cache/src/${source_name[$lib]}_${source_version[$lib]}"
        rm -rf "$dir.tmp" && mkdir -p "$dir.tmp"
        (cd "$dir.tmp" && apt-get "${apt_options[@]}" source -q "${source_name[$lib]}=${source_version[$lib]}" \
            >fetch.log 2>&1) || {
            cat "$dir.tmp/fetch.log" >&2
            die "cannot fetch the source of ${source_name[$lib]} ${source_version[$lib]}"
        }
        mv "$dir.tmp" "$dir"
    done
    remove_entry
    trap - EXIT
fi

build_one() {
    local lib=$1 dir unpacked work start=$SECONDS
    dir="$cache/src/${source_name[$lib]}_${source_version[$lib]}"
    unpacked="$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    [ -n "$unpacked" ] || die "no unpacked source in $dir"
    work="$cache/work/${key[$lib]}"
    rm -rf "$work" "${prefixes[$lib]}"
    mkdir -p "$(dirname "$work")"
    cp -a "$unpacked" "$work"
    log "building ${source_name[$lib]} ${source_version[$lib]}"
    # Not called from `||` or `if`, where bash would ignore set -e inside the recipe and go on
    # after a failed step.
    local status=0
    set +e
    (
        set -e
        cd "$work"
        "build_$lib" "${prefixes[$lib]}"
    )
    status=$?
    set -e
    [ "$status" -eq 0 ] || die "building $lib failed (logs in $work)"
    local file
    for file in ${installed[$lib]}; do
        [ -s "${prefixes[$lib]}/$file" ] || die "building $lib left no ${prefixes[$lib]}/$file (logs in $work)"
    done
    touch "${prefixes[$lib]}/.done"
    rm -rf "$work"
    log "built ${source_name[$lib]} in $((SECONDS - start)) s"
}
is_missing() { [[ " ${missing[*]} " == *" $1 "* ]]; }
# SDL2's configure step is long and serial: the other libraries build beside it; SDL2_mixer
# needs SDL2 first.
# The first library that fails stops the others and the run.
kill_tree() {
    local child
    for child in $(pgrep -P "$1" 2>/dev/null); do kill_tree "$child"; done
    kill "$1" 2>/dev/null || true
}
jobs_running=()
for lib in "${missing[@]}"; do
    case $lib in
        sdl2) (build_one sdl2 && if is_missing sdl2_mixer; then build_one sdl2_mixer; fi) & ;;
        sdl2_mixer) if is_missing sdl2; then continue; fi; build_one sdl2_mixer & ;;
        *) build_one "$lib" & ;;
    esac
    jobs_running+=("$!")
done
while [ ${#jobs_running[@]} -gt 0 ]; do
    finished=""
    if ! wait -n -p finished "${jobs_running[@]}"; then
        for pid in "${jobs_running[@]}"; do [ "$pid" = "$finished" ] || kill_tree "$pid"; done
        wait || true
        die "a library failed to build (see above); nothing of it is marked done"
    fi
    remaining=()
    for pid in "${jobs_running[@]}"; do [ "$pid" = "$finished" ] || remaining+=("$pid"); done
    jobs_running=("${remaining[@]+"${remaining[@]}"}")
done
for lib in "${libraries[@]}"; do
    [ -f "${prefixes[$lib]}/.done" ] || die "$lib was not built"
done

if [ -n "${QUORVEL_WEB_LIBRARIES_ONLY:-}" ]; then
    log "the libraries are in $cache"
    exit 0
fi

# ---- the project -------------------------------------------------------------------------------------
mkdir -p "$root/build"
# The project is optimised whole at the link (-flto): smaller than -Oz per file.
log "configuring build/web-cmake"
emcmake cmake -S "$root" -B "$cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG -flto" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG -flto" \
    -DQUORVEL_WEB_OUTPUT="$out" \
    -DQUORVEL_WEB_SDL2="${prefixes[sdl2]}" -DQUORVEL_WEB_SDL2_MIXER="${prefixes[sdl2_mixer]}" \
    -DQUORVEL_WEB_IMGUI="${prefixes[imgui]}" -DQUORVEL_WEB_BULLET="${prefixes[bullet]}" \
    -DQUORVEL_WEB_RE2="${prefixes[re2]}" -DQUORVEL_WEB_ZLIB="${prefixes[zlib]}" \
    ${QUORVEL_SHARE_BASE:+-DQUORVEL_SHARE_BASE="$QUORVEL_SHARE_BASE"} >"$root/build/web-cmake.log" 2>&1 || {
    cat "$root/build/web-cmake.log" >&2
    die "configuring failed"
}
log "building"
cmake --build "$cmake_dir" -j "$jobs" --target quorvel
# The browser test's driver, pinned by tests/web/package-lock.json; the browser is the system's.
web_tests="$root/tests/web"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
    [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    if ! command -v npm >/dev/null 2>&1; then
        [ "$(id -u)" -eq 0 ] || die "npm is missing; run: sudo apt-get install npm"
        apt-get install -y --no-install-recommends npm >/dev/null
    fi
    log "installing the browser test's npm packages"
    (cd "$web_tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
log "done: serve it with  python3 -m http.server -b 127.0.0.1 -d build/web 8000  and open http://127.0.0.1:8000/"
