#!/usr/bin/env python3
"""Checks the include rules of ARCHITECTURE.md: which folder may include which.

Reads every #include line of the sources (tests, fuzz targets and benchmarks
are free to reach anything) and fails on a forbidden edge, naming the file,
the line and the rule; for the PDF engine's passes it also follows includes
through headers, so that reader/ cannot come in by way of another folder.
Exit 0 when every edge is allowed.
"""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
INCLUDE_ROOTS = ["", "converter/src", "pdf-morvath/src", "app/server/src", "app/gui/src", "wexlid/src"]
CONVERTER_LEAVES = {"converter/src/convert_error.h", "converter/src/conversion_limits.h"}
CONVERTER_FACE = CONVERTER_LEAVES | {"converter/src/convert.h", "converter/src/document_format.h",
                                     "converter/src/memory_settings.h"}
PDF_ENTRY = "pdf-morvath/src/pdf_morvath.h"

# Angle-bracket libraries that only one folder may include.
EXTERNAL = [
    (re.compile(r"^qpdf/"), "pdf-morvath/src/reader/", "QPDF is reached only through the PDF engine's reader/"),
    (re.compile(r"^(ft2build\.h|freetype/)"), "pdf-morvath/src/fontfile/", "FreeType is reached only from fontfile/"),
    (re.compile(r"^(gtk/|gdk/|webkit2/|glib)"), "app/gui/", "GTK and WebKitGTK belong to the window layer"),
]


# The PDF engine's folders and the folders each may include, down the road
# from the reader to the pipeline that drives them all.
ENGINE_LOWER = {
    "reader": set(),
    "fontfile": set(),
    "extract": set(),
    "structure": {"reader"},
    "fonts": {"reader", "fontfile"},
    "document": {"reader", "fonts"},
    "content": {"reader", "fonts", "document", "structure", "extract"},
    "tables": {"extract", "structure"},
    "markdown": {"extract", "structure", "tables"},
}
ENGINE_FOLDERS = set(ENGINE_LOWER) | {"pipeline", ""}
# Folders whose files must not reach reader/ even through other headers.
READER_FREE = ("extract", "tables", "markdown")


def under(path, *prefixes):
    return any(path == p or path.startswith(p if p.endswith("/") or p.endswith(".h") else p + "/")
               for p in prefixes)


def engine_folder(path):
    """The engine folder of a file under pdf-morvath/src/, or "" for the entry header."""
    rest = path[len("pdf-morvath/src/"):]
    return rest.split("/")[0] if "/" in rest else ""


def converter_area(path):
    rest = path[len("converter/src/"):]
    if "/" not in rest:
        return "root"
    parts = rest.split("/")
    if parts[0] == "formats":
        return "formats/" + parts[1]
    return parts[0]


