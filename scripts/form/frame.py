"""The frame of the main window: central widget, the ten-page stack, title bar,
status strip, left menu and logo, the menu bar, the keyboard focus chain and the
form's explicit connections."""

import importlib

from uixml import W, F, At, HBox, VBox, Grid
from common import (whiteButtonStyle, whiteButton16Style, titleButtonBorderStyle,
                    titleButtonBorderStyleSemicolon)

# Pages of stackedWidget in index order, as (object name, module under pages/);
# the index is how the program selects a page. A page whose module does not
# exist yet is an empty widget.
PAGES = [
    ("serial_page", "serial"),
    ("status_page", "status"),
    ("page_2", "general"),
    ("page_10", "lorawan"),
    ("page_13", "sensor_settings"),
    ("page_8", "channels"),
    ("setting_page", "commands"),
    ("page", "command_editor"),
    ("page_3", "application"),
    ("upgrade_page", "maintenance"),
]

# Pages of general_stackedWidget (inside page_2) in index order, likewise.
GENERAL_PAGES = [
    ("page_5", "general_cellular"),
    ("page_7", "general_serial_gateway"),
    ("page_12", "general_rk44_node"),
]


def page(name, module_name):
    """The widget `name`, built by pages/<module_name>.py, or an empty page."""
    try:
        module = importlib.import_module("pages." + module_name)
    except ModuleNotFoundError as e:
        if e.name != "pages." + module_name:
            raise
        return W("QWidget", name)
    widget = module.build()
    if widget.name != name or widget.cls != "QWidget":
        raise ValueError("pages/%s.py must build the QWidget %r" % (module_name, name))
    return widget


# Left menu: entry frame, its grid layout, icon button, icon, caption button, caption.
MENU = [
    ("status_frame", "gridLayout_20", "status_btn", ":/new/image/16.png", "status_label", "Status"),
    ("general_frame", "gridLayout_21", "general_btn", ":/new/image/general2.png", "general_label", "General"),
    ("lorawan_frame", "gridLayout_26", "lorawan_btn", ":/new/image/lorawan1.png", "lorawan_label", "LoRaWAN Settings"),
    ("deviceSettings_frame", "gridLayout_27", "deviceSetting_btn", ":/new/image/lorawansettings.png",
     "deviceSetting_label", "Device Settings"),
    ("channel_frame", "gridLayout_22", "channel_btn", ":/new/image/channel2.png", "channel_label_2", "Channel"),
    ("setting_frame", "gridLayout_23", "setting_btn", ":/new/image/command2.png", "command_label", "Command"),
    ("application_frame", "gridLayout_24", "application_btn", ":/new/image/application2.png",
     "application_label", "Application"),
    ("upgrade_frame", "gridLayout_25", "upgrade_btn", ":/new/image/18.png", "upgrade_label", "Maintenance"),
]


def menu_entry(frame, grid, button, icon, caption_button, caption):
    icon_props = dict(font=F(14, bold=True), cursor="PointingHandCursor", style=whiteButtonStyle,
                      icon=icon, iconsize=(40, 40))
    if button != "general_btn":       # the General icon button gets no text at all
        icon_props["text"] = ""
    icon_btn = W("QPushButton", button, **icon_props)
    caption_style = (" " + whiteButton16Style) if caption_button == "status_label" else whiteButton16Style
    caption_btn = W("QPushButton", caption_button, font=F(), style=caption_style, text=caption)
    if frame == "application_frame":
        cells = [At(2, 0, caption_btn), At(1, 0, icon_btn)]
    else:
        cells = [At(0, 0, icon_btn), At(1, 0, caption_btn)]
    return W("QFrame", frame, policy=("Preferred", "Fixed"), layout=Grid(grid, cells))


