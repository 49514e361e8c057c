#!/usr/bin/env bash
# Installs the Debian packages listed in tools/deps.txt that are not installed yet.
# Does nothing (and never touches apt) when everything is present.
set -euo pipefail

list="${1:-$(dirname "$0")/deps.txt}"
mapfile -t packages < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$')

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "deps: dpkg-query not found; this set-up expects Debian 12. Install these packages by hand:" >&2
    echo "  ${packages[*]}" >&2
    exit 1
fi

missing=()
for package in "${packages[@]}"; do
    # A package can be known to dpkg without being installed (removed, config files only).
    if ! dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "deps: all ${#packages[@]} packages installed"
    exit 0
fi

echo "deps: missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "deps: installing them needs root; run:  sudo make deps" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
