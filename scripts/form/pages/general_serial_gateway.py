"""Page 1 of general_stackedWidget: the serial-gateway (Modbus) controllers.
tabWidget_3's tab index is the read selector, so the tab order is fixed:
Basic, RS485, RS232."""

from uixml import W, F, Pt, At, Grid, HBox, VBox, HSpacer, VSpacer, D
from common import (UNBOUNDED, text12Style, paleBlueBackgroundStyle, lightGreyBackgroundStyle,
                    lineEditFocusStyle, tip_button)

SERVER_TIP = ("<html><head/><body><p>If you want to enter a domain name, the Korvena version needs to "
              "be above 4.26 and the device software version is above 2.9.</p></body></html>")
CONNECTION_STRING_TIP = (
    "<html><head/><body><p>Format:</p>"
    "<p>HostName=xxx.azure-devices.net;DeviceId=Device SN;x509=true xxx is the name of your resource "
    "group.</p><p>eg.</p>"
    "<p>HostName=example-hub.azure-devices.net;DeviceId=621000000001;x509=true</p></body></html>")

ROW = dict(minsize=(0, 30), maxsize=(UNBOUNDED, 30))        # a row frame of the basic tab
WIDTH_190 = dict(minsize=(190, 0), maxsize=(190, UNBOUNDED))
# Caption of the MQTT, heartbeat and Aliyun rows.
WIDE_CAPTION = dict(policy=("Minimum", "Preferred"), minsize=(170, 0), maxsize=(150, UNBOUNDED),
                    align="left")
INTERVAL_CAPTION = dict(policy=("Maximum", "Preferred"), minsize=(170, 0), maxsize=(150, UNBOUNDED),
                        align="left")
UNIT = dict(policy=("Preferred", "Preferred"), align="left")
EMPTY_TRAILER = dict(policy=("Preferred", "Preferred"), font=F(10), align="left", text="")


def row(name, layout, items, margins, **props):
    frame_props = dict(ROW)
    frame_props.update(props)
    return W("QFrame", name, **frame_props, layout=HBox(layout, items, margins=margins))


def certificate_row(frame, layout, margins, label, caption, label_props, edit, buttons, button_props):
    browse, import_, delete = buttons
    return row(frame, layout, [
        W("QLabel", label, **label_props, text=caption),
        W("QLineEdit", edit),
        W("QPushButton", browse, **button_props, text="Browse"),
        W("QPushButton", import_, **button_props, enabled=False, text="Import"),
        W("QPushButton", delete, **button_props, enabled=False, text="Delete"),
    ], margins)


AWS_CAPTION = dict(policy=("Minimum", "Preferred"), minsize=(170, 0), maxsize=(130, UNBOUNDED),
                   align="left")
AWS_BUTTON = dict(policy=("Minimum", "Fixed"), minsize=(50, 23), maxsize=(50, UNBOUNDED), font=F(),
                  ul=True)
TLS_CAPTION = dict(minsize=(190, 0), align="left")
TLS_BUTTON = dict(policy=("Minimum", "Fixed"), minsize=(45, 23), maxsize=(45, UNBOUNDED), ul=True)


def server_table():
    def server_row(frame, layout, n, style=None):
        props = dict(style=style) if style else {}
        cell = dict(policy=("Expanding", "Ignored"))
        return row(frame, layout, [
            W("QLineEdit", "mudbusServerAddr%d_lineedit" % n, **cell, align="centre"),
            W("QLineEdit", "mudbusServerPort%d_lineedit" % n, **cell, maxlen=5, align="centre"),
            W("QLabel", "mudbusServerStatus%d_label" % n, **cell, minsize=(100, 0), align="centre",
              text=""),
        ], (D, 0, D, 0), **props).with_layout(spacing=20)

    heading = row("frame_60", "horizontalLayout_116", [
        W("QFrame", "frame_71", policy=("Preferred", "Ignored"), layout=HBox("horizontalLayout_135", [
            W("QLabel", "label_228", font=F(10, bold=True), align="centre", text="Server Address"),
            tip_button("cellularTip_14", SERVER_TIP, enabled=False),
        ], margins=(D, 0, D, 0))),
        W("QLabel", "label_262", policy=("Preferred", "Ignored"), font=F(bold=True),
          style='font-size:13px;font-weight:bold;font-family:"Arial"', align="centre",
          text="Server Port"),
        W("QLabel", "mudbusServerStatusTitle_label", policy=("Preferred", "Ignored"), font=F(bold=True),
          style='font-size:13px;font-family:"Arial";font-weight:bold', align="centre", text="Status"),
    ], (D, 0, D, 0), style=paleBlueBackgroundStyle).with_layout(spacing=20)
    return W("QFrame", "mudbusTcpDestIpAddr_frame", layout=VBox("verticalLayout_16", [
        heading,
        server_row("frame_61", "horizontalLayout_117", 1),
        server_row("frame_62", "horizontalLayout_118", 2, lightGreyBackgroundStyle),
    ], margins=(0, 0, 0, 0)))


