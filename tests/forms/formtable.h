#pragma once

// What the main window's form must hold, page by page: every named widget with
// its class and the page it sits on, plus the settings that differ from the
// class's defaults. Names are listed space-separated per row.

enum WidgetFlag {
    Plain = 0,
    Disabled = 1,       // starts disabled
    ReadOnly = 2,       // line edit is read-only
    PasswordEcho = 4,   // line edit masks always
    EchoOnEdit = 8,     // line edit masks except while typing
};

struct WidgetRow
{
    const char *page;    // an ancestor the widget must sit in
    const char *cls;     // exact class name
    int flags;
    int maxLength;       // line edits only; 0 keeps the class default
    const char *names;
};

// Pages whose every named widget must appear in the table (nothing extra).
static const char *const completePages[] = {
    "serial_page", "status_page", "frame", "frame_6", "meun_frame", "page_5",
};

static const WidgetRow widgetTable[] = {
    // Window frame
    {"korvenaMain", "QWidget", Plain, 0, "centralWidget"},
    {"korvenaMain", "QMenuBar", Plain, 0, "menuBar"},
    {"centralWidget", "QStackedWidget", Plain, 0, "stackedWidget"},
    {"centralWidget", "QFrame", Plain, 0, "frame line_2 frame_6 meun_frame"},
    {"centralWidget", "QPushButton", Disabled, 0, "logo_btn"},
    {"frame", "QLabel", Plain, 0, "label_14"},
    {"frame", "QPushButton", Plain, 0, "close_btn min_btn_2 min_btn"},
    {"frame_6", "QLabel", Plain, 0, "actionStatus label_47 swver label_50 hwver"},
    {"frame_6", "QWidget", Plain, 0, "layoutWidget7 layoutWidget8"},
    {"meun_frame", "QFrame", Plain, 0,
     "status_frame general_frame lorawan_frame deviceSettings_frame channel_frame setting_frame "
     "application_frame upgrade_frame"},
    {"meun_frame", "QPushButton", Plain, 0,
     "status_btn status_label general_btn general_label lorawan_btn lorawan_label deviceSetting_btn "
     "deviceSetting_label channel_btn channel_label_2 setting_btn command_label application_btn "
     "application_label upgrade_btn upgrade_label"},

    // The ten pages
    {"stackedWidget", "QWidget", Plain, 0,
     "serial_page status_page page_2 page_10 page_13 page_8 setting_page page page_3 upgrade_page"},

    // Serial page
    {"serial_page", "QPushButton", Plain, 0, "serialInfobtn serialInfobtn2 reconnectSerial_btn"},
    {"serial_page", "QLabel", Plain, 0, "serialStatus_label label_16"},
    {"serial_page", "QFrame", Plain, 0, "serialInfoTitleBar_frame reconnect_frame"},

    // Status page
    {"status_page", "QFrame", Plain, 0, "statusTitleBar_frame nfcStatus_frame"},
    {"status_page", "QLabel", Plain, 0, "label_31"},
    {"status_page", "QPushButton", Plain, 0, "nfcReadStatus_btn nfcStatusPower_btn"},
    {"status_page", "QStackedWidget", Plain, 0, "status_stackedWidget"},
    {"status_stackedWidget", "QWidget", Plain, 0,
     "widget_197 widget_198 scrollAreaWidgetContents_6 layoutWidget_21 loraStatusWidgetContents"},
    {"widget_197", "QScrollArea", Plain, 0, "scrollArea_4"},
    {"widget_197", "QLabel", Plain, 0,
     "label_4 modelValue_label label_5 serialNumberValue_label label_20 pnValue_label label_6 "
     "firmwareVer_label label_7 hardVer_label label localTimeValue_label label_8 gsmStatus_label "
     "label_9 signalLevelValue_label channelName_label channelNameStatus_label analog1_label "
     "analog1Status_label analog2_label analog2Status_label label_10 inputStatusValue_label "
     "label_11 outputStatus_label"},
    {"widget_198", "QScrollArea", Plain, 0, "loraStatus_scrollArea"},
    {"widget_198", "QFrame", Plain, 0,
     "frame_73 frame_35 pnStatus_frame devEui_frame frame_37 frame_40 loraTimeValue_frame "
     "nfcDevStatus_frame frame_47 frame_48 temperature_frame humidity_frame activity_frame "
     "soilMoisture_frame luminance_frame co2_frame conductivity_frame tvoc_frame barometric_frame "
     "pressure_frame waterLevel_frame distanceLevel_frame par_frame battery_frame voltage_frame "
     "channelMask_frame counterValue_frame loraChannel_frame loraDatarate_frame loraRx2dr_frame "
     "channelName_frame loraAnalog1_frame loraAnalog2_frame frame_52 frame_53 frame_54 frame_55 "
     "nfcDeviceTime_frame"},
    {"widget_198", "QLabel", Plain, 0,
     "label_39 modelValue_label_2 label_87 serialNumberValue_label_2 label_85 pnValue_label_2 "
     "label_282 devEUI_label label_36 firmwareVer_label_2 label_88 hardVer_label_2 label_89 "
     "localTimeValue_label_2 label_283 nfcDevStatus_label label_60 joinStatus_label label_81 "
     "rssiSnr_label label_263 temperature_label label_284 humidity_label label_366 activity_label "
     "label_313 soilMoisture_label label_383 luminance_label label_401 label_404 label_402 "
     "tvoc_label label_409 barometric_label label_422 pressure_label label_410 waterLevel_label "
     "label_435 distanceLevel_label label_436 par_label label_384 battery_label label_392 "
     "voltage_label label_397 channelMask_label label_411 counterValue_label analog1_label_2 "
     "channel_label analog2_label_2 datarate_label label_83 rx2dr_label channelName_label_2 "
     "channelNameStatus_label_2 analog1_label_3 analog1Status_label_2 analog2_label_3 "
     "analog2Status_label_2 label_91 inputStatusValue_label_2 label_92 outputStatus_label_2 "
     "label_99 uplinkCounter_label label_101 downlinkCounter_label label_216 nfcDeviceTime_label"},
    {"widget_198", "QLabel", Disabled, 0, "co2_label conductivity_label"},
    {"widget_198", "QPushButton", Plain, 0, "nfcDeviceTimeSync_btn"},

    // General host and the controllers' General page
    {"page_2", "QFrame", Plain, 0, "gengeralTitleBar_frame"},
    {"page_2", "QLabel", Plain, 0, "label_34"},
    {"page_2", "QStackedWidget", Plain, 0, "general_stackedWidget"},
    {"general_stackedWidget", "QWidget", Plain, 0, "page_5 page_7 page_12"},
    {"page_5", "QFrame", Plain, 0,
     "frame_16 deviceName_frame description_lineEdit_frame cloudMode_frame azureMode_frame "
     "awsServerAddr_frame generalKeepAliveInterval_frame generalReportingIntl_frame "
     "dataPollInterval_frame awsCAFile_frame awsCliCerFile_frame awsCliKeyFile_frame tcpkeepAlive_frame "
     "mqtt_frame customHeartbeatCb_frame customHeartbeat_frame responseContent_frame "
     "requireResponseCb_frame aliyun_frame tcpDestIpAddr_frame frame_57 frame_72 frame_58 frame_59 "
     "changePwdCb_frame changePwd_frame requireResponseCb_frame_2 mattUserCreUsername_frame "
     "mattUserCrePwd_frame requireResponseCb_frame_3 deviceName_frame_4 mqttTlsCAFile_frame "
     "mqttTlsCliCerFile_frame mqttTlsCliKeyFile_frame inputSettingType_frame "
     "inputSettingCounterKeepLast_frame inputSettingCounterValue_frame"},
    {"page_5", "QScrollArea", Plain, 0, "scrollArea_2"},
    {"page_5", "QWidget", Plain, 0,
     "scrollAreaWidgetContents_2 widget_26 widget widget_199 widget_2 widget_3"},
    {"page_5", "QGroupBox", Plain, 0,
     "basicSetting_gb mqttUserCre_gb mqttTls_gb cellularSetting_gb inputSetting_gb adcSetting_gb "
     "adcSetting_gb_2"},
    {"page_5", "QPushButton", Plain, 0,
     "generalSave_btn awsCASelectFile_btn awsCliCerSelectFile_btn awsCliKeySelectFile_btn "
     "mqttTlsCASelectFile_btn mqttTlsCliCerSelectFile_btn mqttTlsCliKeySelectFile_btn "
     "inputSettingCounterRefresh_btn inputSettingCounterStart_btn inputSettingCounterClear_btn"},
    {"page_5", "QPushButton", Disabled, 0,
     "awsCAImportFile_btn awsCADelFile_btn awsCliCerImportFile_btn awsCliCerDelFile_btn "
     "awsCliKeyImportFile_btn awsCliKeyDelFile_btn mqttTlsCAImportFile_btn mqttTlsCADelFile_btn "
     "mqttTlsCliCerImportFile_btn mqttTlsCliCerDelFile_btn mqttTlsCliKeyImportFile_btn "
     "mqttTlsCliKeyDelFile_btn"},
    {"page_5", "QLabel", Plain, 0,
     "label_376 deviceName_label description_label label_177 label_77 awsServerAddr_label label_151 "
     "label_173 reportingIntercal_label label_176 dataPollInterval_label label_82 label_223 label_224 "
     "label_225 label_232 label_233 label_238 label_239 label_242 label_240 label_237 label_236 "
     "label_241 label_65 label_244 label_245 label_243 label_246 label_68 label_389 label_385 "
     "label_386 label_331 label_388 label_387 label_261 label_248 serverStatusTitle_label "
     "serverStatus1_label serverStatus2_label label_29 label_72 label_75 label_78 label_365 label_165 "
     "deviceName_label_3 deviceName_label_4 label_205 label_264 deviceName_label_5 label_265 "
     "label_266 label_267 label_131 label_184 smsCenterNum_label smsCodeType_label pinNum_label "
     "pinUser_label pinPwd_label apn_label label_423 label_27 label_79 label_80 label_274 label_187 "
     "label_188 label_273 label_278 label_275 label_276 label_277"},
    {"page_5", "QToolButton", Plain, 0,
     "cellularTip_10 cellularTip_4 cellularTip_5 cellularTip adcTip adcTip_2 "
     "inputSettingCounterCheck_btn"},
    {"page_5", "QToolButton", Disabled, 0, "cellularTip_15"},
    {"page_5", "QCheckBox", Plain, 0,
     "customHeartbeat_cb requireResponse_cb changePwd_cb mqttUserCreEnable_cb mqttTlsEnable_cb "
     "inputSettingKeepLast_cb"},
    {"page_5", "MyCombobox", Plain, 0,
     "cloudApplicationMode_cbx azureMode_cbx networkType_cbx smsCodeType_cbx inputSettingType_cbx"},
    {"page_5", "QComboBox", Plain, 0, "aliyunQoS_cbx"},
    {"page_5", "QLineEdit", ReadOnly, 0, "deviceName_lineEdit"},
    {"page_5", "QLineEdit", Plain, 0,
     "description_lineEdit awsServerAddr_lineEdit awsCAFile_lineEdit awsCliCerFile_lineEdit "
     "awsCliKeyFile_lineEdit serverAddr1_lineedit serverAddr2_lineedit mqttTlsCAFile_lineEdit "
     "mqttTlsCliCerFile_lineEdit mqttTlsCliKeyFile_lineEdit"},
    {"page_5", "QLineEdit", Disabled, 0, "deviceName_lineEdit_2 inpuSettingCounterVal_lineedit"},
    {"page_5", "QLineEdit", Plain, 3, "tcpkeepAlive_lineedit"},
    {"page_5", "QLineEdit", Plain, 4,
     "cloudKeepAliveInterval_lineedit dataPollInterval_lineEdit connectTimeout_lineEdit "
     "mqttKeepAliveInterval_lineEdit heartbeatInterval_lineEdit aliyunKeepAliveInterval_lineEdit"},
    {"page_5", "QLineEdit", Plain, 5,
     "cloudReportInterval_lineedit brokerPort_lineEdit serverPort1_lineedit serverPort2_lineedit"},
    {"page_5", "QLineEdit", Plain, 7, "unit_lineEdit unit2_lineEdit"},
    {"page_5", "QLineEdit", Plain, 16, "aliyunProductKey_lineEdit"},
    {"page_5", "QLineEdit", Plain, 31, "apnUser_lineEdit apn_lineEdit"},
    {"page_5", "QLineEdit", Plain, 32,
     "clientID_lineEdit aliyunClientID_lineEdit mattUserCreUsername_linEdit msgCenterNum_lineEdit "
     "osh_lineEdit osl_lineEdit osh2_lineEdit osl2_lineEdit"},
    {"page_5", "QLineEdit", Plain, 63,
     "brokerAddr_lineEdit customContent_lineEdit responseContent_lineEdit"},
    {"page_5", "QLineEdit", EchoOnEdit, 64, "aliyunDeviceSecret_lineEdit"},
    {"page_5", "QLineEdit", PasswordEcho, 6, "oldPwd_lineEdit newPwd_lineEdit reNewPwd_lineEdit"},
    {"page_5", "QLineEdit", PasswordEcho, 8, "pinNum_lineEdit"},
    {"page_5", "QLineEdit", PasswordEcho, 31, "apnPwd_lineEdit"},
    {"page_5", "QLineEdit", PasswordEcho, 32, "mattUserCrePwdlinEdit"},
};