def window():
    central = W("QWidget", "centralWidget", children=[
        W("QStackedWidget", "stackedWidget", geo=(220, 80, 1001, 631), shape="NoFrame", midline=0,
          idx=3, children=[page(name, module) for name, module in PAGES]),
        W("QFrame", "frame", geo=(220, 0, 1001, 80),
          style="QFrame{background-color: rgb(255, 255, 255);}", children=[
              W("QLabel", "label_14", geo=(0, 0, 561, 81), font=F(bold=True),
                style='color: #9ba8b9;font-size:24px;font-weight:bold;font-family:"Arial"',
                text_notr="   Elvarona Korvena "),
              W("QPushButton", "close_btn", geo=(924, 0, 80, 79), cursor="PointingHandCursor",
                style=titleButtonBorderStyle, icon=":/new/image/19.png", iconsize=(33, 77), text=""),
              W("QPushButton", "min_btn_2", geo=(759, 0, 80, 79), cursor="PointingHandCursor",
                style=titleButtonBorderStyle, icon=":/new/image/23.png", iconsize=(65, 77), text=""),
              W("QPushButton", "min_btn", geo=(844, 0, 80, 79), cursor="PointingHandCursor",
                style=titleButtonBorderStyleSemicolon, icon=":/new/image/21.png", iconsize=(65, 77),
                text=""),
          ], zorder=["close_btn", "min_btn_2", "min_btn", "label_14"]),
        W("QFrame", "line_2", geo=(220, 80, 1001, 3), style="background-color: #e9e9e9;",
          shape="HLine", shadow="Sunken"),
        W("QFrame", "frame_6", geo=(220, 710, 1001, 21),
          style="border: 2px solid #e9e9e9;border-bottom:none;border-left:none;border-right:none;\n"
                "background-color:#edf2f6;;", children=[
              W("QLabel", "actionStatus", geo=(20, 1, 71, 21), font=F(), text=""),
              W("QWidget", "layoutWidget7", geo=(330, 0, 171, 26), layout=HBox(
                  "horizontalLayout_15", margins=(0, 0, 0, 0), items=[
                      W("QLabel", "label_47", font=F(), text="Firmware Version:"),
                      W("QLabel", "swver", font=F(), text_notr=""),
                  ])),
              W("QWidget", "layoutWidget8", geo=(510, 0, 170, 26), layout=HBox(
                  "horizontalLayout_17", margins=(0, 0, 0, 0), items=[
                      W("QLabel", "label_50", font=F(), text="Hardware Version"),
                      W("QLabel", "hwver", font=F(), text_notr=""),
                  ])),
          ]),
        W("QFrame", "meun_frame", geo=(0, 80, 220, 691), style="QFrame{background-color: #354052;}",
          layout=VBox("verticalLayout_6", [menu_entry(*entry) for entry in MENU],
                      margins=(0, 0, 0, 0), spacing=0)),
        W("QPushButton", "logo_btn", geo=(0, 0, 220, 80), enabled=False,
          style="QPushButton {background-color: #354052;color: rgb(255, 255, 255);border:1px;}",
          icon=":/new/image/14.png", iconsize=(150, 150), text=""),
    ], zorder=["meun_frame", "frame_6", "frame", "stackedWidget", "line_2", "logo_btn"])

    menu_bar = W("QMenuBar", "menuBar", geo=(0, 0, 1222, 23))
    return W("QMainWindow", "korvenaMain", geo=(0, 0, 1222, 777), window_title="korvenaMain",
             children=[central, menu_bar])


# The keyboard focus chain across all pages, in order. Entries whose widget is
# not (yet) in the form are skipped, so the chain links the widgets around them.
def _lorawan_channels():
    names = ["supportFre_cbx", "channelAll_cb"]
    for n in range(8):
        names += ["channel%d_cb" % n, "frequency%d_lineedit" % n,
                  "maxDatarate%d_cbx" % n, "minDatarate%d_cbx" % n]
    return names


def _modbus_channel_rows():
    names = []
    for n in range(1, 17):
        s = "" if n == 1 else str(n)
        row = ["modbusChannelId%s_cbx" % s, "modbusChannelName%s_lineedit" % s,
               "modbusChannelSlaveID%s_lineedit" % s, "modbusChannelAddr%s_lineedt" % s,
               "modbusChannelNum%s_lineedit" % s, "modbusChannelType%s_cbx" % s,
               "modbusChannelSign%s_cb" % s, "modbusChannelDp%s_lineedit" % s,
               "modbusChannelCurVal%s_lineedit" % s,
               "modbusChannelFetchFlag4_btn" if n == 4 else "modbusChannelFetch%d_btn" % n,
               "modbusChannelDel%d_btn" % n]
        if n == 15:
            row.append("serialInfobtn2")
        row.append("modbusChannelAdd%d_btn" % n)
        names += row
    return names


