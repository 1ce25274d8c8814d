#!/usr/bin/env bash
# Installs what is missing, checks the include rules, builds, and runs every
# test: the normal build's tests and the hardening of its programs, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the browser and
# window tests, and each fuzz target over its seeds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
fuzz_seconds="${KOLVEX_FUZZ_SECONDS:-15}"

passed=0
failed=0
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
  if [ "$rc" -ne 0 ]; then
    echo "tests failed in $dir"
    echo "summary: $passed passed, $((failed > 0 ? failed : 1)) failed"
    exit 1
  fi
}

echo "== include rules"
if python3 scripts/check-includes.py; then
  passed=$((passed + 1))
else
  echo "summary: $passed passed, 1 failed"
  exit 1
fi

echo "== normal build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$jobs"
run_ctest build/release

echo "== hardening of the release programs"
if bash scripts/check-hardening.sh build/release; then
  passed=$((passed + 1))
else
  echo "summary: $passed passed, $((failed + 1)) failed"
  exit 1
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DKOLVEX_SANITIZE=ON -DKOLVEX_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan

if [ -x tests/browser/run.sh ]; then
  echo "== browser and window tests"
  if tests/browser/run.sh "$root/build/release"; then
    passed=$((passed + 1))
  else
    echo "browser tests failed"
    echo "summary: $passed passed, $((failed + 1)) failed"
    exit 1
  fi
fi

echo "== fuzz targets (${fuzz_seconds}s each)"
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" -DKOLVEX_FUZZ=ON -DKOLVEX_APP=OFF -DKOLVEX_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"
shopt -s nullglob
for bin in build/fuzz/*/fuzz_* build/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  name=${name#fuzz_}
  corpus=$(mktemp -d)
  # Committed seeds sit beside their target (<library>/fuzz/<area>/seeds/<name>).
  for seeds in $(find base converter pdf-morvath wexlid -path "*/fuzz/*seeds/$name" -type d 2>/dev/null) \
      "build/release/fuzz-seeds/$name"; do
    if [ -d "$seeds" ]; then cp -r "$seeds/." "$corpus/"; fi
  done
  echo "-- fuzz $name ($(ls "$corpus" | wc -l) seeds)"
  # A unit counts as hung after 30 s: a workbook at the grid's 4,000,000
  # positions takes seconds under the sanitizers and coverage, not forever.
  if ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$fuzz_seconds" -timeout=30 -rss_limit_mb=4096 \
      -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
    passed=$((passed + 1))
  else
    tail -n 60 "$corpus.log"
    echo "fuzz target $name failed"
    echo "summary: $passed passed, $((failed + 1)) failed"
    exit 1
  fi
  rm -rf "$corpus" "$corpus.log"
done

echo "summary: $passed passed, $failed failed"
