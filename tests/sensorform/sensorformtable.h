/*
 * Lists, as plain data, what a built form is compared with: one table for the widget tree and its
 * settings, one for exact texts. The test program splits the names of a widget row at blanks, puts
 * each quantity code in place of %1, and checks parent, class, length limit and echo mode on the
 * live widget. Text rows are split the same way, but no %1 is replaced in them. A caption that
 * needs only its text checked stands in the text table alone. A named widget of the form that
 * neither table holds fails a test, so changes to the form must be followed here.
 */
#pragma once

// What the sensor settings form must hold: every named widget with its class,
// its parent and the settings the pages rely on, and every text. A name may
// carry %1, which each quantity code of the row replaces (the parent too).

enum SensorWidgetFlag {
    // Zero, so that no bit is set. For a line edit this is still a demand: the test then expects
    // normal echo, not just any echo mode.
    Plain = 0,
    // A bit that the test masks out with &, so a further flag needs a value of its own such as 2.
    // It has an effect on QLineEdit rows only, where it makes the test expect QLineEdit::Password.
    PasswordEcho = 1,
};

// One row can stand for many widgets: the number of patterns times the number of codes. The row
// with "threshold%1Grater_lineedit threshold%1Less_lineedit" and the codes "Temp PAR" gives four
// edits, two in thresholdSettingTempData_frame and two in thresholdSettingPARData_frame. All of
// them share the class, length and flags, so a widget that differs in one of these needs a row of
// its own. The rows are filled by position, so the order of the fields matters.
struct SensorWidgetRow
{
    // Compared with the object name of the direct parent, not of some ancestor further up. A
    // widget moved into another frame therefore fails even if it stays in the same group. The %1
    // is optional here: "calibrationSetting_gb" holds a frame for each code but has no code in its
    // own name.
    const char *parent;   // the widget's parent widget
    // Compared as a string with the class name in the widget's meta object. A base class does not
    // match: a combo box listed as "MyCombobox" fails if the form creates a bare QComboBox, though
    // the other tests reach it through that base.
    const char *cls;      // exact class name
    // Read for QLineEdit rows only; the other rows carry 0, which is never compared. In a line
    // edit row 0 would be taken literally as a limit of no characters, so the real limit has to be
    // given. It counts characters, signs and points included: "-1234.56" needs 8 and "-16000.00"
    // needs 9.
    int maxLength;        // line edits
    // An int rather than the enum type, so that flags can be combined with | without a cast.
    int flags;
    // Several patterns may share a row as well, each being combined with each code. Where the list
    // runs over several string literals the compiler joins them without a gap, so each piece but
    // the last must end in a blank; otherwise two names melt into one that no widget has.
    const char *names;    // space-separated, or one pattern with %1
    // The pointer decides whether replacement takes place at all. With nullptr the names are used
    // once, as they stand; with codes each name in the row should contain %1, as it would
    // otherwise come out the same for each code and be rejected as listed twice.
    const char *codes;    // quantity codes for the pattern; nullptr for plain names
};

// Thirteen codes. Each one demands a frame, a data frame, two value labels and a push button, so
// one more code means five more widgets. The same list drives texts_data(), which expects the two
// labels to be empty and the button to read "Calibration". Check boxes and line edits spell out
// their own lists, because the check box for TVOC is named with "Tvoc" and the edit for Soil is
// one character longer.
#define CAL_ALL "Temp Humi Illumi Co2 Conductivity Pressure H2S TVOC Barometric Soil Liquid Distance PAR"
// Five of the codes in CAL_ALL, which matters because the frames named here sit inside that list's
// calibrationSetting%1_frame. Each code demands two frames, a check box, a label and a spin box.
// The unit labels and tip buttons of these rows are numbered without regard to the code and so are
// listed one by one.
#define CAL_ABNORMAL "Temp Soil Liquid Distance PAR"
// Eleven codes. "Illumination" is written in full here where the calibration names use "Illumi",
// so the threshold and calibration lists cannot stand in for each other. A code added here must
// also go into either TH_A or TH_B, and into one of the three rows that give the length of the
// bounds.
#define TH_ALL "Temp Humi Soil Liquid Distance PAR Co2 Conductivity Illumination Pressure H2S"
// The six quantities whose duration and lock time edits each have a frame of their own. For Temp,
// thresholdTempLockTime_lineedit is expected in thresholdTempLockTime_frame.
#define TH_A "Temp Co2 Conductivity Illumination Pressure H2S"
// The other five of TH_ALL, whose two edits stand directly in the data frame:
// thresholdHumiLockTime_lineedit is expected in thresholdSettingHumiData_frame. The two lists must
// not overlap, since a shared code would list its edits twice, under two parents, and
// widgets_data() rejects that.
#define TH_B "Humi Soil Liquid Distance PAR"

