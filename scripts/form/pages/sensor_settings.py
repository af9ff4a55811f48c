"""Page 4 of stackedWidget: the host of the sensor settings form, with the
Read and Write buttons used with the NFC reader."""

from compact import w
from common import pageTitleStyle, redTextStyle


def build():
    return w("QWidget", "page_13",
             w("QFrame", "deviceSettingTitleBar_frame",
               w("QLabel", "label_98", geom=(20, 10, 191, 41), font="bold", style=pageTitleStyle, text="Settings >"),
               w("QFrame", "nfcLora_frame_2",
                 w("QPushButton", "nfcWriteDevSetting_btn", geom=(130, 15, 91, 31), font="Arial", text="Write",
                   ul=True),
                 w("QPushButton", "nfcReadDevSetting_btn", geom=(20, 15, 91, 31), font="Arial", text="Read",
                   ul=True),
                 geom=(720, 0, 341, 61)),
               w("QLabel", "templateModelHint_label", geom=(320, 20, 271, 31), font=(11, True), style=redTextStyle,
                 text=""),
               geom=(0, 0, 1001, 61)),
             w("QStackedWidget", "deviceSetting_stackedWidget",
               w("QWidget", "deviceSetting_stackedWidgetPage"),
               w("QWidget", "deviceSettingSV500_stackedWidgetPage"),
               geom=(30, 90, 941, 511), current=0))
