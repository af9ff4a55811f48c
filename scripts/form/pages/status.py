"""Page 1 of stackedWidget: the connected device's identity and live values.

View 0 (widget_197) is the controllers' grid, view 1 (widget_198) the row list
of the LoRaWAN models and the NFC sensors."""

from uixml import W, F, At, Grid, HBox, VBox, HSpacer, VSpacer, D
from common import title_bar, text15Style, UNBOUNDED

# Controller grid: caption, value, grid row, caption text; in creation order
# (captions and values interleave as the form was drawn).
GRID_CREATION = [
    "label_4", "label_8", "label_9", "firmwareVer_label", "modelValue_label", "label_5",
    "label_7", "label", "label_20", "label_11", "pnValue_label", "analog1_label",
    "analog2Status_label", "analog1Status_label", "analog2_label", "gsmStatus_label",
    "label_10", "outputStatus_label", "localTimeValue_label", "inputStatusValue_label",
    "hardVer_label", "label_6", "signalLevelValue_label", "serialNumberValue_label",
    "channelName_label", "channelNameStatus_label",
]

GRID_ROWS = [  # row: caption label, value label, caption
    ("label_4", "modelValue_label", "Model:"),
    ("label_5", "serialNumberValue_label", "Serial Number:"),
    ("label_20", "pnValue_label", "Partnumber:"),
    ("label_6", "firmwareVer_label", "Firmware Version:"),
    ("label_7", "hardVer_label", "Hardware Version:"),
    ("label", "localTimeValue_label", "Local Time:"),
    ("label_8", "gsmStatus_label", "Network Status:"),
    ("label_9", "signalLevelValue_label", "Signal Strength:"),
    ("channelName_label", "channelNameStatus_label", "Channel Name:"),
    ("analog1_label", "analog1Status_label", "Analog1:"),
    ("analog2_label", "analog2Status_label", "Analog2:"),
    ("label_10", "inputStatusValue_label", "Input:"),
    ("label_11", "outputStatus_label", "Output:"),
]

# Row list of view 1: frame, layout, caption label, value label, caption.
ROWS = [
    ("frame_73", "horizontalLayout_84", "label_39", "modelValue_label_2", "Model:"),
    ("frame_35", "horizontalLayout_85", "label_87", "serialNumberValue_label_2", "Serial Number:"),
    ("pnStatus_frame", "horizontalLayout_86", "label_85", "pnValue_label_2", "Partnumber:"),
    ("devEui_frame", "horizontalLayout_87", "label_282", "devEUI_label", "Device EUI:"),
    ("frame_37", "horizontalLayout_88", "label_36", "firmwareVer_label_2", "Firmware Version:"),
    ("frame_40", "horizontalLayout_89", "label_88", "hardVer_label_2", "Hardware Version:"),
    ("loraTimeValue_frame", "horizontalLayout_90", "label_89", "localTimeValue_label_2", "Local Time:"),
    ("nfcDevStatus_frame", "horizontalLayout_241", "label_283", "nfcDevStatus_label", "Device Status:"),
    ("frame_47", "horizontalLayout_91", "label_60", "joinStatus_label", "Join Status:"),
    ("frame_48", "horizontalLayout_92", "label_81", "rssiSnr_label", "RSSI/SNR:"),
    ("temperature_frame", "horizontalLayout_140", "label_263", "temperature_label", "Temperature:"),
    ("humidity_frame", "horizontalLayout_141", "label_284", "humidity_label", "Humidity:"),
    ("activity_frame", "horizontalLayout_272", "label_366", "activity_label", "Activity Level (PIR):"),
    ("soilMoisture_frame", "horizontalLayout_152", "label_313", "soilMoisture_label", "Soil Moisture:"),
    ("luminance_frame", "horizontalLayout_273", "label_383", "luminance_label", "Illumination:"),
    ("co2_frame", "horizontalLayout_274", "label_401", "co2_label", "CO2:"),
    ("conductivity_frame", "horizontalLayout_285", "label_404", "conductivity_label", "Conductivity:"),
    ("tvoc_frame", "horizontalLayout_275", "label_402", "tvoc_label", "TVOC:"),
    ("barometric_frame", "horizontalLayout_276", "label_409", "barometric_label", "Barometric Pressure:"),
    ("pressure_frame", "horizontalLayout_286", "label_422", "pressure_label", "Pressure:"),
    ("waterLevel_frame", "horizontalLayout_282", "label_410", "waterLevel_label", "Liquid Level:"),
    ("distanceLevel_frame", "horizontalLayout_307", "label_435", "distanceLevel_label", "Distance / Level:"),
    ("par_frame", "horizontalLayout_308", "label_436", "par_label", "PAR:"),
    ("battery_frame", "horizontalLayout_142", "label_384", "battery_label", "Battery:"),
    ("voltage_frame", "horizontalLayout_143", "label_392", "voltage_label", "Voltage:"),
    ("channelMask_frame", "horizontalLayout_242", "label_397", "channelMask_label", "Channel Mask:"),
    ("counterValue_frame", "horizontalLayout_249", "label_411", "counterValue_label", "Counter Value"),
    ("loraChannel_frame", "horizontalLayout_93", "analog1_label_2", "channel_label", "Channel:"),
    ("loraDatarate_frame", "horizontalLayout_94", "analog2_label_2", "datarate_label", "Datarate:"),
    ("loraRx2dr_frame", "horizontalLayout_95", "label_83", "rx2dr_label", "Rx2DR:"),
    ("channelName_frame", "horizontalLayout_101", "channelName_label_2", "channelNameStatus_label_2",
     "Channel Name"),
    ("loraAnalog1_frame", "horizontalLayout_99", "analog1_label_3", "analog1Status_label_2", "Analog1:"),
    ("loraAnalog2_frame", "horizontalLayout_100", "analog2_label_3", "analog2Status_label_2", "Analog2:"),
    ("frame_52", "horizontalLayout_96", "label_91", "inputStatusValue_label_2", "Input:"),
    ("frame_53", "horizontalLayout_97", "label_92", "outputStatus_label_2", "Output:"),
    ("frame_54", "horizontalLayout_98", "label_99", "uplinkCounter_label", "Uplink Frame-counter:"),
    ("frame_55", "horizontalLayout_210", "label_101", "downlinkCounter_label", "Downlink Frame-counter:"),
]

