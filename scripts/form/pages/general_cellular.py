"""Page 0 of general_stackedWidget: the General page of the cellular RK
controllers: basic and cloud settings, MQTT credentials and TLS, cellular
settings, the input setting and the scaling of the two analog inputs."""

from uixml import W, F, At, Grid, Form, HBox, VBox, HSpacer, VSpacer, D
from common import (UNBOUNDED, text12Style, paleBlueBackgroundStyle, lightGreyBackgroundStyle,
                    heading, heading_widget, tip_button, file_row)

ADC_TIP = ("<html><head/><body><p>Osh = High limit of the scale for the scaled output value</p>"
           "<p>Osl = Low limit of the scale for the scaled output value</p></body></html>")
CELLULAR_TIP = (
    "<html><head/><body><p>Network Type:</p><p>Choose the types of cellular network for Internet "
    "access priority.</p><p>SMS Center Number:</p><p>An SMS center is responsible for forwarding "
    "the SMS message towards the destination, different regions may have different numbers.</p>"
    "<p>PIN Code:</p><p>Please enter a PIN code for locking your SIM card, the length is 4 - 8.</p>"
    "</body></html>")

# Caption of a settings row: at least 200 wide, left, indented.
CAPTION = dict(minsize=(200, 0), align="left", indent=10)


def fixed_height(h, max_h=None):
    return dict(minsize=(0, h), maxsize=(UNBOUNDED, h if max_h is None else max_h))


def adc_group(name, policy, form, widget, hlayout, head, text, tip, rows):
    high, low, unit = rows
    props = dict(maxsize=(UNBOUNDED, 132))
    if policy:
        props["policy"] = policy
    return W("QGroupBox", name, **props, title="", layout=Form(form, [
        At(1, 0, W("QLabel", high[0], policy=("Minimum", "Preferred"), **CAPTION, text="Osh")),
        At(1, 1, W("QLineEdit", high[1], maxlen=32)),
        At(2, 0, W("QLabel", low[0], **CAPTION, text="Osl")),
        At(2, 1, W("QLineEdit", low[1], maxlen=32)),
        At(3, 0, W("QLabel", unit[0], **CAPTION, text="Unit")),
        At(3, 1, W("QLineEdit", unit[1], maxlen=7)),
        At(0, 0, heading_widget(widget, hlayout, head, text, tip_button(tip, ADC_TIP))),
    ], margins=(D, 0, 160, D)))


def mqtt_tls():
    tls_label = dict(minsize=(200, 0), maxsize=(130, UNBOUNDED), indent=10)
    return W("QGroupBox", "mqttTls_gb", style="", title="", layout=VBox("verticalLayout_23", [
        heading_widget("widget_26", "horizontalLayout_264", "label_205", "TLS"),
        W("QFrame", "requireResponseCb_frame_3", **fixed_height(23), children=[
            W("QLabel", "label_264", geo=(1, 0, 121, 21), policy=("Preferred", "Expanding"),
              align="left", indent=10, text="Enable"),
            W("QCheckBox", "mqttTlsEnable_cb", geo=(205, 0, 16, 16), text=""),
        ]),
        W("QFrame", "deviceName_frame_4", **fixed_height(22), layout=HBox("horizontalLayout_122", [
            W("QLabel", "deviceName_label_5", **CAPTION, text="Protocol"),
            W("QLineEdit", "deviceName_lineEdit_2", enabled=False, text_notr="TLSv1.2"),
        ], margins=(0, 0, 150, 0))),
        file_row("mqttTlsCAFile_frame", "horizontalLayout_123", (0, 0, 0, 0), "label_265", "CA File",
                 tls_label, "mqttTlsCAFile_lineEdit", {},
                 ("mqttTlsCASelectFile_btn", "mqttTlsCAImportFile_btn", "mqttTlsCADelFile_btn")),
        file_row("mqttTlsCliCerFile_frame", "horizontalLayout_124", (0, 0, 0, 0), "label_266",
                 "Client Certificate ", tls_label, "mqttTlsCliCerFile_lineEdit", {},
                 ("mqttTlsCliCerSelectFile_btn", "mqttTlsCliCerImportFile_btn",
                  "mqttTlsCliCerDelFile_btn")),
        file_row("mqttTlsCliKeyFile_frame", "horizontalLayout_125", (0, 0, 0, 0), "label_267",
                 "Client Key ", tls_label, "mqttTlsCliKeyFile_lineEdit", {},
                 ("mqttTlsCliKeySelectFile_btn", "mqttTlsCliKeyImportFile_btn",
                  "mqttTlsCliKeyDelFile_btn")),
    ], margins=(D, 0, D, D)))


