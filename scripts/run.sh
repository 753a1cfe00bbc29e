#!/usr/bin/env bash
# Builds the release preset (programs and the game folder's data) and starts
# the game from its game folder; the words given are passed to the game.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
cd build/release/game
exec ./solvantis "$@"
