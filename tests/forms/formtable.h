/*
 * Holds a declarative description of a Qt window as constant tables, so a check can compare the
 * built widgets with it instead of hard-coding each name. A row ties a group of object names to an
 * ancestor, a class, starting flags and a length limit. Names that follow a row number go into the
 * family table as patterns, and the others are spelled out in the widget table, so a page's
 * expected names come from both together. The header uses only built-in types and needs no
 * include. Its arrays are static, so each source file that includes it gets its own copy.
 */
#pragma once

// What the main window's form must hold, page by page: every named widget with
// its class and the page it sits on, plus the settings that differ from the
// class's defaults. Names are listed space-separated per row.

enum WidgetFlag {
    // Plain has no bit of its own, so it can't be detected by masking: flags & Plain is 0 for
    // every value, and a row without flags has to be recognised by flags == Plain. It says nothing
    // about the length limit, which is a separate column: the row for tcpkeepAlive_lineedit is
    // Plain and still demands a limit of 3. The other values are distinct powers of two, so they
    // could be joined with | in one row, though each row in the two tables uses a single one.
    Plain = 0,
    // Applies to more than line edits: the tables use it for push buttons, tool buttons, labels,
    // line edits and combo boxes. In Qt, isEnabled() is also false for a child whose parent is
    // disabled, so disabling a container in the form changes the state seen on the Plain widgets
    // inside it, not just on the container. The flag describes the state right after the form is
    // built, so it has to be compared before any program logic enables or disables widgets.
    Disabled = 1,       // starts disabled
    // Not interchangeable with Disabled. A read-only QLineEdit stays enabled, can take the focus
    // and lets the user select and copy its text, while a disabled one accepts no input at all. In
    // both cases code can still fill the field through setText(). The tables keep the two apart:
    // deviceName_lineEdit is ReadOnly, while deviceName_lineEdit_2 on the same page is Disabled.
    // Only line edit rows use this flag.
    ReadOnly = 2,       // line edit is read-only
    // Corresponds to the echo mode QLineEdit::Password. A line edit has one echo mode at a time,
    // so this bit and EchoOnEdit exclude each other: a row carrying both, 4 | 8 = 12, would
    // describe a widget that can't exist. The mode changes only what is painted and what
    // displayText() returns; text() still gives the real characters. A comparison therefore has to
    // look at the echo mode itself and can't infer it from the text.
    PasswordEcho = 4,   // line edit masks always
    // Corresponds to QLineEdit::PasswordEchoOnEdit: characters are readable while they are being
    // entered and masked otherwise. Moving a field between this flag and PasswordEcho is a visible
    // change for the user, so the form and the row have to change together. The difference runs
    // through a single page: on modbusBasicTab, modbusConnectStr_lineEdit has this mode, while
    // mudbusOldPwd_lineedit stays masked during typing.
    EchoOnEdit = 8,     // line edit masks except while typing
};

// One row describes a set of widgets that agree in ancestor, class, flags and length limit; a
// widget that differs in one of these needs a row of its own, which is why page_5 has many
// QLineEdit rows. Rows are filled by position, so the order of the fields is part of every entry.
// Swapping flags and maxLength would still compile, because an enum value converts to int:
// {"page_5", "QLineEdit", Plain, 3, ...} would then read as no length limit with flags 3, which is
// Disabled | ReadOnly.
struct WidgetRow
{
    // An ancestor at whatever depth, since a direct parent would often be wrong in Qt: QTabWidget
    // puts its pages into an inner stacked widget, and QScrollArea puts its content under a
    // viewport. tab_4 is thus a grandchild of tabWidget_2, not a child. The value is itself an
    // object name and has to be compared as a whole, because "page", "frame" and "tab" are real
    // containers as well as the beginnings of page_10, frame_6 and tab_10. A broad ancestor also
    // says less: rows under "page" don't tell which inner page holds the widget.
    const char *page;    // an ancestor the widget must sit in
    // Exact means that inheritance doesn't count. QLabel derives from QFrame, so a test by
    // inherits() or qobject_cast would accept a label in a QFrame row, while comparing
    // metaObject()->className() does not. For the same reason MyCombobox and QComboBox have
    // separate rows. The object name is no guide to the class: status_label is a QPushButton, and
    // lowLevel1_frame is a plain QWidget although lowLevel2_frame and lowLevel3_frame are QFrames.
    // When a widget's class changes in the form, its name has to move to a row of the new class.
    const char *cls;     // exact class name
    // Holds WidgetFlag values but is declared int, because joining two enumerators with | yields
    // an int, which C++ doesn't convert back to the enum without a cast. ReadOnly, PasswordEcho
    // and EchoOnEdit describe QLineEdit properties and appear only in QLineEdit rows; in a row of
    // another class they would have nothing to be compared with. The value holds for every name in
    // the row, so a single differing widget has to be split off, as co2_label and
    // conductivity_label are split from the other labels of widget_198.
    int flags;
    // Since 0 is taken as the marker for the default, which is 32767 characters in QLineEdit, a
    // row can't ask for a real limit of 0. Rows of other classes carry 0 as well. The limit counts
    // characters and says nothing about values: a field limited to 5 still accepts 99999, so a
    // numeric range has to be enforced by other means. QLineEdit also cuts longer text set from
    // code to this length, so lowering a limit in the form can shorten values that the program
    // loads into the field.
    int maxLength;       // line edits only; 0 keeps the class default
    // Long lists are split into adjacent string literals, which the compiler joins without adding
    // anything. A piece that is followed by another must therefore end in a space: without it,
    // "setting_frame" and "application_frame" would fuse into the single unknown name
    // setting_frameapplication_frame. Lookups have to compare whole words, because "label" is a
    // name in its own right under widget_197 and also part of label_5. Names must match the form
    // letter for letter, so spellings such as meun_frame or rs232ListenPort_lineeedit can change
    // here only together with the form.
    const char *names;
};

// Pages whose every named widget must appear in the table (nothing extra).
static const char *const completePages[] = {
    "serial_page", "status_page", "frame", "frame_6", "meun_frame", "page_2",
    "page_10", "page_13", "page_8", "setting_page", "page", "page_3", "upgrade_page",
};

