"""The data collection group: one switch per measured quantity."""

from uixml import W, At, Grid
from common import UNBOUNDED
from sensor.parts import label, check, frame, header_strip, adc_tip

# (grid row, quantity code, the row's grid, caption label, caption), in creation order.
ROWS = [
    (7, "Conductivity", "gridLayout_88", "label_436", "Conductivity"),
    (0, None, None, None, None),   # the header strip
    (8, "TVOC", "gridLayout_30", "label_153", "TVOC"),
    (3, "Humi", "gridLayout_31", "label_156", "Humidity"),
    (2, "Temp", "gridLayout_32", "label_249", "Temperature"),
    (4, "Activity", "gridLayout_33", "label_426", "Activity Level (PIR)"),
    (5, "Illumi", "gridLayout_34", "label_427", "Illumination"),
    (6, "Co2", "gridLayout_35", "label_428", "CO2"),
    (9, "Barometric", "gridLayout_36", "label_429", "Barometric Pressure"),
    (1, "TempHumi", "gridLayout_79", "label_435", "Temperature&Humidity"),
]


def build():
    cells = []
    for row, q, grid, caption, text in ROWS:
        if q is None:
            cells.append(At(0, 0, header_strip(
                "widget_196", "horizontalLayout_270", "label_425", "Data Collection Settings", 37,
                tip=adc_tip("adcTip_4", "When disabled, the device will no longer collect the data."),
                spacer="horizontalSpacer_3")))
            continue
        cells.append(At(row, 0, frame("dataCollection%s_frame" % q, Grid(grid, [
            At(0, 0, label(caption, text, maxsize=(186, UNBOUNDED))),
            At(0, 1, check("dataCollection%s_cb" % q)),
        ]))))
    return W("QGroupBox", "dataCollectionSetting_gb", title="",
             layout=Grid("gridLayout_29", cells, margins=(-1, 0, -1, -1)))
