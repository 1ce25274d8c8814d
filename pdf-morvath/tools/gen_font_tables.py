#!/usr/bin/env python3
"""Writes the constant font tables of src/fonts/data/ from Debian's files.

Run by hand, never by the build; the output is committed. Needs:
  - glyphlist.txt from texlive-base (not installed: fetch the .deb with
    `apt-get download texlive-base` and unpack it with `dpkg-deb -x`);
  - the AFM files of fonts-urw-base35;
  - the PostScript encoding files of libgs10-common.

Usage: gen_font_tables.py GLYPHLIST_TXT [AFM_DIR] [GS_INIT_DIR]
"""

import glob
import os
import re
import sys

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "fonts", "data")


def fail(message):
    sys.exit("gen_font_tables: " + message)


def runs(text):
    """Code table from 'code-code to U+first-U+last' runs, code by code."""
    table = {}
    for part in text.split(";"):
        part = part.strip()
        if not part:
            continue
        m = re.fullmatch(r"([0-9A-F]{2})(?:-([0-9A-F]{2}))? to U\+([0-9A-F]{4})(?:-U\+([0-9A-F]{4}))?", part)
        if not m:
            fail("bad run " + part)
        first, last = int(m[1], 16), int(m[2] or m[1], 16)
        cp_first, cp_last = int(m[3], 16), int(m[4] or m[3], 16)
        if last - first != cp_last - cp_first:
            fail("uneven run " + part)
        for i in range(last - first + 1):
            table[first + i] = cp_first + i
    return table


# The built-in encoding of the Symbol font, by Unicode code point.
SYMBOL_RUNS = """
20-21 to U+0020-U+0021; 22 to U+2200; 23 to U+0023; 24 to U+2203; 25-26 to U+0025-U+0026;
27 to U+220B; 28-29 to U+0028-U+0029; 2A to U+2217; 2B-2C to U+002B-U+002C; 2D to U+2212;
2E-3F to U+002E-U+003F; 40 to U+2245; 41-42 to U+0391-U+0392; 43 to U+03A7; 44 to U+2206;
45 to U+0395; 46 to U+03A6; 47 to U+0393; 48 to U+0397; 49 to U+0399; 4A to U+03D1;
4B-4E to U+039A-U+039D; 4F-50 to U+039F-U+03A0; 51 to U+0398; 52 to U+03A1; 53-55 to U+03A3-U+03A5;
56 to U+03C2; 57 to U+2126; 58 to U+039E; 59 to U+03A8; 5A to U+0396; 5B to U+005B; 5C to U+2234;
5D to U+005D; 5E to U+22A5; 5F to U+005F; 60 to U+F8E5; 61-62 to U+03B1-U+03B2; 63 to U+03C7;
64-65 to U+03B4-U+03B5; 66 to U+03C6; 67 to U+03B3; 68 to U+03B7; 69 to U+03B9; 6A to U+03D5;
6B-6C to U+03BA-U+03BB; 6D to U+00B5; 6E to U+03BD; 6F-70 to U+03BF-U+03C0; 71 to U+03B8;
72 to U+03C1; 73-75 to U+03C3-U+03C5; 76 to U+03D6; 77 to U+03C9; 78 to U+03BE; 79 to U+03C8;
7A to U+03B6; 7B-7D to U+007B-U+007D; 7E to U+223C; A0 to U+20AC; A1 to U+03D2; A2 to U+2032;
A3 to U+2264; A4 to U+2044; A5 to U+221E; A6 to U+0192; A7 to U+2663; A8 to U+2666; A9 to U+2665;
AA to U+2660; AB to U+2194; AC-AF to U+2190-U+2193; B0-B1 to U+00B0-U+00B1; B2 to U+2033;
B3 to U+2265; B4 to U+00D7; B5 to U+221D; B6 to U+2202; B7 to U+2022; B8 to U+00F7;
B9-BA to U+2260-U+2261; BB to U+2248; BC to U+2026; BD-BE to U+F8E6-U+F8E7; BF to U+21B5;
C0 to U+2135; C1 to U+2111; C2 to U+211C; C3 to U+2118; C4 to U+2297; C5 to U+2295; C6 to U+2205;
C7-C8 to U+2229-U+222A; C9 to U+2283; CA to U+2287; CB to U+2284; CC to U+2282; CD to U+2286;
CE-CF to U+2208-U+2209; D0 to U+2220; D1 to U+2207; D2 to U+F6DA; D3 to U+F6D9; D4 to U+F6DB;
D5 to U+220F; D6 to U+221A; D7 to U+22C5; D8 to U+00AC; D9-DA to U+2227-U+2228; DB to U+21D4;
DC-DF to U+21D0-U+21D3; E0 to U+25CA; E1 to U+2329; E2-E4 to U+F8E8-U+F8EA; E5 to U+2211;
E6-EF to U+F8EB-U+F8F4; F1 to U+232A; F2 to U+222B; F3 to U+2320; F4 to U+F8F5; F5 to U+2321;
F6-FE to U+F8F6-U+F8FE
"""

