#!/usr/bin/env python3
"""Writes binary CMap files from text CMaps, for the engine's reader.

    make_bcmaps.py SOURCE_DIR OUT_DIR

SOURCE_DIR holds one folder per character collection (Adobe-Japan1, ...) of
text CMaps. Written: every code-to-CID CMap (cidchar/cidrange sections, with
its usecmap), and each collection's Adobe-<Ordering>-UCS2 map, as
<name>.bcmap. A missing SOURCE_DIR gives an empty OUT_DIR.

Format: a header byte, then records. A record tag below 0xE0 holds the type
(tag >> 5) and a data size d (tag & 0x0F), followed by an entry count and the
entries; every number is written in 7-bit groups, most significant first,
the high bit set on all but the last. Tag 0xE1 is followed by a string (a
length and that many byte values): the usecmap name.
  type 0 code space:  low, high (d + 1 bytes each), 0
  type 2 CID char:    code (d + 1 bytes), CID
  type 3 CID range:   start, end - start (d + 1 bytes each), first CID
  type 4 Unicode:     code (2 bytes), d + 1 destination bytes (UTF-16BE)
  type 5 Unicode run: start, end - start (2 bytes each), d + 1 destination bytes
"""
import os
import re
import sys

HEX = r"<\s*([0-9A-Fa-f\s]*)>"
NAME_OK = re.compile(r"^[A-Za-z0-9._+-]+$")


def number(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def hex_bytes(text):
    digits = re.sub(r"\s", "", text)
    if len(digits) % 2:
        digits = "0" + digits
    return bytes.fromhex(digits)


def string(text):
    data = text.encode("utf-8")
    return number(len(data)) + b"".join(number(b) for b in data)


def sections(text, keyword):
    return re.findall(r"begin%s(.*?)end%s" % (keyword, keyword), text, re.S)


def usecmap(text):
    m = re.search(r"/(\S+)\s+usecmap", text)
    return m.group(1) if m else None


class Writer:
    def __init__(self):
        self.out = bytearray(b"\x01")
        self.records = []  # (type, d, entry bytes)

    def add(self, rtype, size, entry):
        if self.records and self.records[-1][0] == rtype and self.records[-1][1] == size:
            self.records[-1][2].append(entry)
        else:
            self.records.append((rtype, size, [entry]))

    def finish(self, use):
        if use:
            self.out += b"\xE1" + string(use)
        for rtype, size, entries in self.records:
            self.out += bytes([rtype << 5 | (size - 1)]) + number(len(entries)) + b"".join(entries)
        return bytes(self.out)


def cid_bcmap(text):
    w = Writer()
    for sec in sections(text, "codespacerange"):
        for low, high in re.findall(HEX + r"\s*" + HEX, sec):
            lo, hi = hex_bytes(low), hex_bytes(high)
            if 1 <= len(lo) == len(hi) <= 16:
                w.add(0, len(lo), number(int.from_bytes(lo, "big")) + number(int.from_bytes(hi, "big")) + number(0))
    for sec in sections(text, "cidchar"):
        for code, cid in re.findall(HEX + r"\s*(\d+)", sec):
            c = hex_bytes(code)
            if 1 <= len(c) <= 16:
                w.add(2, len(c), number(int.from_bytes(c, "big")) + number(int(cid)))
    for sec in sections(text, "cidrange"):
        for low, high, cid in re.findall(HEX + r"\s*" + HEX + r"\s*(\d+)", sec):
            lo, hi = hex_bytes(low), hex_bytes(high)
            if 1 <= len(lo) == len(hi) <= 16:
                start, end = int.from_bytes(lo, "big"), int.from_bytes(hi, "big")
                if end >= start:
                    w.add(3, len(lo), number(start) + number(end - start) + number(int(cid)))
    return w.finish(usecmap(text))


def ucs2_bcmap(text):
    w = Writer()

    def single(code, dest):
        if code <= 0xFFFF and 1 <= len(dest) <= 16:
            w.add(4, len(dest), number(code) + dest)

    for sec in sections(text, "bfchar"):
        for code, dest in re.findall(HEX + r"\s*" + HEX, sec):
            single(int.from_bytes(hex_bytes(code), "big"), hex_bytes(dest))
    for sec in sections(text, "bfrange"):
        for low, high, rest in re.findall(HEX + r"\s*" + HEX + r"\s*(<[^>]*>|\[[^\]]*\])", sec):
            start, end = int.from_bytes(hex_bytes(low), "big"), int.from_bytes(hex_bytes(high), "big")
            if end < start or end > 0xFFFF:
                continue
            if rest.startswith("["):
                for k, dest in enumerate(re.findall(HEX, rest)):
                    if start + k <= end:
                        single(start + k, hex_bytes(dest))
                continue
            dest = hex_bytes(rest[1:-1])
            if len(dest) == 2:
                w.add(5, 2, number(start) + number(end - start) + dest)
            else:
                # Several units: the last one rises from code to code.
                for k in range(end - start + 1):
                    last = int.from_bytes(dest[-2:], "big") + k
                    if last > 0xFFFF:
                        break
                    single(start + k, dest[:-2] + last.to_bytes(2, "big"))
    return w.finish(None)


def convert(source_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    if not os.path.isdir(source_dir):
        return
    for collection in sorted(os.listdir(source_dir)):
        folder = os.path.join(source_dir, collection)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not NAME_OK.match(name):
                continue
            with open(os.path.join(folder, name), encoding="latin-1") as f:
                text = f.read()
            if name.startswith("Adobe-") and name.endswith("-UCS2"):
                data = ucs2_bcmap(text)
            elif "begincidchar" in text or "begincidrange" in text:
                data = cid_bcmap(text)
            else:
                continue
            with open(os.path.join(out_dir, name + ".bcmap"), "wb") as f:
                f.write(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    convert(sys.argv[1], sys.argv[2])
    with open(os.path.join(sys.argv[2], ".stamp"), "w") as f:
        f.write("")


if __name__ == "__main__":
    main()
