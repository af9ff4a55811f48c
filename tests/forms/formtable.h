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
    "serial_page", "status_page", "frame", "frame_6", "meun_frame",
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
};
