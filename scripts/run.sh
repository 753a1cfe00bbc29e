#!/usr/bin/env bash
# Builds the release preset and starts the game from its game folder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"

game=build/release/game
if [ -x "$game/solvantis" ]; then
  cd "$game"
  exec ./solvantis "$@"
fi
echo "The game program is not built yet: so far the engine libraries and their"
echo "benchmarks are. Built benchmark programs:"
ls build/release/bench 2>/dev/null | grep '^bench_' || echo "  (none yet)"
