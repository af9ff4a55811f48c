"""Page 2 of general_stackedWidget: the RK44-P4 LoRaWAN node. tabWidget_4's tab
index is the read selector: Basic, Serial, GPIO, AI."""

from uixml import W, F, At, Grid, HBox, VBox, HSpacer, VSpacer, D
from common import (UNBOUNDED, text13Style, text14Style, blueTabHeaderStyle, whiteButtonStyle,
                    tip_button)


def fixed_width(w):
    return dict(minsize=(w, 0), maxsize=(w, UNBOUNDED))


def fixed_height(h):
    return dict(minsize=(0, h), maxsize=(UNBOUNDED, h))


TRAILER = dict(policy=("Preferred", "Preferred"), font=F(10), align="left")
TAB_BUTTON = dict(policy=("Maximum", "Maximum"), minsize=(70, 20), ul=True)

# --- Basic tab -------------------------------------------------------------


def basic_row(frame, layout, right, items):
    return W("QFrame", frame, **fixed_height(40), layout=HBox(layout, items, margins=(250, 0, right, 0)))


def password_row(frame, layout, label, label_props, caption, edit, edit_props, trailer):
    return W("QFrame", frame, **fixed_height(40), layout=HBox(layout, [
        W("QLabel", label, **label_props, text=caption),
        W("QLineEdit", edit, **edit_props, maxlen=6, echo="Password"),
        W("QLabel", trailer, **TRAILER, text=""),
    ], margins=(250, 0, 250, 0)))


def basic_tab():
    narrow_caption = dict(policy=("Maximum", "Preferred"), minsize=(190, 0), maxsize=(150, UNBOUNDED),
                          align="left")
    switch_caption = dict(policy=("Maximum", "Preferred"), maxsize=(190, UNBOUNDED))
    box = fixed_height(23)
    min_pref = dict(policy=("Minimum", "Preferred"), minsize=(190, 0))
    change_password = W("QFrame", "p4ChannelChangePwd_frame", maxsize=(UNBOUNDED, 122),
                        layout=VBox("verticalLayout_29", [
                            password_row("frame_74", "horizontalLayout_177", "label_315",
                                         dict(minsize=(190, 0)), "Old Password", "p4OldPwd_lineedit",
                                         {}, "label_316"),
                            password_row("frame_75", "horizontalLayout_178", "label_317", min_pref,
                                         "New Password" + " " * 15, "p4NewPwd_lineedit",
                                         dict(policy=("Expanding", "Fixed")), "label_318"),
                            password_row("frame_76", "horizontalLayout_179", "label_319", min_pref,
                                         "Confirm Password" + " " * 5, "p4ReNewPwd_lineedit", {},
                                         "label_320"),
                        ], margins=(0, 0, 0, 0)))
    cells = [
        At(9, 0, VSpacer("p4Basic_bottomSpacer", 20, 18), colspan=2),
        At(7, 0, change_password, colspan=2),
        At(6, 0, basic_row("p4ChangePwd_frame", "horizontalLayout_176", 250, [
            W("QLabel", "p4ChangePwd_label", **switch_caption, text="Change Password" + " " * 7),
            W("QCheckBox", "p4ChangePwd_cb", **box, text=""),
        ]), colspan=2),
        At(4, 0, basic_row("outEn1_frame", "horizontalLayout_200", 250, [
            W("QLabel", "p4ChangePwd_label_2", **switch_caption, text="Interface 1 (Pin2)\n   3V3 Output"),
            W("QCheckBox", "outEn1_cb", **box, text=""),
        ]), colspan=2),
        At(0, 0, basic_row("p4DeviceName_frame", "horizontalLayout_173", 263, [
            W("QLabel", "deviceName_label_9", **fixed_width(190), align="left", text="Device ID"),
            W("QLineEdit", "p4DeviceName_lineEdit", readonly=True),
        ]), colspan=2),
        At(2, 0, basic_row("p4Reporting_frame", "horizontalLayout_175", 250, [
            W("QLabel", "label_302", **narrow_caption, text="Reporting Interval"),
            W("QLineEdit", "p4ReportInterval_lineedit", maxlen=5),
            W("QLabel", "label_304", **TRAILER, text="s"),
        ]), colspan=2),
        At(5, 0, basic_row("outEn2_frame", "horizontalLayout_202", 250, [
            W("QLabel", "p4ChangePwd_label_4", **switch_caption, text="Interface 2 (Pin2)\n   3V3 Output"),
            W("QCheckBox", "outEn2_cb", **box, text=""),
        ]), colspan=2),
        At(8, 0, W("QFrame", "p4Reporting_frame_2", **fixed_height(40), shape="NoFrame",
                   layout=HBox("horizontalLayout_180", [
                       W("QPushButton", "p4BasicSave_btn", policy=("Maximum", "Maximum"),
                         minsize=(70, 20), font=F(), ul=True, text="Save"),
                       W("QLabel", "label_321", text=""),
                   ], margins=(250, D, D, D))), colspan=2),
        At(1, 0, basic_row("p4Description_lineEdit_frame", "horizontalLayout_174", 263, [
            W("QLabel", "description_label_3", **fixed_width(190), align="left", text="Description"),
            W("QLineEdit", "p4Description_lineEdit", ph="This is a device for ... "),
        ]), colspan=2),
        At(3, 0, basic_row("p4KeepPower_frame", "horizontalLayout_221", 250, [
            W("QLabel", "label_306", **narrow_caption, text="The device returns to \nthe power supply state"),
            W("MyCombobox", "p4keepPower_cbx", policy=("Expanding", "Fixed"),
              items=["Power off", "Power on", "Last working status"]),
        ])),
    ]
    return W("QWidget", "tab_10", tab="Basic", children=[
        W("QScrollArea", "p4Basic_scrollArea", geo=(0, 0, 941, 451), resizable=True, children=[
            W("QWidget", "p4Basic_scrollAreaWidget", geo=(0, 0, 922, 514),
              layout=Grid("gridLayout_14", cells)),
        ]),
    ])


