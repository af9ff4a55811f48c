#!/usr/bin/env python3
"""Regenerates a form into a temporary folder and compares it byte for byte
with the committed .ui: a hand edit of the .ui, or a table changed without
regenerating, fails here.

    check_form_source.py GENERATOR FORM
GENERATOR and FORM are relative to the repository root, for example
scripts/form/generate.py forms/korvenaMain.ui."""

import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def main(generator, form):
    with tempfile.TemporaryDirectory() as folder:
        fresh = os.path.join(folder, os.path.basename(form))
        subprocess.run([sys.executable, "-B", os.path.join(ROOT, generator), "--output", fresh],
                       check=True, stdout=subprocess.DEVNULL)
        with open(fresh, "rb") as f:
            generated = f.read()
    with open(os.path.join(ROOT, form), "rb") as f:
        committed = f.read()
    if generated == committed:
        print("%s matches %s" % (form, generator))
        return 0
    lines = list(difflib.unified_diff(committed.decode("utf-8", "replace").splitlines(),
                                      generated.decode("utf-8", "replace").splitlines(),
                                      form + " (committed)", os.path.basename(generator) + " output",
                                      lineterm="", n=2))
    print("%s differs from what %s writes; edit the tables under %s and run it, never the .ui by hand:"
          % (form, generator, os.path.dirname(generator) + "/"))
    print("\n".join(lines[:60]))
    if len(lines) > 60:
        print("... %d more diff lines" % (len(lines) - 60))
    return 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