def password_rows():
    def password_row(frame, layout, label, label_props, caption, edit, edit_props, trailer):
        return W("QFrame", frame, layout=HBox(layout, [
            W("QLabel", label, **label_props, minsize=(190, 0), indent=20, text=caption),
            W("QLineEdit", edit, **edit_props, maxlen=6, echo="Password"),
            W("QLabel", trailer, **EMPTY_TRAILER),
        ], margins=(D, 0, 160, 0)))

    policy = dict(policy=("Minimum", "Preferred"))
    return W("QFrame", "mudbusChannelChangePwd_frame", minsize=(0, 86), maxsize=(UNBOUNDED, 86),
             layout=VBox("verticalLayout_13", [
                 password_row("frame_39", "horizontalLayout_243", "label_134", {}, "Old Password",
                              "mudbusOldPwd_lineedit", {}, "label_217"),
                 password_row("frame_41", "horizontalLayout_246", "label_132", policy,
                              "New Password" + " " * 15, "mudbusNewPwd_lineedit",
                              dict(policy=("Expanding", "Fixed")), "label_218"),
                 password_row("frame_44", "horizontalLayout_256", "label_133", policy,
                              "Confirm Password" + " " * 5, "mudbusReNewPwd_lineedit", {}, "label_219"),
             ], margins=(0, 0, 0, 0)))


