#!/usr/bin/env bash
# Builds the dev (AddressSanitizer + UBSan), release and fuzz presets, runs every
# fuzz target briefly on its corpus, then every test: the dev suite (whose
# end-to-end tests run the release game folder that scripts/run.sh starts), the
# render tests again on a larger virtual screen, and the suite without
# sanitizers. Prints the time of every stage.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

started=$SECONDS
stage() {
  local name=$1
  shift
  local begin=$SECONDS
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - begin)) s"
}

stage "packages" scripts/install-deps.sh

jobs=$(nproc)
for preset in dev release fuzz; do
  stage "configure $preset" cmake --preset "$preset"
  stage "build $preset" cmake --build --preset "$preset" -j "$jobs"
done

stage "fuzz" scripts/fuzz.sh 10

# Sound runs on OpenAL Soft's null backend; windows open on virtual displays
# (the end-to-end tests start one of their own each).
export ALSOFT_DRIVERS=null
# llvmpipe starts a drawing thread per core in every GL process; with many
# tests at once that oversubscribes the machine and starves the games.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SOLVANTIS_E2E_GAME_DIR=$PWD/build/release/game
stage "tests (dev)" xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset dev
stage "render tests at 1280 x 1024" xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset dev -L render
stage "tests (release)" xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset release -LE e2e

echo "== all: $((SECONDS - started)) s"
