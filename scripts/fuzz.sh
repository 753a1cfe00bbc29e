#!/usr/bin/env bash
# Runs every built fuzz target for the given number of seconds (default 10) on a
# scratch copy of its seed corpus, all at once, with the scratch folder as the
# temporary folder (where targets that read files write them). Any sanitizer
# finding, crash, timeout or memory blow-up fails the run. First it checks that
# a planted signed overflow fails its target: if the sanitizers would only
# print their reports, the run stops there.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# A reader's refusal may show a message box; with a display at hand it would
# wait for a click no one gives, and the target would time out.
export SOLVANTIS_MESSAGE_BOXES=log
seconds=${1:-10}
build=build/fuzz/fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/artifacts

# Whatever the caller set, a report ends the target (later options win).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}halt_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"

if "$build/planted_overflow" fuzz/planted/overflow.bin >"$scratch/planted.log" 2>&1 ||
  ! grep -q "runtime error:" "$scratch/planted.log"; then
  echo "fuzz: the planted overflow did not fail its target; sanitizer findings would pass"
  cat "$scratch/planted.log"
  exit 1
fi
echo "fuzz: the planted overflow fails its target"

pids=()
names=()
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  seeds="fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  TMPDIR="$scratch" "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/artifacts/$name-" "$corpus" >"$scratch/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${names[$i]} ok"
  else
    echo "fuzz: ${names[$i]} FAILED"
    tail -n 40 "$scratch/${names[$i]}.log"
    failed=1
  fi
done
exit $failed