// Each widget may come out of the table only once, whichever row produces it. Two parents are Qt's
// own objects, qt_tabwidget_stackedwidget and qt_scrollarea_viewport: QTabWidget moves its pages
// into the first and QScrollArea its content into the second, so the names in the form file would
// not match there. The order of the rows only sets the order in which the test rows run.
static const SensorWidgetRow sensorWidgetTable[] = {
    // The frame
    {"DeviceSettingModel", "QTabWidget", 0, Plain, "tabWidget", nullptr},
    {"qt_tabwidget_stackedwidget", "QWidget", 0, Plain, "tab_3", nullptr},
    {"tab_3", "QScrollArea", 0, Plain, "deviceSetting_ScrollArea", nullptr},
    {"qt_scrollarea_viewport", "QWidget", 0, Plain, "deviceSetting_scrollAreaWidget", nullptr},
    {"deviceSetting_scrollAreaWidget", "QGroupBox", 0, Plain,
     "groupBox_2 dataCollectionSetting_gb calibrationSetting_gb thresholdSetting_gb", nullptr},
    {"deviceSetting_scrollAreaWidget", "QPushButton", 0, Plain, "deviceSettingSave_btn", nullptr},
    {"groupBox_2", "QWidget", 0, Plain, "widget_195", nullptr},
    {"dataCollectionSetting_gb", "QWidget", 0, Plain, "widget_196", nullptr},
    {"calibrationSetting_gb", "QWidget", 0, Plain, "widget_200", nullptr},
    {"thresholdSetting_gb", "QWidget", 0, Plain, "widget_201", nullptr},
    {"widget_196", "QToolButton", 0, Plain, "adcTip_4", nullptr},
    {"widget_201", "QToolButton", 0, Plain, "adcTip_6", nullptr},

    // Basic settings
    {"groupBox_2", "QFrame", 0, Plain,
     "loraDeviceType_frame loraReportingInterval_frame loraTempUnit_frame screenAutoSleep_frame "
     "screenAutoSleepMode_frame calibrationD4_frame intelligentReport_frame frame_111 channelChangePwd_frame_2 "
     "channelChangePwd_frame_3 channelChangePwd_frame", nullptr},
    {"loraDeviceType_frame", "MyCombobox", 0, Plain, "loraDeviceType_cbx", nullptr},
    {"loraReportingInterval_frame", "QLineEdit", 32, Plain, "loraReportingInterval_lineedit", nullptr},
    {"loraTempUnit_frame", "QToolButton", 0, Plain, "adcTip_7", nullptr},
    {"loraTempUnit_frame", "MyCombobox", 0, Plain, "loraTempUnit_cbx", nullptr},
    {"screenAutoSleep_frame", "QToolButton", 0, Plain, "adcTip_8", nullptr},
    {"screenAutoSleep_frame", "QCheckBox", 0, Plain, "screenAutoSleep_cb", nullptr},
    {"screenAutoSleepMode_frame", "MyCombobox", 0, Plain, "screenAutoSleepMode_cbx", nullptr},
    {"calibrationD4_frame", "QFrame", 0, Plain,
     "loraAllowCalibration_frame loraTempCalibration_frame loraHumiCalibration_frame", nullptr},
    {"loraAllowCalibration_frame", "QCheckBox", 0, Plain, "loraAllowCalibration_cb", nullptr},
    {"loraTempCalibration_frame", "QLineEdit", 6, Plain, "loraTempCaliVal_lineedit", nullptr},
    {"loraTempCalibration_frame", "QLabel", 0, Plain, "loraTempCaliCurrent_label loraTempCaliFinal_label", nullptr},
    {"loraHumiCalibration_frame", "QLineEdit", 6, Plain, "loraHumiCaliVal_lineedit", nullptr},
    {"loraHumiCalibration_frame", "QLabel", 0, Plain, "loraHumiCaliCurrent_label loraHumiCaliFinal_label", nullptr},
    {"intelligentReport_frame", "QToolButton", 0, Plain, "adcTip_9", nullptr},
    {"intelligentReport_frame", "QCheckBox", 0, Plain, "intelligentReport_cb", nullptr},
    {"frame_111", "QCheckBox", 0, Plain, "channelChangePwd_cb", nullptr},
    {"channelChangePwd_frame_2", "QLineEdit", 6, PasswordEcho, "channelOldPwd_lineedit", nullptr},
    {"channelChangePwd_frame_3", "QLineEdit", 6, PasswordEcho, "channelNewPwd_lineedit", nullptr},
    {"channelChangePwd_frame", "QLineEdit", 6, PasswordEcho, "channelReNewPwd_lineedit", nullptr},

    // Data collection
    {"dataCollectionSetting_gb", "QFrame", 0, Plain, "dataCollection%1_frame",
     "TempHumi Temp Humi Activity Illumi Co2 Conductivity TVOC Barometric"},
    {"dataCollection%1_frame", "QCheckBox", 0, Plain, "dataCollection%1_cb",
     "TempHumi Temp Humi Activity Illumi Co2 Conductivity TVOC Barometric"},

    // Calibration: a computed value ("-1234.56") fits every edit; Soil Moisture
    // admits "-16000.00".
    {"calibrationSetting_gb", "QFrame", 0, Plain, "calibrationSetting%1_frame", CAL_ALL},
    {"calibrationSetting%1_frame", "QCheckBox", 0, Plain, "calibrationSetting%1_cb",
     "Temp Humi Illumi Co2 Conductivity Pressure H2S Barometric Soil Liquid Distance PAR"},
    {"calibrationSettingTVOC_frame", "QCheckBox", 0, Plain, "calibrationSettingTvoc_cb", nullptr},
    {"calibrationSetting%1_frame", "QFrame", 0, Plain, "calibrationSetting%1Data_frame", CAL_ALL},
    {"calibrationSetting%1Data_frame", "QLabel", 0, Plain, "calibrationSetting%1CRV_label", CAL_ALL},
    {"calibrationSetting%1Data_frame", "QLabel", 0, Plain, "calibrationSetting%1FV_label", CAL_ALL},
    {"calibrationSetting%1Data_frame", "QPushButton", 0, Plain, "calibrationSetting%1_btn", CAL_ALL},
    {"calibrationSetting%1Data_frame", "QLineEdit", 8, Plain, "calibrationSetting%1_lineedit",
     "Temp Humi Illumi Co2 Conductivity Pressure H2S TVOC Barometric Liquid Distance PAR"},
    {"calibrationSettingSoilData_frame", "QLineEdit", 9, Plain, "calibrationSettingSoil_lineedit", nullptr},
    {"calibrationSettingTempData_frame", "QLabel", 0, Plain,
     "calibrationSettingTempUnit_label_1 calibrationSettingTempUnit_label2 calibrationSettingTempUnit_label_3",
     nullptr},
    {"calibrationSetting%1_frame", "QFrame", 0, Plain, "calibrationSetting%1Abnormal_frame", CAL_ABNORMAL},
    {"calibrationSetting%1Abnormal_frame", "QCheckBox", 0, Plain, "calibrationSetting%1Abnormal_cb", CAL_ABNORMAL},
    {"calibrationSetting%1Abnormal_frame", "QFrame", 0, Plain, "calibrationSetting%1AbnormalData_frame",
     CAL_ABNORMAL},
    {"calibrationSetting%1AbnormalData_frame", "QLabel", 0, Plain, "calibrationSetting%1AbnormalMax_label",
     CAL_ABNORMAL},
    {"calibrationSetting%1AbnormalData_frame", "QSpinBox", 0, Plain, "calibrationSetting%1AbnormalValue_sb",
     CAL_ABNORMAL},
    {"calibrationSettingTempAbnormalData_frame", "QLabel", 0, Plain, "calibrationSettingTempUnit_label_4", nullptr},
    {"calibrationSettingSoilAbnormalData_frame", "QLabel", 0, Plain, "calibrationSettingTempUnit_label_5", nullptr},
    {"calibrationSettingLiquidAbnormalData_frame", "QLabel", 0, Plain, "calibrationSettingTempUnit_label_6",
     nullptr},
    {"calibrationSettingDistanceAbnormalData_frame", "QLabel", 0, Plain, "calibrationSettingTempUnit_label_7",
     nullptr},
    {"calibrationSettingPARAbnormalData_frame", "QLabel", 0, Plain, "calibrationSettingTempUnit_label_8", nullptr},
    {"calibrationSettingTempAbnormalData_frame", "QToolButton", 0, Plain, "cellularTip_18", nullptr},
    {"calibrationSettingLiquidAbnormalData_frame", "QToolButton", 0, Plain, "cellularTip_19", nullptr},
    {"calibrationSettingDistanceAbnormalData_frame", "QToolButton", 0, Plain, "cellularTip_20", nullptr},
    {"calibrationSettingPARAbnormalData_frame", "QToolButton", 0, Plain, "cellularTip_21", nullptr},
    {"calibrationSettingSoilAbnormalData_frame", "QToolButton", 0, Plain, "cellularTip_23", nullptr},

    // Thresholds: the bounds as wide as their rule and range allow, and as a
    // unit switch writes them ("-327.82").
    {"thresholdSetting_gb", "QFrame", 0, Plain, "thresholdSetting%1_frame", TH_ALL},
    {"thresholdSetting%1_frame", "QCheckBox", 0, Plain, "thresholdSetting%1_cb", TH_ALL},
    {"thresholdSetting%1_frame", "QFrame", 0, Plain, "thresholdSetting%1Data_frame", TH_ALL},
    {"thresholdSetting%1Data_frame", "QLineEdit", 7, Plain, "threshold%1Grater_lineedit threshold%1Less_lineedit",
     "Temp PAR"},
    {"thresholdSetting%1Data_frame", "QLineEdit", 6, Plain, "threshold%1Grater_lineedit threshold%1Less_lineedit",
     "Soil Distance"},
    {"thresholdSetting%1Data_frame", "QLineEdit", 5, Plain, "threshold%1Grater_lineedit threshold%1Less_lineedit",
     "Humi Liquid Co2 Conductivity Illumination Pressure H2S"},
    {"thresholdSetting%1Data_frame", "QFrame", 0, Plain, "threshold%1CollectInterval_frame", TH_ALL},
    {"threshold%1CollectInterval_frame", "QLineEdit", 4, Plain, "threshold%1CollectInterval_lineedit", TH_ALL},
    {"thresholdSetting%1Data_frame", "QFrame", 0, Plain, "threshold%1Duration_frame threshold%1LockTime_frame", TH_A},
    {"threshold%1Duration_frame", "QLineEdit", 4, Plain, "threshold%1ContinueTime_lineedit", TH_A},
    {"threshold%1LockTime_frame", "QLineEdit", 5, Plain, "threshold%1LockTime_lineedit", TH_A},
    {"thresholdSetting%1Data_frame", "QLineEdit", 4, Plain, "threshold%1ContinueTime_lineedit", TH_B},
    {"thresholdSetting%1Data_frame", "QLineEdit", 5, Plain, "threshold%1LockTime_lineedit", TH_B},
    {"thresholdSettingTemp_frame", "QLabel", 0, Plain, "thresholdSettingName_label", nullptr},
    {"thresholdSettingHumi_frame", "QLabel", 0, Plain, "thresholdSettingHumiName_label", nullptr},
    {"thresholdSettingTempData_frame", "QLabel", 0, Plain, "thresholdTemGraterUnit_label thresholdTemLessUnit_label",
     nullptr},
    {"thresholdSettingSoilData_frame", "QLabel", 0, Plain,
     "thresholdTemGraterUnit_label_2 thresholdTemLessUnit_label_2", nullptr},
    {"thresholdSettingHumiData_frame", "QLabel", 0, Plain, "thresholdHumiGraterUnit_label thresholdHumiLessUnit_label",
     nullptr},
    {"thresholdTempDuration_frame", "QToolButton", 0, Plain, "adcTip_26", nullptr},
    {"thresholdTempLockTime_frame", "QToolButton", 0, Plain, "adcTip_33", nullptr},
    {"thresholdH2SDuration_frame", "QToolButton", 0, Plain, "adcTip_29", nullptr},
    {"thresholdH2SLockTime_frame", "QToolButton", 0, Plain, "adcTip_30", nullptr},
    {"thresholdCo2Duration_frame", "QToolButton", 0, Plain, "adcTip_22", nullptr},
    {"thresholdCo2LockTime_frame", "QToolButton", 0, Plain, "adcTip_23", nullptr},
    {"thresholdConductivityDuration_frame", "QToolButton", 0, Plain, "adcTip_24", nullptr},
    {"thresholdConductivityLockTime_frame", "QToolButton", 0, Plain, "adcTip_25", nullptr},
    {"thresholdPressureDuration_frame", "QToolButton", 0, Plain, "adcTip_31", nullptr},
    {"thresholdPressureLockTime_frame", "QToolButton", 0, Plain, "adcTip_32", nullptr},
    {"thresholdIlluminationDuration_frame", "QToolButton", 0, Plain, "adcTip_28", nullptr},
    {"thresholdIlluminationLockTime_frame", "QToolButton", 0, Plain, "adcTip_27", nullptr},
    {"thresholdSettingPARData_frame", "QToolButton", 0, Plain, "adcTip_13 adcTip_12", nullptr},
    {"thresholdSettingSoilData_frame", "QToolButton", 0, Plain, "adcTip_18 adcTip_19", nullptr},
    {"thresholdSettingDistanceData_frame", "QToolButton", 0, Plain, "adcTip_14 adcTip_15", nullptr},
    {"thresholdSettingLiquidData_frame", "QToolButton", 0, Plain, "adcTip_16 adcTip_17", nullptr},
    {"thresholdSettingHumiData_frame", "QToolButton", 0, Plain, "adcTip_21 adcTip_20", nullptr},
};

