#!/usr/bin/env python3
"""Fails on any include that points up the layers.

The device link (link/) is the bottom: it includes nothing of the worker, the
application, the dialogs, the forms or the pages. The worker (worker/) builds
on the link only. An include is read as written: "area/file.h" names its
area; a bare "file.h" is the including file's own folder when the file is
there, and otherwise whatever folder the build's include path would find it
in."""

import os
import re
import sys

ROOT = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Area -> the areas above it, which it must not include.
FORBIDDEN = {
    "link": {"worker", "app", "dialogs", "forms", "pages"},
    "worker": {"app", "dialogs", "forms", "pages"},
}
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
    for area, above in sorted(FORBIDDEN.items()):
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


# A page reaches the window through PageHost and its form only; the window's
# own header is for the name-bound forwarders (<page>slots.cpp), which define
# korvenaMain's slots and the page's rows of the connection set.
WINDOW_HEADER = "app/korvenamain.h"


def window_header_users():
    found = []
    for folder, _, files in sorted(os.walk(os.path.join(ROOT, "pages"))):
        for name in sorted(files):
            if not SOURCE.search(name) or name.endswith("slots.cpp"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                if match.group(1) == WINDOW_HEADER:
                    line = text.count("\n", 0, match.start()) + 1
                    found.append("%s:%d: a page file includes %s (only <page>slots.cpp may)"
                                 % (os.path.relpath(path, ROOT), line, WINDOW_HEADER))
    return found


def main():
    found = violations() + window_header_users()
    if found:
        print("Includes that point up the layers, or pages that include the window:")
        print("\n".join(found))
        return 1
    print("no include points up the layers (%s); under pages/ only the slots files include %s" % (", ".join(
        "%s/ uses none of %s" % (a, ", ".join(sorted(b))) for a, b in sorted(FORBIDDEN.items())), WINDOW_HEADER))
    return 0


if __name__ == "__main__":
    sys.exit(main())