# --- Serial tab ------------------------------------------------------------

SERIAL_CAPTION = dict(policy=("Maximum", "Preferred"), minsize=(239, 0), maxsize=(210, UNBOUNDED),
                      font=F(10))
BRIDGE_CAPTION = dict(policy=("Maximum", "Preferred"), **fixed_width(210), font=F(10))
SERIAL_FIELD = dict(**fixed_width(170), font=F(10))
SERIAL_UNIT = dict(policy=("Minimum", "Preferred"), **fixed_width(25), font=F(10), align="left")


def serial_row(frame, layout, indent, caption, text, fields, unit=None, spacer=(40, 20),
               min_height=25, caption_props=SERIAL_CAPTION):
    items = [W("QLabel", indent, **fixed_width(180), text="")]
    if caption is not None:
        items.append(W("QLabel", caption, **caption_props, text=text))
    items += fields
    if unit is not None:
        items.append(W("QLabel", unit[0], **SERIAL_UNIT, text=unit[1]))
    items.append(HSpacer(frame + "_spacer", *spacer))
    return W("QFrame", frame, minsize=(0, min_height),
             layout=HBox(layout, items, margins=(D, 0, D, 0)))


REGISTER_TYPES = [
    "Coil", "Discrete", "Input Register(INT16)", "Input Register(INT32)", "Input Register(Float)",
    "Holding Register(INT16)", "Holding Register(INT32)", "Holding Register(Float)",
    "Input Register(INT32 with upper 16 bits)", "Input Register(INT32 with lower 16 bits)",
    "Holding Register(INT32 with upper 16 bits)", "Holding Register(INT32 with lower 16 bits)",
]

# Per channel row: data widget, its layout, the seven spacer widgets.
CHANNEL_ROWS = [
    ("p4ChannelData1_frame", "horizontalLayout_185",
     ["widget_32", "widget_42", "widget_50", "widget_58", "widget_66", "widget_74", "widget_82"]),
    ("widget_90", "horizontalLayout_183",
     ["widget_98", "widget_106", "widget_114", "widget_122", "widget_130", "widget_138", "widget_146"]),
] + [("widget_%d" % first, layout, ["widget_%d" % n for n in range(first + 1, first + 8)])
     for first, layout in [(147, "horizontalLayout_184"), (155, "horizontalLayout_186"),
                           (163, "horizontalLayout_187"), (171, "horizontalLayout_188"),
                           (179, "horizontalLayout_194"), (187, "horizontalLayout_195")]]


