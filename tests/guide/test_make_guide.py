#!/usr/bin/env python3
"""The guide tool's markup and its way of finding numbers in text grids."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import make_guide  # noqa: E402


def no_placeholder(name):
    return f"[{name}]"


class Markup(unittest.TestCase):
    def test_each_form_becomes_its_element(self):
        cases = [
            ("## Keys", "<h3>Keys</h3>"),
            ("one\ntwo", "<p>one two</p>"),
            ("- a\n  more\n- b", "<ul><li>a more</li><li>b</li></ul>"),
            ("= v = u + at", '<p class="formula">v = u + at</p>'),
            ("$ quillmere --help", "<pre><code>quillmere --help</code></pre>"),
            ("**F** and *m* and `Esc`", "<p><strong>F</strong> and <em>m</em> and <kbd>Esc</kbd></p>"),
            ("| a | b |\n|---|---|\n| 1 | {{x.y}} |",
             '<table><thead><tr><th scope="col">a</th><th scope="col">b</th></tr></thead>'
             "<tbody><tr><td>1</td><td>[x.y]</td></tr></tbody></table>"),
            # A placeholder on a line of its own is no part of a paragraph.
            ("text\n{{picture}}\nmore", "<p>text</p>\n[picture]\n<p>more</p>"),
            # Text is text, even where it looks like markup of another kind.
            ("a < b & c > d", "<p>a &lt; b &amp; c &gt; d</p>"),
        ]
        for source, html in cases:
            with self.subTest(source=source):
                self.assertEqual(make_guide.markup_to_html(source, no_placeholder), html)

    def test_a_title_line_is_required(self):
        self.assertEqual(make_guide.split_title("# T\nbody", "f"), ("T", "body"))
        with self.assertRaises(make_guide.GuideError):
            make_guide.split_title("T\nbody", "f")


class FindValue(unittest.TestCase):
    ENTRY = re.compile(r"V0=\(20～40\) \[(\S+)\]\?(?: (\S+))?")

    def test_an_entry_is_the_typed_number_else_the_default(self):
        before = ["上抛速度V0=(20～40) [40]?"]
        typed = ["上抛速度V0=(20～40) [40]? 30"]
        # The last grid that shows the prompt has the entry behind it.
        self.assertEqual(make_guide.find_value([before, typed], self.ENTRY)[0], "30")
        self.assertEqual(make_guide.find_value([before, before], self.ENTRY)[0], "40")

    def test_the_place_is_the_value_s_own(self):
        grids = [["", "  落地时间= 8.2"]]
        value, g, r, c = make_guide.find_value(grids, re.compile(r"落地时间= (\S+)"))
        self.assertEqual((value, g, r), ("8.2", 0, 1))
        self.assertEqual(grids[g][r][c:c + len(value)], value)

    def test_a_missing_value_is_none(self):
        self.assertIsNone(make_guide.find_value([["nothing"]], re.compile(r"T= (\S+)")))


class Prompts(unittest.TestCase):
    def test_prompts_are_read_where_they_first_appear(self):
        # The axis label drawn later beside the first prompt is no part of it.
        grids = [["       Speed V0=(50~70) [70]?"],
                 [" 200 Y Speed V0=(50~70) [70]?    Mass M=(0.6~1) [1]?"]]
        checks = {"quotes": []}
        html = make_guide.prompts_list(grids, "en", "E", checks, "E.txt")
        self.assertEqual([q["value"] for q in checks["quotes"]],
                         ["Speed V0=(50~70) [70]", "Mass M=(0.6~1) [1]"])
        self.assertEqual(html.count("<li>"), 2)
        for q in checks["quotes"]:
            row = grids[q["grid"]][q["row"]]
            self.assertEqual(row[q["column"]:q["column"] + len(q["value"])], q["value"])


if __name__ == "__main__":
    unittest.main()