def basic_setting():
    aliyun_caption = dict(policy=("Minimum", "Preferred"), minsize=(170, 0), maxsize=(130, UNBOUNDED),
                          align="left", indent=0)
    rows = [
        row("mudbusDeviceName_frame", "horizontalLayout_49", [
            W("QLabel", "deviceName_label_2", **WIDTH_190, align="left", text="Device ID"),
            W("QLineEdit", "mudbusDeviceName_lineEdit", readonly=True),
        ], (D, 0, 170, 0)),
        row("mudbusDescription_lineEdit_frame", "horizontalLayout_119", [
            W("QLabel", "description_label_2", **WIDTH_190, align="left", text="Description"),
            W("QLineEdit", "mudbusDescription_lineEdit", ph="This is a RK for ... "),
        ], (D, 0, 170, 0)),
        row("mudbusAppModel_frame", "horizontalLayout_29", [
            W("QLabel", "label_182", policy=("Maximum", "Preferred"), minsize=(160, 0),
              maxsize=(150, UNBOUNDED), align="left", text="Application Mode"),
            tip_button("cellularTip_9",
                       "<html><head/><body><p>To make the changes of application mode take effect, the "
                       "module will automatically restart.</p></body></html>",
                       minsize=(23, 22), maxsize=(23, 22)),
            W("MyCombobox", "mudbusApplicationMode_cbx", minsize=(150, 0), maxsize=(150, UNBOUNDED)),
        ], (D, 0, 170, 0)),
        row("mudbusAzureMode_frame", "horizontalLayout_160", [
            W("QLabel", "mudbusAzureMode_label", policy=("Maximum", "Preferred"), minsize=(170, 0),
              align="left", text="Authenticate Mode"),
            W("QLabel", "label_226", policy=("Preferred", "Preferred"), font=F(10), align="right",
              text=""),
            W("MyCombobox", "mudbusAzureMode_cbx", policy=("Expanding", "Fixed"),
              items=["SAS", "Certificates(X.509)"]),
        ], (30, 0, 170, 0)).with_layout(spacing=0),
        W("QFrame", "modbusConnectStr_frame", **ROW, children=[
            W("QLabel", "label_364", geo=(31, 1, 121, 31), text="Connection String"),
            # The connection string holds the device's credentials: masked unless being typed.
            W("QLineEdit", "modbusConnectStr_lineEdit", geo=(207, 5, 146, 20), maxlen=255,
              echo="PasswordEchoOnEdit"),
            tip_button("connectStrTip", CONNECTION_STRING_TIP, geo=(176, 4, 23, 22), minsize=(23, 22),
                       maxsize=(23, 22)),
        ]),
        row("mudbusAwsServerAddr_frame", "horizontalLayout_35", [
            W("QLabel", "mudbusAwsServerAddr_label", policy=("Maximum", "Preferred"), minsize=(170, 0),
              align="left", text="Server Address"),
            W("QLineEdit", "mudbusAwsServerAddr_lineEdit"),
            W("QLabel", "label_212", policy=("Preferred", "Preferred"), align="right", text=""),
        ], (30, 0, 160, 0)),
        row("mudbusBasic1_frame", "horizontalLayout_65", [
            W("QLabel", "label_178", **INTERVAL_CAPTION, text="Keep Alive Interval"),
            W("QLineEdit", "mudbusKeepAliveInterval_lineedit", maxlen=4),
            W("QLabel", "label_180", **UNIT, text="s"),
        ], (30, 0, 160, 0)),
        row("mudbusReporting_frame", "horizontalLayout_69", [
            W("QLabel", "label_166", **INTERVAL_CAPTION, text="Reporting Interval"),
            W("QLineEdit", "mudbusReportInterval_lineedit", maxlen=5),
            W("QLabel", "label_179", **UNIT, text="s"),
        ], (30, 0, 160, 0)),
        row("frame_34", "horizontalLayout_66", [
            W("QLabel", "label_135", policy=("Minimum", "Preferred"), minsize=(170, 0),
              maxsize=(150, UNBOUNDED), text="Data Polling Interval"),
            W("QLineEdit", "mudbusDataPollingInterval_lineedit", policy=("Expanding", "Fixed")),
            W("QLabel", "label_183", **UNIT, text="s"),
        ], (30, 0, 160, 0)),
        row("mudbusTcpkeepAlive_frame", "horizontalLayout_110", [
            W("QLabel", "label_234", minsize=(170, 0), align="left", text="TCP Keep Alive Interval"),
            W("QLineEdit", "mudbusTcpkeepAlive_lineedit", maxlen=3),
            W("QLabel", "label_235", align="right", text="min"),
        ], (30, 0, 145, 0)),
        row("modbusMqttBrokerAddr_frame", "horizontalLayout_262", [
            W("QLabel", "label_252", **WIDE_CAPTION, text="Broker Address"),
            W("QLineEdit", "mudbusBrokerAddr_lineEdit", maxlen=255),
        ], (30, 0, 170, 0)),
        row("modbusMqttPort_frame", "horizontalLayout_267", [
            W("QLabel", "label_253", **WIDE_CAPTION, text="Port"),
            W("QLineEdit", "mudbusBrokerPort_lineEdit", maxlen=5),
        ], (30, 0, 170, 0)),
        row("modbusMqttClientId_frame", "horizontalLayout_268", [
            W("QLabel", "label_256", **WIDE_CAPTION, text="Client ID"),
            W("QLineEdit", "mudbusClientID_lineEdit", maxlen=32),
        ], (30, 0, 170, 0)),
        row("modbusMqttConnectTimeout_frame", "horizontalLayout_269", [
            W("QLabel", "label_254", **WIDE_CAPTION, text="Connection Timeout"),
            W("QLineEdit", "mudbusConnectTimeout_lineEdit", maxlen=4),
            W("QLabel", "label_251", align="right", text="s"),
        ], (30, 0, 160, 0)),
        W("QFrame", "modbusMqttKeepAliveInterval_frame", policy=("Preferred", "Fixed"), shape="NoFrame",
          layout=Grid("gridLayout_6", [
              At(3, 1, W("QLineEdit", "mudbusMqttKeepAliveInterval_lineEdit", maxlen=4)),
              At(3, 0, W("QLabel", "label_250", **WIDE_CAPTION, text="Keep Alive Interval")),
              At(3, 2, W("QLabel", "label_255", align="right", text="s")),
          ], margins=(30, 0, 160, 0), vspacing=10)),
        row("mudbusCustomHeartbeatCb_frame", "horizontalLayout_78", [
            W("QLabel", "label_86", policy=("Preferred", "Expanding"), align="left",
              text="Custom Heartbeat Mode"),
            tip_button("cellularTip_7",
                       "<html><head/><body><p>You can send custom heartbeat packet when this function is "
                       "enabled.</p></body></html>", policy=("Fixed", "Fixed")),
            W("QCheckBox", "mudbusCustomHeartbeat_cb", text=""),
        ], (30, 0, 170, 0)),
        W("QFrame", "mudbusCustomHeartbeat_frame", layout=Grid("gridLayout_10", [
            At(1, 2, W("QLabel", "label_258", align="right", text="s")),
            At(0, 0, W("QLabel", "label_259", **WIDE_CAPTION, text="Custom Content")),
            At(0, 1, W("QLineEdit", "mudbusCustomContent_lineEdit", maxlen=63)),
            At(1, 1, W("QLineEdit", "mudbusHeartbeatInterval_lineEdit", maxlen=4)),
            At(1, 0, W("QLabel", "label_260", **WIDE_CAPTION, text="Heartbeat Interval")),
        ], margins=(30, 0, 160, 0), vspacing=10)),
        row("mudbusRequireResponseCb_frame", "horizontalLayout_257", [
            W("QLabel", "label_90", policy=("Preferred", "Expanding"), align="left",
              text="Require Response"),
            tip_button("cellularTip_8",
                       "<html><head/><body><p>If this function is enabled, the server will reply with a "
                       "packet with specific content when it receives a custom heartbeat packet.</p>"
                       "</body></html>", policy=("Fixed", "Fixed")),
            W("QCheckBox", "mudbusRequireResponse_cb", text=""),
        ], (30, 0, 170, 0)),
        row("mudbusResponseContent_frame", "horizontalLayout_115", [
            W("QLabel", "label_257", **WIDE_CAPTION, text="Response Content "),
            W("QLineEdit", "mudbusResponseContent_lineEdit", maxlen=63),
        ], (30, 0, 170, 0)),
        W("QFrame", "modbusAliyun_frame", policy=("Preferred", "Fixed"), layout=Grid("gridLayout_7", [
            At(0, 1, W("QLineEdit", "modbusAliyunClientID_lineEdit", maxlen=32)),
            At(4, 0, W("QLabel", "label_390", **aliyun_caption, text="Keep Alive Interval")),
            At(4, 1, W("QLineEdit", "modbusAliyunKeepAliveInterval_lineEdit", maxlen=4)),
            At(1, 0, W("QLabel", "label_391", **aliyun_caption, text="Product Key")),
            At(1, 1, W("QLineEdit", "modbusAliyunProductKey_lineEdit", maxlen=16)),
            At(2, 0, W("QLabel", "label_393", **aliyun_caption, text="Device Secret")),
            # A device secret is not shown in the clear while it is not being typed.
            At(2, 1, W("QLineEdit", "modbusAliyunDeviceSecret_lineEdit", maxlen=64,
                       echo="PasswordEchoOnEdit")),
            At(0, 0, W("QLabel", "label_394", **aliyun_caption, text="Client ID")),
            At(5, 0, W("QLabel", "label_395", **aliyun_caption, text="QoS")),
            At(4, 2, W("QLabel", "label_396", font=F(), style=text12Style, align="right", text="s")),
            At(5, 1, W("QComboBox", "modbusAliyunQoS_cbx", items=["0", "1", "2"])),
        ], margins=(30, 0, 160, 0), vspacing=10)),
        certificate_row("mudbusAwsCAFile_frame", "horizontalLayout_34", (30, 0, 5, 0), "label_230",
                        "CA File", AWS_CAPTION, "mudbusAwsCAFile_lineEdit",
                        ("mudbusAwsCASelectFile_btn", "mudbusAwsCAImportFile_btn",
                         "mudbusAwsCADelFile_btn"), AWS_BUTTON),
        certificate_row("mudbusAwsCliKeyFile_frame", "horizontalLayout_70", (30, 0, 5, 0), "label_229",
                        "Client Key File", AWS_CAPTION, "mudbusAwsCliKeyFile_lineEdit",
                        ("mudbusAwsCliKeySelectFile_btn", "mudbusAwsCliKeyImportFile_btn",
                         "mudbusAwsCliKeyDelFile_btn"), AWS_BUTTON),
        certificate_row("mudbusAwsCliCerFile_frame", "horizontalLayout_64", (30, 0, 5, 0), "label_227",
                        "Client Certificate File", AWS_CAPTION, "mudbusAwsCliCerFile_lineEdit",
                        ("mudbusAwsCliCerSelectFile_btn", "mudbusAwsCliCerImportFile_btn",
                         "mudbusAwsCliCerDelFile_btn"), AWS_BUTTON),
        server_table(),
        row("mudbusChangePwd_frame", "horizontalLayout_81", [
            W("QLabel", "mudbusChangePwd_label", policy=("Maximum", "Preferred"),
              maxsize=(190, UNBOUNDED), text="Change Password" + " " * 7),
            W("QCheckBox", "mudbusChangePwd_cb", minsize=(0, 23), maxsize=(UNBOUNDED, 23), text=""),
        ], (D, 0, D, 0)),
        password_rows(),
    ]
    return W("QGroupBox", "mudbusBasicSetting_gb", title="Basic Settings",
             layout=VBox("verticalLayout_8", rows))


