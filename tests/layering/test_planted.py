#!/usr/bin/env python3
"""The layer check against planted includes: a copy of the sources with one
upward include planted fails, the copy as it is passes, and small trees show
each kind of include the check must tell apart."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_includes.py")
ROOT = os.path.normpath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", ".."))
LAYERS = ["app", "pages", "forms", "dialogs", "core", "worker", "link"]


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, universal_newlines=True)
    return done.returncode, done.stdout


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class PlantedInSources(unittest.TestCase):
    """The project's own sources, copied, with one include planted."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        for area in LAYERS:
            shutil.copytree(os.path.join(ROOT, area), os.path.join(cls.tmp, area),
                            ignore=shutil.ignore_patterns("*.ui", "*.qrc", "*.png"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_sources_as_they_are_pass(self):
        code, out = run_check(self.tmp)
        self.assertEqual(code, 0, out)

    def test_one_planted_upward_include_fails(self):
        rows = [
            ("pages/page.h", '#include "app/korvenamain.h"\n'),
            ("dialogs/filechooser.cpp", '#include "pages/pagehost.h"\n'),
            ("core/deviceprofile.h", '#include "dialogs/passwordreentry.h"\n'),
            ("core/windowfit.cpp", '#include "pages/page.h"\n'),
            ("worker/dvpthread.h", '#include "core/deviceprofile.h"\n'),
            ("link/devicefield.h", '#include "worker/records.h"\n'),
            ("link/devicefield.h", '#include "mylineedit.h"\n'),
        ]
        for path, line in rows:
            with self.subTest(path=path, include=line.strip()):
                full = os.path.join(self.tmp, path)
                with open(full, encoding="utf-8") as f:
                    kept = f.read()
                try:
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(line + kept)
                    code, out = run_check(self.tmp)
                    self.assertEqual(code, 1, out)
                    self.assertIn(path + ":1:", out)
                finally:
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(kept)


class SmallTrees(unittest.TestCase):
    """One including file per row in an otherwise empty tree."""

    def check_one(self, files, path, include):
        with tempfile.TemporaryDirectory() as root:
            for name in files:
                write(root, name, "")
            write(root, path, '#include "%s"\n' % include)
            return run_check(root)

    def test_rows(self):
        helpers = ["dialogs/mylineedit.h", "core/rules.h", "worker/records.h", "link/frame.h",
                   "pages/page.h", "forms/form.h", "app/window.h"]
        rows = [
            # including file, include, passes
            ("app/slots/statusslots.cpp", "app/window.h", True),
            ("app/slots/statusslots.cpp", "pages/page.h", True),
            ("pages/status/statuspage.cpp", "forms/form.h", True),
            ("pages/status/statuspage.cpp", "dialogs/mylineedit.h", True),
            ("pages/status/core/statusmodel.cpp", "core/rules.h", True),
            ("dialogs/box.cpp", "core/rules.h", True),
            ("forms/form.cpp", "mylineedit.h", True),
            ("core/rules.cpp", "rules.h", True),
            ("core/rules.cpp", "worker/records.h", True),
            ("worker/thread.cpp", "link/frame.h", True),
            ("link/frame.cpp", "generated_by_the_build.h", True),
            ("pages/status/statusslots.cpp", "app/window.h", False),
            ("pages/status/core/statusmodel.cpp", "app/window.h", False),
            ("forms/form.cpp", "pages/page.h", False),
            ("dialogs/box.cpp", "forms/form.h", False),
            ("dialogs/box.cpp", "app/window.h", False),
            ("core/rules.cpp", "pages/page.h", False),
            ("core/rules.cpp", "mylineedit.h", False),
            ("worker/thread.cpp", "core/rules.h", False),
            ("link/frame.cpp", "worker/records.h", False),
        ]
        for path, include, passes in rows:
            with self.subTest(path=path, include=include):
                code, out = self.check_one(helpers, path, include)
                self.assertEqual(code, 0 if passes else 1, out)


if __name__ == "__main__":
    unittest.main()
