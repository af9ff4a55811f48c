"""Page 3 of stackedWidget: the LoRaWAN settings, with the basic, channel and
advanced tabs."""

from compact import w, lay, sp, at
from common import text13Style, fieldBoxStyle, pageTitleStyle, highlightStyle, redTextStyle


DR6 = ["0-SF12", "1-SF11", "2-SF10", "3-SF9", "4-SF8", "5-SF7"]
DR6_BW = ["0-SF12BW125", "1-SF11BW125", "2-SF10BW125", "3-SF9BW125", "4-SF8BW125", "5-SF7BW125"]
REGIONS = ["EU868", "IN865", "RU864", "US915", "AU915", "AS923", "KR920", "EU433", "CN470"]
CN470_MODES = ["CN470\u540c\u9891", "CN470\u5f02\u9891"]

TIP_REGULAR = ("<html><head/><body><p>The device will send the regular report packet to the network "
               "server and receives ACK from it.</p><p>If the device fails to receive ACK, it will "
               "resend the packet.</p></body></html>")
TIP_ALARM = ("<html><head/><body><p>After sending the attribute package or alarm packet or battery "
             "packet to the network server.</p><p>if the device does not receive ACK bit from the "
             "Network Server, then the device will resend the packet.</p></body></html>")
TIP_ENABLED_INDEX = ("<html><head/><body><p>Please enter the index of the channel to be enabled in "
                     "the input box, separated by commas.<br/>For example:<br/>1, 40: Enabling "
                     "Channel1  and Channel40<br/>1-40: Enabling Channel1 to Channel40<br/>1-40, 60: "
                     "Enabling Channel1 to Channel40 and Channel60<br/>All: Enabling all channels."
                     "</p></body></html>")
FIXED_NOTE = ("Note: \n64 channels numbered 0 to 63 utilizing LoRa 125 kHz BW starting at 902.3 MHz "
              "and incrementing linearly by 0.2 MHz to 914.9\n8 channels numbered 64 to 71 utilizing "
              "LoRa 500 kHz BW starting at 903.0 MHz and incrementing linearly by 1.6 MHz to 914.2")


def field_row(frame, layout, label, label_text, field, margins=(220, 3, 250, 3), spacing=None,
              label_kw=None, frame_kw=None):
    fkw = dict(minh=30, maxh=30)
    fkw.update(frame_kw or {})
    lkw = dict(minw=215)
    lkw.update(label_kw or {})
    return w("QFrame", frame,
             lay("QHBoxLayout", layout, w("QLabel", label, text=label_text, **lkw), *field,
                 spacing=spacing, margins=margins), **fkw)


def form_row(frame, layout, label, label_text, field):
    return w("QFrame", frame,
             lay("QFormLayout", layout, at(0, 0, w("QLabel", label, text=label_text)), at(0, 1, field),
                 hspacing=6, vspacing=12, growth="AllNonFixedFieldsGrow", margins=(220, 3, 250, 3)),
             minh=30, maxh=30)


def tip_button(name, tooltip, **kw):
    return w("QToolButton", name, cursor="WhatsThisCursor", tipdur=0, tooltip=tooltip, text="",
             tiptype="questionMark", **kw)