TAB_CHAIN = (
    # General page
    """deviceName_lineEdit description_lineEdit cloudApplicationMode_cbx azureMode_cbx
    awsServerAddr_lineEdit cloudKeepAliveInterval_lineedit cloudReportInterval_lineedit
    dataPollInterval_lineEdit awsCAFile_lineEdit awsCASelectFile_btn awsCAImportFile_btn
    awsCADelFile_btn awsCliCerFile_lineEdit awsCliCerSelectFile_btn awsCliCerImportFile_btn
    awsCliCerDelFile_btn awsCliKeyFile_lineEdit awsCliKeySelectFile_btn awsCliKeyImportFile_btn
    awsCliKeyDelFile_btn tcpkeepAlive_lineedit brokerAddr_lineEdit brokerPort_lineEdit
    clientID_lineEdit connectTimeout_lineEdit mqttKeepAliveInterval_lineEdit customHeartbeat_cb
    customContent_lineEdit heartbeatInterval_lineEdit requireResponse_cb responseContent_lineEdit
    aliyunClientID_lineEdit aliyunProductKey_lineEdit aliyunDeviceSecret_lineEdit
    aliyunKeepAliveInterval_lineEdit aliyunQoS_cbx serverAddr1_lineedit serverPort1_lineedit
    serverAddr2_lineedit serverPort2_lineedit changePwd_cb oldPwd_lineEdit newPwd_lineEdit
    reNewPwd_lineEdit mqttUserCreEnable_cb mattUserCreUsername_linEdit mattUserCrePwdlinEdit
    mqttTlsEnable_cb deviceName_lineEdit_2 mqttTlsCAFile_lineEdit mqttTlsCASelectFile_btn
    mqttTlsCAImportFile_btn mqttTlsCADelFile_btn mqttTlsCliCerFile_lineEdit
    mqttTlsCliCerSelectFile_btn mqttTlsCliCerImportFile_btn mqttTlsCliCerDelFile_btn
    mqttTlsCliKeyFile_lineEdit mqttTlsCliKeySelectFile_btn mqttTlsCliKeyImportFile_btn
    mqttTlsCliKeyDelFile_btn networkType_cbx msgCenterNum_lineEdit smsCodeType_cbx pinNum_lineEdit
    apnUser_lineEdit apnPwd_lineEdit apn_lineEdit osh_lineEdit osl_lineEdit unit_lineEdit
    osh2_lineEdit osl2_lineEdit unit2_lineEdit generalSave_btn
    """
    # Modbus controller pages
    """mudbusMqttUserCreEnable_cb mudbusMqttUserCreUsername_linEdit mudbusMqttUserCrePwdlinEdit
    mudbusMqttTlsEnable_cb deviceName_lineEdit_3 mudbusMqttTlsCAFile_lineEdit
    mudbusMqttTlsCASelectFile_btn mudbusMqttTlsCAImportFile_btn mudbusMqttTlsCADelFile_btn
    mudbusMqttTlsCliCerFile_lineEdit mudbusMqttTlsCliCerSelectFile_btn
    mudbusMqttTlsCliCerImportFile_btn mudbusMqttTlsCliCerDelFile_btn mudbusMqttTlsCliKeyFile_lineEdit
    mudbusMqttTlsCliKeySelectFile_btn mudbusMqttTlsCliKeyImportFile_btn mudbusMqttTlsCliKeyDelFile_btn
    mudbusBasicSave_btn rs485Enabel_cb rs485BaudRate_cbx rs485Databit_cbx rs485Stopbit_cbx
    rs485Parity_cbx rs485Bridge_cb rs485BridgePort_lineedit rs232Enable_cb rs232BaudRate_cbx
    rs232Databit_cbx rs232Stopbit_cbx rs232Parity_cbx rs232Protocol_cbx
    rs232KeepAliveInterval_lineeedit rs232KeppAliveRetryTimes_lineedit rs232PacketLength_lineedit
    rs232SerialFrameInterval_lineedit rs232ReconnectInterval_lineedit rs232RegisterString_lineedit
    rs232ServerAddr1_lineedit rs232ServerPort1_lineedit rs232ServerAddr2_lineedit
    rs232ServerPort2_lineedit
    """
    # RK44-P4 pages
    """p4DeviceName_lineEdit p4Description_lineEdit p4ReportInterval_lineedit outEn1_cb outEn2_cb
    p4ChangePwd_cb p4OldPwd_lineedit p4NewPwd_lineedit p4ReNewPwd_lineedit modbusChannelFetch4_btn
    p4AIPower_cb p4AIPowerTime_lineedit p4AIDataPolInterval_lineedit p4AIInput1Enable_cb
    p4AIInput1Type_cbx p4AIStatus1_lineedit p4AIFetch1_btn p4AIInput2Enable_cb p4AIInput2Type_cbx
    p4AIStatus2_lineedit p4AIFetch2_btn
    """).split() + _lorawan_channels() + (
    """generalChannelSave_btn txPower_lineedit joinDelay_lineedit receDelay1_lineedit
    receDelay2_lineedit joinTrials_lineedit retx_lineedit rx2Datarate_cbx rx2ChannelFreq_lineedit
    ackTimeout_lineedit dutyCycleSwitch_cb dutyCycle_lineedit uplinkFrameCounter_lineEdit
    downlinkFrameCounter_lineEdit generalJTNSave_btn
    executionInterval_lineedit maxRespTime_lineedit maxRetryTimes_lineedit
    """).split() + _modbus_channel_rows() + (
    # Modbus channel save, command table, command editor
    """modbusChannelSave_btn
    readFromDevice_btn openFromFile_btn saveToDevice_btn saveToFile_btn loraAdvanced_scrollArea
    if_cbx timeisDay_cbx timeisTime_tde inputLevel_cbx continuedSec_lineedit continueTime_cbx
    setLockouTime_cb lockouttime_lineedit setLockoutTime_cbx ifContain_textedit analogStatus_cbx
    aboveMa_lineedit withMa2_lineedit continuedSecAnalog_lineedit continueTimeAnalog_cbx
    setLockouTimeAnalog_cb lockouttimeAnalog_lineedit setLockoutTimeAnalog_cbx
    mudbusChannelStatus_cbx mudbusStatus_cbx mudbusAboveMa_lineedit mudbusWithMa2_lineedit
    continuedSecMudbus_lineedit continueTimeMudbus_cbx setLockouTimeMudbus_cb
    lockouttimeMudbus_lineedit setLockoutTimeMudbus_cbx then1_cbx thenAdd1_btn thenContent1_textedit
    level1_cbx delayTimeSec1_lineedit delayTimeSec1_cbx highLevelSec1_lineedit highLevelSec1_cbx
    durationSec1_lineedit durationSec1_cbx lowLevelSec1_lineedit lowLevelSec1_cbx
    durationWaveform1_lineedit then2_cbx thenAdd2_btn thenDel2_btn thenContent2_textedit
    delayTimeSec2_lineedit scrollArea_3 delayTimeSec2_cbx level2_cbx durationSec2_lineedit
    highLevelSec2_lineedit durationSec2_cbx highLevelSec2_cbx lowLevelSec2_lineedit lowLevelSec2_cbx
    durationWaveform2_lineedit then3_cbx cellularTip_15 thenDel3_btn level3_cbx
    delayTimeSec3_lineedit delayTimeSec3_cbx durationSec3_lineedit highLevelSec3_lineedit
    durationSec3_cbx highLevelSec3_cbx lowLevelSec3_lineedit lowLevelSec3_cbx
    durationWaveform3_lineedit thenContent3_textedit settingEditSave_btn settingEditCancel_btn
    """
    # Application page
    """applicationMode_cbx keepAliveInterval_lineedit ussdPrefix_lineedit ackRequest_cb
    ackTimeout_lineEdit maxRetries_lineEdit controllBySms_cb controlCenterNum1 controlCenterNum2
    replyControlSucc_cb replyControlFail_cb ReportBySMS_cb anyChangeReport_cb regularlyReport_cb
    regularlyReport_lineedit contentFormat_cbx reportNumber1 modbusChannelFetchFlag5_btn
    reportNumber2 reportNumber3 reportNumber4 reportNumber5 reportNumber6 applicationSave_btn
    """
    # The rest
    """min_btn_2 min_btn close_btn p4AiFetchCheck2_btn cellularTip_12 modbusChannelFetchFlag13_btn
    modbusChannelFetchFlag11_btn withMa1_lineedit adcTip modbusChannelFetchFlag2_btn
    p4Basic_scrollArea cellularTip_5 reconnectSerial_btn mudbusWithMa1_lineedit
    modbusChannelFetchFlag14_btn scrollArea_4 cellularTip_4 scrollArea_2 cellularTip cellularTip_10
    adcTip_2 toolButton_2 serialBasic_scrollArea modbusChannelFetchFlag15_btn toolButton
    serialRs485_scrollArea tabWidget_3 modbusChannelFetchFlag3_btn fixedLoraChannelDatarate_cbx
    modbusChannelFetchFlag16_btn supportFre2_cbx scrollArea cellularTip_11
    modbusChannelFetchFlag8_btn fixedFreSave_btn cellularTip_2 modbusChannelFetchFlag7_btn
    modbusChannelFetchFlag1_btn serialInfobtn modbusChannelFetchFlag6_btn p4AiFetchCheck1_btn
    modbusChannelFetchFlag12_btn modbusChannelFetchFlag9_btn logo_btn modbusChannelFetchFlag10_btn
    tabWidget_4 serialRs232_scrollArea cellularTip_3 fixedLoraChannelEnableIndex_lineedit tableView
    mudbusChannel_scrollArea tabWidget_2 channel_scrollArea piAI_scrollArea loraApply_btn
    nfcReadStatus_btn nfcStatusPower_btn
    """).split()

# Explicit connections, in this order: sender, signal, receiver, slot.
CONNECTIONS = [
    ("min_btn", "clicked()", "korvenaMain", "showMinimized()"),
    ("nfcReadLora_btn", "clicked()", "nfcReadStatus_btn", "click()"),
    ("nfcReadDevSetting_btn", "clicked()", "nfcReadStatus_btn", "click()"),
    ("reset_btn_2", "clicked()", "reset_btn", "click()"),
]