def channel_row(n):
    """Channel row n (1 to 8) of the P4 channel table."""
    data, layout, spacers = CHANNEL_ROWS[n - 1]
    first = n == 1
    # Row 1's sign box and value field carry no number.
    sign = "p4ChannelSign_cb" if first else "p4ChannelSign%d_cb" % n
    value = "p4ChannelCurVal_lineedit" if first else "p4ChannelCurVal%d_lineedit" % n
    spacer = dict(minsize=(20, 17))
    if first:
        spacer["maxsize"] = (20, UNBOUNDED)
    spacer_widgets = iter(W("QWidget", name, **spacer) for name in spacers)
    cell = dict(policy=("Expanding", "Expanding"))
    digits = dict(font=F(), hints="Qt::ImhDigitsOnly")
    name_width = dict(minsize=(87, 0), maxsize=(60, UNBOUNDED)) if first else fixed_width(87)
    items = [
        W("MyCombobox", "p4ChannelId%d_cbx" % n, policy=("Maximum", "Expanding"), **fixed_width(40),
          font=F(), idx=-1, items=[str(i) for i in range(1, 9)]),
        next(spacer_widgets),
        W("QLineEdit", "p4ChannelName%d_lineedit" % n, **cell, **name_width, **digits, maxlen=16,
          align="centre"),
        next(spacer_widgets),
        W("QLineEdit", "p4ChannelSlaveID%d_lineedit" % n, policy=("Expanding", "Expanding", 5),
          **fixed_width(30), **digits, maxlen=3, align="centre"),
        next(spacer_widgets),
        W("QLineEdit", "p4ChannelAddr%d_lineedt" % n, **cell, **fixed_width(30), **digits, maxlen=5,
          align="centre"),
        next(spacer_widgets),
        W("QLineEdit", "p4ChannelNum%d_lineedit" % n, **cell, **fixed_width(30), **digits,
          text_notr="1", maxlen=1, align="centre", readonly=True),
        next(spacer_widgets),
        W("MyCombobox", "p4ChannelType%d_cbx" % n, **cell, **fixed_width(170), font=F(10), idx=0,
          items=REGISTER_TYPES),
        next(spacer_widgets),
        W("QCheckBox", sign, maxsize=(15, UNBOUNDED), text=""),
        next(spacer_widgets),
        W("QLineEdit", value, **cell, **fixed_width(37), **digits, maxlen=12, align="centre",
          readonly=True),
        W("QToolButton", "p4ChannelFetchFlag%d_btn" % n, iconsize=(23, 23), text="",
          tiptype="SuccFail"),
        W("QPushButton", "p4ChannelFetch%d_btn" % n, policy=("Maximum", "Maximum"), minsize=(40, 20),
          font=F(), ul=True, text="Fetch"),
        HSpacer("p4Channel%d_spacer" % n, 20, 17),
    ]
    margins = (0, 6, 9, 6) if n <= 2 else (0, 6, D, 6)
    data_widget = W("QWidget", data, geo=(20, 6, 761 if first else 760, 33),
                    layout=HBox(layout, items, margins=margins))
    top = 10 if first else 6
    add = W("QToolButton", "p4ChannelAdd%d_btn" % n, geo=(810, top, 31, 31), text="", tiptype="Add")
    delete_texts = dict(stip="", text="", tiptype="Delete") if first else dict(stip="", tiptype="Delete")
    delete = W("QToolButton", "p4ChannelDel%d_btn" % n, geo=(780, top, 31, 31), **delete_texts)
    children = [add, delete, data_widget] if n == 8 else [data_widget, add, delete]
    return W("QFrame", "p4Channel%d_frame" % n, policy=("Maximum", "Maximum"), minsize=(851, 45),
             children=children)