def interval_row(frame, frame_size, layout, label, caption, edit, maxlen, unit, unit_text="s",
                 frame_policy=None, right_margin=140, label_max=(150, 170)):
    props = dict(frame_size)
    if frame_policy:
        props = dict(policy=frame_policy, **props)
    return W("QFrame", frame, **props, layout=HBox(layout, [
        W("QLabel", label, minsize=(170, 0), maxsize=label_max, align="left", text=caption),
        W("QLineEdit", edit, font=F(), maxlen=maxlen),
        W("QLabel", unit, font=F(), align="right", text=unit_text),
    ], margins=(30, 0, right_margin, 0)))


def basic_settings():
    grid_caption = dict(policy=("Minimum", "Preferred"), minsize=(170, 0), maxsize=(170, UNBOUNDED))
    wide_caption = dict(policy=("Minimum", "Preferred"), minsize=(170, 0), maxsize=(130, UNBOUNDED))
    aws_label = dict(minsize=(170, 0), maxsize=(130, 170))
    server_cell = dict(policy=("Expanding", "Ignored"))

    def server_row(frame, layout, n, style=None):
        props = fixed_height(30)
        if style:
            props["style"] = style
        return W("QFrame", frame, **props, layout=HBox(layout, [
            W("QLineEdit", "serverAddr%d_lineedit" % n, **server_cell, align="centre"),
            W("QLineEdit", "serverPort%d_lineedit" % n, **server_cell, maxlen=5, align="centre"),
            W("QLabel", "serverStatus%d_label" % n, **server_cell, minsize=(100, 0), align="centre",
              text=""),
        ], margins=(D, 0, D, 0), spacing=20))

    rows = [
        heading("label_376", "Basic Settings"),
        W("QFrame", "deviceName_frame", **fixed_height(30, 22), layout=HBox("horizontalLayout_26", [
            W("QLabel", "deviceName_label", **CAPTION, text="Device ID"),
            W("QLineEdit", "deviceName_lineEdit", font=F(), readonly=True),
        ], margins=(0, 0, 150, 0))),
        W("QFrame", "description_lineEdit_frame", **fixed_height(30, 22),
          layout=HBox("horizontalLayout_27", [
              W("QLabel", "description_label", **CAPTION, text="Description"),
              W("QLineEdit", "description_lineEdit", font=F(), ph="This is a RK for ... "),
          ], margins=(0, 0, 150, 0))),
        W("QFrame", "cloudMode_frame", policy=("Preferred", "Maximum"), **fixed_height(30),
          layout=HBox("horizontalLayout_260", [
              W("QLabel", "label_177", minsize=(160, 0), text="Application Mode"),
              tip_button("cellularTip_10",
                         "<html><head/><body><p>To make the changes of application mode take effect, "
                         "the module will automatically restart.</p></body></html>",
                         minsize=(23, 22), maxsize=(23, 22)),
              W("MyCombobox", "cloudApplicationMode_cbx", policy=("Expanding", "Fixed"), font=F()),
          ], margins=(D, 0, 150, 0))),
        W("QFrame", "azureMode_frame", **fixed_height(30, 21), layout=HBox("horizontalLayout_159", [
            W("QLabel", "label_77", minsize=(170, 0), maxsize=(170, UNBOUNDED), align="left",
              text="Authenticate Mode"),
            W("MyCombobox", "azureMode_cbx", policy=("Expanding", "Fixed"),
              items=["SAS", "Certificates(X.509)"]),
        ], margins=(30, 0, 153, 0))),
        W("QFrame", "awsServerAddr_frame", **fixed_height(30, 21),
          layout=HBox("horizontalLayout_102", [
              W("QLabel", "awsServerAddr_label", minsize=(170, 0), maxsize=(170, UNBOUNDED),
                align="left", text="Server Address"),
              W("QLineEdit", "awsServerAddr_lineEdit", font=F()),
          ], margins=(30, 0, 153, 0))),
        interval_row("generalKeepAliveInterval_frame", fixed_height(30, 21), "horizontalLayout_103",
                     "label_151", "Keep Alive Interval", "cloudKeepAliveInterval_lineedit", 4,
                     "label_173", frame_policy=("Preferred", "Minimum")),
        interval_row("generalReportingIntl_frame", fixed_height(30), "horizontalLayout_261",
                     "reportingIntercal_label", "Reporting Interval", "cloudReportInterval_lineedit", 5,
                     "label_176"),
        interval_row("dataPollInterval_frame", fixed_height(30, 21), "horizontalLayout_266",
                     "dataPollInterval_label", "Data Polling Interval", "dataPollInterval_lineEdit", 4,
                     "label_82"),
        file_row("awsCAFile_frame", "horizontalLayout_106", (30, 0, 0, 0), "label_223", "CA File",
                 aws_label, "awsCAFile_lineEdit", dict(font=F()),
                 ("awsCASelectFile_btn", "awsCAImportFile_btn", "awsCADelFile_btn"),
                 frame_props=dict(minsize=(0, 30))),
        file_row("awsCliCerFile_frame", "horizontalLayout_107", (30, 0, 0, 0), "label_224",
                 "Client Certificate ", aws_label, "awsCliCerFile_lineEdit", dict(font=F()),
                 ("awsCliCerSelectFile_btn", "awsCliCerImportFile_btn", "awsCliCerDelFile_btn"),
                 frame_props=dict(minsize=(0, 30))),
        file_row("awsCliKeyFile_frame", "horizontalLayout_108", (30, 0, 0, 0), "label_225",
                 "Client Key ", aws_label, "awsCliKeyFile_lineEdit", dict(font=F()),
                 ("awsCliKeySelectFile_btn", "awsCliKeyImportFile_btn", "awsCliKeyDelFile_btn"),
                 frame_props=dict(minsize=(0, 30))),
        interval_row("tcpkeepAlive_frame", fixed_height(30, 21), "horizontalLayout_109", "label_232",
                     "TCP Keep Alive Interval", "tcpkeepAlive_lineedit", 3, "label_233", "min",
                     right_margin=125, label_max=(UNBOUNDED, 170)),
        W("QFrame", "mqtt_frame", policy=("Preferred", "Fixed"), layout=Grid("gridLayout_3", [
            At(4, 0, W("QLabel", "label_236", **grid_caption, text="Keep Alive Interval")),
            At(4, 1, W("QLineEdit", "mqttKeepAliveInterval_lineEdit", maxlen=4)),
            At(3, 2, W("QLabel", "label_237", align="right", text="s")),
            At(0, 0, W("QLabel", "label_238", **grid_caption, align="left", text="Broker Address")),
            At(0, 1, W("QLineEdit", "brokerAddr_lineEdit", font=F(), style=text12Style, maxlen=63)),
            At(1, 0, W("QLabel", "label_239", **grid_caption, align="left", text="Port")),
            At(1, 1, W("QLineEdit", "brokerPort_lineEdit", maxlen=5)),
            At(3, 0, W("QLabel", "label_240", **grid_caption, text="Connection Timeout")),
            At(3, 1, W("QLineEdit", "connectTimeout_lineEdit", maxlen=4)),
            At(4, 2, W("QLabel", "label_241", align="right", text="s")),
            At(2, 0, W("QLabel", "label_242", **grid_caption, align="left", text="Client ID")),
            At(2, 1, W("QLineEdit", "clientID_lineEdit", maxlen=32)),
        ], margins=(30, 0, 140, 0), vspacing=10)),
        W("QFrame", "customHeartbeatCb_frame", **fixed_height(30),
          layout=HBox("horizontalLayout_263", [
              W("QLabel", "label_65", policy=("Preferred", "Expanding"), minsize=(140, 0),
                maxsize=(140, UNBOUNDED), text="Custom Heartbeat Mode"),
              tip_button("cellularTip_4",
                         "<html><head/><body><p>You can send custom heartbeat packet when this function "
                         "is enabled.</p></body></html>"),
              W("QCheckBox", "customHeartbeat_cb", text=""),
          ], margins=(30, 0, D, 0))),
        W("QFrame", "customHeartbeat_frame", layout=Grid("gridLayout_4", [
            At(1, 2, W("QLabel", "label_243", align="right", text="s")),
            At(0, 0, W("QLabel", "label_244", **wide_caption, text="Custom Content")),
            At(0, 1, W("QLineEdit", "customContent_lineEdit", maxlen=63)),
            At(1, 0, W("QLabel", "label_245", **wide_caption, text="Heartbeat Interval")),
            At(1, 1, W("QLineEdit", "heartbeatInterval_lineEdit", maxlen=4)),
        ], margins=(30, 0, 140, 0), vspacing=10)),
        W("QFrame", "responseContent_frame", layout=HBox("horizontalLayout_111", [
            W("QLabel", "label_246", **wide_caption, text="Response Content "),
            W("QLineEdit", "responseContent_lineEdit", maxlen=63),
        ], margins=(30, 0, 150, 0))),
        W("QFrame", "requireResponseCb_frame", **fixed_height(23),
          layout=HBox("horizontalLayout_265", [
              W("QLabel", "label_68", policy=("Preferred", "Expanding"), minsize=(140, 0),
                maxsize=(140, UNBOUNDED), text="Require Response"),
              tip_button("cellularTip_5",
                         "<html><head/><body><p>If this function is enabled, the server will reply with "
                         "a packet with specific content when it receives a custom heartbeat packet."
                         "</p></body></html>"),
              W("QCheckBox", "requireResponse_cb", text=""),
          ], margins=(30, 0, D, 0))),
        W("QFrame", "aliyun_frame", policy=("Preferred", "Fixed"), minsize=(0, 147),
          layout=Grid("gridLayout_5", [
              At(0, 0, W("QLabel", "label_389", **wide_caption, text="Client ID")),
              At(0, 1, W("QLineEdit", "aliyunClientID_lineEdit", maxlen=32)),
              At(5, 0, W("QLabel", "label_387", **wide_caption, font=F(), text="QoS")),
              At(5, 1, W("QComboBox", "aliyunQoS_cbx", items=["0", "1", "2"])),
              At(4, 2, W("QLabel", "label_388", align="right", text="s")),
              At(1, 0, W("QLabel", "label_385", **wide_caption, text="Product Key")),
              At(1, 1, W("QLineEdit", "aliyunProductKey_lineEdit", maxlen=16)),
              At(2, 0, W("QLabel", "label_386", **wide_caption, text="Device Secret")),
              # A device secret is not shown in the clear while it is not being typed.
              At(2, 1, W("QLineEdit", "aliyunDeviceSecret_lineEdit", maxlen=64,
                         echo="PasswordEchoOnEdit")),
              At(4, 0, W("QLabel", "label_331", **wide_caption, text="Keep Alive Interval")),
              At(4, 1, W("QLineEdit", "aliyunKeepAliveInterval_lineEdit", maxlen=4)),
          ], margins=(30, 0, 140, 0), vspacing=10)),
        W("QFrame", "tcpDestIpAddr_frame", layout=VBox("verticalLayout_18", [
            W("QFrame", "frame_57", **fixed_height(30), style=paleBlueBackgroundStyle,
              layout=HBox("horizontalLayout_112", [
                  W("QFrame", "frame_72", policy=("Preferred", "Ignored"),
                    layout=HBox("horizontalLayout_136", [
                        W("QLabel", "label_261", align="centre", text="Server Address"),
                        tip_button("cellularTip_15",
                                   "<html><head/><body><p>If you want to enter a domain name, the "
                                   "Korvena version needs to be above 4.26 and the device software "
                                   "version is above 2.9.</p></body></html>", enabled=False),
                    ], margins=(D, 0, D, 0))),
                  W("QLabel", "label_248", policy=("Preferred", "Ignored"), align="centre",
                    text="Server Port"),
                  W("QLabel", "serverStatusTitle_label", policy=("Preferred", "Ignored"),
                    align="centre", text="Status"),
              ], margins=(D, 0, D, 0), spacing=20)),
            server_row("frame_58", "horizontalLayout_113", 1),
            server_row("frame_59", "horizontalLayout_114", 2, lightGreyBackgroundStyle),
        ], margins=(0, 0, 0, 0), spacing=6)),
        W("QFrame", "changePwdCb_frame", **fixed_height(21), children=[
            W("QLabel", "label_29", geo=(1, 1, 141, 16), policy=("Preferred", "Expanding"),
              align="left", indent=10, text="Change Password"),
            W("QCheckBox", "changePwd_cb", geo=(205, 0, 16, 16), text=""),
        ]),
        W("QFrame", "changePwd_frame", policy=("Preferred", "Fixed"), layout=Form("formLayout", [
            At(1, 0, W("QLabel", "label_75", minsize=(200, 0), align="left", indent=30,
                       text="New Password")),
            At(1, 1, W("QLineEdit", "newPwd_lineEdit", maxlen=6, echo="Password")),
            At(2, 0, W("QLabel", "label_78", minsize=(200, 0), align="left", indent=30,
                       text="Confirm Password")),
            At(2, 1, W("QLineEdit", "reNewPwd_lineEdit", maxlen=6, echo="Password")),
            At(0, 0, W("QLabel", "label_72", policy=("Preferred", "Expanding"), minsize=(200, 0),
                       align="left", indent=30, text="Old Password")),
            At(0, 1, W("QLineEdit", "oldPwd_lineEdit", maxlen=6, echo="Password")),
        ], margins=(0, 0, 150, 0), growth="AllNonFixedFieldsGrow", vspacing=10)),
    ]
    return W("QGroupBox", "basicSetting_gb", style="", title="", title_align="lefttop",
             layout=VBox("verticalLayout_15", rows, margins=(D, 0, D, D)))


