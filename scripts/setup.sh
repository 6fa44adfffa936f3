#!/usr/bin/env bash
# Installs what is missing for building, running and testing Quorlin.
set -euo pipefail
cd "$(dirname "$0")/.."

wanted=$(grep -v -E '^\s*(#|$)' scripts/apt-packages.txt)
missing=()
for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The machine's own Node.js may come from elsewhere; only install Debian's when there is none.
if command -v node >/dev/null && command -v npm >/dev/null; then
    missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<< "${missing[*]}"
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

(cd web && npm ci --no-audit --no-fund --loglevel=error)