DISABLED_VALUES = {"co2_label", "conductivity_label"}


def controller_grid():
    place = {}
    for row, (caption, value, text) in enumerate(GRID_ROWS):
        place[caption] = (row, 0, text)
        place[value] = (row, 1, None)
    cells = []
    for name in GRID_CREATION:
        row, column, text = place[name]
        props = dict(font=F(), style=text15Style)
        if name == "channelName_label":
            props["minsize"] = (247, 0)
        if text is None:
            props["text_notr"] = ""
        else:
            props["text"] = text
        cells.append(At(row, column, W("QLabel", name, **props)))
    return W("QWidget", "widget_197", children=[
        W("QScrollArea", "scrollArea_4", geo=(0, 0, 961, 541),
          style='font-size:15px;font-family:"Arial" ;border:none;background-color:#edf2f6;',
          resizable=True, children=[
              W("QWidget", "scrollAreaWidgetContents_6", geo=(0, 0, 961, 541), children=[
                  W("QWidget", "layoutWidget_21", geo=(30, 30, 501, 448),
                    layout=Grid("gridLayout", cells, margins=(0, 0, 0, 0), spacing=6)),
              ]),
          ]),
    ])


def row_frame(number, frame, layout, caption, value, text):
    caption_props = {}
    if number >= 28:
        caption_props["minsize"] = (100, 30)
    caption_props["maxsize"] = (200, 31 if number == 2 else UNBOUNDED)
    value_props = dict(minsize=(100, 30))
    if value in DISABLED_VALUES:
        value_props["enabled"] = False
    return W("QFrame", frame, minsize=(0, 30), layout=HBox(layout, [
        W("QLabel", caption, **caption_props, text=text),
        W("QLabel", value, **value_props),
    ], margins=(D, 0, D, 0), spacing=6))


def sensor_list():
    rows = [row_frame(n + 1, *row) for n, row in enumerate(ROWS)]
    rows.append(W("QFrame", "nfcDeviceTime_frame", minsize=(0, 30), shape="NoFrame",
                  layout=HBox("horizontalLayout_281", [
                      W("QLabel", "label_216", minsize=(200, 30), maxsize=(200, UNBOUNDED),
                        text="Device Time:"),
                      W("QLabel", "nfcDeviceTime_label", minsize=(150, 30)),
                      W("QPushButton", "nfcDeviceTimeSync_btn", minsize=(75, 23), maxsize=(75, 23),
                        ul=True, text="Sync"),
                      HSpacer("nfcDeviceTime_spacer"),
                  ], margins=(D, 0, D, 0), spacing=6)))
    rows.append(VSpacer("statusRows_spacer"))
    return W("QWidget", "widget_198", children=[
        W("QScrollArea", "loraStatus_scrollArea", geo=(20, 0, 941, 551), hscroll="ScrollBarAlwaysOff",
          resizable=True, children=[
              W("QWidget", "loraStatusWidgetContents", geo=(0, 0, 922, 1386),
                layout=VBox("verticalLayout_7", rows)),
          ]),
    ])


def build():
    return W("QWidget", "status_page", children=[
        title_bar("statusTitleBar_frame", "label_31", "Status >", children=[
            W("QFrame", "nfcStatus_frame", geo=(720, 0, 251, 61), children=[
                W("QPushButton", "nfcReadStatus_btn", geo=(20, 15, 91, 31), font=F(), ul=True,
                  text="Read"),
                W("QPushButton", "nfcStatusPower_btn", geo=(130, 15, 91, 31), font=F(), ul=True,
                  text="Power On"),
            ]),
        ]),
        W("QStackedWidget", "status_stackedWidget", geo=(10, 70, 961, 551), idx=1,
          children=[controller_grid(), sensor_list()]),
    ])