def mqtt_user_credentials():
    return W("QGroupBox", "mudbusMqttUserCre_gb",
             style='QGroupBox::title\n{\n    font-size: 16px;\n    font-weight: bold;\n'
                   '\tfont-family:"Arial";\n}',
             title="User Credentials", layout=VBox("verticalLayout_14", [
                 row("requireResponseCb_frame_4", "horizontalLayout_258", [
                     W("QLabel", "label_268", align="left", text="Enable"),
                     W("QCheckBox", "mudbusMqttUserCreEnable_cb", font=Pt(10), text=""),
                 ], (D, 0, 120, 0), font=F(10)),
                 row("mudbusMqttUserCreUsername_frame", "horizontalLayout_126", [
                     W("QLabel", "deviceName_label_6", minsize=(190, 0), align="left", text="Username"),
                     W("QLineEdit", "mudbusMqttUserCreUsername_linEdit", maxlen=32),
                 ], (D, 0, 170, 0), font=F(10)),
                 row("mudbusMqttUserCrePwd_frame", "horizontalLayout_127", [
                     W("QLabel", "deviceName_label_7", policy=("Minimum", "Preferred"), minsize=(190, 0),
                       align="left", text="Password"),
                     W("QLineEdit", "mudbusMqttUserCrePwdlinEdit", maxlen=32, echo="Password"),
                 ], (D, 0, 170, 0), font=F(10)),
             ]))


