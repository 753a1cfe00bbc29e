#!/usr/bin/env bash
# How much of the production code the scripted play-through reaches: builds
# the game with line counting (no sanitizers), runs the play-throughs on its
# game folder (all but the long soak) and prints, per source folder, the share
# of lines they executed. Folders given as arguments are also listed file by
# file: scripts/coverage.sh level particles
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "${SOLVANTIS_JOBS:-$(nproc)}" --target solvantis game_data game_e2e_tests
find build/coverage -name '*.gcda' -delete
export ALSOFT_DRIVERS=null SOLVANTIS_E2E_GAME_DIR=$PWD/build/coverage/game
(cd build/coverage/tests && ./game_e2e_tests --gtest_filter='PlayThroughTest.*-PlayThroughTest.AGameWithGuests*')
python3 scripts/coverage-report.py build/coverage "$@"
