#!/usr/bin/env bash
# Makes the big PDF inputs of the benchmarks: a long text document (headings,
# paragraphs, lists, tables; words drawn from a fixed seed, so every run makes
# the same text) laid out by LibreOffice into a PDF of about 500 pages, and a
# 1,000-page one that is that PDF twice over, joined by qpdf.
#
#   bench/make-pdf-inputs.sh [DIR]     (default /tmp/kolvex-bench-inputs)
#
# Writes DIR/long.html, DIR/long-500.pdf and DIR/long-1000.pdf. The PDFs are
# big and made on demand: never commit them. Needs python3, libreoffice and
# qpdf. KOLVEX_BENCH_SECTIONS sets the length (372 sections make about 500
# pages).
set -euo pipefail

dir=${1:-/tmp/kolvex-bench-inputs}
sections=${KOLVEX_BENCH_SECTIONS:-372}  # about 1.3 pages each
for tool in python3 libreoffice qpdf; do
  command -v $tool >/dev/null || { echo "$0: $tool not found" >&2; exit 1; }
done
mkdir -p "$dir"

python3 - "$dir/long.html" "$sections" <<'EOF'
import sys

path, sections = sys.argv[1], int(sys.argv[2])

# A small linear congruential generator of our own: the text must not change
# with the Python version.
state = 0x2545F491


def rand(n):
    global state
    state = (state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
    return (state >> 33) % n


ONSETS = ["b", "c", "d", "f", "g", "h", "k", "l", "m", "n", "p", "r", "s", "t", "v", "w",
          "br", "ch", "dr", "gl", "pr", "sh", "st", "th", "tr", "z"]
VOWELS = ["a", "e", "i", "o", "u", "ai", "ea", "ou", "é", "ö"]
CODAS = ["", "", "", "n", "r", "s", "t", "l", "nd", "st", "m"]


def make_word():
    return "".join(ONSETS[rand(len(ONSETS))] + VOWELS[rand(len(VOWELS))] + CODAS[rand(len(CODAS))]
                   for _ in range(1 + rand(3)))


# A vocabulary with a few very common words, as real text has.
VOCABULARY = [make_word() for _ in range(4000)]


def word():
    r = rand(100)
    if r < 30:
        return VOCABULARY[rand(40)]
    if r < 70:
        return VOCABULARY[rand(600)]
    return VOCABULARY[rand(len(VOCABULARY))]


def sentence():
    words = [word() for _ in range(6 + rand(18))]
    words[0] = words[0].capitalize()
    for i in range(1, len(words) - 1):
        if rand(12) == 0:
            words[i] += ","
    if rand(15) == 0:
        words.insert(rand(len(words)), str(rand(100000)))
    return " ".join(words) + (". " if rand(10) else "? ")


def paragraph():
    return "".join(sentence() for _ in range(3 + rand(6))).strip()


def title(n):
    return " ".join(word() for _ in range(n)).capitalize()


out = ['<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Benchmark document</title>',
       '<style>table { border-collapse: collapse } td, th { border: 1px solid #000; padding: 2pt }</style>',
       '</head><body>']
out.append("<h1>%s</h1>" % title(4))
for s in range(1, sections + 1):
    out.append("<h2>%d. %s</h2>" % (s, title(2 + rand(4))))
    for part in range(1 + rand(3)):
        if rand(2):
            out.append("<h3>%d.%d %s</h3>" % (s, part + 1, title(2 + rand(3))))
        for _ in range(2 + rand(4)):
            p = paragraph()
            if rand(4) == 0:
                cut = p.find(" ", len(p) // 3)
                if cut > 0:
                    p = p[:cut] + " <b>" + word() + "</b> <i>" + word() + "</i>" + p[cut:]
            out.append("<p>%s</p>" % p)
        kind = rand(6)
        if kind == 0:
            out.append("<ul>" + "".join("<li>%s</li>" % sentence().strip() for _ in range(3 + rand(5))) + "</ul>")
        elif kind == 1:
            out.append("<ol>" + "".join("<li>%s</li>" % sentence().strip() for _ in range(3 + rand(5))) + "</ol>")
        elif kind == 2 and s % 3 == 0:
            cols = 3 + rand(3)
            rows = ["<tr>" + "".join("<th>%s</th>" % title(1) for _ in range(cols)) + "</tr>"]
            for _ in range(4 + rand(8)):
                cells = [word()] + ["%d.%02d" % (rand(10000), rand(100)) for _ in range(cols - 1)]
                rows.append("<tr>" + "".join("<td>%s</td>" % c for c in cells) + "</tr>")
            out.append("<table>" + "".join(rows) + "</table>")
out.append("</body></html>\n")
with open(path, "w", encoding="utf-8") as f:
    f.write("\n".join(out))
EOF

# A profile of our own, so that a LibreOffice already running (or another
# run of this script) does not swallow the conversion.
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
libreoffice -env:UserInstallation="file://$profile" --headless --infilter="HTML (StarWriter)" \
  --convert-to pdf:writer_pdf_Export --outdir "$dir" "$dir/long.html" >/dev/null
mv -f "$dir/long.pdf" "$dir/long-500.pdf"
qpdf --empty --pages "$dir/long-500.pdf" "$dir/long-500.pdf" -- "$dir/long-1000.pdf"

for f in "$dir/long-500.pdf" "$dir/long-1000.pdf"; do
  if command -v pdfinfo >/dev/null; then
    echo "$f: $(pdfinfo "$f" | awk '$1 == "Pages:" { print $2 }') pages, $(stat -c %s "$f") bytes"
  else
    echo "$f: $(stat -c %s "$f") bytes"
  fi
done