def cellular_settings():
    return W("QGroupBox", "cellularSetting_gb", maxsize=(UNBOUNDED, 224), title="",
             layout=Form("formLayout_4", [
                 At(1, 0, W("QLabel", "label_184", policy=("Minimum", "Preferred"), **CAPTION,
                            margin=0, text="Network Type")),
                 At(1, 1, W("MyCombobox", "networkType_cbx", policy=("Expanding", "Fixed"))),
                 At(2, 0, W("QLabel", "smsCenterNum_label", **CAPTION, text="SMS Center Number")),
                 At(2, 1, W("QLineEdit", "msgCenterNum_lineEdit", maxlen=32)),
                 At(3, 0, W("QLabel", "smsCodeType_label", **CAPTION, text="SMS Encoding Method")),
                 At(3, 1, W("MyCombobox", "smsCodeType_cbx", items=["7 BIT", "8 BIT", "UCS2"])),
                 At(4, 0, W("QLabel", "pinNum_label", policy=("Minimum", "Preferred"), **CAPTION,
                            text="PIN Code" + " " * 14)),
                 At(4, 1, W("QLineEdit", "pinNum_lineEdit", maxlen=8, echo="Password")),
                 At(7, 0, W("QLabel", "apn_label", **CAPTION, text="APN")),
                 At(7, 1, W("QLineEdit", "apn_lineEdit", maxlen=31)),
                 At(5, 0, W("QLabel", "pinUser_label", policy=("Minimum", "Preferred"), **CAPTION,
                            text="APN User")),
                 At(5, 1, W("QLineEdit", "apnUser_lineEdit", maxlen=31)),
                 At(6, 0, W("QLabel", "pinPwd_label", policy=("Minimum", "Preferred"), **CAPTION,
                            text="APN Password")),
                 At(6, 1, W("QLineEdit", "apnPwd_lineEdit", maxlen=31, echo="Password")),
                 At(0, 0, heading_widget("widget", "horizontalLayout_132", "label_131",
                                         "Cellular Settings", tip_button("cellularTip", CELLULAR_TIP))),
             ], margins=(D, 0, 160, D), growth="AllNonFixedFieldsGrow"))


