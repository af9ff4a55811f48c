"""The basic settings group: device type, reporting interval, temperature unit,
screen switches, the RK44-D4 calibration block, intelligent report and the
password change."""

from uixml import W, F, At, HBox, Grid
from common import UNBOUNDED
from sensor.parts import BLUE, NBSP, fixed_width, label, check, edit, adc_tip, frame, header_strip

T7 = ("<html><head/><body><p>Set the temperature unit displayed on the screen and status page. </p>"
      "<p>Note: </p><p>1. The temperature reported by the device is mainly the value of \u00b0C. </p>"
      "<p>2. After changing the temperature unit, it is necessary to modify the value of relevant threshold "
      "setting.</p></body></html>")
T8 = ("<html><head/><body><p>Screen display stops updating data for power saving.</p><p>When Activity Level "
      "(PIR) = 0 and lasts for 20 minutes,screen will go to sleep mode until detected Activity Level (PIR) "
      "&gt; 0.</p></body></html>")
# Every blank is a no-break space; the signs are the single degree-Celsius and
# degree-Fahrenheit characters.
T9 = ("<html><head/><body><p>"
      + "When the temperature has increased or decreased by more than 2\u2103 (35.6\u2109),".replace(" ", NBSP)
      + "<br/>"
      + "the device will automatically report the latest  temperature.".replace(" ", NBSP)
      + "</p></body></html>")

ARIAL10 = F(10)


def setting_row(name, layout, height=30):
    return frame(name, layout, minsize=(0, height), maxsize=(UNBOUNDED, height))


def combo(name, items=None):
    return W("MyCombobox", name, policy=("Expanding", "Fixed"), font=ARIAL10, items=items)


def margins(top_bottom):
    return (-1, top_bottom, -1, top_bottom)


def password_row(frame_name, grid, caption, text, min_width, edit_name):
    return setting_row(frame_name, Grid(grid, [
        At(0, 0, label(caption, text, policy=("MinimumExpanding", "Preferred"), minsize=(min_width, 0),
                       maxsize=(180, UNBOUNDED), indent=20)),
        At(0, 1, edit(edit_name, 6, echo="Password")),
    ], margins=margins(0)))


def calibration_block():
    temp = setting_row("loraTempCalibration_frame", Grid("gridLayout_71", [
        At(1, 3, label("loraTempCaliFinal_label", "Final value:28.08C(82.4\u00b0F)", minsize=(177, 0),
                       style=BLUE, indent=5)),
        At(1, 1, edit("loraTempCaliVal_lineedit", 6, maxsize=(60, UNBOUNDED))),
        At(1, 2, label("label_407", "\u00b0C", policy=("Fixed", "Preferred"), font=F(10, normal=True))),
        At(1, 0, label("label_433", "Temperature Calibration", **fixed_width(180), indent=20)),
        At(0, 1, label("loraTempCaliCurrent_label", "Current value:28.08\u00b0C", style=BLUE), colspan=3),
    ], margins=margins(3), vspacing=0), height=50)
    humi = setting_row("loraHumiCalibration_frame", Grid("gridLayout_72", [
        At(1, 0, label("label_440", "Humidity Calibration", **fixed_width(180), indent=20)),
        At(1, 1, edit("loraHumiCaliVal_lineedit", 6, maxsize=(60, UNBOUNDED))),
        At(1, 2, label("label_536", "%", policy=("Fixed", "Preferred"), font=F(10, normal=True))),
        At(1, 3, label("loraHumiCaliFinal_label", "Final value:28.8%", minsize=(177, 0), style=BLUE, indent=5)),
        At(0, 1, label("loraHumiCaliCurrent_label", "Current value:28.08%", style=BLUE), colspan=3),
    ], margins=margins(3), vspacing=0), height=50)
    allow = setting_row("loraAllowCalibration_frame", HBox("horizontalLayout_221", [
        label("label_537", "Allow Calibration", **fixed_width(180)),
        check("loraAllowCalibration_cb", policy=("Expanding", "Fixed")),
    ], margins=margins(0)))
    return frame("calibrationD4_frame", Grid("gridLayout_70", [
        At(0, 0, allow), At(1, 0, temp), At(2, 0, humi),
    ], margins=(0, 0, 0, 0), spacing=0))


def build():
    """groupBox_2 with its rows in creation order (not row order)."""
    rows = [
        At(2, 0, setting_row("loraReportingInterval_frame", HBox("horizontalLayout_28", [
            label("appKey_label_4", "Reporting Interval", policy=("Expanding", "Preferred"), **fixed_width(180)),
            edit("loraReportingInterval_lineedit", 32),
            label("label_422", "min", policy=("Fixed", "Preferred")),
        ], margins=margins(0)))),
        At(3, 0, setting_row("loraTempUnit_frame", HBox("horizontalLayout_290", [
            label("label_404", "Temperature Unit", **fixed_width(155)),
            adc_tip("adcTip_7", T7),
            combo("loraTempUnit_cbx", ["\u00b0C", "\u00b0F"]),
        ], margins=margins(3)))),
        At(8, 0, setting_row("frame_111", Grid("gridLayout_43", [
            At(0, 0, label("label_445", "Change Password" + " " * 9, **fixed_width(180))),
            At(0, 1, check("channelChangePwd_cb")),
        ], margins=margins(3)))),
        At(0, 0, header_strip("widget_195", "horizontalLayout_139", "label_424", "Basic Settings", 37)),
        At(1, 0, setting_row("loraDeviceType_frame", HBox("horizontalLayout_244", [
            label("label_399", "Device Type", **fixed_width(180)),
            combo("loraDeviceType_cbx"),
        ], margins=margins(3)))),
        At(9, 0, password_row("channelChangePwd_frame_2", "gridLayout_18", "label_103", "Old Password", 180,
                              "channelOldPwd_lineedit")),
        At(11, 0, password_row("channelChangePwd_frame", "gridLayout_67", "label_105", "Confirm Password", 175,
                               "channelReNewPwd_lineedit")),
        At(4, 0, setting_row("screenAutoSleep_frame", Grid("gridLayout_78", [
            At(0, 0, label("label_475", "Screen Smart Mode", **fixed_width(155))),
            At(0, 2, check("screenAutoSleep_cb", policy=("Expanding", "Fixed"))),
            At(0, 1, adc_tip("adcTip_8", T8)),
        ], margins=margins(3)))),
        At(10, 0, password_row("channelChangePwd_frame_3", "gridLayout_63", "label_104",
                               "New Password" + " " * 14, 175, "channelNewPwd_lineedit")),
        At(6, 0, calibration_block()),
        At(7, 0, setting_row("intelligentReport_frame", Grid("gridLayout", [
            At(0, 0, label("label_322", "Temperature Intelligent \nReport", policy=("Preferred", "Expanding"),
                           **fixed_width(155))),
            At(0, 1, adc_tip("adcTip_9", T9)),
            At(0, 2, check("intelligentReport_cb", policy=("Expanding", "Fixed"))),
        ], margins=margins(3)), height=42)),
        At(5, 0, setting_row("screenAutoSleepMode_frame", HBox("horizontalLayout_291", [
            label("label_411", "Screen Display Mode", **fixed_width(180)),
            combo("screenAutoSleepMode_cbx"),
        ], margins=margins(3)))),
    ]
    return W("QGroupBox", "groupBox_2", minsize=(491, 0), title="",
             layout=Grid("gridLayout_19", rows, margins=(-1, 0, -1, -1)))