def mqtt_tls():
    return W("QGroupBox", "mudbusMqttTls_gb", title="TLS", layout=VBox("verticalLayout_20", [
        row("requireResponseCb_frame_5", "horizontalLayout_259", [
            W("QLabel", "label_269", minsize=(190, 0), align="left", text="Enable"),
            W("QCheckBox", "mudbusMqttTlsEnable_cb", font=Pt(10), text=""),
        ], (D, 0, 120, 0)),
        row("deviceName_frame_7", "horizontalLayout_128", [
            W("QLabel", "deviceName_label_8", **WIDTH_190, align="left", text="Protocol"),
            W("QLineEdit", "deviceName_lineEdit_3", enabled=False, text_notr="TLSv1.2"),
        ], (D, 0, 170, 0)),
        certificate_row("mudbusMqttTlsCAFile_frame", "horizontalLayout_129", (D, 0, 20, 0), "label_270",
                        "CA File", TLS_CAPTION, "mudbusMqttTlsCAFile_lineEdit",
                        ("mudbusMqttTlsCASelectFile_btn", "mudbusMqttTlsCAImportFile_btn",
                         "mudbusMqttTlsCADelFile_btn"), TLS_BUTTON),
        certificate_row("mudbusMqttTlsCliCerFile_frame", "horizontalLayout_130", (D, 0, 20, 0),
                        "label_271", "Client Certificate ", TLS_CAPTION,
                        "mudbusMqttTlsCliCerFile_lineEdit",
                        ("mudbusMqttTlsCliCerSelectFile_btn", "mudbusMqttTlsCliCerImportFile_btn",
                         "mudbusMqttTlsCliCerDelFile_btn"), TLS_BUTTON),
        certificate_row("mudbusMqttTlsCliKeyFile_frame", "horizontalLayout_131", (D, 0, 20, 0),
                        "label_272", "Client Key ", TLS_CAPTION, "mudbusMqttTlsCliKeyFile_lineEdit",
                        ("mudbusMqttTlsCliKeySelectFile_btn", "mudbusMqttTlsCliKeyImportFile_btn",
                         "mudbusMqttTlsCliKeyDelFile_btn"), TLS_BUTTON),
    ]))


def cellular_setting():
    caption = dict(policy=("Minimum", "Preferred"), **WIDTH_190)

    def field_row(frame, layout, label, text, edit, edit_props, trailer, label_props=caption):
        return row(frame, layout, [
            W("QLabel", label, **label_props, text=text),
            W("QLineEdit", edit, **edit_props),
            W("QLabel", trailer, **EMPTY_TRAILER),
        ], (D, 0, 160, 0))

    expanding = dict(policy=("Expanding", "Fixed"))
    return W("QGroupBox", "mudbusCellularSetting_gb", title="Cellular Settings",
             layout=VBox("verticalLayout_17", [
                 W("QFrame", "mudbusNetType_frame", policy=("Preferred", "Preferred"), **ROW,
                   shape="NoFrame", layout=HBox("horizontalLayout_67", [
                       W("QLabel", "label_136", policy=("Maximum", "Preferred"), **WIDTH_190,
                         align="left", text="Network Type"),
                       W("MyCombobox", "mudbusNetworkType_cbx", policy=("Expanding", "Fixed")),
                       W("QLabel", "label_213", **EMPTY_TRAILER),
                   ], margins=(D, 0, 160, 0))),
                 # The SIM PIN is masked unless being typed.
                 field_row("MudbusPinCode_frame", "horizontalLayout_68", "label_150", "Pin Code",
                           "mudbusPinNum_lineEdit", dict(expanding, echo="PasswordEchoOnEdit"),
                           "label_214"),
                 field_row("mudbusAPNUser_frame", "horizontalLayout_144", "label_286", "APN User",
                           "mudbusAPNUser_lineEdit", dict(expanding, maxlen=31), "label_287"),
                 field_row("mudbusAPNPwd_frame", "horizontalLayout_158", "label_288", "APN Password",
                           "mudbusAPNPwd_lineEdit", dict(expanding, maxlen=31, echo="Password"),
                           "label_289"),
                 field_row("mudbusApn_frame", "horizontalLayout_51", "apn_label_2", "APN",
                           "mudbusApn_lineEdit", dict(maxlen=31), "label_215",
                           label_props=dict(caption, align="left")),
             ]))


