#!/usr/bin/env bash
# Times kolvex-bench against a reference tool on the same files. A developer
# tool; the reference tool is never a dependency of the project.
#
#   bench/against-pandoc.sh KOLVEX_BENCH PANDOC_FORMAT FILE...
#   bench/against-pandoc.sh [--bench-args 'ARGS'] --ref 'COMMAND' KOLVEX_BENCH FILE...
#
# The first form compares with pandoc writing GitHub Markdown from
# PANDOC_FORMAT. The second runs any COMMAND, split on blanks (no shell, no
# quoting), with each "{}" word replaced by the file (the file is appended
# when there is none), e.g. --ref 'pdftotext {} -'; ARGS go to kolvex-bench
# before the file, e.g. --bench-args '--pdf-stage classify'.
#
# Every figure is the wall time of one whole process per file, output thrown
# away. The two tools alternate file by file and every file runs twice, so a
# burst of load on a noisy machine hits both; each tool keeps its best of
# the two runs. kolvex-bench's own figure (conversion alone, no process
# start or file reading) is shown beside it.
set -euo pipefail

usage() {
  echo "usage: $0 KOLVEX_BENCH PANDOC_FORMAT FILE..." >&2
  echo "       $0 [--bench-args 'ARGS'] --ref 'COMMAND {}' KOLVEX_BENCH FILE..." >&2
  exit 2
}

bench_args=()
ref_words=()
ref_name=
while [ $# -gt 0 ]; do
  case $1 in
    --bench-args) [ $# -ge 2 ] || usage; read -ra bench_args <<<"$2"; shift 2 ;;
    --ref) [ $# -ge 2 ] || usage; read -ra ref_words <<<"$2"; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
if [ ${#ref_words[@]} -eq 0 ]; then
  [ $# -ge 3 ] || usage
  kolvex=$1
  ref_words=(pandoc -f "$2" -t gfm -o /dev/null {})
  shift 2
else
  [ $# -ge 2 ] || usage
  kolvex=$1
  shift
fi
ref_name=$(basename "${ref_words[0]}")
command -v "${ref_words[0]}" >/dev/null || { echo "$0: ${ref_words[0]} not found" >&2; exit 1; }
[ -x "$kolvex" ] || { echo "$0: $kolvex is not executable" >&2; exit 1; }

# Microseconds since the epoch, in `now`. Read in place: a $(...) around it
# would fork the shell inside the timed span, which costs milliseconds on
# some machines and lands on both tools alike.
now=0
read_clock() {
  now=${EPOCHREALTIME/[.,]/}
}

ref_command() {
  local f=$1 w found=0
  cmd=()
  for w in "${ref_words[@]}"; do
    if [ "$w" = "{}" ]; then cmd+=("$f"); found=1; else cmd+=("$w"); fi
  done
  [ $found = 1 ] || cmd+=("$f")
}

out=$(mktemp)
trap 'rm -f "$out"' EXIT

declare -A kolvex_best ref_best inner_ms status
for round in 1 2; do
  for f in "$@"; do
    read_clock
    start=$now
    "$kolvex" "${bench_args[@]}" "$f" >"$out" 2>/dev/null || true
    read_clock
    us=$(( now - start ))
    if [ -z "${kolvex_best[$f]:-}" ] || [ "$us" -lt "${kolvex_best[$f]}" ]; then
      kolvex_best[$f]=$us
      inner_ms[$f]=$(awk -F'\t' '$1 != "summary" { print $5; exit }' "$out")
    fi
    status[$f]=$(awk -F'\t' '$1 != "summary" { print $3; exit }' "$out")

    ref_command "$f"
    read_clock
    start=$now
    if ! "${cmd[@]}" >/dev/null 2>&1; then
      [ $round = 1 ] && echo "$ref_name failed on $f" >&2
    fi
    read_clock
    us=$(( now - start ))
    if [ -z "${ref_best[$f]:-}" ] || [ "$us" -lt "${ref_best[$f]}" ]; then ref_best[$f]=$us; fi
  done
done

{
  for f in "$@"; do
    printf '%s\t%s\t%s\t%s\t%s\n' "$f" "${kolvex_best[$f]}" "${inner_ms[$f]:-0}" "${ref_best[$f]}" "${status[$f]:-error}"
  done
} | awk -F'\t' -v ref="$ref_name" '
  function ratio(k, r) { return k > 0 ? sprintf("%.2f", r / k) : "-" }
  BEGIN {
    printf "%-50s %12s %12s %12s %8s\n", "file", "kolvex ms", "(inner ms)", ref " ms", ref "/kolvex"
  }
  {
    name = $1
    if (length(name) > 50) name = "..." substr(name, length(name) - 46)
    k = $2 / 1000; r = $4 / 1000
    tk += k; ti += $3; tr += r; n++
    printf "%-50s %12.1f %12.1f %12.1f %8s%s\n", name, k, $3, r, ratio(k, r), ($5 == "ok" ? "" : "  (kolvex: " $5 ")")
  }
  END {
    printf "%-50s %12.1f %12.1f %12.1f %8s\n", "total (" n " files)", tk, ti, tr, ratio(tk, tr)
  }'
