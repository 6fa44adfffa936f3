#!/usr/bin/env bash
# Sets up, builds and starts the standalone application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/Quorlin_artefacts/Release/Standalone/Quorlin "$@"