def basic_tab():
    return W("QWidget", "modbusBasicTab", tab="Basic", children=[
        W("QScrollArea", "serialBasic_scrollArea", geo=(0, 0, 921, 461), hscroll="ScrollBarAlwaysOff",
          resizable=True, children=[
              W("QWidget", "serialBasic_scrollAreaWidget", geo=(0, 0, 902, 1830),
                layout=Grid("gridLayout_16", [
                    At(1, 1, mqtt_user_credentials()),
                    At(2, 1, mqtt_tls()),
                    At(0, 1, basic_setting()),
                    At(3, 1, cellular_setting()),
                    At(4, 1, W("QPushButton", "mudbusBasicSave_btn", policy=("Maximum", "Maximum"),
                               minsize=(70, 20), font=F(), ul=True, text="Save")),
                    At(5, 1, VSpacer("serialBasic_bottomSpacer", 20, 28)),
                    At(0, 2, HSpacer("serialBasic_rightSpacer")),
                    At(0, 0, HSpacer("serialBasic_leftSpacer")),
                ])),
          ]),
    ])


def rs485_tab():
    def rs485_row(frame, layout, label, caption, field, margins=(250, D, 305, D)):
        return W("QFrame", frame, minsize=(0, 40),
                 layout=HBox(layout, [W("QLabel", label, text=caption), *field], margins=margins))

    width_157 = dict(minsize=(157, 0), maxsize=(157, UNBOUNDED))
    return W("QWidget", "modbus485Tab", tab="RS485", children=[
        W("QScrollArea", "serialRs485_scrollArea", geo=(0, 0, 921, 461), hscroll="ScrollBarAlwaysOff",
          resizable=True, children=[
              W("QWidget", "rs485_scrollAreaWidget", geo=(0, 0, 919, 459), layout=Grid("gridLayout_9", [
                  At(3, 0, rs485_row("frame_65", "horizontalLayout_53", "label_141", "Stop Bit", [
                      W("MyCombobox", "rs485Stopbit_cbx", **width_157, items=["1 bits", "2 bits"])])),
                  At(4, 0, rs485_row("frame_64", "horizontalLayout_52", "label_142", "Parity", [
                      W("MyCombobox", "rs485Parity_cbx", **width_157, items=["None", "Odd", "Even"])])),
                  At(1, 0, rs485_row("frame_69", "horizontalLayout_76", "label_139", "Baud Rate", [
                      W("MyCombobox", "rs485BaudRate_cbx", **width_157, idx=0,
                        items=["2400", "4800", "9600", "19200", "38400", "57600", "115200"])])),
                  At(2, 0, rs485_row("frame_66", "horizontalLayout_54", "label_140", "Data Bit", [
                      W("MyCombobox", "rs485Databit_cbx", **width_157, idx=1,
                        items=["7 bits", "8 bits"])])),
                  At(0, 0, rs485_row("frame_68", "horizontalLayout_77", "label_137", "Enable", [
                      W("QCheckBox", "rs485Enabel_cb", **width_157, font=Pt(10), style_tr="",
                        text="")])),
                  At(5, 0, W("QFrame", "rs485BridgeEnable_frame", minsize=(0, 40),
                             layout=HBox("horizontalLayout_198", [
                                 W("QLabel", "label_377", policy=("Maximum", "Preferred"),
                                   text="Modbus RS485 bridge LoRaWAN"),
                                 tip_button("toolButton_2",
                                            "<html><head/><body><p>Enable this mode to collect data from "
                                            "slave devices and then send it to Network Server via "
                                            "LoRaWAN. This mode  also has the capability to change the "
                                            "behaviour of the ModBus device by writing into its "
                                            "registres.</p></body></html>",
                                            policy=("Fixed", "Fixed")),
                                 W("QCheckBox", "rs485Bridge_cb", text=""),
                             ], margins=(250, 3, 305, 3)))),
                  At(6, 0, W("QFrame", "rs485BridgePort_frame", minsize=(0, 40),
                             layout=HBox("horizontalLayout_199", [
                                 W("QLabel", "label_381", policy=("Maximum", "Preferred"),
                                   minsize=(162, 0), text="Port"),
                                 tip_button("toolButton",
                                            "<html><head/><body><p>Eenter the LoRaWAN frame port for "
                                            "transparent transmission between device and Network "
                                            "Server.</p></body></html>",
                                            policy=("Fixed", "Fixed")),
                                 W("QLineEdit", "rs485BridgePort_lineedit", maxlen=3),
                             ], margins=(250, D, 305, D)))),
                  At(7, 0, W("QFrame", "frame_102", minsize=(0, 40), maxsize=(UNBOUNDED, 40), children=[
                      W("QPushButton", "rs485Save_btn", geo=(250, 10, 70, 20), maxsize=(70, 20),
                        font=F(), ul=True, text="Save"),
                  ])),
                  At(8, 0, VSpacer("rs485_bottomSpacer", 436, 76)),
              ])),
          ]),
    ])