// Containers are named first and then serve as the page of later rows, so one name can occur in
// both roles. Renaming widget_197, for example, touches three rows: the one under
// status_stackedWidget that names it, and the two that use it as the ancestor of scrollArea_4 and
// of its labels. There is no end marker, so the number of rows comes from the array type and is
// lost once the table is passed as a bare pointer. Qt's own inner widgets, such as
// qt_scrollarea_viewport, aren't listed, so a check for extra names has to skip that prefix.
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

    // LoRaWAN settings page
    {"page_10", "QTabWidget", Plain, 0, "tabWidget_2"},
    {"page_10", "QFrame", Plain, 0, "lorawanTitleBar_frame nfcLora_frame"},
    {"page_10", "QLabel", Plain, 0, "label_66 templateModelHint_label_2"},
    {"page_10", "QPushButton", Plain, 0, "loraApply_btn nfcReadLora_btn"},
    {"tabWidget_2", "QWidget", Plain, 0, "tab_4 tab_5 lorawanAdvanced_tab"},
    {"tab_4", "QScrollArea", Plain, 0, "loraBasic_scrollArea"},
    {"tab_4", "QWidget", Plain, 0, "loraBasic_scrollAreaWidget"},
    {"tab_4", "QFrame", Plain, 0,
     "frame_32 devAddr_frame networkId_frame appSessionKey_frame appKey_frame loraTempAlarm_frame_2 "
     "frame_67 loraRegularConfirm_frame networkSessionKey_frame loraRs232Port_frame frame_56 frame_107 "
     "loraAlarmConfirm_frame datarate_frame loraWorkingMode_frame loraAppEui_frame freCN470_frame "
     "loraVersion_frame"},
    {"tab_4", "QLabel", Plain, 0,
     "label_93 label_123 networkID_label label_125 appKey_label label_413 label_96 label_301 label_124 "
     "label_152 label_95 label_303 label_100 label_247 label_94 label_103 label_249"},
    {"tab_4", "QLineEdit", ReadOnly, 16, "deviceEUI_lineedit"},
    {"tab_4", "QLineEdit", Plain, 16, "appEUI_lineedit"},
    {"tab_4", "QLineEdit", Plain, 8, "devAddr_lineEdit"},
    {"tab_4", "QLineEdit", Plain, 6, "networkID_lineEdit"},
    {"tab_4", "QLineEdit", Plain, 3, "loraRs232Port_lineedit ApplicationPort_lineedit"},
    {"tab_4", "QLineEdit", EchoOnEdit, 32, "appKey_lineEdit networkSessionKey_lineEdit appSessionKey_lineEdit"},
    {"tab_4", "QCheckBox", Plain, 0, "adrMode_cb loraRegularConfirmed_cb loraAlarmConfirm_cb"},
    {"tab_4", "QToolButton", Plain, 0, "cellularTip_13 cellularTip_16"},
    {"tab_4", "MyCombobox", Plain, 0,
     "joinType_cbx datarate_cbx loraWorkingMode_cbx freCN470_cbx loraVersion_cbx"},
    {"tab_4", "QPushButton", Plain, 0, "generalBasicSave_btn"},
    {"tab_5", "QStackedWidget", Plain, 0, "loraChannel_stackedWidget"},
    {"loraChannel_stackedWidget", "QWidget", Plain, 0, "page_6 page_11"},
    {"page_6", "QScrollArea", Plain, 0, "channel_scrollArea"},
    {"page_6", "QWidget", Plain, 0, "channel_scrollAreaWidget layoutWidget1 layoutWidget_22"},
    {"page_6", "QCheckBox", Plain, 0, "channelAll_cb"},
    {"page_6", "QLabel", Plain, 0,
     "label_122 label_128 maxDatarate_label minDatarate_label loraFixedChannelTitle_label_2"},
    {"page_6", "QGroupBox", Plain, 0,
     "channel_gb channel2_gb channel3_gb channel4_gb channel5_gb channel6_gb channel7_gb channel8_gb"},
    {"page_6", "QFrame", Plain, 0, "frame_33 frame_36 frame_46 frame_50 frame_51 frame_89 frame_94 frame_95"},
    {"page_6", "QPushButton", Plain, 0, "generalChannelSave_btn"},
    {"page_6", "QComboBox", Plain, 0, "supportFre_cbx"},
    {"page_11", "QScrollArea", Plain, 0, "scrollArea_3"},
    {"page_11", "QWidget", Plain, 0, "loraChannel_scrollAreaWidgetContents layoutWidget2 layoutWidget3"},
    {"page_11", "QLabel", Plain, 0,
     "label_285 label_290 label_291 label_292 label_293 label_294 label_295 label_296 label_297 "
     "label_299 label_300 loraFixedChannelNote_label maxDatarate_label_2 loraFixedChannelTitle_label"},
    // the sub-band plan's value fields are labels despite their names
    {"page_11", "QLabel", Plain, 0,
     "fixedFrequency_lineedit fixedFrequency_lineedit_2 fixedFrequency_lineedit_3 "
     "fixedFrequency_lineedit_4 fixedFrequency_lineedit_5 fixedFrequency_lineedit_6 "
     "fixedInterval_lineedit fixedInterval_lineedit_2 fixedInterval_lineedit_3 fixedInterval_lineedit_4 "
     "fixedInterval_lineedit_5 fixedInterval_lineedit_6 fixedBW_lineedit fixedBW_lineedit_2 "
     "fixedBW_lineedit_3 fixedBW_lineedit_4 fixedBW_lineedit_5 fixedBW_lineedit_6"},
    {"page_11", "QToolButton", Plain, 0, "cellularTip_11"},
    {"page_11", "QGroupBox", Plain, 0,
     "groupBox freFre_gb freFre_gb_2 freFre_gb_3 freFre_gb_4 freFre_gb_5 freFre_gb_6"},
    {"page_11", "QFrame", Plain, 0, "frame_15 frame_7 frame_96"},
    {"page_11", "QPushButton", Plain, 0, "fixedFreSave_btn"},
    {"page_11", "QSplitter", Plain, 0, "splitter"},
    {"page_11", "QLineEdit", Plain, 0, "fixedLoraChannelEnableIndex_lineedit"},
    {"page_11", "QComboBox", Plain, 0, "fixedLoraChannelDatarate_cbx supportFre2_cbx"},
    {"lorawanAdvanced_tab", "QScrollArea", Plain, 0, "loraAdvanced_scrollArea"},
    {"lorawanAdvanced_tab", "QWidget", Plain, 0, "loraAdvanced_scrollAreaWidget layoutWidget4"},
    {"lorawanAdvanced_tab", "QFrame", Plain, 0, "advanceSetting2_frame"},
    {"lorawanAdvanced_tab", "QPushButton", Plain, 0, "generalJTNSave_btn"},
    {"lorawanAdvanced_tab", "QLabel", Plain, 0,
     "label_106 label_127 label_126 label_107 label_108 label_109 label_110 label_111 label_112 "
     "label_113 label_114 label_115 label_116 label_117 label_118 label_119 label_120 label_121 "
     "label_185 label_222"},
    {"lorawanAdvanced_tab", "QLineEdit", Plain, 0,
     "txPower_lineedit joinTrials_lineedit retx_lineedit rx2ChannelFreq_lineedit ackTimeout_lineedit "
     "dutyCycle_lineedit uplinkFrameCounter_lineEdit downlinkFrameCounter_lineEdit"},
    {"lorawanAdvanced_tab", "QLineEdit", Plain, 7, "joinDelay_lineedit receDelay1_lineedit receDelay2_lineedit"},
    {"lorawanAdvanced_tab", "MyCombobox", Plain, 0, "rx2Datarate_cbx"},
    {"lorawanAdvanced_tab", "QCheckBox", Plain, 0, "dutyCycleSwitch_cb"},

    // Sensor settings host
    {"page_13", "QFrame", Plain, 0, "deviceSettingTitleBar_frame nfcLora_frame_2"},
    {"page_13", "QLabel", Plain, 0, "label_98 templateModelHint_label"},
    {"page_13", "QPushButton", Plain, 0, "nfcWriteDevSetting_btn nfcReadDevSetting_btn"},
    {"page_13", "QStackedWidget", Plain, 0, "deviceSetting_stackedWidget"},
    {"deviceSetting_stackedWidget", "QWidget", Plain, 0,
     "deviceSetting_stackedWidgetPage deviceSettingSV500_stackedWidgetPage"},

    // Modbus channel page (the 16 rows are in familyTable)
    {"page_8", "QFrame", Plain, 0, "channelTitleBar_frame frame_22 frame_23 frame_20"},
    {"page_8", "QLabel", Plain, 0,
     "label_144 label_146 label_149 label_147 label_168 label_169 label_170 label_171 label_172 "
     "label_174 modbuschannelDpTitle_label label_186 modbuschannelCurValTitle_label "
     "upTo8Channels_label_3 label_145 label_148"},
    {"page_8", "QWidget", Plain, 0,
     "layoutWidget_13 layoutWidget_24 mudbusChannel_scrollAreaWidget layoutWidget_58 layoutWidget5 "
     "mudbusbusChannelData1_widget widget_4 widget_5 widget_6 widget_7 widget_8 widget_9 widget_10 "
     "widget_11 widget_12 widget_13 widget_14 widget_15 widget_16 widget_17 widget_18"},
    // the spacer widgets between the fields of rows 1 to 16
    {"page_8", "QWidget", Plain, 0,
     "widget_19 widget_20 widget_21 widget_22 widget_23 widget_24 widget_25 "
     "widget_27 widget_34 widget_28 widget_29 widget_30 widget_31 widget_33 "
     "widget_35 widget_36 widget_37 widget_38 widget_39 widget_40 widget_41 "
     "widget_43 widget_44 widget_45 widget_46 widget_47 widget_48 widget_49 "
     "widget_51 widget_52 widget_53 widget_54 widget_55 widget_56 widget_57 "
     "widget_59 widget_60 widget_61 widget_62 widget_63 widget_64 widget_65 "
     "widget_67 widget_68 widget_69 widget_70 widget_71 widget_72 widget_73 "
     "widget_75 widget_76 widget_77 widget_78 widget_79 widget_80 widget_81 "
     "widget_83 widget_84 widget_85 widget_86 widget_87 widget_88 widget_89 "
     "widget_91 widget_92 widget_93 widget_94 widget_95 widget_96 widget_97 "
     "widget_99 widget_100 widget_101 widget_102 widget_103 widget_104 widget_105 "
     "widget_107 widget_108 widget_109 widget_110 widget_111 widget_112 widget_113 "
     "widget_115 widget_116 widget_117 widget_118 widget_119 widget_120 widget_121 "
     "widget_123 widget_124 widget_125 widget_126 widget_127 widget_128 widget_129 "
     "widget_131 widget_132 widget_133 widget_134 widget_135 widget_136 widget_137 "
     "widget_139 widget_140 widget_141 widget_142 widget_143 widget_144 widget_145"},
    {"page_8", "QLineEdit", Plain, 3, "executionInterval_lineedit"},
    {"page_8", "QLineEdit", Plain, 4, "maxRespTime_lineedit"},
    {"page_8", "QLineEdit", Plain, 1, "maxRetryTimes_lineedit"},
    {"page_8", "QScrollArea", Plain, 0, "mudbusChannel_scrollArea"},
    {"page_8", "QPushButton", Plain, 0, "modbusChannelSave_btn"},

    // Command table
    {"setting_page", "QFrame", Plain, 0, "settingTitleBar_frame frame_10 frame_9"},
    {"setting_page", "QLabel", Plain, 0, "label_32 label_15 label_2 label_3"},
    {"setting_page", "QTableView", Plain, 0, "tableView"},
    {"setting_page", "QWidget", Plain, 0, "layoutWidget_27"},
    {"setting_page", "QPushButton", Plain, 0,
     "readFromDevice_btn openFromFile_btn saveToDevice_btn saveToFile_btn"},

    // Command editor (the three action rows are in familyTable)
    {"page", "QFrame", Plain, 0, "settingEditTitleBar_frame frame_13 frame_12"},
    {"page", "QLabel", Plain, 0, "label_46 settingEditTitle_label label_17 then2_label then3_label label_18"},
    {"page", "MyCombobox", Plain, 0, "if_cbx then1_cbx then2_cbx then3_cbx"},
    {"page", "QToolButton", Plain, 0, "thenDel3_btn thenAdd1_btn thenDel2_btn thenAdd2_btn"},
    {"page", "QPushButton", Plain, 0, "settingEditSave_btn settingEditCancel_btn"},
    {"page", "QStackedWidget", Plain, 0, "if_stackedWidget"},
    {"if_stackedWidget", "QWidget", Plain, 0,
     "empty_page timeis_page in_output_page message_page page_4 page_9"},
    {"timeis_page", "QDateTimeEdit", Plain, 0, "timeisTime_tde"},
    {"timeis_page", "MyCombobox", Plain, 0, "timeisDay_cbx"},
    {"timeis_page", "QLabel", Plain, 0, "timeToLocalTip_label"},
    {"in_output_page", "MyCombobox", Plain, 0, "inputLevel_cbx continueTime_cbx setLockoutTime_cbx"},
    {"in_output_page", "QFrame", Plain, 0, "continuedSec_frame locktime_frame"},
    {"in_output_page", "QLabel", Plain, 0, "label_19"},
    {"in_output_page", "QLineEdit", Plain, 8, "continuedSec_lineedit lockouttime_lineedit"},
    {"in_output_page", "QCheckBox", Plain, 0, "setLockouTime_cb"},
    {"message_page", "QLabel", Plain, 0, "label_21"},
    {"message_page", "QTextEdit", Plain, 0, "ifContain_textedit"},
    {"page_4", "QFrame", Plain, 0, "continuedSecAnalog_frame locktimeAnalog_frame above_frame with_frame"},
    {"page_4", "QLabel", Plain, 0, "label_25 aboveUint_label withUint1_label label_220 withUint2_label"},
    {"page_4", "QLineEdit", Plain, 8, "continuedSecAnalog_lineedit lockouttimeAnalog_lineedit"},
    {"page_4", "QLineEdit", Plain, 7, "aboveMa_lineedit"},
    {"page_4", "QLineEdit", Plain, 5, "withMa1_lineedit withMa2_lineedit"},
    {"page_4", "MyCombobox", Plain, 0, "continueTimeAnalog_cbx analogStatus_cbx setLockoutTimeAnalog_cbx"},
    {"page_4", "QCheckBox", Plain, 0, "setLockouTimeAnalog_cb"},
    {"page_9", "QFrame", Plain, 0,
     "mudbusWith_frame mudbusAbove_frame locktimeMudbus_frame continuedSecMudbus_frame"},
    {"page_9", "QLabel", Plain, 0, "label_163 label_164"},
    {"page_9", "QLineEdit", Plain, 5, "mudbusWithMa1_lineedit mudbusWithMa2_lineedit mudbusAboveMa_lineedit"},
    {"page_9", "QLineEdit", Plain, 8, "lockouttimeMudbus_lineedit continuedSecMudbus_lineedit"},
    {"page_9", "MyCombobox", Plain, 0,
     "mudbusStatus_cbx mudbusChannelStatus_cbx setLockoutTimeMudbus_cbx continueTimeMudbus_cbx"},
    {"page_9", "QCheckBox", Plain, 0, "setLockouTimeMudbus_cb"},
    // value frames and their captions on the three output pages
    {"page", "QWidget", Plain, 0,
     "lowLevel1_frame layoutWidget_43 layoutWidget_44 layoutWidget_45 layoutWidget_46 layoutWidget_47 "
     "layoutWidget_38 layoutWidget_39 layoutWidget_40 layoutWidget_41 layoutWidget_42 layoutWidget_2 "
     "layoutWidget_4 layoutWidget_6 layoutWidget_28 layoutWidget_37"},
    {"page", "QFrame", Plain, 0,
     "highLevel1_frame delayTime1_frame durationWaveform1_frame duration1_frame delayTime2_frame "
     "lowLevel2_frame highLevel2_frame duration2_frame durationWaveform2_frame delayTime3_frame "
     "duration3_frame lowLevel3_frame durationWaveform3_frame highLevel3_frame"},
    {"page", "QLabel", Plain, 0,
     "label_23 label_37 label_56 label_35 label_33 label_24 label_28 label_26 label_38 label_44 "
     "label_42 label_40 label_48 label_57 label_59 label_63 label_67 label_61"},

    // Application page
    {"page_3", "QFrame", Plain, 0,
     "applicatonTitleBar_frame frame_19 frame_38 keepAliveInterval_frame ussdPrefix_frame ackRequest_frame "
     "ackTimeout_frame maxRetries_frame frame_26 ctrlCenterNum_frame frame_43 frame_42 reportBySmsCb_frame "
     "anyChangeReportCb_frame regularlyReport_frame reportInterval_frame reportBySMS_frame"},
    {"page_3", "QLabel", Plain, 0,
     "label_55 label_54 label_211 label_73 label_208 label_58 label_207 label_203 label_206 label_209 "
     "label_210 label_64 label_70 label_69 label_204 label_191 label_74 label_200 label_62 label_76 "
     "label_43 label_41 label_49 label_52 label_51 label_45 label_53"},
    {"page_3", "QScrollArea", Plain, 0, "scrollArea"},
    {"page_3", "QWidget", Plain, 0,
     "scrollAreaWidgetContents layoutWidget_8 layoutWidget_9 layoutWidget_10 layoutWidget_11 "
     "layoutWidget_14 layoutWidget_16 layoutWidget_19"},
    {"page_3", "QGroupBox", Plain, 0, "basicSettingApp_gb controlDevice_gb reportStatus_gb"},
    {"page_3", "MyCombobox", Plain, 0, "applicationMode_cbx contentFormat_cbx"},
    {"page_3", "QLineEdit", Plain, 4, "keepAliveInterval_lineedit regularlyReport_lineedit"},
    {"page_3", "QLineEdit", Plain, 2, "ackTimeout_lineEdit"},
    {"page_3", "QLineEdit", Plain, 1, "maxRetries_lineEdit"},
    {"page_3", "QLineEdit", Plain, 16,
     "ussdPrefix_lineedit controlCenterNum1 controlCenterNum2 reportNumber1 reportNumber2 reportNumber3 "
     "reportNumber4 reportNumber5 reportNumber6"},
    {"page_3", "QCheckBox", Plain, 0,
     "ackRequest_cb controllBySms_cb replyControlSucc_cb replyControlFail_cb ReportBySMS_cb "
     "anyChangeReport_cb regularlyReport_cb"},
    {"page_3", "QToolButton", Plain, 0, "cellularTip_2 cellularTip_3"},
    {"page_3", "QPushButton", Plain, 0, "applicationSave_btn"},

    // Maintenance page
    {"upgrade_page", "QFrame", Plain, 0, "upgradeTitleBar_frame"},
    {"upgrade_page", "QLabel", Plain, 0, "label_30"},
    {"upgrade_page", "QTabWidget", Plain, 0, "tabWidget_5"},
    {"tabWidget_5", "QWidget", Plain, 0, "tab_2 templateReset_tab"},
    {"tab_2", "QWidget", Plain, 0, "layoutWidget6"},
    {"tab_2", "QFrame", Plain, 0,
     "frame_101 frame_100 frame_99 checkForUpdate_frame frame_97 upgradeBootloader_frame "
     "updateReset_frame frame_103"},
    {"tab_2", "QLabel", Plain, 0,
     "modelNameNow_label label_12 firmwareVerNow_label label_97 hardwareVerNow_label label_129 label_221 "
     "checkUpdateTip_label label_13 updateStatus_label label_71 updateStatusUboot_label label_102 label_84"},
    {"tab_2", "QPushButton", Plain, 0,
     "checkForUpdate_btn upgradeFirmware_btn brows_btn upgradeUboot_btn browsUboot_btn reset_btn_2 "
     "reboot_btn"},
    {"tab_2", "QLineEdit", Plain, 0, "browse_lineedit browseUboot_lineedit"},
    {"templateReset_tab", "QLabel", Plain, 0, "label_322 label_398 label_22"},
    {"templateReset_tab", "QLineEdit", Plain, 0, "importConfigFile_lineEdit"},
    {"templateReset_tab", "QPushButton", Plain, 0,
     "exportConfig_btn importConfigBrowse_btn importConfig_btn reset_btn"},

    // Modbus controller pages: the tab widget and its Basic tab
    {"page_7", "QTabWidget", Plain, 0, "tabWidget_3"},
    {"tabWidget_3", "QWidget", Plain, 0,
     "modbusBasicTab modbus485Tab modbus232Tab serialBasic_scrollAreaWidget rs485_scrollAreaWidget "
     "rs232_scrollAreaWidget"},
    {"modbusBasicTab", "QScrollArea", Plain, 0, "serialBasic_scrollArea"},
    {"modbusBasicTab", "QGroupBox", Plain, 0,
     "mudbusBasicSetting_gb mudbusMqttUserCre_gb mudbusMqttTls_gb mudbusCellularSetting_gb"},
    {"modbusBasicTab", "QPushButton", Plain, 0,
     "mudbusBasicSave_btn mudbusAwsCASelectFile_btn mudbusAwsCliKeySelectFile_btn "
     "mudbusAwsCliCerSelectFile_btn mudbusMqttTlsCASelectFile_btn mudbusMqttTlsCliCerSelectFile_btn "
     "mudbusMqttTlsCliKeySelectFile_btn"},
    {"modbusBasicTab", "QPushButton", Disabled, 0,
     "mudbusAwsCAImportFile_btn mudbusAwsCADelFile_btn mudbusAwsCliKeyImportFile_btn "
     "mudbusAwsCliKeyDelFile_btn mudbusAwsCliCerImportFile_btn mudbusAwsCliCerDelFile_btn "
     "mudbusMqttTlsCAImportFile_btn mudbusMqttTlsCADelFile_btn mudbusMqttTlsCliCerImportFile_btn "
     "mudbusMqttTlsCliCerDelFile_btn mudbusMqttTlsCliKeyImportFile_btn mudbusMqttTlsCliKeyDelFile_btn"},
    {"modbusBasicTab", "QFrame", Plain, 0,
     "mudbusDeviceName_frame mudbusDescription_lineEdit_frame mudbusAppModel_frame mudbusAzureMode_frame "
     "modbusConnectStr_frame mudbusAwsServerAddr_frame mudbusBasic1_frame mudbusReporting_frame frame_34 "
     "mudbusTcpkeepAlive_frame modbusMqttBrokerAddr_frame modbusMqttPort_frame modbusMqttClientId_frame "
     "modbusMqttConnectTimeout_frame modbusMqttKeepAliveInterval_frame mudbusCustomHeartbeatCb_frame "
     "mudbusCustomHeartbeat_frame mudbusRequireResponseCb_frame mudbusResponseContent_frame "
     "modbusAliyun_frame mudbusAwsCAFile_frame mudbusAwsCliKeyFile_frame mudbusAwsCliCerFile_frame "
     "mudbusTcpDestIpAddr_frame frame_60 frame_71 frame_61 frame_62 mudbusChangePwd_frame "
     "mudbusChannelChangePwd_frame frame_39 frame_41 frame_44 requireResponseCb_frame_4 "
     "mudbusMqttUserCreUsername_frame mudbusMqttUserCrePwd_frame requireResponseCb_frame_5 "
     "deviceName_frame_7 mudbusMqttTlsCAFile_frame mudbusMqttTlsCliCerFile_frame "
     "mudbusMqttTlsCliKeyFile_frame mudbusNetType_frame MudbusPinCode_frame mudbusAPNUser_frame "
     "mudbusAPNPwd_frame mudbusApn_frame"},
    {"modbusBasicTab", "QLabel", Plain, 0,
     "deviceName_label_2 description_label_2 label_182 mudbusAzureMode_label label_226 label_364 "
     "mudbusAwsServerAddr_label label_212 label_178 label_180 label_166 label_179 label_135 label_183 "
     "label_234 label_235 label_252 label_253 label_256 label_254 label_251 label_250 label_255 label_86 "
     "label_258 label_259 label_260 label_90 label_257 label_394 label_391 label_393 label_390 label_396 "
     "label_395 label_230 label_229 label_227 label_228 label_262 mudbusServerStatusTitle_label "
     "mudbusServerStatus1_label mudbusServerStatus2_label mudbusChangePwd_label label_134 label_217 "
     "label_132 label_218 label_133 label_219 label_268 deviceName_label_6 deviceName_label_7 label_269 "
     "deviceName_label_8 label_270 label_271 label_272 label_136 label_213 label_150 label_214 label_286 "
     "label_287 label_288 label_289 apn_label_2 label_215"},
    {"modbusBasicTab", "QToolButton", Plain, 0, "cellularTip_9 connectStrTip cellularTip_7 cellularTip_8"},
    {"modbusBasicTab", "QToolButton", Disabled, 0, "cellularTip_14"},
    {"modbusBasicTab", "QCheckBox", Plain, 0,
     "mudbusCustomHeartbeat_cb mudbusRequireResponse_cb mudbusChangePwd_cb mudbusMqttUserCreEnable_cb "
     "mudbusMqttTlsEnable_cb"},
    {"modbusBasicTab", "MyCombobox", Plain, 0,
     "mudbusApplicationMode_cbx mudbusAzureMode_cbx mudbusNetworkType_cbx"},
    {"modbusBasicTab", "QComboBox", Plain, 0, "modbusAliyunQoS_cbx"},
    {"modbusBasicTab", "QLineEdit", ReadOnly, 0, "mudbusDeviceName_lineEdit"},
    {"modbusBasicTab", "QLineEdit", Disabled, 0, "deviceName_lineEdit_3"},
    {"modbusBasicTab", "QLineEdit", Plain, 0,
     "mudbusDescription_lineEdit mudbusAwsServerAddr_lineEdit mudbusDataPollingInterval_lineedit "
     "mudbusAwsCAFile_lineEdit mudbusAwsCliKeyFile_lineEdit mudbusAwsCliCerFile_lineEdit "
     "mudbusServerAddr1_lineedit mudbusServerAddr2_lineedit mudbusMqttTlsCAFile_lineEdit "
     "mudbusMqttTlsCliCerFile_lineEdit mudbusMqttTlsCliKeyFile_lineEdit"},
    {"modbusBasicTab", "QLineEdit", Plain, 3, "mudbusTcpkeepAlive_lineedit"},
    {"modbusBasicTab", "QLineEdit", Plain, 4,
     "mudbusKeepAliveInterval_lineedit mudbusConnectTimeout_lineEdit mudbusMqttKeepAliveInterval_lineEdit "
     "mudbusHeartbeatInterval_lineEdit modbusAliyunKeepAliveInterval_lineEdit"},
    {"modbusBasicTab", "QLineEdit", Plain, 5,
     "mudbusReportInterval_lineedit mudbusBrokerPort_lineEdit mudbusServerPort1_lineedit "
     "mudbusServerPort2_lineedit"},
    {"modbusBasicTab", "QLineEdit", Plain, 16, "modbusAliyunProductKey_lineEdit"},
    {"modbusBasicTab", "QLineEdit", Plain, 31, "mudbusAPNUser_lineEdit mudbusApn_lineEdit"},
    {"modbusBasicTab", "QLineEdit", Plain, 32,
     "mudbusClientID_lineEdit modbusAliyunClientID_lineEdit mudbusMqttUserCreUsername_linEdit"},
    {"modbusBasicTab", "QLineEdit", Plain, 63, "mudbusCustomContent_lineEdit mudbusResponseContent_lineEdit"},
    {"modbusBasicTab", "QLineEdit", Plain, 255, "mudbusBrokerAddr_lineEdit"},
    // Secrets masked unless being typed.
    {"modbusBasicTab", "QLineEdit", EchoOnEdit, 255, "modbusConnectStr_lineEdit"},
    {"modbusBasicTab", "QLineEdit", EchoOnEdit, 64, "modbusAliyunDeviceSecret_lineEdit"},
    {"modbusBasicTab", "QLineEdit", EchoOnEdit, 0, "mudbusPinNum_lineEdit"},
    {"modbusBasicTab", "QLineEdit", PasswordEcho, 6,
     "mudbusOldPwd_lineedit mudbusNewPwd_lineedit mudbusReNewPwd_lineedit"},
    {"modbusBasicTab", "QLineEdit", PasswordEcho, 31, "mudbusAPNPwd_lineEdit"},
    {"modbusBasicTab", "QLineEdit", PasswordEcho, 32, "mudbusMqttUserCrePwdlinEdit"},

    // RS485 tab
    {"modbus485Tab", "QScrollArea", Plain, 0, "serialRs485_scrollArea"},
    {"modbus485Tab", "QFrame", Plain, 0,
     "frame_68 frame_69 frame_66 frame_65 frame_64 rs485BridgeEnable_frame rs485BridgePort_frame "
     "frame_102"},
    {"modbus485Tab", "QLabel", Plain, 0,
     "label_137 label_139 label_140 label_141 label_142 label_377 label_381"},
    {"modbus485Tab", "QCheckBox", Plain, 0, "rs485Enabel_cb rs485Bridge_cb"},
    {"modbus485Tab", "MyCombobox", Plain, 0,
     "rs485BaudRate_cbx rs485Databit_cbx rs485Stopbit_cbx rs485Parity_cbx"},
    {"modbus485Tab", "QToolButton", Plain, 0, "toolButton_2 toolButton"},
    {"modbus485Tab", "QLineEdit", Plain, 3, "rs485BridgePort_lineedit"},
    {"modbus485Tab", "QPushButton", Plain, 0, "rs485Save_btn"},

    // RS232 tab
    {"modbus232Tab", "QScrollArea", Plain, 0, "serialRs232_scrollArea"},
    {"modbus232Tab", "QFrame", Plain, 0,
     "frame_17 frame_27 frame_28 frame_29 frame_31 rs232Protocol_frame rs232ListenPort_frame "
     "rs232KeepAliveInterval_frame rs232KeepAliveRetryTimes_frame rs232PacketLen_frame "
     "rs232SerialFrame_frame reconnectionInterval_frame rs232RegisterString_frame destIpAddr_frame "
     "frame_24 frame_70 frame_25 frame_30 frame_105"},
    {"modbus232Tab", "QLabel", Plain, 0,
     "label_154 label_155 label_199 label_143 label_198 label_159 label_197 label_160 label_196 "
     "label_161 label_195 label_175 label_400 label_162 label_192 label_167 label_201 label_181 "
     "label_193 label_189 label_194 label_190 label_202 label_231 label_279 label_280 label_138 "
     "label_281 label_298 rs232ServerStatus1_label rs232ServerStatus2_label"},
    {"modbus232Tab", "QCheckBox", Plain, 0, "rs232Enable_cb"},
    {"modbus232Tab", "MyCombobox", Plain, 0,
     "rs232BaudRate_cbx rs232Databit_cbx rs232Stopbit_cbx rs232Parity_cbx rs232Protocol_cbx"},
    {"modbus232Tab", "QToolButton", Disabled, 0, "cellularTip_12"},
    {"modbus232Tab", "QPushButton", Plain, 0, "rs232Save_btn"},
    {"modbus232Tab", "QLineEdit", Plain, 0, "rs232ServerAddr1_lineedit rs232ServerAddr2_lineedit"},
    {"modbus232Tab", "QLineEdit", Plain, 2,
     "rs232KeppAliveRetryTimes_lineedit rs232ReconnectInterval_lineedit"},
    {"modbus232Tab", "QLineEdit", Plain, 4, "rs232PacketLength_lineedit"},
    {"modbus232Tab", "QLineEdit", Plain, 5, "rs232ListenPort_lineeedit rs232SerialFrameInterval_lineedit"},
    {"modbus232Tab", "QLineEdit", Plain, 63,
     "rs232RegisterString_lineedit rs232ServerPort1_lineedit rs232ServerPort2_lineedit"},
    {"modbus232Tab", "QLineEdit", Plain, 120, "rs232KeepAliveInterval_lineeedit"},

    // RK44-P4 pages: the tab widget and its Basic tab
    {"page_12", "QTabWidget", Plain, 0, "tabWidget_4"},
    {"tabWidget_4", "QWidget", Plain, 0,
     "tab_10 tab_11 tab_12 tab p4Basic_scrollAreaWidget p4Serial_scrollAreaWidget layoutWidget_15 "
     "layoutWidget_25 p4GPIO_scrollAreaWidget layoutWidget_17 p4AI_scrollAreaWidget"},
    {"tab_10", "QScrollArea", Plain, 0, "p4Basic_scrollArea"},
    {"tab_10", "QFrame", Plain, 0,
     "p4DeviceName_frame p4Description_lineEdit_frame p4Reporting_frame p4KeepPower_frame outEn1_frame "
     "outEn2_frame p4ChangePwd_frame p4ChannelChangePwd_frame frame_74 frame_75 frame_76 "
     "p4Reporting_frame_2"},
    {"tab_10", "QLabel", Plain, 0,
     "deviceName_label_9 description_label_3 label_302 label_304 label_306 p4ChangePwd_label_2 "
     "p4ChangePwd_label_4 p4ChangePwd_label label_315 label_316 label_317 label_318 label_319 label_320 "
     "label_321"},
    {"tab_10", "QCheckBox", Plain, 0, "outEn1_cb outEn2_cb p4ChangePwd_cb"},
    {"tab_10", "MyCombobox", Plain, 0, "p4keepPower_cbx"},
    {"tab_10", "QPushButton", Plain, 0, "p4BasicSave_btn"},
    {"tab_10", "QLineEdit", ReadOnly, 0, "p4DeviceName_lineEdit"},
    {"tab_10", "QLineEdit", Plain, 0, "p4Description_lineEdit"},
    {"tab_10", "QLineEdit", Plain, 5, "p4ReportInterval_lineedit"},
    {"tab_10", "QLineEdit", PasswordEcho, 6, "p4OldPwd_lineedit p4NewPwd_lineedit p4ReNewPwd_lineedit"},

    // Serial tab (the eight channel rows are checked by their own generated table)
    {"tab_11", "QScrollArea", Plain, 0, "p4Serial_scrollArea"},
    {"tab_11", "QFrame", Plain, 0,
     "frame_83 frame_80 p4SerialPower_frame p4SerialPowerTime_frame frame_79 frame_78 frame_82 frame_77 "
     "p4SerialDataPollInterval_frame p4SerialExecutionInterval_frame p4MaxRespTime_frame "
     "p4MaxRetryTimes_frame p4Rs485Bridge_frame p4Rs485BridgePort_frame p4Rs232Save_frame frame_81 "
     "frame_49"},
    {"tab_11", "QLabel", Plain, 0,
     "label_130 label_345 label_157 label_382 label_314 label_412 label_323 label_374 label_378 "
     "label_339 label_357 label_340 label_358 label_341 label_414 label_342 label_359 label_343 "
     "label_415 label_416 label_344 label_360 label_361 label_346 label_417 label_418 label_347 "
     "label_419 label_348 label_420 label_349 label_421 label_363 label_367 label_368 label_369 "
     "label_370 label_375 label_371 label_372 label_362 upTo8Channels_label_4"},
    {"tab_11", "QCheckBox", Plain, 0, "p4SerialEnable_cb p4SerialPower_cb p4Rs485Bridge_cb"},
    {"tab_11", "MyCombobox", Plain, 0,
     "p4SerialType_cbx p4SerialBaudRate_cbx p4SerialDatabit_cbx p4SerialStopbit_cbx p4SerialParity_cbx"},
    {"tab_11", "QToolButton", Plain, 0, "toolButton_6 toolButton_5"},
    {"tab_11", "QPushButton", Plain, 0, "p4Rs232Save_btn modbusChannelSave_btn_2"},
    {"tab_11", "QGroupBox", Plain, 0, "p4ChannelSet_gb"},
    // The channel rows' data widgets and the spacer widgets between their fields
    {"layoutWidget_25", "QWidget", Plain, 0,
     "p4ChannelData1_frame widget_32 widget_42 widget_50 widget_58 widget_66 widget_74 widget_82 "
     "widget_90 widget_98 widget_106 widget_114 widget_122 widget_130 widget_138 widget_146 "
     "widget_147 widget_148 widget_149 widget_150 widget_151 widget_152 widget_153 widget_154 "
     "widget_155 widget_156 widget_157 widget_158 widget_159 widget_160 widget_161 widget_162 "
     "widget_163 widget_164 widget_165 widget_166 widget_167 widget_168 widget_169 widget_170 "
     "widget_171 widget_172 widget_173 widget_174 widget_175 widget_176 widget_177 widget_178 "
     "widget_179 widget_180 widget_181 widget_182 widget_183 widget_184 widget_185 widget_186 "
     "widget_187 widget_188 widget_189 widget_190 widget_191 widget_192 widget_193 widget_194"},
    {"tab_11", "QLineEdit", Plain, 1, "p4MaxRetryTimes_lineedit"},
    {"tab_11", "QLineEdit", Plain, 3, "p4Rs485BridgePort_lineedit"},
    {"tab_11", "QLineEdit", Plain, 4,
     "p4SerialPowerTime_lineedit p4SerialFrameInterval_lineedit p4MaxRespTime_lineedit"},
    {"tab_11", "QLineEdit", Plain, 5, "p4SerialDataPollInterval_lineedit"},

    // GPIO tab
    {"tab_12", "QScrollArea", Plain, 0, "p4GPIO_scrollArea"},
    {"tab_12", "QFrame", Plain, 0,
     "frame_84 p4AIInput1Enable_frame_2 p4GPIO1_frame p4GPIOPower1_frame p4GPIOStatus1_frame frame_98 "
     "frame_85 p4DeviceName_frame_5 p4GPIO2_frame p4GPIOPower2_frame p4GPIOStatus2_frame "
     "p4GPIOCounterKeepLast2_frame p4GPIOCounterValue2_frame"},
    {"tab_12", "QLabel", Plain, 0,
     "label_334 label_335 label_305 label_336 label_355 label_351 label_332 label_333 label_337 "
     "label_338 label_356 label_352 label_403 label_408"},
    {"tab_12", "QCheckBox", Plain, 0, "p4GPIO1Enable_cb p4GPIO2Enable_cb p4GPIOCounterKeepLast2_cb"},
    {"tab_12", "MyCombobox", Plain, 0, "p4GPIOType1_cbx p4GPIOPower1_cbx p4GPIOType2_cbx p4GPIOPower2_cbx"},
    {"tab_12", "QLineEdit", Disabled, 0,
     "p4GPIOStatus1_lineedit p4GPIOStatus2_lineedit p4GPIOCounterKeepLast2_lineedit"},
    {"tab_12", "QToolButton", Plain, 0, "p4GPIOFetchCheck_btn p4GPIOFetchCheck2_btn p4GPIOCounterCheck_btn"},
    {"tab_12", "QPushButton", Plain, 0,
     "p4GPIOFetch1_btn p4GPIOFetch2_btn p4GPIOCounterRefresh2_btn p4GPIOCounterStart2_btn "
     "p4GPIOCounterClear2_btn p4GPIOSave_btn"},

    // Analog-input tab
    {"tab", "QScrollArea", Plain, 0, "piAI_scrollArea"},
    {"tab", "QFrame", Plain, 0,
     "p4AIPower_frame p4AIPowerTime_frame p4DataPollingInterval_frame frame_86 p4AIInput1Enable_frame "
     "p4AIInput1Type_frame p4AIStatus1_frame frame_87 p4DeviceName_frame_4 p4AIInput2Type_frame "
     "p4AIStatus2_frame frame_106"},
    {"tab", "QLabel", Plain, 0,
     "label_327 label_379 label_330 label_380 label_326 label_373 label_324 label_325 deviceName_label_13 "
     "deviceName_label_14 label_353 label_328 label_329 label_350 deviceName_label_15 label_354"},
    {"tab", "QCheckBox", Plain, 0, "p4AIPower_cb p4AIInput1Enable_cb p4AIInput2Enable_cb"},
    {"tab", "QComboBox", Plain, 0, "p4AIInput1Type_cbx p4AIInput2Type_cbx"},
    {"tab", "QLineEdit", Plain, 0, "p4AIPowerTime_lineedit p4AIDataPolInterval_lineedit"},
    {"tab", "QLineEdit", Disabled, 0, "p4AIStatus1_lineedit p4AIStatus2_lineedit"},
    {"tab", "QToolButton", Plain, 0, "p4AiFetchCheck1_btn p4AiFetchCheck2_btn"},
    {"tab", "QPushButton", Plain, 0, "p4AIFetch1_btn p4AIFetch2_btn p4AISave_btn"},
};