def allowed(src, dst):
    """None when src may include dst, else the rule it breaks."""
    if under(src, "base"):
        return None if under(dst, "base") else "base/ depends on nothing of ours"
    if under(src, "converter/src"):
        if under(dst, "base"):
            return None
        if under(dst, "pdf-morvath"):
            if converter_area(src) == "front" and dst == PDF_ENTRY:
                return None
            return "the converter reaches the PDF engine only from front/, through " + PDF_ENTRY
        if not under(dst, "converter/src"):
            return "the converter includes nothing of the app or the kit"
        area, target = converter_area(src), converter_area(dst)
        if area in ("root", "front"):
            return None
        if dst in CONVERTER_LEAVES or target == area:
            return None
        lower = {
            "model": set(),
            "render": {"model"},
            "containers": set(),
            "builders": {"model", "containers"},
            "math": {"model", "containers", "builders"},
            "html": {"model", "containers", "builders", "math"},
        }
        readers = {"model", "containers", "builders", "math", "html"}
        if area in lower:
            ok = lower[area]
        elif area == "formats/ooxml":
            ok = readers
        elif area.startswith("formats/"):
            ok = readers | {"formats/ooxml"}
            if area == "formats/odf" and under(dst, "converter/src/formats/sheets/cells"):
                return None
        else:
            return None
        if target in ok:
            return None
        return f"{area}/ may include only {', '.join(sorted(ok | {area, 'base'}))} and the error and limit headers"
    if under(src, "pdf-morvath/src"):
        if under(dst, "base"):
            return None
        if not under(dst, "pdf-morvath/src"):
            return "the PDF engine builds on base/ alone"
        a, b = engine_folder(src), engine_folder(dst)
        if a not in ENGINE_FOLDERS:
            return f"{a}/ has no place on the engine's road yet: give it one in ENGINE_LOWER and ARCHITECTURE.md"
        if a == b or a in ("", "pipeline"):
            return None  # pipeline/ and the entry header drive everything
        if b in ENGINE_LOWER[a]:
            return None
        ok = ", ".join(sorted(ENGINE_LOWER[a] | {a, "base"}))
        return f"{a}/ may include only {ok}: a folder reaches only down the road"
    if under(src, "wexlid/src"):
        return None if under(dst, "base", "wexlid/src") else "the kit builds on base/ alone"
    if under(src, "app/gui"):
        if under(dst, "base", "app/gui"):
            return None
        if src == "app/gui/main.cpp" and (under(dst, "app/server/src") or dst in CONVERTER_FACE):
            return None
        return "the window layer includes only base/ and itself (main.cpp also the server and the converter's public face)"
    if under(src, "app/server/src"):
        if under(dst, "base", "app/server/src", "wexlid/src") or dst in CONVERTER_FACE:
            return None
        return "the app reaches the converter only through its public face"
    return None


def sources():
    for top in ("base", "converter/src", "pdf-morvath/src", "wexlid/src", "app/server/src", "app/gui"):
        for dirpath, dirnames, files in os.walk(os.path.join(ROOT, top)):
            rel_dir = os.path.relpath(dirpath, ROOT)
            if re.search(r"(^|/)(tests|fuzz)(/|$)", rel_dir):
                continue
            for f in files:
                if f.endswith((".h", ".cpp")):
                    yield os.path.join(rel_dir, f)


def resolve(src, name):
    for base in [os.path.dirname(src)] + INCLUDE_ROOTS:
        cand = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(ROOT, cand)):
            return cand
    return None


PATTERN = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
_includes = {}


def includes(src):
    """(line, kind, name, resolved path or None) for each #include of src."""
    if src not in _includes:
        found = []
        with open(os.path.join(ROOT, src), encoding="utf-8", errors="replace") as fh:
            for n, line in enumerate(fh, 1):
                m = PATTERN.match(line)
                if m:
                    kind, name = m.groups()
                    found.append((n, kind, name, resolve(src, name) if kind == '"' else None))
        _includes[src] = found
    return _includes[src]


def path_to_reader(start):
    """The include chain from start to a file of the engine's reader/, or None."""
    seen = {start}
    queue = [(start, [start])]
    while queue:
        path, chain = queue.pop(0)
        for _, _, _, dst in includes(path):
            if dst is None or dst in seen:
                continue
            if under(dst, "pdf-morvath/src/reader"):
                return chain + [dst]
            seen.add(dst)
            queue.append((dst, chain + [dst]))
    return None


def main():
    problems = []
    for src in sorted(sources()):
        for n, kind, name, dst in includes(src):
            if kind == "<":
                for rx, home, why in EXTERNAL:
                    if rx.search(name) and not under(src, home.rstrip("/")):
                        problems.append(f"{src}:{n}: includes <{name}>: {why}")
                continue
            if dst is None:
                continue  # generated at build time
            why = allowed(src, dst)
            if why:
                problems.append(f'{src}:{n}: includes "{name}" ({dst}): {why}')
            elif (under(src, "pdf-morvath/src") and engine_folder(src) in READER_FREE
                  and engine_folder(dst) not in READER_FREE):
                # Named once, where the chain leaves the passes' folders.
                chain = path_to_reader(dst)
                if chain:
                    problems.append(f'{src}:{n}: includes "{name}", which reaches reader/ through '
                                    f'{" -> ".join(chain)}: {engine_folder(src)}/ never reaches reader/')
    for p in problems:
        print("include rule broken: " + p)
    if problems:
        print(f"{len(problems)} forbidden include(s); see ARCHITECTURE.md")
        return 1
    print("include rules: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
