#!/usr/bin/env python3
"""Regenerates the main window's form into a temporary folder and compares it
byte for byte with the committed forms/korvenaMain.ui: a hand edit of the .ui,
or a table changed without regenerating, fails here."""

import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GENERATOR = os.path.join(ROOT, "scripts", "form", "generate.py")
COMMITTED = os.path.join(ROOT, "forms", "korvenaMain.ui")


def main():
    with tempfile.TemporaryDirectory() as folder:
        fresh = os.path.join(folder, "korvenaMain.ui")
        subprocess.run([sys.executable, "-B", GENERATOR, "--output", fresh], check=True, stdout=subprocess.DEVNULL)
        with open(fresh, "rb") as f:
            generated = f.read()
    with open(COMMITTED, "rb") as f:
        committed = f.read()
    if generated == committed:
        print("forms/korvenaMain.ui matches scripts/form/generate.py")
        return 0
    diff = difflib.unified_diff(committed.decode("utf-8", "replace").splitlines(),
                                generated.decode("utf-8", "replace").splitlines(),
                                "forms/korvenaMain.ui (committed)", "generate.py output", lineterm="", n=2)
    lines = list(diff)
    print("forms/korvenaMain.ui differs from what scripts/form/generate.py writes; edit the tables under "
          "scripts/form/ and run it, never the .ui by hand:")
    print("\n".join(lines[:60]))
    if len(lines) > 60:
        print("... %d more diff lines" % (len(lines) - 60))
    return 1


if __name__ == "__main__":
    sys.exit(main())
