"""Page 7 of stackedWidget: the editor of one command: the condition row over
its six condition pages and three action rows, each over its three action pages."""

from compact import w, lay
from common import (pageTitleStyle, boldText16Style, text15Style, text15StyleNoBlank, greyPanelStyle,
                    blueTabHeaderStyle, lineEditFocusStyle)




TIME_EDIT_STYLE = (
    'QDateTimeEdit {\n        border-radius: 2px;\n        min-width: 40px;\n        border: 1px solid gray;\n'
    '        background: gray;\n\t\tfont-size:13px;\n\t\tfont-family:"Arial"\n}\n'
    'QDateTimeEdit:enabled {\n        color: rgb(0, 0, 0);\n\t\tbackground: white;\n}\n'
    'QDateTimeEdit:enabled:hover, QLineEdit:enabled:focus {\n        color: rgb(0, 0, 0);\n}\n'
    'QDateTimeEdit:!enabled {\n        color: rgb(180,180,180);\n   //     background: transparent;\n}\n'
    'QDateTimeEdit::up-button {\n        border-top-right-radius: 4px;\n'
    '        border-left: 1px solid rgb(255, 255, 255);\n  \n\t\tbackground: rgb(85, 170, 0);\n}\n'
    'QDateTimeEdit::up-button:!enabled {\n        border-left: 1px solid gray;\n'
    '        background: transparent;\n}\n'
    'QDateTimeEdit::up-button:enabled:hover {\n        background: rgb(255, 255, 255, 30);\n}\n'
    'QDateTimeEdit::down-button {\n        border-bottom-right-radius: 4px;\n'
    '        border-left: 1px solid rgb(100, 100, 100);\n        background: rgb(50, 50, 50);\n}\n'
    'QDateTimeEdit::down-button:!enabled {\n        border-left: 1px solid gray;\n'
    '        background: transparent;\n}\n'
    'QDateTimeEdit::down-button:enabled:hover {\n        background: rgb(255, 255, 255, 30);\n}')

ACTIONS = ["", "Send a status message", "Send a custom message", "Send an alarm", "Output1", "Output2",
           "Restart the device"]
UNITS = ["s", "ms", "min"]
CONDITIONS = ["", "Time(0 time zone)", "The signal is weak", "Digital Input1", "Digital Input2",
              "Digital Input1 or Digital Input2", "Digital Input1 and Digital Input2", "Received an message",
              "The device restarts ", "Analog1", "Analog2", "Channel"]
