#!/usr/bin/env bash
# Runs the PDF engine's loading and classification over a folder of PDFs and
# checks each file against poppler's tools. A developer tool; poppler-utils
# are never a dependency of the project.
#
#   bench/check-pdf-corpus.sh KOLVEX_BENCH [DIR]
#
# DIR defaults to ../shared/corpus/pdf beside the checkout.
#
# One `kolvex-bench --pdf-stage classify` process per file, each given 60 s
# (KOLVEX_CHECK_SECONDS). A file passes when
#   - the process ends within the time, exits 0 and reports ok or an error
#     (an error is a result too: an encrypted file, say), with nothing on
#     stderr (where the sanitizers report);
#   - its page count equals pdfinfo's, whenever pdfinfo opens the file;
#   - it is TextBased or Mixed whenever pdftotext finds 100 words or more
#     (runs of letters and digits, as word-share counts them).
# Prints one line per file, then every miss; exits 1 when there is one.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 KOLVEX_BENCH [DIR]" >&2
  exit 2
fi
kolvex=$1
seconds=${KOLVEX_CHECK_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
dir=${2:-$here/../../shared/corpus/pdf}
[ -d "$dir" ] || { echo "$0: $dir is not a folder" >&2; exit 2; }
[ -x "$kolvex" ] || { echo "$0: $kolvex is not executable" >&2; exit 2; }
for tool in pdfinfo pdftotext timeout python3; do
  command -v $tool >/dev/null || { echo "$0: $tool not found" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Words as word-share counts them, from stdin.
count_words() {
  python3 -c '
import importlib.machinery, importlib.util, sys
loader = importlib.machinery.SourceFileLoader("word_share", sys.argv[1])
ws = importlib.util.module_from_spec(importlib.util.spec_from_loader("word_share", loader))
loader.exec_module(ws)
print(len(ws.words(sys.stdin.buffer.read().decode("utf-8", errors="replace"))))
' "$here/word-share"
}

misses=()
files=0
printf '%-68s %-7s %8s %6s %7s %-10s %s\n' file result ms pages pdfinfo type words
shopt -s nullglob
for f in "$dir"/*; do
  [ -f "$f" ] || continue
  files=$((files + 1))
  name=$(basename "$f")
  out="$work/out"
  rm -rf "$out"
  start=${EPOCHREALTIME/[.,]/}
  timeout -k 5 "$seconds" "$kolvex" --pdf-stage classify --out "$out" "$f" >"$work/stdout" 2>"$work/stderr"
  rc=$?
  ms=$(( (${EPOCHREALTIME/[.,]/} - start) / 1000 ))

  result=$(awk -F'\t' '$1 != "summary" { print $3; exit }' "$work/stdout")
  ours_pages=-
  type=-
  if [ -f "$out/$name.md" ]; then
    ours_pages=$(awk '$1 == "pages" { print $2 }' "$out/$name.md")
    type=$(awk '$1 == "type" { print $2 }' "$out/$name.md")
  fi
  if info=$(pdfinfo "$f" 2>/dev/null); then
    ref_pages=$(awk '$1 == "Pages:" { print $2 }' <<<"$info")
  else
    ref_pages=-
  fi
  words=$(pdftotext -q "$f" - 2>/dev/null | count_words)

  if [ $rc = 124 ] || [ $rc = 137 ]; then
    misses+=("$name: no result within ${seconds} s")
    result=timeout
  elif [ $rc != 0 ]; then
    misses+=("$name: exit status $rc: $(grep -m1 -E 'ERROR|runtime error|terminate|Assertion' "$work/stderr" || head -c 200 "$work/stderr")")
    result=crash
  elif [ -s "$work/stderr" ]; then
    misses+=("$name: stderr: $(head -c 200 "$work/stderr" | tr '\n' ' ')")
  elif [ "$result" != ok ] && [ "$result" != error ]; then
    misses+=("$name: no result line")
  fi
  if [ "$ref_pages" != - ]; then
    if [ "$result" = error ]; then
      misses+=("$name: pdfinfo opens it ($ref_pages pages), we fail: $(awk -F'\t' '$1 != "summary" { print $6; exit }' "$work/stdout")")
    elif [ "$result" = ok ] && [ "$ours_pages" != "$ref_pages" ]; then
      misses+=("$name: $ours_pages pages, pdfinfo $ref_pages")
    fi
  fi
  if [ "${words:-0}" -ge 100 ] && [ "$result" = ok ] && [ "$type" != TextBased ] && [ "$type" != Mixed ]; then
    misses+=("$name: $type, but pdftotext finds $words words")
  fi
  printf '%-68s %-7s %8s %6s %7s %-10s %s\n' "$name" "${result:--}" "$ms" "$ours_pages" "$ref_pages" "$type" "${words:-0}"
done

echo
if [ ${#misses[@]} -eq 0 ]; then
  echo "$files files, no misses"
  exit 0
fi
echo "$files files, ${#misses[@]} misses:"
printf '  %s\n' "${misses[@]}"
exit 1
