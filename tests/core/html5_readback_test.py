#!/usr/bin/env python3
"""Reads the composer's lines back with html5lib, which parses as browsers do, inside a whole page.
Each field must read back as the user meant it, and the parser must report no parse error.
Usage: html5_readback_test.py PATH_TO_COMPOSE_FIELDS
"""
import subprocess
import sys
import unittest

import html5lib

COMPOSE = None
FIELDS = ("title", "DESCRIPTION", "KEYWORDS", "REVISIT-AFTER", "COPYRIGHT")

FAMILY = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"

# Typed into every field at once, and what each must read as (None: just as typed).
EVERYWHERE = [
    ("quotes and angle brackets", 'say "hi" <b>x</b> a</TITLE>b \'q\'', None),
    ("ampersand in a name", "AT&T", None),
    ("ampersand before letters", "Terms&notices and Sign in&register", None),
    ("names run into words", "Cut&copy&paste", None),
    ("query string", "page.php?id=1&lang=en&copy=2", None),
    ("reference name without semicolon", "&copy 1998", None),
    ("unknown name", "&foo; &Copy;", None),
    ("numeric references HTML does not allow", "&#0; &#xD800; &#x110000; &#150; &#13; &#x1; &#xFFFE;", None),
    ("numeric references without digits", "&#; &#x; &#12 &#", None),
    ("ampersands that mean themselves", "a & b && c&\td &", None),
    ("ampersands before punctuation", "&, &\u00e9 &> &\" &; &'", None),
    ("typed references", "&copy; 1998 &amp; &eacute; &#169; &#x20AC; &#X20ac; &NotEqualTilde; &AMP;",
     "\u00a9 1998 & \u00e9 \u00a9 \u20ac \u20ac \u2242\u0338 &"),
    ("references to tab and newline", "a&#9;b&#10;c&NewLine;", "a\tb\nc\n"),
    ("forbidden characters", "a\x00b\x01c\x7f\x80d\x9f\ufdd0\uffff\U0010ffff\U0001fffee", "abcde"),
    ("every line break", "a\r\nb\nc\rd\ve\ff\x85g\u2028h\u2029i\n\rj", "a b c d e f g h i  j"),
    ("unicode as typed", "Cr\u00e8me br\u00fbl\u00e9e \U0001F600 \u05e2\u05d1\u05e8\u05d9\u05ea " + FAMILY +
     " \U0001F1E9\U0001F1EA e\u0301", None),
    ("blanks kept", "  a  ", None),
    ("apostrophes and greater than", "Bob's & co > x", None),
]

# (name, field index, typed, meant) where the cut matters; the room is 240 characters in the title,
# 219 in the description.
CUTS = [
    ("numeric reference left out whole", 1, "d" * 215 + "&#8364; euro", "d" * 215),
    ("hex reference left out whole", 0, "a" * 236 + "&#x20AC;", "a" * 236),
    ("named reference left out whole", 0, "a" * 236 + "&copy;", "a" * 236),
    ("named reference that fits", 0, "a" * 234 + "&copy;", "a" * 234 + "\u00a9"),
    ("escaped ampersand left out whole", 0, "a" * 237 + "&x", "a" * 237),
    ("escaped quote left out whole", 1, "d" * 216 + '"x', "d" * 216),
    ("family emoji left out whole", 0, "a" * 236 + FAMILY, "a" * 236),
    ("flag left out whole", 0, "a" * 239 + "\U0001F1E9\U0001F1EA", "a" * 239),
    ("accent stays with its letter", 0, "a" * 239 + "e\u0301", "a" * 239),
    ("accented letter that fits", 0, "a" * 238 + "e\u0301x", "a" * 238 + "e\u0301"),
    ("reference to an accent stays with its letter", 0, "a" * 238 + "e&#769;", "a" * 238),
]

ASCII_CUTS = [
    ("reference that fits", 0, "a" * 234 + "\u00e9", "a" * 234 + "\u00e9"),
    ("reference left out whole", 0, "a" * 235 + "\u00e9", "a" * 235),
]


def compose(texts, ascii_only):
    stdin = ("ascii" if ascii_only else "utf8") + "\n"
    stdin += "".join(t.encode("utf-8", "surrogatepass").hex() + "\n" for t in texts)
    out = subprocess.run([COMPOSE], input=stdin.encode(), capture_output=True, check=True).stdout
    return out.decode("utf-8").split("\n")[:-1]


def read_page(lines, ascii_only):
    charset = "" if ascii_only else '<meta charset="utf-8">\r\n'
    page = "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n" + charset + "".join(l + "\r\n" for l in lines)
    page += "</head>\r\n<body></body>\r\n</html>\r\n"
    data = page.encode("ascii" if ascii_only else "utf-8")
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
    document = parser.parse(data, likely_encoding="windows-1252") if ascii_only else parser.parse(data)
    read = {}
    title = document.find(".//title")
    if title is not None:
        read["title"] = title.text or ""
    for meta in document.iter("meta"):
        if "name" in meta.attrib:
            read[meta.get("name")] = meta.get("content")
    return read, parser.errors


class ReadBack(unittest.TestCase):
    def check(self, texts, meant, ascii_only):
        lines = compose(texts, ascii_only)
        read, errors = read_page(lines, ascii_only)
        self.assertEqual(errors, [], "\n".join(lines))
        expected = {FIELDS[i]: meant[i] for i in range(5) if texts[i]}
        self.assertEqual(read, expected, "\n".join(lines))
        if ascii_only:
            self.assertTrue(all(ord(c) < 0x80 for line in lines for c in line))

    def test_every_field_reads_as_typed(self):
        for ascii_only in (False, True):
            for name, typed, meant in EVERYWHERE:
                with self.subTest(name=name, ascii=ascii_only):
                    self.check([typed] * 5, [typed if meant is None else meant] * 5, ascii_only)

    def test_cuts_leave_whole_characters(self):
        for rows, ascii_only in ((CUTS, False), (ASCII_CUTS, True)):
            for name, field, typed, meant in rows:
                with self.subTest(name=name, ascii=ascii_only):
                    texts, meants = [""] * 5, [""] * 5
                    texts[field], meants[field] = typed, meant
                    self.check(texts, meants, ascii_only)


if __name__ == "__main__":
    COMPOSE = sys.argv.pop(1)
    unittest.main()