def channel_table():
    header = dict(font=F(), style=text14Style, align="centre")
    return W("QGroupBox", "p4ChannelSet_gb", minsize=(891, 520), maxsize=(891, 520),
             title="    Channel Settings", children=[
                 W("QFrame", "frame_81", geo=(20, 30, 851, 41), style=blueTabHeaderStyle, children=[
                     W("QLabel", "label_367", geo=(95, 0, 91, 41), **header, text="Name"),
                     W("QLabel", "label_368", geo=(200, 0, 61, 41), **header, text="Slave ID"),
                     W("QLabel", "label_369", geo=(260, 0, 61, 41), **header, text="Address"),
                     W("QLabel", "label_370", geo=(320, 0, 71, 41), maxsize=(96, UNBOUNDED), **header,
                       text="Quantity"),
                     W("QLabel", "label_375", geo=(10, 0, 81, 41), **header, text="Channel ID"),
                     W("QLabel", "label_371", geo=(430, 0, 91, 41), maxsize=(96, UNBOUNDED), **header,
                       text="Type"),
                     W("QLabel", "label_372", geo=(635, 0, 61, 41), maxsize=(96, UNBOUNDED), **header,
                       text="Value"),
                     W("QLabel", "label_362", geo=(590, 10, 29, 21), **header, text="Sign"),
                 ]),
                 W("QWidget", "layoutWidget_25", geo=(20, 70, 871, 446), layout=VBox("verticalLayout_32", [
                     *[channel_row(n) for n in range(1, 9)],
                     W("QFrame", "frame_49", minsize=(0, 30), children=[
                         W("QPushButton", "modbusChannelSave_btn_2", geo=(9, 5, 70, 20),
                           minsize=(70, 20), maxsize=(70, UNBOUNDED), ul=True, text="Save"),
                         W("QLabel", "upTo8Channels_label_4", geo=(660, 0, 190, 31), **fixed_width(190),
                           font=F(10), style="color: rgb(0, 0, 255);", align="right",
                           text="Up to 8 channels"),
                     ]),
                     VSpacer("p4Channels_bottomSpacer"),
                 ], margins=(0, 0, 0, 0))),
             ], zorder=["layoutWidget_25", "frame_81"])


def serial_tab():
    def help_button(name, tip):
        return tip_button(name, tip)

    rows = [
        serial_row("frame_83", "horizontalLayout_197", "label_130", "label_345", "Enable",
                   [W("QCheckBox", "p4SerialEnable_cb", text="")]),
        serial_row("frame_80", "horizontalLayout_250", "label_157", "label_382", "Interface Type",
                   [W("MyCombobox", "p4SerialType_cbx", **SERIAL_FIELD, idx=0,
                      items=["RS485 (Modbus Master)", "RS232"])]),
        serial_row("p4SerialPower_frame", "horizontalLayout_251", "label_314", "label_412",
                   "Interface 1 (Pin1)\n5/9/12V Output", [W("QCheckBox", "p4SerialPower_cb", text="")],
                   min_height=34),
        serial_row("p4SerialPowerTime_frame", "horizontalLayout_252", "label_323", "label_374",
                   "Power Output Time Before Collect",
                   [W("QLineEdit", "p4SerialPowerTime_lineedit", **SERIAL_FIELD, maxlen=4)],
                   unit=("label_378", "ms")),
        serial_row("frame_79", "horizontalLayout_204", "label_339", "label_357", "Baud Rate",
                   [W("MyCombobox", "p4SerialBaudRate_cbx", **SERIAL_FIELD, idx=0,
                      items=["1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"])]),
        serial_row("frame_78", "horizontalLayout_206", "label_340", "label_358", "Data Bit",
                   [W("MyCombobox", "p4SerialDatabit_cbx", **SERIAL_FIELD, items=["7 bits", "8 bits"])]),
        serial_row("frame_82", "horizontalLayout_253", "label_341", "label_414", "Stop Bit",
                   [W("MyCombobox", "p4SerialStopbit_cbx", **SERIAL_FIELD, items=["1 bits", "2 bits"])]),
        serial_row("frame_77", "horizontalLayout_207", "label_342", "label_359", "Parity",
                   [W("MyCombobox", "p4SerialParity_cbx", **SERIAL_FIELD,
                      items=["None", "Odd", "Even"])]),
        serial_row("p4SerialDataPollInterval_frame", "horizontalLayout_254", "label_343", "label_415",
                   "Data Polling Interval",
                   [W("QLineEdit", "p4SerialDataPollInterval_lineedit", **SERIAL_FIELD, maxlen=5)],
                   unit=("label_416", "s")),
        serial_row("p4SerialExecutionInterval_frame", "horizontalLayout_208", "label_344", "label_360",
                   "Execution Interval",
                   [W("QLineEdit", "p4SerialFrameInterval_lineedit", **SERIAL_FIELD, maxlen=4)],
                   unit=("label_361", "ms")),
        serial_row("p4MaxRespTime_frame", "horizontalLayout_209", "label_346", "label_417",
                   "Max Resp Time", [W("QLineEdit", "p4MaxRespTime_lineedit", **SERIAL_FIELD, maxlen=4)],
                   unit=("label_418", "ms")),
        serial_row("p4MaxRetryTimes_frame", "horizontalLayout_255", "label_347", "label_419",
                   "Max Retry Times",
                   [W("QLineEdit", "p4MaxRetryTimes_lineedit", **SERIAL_FIELD, maxlen=1)]),
        serial_row("p4Rs485Bridge_frame", "horizontalLayout_181", "label_348", "label_420",
                   "Modbus RS485 bridge LoRaWAN",
                   [help_button("toolButton_6",
                                "<html><head/><body><p>Enable this mode to collect data from slave "
                                "devices and then send it to Network Server via LoRaWAN. </p><p>This "
                                "mode also has the capability to change the behaviour of the ModBus "
                                "device by writing into its registres.</p></body></html>"),
                    W("QCheckBox", "p4Rs485Bridge_cb", text="")],
                   spacer=(418, 20), caption_props=BRIDGE_CAPTION),
        serial_row("p4Rs485BridgePort_frame", "horizontalLayout_182", "label_349", "label_421", "Port",
                   [help_button("toolButton_5",
                                "<html><head/><body><p>Eenter the LoRaWAN frame port for transparent "
                                "transmission between RK44-P4 and Network Server.</p></body></html>"),
                    W("QLineEdit", "p4Rs485BridgePort_lineedit", **SERIAL_FIELD, maxlen=3)],
                   spacer=(261, 20), caption_props=BRIDGE_CAPTION),
        serial_row("p4Rs232Save_frame", "horizontalLayout_196", "label_363", None, None,
                   [W("QPushButton", "p4Rs232Save_btn", minsize=(70, 20), maxsize=(70, UNBOUNDED),
                      font=F(), text="Save")], spacer=(261, 20)),
        channel_table(),
        VSpacer("p4Serial_bottomSpacer", 915, 13),
    ]
    return W("QWidget", "tab_11", tab="Serial", children=[
        W("QScrollArea", "p4Serial_scrollArea", geo=(0, 0, 941, 451), hscroll="ScrollBarAlwaysOff",
          resizable=False, children=[
              W("QWidget", "p4Serial_scrollAreaWidget", geo=(0, 0, 929, 1060), children=[
                  W("QWidget", "layoutWidget_15", geo=(10, 20, 917, 1019),
                    layout=VBox("verticalLayout_31", rows, margins=(0, 0, 0, 0))),
              ]),
          ]),
    ])


