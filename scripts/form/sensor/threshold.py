"""The threshold group: one row per quantity with its switch and the upper and
lower thresholds, data collecting interval, duration and lock time. In variant A
the duration and the lock time stand in sub-frames of their own, in variant B in
the data frame's grid."""

from uixml import W, At, Grid, HBox
from sensor.parts import (fixed_width, label, check, edit, adc_tip, frame, header_strip, DURATION_TIP,
                   LOCK_TIME_TIP)
from sensor.calibration import PAR_UNIT

MINIMUM = ("Minimum", "Preferred")

# The widest bound each quantity's rule and range admit, and the widest a unit
# switch writes ("-327.82" for -199.9 °C in °F); the others keep five.
BOUND_LENGTH = {"Temp": 7, "PAR": 7, "Soil": 6, "Distance": 6}


def bound(q, which):
    return edit("threshold%s%s_lineedit" % (q, which), BOUND_LENGTH.get(q, 5))


def over(name, width):
    return label(name, "Over", policy=MINIMUM, minsize=(width, 0), indent=20)


def below(name, width, text="Below"):
    return label(name, text, policy=MINIMUM, minsize=(width, 0), indent=20)


def unit(name, text):
    return label(name, text, policy=("Fixed", "Preferred"))


def time_caption(name, text):
    return label(name, text, policy=MINIMUM, minsize=(160, 0), indent=20)


def duration_caption(name):
    return time_caption(name, "Duration")


def lock_caption(name):
    return time_caption(name, "Lock Time")


def duration_edit(q):
    return edit("threshold%sContinueTime_lineedit" % q, 4)


def lock_edit(q):
    return edit("threshold%sLockTime_lineedit" % q, 5)


def collect_frame(q, grid, right, caption, caption_size, unit_name, unit_text, indent=20, minsize=True,
                  caption_policy=MINIMUM, edit_first=False):
    caption_cell = At(0, 0, label(caption, "Data Collecting Interval ", policy=caption_policy,
                                  minsize=caption_size, indent=indent))
    edit_cell = At(0, 1, edit("threshold%sCollectInterval_lineedit" % q, 4))
    cells = [edit_cell, caption_cell] if edit_first else [caption_cell, edit_cell]
    cells.append(At(0, 2, unit(unit_name, unit_text)))
    props = {"minsize": (0, 22)} if minsize else {}
    return W("QFrame", "threshold%sCollectInterval_frame" % q, **props,
             layout=Grid(grid, cells, margins=(0, 0, right, 0)))


def sub_frame(q, kind, box, caption, tip, unit_name, unit_text):
    """A variant A sub-frame: caption, help button, edit and unit in a row."""
    if kind == "Duration":
        items = [duration_caption(caption), adc_tip(tip, DURATION_TIP), duration_edit(q)]
    else:
        items = [lock_caption(caption), adc_tip(tip, LOCK_TIME_TIP), lock_edit(q)]
    items.append(unit(unit_name, unit_text))
    return W("QFrame", "threshold%s%s_frame" % (q, kind), minsize=(0, 22),
             layout=HBox(box, items, margins=(0, 0, 0, 0)))


def member(q, row, grid, caption, text, data_grid, cells, check_last=False):
    data = At(1, 0, W("QFrame", "thresholdSetting%sData_frame" % q,
                      layout=Grid(data_grid, cells, margins=(0, 0, -1, 0))), colspan=2)
    head = At(0, 0, label(caption, text, **fixed_width(186)))
    box = At(0, 1, check("thresholdSetting%s_cb" % q))
    items = [head, data, box] if check_last else [head, box, data]
    return At(row, 0, frame("thresholdSetting%s_frame" % q, Grid(grid, items)))