def basic_tab():
    def key_edit(name, maxlen):
        # keys are secrets: masked unless being edited
        return w("QLineEdit", name, maxlen=maxlen, echo="PasswordEchoOnEdit")

    confirm_label = dict(minw=190, maxw=190)
    rows = [
        at(0, 0, field_row("frame_32", "horizontalLayout_151", "label_93", "Device EUI",
                           [w("QLineEdit", "deviceEUI_lineedit", digits=True, maxlen=16, readonly=True)])),
        at(9, 0, field_row("devAddr_frame", "horizontalLayout_137", "label_123", "Device Address",
                           [w("QLineEdit", "devAddr_lineEdit", maxlen=8)])),
        at(8, 0, field_row("networkId_frame", "horizontalLayout_80", "networkID_label", "Network ID",
                           [w("QLineEdit", "networkID_lineEdit", maxlen=6)])),
        at(11, 0, field_row("appSessionKey_frame", "horizontalLayout_172", "label_125",
                            "Application Session Key", [key_edit("appSessionKey_lineEdit", 32)])),
        at(7, 0, field_row("appKey_frame", "horizontalLayout_105", "appKey_label", "Application Key",
                           [key_edit("appKey_lineEdit", 32)])),
        at(16, 0, field_row("loraTempAlarm_frame_2", "horizontalLayout_284", "label_413", "ADR Mode",
                            [w("QCheckBox", "adrMode_cb", text="")], margins=(220, 3, 270, 3))),
        at(5, 0, field_row("frame_67", "horizontalLayout_104", "label_96", "Join Type",
                           [w("MyCombobox", "joinType_cbx", policy=("Expanding", "Fixed"), font="Arial",
                              style=text13Style, items=["OTAA", "ABP"])])),
        at(14, 0, field_row("loraRegularConfirm_frame", "horizontalLayout_283", "label_301",
                            "Regular Report Confirmed",
                            [tip_button("cellularTip_13", TIP_REGULAR, minsize=(23, 22), maxsize=(23, 22)),
                             w("QCheckBox", "loraRegularConfirmed_cb", policy=("Preferred", "Fixed"), text="")],
                            spacing=3, margins=(220, 3, 270, 3), label_kw=confirm_label)),
        at(10, 0, field_row("networkSessionKey_frame", "horizontalLayout_171", "label_124",
                            "Network Session Key", [key_edit("networkSessionKey_lineEdit", 32)])),
        at(3, 0, field_row("loraRs232Port_frame", "horizontalLayout_154", "label_152",
                           "RS232 Port" + " " * 13,
                           [w("QLineEdit", "loraRs232Port_lineedit", digits=True, maxlen=3)])),
        at(2, 0, field_row("frame_56", "horizontalLayout_153", "label_95", "Application Port" + " " * 13,
                           [w("QLineEdit", "ApplicationPort_lineedit", digits=True, maxlen=3)])),
        at(19, 0, w("QFrame", "frame_107",
                    w("QPushButton", "generalBasicSave_btn", geom=(220, 0, 81, 21), minsize=(81, 21),
                      maxsize=(81, 21), font="Arial", text="Save", ul=True),
                    minh=30, maxh=30)),
        at(15, 0, field_row("loraAlarmConfirm_frame", "horizontalLayout_30", "label_303",
                            "Alarm Report Confirmed",
                            [tip_button("cellularTip_16", TIP_ALARM, minsize=(23, 22), maxsize=(23, 22)),
                             w("QCheckBox", "loraAlarmConfirm_cb", policy=("Preferred", "Fixed"), text="")],
                            spacing=3, margins=(220, 3, 270, 3), label_kw=confirm_label,
                            frame_kw=dict(maxh=None))),
        at(13, 0, form_row("datarate_frame", "formLayout_11", "label_100", "Datarate",
                           w("MyCombobox", "datarate_cbx", font="Arial", style=text13Style, items=DR6, current=2))),
        at(4, 0, field_row("loraWorkingMode_frame", "horizontalLayout_225", "label_247", "Working Mode:",
                           [w("MyCombobox", "loraWorkingMode_cbx", policy=("Expanding", "Fixed"), font=10,
                              items=["Class A", "Class C"])])),
        at(1, 0, field_row("loraAppEui_frame", "horizontalLayout_150", "label_94", "App EUI",
                           [w("QLineEdit", "appEUI_lineedit", digits=True, maxlen=16)])),
        at(12, 0, form_row("freCN470_frame", "formLayout_12", "label_103", "Support Frequency : ",
                           w("MyCombobox", "freCN470_cbx", items=CN470_MODES, current=0))),
        at(20, 0, sp(20, 40, "Minimum", "Expanding")),
        at(6, 0, field_row("loraVersion_frame", "horizontalLayout_240", "label_249", "LoRaWAN Version",
                           [w("MyCombobox", "loraVersion_cbx", policy=("Expanding", "Fixed"), font=10)])),
    ]
    content = w("QWidget", "loraBasic_scrollAreaWidget", lay("QGridLayout", "gridLayout_2", *rows),
                geom=(0, 0, 922, 666))
    return w("QWidget", "tab_4",
             w("QScrollArea", "loraBasic_scrollArea", content, geom=(0, 0, 941, 451), hsb_off=True,
               resizable=True),
             tab="Basic")


CHANNEL_ROWS = [  # group box, box layout, data-rate frame, frame layout, highlighted
    ("channel_gb", "horizontalLayout_32", "frame_33", "horizontalLayout_230", True),
    ("channel2_gb", "horizontalLayout_33", "frame_36", "horizontalLayout_231", False),
    ("channel3_gb", "horizontalLayout_36", "frame_46", "horizontalLayout_232", True),
    ("channel4_gb", "horizontalLayout_37", "frame_50", "horizontalLayout_233", False),
    ("channel5_gb", "horizontalLayout_38", "frame_51", "horizontalLayout_234", True),
    ("channel6_gb", "horizontalLayout_39", "frame_89", "horizontalLayout_235", False),
    ("channel7_gb", "horizontalLayout_40", "frame_94", "horizontalLayout_236", True),
    ("channel8_gb", "horizontalLayout_41", "frame_95", "horizontalLayout_237", False),
]