// Widgets repeated row by row: in each pattern "%n" stands for the row number,
// and "%m" for the row number too, except in the first row, whose name carries
// none (modbusChannelName_lineedit, modbusChannelName2_lineedit, ...).
struct FamilyRow
{
    // Has the same meaning as in WidgetRow and holds for every widget the row expands to, so a
    // family can't be spread over several containers unless they share the ancestor named here.
    // The choice of ancestor sets how strict the row is: the RK44-P4 rows name layoutWidget_25
    // rather than the whole tab_11, so a channel field placed elsewhere on that tab would not
    // satisfy them. The command editor rows name only "page", which doesn't tie
    // then2_stackedWidget or output2_page to a closer parent.
    const char *page;
    // One class for all row numbers, compared as strictly as in WidgetRow. A series whose members
    // differ in class can't be written as a pattern: lowLevel1_frame is a QWidget while
    // lowLevel2_frame and lowLevel3_frame are QFrames, so those three are spelled out in
    // widgetTable. Similar patterns can also differ from each other: lowLevelSec%n_cbx is a
    // MyCombobox family and highLevelSec%n_cbx a QComboBox family, which is why they stand in
    // separate rows.
    const char *cls;
    // Applies to each expanded name alike, so a family states that its rows all start in the same
    // condition. With Disabled and the range 0 to 7, frequency%n_lineedit demands that
    // frequency0_lineedit through frequency7_lineedit all start disabled. If the form ever enables
    // only one of them at the start, that number has to leave the family, either by splitting the
    // range around it or by naming the widget in widgetTable.
    int flags;
    // Follows the rules of WidgetRow, including 0 for the class default, and applies to every row
    // number. It is independent of the flags: p4ChannelNum%n_lineedit is ReadOnly and still has a
    // limit of 1, while modbusChannelCurVal%m_lineedit is ReadOnly and keeps the default. Similar
    // fields of the two channel lists don't share limits: a channel name may have 12 characters on
    // page_8 but 16 in layoutWidget_25, and a slave ID 5 against 3, so a limit can't be copied
    // from one list to the other.
    int maxLength;
    // The range includes both ends, so a pattern stands for last - first + 1 widgets: 0 to 7 gives
    // 8 and 1 to 16 gives 16. A range may start at 0, and with "%n" that zero is written out, so
    // the LoRaWAN list begins with channel0_cb and not channel_cb. The families that use "%m" all
    // start at 1, so the name without a number belongs to row 1 and the first number to appear in
    // such a name is 2.
    int first;           // row numbers from first to last
    // Included in the range, so a loop has to run while i <= last; stopping at i < last would
    // silently leave row 16 of the Modbus channels unchecked. The value is repeated in each row of
    // a family group instead of being shared, so adding a channel means raising it in all rows of
    // that group. The widgets that group spells out in widgetTable, such as the numbered spacers,
    // have to be extended there as well.
    int last;
    // Patterns are separated by spaces and each is expanded over the whole range, so
    // "modbusChannelId%m_cbx modbusChannelType%m_cbx" over 1 to 16 gives 32 names:
    // modbusChannelId_cbx and modbusChannelType_cbx, then modbusChannelId2_cbx and so on up to
    // modbusChannelType16_cbx. The placeholders are replaced as plain text. A pattern must not be
    // used as a printf format, where %n writes through a pointer argument, and QString::arg()
    // won't fill it either, as it looks for numbered markers such as %1. The rest of the name is
    // matched literally, including endings such as _lineedt.
    const char *patterns;
};

