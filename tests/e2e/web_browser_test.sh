# The web build (build/web/, made by `make web`) in headless Chromium: tests/web/browser_test.mjs
# serves it on 127.0.0.1 and plays it with the mouse and with touches (see that file). Skipped
# (exit 77) without the build, Chromium, Node.js or the test's npm packages, unless
# QUORVEL_REQUIRE_WEB_TEST is set (CI), where any of those missing is a failure.
SOURCE_DIR=${2:?usage: $0 QUORVEL_BINARY SOURCE_DIR}
site="$SOURCE_DIR/build/web"
web="$SOURCE_DIR/tests/web"

skip() {
    if [[ -n "${QUORVEL_REQUIRE_WEB_TEST:-}" ]]; then
        echo "FAIL: $1" >&2
        exit 1
    fi
    echo "SKIP: $1"
    exit 77
}
[[ -f "$site/quorvel.wasm" && -f "$site/index.html" ]] || skip "no web build in $site (make web)"
command -v node >/dev/null 2>&1 || skip "no Node.js (make web installs it)"
[[ -x /usr/lib/chromium/chromium || -x /usr/bin/chromium ]] || skip "no chromium (make web installs it)"
[[ -d "$web/node_modules/puppeteer-core" ]] || skip "no puppeteer-core in tests/web/node_modules (make web installs it)"

shots=()
[[ -n "${QUORVEL_WEB_SHOTS:-}" ]] && shots=("$QUORVEL_WEB_SHOTS")
cd "$web"
exec timeout -k 10 840 node browser_test.mjs "$site" "$SOURCE_DIR/tests/e2e/levels" "${shots[@]}"
