"""The frame of the sensor settings form: one tab holding a scroll area whose
grid stacks the four groups and the Save button between two spacers."""

from uixml import W, F, At, Grid, HSpacer, VSpacer
from common import UNBOUNDED
from sensor import general, collection, calibration, threshold


def window():
    content = W("QWidget", "deviceSetting_scrollAreaWidget", geo=(0, -2646, 921, 2256), layout=Grid(
        "gridLayout_11", [
            # Created in this order, so keyboard focus passes through the
            # calibration group before the basic settings above it.
            At(2, 1, calibration.build()),
            At(0, 2, HSpacer("horizontalSpacer_2")),
            At(0, 0, HSpacer("horizontalSpacer")),
            At(0, 1, general.build()),
            At(1, 1, collection.build()),
            At(4, 1, threshold.build()),
            At(5, 1, W("QPushButton", "deviceSettingSave_btn", minsize=(70, 20), maxsize=(70, UNBOUNDED),
                       font=F(), text="Save", ul=True)),
            At(6, 1, VSpacer("verticalSpacer")),
        ]))
    scroll = W("QScrollArea", "deviceSetting_ScrollArea", geo=(0, 0, 940, 450), resizable=True,
               children=[content])
    tab = W("QWidget", "tab_3", tab="Basic", children=[scroll])
    tabs = W("QTabWidget", "tabWidget", geo=(0, 0, 950, 510), idx=0, children=[tab])
    return W("QWidget", "DeviceSettingModel", geo=(0, 0, 943, 512), window_title="Form", children=[tabs])
