"""Page 5 of stackedWidget: the Modbus channel table, 16 rows built (the
program uses rows 1 to 8)."""

from compact import w, lay, sp
from common import pageTitleStyle, text15Style, text13Style, blueTabHeaderStyle


REGISTER_TYPES = ["Coil", "Discrete", "Input Register(INT16)", "Input Register(INT32)", "Input Register(Float)",
                  "Holding Register(INT16)", "Holding Register(INT32)", "Holding Register(Float)",
                  "Input Register(INT32 with upper 16 bits)", "Input Register(INT32 with lower 16 bits)",
                  "Holding Register(INT32 with upper 16 bits)", "Holding Register(INT32 with lower 16 bits)"]
CHANNEL_IDS = [str(i) for i in range(1, 9)]

# Row n: data widget, its layout, the seven spacer widgets (layout items 2 to 14).
ROW_NAMES = {
    1: ("mudbusbusChannelData1_widget", "horizontalLayout_55", [19, 20, 21, 22, 23, 24, 25]),
    2: ("widget_4", "horizontalLayout_56", [27, 34, 28, 29, 30, 31, 33]),
    3: ("widget_5", "horizontalLayout_57", [35, 36, 37, 38, 39, 40, 41]),
    4: ("widget_6", "horizontalLayout_58", [43, 44, 45, 46, 47, 48, 49]),
    5: ("widget_7", "horizontalLayout_59", [51, 52, 53, 54, 55, 56, 57]),
    6: ("widget_8", "horizontalLayout_71", [59, 60, 61, 62, 63, 64, 65]),
    7: ("widget_9", "horizontalLayout_161", [67, 68, 69, 70, 71, 72, 73]),
    8: ("widget_10", "horizontalLayout_162", [75, 76, 77, 78, 79, 80, 81]),
    9: ("widget_11", "horizontalLayout_163", [83, 84, 85, 86, 87, 88, 89]),
    10: ("widget_12", "horizontalLayout_164", [91, 92, 93, 94, 95, 96, 97]),
    11: ("widget_13", "horizontalLayout_165", [99, 100, 101, 102, 103, 104, 105]),
    12: ("widget_14", "horizontalLayout_166", [107, 108, 109, 110, 111, 112, 113]),
    13: ("widget_15", "horizontalLayout_167", [115, 116, 117, 118, 119, 120, 121]),
    14: ("widget_16", "horizontalLayout_168", [123, 124, 125, 126, 127, 128, 129]),
    15: ("widget_17", "horizontalLayout_169", [131, 132, 133, 134, 135, 136, 137]),
    16: ("widget_18", "horizontalLayout_170", [139, 140, 141, 142, 143, 144, 145]),
}


def role(n, base, suffix):
    """Row 1's role widgets carry no number: modbusChannelName_lineedit, modbusChannelName2_lineedit, ..."""
    return "%s%s%s" % (base, "" if n == 1 else n, suffix)


def spacer_widget(name):
    return w("QWidget", name, minsize=(20, 17), maxw=20)


def channel_row(n):
    data, layout, spacers = ROW_NAMES[n]
    s = ["widget_%d" % i for i in spacers]
    edit = lambda name, width=None, **kw: w(
        "QLineEdit", name, policy=("Expanding", "Expanding") + kw.pop("stretch", ()),
        **(dict(minw=width, maxw=width) if width else {}), font="Arial", digits=True, align="centre", **kw)
    fetch_flag_kw = dict(iconsize=(23, 23)) if n > 1 else dict(text="")
    items = [
        w("MyCombobox", role(n, "modbusChannelId", "_cbx"), policy=("Fixed" if n == 1 else "Maximum", "Expanding"),
          minw=40, maxw=40, font="Arial", items=CHANNEL_IDS, current=0 if n == 1 else -1),
        spacer_widget(s[0]),
        edit(role(n, "modbusChannelName", "_lineedit"), 80, maxlen=12),
        spacer_widget(s[1]),
        edit(role(n, "modbusChannelSlaveID", "_lineedit"), 37, maxlen=5, stretch=(5, 0)),
        spacer_widget(s[2]),
        edit(role(n, "modbusChannelAddr", "_lineedt"), 37, maxlen=5),
        spacer_widget(s[3]),
        edit(role(n, "modbusChannelNum", "_lineedit"), 37, maxlen=1),
        spacer_widget(s[4]),
        w("MyCombobox", role(n, "modbusChannelType", "_cbx"), policy=("Expanding", "Expanding"), minw=170,
          font="Arial", items=REGISTER_TYPES, current=2, ul=True),
        spacer_widget(s[5]),
        w("QCheckBox", role(n, "modbusChannelSign", "_cb"), text=""),
        spacer_widget(s[6]),
        # minimum 47 over maximum 37: the field ends up 47 wide
        w("QLineEdit", role(n, "modbusChannelDp", "_lineedit"), policy=("Expanding", "Expanding"), minw=47,
          maxw=37, font="Arial", digits=True, maxlen=5, align="centre"),
        spacer_widget("dp%d_space" % n),
        edit(role(n, "modbusChannelCurVal", "_lineedit"), 37, readonly=True),
        w("QToolButton", "modbusChannelFetchFlag%d_btn" % n, statustip="", tiptype="SuccFail", **fetch_flag_kw),
        w("QPushButton", "modbusChannelFetch%d_btn" % n, policy=("Maximum", "Maximum"), minsize=(40, 20),
          font="Arial", text="Fetch", ul=True),
        sp(40, 20, "Expanding", "Minimum"),
    ]
    return w("QFrame", "modbusChannel%d_frame" % n,
             w("QToolButton", "modbusChannelAdd%d_btn" % n, geom=(895, 10, 31, 31), text="", tiptype="Add"),
             w("QToolButton", "modbusChannelDel%d_btn" % n, geom=(865, 10, 31, 31), statustip="", text="",
               tiptype="Delete"),
             w("QWidget", data, lay("QHBoxLayout", layout, *items, margins=(0, 6, -1, 6)), geom=(18, 6, 851, 35)),
             policy=("Maximum", "Maximum"), minsize=(929, 45))