def input_setting():
    counter_button = dict(policy=("Maximum", "Maximum"), minsize=(50, 23), maxsize=(45, 23), ul=True)
    return W("QGroupBox", "inputSetting_gb", policy=("Maximum", "Maximum"), maxsize=(528, UNBOUNDED),
             title="", layout=Grid("_2", [
                 At(3, 0, W("QFrame", "inputSettingCounterValue_frame", minsize=(0, 30),
                            layout=HBox("horizontalLayout_277", [
                                W("QLabel", "label_80", minsize=(200, 0), font=F(10), align="left",
                                  text="Counter values"),
                                W("QLineEdit", "inpuSettingCounterVal_lineedit",
                                  policy=("Maximum", "Fixed"), enabled=False),
                                W("QToolButton", "inputSettingCounterCheck_btn", stip="", text="",
                                  tiptype="SuccFail"),
                                W("QPushButton", "inputSettingCounterRefresh_btn", **counter_button,
                                  text="Refresh"),
                                W("QPushButton", "inputSettingCounterStart_btn", **counter_button,
                                  text="Start"),
                                W("QPushButton", "inputSettingCounterClear_btn", **counter_button,
                                  text="Clear"),
                                HSpacer("inputSettingCounter_spacer"),
                            ], margins=(D, 0, D, 0)))),
                 At(0, 0, heading_widget("widget_199", "horizontalLayout_278", "label_423",
                                         "Input Setting")),
                 At(2, 0, W("QFrame", "inputSettingCounterKeepLast_frame", minsize=(0, 30),
                            layout=HBox("horizontalLayout_279", [
                                W("QLabel", "label_79", minsize=(200, 0), font=F(10), align="left",
                                  text="keep last value when power off"),
                                W("QCheckBox", "inputSettingKeepLast_cb", text=""),
                            ], margins=(D, 0, 150, 0)))),
                 At(1, 0, W("QFrame", "inputSettingType_frame", minsize=(0, 30), shape="NoFrame",
                            layout=HBox("horizontalLayout_280", [
                                W("QLabel", "label_27", policy=("Minimum", "Preferred"),
                                  minsize=(200, 0), maxsize=(180, UNBOUNDED), font=F(), align="left",
                                  text="Interface Type"),
                                W("MyCombobox", "inputSettingType_cbx", font=F(10),
                                  items=["Digital Input", "Pulse Counte"]),
                            ], margins=(D, 0, 150, 0)))),
             ]))


