#!/usr/bin/env bash
# Builds the dev preset (AddressSanitizer + UBSan) and the fuzz preset, runs
# every fuzz target briefly on its corpus, then every test under Xvfb.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"

scripts/fuzz.sh 10

# Sound runs on OpenAL Soft's null backend; windows open on a virtual display.
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset dev