# The built-in encoding of the ZapfDingbats font, after the ITC Zapf
# Dingbats glyph list.
ZAPF_RUNS = """
20 to U+0020; 21-24 to U+2701-U+2704; 25 to U+260E; 26-29 to U+2706-U+2709; 2A to U+261B;
2B to U+261E; 2C-47 to U+270C-U+2727; 48 to U+2605; 49-6B to U+2729-U+274B; 6C to U+25CF;
6D to U+274D; 6E to U+25A0; 6F-72 to U+274F-U+2752; 73 to U+25B2; 74 to U+25BC; 75 to U+25C6;
76 to U+2756; 77 to U+25D7; 78-7E to U+2758-U+275E; 80-8D to U+2768-U+2775; A1-A7 to U+2761-U+2767;
A8 to U+2663; A9 to U+2666; AA to U+2665; AB to U+2660; AC-B5 to U+2460-U+2469;
B6-D4 to U+2776-U+2794; D5 to U+2192; D6-D7 to U+2194-U+2195; D8-EF to U+2798-U+27AF;
F1-FE to U+27B1-U+27BE
"""

# Names of TeX fonts and a few others that the Adobe list lacks.
EXTRA_NAMES = []
for base, cp in [("parenleft", 0x28), ("parenright", 0x29), ("bracketleft", 0x5B), ("bracketright", 0x5D),
                 ("braceleft", 0x7B), ("braceright", 0x7D), ("angbracketleft", 0x2329),
                 ("angbracketright", 0x232A), ("ceilingleft", 0x2308), ("ceilingright", 0x2309),
                 ("floorleft", 0x230A), ("floorright", 0x230B), ("slash", 0x2F), ("backslash", 0x2216),
                 ("radical", 0x221A)]:
    for suffix in ("big", "Big", "bigg", "Bigg"):
        EXTRA_NAMES.append((base + suffix, cp))
for base, cp in [("circledot", 0x2299), ("circlemultiply", 0x2297), ("circleplus", 0x2295),
                 ("contintegral", 0x222E), ("coproduct", 0x2210), ("integral", 0x222B),
                 ("intersection", 0x22C2), ("logicaland", 0x2227), ("logicalor", 0x2228),
                 ("product", 0x220F), ("summation", 0x2211), ("union", 0x22C3), ("unionmulti", 0x228E),
                 ("unionsq", 0x2294)]:
    for suffix in ("display", "text"):
        EXTRA_NAMES.append((base + suffix, cp))
EXTRA_NAMES += [
    ("hatwide", 0x302), ("hatwider", 0x302), ("hatwidest", 0x302),
    ("tildewide", 0x2DC), ("tildewider", 0x2DC), ("tildewidest", 0x2DC),
    ("bracehtipdownleft", 0xFE37), ("bracehtipdownright", 0xFE37),
    ("bracehtipupleft", 0xFE38), ("bracehtipupright", 0xFE38),
    ("radicalbt", 0x221A), ("radicaltp", 0x221A), ("radicalvertex", 0x221A),
    ("vextendsingle", 0x2223), ("vextenddouble", 0x2225),
    ("arrowhookleft", 0x21AA), ("arrowhookright", 0x21A9), ("intercal", 0x1D40),
    ("planckover2pi", 0x210F), ("planckover2pi1", 0x210F),
    ("controlNULL", 0x0000),
    ("angbracketleft", 0x3008), ("angbracketright", 0x3009),
    ("arrowlefttophalf", 0x21BC), ("arrowleftbothalf", 0x21BD), ("arrowrighttophalf", 0x21C0),
    ("arrowrightbothalf", 0x21C1), ("arrownortheast", 0x2197), ("arrownorthwest", 0x2196),
    ("arrowsoutheast", 0x2198), ("arrowsouthwest", 0x2199),
    ("bardbl", 0x2016), ("circlecopyrt", 0x00A9), ("prime", 0x2032),
    ("f_f", 0xFB00), ("f_i", 0xFB01), ("f_l", 0xFB02), ("f_f_i", 0xFB03), ("f_f_l", 0xFB04),
]