def mqtt_user_credentials():
    row = dict(policy=("Preferred", "Fixed"), **fixed_height(22), font=F(10))
    return W("QGroupBox", "mqttUserCre_gb", basesize=(0, 20), style="", title="",
             title_align="lefttop", layout=VBox("verticalLayout_19", [
                 heading("label_365", "User Credentials"),
                 W("QFrame", "requireResponseCb_frame_2", policy=("Preferred", "Fixed"),
                   **fixed_height(23), font=F(10), children=[
                       W("QLabel", "label_165", geo=(0, 0, 181, 16), policy=("Preferred", "Expanding"),
                         font=F(), align="left", indent=10, text="Enable"),
                       W("QCheckBox", "mqttUserCreEnable_cb", geo=(205, 0, 16, 16), text=""),
                   ]),
                 W("QFrame", "mattUserCreUsername_frame", **row, layout=HBox("horizontalLayout_120", [
                     W("QLabel", "deviceName_label_3", minsize=(200, 0), font=F(), align="left",
                       indent=10, text="Username"),
                     W("QLineEdit", "mattUserCreUsername_linEdit", font=F(), maxlen=32),
                 ], margins=(0, 0, 150, 0))),
                 W("QFrame", "mattUserCrePwd_frame", **row, layout=HBox("horizontalLayout_121", [
                     W("QLabel", "deviceName_label_4", minsize=(200, 0), font=F(), align="left",
                       indent=10, text="Password"),
                     W("QLineEdit", "mattUserCrePwdlinEdit", font=F(), maxlen=32, echo="Password"),
                 ], margins=(0, 0, 150, 0))),
             ], margins=(D, 0, D, D), constraint="SetMinimumSize"))


