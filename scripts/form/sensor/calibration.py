"""The calibration group: one row per quantity (caption, switch and a data
frame with the raw value, the calibration value, the final value and the
Calibration button); five rows also hold an abnormal-value sub-frame."""

from uixml import W, At, Grid, HBox
from sensor.parts import fixed_width, label, check, edit, cellular_tip, frame, header_strip

PAR_UNIT = "\u03bcmol\u00b7m\u207b\u00b2\u00b7s\u207b\u00b9"
EXPANDING = ("Expanding", "Preferred")
FIXED = ("Fixed", "Preferred")
PREFERRED = ("Preferred", "Preferred")

# A value the Calibration button computes (0 minus a raw reading of up to six
# significant digits, "-1234.56") or that the unit switch converts needs eight
# characters; Soil Moisture admits two decimals up to 16000 ("-16000.00").
EDIT_LENGTH = 8
SOIL_EDIT_LENGTH = 9

# One member per quantity, in creation order. Names of the data frame's cells:
# raw value caption, unit (0, 2), calibration value caption, unit (1, 3), final
# value caption, unit (2, 2).
#
# "order": where the data frame stands among the caption and the switch in
# creation order ("data first" puts its edit and button first in the focus
# chain); "button first": the button is created before the edit;
# "abnormal": the sub-frame's names, with "help first" when its data frame
# (and so its help button) is created before its switch.
MEMBERS = [
    dict(q="Distance", row=14, grid="gridLayout_64", caption="label_510", text="Distance / Level Calibration",
         data_grid="gridLayout_65", labels=("label_512", "label_528", "label_309", "label_513", "label_511",
                                            "label_527"),
         unit="m", unit22=FIXED, data_first=True, button_first=True,
         abnormal=dict(grid="gridLayout_21", caption="label_542", data_grid="gridLayout_22", max_caption="label_409",
                       unit="calibrationSettingTempUnit_label_7", box="horizontalLayout_243", set_caption="label_543",
                       tip="cellularTip_20", help_first=True)),
    dict(q="PAR", row=15, grid="gridLayout_68", caption="label_521", text="PAR Calibration",
         data_grid="gridLayout_69", labels=("label_523", "label_526", "label_312", "label_524", "label_522",
                                            "label_525"),
         unit=PAR_UNIT, unit02=PREFERRED, unit13=PREFERRED, unit22=PREFERRED, cal_caption_policy=FIXED,
         button_policy=("Minimum", "Expanding"), data_first=True,
         abnormal=dict(grid="gridLayout_23", caption="label_544", data_grid="gridLayout_24", max_caption="label_410",
                       unit="calibrationSettingTempUnit_label_8", box="horizontalLayout_245", set_caption="label_545",
                       tip="cellularTip_21")),
    dict(q="Liquid", row=13, grid="gridLayout_58", caption="label_492", text="Liquid Level Calibration",
         data_grid="gridLayout_59", labels=("label_494", "label_530", "label_102", "label_495", "label_493",
                                            "label_529"),
         unit="m", data_first=True,
         abnormal=dict(grid="gridLayout_17", caption="label_540", data_grid="gridLayout_20", max_caption="label_406",
                       unit="calibrationSettingTempUnit_label_6", box="horizontalLayout_242", set_caption="label_541",
                       tip="cellularTip_19")),
    dict(q="TVOC", cb="calibrationSettingTvoc_cb", row=10, grid="gridLayout_47", caption="label_460",
         text="TVOC Calibration", data_grid="gridLayout_48",
         labels=("label_463", "label_465", "label_466", "label_464", "label_461", "label_531"),
         unit="ppb", unit22=FIXED),
    dict(q="Barometric", row=11, grid="gridLayout_49", caption="label_467", text="Barometric Pressure Calibration",
         data_grid="gridLayout_50", labels=("label_470", "label_532", "label_473", "label_471", "label_468",
                                            "label_533"),
         unit="hPa"),
    dict(q="Soil", row=12, grid="gridLayout_54", caption="label_469", text="Soil Moisture Calibration",
         data_grid="gridLayout_55", labels=("label_477", "label_534", "label_484", "label_479", "label_472",
                                            "label_535"),
         unit="%", data_first=True, edit_length=SOIL_EDIT_LENGTH,
         abnormal=dict(grid="gridLayout_15", caption="label_565", data_grid="gridLayout_16", max_caption="label_408",
                       unit="calibrationSettingTempUnit_label_5", box="horizontalLayout_241", set_caption="label_566",
                       tip="cellularTip_23")),
    dict(q="Co2", row=6, grid="gridLayout_45", caption="label_453", text="CO2 Calibration",
         data_grid="gridLayout_46", labels=("label_456", "label_458", "label_459", "label_457", "label_454",
                                            "label_462"),
         unit="ppm"),
    dict(q="Temp", row=1, grid="gridLayout_38", caption="label_431", text="Temperature Calibration",
         data_grid="gridLayout_39", labels=("label_434", "calibrationSettingTempUnit_label_1", "label_437",
                                            "calibrationSettingTempUnit_label2", "label_432",
                                            "calibrationSettingTempUnit_label_3"),
         unit="\u00b0C", data_min_width=None, data_bottom=-1, button_policy=("Minimum", "Expanding"),
         abnormal=dict(grid="gridLayout_13", caption="label_538", data_grid="gridLayout_14", max_caption="label_405",
                       unit="calibrationSettingTempUnit_label_4", box="horizontalLayout_240", set_caption="label_539",
                       tip="cellularTip_18")),
    dict(q="Humi", row=4, grid="gridLayout_40", caption="label_438", text="Humidity Calibration",
         data_grid="gridLayout_41", labels=("label_441", "label_443", "label_444", "label_442", "label_439",
                                            "label_448"),
         unit="%", data_first=True),
    None,   # the header strip
    dict(q="Conductivity", row=7, grid="gridLayout_83", caption="label_559", text="Conductivity Calibration",
         data_grid="gridLayout_84", labels=("label_561", "label_572", "label_571", "label_562", "label_560",
                                            "label_573"),
         unit="us/cm"),
    dict(q="H2S", row=9, grid="gridLayout_95", caption="label_593", text="H2S",
         data_grid="gridLayout_96", labels=("label_595", "label_598", "label_597", "label_596", "label_594",
                                            "label_599"),
         unit="ppm"),
    dict(q="Illumi", row=5, grid="gridLayout_42", caption="label_446", text="Illumination Calibration",
         data_grid="gridLayout_44", labels=("label_449", "label_451", "label_452", "label_450", "label_447",
                                            "label_455"),
         unit="lux", unit22=FIXED),
    dict(q="Pressure", row=8, grid="gridLayout_100", caption="label_619", text="Pressure",
         data_grid="gridLayout_101", labels=("label_621", "label_624", "label_623", "label_622", "label_620",
                                             "label_625"),
         unit="kPa"),
]


