#!/usr/bin/env python3
"""Writes forms/korvenaMain.ui, the main window's Designer form, from tables.

Run it after changing a table:  python3 scripts/form/generate.py
The .ui is committed; the build never runs this script, but the test
test_form_source regenerates it into a temporary folder and fails when the two
differ (generate.py --output FILE writes elsewhere).

Where things live
  uixml.py     the vocabulary: W (a widget and its properties), HBox/VBox/Grid/
               Form (layouts), At (a grid or form cell), HSpacer/VSpacer, F (font)
  common.py    the named style presets and small shared builders (title_bar,
               tip_button)
  frame.py     the window frame, the page order of stackedWidget (PAGES) and of
               general_stackedWidget (GENERAL_PAGES), the focus chain
               (TAB_CHAIN) and the explicit connections (CONNECTIONS)
  pages/<module>.py   one file per stacked page, named by what it builds

Adding a page
  1. Create pages/<module>.py, where <module> is the module named beside the
     page's object name in PAGES or GENERAL_PAGES (for example pages/lorawan.py
     builds page_10).
  2. In it define build(), returning W("QWidget", "<name>", children=[...]) or
     W("QWidget", "<name>", layout=...), <name> being the page's object name.
     Widgets are written in creation order; their keyword properties in the order uic should emit them, texts
     included (text=, tip=, title=, items=[...], tab="..." for a tab page,
     tiptype=...). Style sheets given with style= are not translated; use
     style_tr= for the few that are installed with the texts.
  3. Run this script. Until a page file exists its page is an empty QWidget;
     TAB_CHAIN entries and CONNECTIONS whose widgets do not exist yet are
     left out, so the chain closes around them and fills in once they do.

Checks made here: every object name (widgets, layouts, spacers) is unique.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import frame  # noqa: E402
from uixml import Layout, At, Spacer  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUTPUT = os.path.join(ROOT, "forms", "korvenaMain.ui")

CUSTOM_WIDGETS = [
    ("MyCombobox", "QComboBox", "mycombobox.h"),
    ("MyLineedit", "QLineEdit", "mylineedit.h"),
]


def _all_names(widget):
    """Object names of widgets, layouts and spacers, in document order."""
    names = []

    def visit_layout(layout):
        names.append(layout.name)
        for item in layout.items:
            if isinstance(item, At):
                item = item.item
            if isinstance(item, Layout):
                visit_layout(item)
            elif isinstance(item, Spacer):
                names.append(item.name)
            else:
                visit_widget(item)

    def visit_widget(w):
        names.append(w.name)
        if w.layout is not None:
            visit_layout(w.layout)
        for child in w.children:
            visit_widget(child)

    visit_widget(widget)
    return names


def build():
    root = frame.window()
    names = _all_names(root)
    seen = set()
    dupes = sorted({n for n in names if n in seen or seen.add(n)})
    if dupes:
        raise SystemExit("duplicate object names: " + ", ".join(dupes))
    widgets = {w.name: w for w in root.walk()}

    used_classes = {w.cls for w in root.walk()}
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">',
           " <class>korvenaMain</class>"]
    root.xml(out, 1)
    out.append(' <layoutdefault spacing="6" margin="11"/>')
    custom = [c for c in CUSTOM_WIDGETS if c[0] in used_classes]
    if custom:
        out.append(" <customwidgets>")
        for cls, base, header in custom:
            out.append("  <customwidget>")
            out.append("   <class>%s</class>" % cls)
            out.append("   <extends>%s</extends>" % base)
            out.append("   <header>%s</header>" % header)
            out.append("  </customwidget>")
        out.append(" </customwidgets>")
    chain = [n for n in frame.TAB_CHAIN if n in widgets]
    out.append(" <tabstops>")
    for name in chain:
        out.append("  <tabstop>%s</tabstop>" % name)
    out.append(" </tabstops>")
    out.append(" <resources/>")
    out.append(" <connections>")
    for sender, signal, receiver, slot in frame.CONNECTIONS:
        if sender in widgets and receiver in widgets:
            out.append("  <connection>")
            out.append("   <sender>%s</sender>" % sender)
            out.append("   <signal>%s</signal>" % signal)
            out.append("   <receiver>%s</receiver>" % receiver)
            out.append("   <slot>%s</slot>" % slot)
            out.append("  </connection>")
    out.append(" </connections>")
    out.append("</ui>")
    return "\n".join(out) + "\n", len(widgets), len(chain)


def main():
    parser = argparse.ArgumentParser(description="Writes the main window's form from its tables.")
    parser.add_argument("--output", default=OUTPUT, help="the file to write (default: forms/korvenaMain.ui)")
    output = parser.parse_args().output
    text, count, chain = build()
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("%s: %d widgets, focus chain %d of %d" % (os.path.relpath(output, ROOT), count, chain,
                                                      len(frame.TAB_CHAIN)))


if __name__ == "__main__":
    main()