def build():
    groups = [
        At(5, 1, adc_group("adcSetting_gb", ("Preferred", "Maximum"), "formLayout_2", "widget_2",
                           "horizontalLayout_133", "label_274", "Analog Input 1", "adcTip",
                           [("label_187", "osh_lineEdit"), ("label_188", "osl_lineEdit"),
                            ("label_273", "unit_lineEdit")])),
        At(2, 1, mqtt_tls()),
        At(0, 1, basic_settings()),
        At(3, 1, cellular_settings()),
        At(6, 1, adc_group("adcSetting_gb_2", None, "formLayout_3", "widget_3",
                           "horizontalLayout_134", "label_278", "Analog Input 2", "adcTip_2",
                           [("label_275", "osh2_lineEdit"), ("label_276", "osl2_lineEdit"),
                            ("label_277", "unit2_lineEdit")])),
        At(1, 1, mqtt_user_credentials()),
        At(0, 0, HSpacer("general_leftSpacer")),
        At(0, 2, HSpacer("general_rightSpacer")),
        At(8, 1, VSpacer("general_bottomSpacer", 20, 159)),
        At(7, 1, W("QPushButton", "generalSave_btn", minsize=(70, 20), maxsize=(70, UNBOUNDED), ul=True,
                   text="Save")),
        At(4, 1, input_setting()),
    ]
    return W("QWidget", "page_5", children=[
        W("QFrame", "frame_16", geo=(30, 30, 921, 41),
          style="background-color: rgb(94, 154, 234);\nborder-radius:5px 5px 0px 0px"),
        W("QScrollArea", "scrollArea_2", geo=(30, 70, 921, 461), hscroll="ScrollBarAlwaysOff",
          resizable=True, children=[
              W("QWidget", "scrollAreaWidgetContents_2", geo=(0, 0, 902, 2180),
                layout=Grid("gridLayout_17", groups)),
          ]),
    ])
