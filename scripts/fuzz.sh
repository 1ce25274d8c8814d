#!/usr/bin/env bash
# Long exploratory fuzzing for a developer, out of the landing gate:
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Builds the instrumented tree the tests use, then runs each target (all of
# them by default; names as in build/instrumented/*/fuzz_NAME, without the
# prefix) for SECONDS (default 600), three at a time, from its seeds. Each
# finding (crash, leak, hang or memory blow-up) is saved in the target's
# committed seeds folder, so the test command replays it from then on, and a
# note of how to reproduce it goes to the seeds folder's FINDINGS.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/build-env.sh

seconds=600
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
parallel="${KOLVEX_FUZZ_PARALLEL:-3}"

configure_instrumented_build
cmake --build build/instrumented -j "$(nproc)"

targets=()
if (($#)); then
  for name in "$@"; do
    bin=$(list_fuzz_targets build/instrumented | grep -E "/fuzz_${name}\$" || true)
    [ -n "$bin" ] || { echo "no fuzz target named $name" >&2; exit 2; }
    targets+=("$bin")
  done
else
  mapfile -t targets < <(list_fuzz_targets build/instrumented)
fi

# The committed seeds folder of a target; one is made beside the target's
# source when it has none yet.
seeds_dir() {
  local name=$1 dir src
  dir=$(find base converter pdf-morvath wexlid -path "*/fuzz/*seeds/$name" -type d 2>/dev/null | head -n 1)
  if [ -z "$dir" ]; then
    src=$(find base converter pdf-morvath wexlid -path "*/fuzz/*" -name "$name.cpp" | head -n 1)
    dir="$(dirname "$src")/seeds/$name"
    mkdir -p "$dir"
  fi
  echo "$dir"
}

explore() {
  local bin=$1 name seeds work found=0
  name=$(fuzz_target_name "$bin")
  seeds=$(seeds_dir "$name")
  work=$(mktemp -d)
  mkdir -p "$work/corpus" "$work/findings"
  gather_fuzz_seeds "$name" "$work/corpus" build/release/fuzz-seeds
  echo "-- $name: ${seconds}s from $(find "$work/corpus" -type f | wc -l) seeds"
  # -fork keeps exploring after a finding; each one lands in findings/.
  ASAN_OPTIONS=detect_leaks=1 "$bin" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=0 \
    -artifact_prefix="$work/findings/" "$work/corpus" >"$work/log" 2>&1 || true
  # Fork mode saves every input that fails, often many of one fault: the
  # first few are kept.
  for f in "$work/findings"/*; do
    [ -f "$f" ] || continue
    ((found < 5)) || break
    local kind sum target
    kind=$(basename "$f" | cut -d- -f1)
    sum=$(sha1sum "$f" | cut -c1-12)
    target="$seeds/finding-$kind-$sum"
    cp "$f" "$target"
    {
      echo "- \`$(basename "$target")\` ($kind, $(date -u +%Y-%m-%d)): reproduce with"
      echo "  \`$bin $target\` (\`scripts/fuzz.sh 0\` builds the tree)."
    } >>"$(dirname "$seeds")/FINDINGS.md"
    found=$((found + 1))
  done
  if ((found)); then
    echo "-- $name: $found finding(s) saved in $seeds (see $(dirname "$seeds")/FINDINGS.md)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|ERROR: libFuzzer)' "$work/log" | head -n 10 || true
  else
    echo "-- $name: nothing found"
  fi
  rm -rf "$work"
}
export -f explore seeds_dir fuzz_target_name gather_fuzz_seeds
export seconds

if ((seconds == 0)); then exit 0; fi
printf '%s\n' "${targets[@]}" | xargs -r -P "$parallel" -I{} bash -c 'explore "$@"' _ {}
