#!/usr/bin/env bash
# Prints 1 when LeakSanitizer can run here, else 0. LeakSanitizer needs ptrace-like access to
# the process; some containers and debuggers deny it, and then every sanitized run would die with
# "LeakSanitizer has encountered a fatal error" instead of reporting leaks.
# Usage: tools/lsan-works.sh [C++ compiler, default c++]
set -uo pipefail

cxx="${1:-c++}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

cat >"$dir/leak.cpp" <<'CPP'
#include <cstdlib>
int main() {
    void* volatile lost = std::malloc(64);
    lost = nullptr;
    return 0;
}
CPP

if ! "$cxx" -fsanitize=address -g -O0 "$dir/leak.cpp" -o "$dir/leak" >/dev/null 2>&1; then
    echo 0
    exit 0
fi
output="$(ASAN_OPTIONS=detect_leaks=1 "$dir/leak" 2>&1)"
if grep -q "ERROR: LeakSanitizer: detected memory leaks" <<<"$output"; then
    echo 1
else
    echo 0
fi