def temperature():
    q = "Temp"
    return member(q, 1, "gridLayout_52", "thresholdSettingName_label", "Temperature", "gridLayout_12", [
        At(2, 1, collect_frame(q, "gridLayout_73", 10, "label_546", (183, 22), "label_547", "min", indent=19),
           colspan=4),
        At(4, 1, sub_frame(q, "LockTime", "horizontalLayout_12", "label_634", "adcTip_33", "label_635", "min  "),
           colspan=4),
        At(3, 1, sub_frame(q, "Duration", "horizontalLayout_5", "label_632", "adcTip_26", "label_633", "min  "),
           colspan=4),
        At(1, 1, below("label_478", 182, "Below   ")),
        At(1, 3, bound(q, "Less")),
        At(1, 4, unit("thresholdTemLessUnit_label", "\u00b0C  ")),
        At(0, 1, over("label_476", 182)),
        At(0, 3, bound(q, "Grater")),
        At(0, 4, unit("thresholdTemGraterUnit_label", "\u00b0C")),
    ])


def par():
    q = "PAR"
    return member(q, 6, "gridLayout_66", "label_514", "PAR", "gridLayout_28", [
        At(1, 0, below("label_516", 160)),
        At(1, 2, bound(q, "Less"), colspan=2),
        At(1, 4, unit("label_311", PAR_UNIT)),
        At(5, 0, lock_caption("label_519")),
        At(5, 2, lock_edit(q), colspan=2),
        At(5, 4, unit("label_520", "min")),
        At(0, 0, over("label_515", 160)),
        At(0, 2, bound(q, "Grater"), colspan=2),
        At(0, 4, unit("label_310", PAR_UNIT)),
        At(4, 0, duration_caption("label_517")),
        At(4, 2, duration_edit(q), colspan=2),
        At(4, 4, unit("label_518", "min")),
        At(4, 1, adc_tip("adcTip_13", DURATION_TIP)),
        At(5, 1, adc_tip("adcTip_12", LOCK_TIME_TIP)),
        At(2, 0, collect_frame(q, "gridLayout_77", 60, "label_555", (182, 22), "label_554", "min"), colspan=5),
    ], check_last=True)


def soil():
    q = "Soil"
    return member(q, 3, "gridLayout_56", "label_485", "Soil Moisture", "gridLayout_53", [
        At(2, 0, collect_frame(q, "gridLayout_74", 0, "label_548", (183, 0), "label_549", "min", minsize=False),
           colspan=5),
        At(1, 0, below("label_487", 160)),
        At(1, 2, bound(q, "Less"), colspan=2),
        At(1, 4, unit("thresholdTemLessUnit_label_2", "%")),
        At(3, 0, duration_caption("label_488")),
        At(3, 2, duration_edit(q), colspan=2),
        At(3, 4, unit("label_489", "min")),
        At(4, 0, lock_caption("label_490")),
        At(4, 2, lock_edit(q), colspan=2),
        At(4, 4, unit("label_491", "min")),
        At(0, 0, over("label_486", 160)),
        At(0, 2, bound(q, "Grater"), colspan=2),
        At(0, 4, unit("thresholdTemGraterUnit_label_2", "%")),
        At(4, 1, adc_tip("adcTip_19", LOCK_TIME_TIP)),
        At(3, 1, adc_tip("adcTip_18", DURATION_TIP)),
    ])


def h2s():
    q = "H2S"
    return member(q, 11, "gridLayout_92", "label_588", "H2S", "gridLayout_93", [
        At(0, 0, over("label_589", 182)),
        At(0, 1, bound(q, "Grater"), colspan=2),
        At(0, 3, unit("label_320", "ppm  ")),
        At(3, 0, below("label_590", 182)),
        At(3, 1, bound(q, "Less"), colspan=2),
        At(3, 3, unit("label_319", "ppm")),
        At(6, 0, collect_frame(q, "gridLayout_94", 0, "label_591", (182, 22), "label_592", "min  "), colspan=4),
        At(4, 0, sub_frame(q, "Duration", "horizontalLayout_8", "label_606", "adcTip_29", "label_607", "min  "),
           colspan=4),
        At(5, 0, sub_frame(q, "LockTime", "horizontalLayout_9", "label_608", "adcTip_30", "label_609", "min  "),
           colspan=4),
    ])