SUBBAND_ROWS = [  # group box, layout, index/frequency/spacing/bandwidth labels and texts, spacers, highlighted
    ("freFre_gb", "horizontalLayout_146", "label_294", "", ("0 - 15", "902.3 - 905.3", "0.2", "125"),
     (40, 20), (40, 20), False),
    ("freFre_gb_2", "horizontalLayout_147", "label_295", "_2", ("16 - 31", "905.5 - 908.5", "0.2", "125"),
     (67, 18), (69, 18), True),
    ("freFre_gb_3", "horizontalLayout_148", "label_296", "_3", ("32 - 47", "908.7 - 911.7", "0.2", "125"),
     (67, 20), (69, 20), False),
    ("freFre_gb_4", "horizontalLayout_149", "label_297", "_4", ("48 - 63", "911.9 - 914.9", "0.2", "125"),
     (67, 20), (69, 20), True),
    ("freFre_gb_5", "horizontalLayout_155", "label_299", "_5", ("64 - 79", "903.3 - 914.2", "1.6", "500"),
     (67, 20), (69, 20), False),
    ("freFre_gb_6", "horizontalLayout_156", "label_300", "_6", ("80 - 95", "902.3 - 905.3", "0.2", "125"),
     (67, 13), (69, 13), True),
]


def channel_row(k):
    gb, box_layout, dr_frame, dr_layout, highlighted = CHANNEL_ROWS[k]
    extra = dict(style=highlightStyle) if highlighted else {}
    return w("QGroupBox", gb,
             lay("QHBoxLayout", box_layout,
                 sp(17, 17, "Expanding", "Minimum"),
                 w("QCheckBox", "channel%d_cb" % k, font=10, text=""),
                 sp(60, 20, "Fixed", "Minimum"),
                 w("QLabel", "channelIndex%d" % k, font="Arial", style=text13Style, text="%d " % k),
                 sp(60, 20, "Fixed", "Minimum"),
                 w("QLineEdit", "frequency%d_lineedit" % k, enabled=False, font="Arial", style=fieldBoxStyle,
                   maxlen=8),
                 sp(60, 20, "Fixed", "Minimum"),
                 w("QFrame", dr_frame,
                   lay("QHBoxLayout", dr_layout,
                       w("QComboBox", "maxDatarate%d_cbx" % k, enabled=False, minw=130, font="Arial",
                         style=fieldBoxStyle, items=DR6_BW, current=5),
                       sp(40, 20, "Expanding", "Minimum"),
                       w("QComboBox", "minDatarate%d_cbx" % k, enabled=False, minw=130, font="Arial",
                         style=fieldBoxStyle, items=DR6_BW),
                       sp(13, 13, "Expanding", "Minimum"),
                       margins=0),
                   minw=353),
                 # Thin top and bottom margins: with the default ones the row
                 # leaves its fields and drop-downs a strip too low for their text.
                 margins=(-1, 2, -1, 2)),
             minsize=(731, 41), title="", **extra)


def subband_row(row):
    gb, layout, index_label, suffix, texts, spacer_a, spacer_b, highlighted = row
    extra = dict(style=highlightStyle) if highlighted else {}
    a = lambda: sp(spacer_a[0], spacer_a[1], "Expanding", "Minimum")
    b = lambda: sp(spacer_b[0], spacer_b[1], "Expanding", "Minimum")
    label = lambda name, text, minw: w("QLabel", name, minw=minw, font=10, text=text, align="centre")
    return w("QGroupBox", gb,
             lay("QHBoxLayout", layout,
                 a(), label(index_label, texts[0], 79), b(),
                 label("fixedFrequency_lineedit" + suffix, texts[1], 90), a(),
                 label("fixedInterval_lineedit" + suffix, texts[2], 121), b(),
                 label("fixedBW_lineedit" + suffix, texts[3], 42), a()),
             title="", **extra)


