#!/usr/bin/env python3
"""Checks tools/format-content: the canonical layout, the rounding, and what --check reports."""
import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ next to the tool or the test

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "format-content")
loader = importlib.machinery.SourceFileLoader("format_content", TOOL)
spec = importlib.util.spec_from_loader("format_content", loader)
fc = importlib.util.module_from_spec(spec)
loader.exec_module(fc)

MESSY = """{"objects": [{"name": "Wall", "position": [-2.0, 5, 9.600000000000001],
 "rotation": [0, 0.1234567891234, 0], "layer": 3, "active": true, "use": null,
 "components": [{"type": "BoxCollider", "size": [174.0, 20, 4]},
 {"type": "Button", "onClick": [{"target": "Loader", "op": "LoadScene", "arg": "Play_Menu"}]},
 {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 1],
  "sizeDelta": [1200, 120]}],
 "children": [], "keys": [[0, [0.4, 0.4, 0.4]], [0.6, [1.3, 1.3, 1.3]]]}]}"""

CANONICAL = """{
  "objects": [
    {
      "name": "Wall",
      "position": [-2.0, 5, 9.6],
      "rotation": [0, 0.123456789, 0],
      "layer": 3,
      "active": true,
      "use": null,
      "components": [
        { "type": "BoxCollider", "size": [174.0, 20, 4] },
        {
          "type": "Button",
          "onClick": [ { "target": "Loader", "op": "LoadScene", "arg": "Play_Menu" } ]
        },
        {
          "type": "RectTransform",
          "anchorMin": [0.5, 0.5],
          "anchorMax": [0.5, 0.5],
          "pivot": [0.5, 1],
          "sizeDelta": [1200, 120]
        }
      ],
      "children": [],
      "keys": [[0, [0.4, 0.4, 0.4]], [0.6, [1.3, 1.3, 1.3]]]
    }
  ]
}
"""


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class Layout(unittest.TestCase):
    def test_messy_file_becomes_canonical_and_stays_so(self):
        self.assertEqual(fc.canonical(MESSY), CANONICAL)
        self.assertEqual(fc.canonical(CANONICAL), CANONICAL)

    def test_numbers(self):
        cases = [  # written, canonical
            ("9.600000000000001", "9.6"), ("46.111111111111086", "46.1111111"),
            ("107.0", "107.0"), ("3", "3"), ("-0.25", "-0.25"), ("1e-7", "1e-07"),
            ("12345678901234", "12345678901234"), ("123456789012.5", "123456789000.0"),
        ]
        for written, expected in cases:
            with self.subTest(written):
                self.assertEqual(fc.canonical("[" + written + "]"), "[" + expected + "]\n")

    def test_a_line_too_long_for_one_line_is_split(self):
        long_text = "x" * 120
        out = fc.canonical('{"a": {"b": "' + long_text + '", "c": [1, 2]}}')
        self.assertEqual(out, '{\n  "a": {\n    "b": "' + long_text + '",\n    "c": [1, 2]\n  }\n}\n')

    def test_text_outside_ascii_is_kept_as_written(self):
        self.assertEqual(fc.canonical('{"text": "Olé \\u00e9"}'), '{ "text": "Olé é" }\n')


class CheckAndRewrite(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        os.makedirs(os.path.join(self.dir.name, "scenes"))
        self.good = os.path.join(self.dir.name, "scenes", "Good.json")
        self.messy = os.path.join(self.dir.name, "scenes", "Messy.json")
        with open(self.good, "w") as f:
            f.write(CANONICAL)
        with open(self.messy, "w") as f:
            f.write(MESSY)

    def read(self, path):
        with open(path) as f:
            return f.read()

    def test_check_names_the_files_to_format_and_writes_nothing(self):
        r = run("--check", self.dir.name)
        self.assertEqual(r.returncode, 1)
        self.assertIn("Messy.json", r.stdout)
        self.assertNotIn("Good.json", r.stdout)
        self.assertEqual(self.read(self.messy), MESSY)

    def test_without_check_the_files_are_rewritten_then_pass(self):
        self.assertEqual(run(self.dir.name).returncode, 0)
        self.assertEqual(self.read(self.messy), CANONICAL)
        self.assertEqual(run("--check", self.dir.name).returncode, 0)

    def test_broken_files_are_reported_and_left_alone(self):
        for text, why in [('{"a": 1, "a": 2}', "written twice"), ('{"a": 1,', "Expecting"),
                          ('[NaN]', "not a JSON number")]:
            with self.subTest(text):
                with open(self.messy, "w") as f:
                    f.write(text)
                for args in (["--check"], []):
                    r = run(*args, self.dir.name)
                    self.assertEqual(r.returncode, 2)
                    self.assertIn("Messy.json", r.stderr)
                    self.assertIn(why, r.stderr)
                self.assertEqual(self.read(self.messy), text)


if __name__ == "__main__":
    unittest.main()