# --- GPIO tab --------------------------------------------------------------


def plain_caption(name, text, indent=None):
    props = dict(minsize=(200, 0), font=F(10), align="left")
    if indent is not None:
        props["indent"] = indent
    return W("QLabel", name, **props, text=text)


def styled_caption(name, text, indent):
    return W("QLabel", name, policy=("Minimum", "Preferred"), minsize=(200, 0), maxsize=(180, UNBOUNDED),
             font=F(), style=text13Style, align="left", indent=indent, text=text)


def gpio_row(frame, layout, items):
    return W("QFrame", frame, minsize=(0, 25), layout=HBox(layout, [
        *items, HSpacer(frame + "_spacer"),
    ], margins=(D, 0, D, 0), spacing=10))


def status_mark(name, **props):
    return W("QToolButton", name, **props, stip="", text="", tiptype="SuccFail")


def gpio_tab():
    choice = dict(policy=("Expanding", "Fixed"), **fixed_width(150), font=F(10))
    status = dict(enabled=False, **fixed_width(150), font=F(10))
    heading = dict(**fixed_width(150), font=F(10), align="left")
    rows = [
        gpio_row("frame_84", "horizontalLayout_189", [
            plain_caption("label_334", "Interface Name"),
            W("QLabel", "label_335", **heading, text="GPIO 1")]),
        gpio_row("p4AIInput1Enable_frame_2", "horizontalLayout_192", [
            plain_caption("label_305", "Enable", 0),
            W("QCheckBox", "p4GPIO1Enable_cb", **fixed_height(23), text="")]),
        gpio_row("p4GPIO1_frame", "horizontalLayout_190", [
            styled_caption("label_336", "Interface Type", 0),
            W("MyCombobox", "p4GPIOType1_cbx", **choice, items=["Digital Input1", "Digital Output1"])]),
        gpio_row("p4GPIOPower1_frame", "horizontalLayout_201", [
            styled_caption("label_355", "", 15),
            W("MyCombobox", "p4GPIOPower1_cbx", **choice, items=["Pull Up", "Pull Down"])]),
        gpio_row("p4GPIOStatus1_frame", "horizontalLayout_191", [
            plain_caption("label_351", "Status", 15),
            W("QLineEdit", "p4GPIOStatus1_lineedit", **status),
            status_mark("p4GPIOFetchCheck_btn", cursor="ArrowCursor"),
            W("QPushButton", "p4GPIOFetch1_btn", **TAB_BUTTON, text="Fetch")]),
        W("QFrame", "frame_98", minsize=(0, 20)),
        gpio_row("frame_85", "horizontalLayout_193", [
            plain_caption("label_332", "Interface Name"),
            W("QLabel", "label_333", **heading, text="GPIO 2")]),
        gpio_row("p4DeviceName_frame_5", "horizontalLayout_203", [
            plain_caption("label_337", "Enable", 15),
            W("QCheckBox", "p4GPIO2Enable_cb", **fixed_height(23), text="")]),
        gpio_row("p4GPIO2_frame", "horizontalLayout_205", [
            styled_caption("label_338", "Interface Type", 15),
            W("MyCombobox", "p4GPIOType2_cbx", **choice,
              items=["Digital Input2", "Digital Output2", "Counter"])]),
        gpio_row("p4GPIOPower2_frame", "horizontalLayout_211", [
            styled_caption("label_356", "", 15),
            W("MyCombobox", "p4GPIOPower2_cbx", **choice, items=["Pull Up", "Pull Down"])]),
        gpio_row("p4GPIOStatus2_frame", "horizontalLayout_212", [
            plain_caption("label_352", "Status", 15),
            W("QLineEdit", "p4GPIOStatus2_lineedit", **status),
            status_mark("p4GPIOFetchCheck2_btn", cursor="ArrowCursor"),
            W("QPushButton", "p4GPIOFetch2_btn", **TAB_BUTTON, text="Fetch")]),
        gpio_row("p4GPIOCounterKeepLast2_frame", "horizontalLayout_247", [
            plain_caption("label_403", "keep last value when power off", 15),
            W("QCheckBox", "p4GPIOCounterKeepLast2_cb", text="")]),
        gpio_row("p4GPIOCounterValue2_frame", "horizontalLayout_248", [
            plain_caption("label_408", "Counter values", 15),
            W("QLineEdit", "p4GPIOCounterKeepLast2_lineedit", **status),
            status_mark("p4GPIOCounterCheck_btn", cursor="ArrowCursor"),
            W("QPushButton", "p4GPIOCounterRefresh2_btn", **TAB_BUTTON, text="Refresh"),
            W("QPushButton", "p4GPIOCounterStart2_btn", **TAB_BUTTON, text="Start"),
            W("QPushButton", "p4GPIOCounterClear2_btn", **TAB_BUTTON, text="Clear")]),
        W("QPushButton", "p4GPIOSave_btn", policy=("Maximum", "Maximum"), minsize=(70, 20),
          maxsize=(70, UNBOUNDED), ul=True, text="Save"),
        VSpacer("p4GPIO_bottomSpacer", 546, 13),
    ]
    return W("QWidget", "tab_12", tab="GPIO", children=[
        W("QScrollArea", "p4GPIO_scrollArea", geo=(0, 0, 941, 471), hscroll="ScrollBarAlwaysOff",
          resizable=False, children=[
              W("QWidget", "p4GPIO_scrollAreaWidget", geo=(0, 0, 929, 469), children=[
                  W("QWidget", "layoutWidget_17", geo=(170, 10, 709, 439),
                    layout=VBox("verticalLayout_33", rows, margins=(0, 0, 0, 0))),
              ]),
          ]),
    ])