# The keys of the seven Latin width tables.
LATIN_KEYS = sorted(
    list(range(0x20, 0x7F)) + list(range(0xA1, 0xAD)) + list(range(0xAE, 0x100)) +
    [0x131, 0x141, 0x142, 0x152, 0x153, 0x160, 0x161, 0x178, 0x17D, 0x17E, 0x192, 0x2C6, 0x2C7] +
    list(range(0x2D8, 0x2DE)) +
    [0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026,
     0x2030, 0x2039, 0x203A, 0x2044, 0x20AC, 0x2122, 0x2212, 0xFB01, 0xFB02])

LATIN_FONTS = [
    ("COURIER_WIDTHS", "NimbusMonoPS-Regular"),
    ("HELVETICA_WIDTHS", "NimbusSans-Regular"),
    ("HELVETICA_BOLD_WIDTHS", "NimbusSans-Bold"),
    ("TIMES_ROMAN_WIDTHS", "NimbusRoman-Regular"),
    ("TIMES_BOLD_WIDTHS", "NimbusRoman-Bold"),
    ("TIMES_ITALIC_WIDTHS", "NimbusRoman-Italic"),
    ("TIMES_BOLD_ITALIC_WIDTHS", "NimbusRoman-BoldItalic"),
]

READER_ENCODINGS = [
    ("standard", "gs_std_e.ps", "StandardEncoding"),
    ("win_ansi", "gs_wan_e.ps", "WinAnsiEncoding"),
    ("mac_roman", "gs_mro_e.ps", "MacRomanEncoding"),
    ("mac_expert", "gs_mex_e.ps", "MacExpertEncoding"),
    ("symbol", "gs_sym_e.ps", "SymbolEncoding"),
    ("dingbats", "gs_dbt_e.ps", "DingbatsEncoding"),
]


def read_glyph_list(path):
    single, multi = [], 0
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, codes = line.split(";")
            codes = codes.split()
            if len(codes) != 1:
                multi += 1
                continue
            cp = int(codes[0], 16)
            if name == "controlSOT":
                cp = 0x02DC
            single.append((name, cp))
    if len(single) != 4200 or multi != 81:
        fail("glyph list: %d single, %d multiple" % (len(single), multi))
    return single


def read_afm(path):
    """(code, width, name) of every glyph; code -1 for uncoded ones."""
    glyphs = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = dict(p.strip().split(" ", 1) for p in line.split(";") if p.strip())
            glyphs.append((int(fields["C"]), int(float(fields["WX"])), fields["N"]))
    return glyphs


def read_ps_encodings(gs_dir):
    """Each encoding vector of the PostScript files, as 256 glyph names."""
    vectors = {}
    order = ["gs_std_e.ps", "gs_il1_e.ps", "gs_wan_e.ps", "gs_mro_e.ps", "gs_mex_e.ps", "gs_sym_e.ps",
             "gs_dbt_e.ps"]
    for file_name in order:
        with open(os.path.join(gs_dir, file_name), encoding="latin-1") as f:
            text = "\n".join(line.split("%", 1)[0] for line in f)
        m = re.search(r"^/(\w+Encoding)\s*$", text, re.M)
        if not m:
            fail("no encoding in " + file_name)
        name = m[1]
        tokens = text[m.end():].split()
        names, i = [], 0
        while len(names) < 256:
            if i >= len(tokens):
                fail("short encoding " + name)
            tok = tokens[i]
            if tok.startswith("/"):
                names.append(tok[1:])
                i += 1
            elif tok in vectors and tokens[i + 3:i + 6] == ["getinterval", "aload", "pop"]:
                start, count = int(tokens[i + 1]), int(tokens[i + 2])
                names += vectors[tok][start:start + count]
                i += 6
            else:
                fail("unexpected %r in %s" % (tok, file_name))
        if len(names) != 256:
            fail("encoding %s has %d names" % (name, len(names)))
        vectors[name] = names
    return vectors