def channel_tab():
    header = dict(font="Arial", style=text13Style, align="centre")
    list_page = w("QWidget", "page_6",
                  w("QScrollArea", "channel_scrollArea",
                    w("QWidget", "channel_scrollAreaWidget",
                      w("QCheckBox", "channelAll_cb", geom=(105, 60, 16, 21), font=11, text=""),
                      w("QLabel", "label_122", geom=(160, 60, 41, 16), text="Index", **header),
                      w("QLabel", "label_128", geom=(260, 60, 111, 16), text="Frequency/MHz", **header),
                      w("QLabel", "maxDatarate_label", geom=(450, 60, 111, 20), text="Max Datarate", **header),
                      w("QLabel", "minDatarate_label", geom=(630, 60, 111, 20), text="Min Datarate", **header),
                      w("QWidget", "layoutWidget1",
                        lay("QVBoxLayout", "verticalLayout_36",
                            *[channel_row(k) for k in range(8)],
                            w("QPushButton", "generalChannelSave_btn", minsize=(81, 20), maxsize=(81, 20),
                              font="Arial", text="Save", ul=True),
                            sp(20, 40, "Minimum", "Expanding"),
                            margins=0),
                        geom=(80, 90, 733, 444)),
                      w("QWidget", "layoutWidget_22",
                        lay("QHBoxLayout", "horizontalLayout_239",
                            w("QLabel", "loraFixedChannelTitle_label_2", font=(12, True),
                              text="Support Frequency : ", align="centre"),
                            w("QComboBox", "supportFre_cbx", minw=130, font=(12, True), items=REGIONS,
                              current=0),
                            margins=0),
                        geom=(260, 20, 331, 27)),
                      geom=(0, 0, 909, 540)),
                    geom=(0, 0, 931, 451), hsb_off=True, resizable=False))
    head_label = lambda name, text, **kw: w("QLabel", name, font="Arial", text=text, **kw)
    fixed_page = w("QWidget", "page_11",
                   w("QScrollArea", "scrollArea_3",
                     w("QWidget", "loraChannel_scrollAreaWidgetContents",
                       w("QLabel", "label_285", geom=(100, 60, 161, 31), font=11, text="Enabled Channel Index:"),
                       tip_button("cellularTip_11", TIP_ENABLED_INDEX, geom=(250, 49, 20, 21)),
                       w("QWidget", "layoutWidget2",
                         lay("QVBoxLayout", "verticalLayout_27",
                             w("QGroupBox", "groupBox",
                               lay("QHBoxLayout", "horizontalLayout_145",
                                   sp(40, 20, "Expanding", "Minimum"),
                                   head_label("label_290", "Channel Index"),
                                   sp(40, 20, "Expanding", "Minimum"),
                                   head_label("label_291", "Frequency/MHz", minw=90),
                                   sp(40, 20, "Expanding", "Minimum"),
                                   head_label("label_292", "Channel Spacing/MHz"),
                                   sp(40, 20, "Expanding", "Minimum"),
                                   head_label("label_293", "BW/kHz"),
                                   sp(40, 20, "Expanding", "Minimum")),
                               style=highlightStyle, title="", checkable=False),
                             *[subband_row(r) for r in SUBBAND_ROWS],
                             w("QFrame", "frame_15",
                               lay("QHBoxLayout", "horizontalLayout_157",
                                   w("QLabel", "loraFixedChannelNote_label", font=(10, "normal"), text=FIXED_NOTE,
                                     align="left"))),
                             w("QFrame", "frame_7",
                               w("QPushButton", "fixedFreSave_btn", geom=(280, 10, 181, 21), text="Save", ul=True),
                               frame="NoFrame", minh=36),
                             sp(20, 40, "Minimum", "Expanding"),
                             margins=0),
                         geom=(90, 104, 771, 511)),
                       w("QSplitter", "splitter",
                         w("QLineEdit", "fixedLoraChannelEnableIndex_lineedit"),
                         w("QFrame", "frame_96",
                           lay("QHBoxLayout", "horizontalLayout_220",
                               w("QLabel", "maxDatarate_label_2", font=11, text="Datarate:", align="centre"),
                               w("QComboBox", "fixedLoraChannelDatarate_cbx", minw=130, font=11, items=DR6_BW,
                                 current=0),
                               margins=(-1, 0, -1, 0)),
                           maxw=240, font=11),
                         geom=(280, 59, 571, 31), orientation="Horizontal"),
                       w("QWidget", "layoutWidget3",
                         lay("QHBoxLayout", "horizontalLayout_238",
                             w("QLabel", "loraFixedChannelTitle_label", font=(12, True),
                               text="Support Frequency : ", align="centre"),
                             w("QComboBox", "supportFre2_cbx", minw=130, font=(12, True), items=REGIONS, current=0),
                             margins=0),
                         geom=(330, 20, 301, 27)),
                       geom=(0, 0, 922, 600)),
                     geom=(0, 0, 941, 461), hsb_off=True, resizable=False))
    return w("QWidget", "tab_5",
             w("QStackedWidget", "loraChannel_stackedWidget", list_page, fixed_page,
               geom=(0, 0, 931, 461), current=1),
             tab="Channel")