// Whether a pattern uses "%n" or "%m" depends on how the form names row 1, and this varies within
// one list: page_8 has modbusChannel1_frame and modbusChannelFetch1_btn, but
// modbusChannelName_lineedit. Exchanging the placeholders would make the table demand a widget
// that isn't there, such as modbusChannelName1_lineedit. Series without a regular step stay out of
// this table: the spacers of the Modbus rows run widget_27, widget_34, widget_28, so widgetTable
// lists them one by one. The names expanded here count towards the complete pages too, with page_6
// lying inside page_10.
static const FamilyRow familyTable[] = {
    // LoRaWAN channel list, channels 0 to 7
    {"page_6", "QCheckBox", Plain, 0, 0, 7, "channel%n_cb"},
    {"page_6", "QLabel", Plain, 0, 0, 7, "channelIndex%n"},
    {"page_6", "QLineEdit", Disabled, 8, 0, 7, "frequency%n_lineedit"},
    {"page_6", "QComboBox", Disabled, 0, 0, 7, "maxDatarate%n_cbx minDatarate%n_cbx"},
    // Modbus channel rows 1 to 16
    {"page_8", "QFrame", Plain, 0, 1, 16, "modbusChannel%n_frame"},
    {"page_8", "QToolButton", Plain, 0, 1, 16,
     "modbusChannelAdd%n_btn modbusChannelDel%n_btn modbusChannelFetchFlag%n_btn"},
    {"page_8", "QPushButton", Plain, 0, 1, 16, "modbusChannelFetch%n_btn"},
    {"page_8", "QWidget", Plain, 0, 1, 16, "dp%n_space"},
    {"page_8", "MyCombobox", Plain, 0, 1, 16, "modbusChannelId%m_cbx modbusChannelType%m_cbx"},
    {"page_8", "QLineEdit", Plain, 12, 1, 16, "modbusChannelName%m_lineedit"},
    {"page_8", "QLineEdit", Plain, 5, 1, 16,
     "modbusChannelSlaveID%m_lineedit modbusChannelAddr%m_lineedt modbusChannelDp%m_lineedit"},
    {"page_8", "QLineEdit", Plain, 1, 1, 16, "modbusChannelNum%m_lineedit"},
    {"page_8", "QLineEdit", ReadOnly, 0, 1, 16, "modbusChannelCurVal%m_lineedit"},
    {"page_8", "QCheckBox", Plain, 0, 1, 16, "modbusChannelSign%m_cb"},
    // Command editor, actions 1 to 3
    {"page", "QStackedWidget", Plain, 0, 1, 3, "then%n_stackedWidget"},
    {"page", "QWidget", Plain, 0, 1, 3, "empty%n_page cusMess%n_page output%n_page"},
    {"page", "QTextEdit", Plain, 0, 1, 3, "thenContent%n_textedit"},
    {"page", "MyCombobox", Plain, 0, 1, 3,
     "level%n_cbx delayTimeSec%n_cbx durationSec%n_cbx lowLevelSec%n_cbx"},
    {"page", "QComboBox", Plain, 0, 1, 3, "highLevelSec%n_cbx"},
    {"page", "QLineEdit", Plain, 8, 1, 3,
     "delayTimeSec%n_lineedit durationSec%n_lineedit lowLevelSec%n_lineedit highLevelSec%n_lineedit"},
    {"page", "QLineEdit", Plain, 0, 1, 3, "durationWaveform%n_lineedit"},
    // RK44-P4 channel rows 1 to 8 (row 1's sign box and value field carry no number)
    {"layoutWidget_25", "QFrame", Plain, 0, 1, 8, "p4Channel%n_frame"},
    {"layoutWidget_25", "MyCombobox", Plain, 0, 1, 8, "p4ChannelId%n_cbx p4ChannelType%n_cbx"},
    {"layoutWidget_25", "QLineEdit", Plain, 16, 1, 8, "p4ChannelName%n_lineedit"},
    {"layoutWidget_25", "QLineEdit", Plain, 3, 1, 8, "p4ChannelSlaveID%n_lineedit"},
    {"layoutWidget_25", "QLineEdit", Plain, 5, 1, 8, "p4ChannelAddr%n_lineedt"},
    {"layoutWidget_25", "QLineEdit", ReadOnly, 1, 1, 8, "p4ChannelNum%n_lineedit"},
    {"layoutWidget_25", "QLineEdit", ReadOnly, 12, 1, 8, "p4ChannelCurVal%m_lineedit"},
    {"layoutWidget_25", "QCheckBox", Plain, 0, 1, 8, "p4ChannelSign%m_cb"},
    {"layoutWidget_25", "QToolButton", Plain, 0, 1, 8,
     "p4ChannelFetchFlag%n_btn p4ChannelAdd%n_btn p4ChannelDel%n_btn"},
    {"layoutWidget_25", "QPushButton", Plain, 0, 1, 8, "p4ChannelFetch%n_btn"},
};
