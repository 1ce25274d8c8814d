#!/usr/bin/env python3
"""Checks of bench/word-share. Run: python3 bench/word_share_test.py"""

import importlib.machinery
import importlib.util
import io
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("word_share", os.path.join(HERE, "word-share"))
ws = importlib.util.module_from_spec(importlib.util.spec_from_loader("word_share", _loader))
_loader.exec_module(ws)


class Words(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("plain", "Hello, world!", ["hello", "world"]),
            ("digits join letters", "x2 3.14 A-1", ["x2", "3", "14", "a", "1"]),
            ("ligature and width folded", "\ufb01ne \uff21\uff22", ["fine", "ab"]),
            ("decomposed accent composes", "cafe\u0301", ["caf\u00e9"]),
            ("full lower case", "\u0130STANBUL STRASSE", ["i\u0307stanbul", "strasse"]),
            ("Han one by one", "東京 is big", ["東", "京", "is", "big"]),
            ("kana glued to Latin splits", "abcカナdef", ["abc", "カ", "ナ", "def"]),
            ("Hangul one by one", "한국어", ["한", "국", "어"]),
            ("Devanagari vowel signs stay", "हिन्दी भाषा", ["हिन्दी", "भाषा"]),
            ("Markdown marks are breaks", "## **Bold** _it_ | cell |", ["bold", "it", "cell"]),
            ("superscript digit", "x\u00b2", ["x2"]),
            ("empty", "  \n\t.,;", []),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(ws.words(text), expected)


class Shares(unittest.TestCase):
    def test_cases(self):
        # (name, reference, ours, words found, words, pairs found, pairs)
        cases = [
            ("identical", "a b c", "a b c", 3, 3, 2, 2),
            ("multiset needs every copy", "the the the cat", "the cat", 2, 4, 1, 3),
            ("extra words in ours cost nothing", "a b", "x a b y", 2, 2, 1, 1),
            ("reading order shows in pairs", "one two three four", "three four one two", 4, 4, 2, 3),
            ("case and width ignored", "ＡＢＣ Def", "abc DEF", 2, 2, 1, 1),
            ("pairs cross line breaks", "end of\nline", "end of line", 3, 3, 2, 2),
            ("nothing of ours", "a b", "", 0, 2, 0, 1),
            ("empty reference", "", "a b", 0, 0, 0, 0),
            ("CJK pairs by character", "東京都", "京都", 2, 3, 1, 2),
        ]
        for name, ref, ours, wf, wt, pf, pt in cases:
            with self.subTest(name):
                s = ws.share(ref, ours)
                self.assertEqual((s.word_found, s.word_total, s.pair_found, s.pair_total), (wf, wt, pf, pt))

    def test_empty_reference_is_wholly_found(self):
        self.assertIn("100.00%", ws.format_share(ws.share("", "")))


class Folders(unittest.TestCase):
    def write(self, folder, name, text):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)

    def test_pairs_by_name_and_totals(self):
        with tempfile.TemporaryDirectory() as ref, tempfile.TemporaryDirectory() as ours:
            self.write(ref, "a.txt", "one two")       # pairs with a.pdf.md
            self.write(ref, "b.txt", "three four")    # pairs with b.txt exactly
            self.write(ref, "c.txt", "five six")      # no partner
            self.write(ours, "a.pdf.md", "one two")
            self.write(ours, "b.txt", "three")
            self.write(ours, "b.md", "nothing")
            out = io.StringIO()
            ws.compare_folders(ref, ours, out)
            lines = out.getvalue().splitlines()
        self.assertEqual(len(lines), 4)
        self.assertIn("(2 of 2)", lines[0])
        self.assertTrue(lines[1].startswith("b.txt\twords  50.00% (1 of 2)"))
        self.assertIn("(missing)", lines[2])
        self.assertTrue(lines[3].startswith("total (3 files)\twords  50.00% (3 of 6)"))
        self.assertIn("pairs  33.33% (1 of 3)", lines[3])

    def test_two_candidates_pair_with_neither(self):
        self.assertIsNone(ws.match_in({"a.md", "a.html"}, "a.txt"))
        self.assertEqual(ws.match_in({"a.md", "a.txt"}, "a.txt"), "a.txt")


if __name__ == "__main__":
    unittest.main()
