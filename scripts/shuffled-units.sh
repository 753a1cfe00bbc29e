#!/usr/bin/env bash
# Runs every unit test program of the dev build once, whole, in one process,
# its tests in a shuffled order: ctest gives each test a process of its own,
# so only this run finds a test that depends on what another left behind.
# The seed (default 4242, or the first argument) is printed with the command
# that replays a failing program in the same order. The programs run side by
# side, at most the given number at once (default 4).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seed=${1:-4242}
parallel=${2:-4}
tests=$PWD/build/dev/tests
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The unit programs read the dev build's own game folder: this run starts
# beside the release build, whose game folder may not be written yet.
unset SOLVANTIS_E2E_GAME_DIR

echo "shuffled: seed $seed"
# Each program runs where ctest runs it, with a limit far above its own time.
run_one() {
  local program=$1 name
  name=$(basename "$program")
  if (cd "$tests" && timeout 1200 "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1) \
    >"$scratch/$name.log" 2>&1; then
    echo "shuffled: $name ok"
  else
    echo "shuffled: $name FAILED; replay: (cd $tests && ./$name --gtest_shuffle --gtest_random_seed=$seed)"
    grep -E '^\[  FAILED  \]|Failure$|runtime error|ERROR: AddressSanitizer' "$scratch/$name.log" | head -n 40
    tail -n 20 "$scratch/$name.log"
    return 1
  fi
}
export -f run_one
export tests seed scratch

programs=("$tests"/*_unit_tests)
[ -x "${programs[0]}" ] || { echo "shuffled: no unit test programs in $tests"; exit 1; }
printf '%s\n' "${programs[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$1"' _ {}