def rs232_tab():
    caption = dict(policy=("Maximum", "Preferred"), maxsize=(150, UNBOUNDED))
    unit = dict(policy=("Minimum", "Preferred"), minsize=(25, 0), maxsize=(25, UNBOUNDED))
    edit = dict(policy=("Minimum", "Fixed"))

    def rs232_row(frame, layout, label, text, field, unit_label=None, limited=True):
        items = [W("QLabel", label, **caption, text=text), field]
        if unit_label is not None:
            items.append(unit_label)
        size = dict(minsize=(0, 40), maxsize=(UNBOUNDED, 40)) if limited else {}
        return W("QFrame", frame, **size, layout=HBox(layout, items, margins=(250, D, 300, D)))

    def unit_label(name, text, font=None, align="left"):
        props = dict(unit)
        if font:
            props["font"] = font
        return W("QLabel", name, **props, align=align, text=text)

    def server_row(frame, layout, n, style=None):
        props = dict(minsize=(0, 30), maxsize=(UNBOUNDED, 30))
        if style:
            props["style"] = style
        cell = dict(policy=("Expanding", "Expanding"), style=lineEditFocusStyle)
        return W("QFrame", frame, **props, layout=HBox(layout, [
            W("QLineEdit", "rs232ServerAddr%d_lineedit" % n, **cell, align="centre"),
            W("QLineEdit", "rs232ServerPort%d_lineedit" % n, **cell, maxlen=63, align="centre"),
            W("QLabel", "rs232ServerStatus%d_label" % n, policy=("Expanding", "Preferred"),
              minsize=(100, 0), align="centre", text=""),
        ], margins=(D, 0, D, 0), spacing=20))

    bold10 = F(10, bold=True)
    destination = W("QFrame", "destIpAddr_frame", minsize=(0, 146), maxsize=(UNBOUNDED, 146),
                    layout=VBox("verticalLayout_24", [
                        W("QLabel", "label_280", minsize=(30, 0), maxsize=(UNBOUNDED, 30),
                          font=F(11, bold=True), text="Destination IP Address"),
                        W("QFrame", "frame_24", minsize=(0, 30), style=paleBlueBackgroundStyle,
                          layout=HBox("horizontalLayout_73", [
                              W("QFrame", "frame_70", policy=("Preferred", "Ignored"),
                                layout=HBox("horizontalLayout_79", [
                                    W("QLabel", "label_138", font=bold10, align="centre",
                                      text="Server Address"),
                                    tip_button("cellularTip_12", SERVER_TIP, enabled=False),
                                ], margins=(D, 0, D, 0))),
                              W("QLabel", "label_281", font=bold10, align="centre", text="Server Port"),
                              W("QLabel", "label_298", policy=("Preferred", "Preferred"), font=bold10,
                                align="centre", text="Status"),
                          ], margins=(D, 0, D, 0), spacing=20)),
                        server_row("frame_25", "horizontalLayout_74", 1),
                        server_row("frame_30", "horizontalLayout_75", 2, lightGreyBackgroundStyle),
                    ], margins=(200, D, 200, D)))

    f10 = F(10)
    cells = [
        At(15, 0, VSpacer("rs232_bottomSpacer")),
        At(14, 0, W("QFrame", "frame_105", minsize=(0, 40), maxsize=(UNBOUNDED, 40), children=[
            W("QPushButton", "rs232Save_btn", geo=(251, 10, 70, 20), minsize=(70, 20), maxsize=(70, 20),
              font=F(), ul=True, text="Save"),
        ])),
        At(0, 0, rs232_row("frame_17", "horizontalLayout_43", "label_154", "Enable",
                           W("QCheckBox", "rs232Enable_cb", text=""))),
        At(9, 0, rs232_row("rs232PacketLen_frame", "horizontalLayout_61", "label_181", "Packet Length",
                           W("QLineEdit", "rs232PacketLength_lineedit", **edit, maxlen=4),
                           W("QLabel", "label_193", policy=("Fixed", "Preferred"), align="left",
                             text="byte"))),
        At(7, 0, rs232_row("rs232KeepAliveInterval_frame", "horizontalLayout_50", "label_162",
                           "Keep Alive Interval",
                           W("QLineEdit", "rs232KeepAliveInterval_lineeedit", **edit, maxlen=120),
                           unit_label("label_192", "min"))),
        At(1, 0, rs232_row("frame_27", "horizontalLayout_44", "label_155", "Baud Rate",
                           W("MyCombobox", "rs232BaudRate_cbx", idx=0,
                             items=["4800", "9600", "19200", "38400", "57600", "115200"]),
                           unit_label("label_199", "", f10, "right"))),
        At(5, 0, rs232_row("rs232Protocol_frame", "horizontalLayout_48", "label_161", "Protocol",
                           W("MyCombobox", "rs232Protocol_cbx",
                             items=["TCP", "UDP", "TCP Server", "UDP Server"]),
                           unit_label("label_195", "", f10, "right"))),
        At(2, 0, rs232_row("frame_28", "horizontalLayout_45", "label_143", "Data Bit",
                           W("MyCombobox", "rs232Databit_cbx", items=["7 bits", "8 bits"]),
                           unit_label("label_198", "", f10, "right"))),
        At(4, 0, rs232_row("frame_31", "horizontalLayout_47", "label_160", "Parity",
                           W("MyCombobox", "rs232Parity_cbx", items=["None", "Odd", "Even"]),
                           unit_label("label_196", "", f10, "right"))),
        At(12, 0, rs232_row("rs232RegisterString_frame", "horizontalLayout_72", "label_231",
                            "Register String",
                            W("QLineEdit", "rs232RegisterString_lineedit", **edit, maxlen=63),
                            unit_label("label_279", "", f10), limited=False)),
        At(3, 0, rs232_row("frame_29", "horizontalLayout_46", "label_159", "Stop Bit",
                           W("MyCombobox", "rs232Stopbit_cbx", items=["1 bits", "2 bits"]),
                           unit_label("label_197", "", f10, "right"))),
        At(11, 0, rs232_row("reconnectionInterval_frame", "horizontalLayout_63", "label_190",
                            "Reconnection Interval",
                            W("QLineEdit", "rs232ReconnectInterval_lineedit", **edit, maxlen=2),
                            unit_label("label_202", "s"), limited=False)),
        At(6, 0, rs232_row("rs232ListenPort_frame", "horizontalLayout_245", "label_175",
                           "Listening Port",
                           W("QLineEdit", "rs232ListenPort_lineeedit", **edit, maxlen=5),
                           unit_label("label_400", "", f10))),
        At(8, 0, rs232_row("rs232KeepAliveRetryTimes_frame", "horizontalLayout_60", "label_167",
                           "Keep Alive Retry Times",
                           W("QLineEdit", "rs232KeppAliveRetryTimes_lineedit", **edit, maxlen=2),
                           unit_label("label_201", "", f10))),
        At(10, 0, rs232_row("rs232SerialFrame_frame", "horizontalLayout_62", "label_189",
                            "Serial Frame Interval",
                            W("QLineEdit", "rs232SerialFrameInterval_lineedit", **edit, maxlen=5),
                            unit_label("label_194", "ms"), limited=False)),
        At(13, 0, destination),
    ]
    return W("QWidget", "modbus232Tab", tab="RS232", children=[
        W("QScrollArea", "serialRs232_scrollArea", geo=(0, 0, 921, 461), hscroll="ScrollBarAlwaysOff",
          resizable=True, children=[
              W("QWidget", "rs232_scrollAreaWidget", geo=(0, 0, 902, 814),
                layout=Grid("gridLayout_13", cells)),
          ]),
    ])


def build():
    return W("QWidget", "page_7", children=[
        W("QTabWidget", "tabWidget_3", geo=(20, 30, 921, 511), idx=0,
          children=[basic_tab(), rs485_tab(), rs232_tab()]),
    ])