// Texts by property; one text for all the names of a row. UTF-16, so that the
// characters are spelt as code points.
struct SensorTextRow
{
    // Handed to QObject::property() as it stands, so it must be spelt exactly like the Qt
    // property. An unknown name gives an invalid variant, which turns into an empty string, and
    // that equals an expected empty text.
    const char *property;   // "text", "title", "windowTitle"
    // Compared whole, so trailing blanks and line breaks count. That is why "min" and "min  " have
    // separate rows.
    const char16_t *text;
    // Split at blanks like the names of a widget row, but %1 has no meaning here. The texts that
    // depend on a quantity code are added in texts_data() instead.
    const char *names;
};

#define PAR_UNIT u"\u03bcmol\u00b7m\u207b\u00b2\u00b7s\u207b\u00b9"

// DeviceSettingModel is the host widget itself and not one of its children, which texts() has to
// allow for. Labels that also stand in the widget table, such as thresholdSettingName_label, get
// their class and parent checked there and their text here. Sample values like "28.08" are the
// texts the form is built with, before any code writes a reading into the labels.
static const SensorTextRow sensorTextTable[] = {
    {"windowTitle", u"Form", "DeviceSettingModel"},
    {"title", u"", "groupBox_2 dataCollectionSetting_gb calibrationSetting_gb thresholdSetting_gb"},
    {"text", u"Save", "deviceSettingSave_btn"},
    {"text", u"Basic Settings", "label_424"},
    {"text", u"Data Collection Settings", "label_425"},
    {"text", u"Calibration Settings", "label_430"},
    {"text", u"Threshold Settings", "label_474"},

    // Basic settings
    {"text", u"Device Type", "label_399"},
    {"text", u"Reporting Interval", "appKey_label_4"},
    {"text", u"Temperature Unit", "label_404"},
    {"text", u"Screen Smart Mode", "label_475"},
    {"text", u"Screen Display Mode", "label_411"},
    {"text", u"Allow Calibration", "label_537"},
    {"text", u"Temperature Calibration", "label_433 label_431"},
    {"text", u"Humidity Calibration", "label_440 label_438"},
    {"text", u"Current value:28.08\u00b0C", "loraTempCaliCurrent_label"},
    {"text", u"Current value:28.08%", "loraHumiCaliCurrent_label"},
    {"text", u"Final value:28.08C(82.4\u00b0F)", "loraTempCaliFinal_label"},
    {"text", u"Final value:28.8%", "loraHumiCaliFinal_label"},
    {"text", u"Temperature Intelligent \nReport", "label_322"},
    {"text", u"Change Password         ", "label_445"},
    {"text", u"Old Password", "label_103"},
    {"text", u"New Password              ", "label_104"},
    {"text", u"Confirm Password", "label_105"},

    // Data collection
    {"text", u"Temperature&Humidity", "label_435"},
    {"text", u"Temperature", "label_249 thresholdSettingName_label"},
    {"text", u"Humidity", "label_156 thresholdSettingHumiName_label"},
    {"text", u"Activity Level (PIR)", "label_426"},
    {"text", u"Illumination", "label_427"},
    {"text", u"CO2", "label_428 label_556"},
    {"text", u"Conductivity", "label_436 label_574"},
    {"text", u"TVOC", "label_153"},
    {"text", u"Barometric Pressure", "label_429"},

    // Calibration
    {"text", u"Distance / Level Calibration", "label_510"},
    {"text", u"PAR Calibration", "label_521"},
    {"text", u"Liquid Level Calibration", "label_492"},
    {"text", u"TVOC Calibration", "label_460"},
    {"text", u"Barometric Pressure Calibration", "label_467"},
    {"text", u"Soil Moisture Calibration", "label_469"},
    {"text", u"CO2 Calibration", "label_453"},
    {"text", u"Conductivity Calibration", "label_559"},
    {"text", u"H2S", "label_593 label_588"},
    {"text", u"Illumination Calibration", "label_446"},
    {"text", u"Pressure", "label_619 label_610"},
    {"text", u"Current Raw Value",
     "label_512 label_523 label_494 label_463 label_470 label_477 label_456 label_434 label_441 label_561 "
     "label_595 label_449 label_621"},
    {"text", u"Calibration Value",
     "label_309 label_312 label_102 label_466 label_473 label_484 label_459 label_437 label_444 label_571 "
     "label_597 label_452 label_623"},
    {"text", u"Final Value",
     "label_511 label_522 label_493 label_461 label_468 label_472 label_454 label_432 label_439 label_560 "
     "label_594 label_447 label_620"},
    {"text", u"Abnormal Value Prevention", "label_542 label_544 label_540 label_565 label_538"},
    {"text", u"Maximum Range", "label_409 label_410 label_406 label_408 label_405"},
    {"text", u"Set Value", "label_543 label_545 label_541 label_566 label_539"},

    // Units
    {"text", u"m",
     "label_528 label_513 label_527 calibrationSettingTempUnit_label_7 label_530 label_495 label_529 "
     "calibrationSettingTempUnit_label_6 label_307 label_308 label_158 label_306"},
    {"text", PAR_UNIT, "label_526 label_524 label_525 calibrationSettingTempUnit_label_8 label_310 label_311"},
    {"text", u"ppb", "label_465 label_464 label_531"},
    {"text", u"hPa", "label_532 label_471 label_533"},
    {"text", u"%",
     "label_534 label_479 label_535 calibrationSettingTempUnit_label_5 label_443 label_442 label_448 label_536 "
     "thresholdTemGraterUnit_label_2 thresholdTemLessUnit_label_2 thresholdHumiGraterUnit_label "
     "thresholdHumiLessUnit_label"},
    {"text", u"ppm", "label_458 label_457 label_462 label_598 label_596 label_599 label_319 label_313 label_314"},
    {"text", u"ppm  ", "label_320"},
    {"text", u"\u00b0C",
     "calibrationSettingTempUnit_label_1 calibrationSettingTempUnit_label2 calibrationSettingTempUnit_label_3 "
     "calibrationSettingTempUnit_label_4 label_407 thresholdTemGraterUnit_label"},
    {"text", u"\u00b0C  ", "thresholdTemLessUnit_label"},
    {"text", u"us/cm", "label_572 label_562 label_573 label_315 label_316"},
    {"text", u"lux", "label_451 label_450 label_455 label_317"},
    {"text", u"lux  ", "label_318"},
    {"text", u"kPa", "label_624 label_622 label_625"},
    {"text", u"kPa  ", "label_321 label_323"},
    {"text", u"min",
     "label_422 label_547 label_554 label_518 label_520 label_549 label_489 label_491 label_563 label_568 "
     "label_569 label_552 label_507 label_509 label_550 label_500 label_502 label_630 label_627 label_629"},
    {"text", u"min  ",
     "label_633 label_635 label_592 label_607 label_609 label_578 label_580 label_582 label_618 label_614 "
     "label_616 label_587 label_605 label_603"},

    // Thresholds
    {"text", u"PAR", "label_514"},
    {"text", u"Soil Moisture", "label_485"},
    {"text", u" Illumination", "label_583"},
    {"text", u"Distance / Level", "label_503"},
    {"text", u"Liquid Level", "label_496"},
    {"text", u"Over",
     "label_476 label_515 label_486 label_589 label_557 label_575 label_611 label_584 label_504 label_497 label_628"},
    {"text", u"Below",
     "label_516 label_487 label_590 label_558 label_576 label_612 label_585 label_505 label_498 label_601"},
    {"text", u"Below   ", "label_478"},
    {"text", u"Data Collecting Interval ",
     "label_546 label_555 label_548 label_591 label_564 label_577 label_617 label_586 label_553 label_551 label_631"},
    {"text", u"Duration",
     "label_632 label_517 label_488 label_606 label_567 label_579 label_613 label_604 label_506 label_499 label_626"},
    {"text", u"Lock Time",
     "label_634 label_519 label_490 label_608 label_570 label_581 label_615 label_602 label_508 label_501 label_600"},
};
