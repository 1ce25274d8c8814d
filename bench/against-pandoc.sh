#!/usr/bin/env bash
# Times kolvex-bench and pandoc on the same files, one after the other, and
# prints the ratio. A developer tool; pandoc must be installed.
#
#   bench/against-pandoc.sh KOLVEX_BENCH PANDOC_FORMAT FILE...
#
# kolvex-bench's figure is its summary (conversion time, detection
# included); pandoc's is the wall time of one process per file writing GitHub
# Markdown.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 KOLVEX_BENCH PANDOC_FORMAT FILE..." >&2
  exit 2
fi
kolvex=$1
format=$2
shift 2

kolvex_ms=$("$kolvex" "$@" | awk -F'\t' '$1 == "summary" { sub(/ ms$/, "", $6); print $6 }')
start=$(date +%s%N)
for f in "$@"; do
  pandoc -f "$format" -t gfm "$f" -o /dev/null 2>/dev/null || echo "pandoc failed on $f" >&2
done
pandoc_ms=$(( ($(date +%s%N) - start) / 1000000 ))

awk -v k="$kolvex_ms" -v p="$pandoc_ms" -v n=$# 'BEGIN {
  printf "%d files: kolvex-bench %.1f ms, pandoc %d ms, kolvex takes 1/%.0f of pandoc'"'"'s time\n", n, k, p, p / k
}'
