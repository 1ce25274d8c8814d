#!/usr/bin/env bash
# Installs what is missing, checks the include rules, builds, and runs every
# test: the normal build's tests and the hardening of its programs, the same
# tests in one instrumented build (AddressSanitizer, UndefinedBehaviorSanitizer
# and the fuzzers' coverage), the browser and window tests, and each fuzz
# target over its seeds and a fixed, bounded exploration from them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

source scripts/build-env.sh
jobs=$(nproc)
# Executions of each fuzz target after its seeds, from a fixed seed, so a
# failure found here is found again on any machine (scripts/fuzz.sh explores).
fuzz_runs="${KOLVEX_FUZZ_RUNS:-2000}"

passed=0
failed=0
timings=()
step_start=$SECONDS
step_name=""
step() {
  if [ -n "$step_name" ]; then timings+=("$(printf '%6ds  %s' $((SECONDS - step_start)) "$step_name")"); fi
  step_name=$1
  step_start=$SECONDS
  echo "== $1"
}
finish() {
  local rc=$1
  step ""
  echo "-- step times"
  printf '%s\n' "${timings[@]}"
  ccache -s 2>/dev/null | grep -E 'Hits|Misses|hit rate' || true
  echo "summary: $passed passed, $failed failed"
  exit "$rc"
}
fail() {
  echo "$1"
  failed=$((failed > 0 ? failed : 1))
  finish 1
}

run_ctest() {
  local dir=$1 log
  log=$(mktemp)
  set +e
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  set -e
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  rm -f "$log"
  if [ "$rc" -ne 0 ]; then fail "tests failed in $dir"; fi
}

ccache -z >/dev/null 2>&1 || true

step "include rules"
if python3 scripts/check-includes.py; then
  passed=$((passed + 1))
else
  fail "include rules broken"
fi

step "normal build"
configure_release_build ON
cmake --build build/release -j "$jobs"

step "normal build's tests"
run_ctest build/release

step "hardening of the release programs"
if bash scripts/check-hardening.sh build/release; then
  passed=$((passed + 1))
else
  fail "hardening check failed"
fi

step "instrumented build (AddressSanitizer, UndefinedBehaviorSanitizer, fuzzer coverage)"
configure_instrumented_build
cmake --build build/instrumented -j "$jobs"

step "instrumented build's tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/instrumented

if [ -x tests/browser/run.sh ]; then
  step "browser and window tests"
  if tests/browser/run.sh "$root/build/release"; then
    passed=$((passed + 1))
  else
    fail "browser tests failed"
  fi
fi

step "fuzz targets (seeds, then $fuzz_runs runs from a fixed seed)"
fuzz_log=$(mktemp -d)
fuzz_one() {
  local bin=$1 name corpus
  name=$(fuzz_target_name "$bin")
  corpus=$(mktemp -d)
  gather_fuzz_seeds "$name" "$corpus" build/release/fuzz-seeds
  local seeds
  seeds=$(find "$corpus" -type f | wc -l)
  # A unit counts as hung after 30 s: a workbook at the grid's 4,000,000
  # positions takes seconds under the sanitizers and coverage, not forever.
  if ASAN_OPTIONS=detect_leaks=1 "$bin" -seed=1 -runs=$((seeds + fuzz_runs)) -timeout=30 -rss_limit_mb=4096 \
      -print_final_stats=0 "$corpus" >"$fuzz_log/$name.log" 2>&1; then
    echo "-- fuzz $name ($seeds seeds): ok"
    rm -rf "$corpus"
  else
    echo "-- fuzz $name ($seeds seeds): FAILED"
    tail -n 60 "$fuzz_log/$name.log"
    echo "reproduce: $bin -seed=1 -runs=$((seeds + fuzz_runs)) <its seeds>, or $bin <crash file> (see above)"
    rm -rf "$corpus"
    return 1
  fi
}
export -f fuzz_one fuzz_target_name gather_fuzz_seeds
export fuzz_log fuzz_runs
set +e
list_fuzz_targets build/instrumented | xargs -r -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {}
fuzz_rc=$?
set -e
targets=$(list_fuzz_targets build/instrumented | wc -l)
if [ "$fuzz_rc" -ne 0 ]; then
  fail "a fuzz target failed"
fi
passed=$((passed + targets))
rm -rf "$fuzz_log"

finish 0