LEVELS = ["will be activate", "will be de-activate", "will change state", "will follow the input to change"]
WEEKDAYS = ["Every Day", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
INPUT_LEVELS = ["goes active (rising edge-triggered)", "goes inactive (falling edge-triggered)",
                "changes state(trigger on rising or falling edge)", "is active (high level triggered)",
                "is inactive (low level triggered)"]
MUDBUS_STATES = ["false", "true", "above", "below", "within"]
LOCKOUT_RICH = ('<html><head/><body><p><span style=" font-size:10pt;">It will not be allowed to trigger '
                'again until the locktime has elapsed.</span></p></body></html>')
LOCKOUT_PLAIN = "It will not be allowed to trigger again until the locktime has elapsed."
CUSTOM_MESSAGE_HINT = ("Only letter, number, comma, period, separator,blank and  exclamation mark are allowed, "
                       "and the maximum character length is 60.")
CONTAIN_HINT = ("Only letter, number, comma, period, separator and  exclamation mark are allowed, and the "
                "maximum character length is 60.")
CONTINUED_FOR = "is continued  for     "


def digit_field(name, geom=None, text="0", maxlen=8, font=11, **kw):
    if geom is not None:
        kw["geom"] = geom
    if text is not None:
        kw["value"] = text
    if maxlen is not None:
        kw["maxlen"] = maxlen
    return w("QLineEdit", name, font=font, digits=True, align="right", **kw)


def continue_group(frame, place, caption, field, unit, unit_font):
    return w("QFrame", frame,
             w("QLabel", caption, geom=(1, 1, 112, 25), font=11, text=CONTINUED_FOR),
             digit_field(field, geom=(133, 1, 51, 25)),
             w("MyCombobox", unit, geom=(190, 1, 45, 25), policy=("Expanding", "Fixed"), items=UNITS, **unit_font),
             geom=place)


def lockout_group(frame, place, field, field_at, unit, unit_at, unit_font):
    return w("QFrame", frame,
             digit_field(field, geom=field_at + (51, 20)),
             w("MyCombobox", unit, geom=unit_at + (45, 20), items=UNITS, **unit_font),
             geom=place, tipdur=2, tooltip=LOCKOUT_RICH)


def lockout_check(name, place):
    return w("QCheckBox", name, geom=place + (131, 16), font=11, tooltip=LOCKOUT_PLAIN, text="Set lockout time")


def condition_pages():
    arial10 = dict(font=10)
    timeis = w("QWidget", "timeis_page",
               w("QDateTimeEdit", "timeisTime_tde", geom=(460, 20, 71, 25), font="Arial", style=TIME_EDIT_STYLE,
                 section="HourSection", display_format="hh:mm"),
               w("MyCombobox", "timeisDay_cbx", geom=(300, 20, 111, 25), font=10, items=WEEKDAYS),
               w("QLabel", "timeToLocalTip_label", geom=(50, 50, 811, 21), text=""))
    in_output = w("QWidget", "in_output_page",
                  w("MyCombobox", "inputLevel_cbx", geom=(300, 20, 321, 24), font=11, items=INPUT_LEVELS),
                  continue_group("continuedSec_frame", (60, 50, 251, 31), "label_19", "continuedSec_lineedit",
                                 "continueTime_cbx", arial10),
                  lockout_group("locktime_frame", (180, 80, 121, 31), "lockouttime_lineedit", (13, 10),
                                "setLockoutTime_cbx", (70, 10), arial10),
                  lockout_check("setLockouTime_cb", (60, 90)))
    message = w("QWidget", "message_page",
                w("QLabel", "label_21", geom=(300, 20, 81, 21), font="bold", style=boldText16Style, text="containing"),
                w("QTextEdit", "ifContain_textedit", geom=(410, 20, 341, 61), font=10, placeholder=CONTAIN_HINT))
    analog_unit = dict(font="Arial", style_tr=text15StyleNoBlank)
    analog_field = dict(policy=("Maximum", "Fixed"), maxw=60)
    unit_label = lambda name: w("QLabel", name, policy=("Expanding", "Preferred"), font="Arial", text="Ma")
    analog = w("QWidget", "page_4",
               continue_group("continuedSecAnalog_frame", (50, 50, 251, 31), "label_25",
                              "continuedSecAnalog_lineedit", "continueTimeAnalog_cbx", analog_unit),
               w("MyCombobox", "analogStatus_cbx", geom=(310, 20, 81, 25), policy=("Expanding", "Fixed"),
                 font="Arial", style=text15Style, items=["above", "below", "within"]),
               lockout_group("locktimeAnalog_frame", (170, 80, 121, 31), "lockouttimeAnalog_lineedit", (13, 10),
                             "setLockoutTimeAnalog_cbx", (70, 10), analog_unit),
               lockout_check("setLockouTimeAnalog_cb", (50, 90)),
               w("QFrame", "above_frame",
                 lay("QHBoxLayout", "horizontalLayout_82",
                     digit_field("aboveMa_lineedit", text=None, maxlen=7, **analog_field),
                     unit_label("aboveUint_label"),
                     margins=0),
                 geom=(420, 18, 121, 31)),
               w("QFrame", "with_frame",
                 lay("QHBoxLayout", "horizontalLayout_83",
                     digit_field("withMa1_lineedit", maxlen=5, minw=60, **analog_field),
                     unit_label("withUint1_label"),
                     w("QLabel", "label_220", font=11, text="to"),
                     digit_field("withMa2_lineedit", maxlen=5, minw=60, **analog_field),
                     unit_label("withUint2_label"),
                     margins=0),
                 geom=(420, 18, 198, 31)),
               zorder=["with_frame", "continuedSecAnalog_frame", "analogStatus_cbx", "locktimeAnalog_frame",
                       "setLockouTimeAnalog_cb", "above_frame"])
    mudbus = w("QWidget", "page_9",
               w("QFrame", "mudbusWith_frame",
                 digit_field("mudbusWithMa1_lineedit", geom=(0, 0, 81, 25), maxlen=5),
                 w("QLabel", "label_163", geom=(90, 0, 31, 25), font=11, text="to"),
                 digit_field("mudbusWithMa2_lineedit", geom=(110, 0, 81, 25), maxlen=5),
                 geom=(530, 20, 211, 31)),
               w("MyCombobox", "mudbusStatus_cbx", geom=(420, 20, 81, 25), policy=("Expanding", "Fixed"), font=10,
                 items=MUDBUS_STATES),
               w("QFrame", "mudbusAbove_frame",
                 digit_field("mudbusAboveMa_lineedit", geom=(0, 0, 81, 25), maxlen=5),
                 geom=(530, 20, 131, 31)),
               w("MyCombobox", "mudbusChannelStatus_cbx", geom=(280, 20, 111, 25), policy=("Expanding", "Fixed"),
                 font=10),
               lockout_check("setLockouTimeMudbus_cb", (50, 90)),
               lockout_group("locktimeMudbus_frame", (180, 80, 121, 31), "lockouttimeMudbus_lineedit", (3, 10),
                             "setLockoutTimeMudbus_cbx", (60, 10), arial10),
               continue_group("continuedSecMudbus_frame", (50, 50, 251, 31), "label_164",
                              "continuedSecMudbus_lineedit", "continueTimeMudbus_cbx", arial10))
    return [w("QWidget", "empty_page"), timeis, in_output, message, analog, mudbus]


# Value frames of the output pages, in creation order per page:
# (frame, is a QFrame, place, layout widget, its place, layout, caption, caption text, field, unit)
OUTPUT_FRAMES = {
    1: [("lowLevel1_frame", False, (500, 40, 161, 41), "layoutWidget_43", (0, 10, 161, 24), "horizontalLayout_2",
         "label_35", "Low level", "lowLevelSec1_lineedit", "lowLevelSec1_cbx"),
        ("highLevel1_frame", True, (300, 40, 171, 41), "layoutWidget_44", (0, 10, 161, 24), "horizontalLayout_4",
         "label_33", "High level", "highLevelSec1_lineedit", "highLevelSec1_cbx"),
        ("delayTime1_frame", True, (60, 40, 181, 41), "layoutWidget_45", (0, 10, 180, 25), "horizontalLayout_5",
         "label_24", "Delay Time", "delayTimeSec1_lineedit", "delayTimeSec1_cbx"),
        ("durationWaveform1_frame", True, (690, 40, 131, 41), "layoutWidget_46", (2, 10, 111, 25),
         "horizontalLayout_14", "label_28", "Counter", "durationWaveform1_lineedit", None),
        ("duration1_frame", True, (300, 40, 171, 41), "layoutWidget_47", (2, 10, 163, 25), "horizontalLayout_3",
         "label_26", "Duration", "durationSec1_lineedit", "durationSec1_cbx")],
    2: [("delayTime2_frame", True, (60, 40, 191, 31), "layoutWidget_38", (0, 0, 183, 25), "horizontalLayout_6",
         "label_38", "Delay Time", "delayTimeSec2_lineedit", "delayTimeSec2_cbx"),
        ("lowLevel2_frame", True, (500, 40, 171, 31), "layoutWidget_39", (0, 0, 167, 25), "horizontalLayout_9",
         "label_44", "Low level", "lowLevelSec2_lineedit", "lowLevelSec2_cbx"),
        ("highLevel2_frame", True, (300, 40, 171, 31), "layoutWidget_40", (0, 0, 161, 24), "horizontalLayout_8",
         "label_42", "High level", "highLevelSec2_lineedit", "highLevelSec2_cbx"),
        ("duration2_frame", True, (300, 40, 171, 31), "layoutWidget_41", (0, 0, 163, 25), "horizontalLayout_7",
         "label_40", "Duration", "durationSec2_lineedit", "durationSec2_cbx"),
        ("durationWaveform2_frame", True, (690, 40, 131, 31), "layoutWidget_42", (0, 0, 111, 25),
         "horizontalLayout_16", "label_48", "Counter", "durationWaveform2_lineedit", None)],
    3: [("delayTime3_frame", True, (60, 40, 191, 31), "layoutWidget_2", (0, 0, 180, 25), "horizontalLayout_10",
         "label_57", "Delay Time", "delayTimeSec3_lineedit", "delayTimeSec3_cbx"),
        ("duration3_frame", True, (300, 40, 171, 31), "layoutWidget_4", (0, 0, 163, 25), "horizontalLayout_11",
         "label_59", "Duration", "durationSec3_lineedit", "durationSec3_cbx"),
        ("lowLevel3_frame", True, (500, 40, 161, 31), "layoutWidget_6", (0, 0, 167, 25), "horizontalLayout_13",
         "label_63", "Low level", "lowLevelSec3_lineedit", "lowLevelSec3_cbx"),
        ("durationWaveform3_frame", True, (690, 40, 121, 31), "layoutWidget_28", (0, 0, 111, 25),
         "horizontalLayout_18", "label_67", "Counter", "durationWaveform3_lineedit", None),
        ("highLevel3_frame", True, (300, 40, 171, 31), "layoutWidget_37", (0, 0, 161, 24), "horizontalLayout_12",
         "label_61", "High level", "highLevelSec3_lineedit", "highLevelSec3_cbx")],
}
MESSAGE_CAPTIONS = {1: "label_23", 2: "label_37", 3: "label_56"}


def value_field(name):
    kw = dict(maxw=50)
    if name.startswith("highLevel"):
        kw = {}
    maxlen = None if name.startswith("durationWaveform") else 8
    if name == "lowLevelSec1_lineedit":
        kw["style"] = lineEditFocusStyle
    elif name in ("highLevelSec1_lineedit", "highLevelSec2_lineedit"):
        kw["style"] = greyPanelStyle
    elif name == "highLevelSec3_lineedit":
        kw["style_tr"] = greyPanelStyle  # this one comes with the texts
    elif name == "delayTimeSec1_lineedit":
        kw["direction"] = "LeftToRight"
    return digit_field(name, maxlen=maxlen, **kw)


def unit_box(name):
    if name.startswith("highLevel"):
        kw = dict(style=greyPanelStyle, items=UNITS)
        if name == "highLevelSec1_cbx":
            kw["policy"] = ("Preferred", "Fixed")
        return w("QComboBox", name, **kw)
    kw = dict(font=10, items=UNITS)
    if name == "delayTimeSec1_cbx":
        kw["policy"] = ("Expanding", "Fixed")
    return w("MyCombobox", name, **kw)


def action_stack(n, place):
    frames = []
    for (frame, is_frame, fplace, lw, lwplace, layout, caption, caption_text, field, unit) in OUTPUT_FRAMES[n]:
        items = [w("QLabel", caption, font=10, text=caption_text), value_field(field)]
        if unit:
            items.append(unit_box(unit))
        lw_kw = dict(style="background-color:#edf2f6;") if lw == "layoutWidget_37" else {}
        inner = w("QWidget", lw, lay("QHBoxLayout", layout, *items, margins=0), geom=lwplace, **lw_kw)
        frames.append(w("QFrame" if is_frame else "QWidget", frame, inner, geom=fplace))
    zorder = ()
    if n == 3:
        zorder = ["level3_cbx", "delayTime3_frame", "lowLevel3_frame", "durationWaveform3_frame",
                  "highLevel3_frame", "duration3_frame"]
    output = w("QWidget", "output%d_page" % n,
               w("MyCombobox", "level%d_cbx" % n, geom=(300, 10, 271, 22), font=11, items=LEVELS, current=0),
               *frames, zorder=zorder)
    cus = w("QWidget", "cusMess%d_page" % n,
            w("QTextEdit", "thenContent%d_textedit" % n, geom=(410, 10, 341, 61), font=10,
              placeholder=CUSTOM_MESSAGE_HINT),
            w("QLabel", MESSAGE_CAPTIONS[n], geom=(300, 10, 81, 21), font="bold", style=boldText16Style, text="content is"))
    return w("QStackedWidget", "then%d_stackedWidget" % n, w("QWidget", "empty%d_page" % n), cus, output,
             geom=place, current=2)


def build():
    caption = dict(font="bold", style=boldText16Style)
    add_tip = "<html><head/><body><p>Click to add action setup</p></body></html>"
    editor = w("QFrame", "frame_12",
               w("MyCombobox", "if_cbx", geom=(80, 20, 201, 24), font=10, items=CONDITIONS),
               w("QLabel", "label_17", geom=(48, 15, 21, 31), text="If", **caption),
               w("MyCombobox", "then3_cbx", geom=(80, 310, 201, 22), font=10, items=ACTIONS),
               w("MyCombobox", "then2_cbx", geom=(80, 220, 201, 22), font=10, items=ACTIONS),
               w("QLabel", "then2_label", geom=(38, 220, 41, 21), text="Then", **caption),
               w("QLabel", "then3_label", geom=(38, 310, 51, 21), text="Then", **caption),
               w("QLabel", "label_18", geom=(38, 130, 51, 21), text="Then", **caption),
               w("MyCombobox", "then1_cbx", geom=(80, 130, 201, 22), font=10, items=ACTIONS),
               w("QToolButton", "thenDel3_btn", geom=(320, 310, 31, 21), tooltip="Click to delete action setup",
                 statustip="", text="", tiptype="Delete"),
               w("QToolButton", "thenAdd1_btn", geom=(285, 130, 31, 21), tooltip=add_tip, text="", tiptype="Add"),
               w("QToolButton", "thenDel2_btn", geom=(320, 220, 31, 21),
                 tooltip="<html><head/><body><p>Click to delete action setup</p></body></html>",
                 statustip="", text="", tiptype="Delete"),
               w("QToolButton", "thenAdd2_btn", geom=(285, 220, 31, 21), tooltip=add_tip, text="", tiptype="Add"),
               action_stack(3, (30, 300, 881, 81)),
               action_stack(2, (30, 210, 881, 81)),
               action_stack(1, (30, 120, 881, 81)),
               w("QStackedWidget", "if_stackedWidget", *condition_pages(), geom=(30, 0, 881, 111), current=2),
               w("QPushButton", "settingEditSave_btn", geom=(720, 400, 75, 23), font="Arial", text="Save", ul=True),
               w("QPushButton", "settingEditCancel_btn", geom=(820, 400, 75, 23), font="Arial", text="Cancel",
                 ul=True),
               geom=(40, 141, 931, 441),
               zorder=["then3_stackedWidget", "then3_label", "then3_cbx", "then2_stackedWidget",
                       "then1_stackedWidget", "if_stackedWidget", "then2_cbx", "then2_label", "label_17", "label_18",
                       "if_cbx", "then1_cbx", "thenDel2_btn", "thenAdd2_btn", "thenDel3_btn", "settingEditSave_btn",
                       "settingEditCancel_btn", "thenAdd1_btn"])
    return w("QWidget", "page",
             w("QFrame", "settingEditTitleBar_frame",
               w("QLabel", "label_46", geom=(20, 10, 221, 41), font="bold", style=pageTitleStyle,
                 text="Setting > Setting-Edit"),
               geom=(0, 0, 1011, 61)),
             w("QFrame", "frame_13",
               w("QLabel", "settingEditTitle_label", geom=(40, 10, 321, 21), font="bold",
                 style='color: rgb(255, 255, 255);font-size:14px;font-family:"Arial";font-weight:bold',
                 text="Configuration for command NO."),
               geom=(40, 100, 931, 41), style=blueTabHeaderStyle),
             editor,
             zorder=["frame_13", "settingEditTitleBar_frame", "frame_12"])
