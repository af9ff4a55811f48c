#!/usr/bin/env python3
"""The quotation check against small trees: a quotation the program does
not say fails and is named, the forms' texts, joined literals and filled-in
parts are found, and a comment's text is not a program text."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_quotes.py")

SOURCE = r'''
// "A comment is not a text the program shows."
static const char *kText = "Set %1 failed.";
QString a() { return tr("This file is for %1; this device is %2."); }
QString b() { return QStringLiteral("The settings before it "
                                    "were written to the device."); }
QString c() { return tr("Say \"yes\"\n"); }
'''
FORM = '''<ui><widget><property name="text"><string>Save &amp;amp; Close</string></property>
<property name="text"><string>Read command From Device</string></property></widget></ui>'''


def run_check(readme, docs=None):
    """Checks a tree whose README.md is readme and whose docs/ holds docs
    (a file name to its text, a subfolder's included)."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "pages", "x"))
        os.makedirs(os.path.join(root, "forms"))
        with open(os.path.join(root, "pages", "x", "x.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE)
        with open(os.path.join(root, "forms", "x.ui"), "w", encoding="utf-8") as f:
            f.write(FORM)
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write(readme)
        for name, text in (docs or {}).items():
            path = os.path.join(root, "docs", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECK, root], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, universal_newlines=True)
        return done.returncode, done.stdout


class Quotes(unittest.TestCase):
    def test_found(self):
        for quote in ("Set Reporting Interval failed.", "Set <setting> failed.",
                      "This file is for <the file's model>; this device is <the device's model>.",
                      "The settings before it were written to the device.",
                      "The settings before it\n  were written to the device.",
                      "Read command From Device", "Save &amp; Close", 'Say "yes"'):
            code, out = run_check("Text “%s” text.\n" % quote)
            self.assertEqual(code, 0, quote + "\n" + out)

    def test_not_found_is_named(self):
        for quote in ("This file is for an RK44-P4; this device is an RK44-D4. Imported.",
                      "A comment is not a text the program shows.",
                      "Set failed.", "Read command from device"):
            code, out = run_check("One “Read command From Device”,\nthen “%s”.\n" % quote)
            self.assertNotEqual(code, 0, quote)
            self.assertIn("README.md:2:", out)
            self.assertIn(quote, out)

    def test_docs_are_checked(self):
        # The README's own quotations are right; a wrong one in any file of
        # docs/ fails the check and is named with its file and line.
        readme = "One “Read command From Device”.\n"
        for name in ("user-guide.md", "guides/values.md"):
            code, out = run_check(readme, {name: "Fine “Set <x> failed.”.\n\nWrong “Set failed.”.\n"})
            self.assertNotEqual(code, 0, name)
            self.assertIn(os.path.join("docs", name) + ":3:", out)
            self.assertIn("Set failed.", out)
        code, out = run_check(readme, {"user-guide.md": "Fine “Set <x> failed.”.\n"})
        self.assertEqual(code, 0, out)
        self.assertIn("2 of 2", out)

    def test_nothing_marked_fails(self):
        code, out = run_check('Only "plain" quotes.\n')
        self.assertNotEqual(code, 0)


if __name__ == "__main__":
    unittest.main()