def usual_variant_a(q, row, grid, caption, text, data_grid, labels, bound_unit, minute_unit, collect_grid,
                    boxes, tips, duration_row=3, lock_row=4, collect_last=False):
    """CO2, Conductivity and Pressure: over and below captions, the lower bound
    and both units before the upper bound, then the three frames."""
    over_caption, below_caption, lower_unit, upper_unit, collect_caption, collect_unit, \
        duration_caption_, duration_unit, lock_caption_, lock_unit = labels
    collect = At(2, 0, collect_frame(q, collect_grid, 0, collect_caption, (182, 22), collect_unit, minute_unit,
                                     edit_first=True), colspan=4)
    frames = [
        At(duration_row, 0, sub_frame(q, "Duration", boxes[0], duration_caption_, tips[0], duration_unit,
                                      minute_unit), colspan=4),
        At(lock_row, 0, sub_frame(q, "LockTime", boxes[1], lock_caption_, tips[1], lock_unit, minute_unit),
           colspan=4),
    ]
    frames = frames + [collect] if collect_last else [collect] + frames
    return member(q, row, grid, caption, text, data_grid, [
        At(0, 0, over(over_caption, 182)),
        At(1, 0, below(below_caption, 182)),
        At(1, 1, bound(q, "Less"), colspan=2),
        At(1, 3, unit(lower_unit, bound_unit)),
        At(0, 3, unit(upper_unit, bound_unit)),
        At(0, 1, bound(q, "Grater"), colspan=2),
    ] + frames)


def co2():
    return usual_variant_a("Co2", 7, "gridLayout_80", "label_556", "CO2", "gridLayout_81",
                           ("label_557", "label_558", "label_313", "label_314", "label_564", "label_563",
                            "label_567", "label_568", "label_570", "label_569"),
                           "ppm", "min", "gridLayout_82", ("horizontalLayout", "horizontalLayout_2"),
                           ("adcTip_22", "adcTip_23"))


def conductivity():
    return usual_variant_a("Conductivity", 8, "gridLayout_85", "label_574", "Conductivity", "gridLayout_86",
                           ("label_575", "label_576", "label_315", "label_316", "label_577", "label_578",
                            "label_579", "label_580", "label_581", "label_582"),
                           "us/cm", "min  ", "gridLayout_87", ("horizontalLayout_3", "horizontalLayout_4"),
                           ("adcTip_24", "adcTip_25"))


def pressure():
    return usual_variant_a("Pressure", 10, "gridLayout_97", "label_610", "Pressure", "gridLayout_98",
                           ("label_611", "label_612", "label_321", "label_323", "label_617", "label_618",
                            "label_613", "label_614", "label_615", "label_616"),
                           "kPa  ", "min  ", "gridLayout_99", ("horizontalLayout_10", "horizontalLayout_11"),
                           ("adcTip_31", "adcTip_32"), duration_row=4, lock_row=3, collect_last=True)


def illumination():
    q = "Illumination"
    return member(q, 9, "gridLayout_89", "label_583", " Illumination", "gridLayout_90", [
        At(0, 0, over("label_584", 182)),
        At(1, 0, below("label_585", 182)),
        At(1, 1, bound(q, "Less"), colspan=2),
        At(1, 3, unit("label_317", "lux")),
        At(0, 3, unit("label_318", "lux  ")),
        At(0, 1, bound(q, "Grater"), colspan=2),
        At(4, 0, sub_frame(q, "Duration", "horizontalLayout_7", "label_604", "adcTip_28", "label_605", "min  "),
           colspan=4),
        At(3, 0, sub_frame(q, "LockTime", "horizontalLayout_6", "label_602", "adcTip_27", "label_603", "min  "),
           colspan=4),
        At(2, 0, collect_frame(q, "gridLayout_91", 0, "label_586", (182, 22), "label_587", "min  "), colspan=4),
    ])


