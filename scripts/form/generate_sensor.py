#!/usr/bin/env python3
"""Writes forms/DeviceSettingModel.ui, the sensor settings form, from tables.

Run it after changing a table:  python3 scripts/form/generate_sensor.py
The .ui is committed; the build never runs this script, but the test
test_sensor_form_source regenerates it into a temporary folder and fails when
the two differ (--output FILE writes elsewhere).

The form's data lives in sensor/: form.py (tab, scroll area, outer grid and
Save button), general.py, collection.py, calibration.py and threshold.py (the
four groups, each in creation order) and parts.py (header strips, help buttons
and the other shared pieces). The vocabulary is the main form's (uixml.py).

The form sets no tab order: focus follows creation order, which the group
files give. Checks made here: every object name is unique.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from uixml import Layout, At, Spacer  # noqa: E402
from sensor import form  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUTPUT = os.path.join(ROOT, "forms", "DeviceSettingModel.ui")


def census(widget):
    """Object names of widgets, layouts and spacers, in document order."""
    widgets, layouts, spacers = [], [], []

    def visit_layout(layout):
        layouts.append(layout.name)
        for item in layout.items:
            if isinstance(item, At):
                item = item.item
            if isinstance(item, Layout):
                visit_layout(item)
            elif isinstance(item, Spacer):
                spacers.append(item.name)
            else:
                visit_widget(item)

    def visit_widget(w):
        widgets.append(w.name)
        if w.layout is not None:
            visit_layout(w.layout)
        for child in w.children:
            visit_widget(child)

    visit_widget(widget)
    return widgets, layouts, spacers


def build():
    root = form.window()
    widgets, layouts, spacers = census(root)
    names = widgets + layouts + spacers
    seen = set()
    dupes = sorted({n for n in names if n in seen or seen.add(n)})
    if dupes:
        raise SystemExit("duplicate object names: " + ", ".join(dupes))
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">', " <class>DeviceSettingModel</class>"]
    root.xml(out, 1)
    out += [" <customwidgets>", "  <customwidget>", "   <class>MyCombobox</class>",
            "   <extends>QComboBox</extends>", "   <header>mycombobox.h</header>", "  </customwidget>",
            " </customwidgets>", " <resources/>", " <connections/>", "</ui>"]
    # The host is given to the set-up, not created by it.
    return "\n".join(out) + "\n", (len(widgets) - 1, len(layouts), len(spacers))


def main():
    parser = argparse.ArgumentParser(description="Writes the sensor settings form from its tables.")
    parser.add_argument("--output", default=OUTPUT, help="the file to write (default: forms/DeviceSettingModel.ui)")
    output = parser.parse_args().output
    text, (widgets, layouts, spacers) = build()
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print("%s: %d widgets, %d layouts, %d spacers" % (os.path.relpath(output, ROOT), widgets, layouts, spacers))


if __name__ == "__main__":
    main()
