"""Page 0 of stackedWidget: the serial-settings button, the connection text
and the reconnect panel shown after a disconnection."""

from uixml import W, F
from common import title_bar


def build():
    return W("QWidget", "serial_page", children=[
        W("QPushButton", "serialInfobtn", geo=(380, 240, 231, 71), font=F(),
          style='QPushButton\n{\n\tborder: 1px solid #2382bf;\n\tborder-radius:10px 10px 10px 10px;\n'
                '\tfont-size:15px;font-family:"Arial"\n}\n',
          icon=":/new/image/SerialSetting.png", iconsize=(64, 64), text="Serial Port Settings"),
        W("QLabel", "serialStatus_label", geo=(30, 340, 961, 31), font=F(),
          style='font-size:16px;font-family:"Arial";', align="centre",
          text="Connecting to device, please wait..."),
        title_bar("serialInfoTitleBar_frame", "label_16", "Serial information  >"),
        W("QFrame", "reconnect_frame", geo=(340, 230, 301, 211), children=[
            W("QPushButton", "serialInfobtn2", geo=(40, 10, 231, 71), font=F(10, bold=True),
              style="\nborder: 0px solid #2382bf;\nborder-radius:0px 0px 0px 0px",
              icon=":/new/image/27.png", iconsize=(512, 256), text=""),
            W("QPushButton", "reconnectSerial_btn", geo=(70, 150, 161, 31), font=F(), ul=True,
              text="Connect.."),
        ]),
    ], zorder=["reconnect_frame", "serialInfobtn", "serialInfoTitleBar_frame", "serialStatus_label"])
