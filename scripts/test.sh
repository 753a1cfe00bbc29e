#!/usr/bin/env bash
# Builds the dev (AddressSanitizer + UBSan, every test), release (the programs
# a player runs, and the benchmarks) and fuzz presets, runs every fuzz target
# briefly on its corpus, then every test: the dev suite, whose end-to-end tests
# run the release game folder that scripts/run.sh starts, its render tests
# again on a larger virtual screen, and every unit test program once more with
# its tests shuffled. Prints the time of every stage; every stage runs even
# when one before it failed, and the script fails at the end if any did.
#
# Three stages run beside the others: the soak (one game for a simulated hour,
# which takes as long as the game needs to draw its frames) and the shuffled
# unit tests from the moment the dev build is done, and the fuzz build and run
# once the release build is done. The builds that share the machine with a game yield to it (nice), so
# the games get the frames their scripts wait for, and the suite yields a
# little to the soak.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

started=$SECONDS
# A stage that fails is reported and recorded, and the run goes on: every
# stage reports, and the script fails at the end when any stage failed.
failed=()
stage() {
  local name=$1 begin=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  echo "== $name: $((SECONDS - begin)) s"
  [ "$status" -eq 0 ] || { echo "== $name failed ($status)"; failed+=("$name"); }
}

# A stage started in the background writes its output to a log of its own;
# joined, its log is printed whole and its failure is recorded.
# A run that is stopped stops what it started.
logs=$(mktemp -d)
declare -A background
stop_tree() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do stop_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
finish() {
  local pid
  for pid in "${background[@]}"; do stop_tree "$pid"; done
  rm -rf "$logs"
}
trap finish EXIT
beside() {
  local name=$1
  shift
  echo "== $name (beside the other stages)"
  ( failed=(); stage "$name" "$@"; [ "${#failed[@]}" -eq 0 ] ) > "$logs/$name.log" 2>&1 &
  background[$name]=$!
}
join() {
  local name=$1 status=0
  wait "${background[$name]}" || status=$?
  unset "background[$name]"
  cat "$logs/$name.log"
  [ "$status" -eq 0 ] || failed+=("$name")
}
# Runs a command at the lowest priority, so it takes only what the games leave.
yielding() {
  renice -n 19 -p "$BASHPID" > /dev/null
  "$@"
}
fuzz() {
  cmake --build --preset fuzz -j "$jobs" && scripts/fuzz.sh 10
}

stage "packages" scripts/install-deps.sh

jobs=$(nproc)
for preset in dev release fuzz; do
  stage "configure $preset" cmake --preset "$preset"
done

# Sound runs on OpenAL Soft's null backend; windows open on virtual displays
# (the end-to-end tests start one of their own each).
export ALSOFT_DRIVERS=null
# llvmpipe starts a drawing thread per core in every GL process; with many
# tests at once that oversubscribes the machine and starves the games.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# The leak checker's interception of __tls_get_addr (clang 16 and before)
# can take a heap block for a thread's old-glibc TLS header, and its tracer
# then dies at exit ("Tracer caught signal 11") with no leak to report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SOLVANTIS_E2E_GAME_DIR=$PWD/build/release/game
screen="-screen 0 1024x768x24"

stage "build dev" cmake --build --preset dev -j "$jobs"
# The soak's game spends most of its time in llvmpipe's drawing threads; once
# the suite is done it has the machine, and more threads let it draw faster.
# Its output is printed whole (-V), passed or not: it holds the table of the
# resident memory sampled each simulated minute.
beside "soak" env LP_NUM_THREADS=4 xvfb-run -a -s "$screen" ctest --preset dev -R '^soak\.' -V
# Every unit test program once more in one process, its tests shuffled.
beside "shuffled unit tests" yielding scripts/shuffled-units.sh
stage "build release" nice -n 19 cmake --build --preset release -j "$jobs"
beside "fuzz" yielding fuzz

# The suite's programs yield a little to the soak's game, whose hour is
# counted in frames: on a machine the suite keeps busy it would otherwise
# draw too few of them to end within its limit.
stage "tests (dev)" xvfb-run -a -s "$screen" nice -n 5 ctest --preset dev -E '^soak\.'
# The toolkit's own box, which the programs fall back on before they have a
# window or a font, is drawn only where the X server has core fonts: the
# starter's tests run once more on a server that has them.
stage "starter tests with core fonts" env SOLVANTIS_E2E_FONT_PATH=/usr/share/fonts/X11/misc,built-ins \
  nice -n 5 ctest --preset dev -R '^starter\.e2e\.'
stage "render tests at 1280 x 1024" xvfb-run -a -s "-screen 0 1280x1024x24" nice -n 5 ctest --preset dev -L render
join "shuffled unit tests"
join "fuzz"
join "soak"

echo "== all: $((SECONDS - started)) s"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "== failed: ${failed[*]}"
  exit 1
fi
