#!/usr/bin/env python3
"""Fails on any include that points up the layers.

The folders are layers, each building only on the ones below it:

    app/      the main window, its start-up and its name-bound slots
    pages/    the feature pages (with their widget-free halves, pages/*/core/)
    forms/    the main window's and the sensor's generated forms
    dialogs/  dialogs, small widgets and delegates
    core/     the window's widget-free rules
    worker/   the device worker and its dispatcher
    link/     the device link

An include is read as written: "area/file.h" names its area; a bare "file.h"
is the including file's own folder when the file is there, and otherwise
whatever folder the build's include path would find it in. A file may include
its own layer and the layers below it, never one above."""

import os
import re
import sys

ROOT = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Top to bottom.
LAYERS = ["app", "pages", "forms", "dialogs", "core", "worker", "link"]
# Folders a bare include may come from through the include path.
SEARCHED = ["dialogs"]
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def area_of(include, including_dir):
    if "/" in include:
        return include.split("/", 1)[0]
    if os.path.exists(os.path.join(including_dir, include)):
        return os.path.relpath(including_dir, ROOT).split(os.sep, 1)[0]
    for folder in SEARCHED:
        if os.path.exists(os.path.join(ROOT, folder, include)):
            return folder
    return None  # generated or from outside the tree


def violations():
    found = []
    for level, area in enumerate(LAYERS):
        above = set(LAYERS[:level])
        for folder, _, files in sorted(os.walk(os.path.join(ROOT, area))):
            for name in sorted(files):
                if not SOURCE.search(name):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    target = area_of(match.group(1), folder)
                    if target in above:
                        line = text.count("\n", 0, match.start()) + 1
                        found.append("%s:%d: %s includes %s (%s/ is above %s/)"
                                     % (os.path.relpath(path, ROOT), line, area, match.group(1), target, area))
    return found


def main():
    found = violations()
    if found:
        print("Includes that point up the layers (%s, top to bottom):" % " > ".join(LAYERS))
        print("\n".join(found))
        return 1
    print("no include points up the layers (%s, top to bottom)" % " > ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