# --- Analog-input tab ------------------------------------------------------


def ai_row(frame, layout, right, items, spacer=False):
    if spacer:
        items = [*items, HSpacer(frame + "_spacer")]
    return W("QFrame", frame, **fixed_height(30), layout=HBox(layout, items, margins=(210, 0, right, 0)))


def ai_caption(name, text, indent=False):
    props = dict(minsize=(210, 0), font=F(10), align="left")
    if indent:
        props["indent"] = 15
    return W("QLabel", name, **props, text=text)


AI_TRAILER = dict(policy=("Minimum", "Preferred"), **fixed_width(25), font=F(10), align="left")


def ai_tab():
    heading = dict(font=F(10), align="left")
    signal_types = ["4-20 mA", "0-10 V"]
    cells = [
        At(13, 0, VSpacer("p4AI_bottomSpacer", 565, 16)),
        At(1, 0, ai_row("p4AIPowerTime_frame", "horizontalLayout_226", 280, [
            ai_caption("label_330", "Power Output Time Before Collect"),
            W("QLineEdit", "p4AIPowerTime_lineedit", font=F(10)),
            W("QLabel", "label_380", **AI_TRAILER, text="ms")])),
        At(4, 0, ai_row("p4AIInput1Enable_frame", "horizontalLayout_214", 290, [
            ai_caption("deviceName_label_13", "Enable", True),
            W("QCheckBox", "p4AIInput1Enable_cb", text="")])),
        At(3, 0, ai_row("frame_86", "horizontalLayout_213", 290, [
            ai_caption("label_324", "Interface Name"),
            W("QLabel", "label_325", **heading, text="Analog Input 1")])),
        At(9, 0, ai_row("p4AIInput2Type_frame", "horizontalLayout_229", 310, [
            ai_caption("deviceName_label_15", "Analog Input Signal Type", True),
            W("QComboBox", "p4AIInput2Type_cbx", minsize=(168, 22), items=signal_types)])),
        At(5, 0, ai_row("p4AIInput1Type_frame", "horizontalLayout_228", 310, [
            ai_caption("deviceName_label_14", "Analog Input Signal Type", True),
            W("QComboBox", "p4AIInput1Type_cbx", minsize=(168, 22), items=signal_types)])),
        At(6, 0, ai_row("p4AIStatus1_frame", "horizontalLayout_217", D, [
            ai_caption("label_353", "Status", True),
            W("QLineEdit", "p4AIStatus1_lineedit", enabled=False, minsize=(170, 0), font=F(10)),
            status_mark("p4AiFetchCheck1_btn"),
            W("QPushButton", "p4AIFetch1_btn", **TAB_BUTTON, text="Fetch")], spacer=True)),
        At(0, 0, ai_row("p4AIPower_frame", "horizontalLayout_219", 142, [
            W("QLabel", "label_327", policy=("Maximum", "Preferred"), maxsize=(210, UNBOUNDED),
              font=F(10), align="left", text="Interface 2 (Pin1)\n 5/9/12V Output"),
            W("QCheckBox", "p4AIPower_cb", **fixed_height(23), text=""),
            W("QLabel", "label_379", **AI_TRAILER, text="")])),
        At(7, 0, ai_row("frame_87", "horizontalLayout_215", 290, [
            ai_caption("label_328", "Interface Name"),
            W("QLabel", "label_329", **heading, text="Analog Input 2")])),
        At(10, 0, ai_row("p4AIStatus2_frame", "horizontalLayout_218", D, [
            ai_caption("label_354", "Status", True),
            W("QLineEdit", "p4AIStatus2_lineedit", enabled=False, minsize=(168, 0), font=F(10)),
            status_mark("p4AiFetchCheck2_btn", style=whiteButtonStyle),
            W("QPushButton", "p4AIFetch2_btn", **TAB_BUTTON, text="Fetch")], spacer=True)),
        At(8, 0, ai_row("p4DeviceName_frame_4", "horizontalLayout_216", 290, [
            ai_caption("label_350", "Enable", True),
            W("QCheckBox", "p4AIInput2Enable_cb", **fixed_height(23), text="")])),
        At(11, 0, W("QFrame", "frame_106", **fixed_height(30), children=[
            W("QPushButton", "p4AISave_btn", geo=(210, 0, 70, 20), **TAB_BUTTON, text="Save")])),
        At(2, 0, ai_row("p4DataPollingInterval_frame", "horizontalLayout_227", 280, [
            ai_caption("label_326", "Data Polling Interval"),
            W("QLineEdit", "p4AIDataPolInterval_lineedit", font=F(10)),
            W("QLabel", "label_373", **AI_TRAILER, text="s")])),
    ]
    return W("QWidget", "tab", tab="AI", children=[
        W("QScrollArea", "piAI_scrollArea", geo=(0, 0, 941, 451), hscroll="ScrollBarAlwaysOff",
          resizable=True, children=[
              W("QWidget", "p4AI_scrollAreaWidget", geo=(0, 0, 924, 450),
                layout=Grid("gridLayout_15", cells)),
          ]),
    ])


def build():
    return W("QWidget", "page_12", children=[
        W("QTabWidget", "tabWidget_4", geo=(10, 30, 941, 511), idx=0,
          children=[basic_tab(), serial_tab(), gpio_tab(), ai_tab()]),
    ])
