#!/usr/bin/env bash
# How much of the production code the scripted play-through reaches: builds
# the game with line counting (no sanitizers), runs the play-through on its
# game folder and prints, per source folder, the share of lines it executed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "${SOLVANTIS_JOBS:-$(nproc)}" --target solvantis game_data game_e2e_tests
find build/coverage -name '*.gcda' -delete
export ALSOFT_DRIVERS=null SOLVANTIS_E2E_GAME_DIR=$PWD/build/coverage/game
(cd build/coverage/tests && ./game_e2e_tests --gtest_filter='PlayThroughTest.ThePlayersPath*')
python3 scripts/coverage-report.py build/coverage