def distance():
    q = "Distance"
    return member(q, 5, "gridLayout_62", "label_503", "Distance / Level", "gridLayout_61", [
        At(0, 0, over("label_504", 160)),
        At(1, 0, below("label_505", 160)),
        At(1, 2, bound(q, "Less")),
        At(1, 3, unit("label_308", "m")),
        At(5, 0, lock_caption("label_508")),
        At(5, 2, lock_edit(q)),
        At(5, 3, unit("label_509", "min")),
        At(4, 0, duration_caption("label_506")),
        At(4, 2, duration_edit(q)),
        At(4, 3, unit("label_507", "min")),
        At(0, 2, bound(q, "Grater")),
        At(0, 3, unit("label_307", "m")),
        At(5, 1, adc_tip("adcTip_15", LOCK_TIME_TIP)),
        At(4, 1, adc_tip("adcTip_14", DURATION_TIP)),
        At(2, 0, collect_frame(q, "gridLayout_76", 0, "label_553", (183, 0), "label_552", "min", minsize=False,
                               caption_policy=("Fixed", "Preferred")), colspan=4),
    ])


def liquid():
    q = "Liquid"
    return member(q, 4, "gridLayout_60", "label_496", "Liquid Level", "gridLayout_57", [
        At(3, 0, duration_caption("label_499")),
        At(3, 2, duration_edit(q), colspan=2),
        At(3, 4, unit("label_500", "min")),
        At(0, 0, over("label_497", 160)),
        At(1, 0, below("label_498", 160)),
        At(1, 2, bound(q, "Less"), colspan=2),
        At(1, 4, unit("label_306", "m")),
        At(0, 2, bound(q, "Grater"), colspan=2),
        At(0, 4, unit("label_158", "m")),
        At(4, 0, lock_caption("label_501")),
        At(4, 2, lock_edit(q), colspan=2),
        At(4, 4, unit("label_502", "min")),
        At(3, 1, adc_tip("adcTip_16", DURATION_TIP)),
        At(4, 1, adc_tip("adcTip_17", LOCK_TIME_TIP)),
        At(2, 0, collect_frame(q, "gridLayout_75", 0, "label_551", (183, 0), "label_550", "min"), colspan=5),
    ])


def humidity():
    q = "Humi"
    return member(q, 2, "gridLayout_102", "thresholdSettingHumiName_label", "Humidity", "gridLayout_25", [
        At(0, 1, over("label_628", 160)),
        At(0, 3, bound(q, "Grater"), colspan=2),
        At(0, 5, unit("thresholdHumiGraterUnit_label", "%")),
        At(1, 1, below("label_601", 160)),
        At(1, 3, bound(q, "Less"), colspan=2),
        At(1, 5, unit("thresholdHumiLessUnit_label", "%")),
        At(4, 1, lock_caption("label_600")),
        At(4, 3, lock_edit(q), colspan=2),
        At(4, 5, unit("label_629", "min")),
        At(3, 1, duration_caption("label_626")),
        At(3, 3, duration_edit(q), colspan=2),
        At(3, 5, unit("label_627", "min")),
        At(4, 2, adc_tip("adcTip_20", LOCK_TIME_TIP)),
        At(2, 1, collect_frame(q, "gridLayout_103", 10, "label_631", (183, 22), "label_630", "min", indent=19),
           colspan=5),
        At(3, 2, adc_tip("adcTip_21", DURATION_TIP)),
    ])


def build():
    header = At(0, 0, header_strip(
        "widget_201", "horizontalLayout_285", "label_474", "Threshold Settings", 37,
        tip=adc_tip("adcTip_6", "<html><head/><body><p>When the value meets the threshold,the device will report "
                                "the value immediately.</p></body></html>"),
        spacer="horizontalSpacer_4"))
    cells = [temperature(), header, par(), soil(), h2s(), co2(), conductivity(), pressure(), illumination(),
             distance(), liquid(), humidity()]
    return W("QGroupBox", "thresholdSetting_gb", title="",
             layout=Grid("gridLayout_51", cells, margins=(-1, 0, -1, -1)))