def resolve(name, table):
    """The code point of a glyph name, as the engine would look it up."""
    if name in table:
        return table[name]
    if "." in name and name.split(".", 1)[0] in table:
        return table[name.split(".", 1)[0]]
    m = re.fullmatch(r"uni([0-9A-Fa-f]{4})", name)
    if m:
        return int(m[1], 16)
    return None


def main():
    if len(sys.argv) < 2:
        fail(__doc__)
    glyph_path = sys.argv[1]
    afm_dir = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/fonts/type1/urw-base35"
    gs_dirs = glob.glob("/usr/share/ghostscript/*/Resource/Init")
    gs_dir = sys.argv[3] if len(sys.argv) > 3 else (gs_dirs[0] if gs_dirs else fail("no ghostscript"))

    symbol = runs(SYMBOL_RUNS)
    zapf = runs(ZAPF_RUNS)
    if len(symbol) != 189 or len(zapf) != 202:
        fail("encodings have %d and %d entries" % (len(symbol), len(zapf)))

    # Glyph names: the Adobe list, the Zapf Dingbats names, the extra names.
    entries = read_glyph_list(glyph_path)
    dingbats = read_afm(os.path.join(afm_dir, "D050000L.afm"))
    zapf_names = [(n, zapf[c]) for c, _, n in dingbats if re.fullmatch(r"a\d+", n) and c >= 0]
    if len(zapf_names) != 201:
        fail("%d Zapf Dingbats names" % len(zapf_names))
    entries += zapf_names + EXTRA_NAMES
    names = [n for n, _ in entries]
    if len(set(names)) != len(names) or len(entries) != 4528:
        fail("glyph names: %d entries, %d distinct" % (len(entries), len(set(names))))
    if any(cp > 0xFFFF for _, cp in entries):
        fail("a glyph name above the BMP")
    entries.sort(key=lambda e: e[0].encode())
    table = dict(entries)
    for name, cp in [("C21", 0x2265), ("C25", 0x2248), ("C19", 0x7E), ("C24", 0x7E)]:
        table[name] = cp

    # Widths of the standard fonts, keyed by code point.
    widths = {}
    for table_name, font in LATIN_FONTS:
        by_cp = {}
        for _, wx, name in read_afm(os.path.join(afm_dir, font + ".afm")):
            cp = table.get(name)
            if cp in LATIN_KEYS and cp not in by_cp:
                by_cp[cp] = wx
        missing = [hex(k) for k in LATIN_KEYS if k not in by_cp]
        if missing:
            fail("%s lacks %s" % (font, missing))
        widths[table_name] = [(k, by_cp[k]) for k in LATIN_KEYS]
    symbol_afm = {c: wx for c, wx, _ in read_afm(os.path.join(afm_dir, "StandardSymbolsPS.afm")) if c >= 0}
    apple = [wx for _, wx, n in read_afm(os.path.join(afm_dir, "StandardSymbolsPS.afm")) if n == "apple"]
    sym_widths = {cp: symbol_afm[c] for c, cp in symbol.items()}
    sym_widths[0xF8FF] = apple[0]
    widths["SYMBOL_WIDTHS"] = sorted(sym_widths.items())
    ding_afm = {c: wx for c, wx, _ in dingbats if c >= 0}
    widths["ZAPF_DINGBATS_WIDTHS"] = sorted((cp, ding_afm[c]) for c, cp in zapf.items())
    if len(widths["SYMBOL_WIDTHS"]) != 190 or len(widths["ZAPF_DINGBATS_WIDTHS"]) != 202:
        fail("symbol font width counts")

    # The reader's named encodings, resolved through the glyph names.
    vectors = read_ps_encodings(gs_dir)
    # The PostScript vectors of the two symbol fonts leave out codes that the
    # fonts themselves place (the Dingbats ornaments at 0x80 to 0x8D); those
    # codes take the glyph the font's metrics give them.
    for ps_name, afm in (("SymbolEncoding", "StandardSymbolsPS.afm"), ("DingbatsEncoding", "D050000L.afm")):
        for code, _, name in read_afm(os.path.join(afm_dir, afm)):
            if 0 <= code < 256 and vectors[ps_name][code] == ".notdef":
                vectors[ps_name][code] = name
    reader = []
    for ident, _, ps_name in READER_ENCODINGS:
        codes = []
        for name in vectors[ps_name]:
            cp = None if name == ".notdef" else resolve(name, table)
            if name != ".notdef" and cp is None:
                fail("%s: unknown glyph %s" % (ps_name, name))
            codes.append(cp or 0)
        reader.append((ident, codes))

    write_files(entries, symbol, zapf, widths, reader)