def advanced_tab():
    g = dict(font="Arial", style=text13Style)
    lbl = lambda name, text: w("QLabel", name, text=text, **g)
    edit = lambda name, **kw: w("QLineEdit", name, digits=True, **g, **kw)
    # Creation order of the grid decides the order in which the texts go in.
    grid = lay("QGridLayout", "gridLayout_8",
               at(5, 0, lbl("label_113", "ReTx")),
               at(4, 0, lbl("label_112", "Join Trials")),
               at(8, 2, lbl("label_118", "ms")),
               at(6, 0, lbl("label_114", "RX2 Datarate")),
               at(9, 0, lbl("label_119", "Duty Cycle Switch")),
               at(9, 1, w("QCheckBox", "dutyCycleSwitch_cb", text="", **g)),
               at(1, 2, lbl("label_107", "ms")),
               at(10, 0, lbl("label_120", "Duty Cycle")),
               at(2, 0, lbl("label_108", "Receive Delay1")),
               at(3, 2, lbl("label_111", "ms")),
               at(3, 0, lbl("label_110", "Receive Delay2")),
               at(0, 2, lbl("label_127", "db")),
               at(1, 0, lbl("label_126", "Join Delay1")),
               at(6, 1, w("MyCombobox", "rx2Datarate_cbx", items=DR6, **g)),
               at(7, 2, lbl("label_116", "MHz")),
               at(8, 0, lbl("label_117", "ACK Timeout")),
               at(11, 0, lbl("label_185", "Uplink Frame Counter")),
               at(0, 0, lbl("label_106", "TXPower")),
               at(12, 0, lbl("label_222", "Downlink Frame Counter")),
               at(10, 2, lbl("label_121", "%")),
               at(7, 0, lbl("label_115", "RX2 Channel Frequency")),
               at(2, 2, lbl("label_109", "ms")),
               at(0, 1, edit("txPower_lineedit")),
               at(1, 1, edit("joinDelay_lineedit", maxlen=7)),
               at(2, 1, edit("receDelay1_lineedit", maxlen=7)),
               at(3, 1, edit("receDelay2_lineedit", maxlen=7)),
               at(4, 1, edit("joinTrials_lineedit")),
               at(5, 1, edit("retx_lineedit")),
               at(7, 1, edit("rx2ChannelFreq_lineedit")),
               at(8, 1, edit("ackTimeout_lineedit")),
               at(10, 1, edit("dutyCycle_lineedit")),
               at(11, 1, edit("uplinkFrameCounter_lineEdit")),
               at(12, 1, edit("downlinkFrameCounter_lineEdit")),
               hspacing=6, vspacing=10, margins=0)
    return w("QWidget", "lorawanAdvanced_tab",
             w("QScrollArea", "loraAdvanced_scrollArea",
               w("QWidget", "loraAdvanced_scrollAreaWidget",
                 w("QFrame", "advanceSetting2_frame",
                   w("QPushButton", "generalJTNSave_btn", geom=(10, 460, 81, 21), font="Arial", text="Save",
                     ul=True),
                   w("QWidget", "layoutWidget4", grid, geom=(10, 0, 441, 454)),
                   geom=(220, 20, 561, 511), font=(10, "size only")),
                 geom=(0, 0, 922, 530)),
               geom=(0, 0, 941, 451), hsb_off=True, resizable=False),
             tab="Advanced")


def build():
    return w("QWidget", "page_10",
             w("QTabWidget", "tabWidget_2", basic_tab(), channel_tab(), advanced_tab(),
               geom=(30, 90, 941, 511), current=0),
             w("QFrame", "lorawanTitleBar_frame",
               w("QLabel", "label_66", geom=(20, 10, 191, 41), font="bold", style=pageTitleStyle, text="LoRaWAN >"),
               w("QFrame", "nfcLora_frame",
                 w("QPushButton", "loraApply_btn", geom=(130, 15, 91, 31), font="Arial", text="Write", ul=True),
                 w("QPushButton", "nfcReadLora_btn", geom=(20, 15, 91, 31), font="Arial", text="Read", ul=True),
                 geom=(720, 0, 341, 61)),
               w("QLabel", "templateModelHint_label_2", geom=(320, 20, 251, 21), font=(11, True), style=redTextStyle,
                 text=""),
               geom=(0, 0, 1001, 61)))