def row_caption(name, text, **props):
    return label(name, text, **props, minsize=(186, 0), indent=20)


def data_frame(m):
    q = m["q"]
    crv_caption, unit02, cal_caption, unit13, fv_caption, unit22 = m["labels"]
    unit = m["unit"]
    cal_caption_props = {"policy": m["cal_caption_policy"]} if "cal_caption_policy" in m else {}
    button_props = {"policy": m["button_policy"]} if "button_policy" in m else {}
    raw = [
        At(0, 0, row_caption(crv_caption, "Current Raw Value")),
        At(0, 1, label("calibrationSetting%sCRV_label" % q, "")),
        At(0, 2, label(unit02, unit, policy=m.get("unit02", EXPANDING))),
    ]
    button = At(0, 3, W("QPushButton", "calibrationSetting%s_btn" % q, **button_props, minsize=(80, 20),
                        text="Calibration", ul=True))
    value = [
        At(1, 0, row_caption(cal_caption, "Calibration Value", **cal_caption_props)),
        At(1, 1, edit("calibrationSetting%s_lineedit" % q, m.get("edit_length", EDIT_LENGTH)), colspan=2),
        At(1, 3, label(unit13, unit, policy=m.get("unit13", FIXED))),
    ]
    final = [
        At(2, 0, row_caption(fv_caption, "Final Value")),
        At(2, 1, label("calibrationSetting%sFV_label" % q, "")),
        At(2, 2, label(unit22, unit, policy=m.get("unit22", EXPANDING))),
    ]
    cells = raw + [button] + value + final if m.get("button_first") else value + raw + [button] + final
    bottom = m.get("data_bottom", 0)
    min_width = m.get("data_min_width", 186)
    props = {"minsize": (min_width, 0)} if min_width else {}
    return W("QFrame", "calibrationSetting%sData_frame" % q, **props,
             layout=Grid(m["data_grid"], cells, margins=(0, 0, -1, bottom)))


def abnormal_frame(q, a, unit):
    stem = "calibrationSetting%sAbnormal" % q
    data = W("QFrame", stem + "Data_frame", layout=Grid(a["data_grid"], [
        At(0, 0, label(a["max_caption"], "Maximum Range", minsize=(186, 0), indent=20)),
        At(0, 1, label(stem + "Max_label", "", policy=("Minimum", "Preferred"))),
        At(0, 2, label(a["unit"], unit, policy=EXPANDING)),
        At(1, 0, HBox(a["box"], [
            label(a["set_caption"], "Set Value", policy=("Minimum", "Preferred"), indent=20),
            cellular_tip(a["tip"]),
        ])),
        At(1, 1, W("QSpinBox", stem + "Value_sb", policy=("Fixed", "Fixed"), minimum=10, maximum=90, step=10)),
    ], margins=(0, 0, -1, 0)))
    head = [
        At(0, 0, label(a["caption"], "Abnormal Value Prevention", **fixed_width(186))),
        At(0, 1, check(stem + "_cb", policy=("Minimum", "Fixed"))),
    ]
    data_cell = At(1, 0, data, colspan=2)
    cells = [data_cell] + head if a.get("help_first") else head + [data_cell]
    return W("QFrame", stem + "_frame", layout=Grid(a["grid"], cells, margins=(0, 0, 0, 0)))


def member(m):
    q = m["q"]
    head = [
        At(0, 0, label(m["caption"], m["text"], **fixed_width(186))),
        At(0, 1, check(m.get("cb", "calibrationSetting%s_cb" % q))),
    ]
    data = At(1, 0, data_frame(m), colspan=2)
    cells = [data] + head if m.get("data_first") else head + [data]
    if "abnormal" in m:
        cells.append(At(2, 0, abnormal_frame(q, m["abnormal"], m["unit"]), colspan=2))
    return At(m["row"], 0, frame("calibrationSetting%s_frame" % q, Grid(m["grid"], cells)))


def build():
    cells = []
    for m in MEMBERS:
        if m is None:
            cells.append(At(0, 0, header_strip("widget_200", "horizontalLayout_271", "label_430",
                                               "Calibration Settings", 27)))
        else:
            cells.append(member(m))
    return W("QGroupBox", "calibrationSetting_gb", title="",
             layout=Grid("gridLayout_37", cells, margins=(-1, 0, -1, -1)))