def glyph_list_source(entries):
    """The names in one string, and the list of offsets into it."""
    if any(not re.fullmatch(r"[A-Za-z0-9_.]{1,255}", name) for name, _ in entries):
        fail("a glyph name that cannot go in the packed string")
    out = ["const char glyph_names[] =\n"]
    for i in range(0, len(entries), 8):
        out.append('    "%s"\n' % "".join(name for name, _ in entries[i:i + 8]))
    out.append(";\n\n")
    out.append("const std::array<GlyphNameCode, %d> glyph_list = {{\n" % len(entries))
    offset = 0
    for name, cp in entries:
        out.append("    {%d, 0x%04X, %d},  // %s\n" % (offset, cp, len(name), name))
        offset += len(name)
    out.append("}};\n\n")
    return "".join(out)


HEADER = "// Generated by tools/gen_font_tables.py; do not edit.\n"


def write_files(entries, symbol, zapf, widths, reader):
    os.makedirs(OUT_DIR, exist_ok=True)
    h = [HEADER, "#pragma once\n// Constant font data: glyph names, the standard fonts' encodings and widths,\n"
         "// and the reader's named encodings.\n\n#include <array>\n#include <cstdint>\n#include <string_view>\n\n"
         "namespace morvath::font_data {\n\n"
         "// The glyph names, one after another. The list below points into it by\n"
         "// offset, so it holds no pointers for the loader to fix up at start.\n"
         "extern const char glyph_names[];\n\n"
         "struct GlyphNameCode {\n  std::uint32_t offset;\n  std::uint16_t code_point;\n  std::uint8_t length;\n\n"
         "  std::string_view name() const { return {glyph_names + offset, length}; }\n};\n\n"
         "struct CodePoint {\n  std::uint8_t code;\n  std::uint16_t code_point;\n};\n\n"
         "struct CodeWidth {\n  std::uint32_t code_point;\n  std::uint16_t width;\n};\n\n"
         "// Sorted by the names' bytes.\n"
         "extern const std::array<GlyphNameCode, %d> glyph_list;\n\n" % len(entries),
         "// Sorted by code.\n",
         "extern const std::array<CodePoint, %d> SYMBOL_ENCODING;\n" % len(symbol),
         "extern const std::array<CodePoint, %d> ZAPF_DINGBATS_ENCODING;\n\n" % len(zapf),
         "// Sorted by code point.\n"]
    for name, rows in widths.items():
        h.append("extern const std::array<CodeWidth, %d> %s;\n" % (len(rows), name))
    h.append("\n// Code to code point, 0 for a code without a glyph.\n")
    for ident, _ in reader:
        h.append("extern const std::array<std::uint16_t, 256> %s_encoding_codes;\n" % ident)
    h.append("\n}  // namespace morvath::font_data\n")
    with open(os.path.join(OUT_DIR, "font_tables.h"), "w") as f:
        f.write("".join(h))

    c = [HEADER, '#include "fonts/data/font_tables.h"\n\nnamespace morvath::font_data {\n\n']
    c.append(glyph_list_source(entries))
    for ident, table in (("SYMBOL_ENCODING", symbol), ("ZAPF_DINGBATS_ENCODING", zapf)):
        c.append("const std::array<CodePoint, %d> %s = {{\n" % (len(table), ident))
        for code in sorted(table):
            c.append("    {0x%02X, 0x%04X},\n" % (code, table[code]))
        c.append("}};\n\n")
    for name, rows in widths.items():
        c.append("const std::array<CodeWidth, %d> %s = {{\n" % (len(rows), name))
        for i in range(0, len(rows), 6):
            c.append("    " + " ".join("{0x%04X, %d}," % r for r in rows[i:i + 6]) + "\n")
        c.append("}};\n\n")
    for ident, codes in reader:
        c.append("const std::array<std::uint16_t, 256> %s_encoding_codes = {\n" % ident)
        for i in range(0, 256, 8):
            c.append("    " + " ".join("0x%04X," % v for v in codes[i:i + 8]) + "\n")
        c.append("};\n\n")
    c.append("}  // namespace morvath::font_data\n")
    with open(os.path.join(OUT_DIR, "font_tables.cpp"), "w") as f:
        f.write("".join(c))


if __name__ == "__main__":
    main()