def build():
    header = lambda name, place, text, **kw: w("QLabel", name, geom=place, font="Arial", style=text15Style, text=text,
                                               align="centre", **kw)
    expanding = ("Expanding", "Expanding")
    return w("QWidget", "page_8",
             w("QFrame", "channelTitleBar_frame",
               w("QLabel", "label_144", geom=(20, 10, 191, 41), font="bold", style=pageTitleStyle, text="Channel >"),
               geom=(0, 0, 1001, 61)),
             w("QWidget", "layoutWidget_13",
               lay("QHBoxLayout", "horizontalLayout_31",
                   w("QLabel", "label_146", text="Max Resp Time"),
                   w("QLineEdit", "maxRespTime_lineedit", policy=expanding, maxlen=4),
                   w("QLabel", "label_149", text="ms"),
                   margins=0),
               geom=(370, 80, 272, 31)),
             w("QWidget", "layoutWidget_24",
               lay("QHBoxLayout", "horizontalLayout_42",
                   w("QLabel", "label_147", text="Max Retry Times"),
                   w("QLineEdit", "maxRetryTimes_lineedit", policy=expanding, maxlen=1),
                   margins=0),
               geom=(690, 80, 251, 31)),
             w("QFrame", "frame_22",
               header("label_168", (90, 10, 81, 21), "Name"),
               header("label_169", (190, 10, 61, 21), "Slave ID"),
               header("label_170", (260, 10, 61, 21), "Address"),
               header("label_171", (330, 10, 61, 21), "Quantity", maxw=96),
               header("label_172", (410, 10, 161, 21), "Type"),
               header("label_174", (590, 10, 51, 21), "Sign"),
               header("modbuschannelDpTitle_label", (650, 0, 71, 41), "Decimal\nPlace"),
               header("label_186", (0, 10, 91, 21), "Channel ID"),
               header("modbuschannelCurValTitle_label", (740, 10, 41, 21), "Value"),
               geom=(20, 130, 951, 41), style=blueTabHeaderStyle),
             w("QFrame", "frame_23",
               w("QScrollArea", "mudbusChannel_scrollArea",
                 w("QWidget", "mudbusChannel_scrollAreaWidget",
                   w("QWidget", "layoutWidget_58",
                     lay("QVBoxLayout", "verticalLayout_5",
                         *[channel_row(n) for n in range(1, 17)],
                         w("QFrame", "frame_20",
                           w("QPushButton", "modbusChannelSave_btn", geom=(18, 7, 81, 21), font="Arial", text="Save",
                             ul=True),
                           w("QLabel", "upTo8Channels_label_3", geom=(680, 0, 231, 31), font="Arial",
                             style="color: rgb(0, 0, 255);\n" + text13Style, text="Up to 8 channels", align="right"),
                           policy=("Maximum", "Maximum"), minsize=(929, 31)),
                         sp(20, 17, "Minimum", "Expanding"),
                         margins=0),
                     geom=(0, 0, 931, 855)),
                   geom=(0, 0, 930, 900)),
                 geom=(0, 0, 951, 451), hsb_off=True, resizable=False),
               geom=(20, 170, 951, 451)),
             w("QWidget", "layoutWidget5",
               lay("QHBoxLayout", "horizontalLayout_25",
                   w("QLabel", "label_145", text="Execution Interval"),
                   w("QLineEdit", "executionInterval_lineedit", policy=expanding, maxlen=3),
                   w("QLabel", "label_148", text="ms"),
                   margins=0),
               geom=(30, 80, 281, 31)))
