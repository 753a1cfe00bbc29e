#!/usr/bin/env bash
# How much of the production code the product's programs reach when driven as
# a player drives them: builds everything with line counting (no sanitizers),
# runs every whole-program test (label e2e: the play-throughs, the front end's,
# the voyage's and the level's program runs, the starter's and the fixer's)
# on its game folder, all but the hour-long soak, and prints, per source
# folder, the share of lines they executed. Folders given as arguments are also
# listed file by file: scripts/coverage.sh level particles
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${SOLVANTIS_JOBS:-$(nproc)}
cmake --preset coverage >/dev/null
# the product's programs, their data and every whole-program test but the soak
targets=(solvantis runzlm zlmfixer game_data)
for folder in tests/*/e2e; do
  folder=${folder#tests/}
  folder=${folder%/e2e}
  [[ $folder == soak ]] || targets+=("${folder}_e2e_tests")
done
cmake --build --preset coverage -j "$jobs" --target "${targets[@]}"
find build/coverage -name '*.gcda' -delete
# as on a player's first start: the settings an earlier run saved, and the
# vertex shaders and 3D fonts the game compiled and built for itself, are gone
rm -f build/coverage/game/settings.dat build/coverage/game/data/quillcore/dx8/compiled_pc/*.bin \
  build/coverage/game/data/fonts/*.qmf
export ALSOFT_DRIVERS=null SOLVANTIS_E2E_GAME_DIR=$PWD/build/coverage/game LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# the counts of programs that ran at once are merged as each one ends
ctest --test-dir build/coverage -R '[.]e2e[.]' -E '^soak[.]' -j "$jobs" --output-on-failure || true
python3 scripts/coverage-report.py build/coverage "$@"
