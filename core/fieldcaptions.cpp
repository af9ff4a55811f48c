/*
 * Turns the object name of a line edit into the label a user knows it by, in the current language,
 * and can put that label in front of a message about the edit. The constant tables below hold
 * names and source texts; the first lookup expands them into one hash, which every later call
 * shares and which does not change afterwards. Looking up a name finds its entry, and only then
 * are the caption and its parts translated and joined. Callers need no setup call, but a
 * translator has to be installed before a caption is asked for if the caption is to come out
 * translated.
 */
#include "core/fieldcaptions.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

namespace FieldCaptions {

namespace {

// Has to equal the context written in each QT_TRANSLATE_NOOP here: the macro leaves only the
// source text at run time, so the context is given again at lookup. With another value,
// translate() would find no entry and hand back the source text.
const char kContext[] = "korvenaMain";

// One edit with a caption of its own, which takes no number and no inserted part. Both members
// point at string literals, so copying the pointer into the hash is enough.
struct Caption {
    // The whole object name, compared exactly and with case: "mattUserCrePwdlinEdit" is found only
    // in that spelling, so a renamed widget needs its row here renamed too.
    const char *edit;
    // The source text, not the translation. Several edits may share one, as the three "Delay Time"
    // rows do; only the object name has to be unique.
    const char *caption;
};

// The main form's edits, each under the label the form shows beside it; a
// label several rows share ("Port", "Basic Settings") with its row's name.
const Caption kMainForm[] = {
    {"osh_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Osh")},
    {"osl_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Osl")},
    {"unit_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Unit")},
    {"osh2_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Osh")},
    {"osl2_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Osl")},
    {"unit2_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Unit")},
    {"inpuSettingCounterVal_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Counter values")},
    // General, and the serial gateways' Basic tab.
    {"description_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Description")},
    {"mudbusDescription_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Description")},
    {"awsServerAddr_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Server Address")},
    {"mudbusAwsServerAddr_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Server Address")},
    {"cloudKeepAliveInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval")},
    {"mudbusKeepAliveInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval")},
    {"cloudReportInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Reporting Interval")},
    {"mudbusReportInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Reporting Interval")},
    {"dataPollInterval_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Data Polling Interval")},
    {"mudbusDataPollingInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Data Polling Interval")},
    {"tcpkeepAlive_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "TCP Keep Alive Interval")},
    {"mudbusTcpkeepAlive_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "TCP Keep Alive Interval")},
    {"mqttKeepAliveInterval_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval")},
    {"mudbusMqttKeepAliveInterval_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval")},
    {"brokerAddr_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Broker Address")},
    {"mudbusBrokerAddr_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Broker Address")},
    {"brokerPort_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Broker Port")},
    {"mudbusBrokerPort_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Broker Port")},
    {"connectTimeout_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Connection Timeout")},
    {"mudbusConnectTimeout_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Connection Timeout")},
    {"clientID_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Client ID")},
    {"mudbusClientID_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Client ID")},
    {"mattUserCreUsername_linEdit", QT_TRANSLATE_NOOP("korvenaMain", "Username")},
    {"mudbusMqttUserCreUsername_linEdit", QT_TRANSLATE_NOOP("korvenaMain", "Username")},
    {"mattUserCrePwdlinEdit", QT_TRANSLATE_NOOP("korvenaMain", "Password")},
    {"mudbusMqttUserCrePwdlinEdit", QT_TRANSLATE_NOOP("korvenaMain", "Password")},
    {"customContent_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Custom Content")},
    {"mudbusCustomContent_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Custom Content")},
    {"heartbeatInterval_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Heartbeat Interval")},
    {"mudbusHeartbeatInterval_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Heartbeat Interval")},
    {"responseContent_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Response Content")},
    {"mudbusResponseContent_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Response Content")},
    {"aliyunClientID_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Client ID")},
    {"modbusAliyunClientID_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Client ID")},
    {"aliyunProductKey_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Product Key")},
    {"modbusAliyunProductKey_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Product Key")},
    {"aliyunDeviceSecret_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Device Secret")},
    {"modbusAliyunDeviceSecret_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Device Secret")},
    {"aliyunKeepAliveInterval_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval")},
    {"modbusAliyunKeepAliveInterval_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval")},
    {"modbusConnectStr_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Connection String")},
    {"serverAddr1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Address 1")},
    {"serverPort1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Port 1")},
    {"serverAddr2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Address 2")},
    {"serverPort2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Port 2")},
    {"mudbusServerAddr1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Address 1")},
    {"mudbusServerPort1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Port 1")},
    {"mudbusServerAddr2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Address 2")},
    {"mudbusServerPort2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Server Port 2")},
    {"oldPwd_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Old Password")},
    {"newPwd_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "New Password")},
    {"reNewPwd_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Confirm Password")},
    {"mudbusOldPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Old Password")},
    {"mudbusNewPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "New Password")},
    {"mudbusReNewPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Confirm Password")},
    {"msgCenterNum_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "SMS Center Number")},
    {"pinNum_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "PIN Code")},
    {"mudbusPinNum_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "PIN Code")},
    {"apn_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "APN")},
    {"mudbusApn_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "APN")},
    {"apnUser_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "APN User")},
    {"mudbusAPNUser_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "APN User")},
    {"apnPwd_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "APN Password")},
    {"mudbusAPNPwd_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "APN Password")},
    // The serial gateways' RS485 and RS232 tabs.
    {"rs485BridgePort_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "RS485 Bridge Port")},
    {"maxRespTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Max Resp Time")},
    {"maxRetryTimes_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Max Retry Times")},
    {"executionInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Execution Interval")},
    {"rs232PacketLength_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Packet Length")},
    {"rs232KeepAliveInterval_lineeedit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval")},
    {"rs232RegisterString_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Register String")},
    {"rs232ReconnectInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Reconnection Interval")},
    {"rs232ListenPort_lineeedit", QT_TRANSLATE_NOOP("korvenaMain", "Listening Port")},
    {"rs232KeppAliveRetryTimes_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Retry Times")},
    {"rs232SerialFrameInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Serial Frame Interval")},
    {"rs232ServerAddr1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Destination IP Address 1")},
    {"rs232ServerPort1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Destination Port 1")},
    {"rs232ServerAddr2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Destination IP Address 2")},
    {"rs232ServerPort2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Destination Port 2")},
    // The RK44-P4's tabs.
    {"p4OldPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Old Password")},
    {"p4NewPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "New Password")},
    {"p4ReNewPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Confirm Password")},
    {"p4ReportInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Reporting Interval")},
    {"p4Description_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Description")},
    {"p4SerialPowerTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Power Output Time Before Collect")},
    {"p4SerialDataPollInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Data Polling Interval")},
    {"p4SerialFrameInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Execution Interval")},
    {"p4MaxRespTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Max Resp Time")},
    {"p4MaxRetryTimes_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Max Retry Times")},
    {"p4Rs485BridgePort_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "RS485 Bridge Port")},
    {"p4AIPowerTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Power Output Time Before Collect")},
    {"p4AIDataPolInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Data Polling Interval")},
    // LoRaWAN.
    {"deviceEUI_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Device EUI")},
    {"appEUI_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "App EUI")},
    {"ApplicationPort_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Application Port")},
    {"loraRs232Port_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "RS232 Port")},
    {"appKey_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Application Key")},
    {"networkID_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Network ID")},
    {"devAddr_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Device Address")},
    {"networkSessionKey_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Network Session Key")},
    {"appSessionKey_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Application Session Key")},
    {"fixedLoraChannelEnableIndex_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Enabled Channels")},
    {"txPower_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "TXPower")},
    {"joinDelay_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Join Delay1")},
    {"receDelay1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Receive Delay1")},
    {"receDelay2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Receive Delay2")},
    {"joinTrials_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Join Trials")},
    {"retx_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "ReTx")},
    {"rx2ChannelFreq_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "RX2 Channel Frequency")},
    {"ackTimeout_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "ACK Timeout")},
    {"dutyCycle_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Duty Cycle")},
    {"uplinkFrameCounter_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Uplink Frame Counter")},
    {"downlinkFrameCounter_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Downlink Frame Counter")},
    // The command editor: one action's or condition's edits show at a time.
    {"delayTimeSec1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Delay Time")},
    {"delayTimeSec2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Delay Time")},
    {"delayTimeSec3_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Delay Time")},
    {"durationSec1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Duration")},
    {"durationSec2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Duration")},
    {"durationSec3_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Duration")},
    {"lowLevelSec1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Low level")},
    {"lowLevelSec2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Low level")},
    {"lowLevelSec3_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Low level")},
    {"highLevelSec1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "High level")},
    {"highLevelSec2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "High level")},
    {"highLevelSec3_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "High level")},
    {"durationWaveform1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Counter")},
    {"durationWaveform2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Counter")},
    {"durationWaveform3_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Counter")},
    {"continuedSec_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Continued For")},
    {"continuedSecAnalog_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Continued For")},
    {"continuedSecMudbus_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Continued For")},
    {"lockouttime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Lockout Time")},
    {"lockouttimeAnalog_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Lockout Time")},
    {"lockouttimeMudbus_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Lockout Time")},
    {"aboveMa_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Threshold")},
    {"mudbusAboveMa_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Threshold")},
    {"withMa1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Lower Threshold")},
    {"mudbusWithMa1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Lower Threshold")},
    {"withMa2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Upper Threshold")},
    {"mudbusWithMa2_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Upper Threshold")},
    // Application.
    {"keepAliveInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Reporting Interval")},
    {"ussdPrefix_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "USSD Prefix")},
    {"ackTimeout_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "ACK Timeout")},
    {"maxRetries_lineEdit", QT_TRANSLATE_NOOP("korvenaMain", "Max. Retries")},
    {"controlCenterNum1", QT_TRANSLATE_NOOP("korvenaMain", "Control Center Number1")},
    {"controlCenterNum2", QT_TRANSLATE_NOOP("korvenaMain", "Control Center Number2")},
    {"regularlyReport_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Regular Report")},
    // The sensor settings form.
    {"loraReportingInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Reporting Interval")},
    {"channelOldPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Old Password")},
    {"channelNewPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "New Password")},
    {"channelReNewPwd_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Confirm Password")},
    {"loraTempCaliVal_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Temperature Calibration")},
    {"loraHumiCaliVal_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Humidity Calibration")},
};

// A table's rows, by the column heading over each edit and the row it
// stands in: "Channel 3: Name".
struct RowEdits {
    // Filled in once for each row when the hash is built. With "p4ChannelName%1_lineedit", row 3
    // gives "p4ChannelName3_lineedit".
    const char *pattern;   // %1: the row's suffix
    // Stored for every row of the pattern alike; the row's number is added when the caption is
    // asked for, not here.
    const char *heading;
    // Rows are counted from 1 up to and including this number. A table that grows needs it raised,
    // or the edits of the new rows have no caption.
    int rows;
    // True leaves the suffix of row 1 empty: "modbusChannelName_lineedit" is row 1 and
    // "modbusChannelName2_lineedit" is row 2. False numbers from the start, so the first is
    // "p4ChannelName1_lineedit". The caption says row 1 either way.
    bool firstWithoutNumber;  // the first row's edit has no number
};
// Five patterns of 16 rows and four of 8 become 5 * 16 + 4 * 8 = 112 entries. The part after %1
// differs between patterns and belongs to the name that is looked up, so it cannot be made uniform
// here alone.
const RowEdits kRowEdits[] = {
    {"modbusChannelName%1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Name"), 16, true},
    {"modbusChannelSlaveID%1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Slave ID"), 16, true},
    {"modbusChannelAddr%1_lineedt", QT_TRANSLATE_NOOP("korvenaMain", "Register Address"), 16, true},
    {"modbusChannelNum%1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Quantity"), 16, true},
    {"modbusChannelDp%1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Decimal Places"), 16, true},
    {"p4ChannelName%1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Name"), 8, false},
    {"p4ChannelSlaveID%1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Slave ID"), 8, false},
    {"p4ChannelAddr%1_lineedt", QT_TRANSLATE_NOOP("korvenaMain", "Register Address"), 8, false},
    {"p4ChannelNum%1_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Quantity"), 8, false},
};

// The sensor settings form's rows of one measurement each, by the
// measurement's stem in their names.
struct Measurement {
    // The middle part of the object name, set between a prefix and a suffix of kMeasurementEdits
    // with nothing added. Its case counts: "Co2" does not match a name with "CO2".
    const char *stem;
    // Source text that goes into the %1 of a caption. It is translated by itself, so it needs its
    // own QT_TRANSLATE_NOOP to be collected for the translators.
    const char *name;
};
// Each stem is combined with every row of kMeasurementEdits, so a new line here adds six names at
// once. Two stems may share a name: "Illumi" and "Illumination" make different object names with
// the same caption.
const Measurement kMeasurements[] = {
    {"Temp", QT_TRANSLATE_NOOP("korvenaMain", "Temperature")},
    {"Humi", QT_TRANSLATE_NOOP("korvenaMain", "Humidity")},
    {"Illumi", QT_TRANSLATE_NOOP("korvenaMain", "Illumination")},
    {"Illumination", QT_TRANSLATE_NOOP("korvenaMain", "Illumination")},
    {"Co2", QT_TRANSLATE_NOOP("korvenaMain", "CO2")},
    {"Conductivity", QT_TRANSLATE_NOOP("korvenaMain", "Conductivity")},
    {"TVOC", QT_TRANSLATE_NOOP("korvenaMain", "TVOC")},
    {"Barometric", QT_TRANSLATE_NOOP("korvenaMain", "Barometric Pressure")},
    {"Soil", QT_TRANSLATE_NOOP("korvenaMain", "Soil Moisture")},
    {"Liquid", QT_TRANSLATE_NOOP("korvenaMain", "Liquid Level")},
    {"Distance", QT_TRANSLATE_NOOP("korvenaMain", "Distance / Level")},
    {"PAR", QT_TRANSLATE_NOOP("korvenaMain", "PAR")},
    {"Pressure", QT_TRANSLATE_NOOP("korvenaMain", "Pressure")},
    {"H2S", QT_TRANSLATE_NOOP("korvenaMain", "H2S")},
};
// One kind of edit that repeats for each measurement. The object name is prefix, stem and suffix
// in that order: "threshold", "Co2" and "Less_lineedit" make "thresholdCo2Less_lineedit",
// captioned "CO2 Threshold: Below".
struct MeasurementEdit {
    // Comes directly before the stem, so it ends where the stem's capital letter begins.
    const char *prefix;
    // Tells apart the edits of one measurement that share a prefix; it includes the widget ending,
    // as in "LockTime_lineedit".
    const char *suffix;
    // Keeps its %1 until after translation, so a language can put the measurement wherever its
    // word order wants it.
    const char *caption;  // %1: the measurement
};
// With the 14 stems above, these six rows make 84 entries. The names are built without a look at
// the form, so an entry does not prove that an edit of that name exists.
const MeasurementEdit kMeasurementEdits[] = {
    {"threshold", "Grater_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "%1 Threshold: Over")},
    {"threshold", "Less_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "%1 Threshold: Below")},
    {"threshold", "CollectInterval_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "%1 Threshold: Data Collecting Interval")},
    {"threshold", "ContinueTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "%1 Threshold: Duration")},
    {"threshold", "LockTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "%1 Threshold: Lock Time")},
    {"calibrationSetting", "_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "%1 Calibration Value")},
};

// Looks the text up at each call and keeps nothing, so a change of the installed translator shows
// in the next caption. A text without a translation comes back as it is.
QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// Every edit and its caption, untranslated; the measurement and row
// captions with their parts filled in after translation.
struct Entry {
    // Not owned: points at a literal of the tables above, which lasts as long as the program.
    const char *caption;
    // Either a measurement's source text or, for the numbered edits added last in table(), the
    // digits of a number. Empty for the other entries.
    QString argument;       // %1 of a measurement edit's caption, untranslated
    // Says that the caption has a %1 for the argument. The "Channel %1" and "Report Number %1"
    // entries set it too, though they name no measurement.
    bool measurement = false;
    // Above 0 it makes of() put the row in front of the caption. An entry with measurement set
    // keeps 0 here, as of() tests that flag first and would not get to the row.
    int row = 0;            // a table row's number (from 1), or 0
};

// The one hash behind of() and edits(). It is returned by const reference, so callers can neither
// add to it nor pay for a copy.
const QHash<QString, Entry> &table()
{
    // Built by the first call and once only; the language guarantees this even when several
    // threads make that call together. Only source texts go in, since a translation stored here
    // would stay in the language of that first call.
    static const QHash<QString, Entry> entries = [] {
        QHash<QString, Entry> t;
        // insert() replaces the value of a key it already has, so should a name occur twice among
        // the tables, the one inserted last would win.
        for (const Caption &c : kMainForm)
            t.insert(QLatin1String(c.edit), {c.caption, QString(), false, 0});
        for (const RowEdits &r : kRowEdits) {
            for (int n = 1; n <= r.rows; ++n) {
                // The condition is "first row and pattern without a number". For such a pattern n
                // = 1 gives an empty suffix and n = 2 gives "2"; the others give "1" from the
                // start.
                const QString suffix = n == 1 && r.firstWithoutNumber ? QString() : QString::number(n);
                // The row is stored as n even where the name has no number, so that
                // "modbusChannelDp_lineedit" still reads as row 1.
                t.insert(QString::fromLatin1(r.pattern).arg(suffix), {r.heading, QString(), false, n});
            }
        }
        for (const Measurement &m : kMeasurements) {
            // Every pairing of stem and edit kind is entered; neither table can leave one out for
            // a single measurement.
            for (const MeasurementEdit &e : kMeasurementEdits) {
                const QString edit = QLatin1String(e.prefix) + QLatin1String(m.stem) + QLatin1String(e.suffix);
                // The name goes in untranslated and is translated together with the caption in
                // of().
                t.insert(edit, {e.caption, QLatin1String(m.name), true, 0});
            }
        }
        // The LoRaWAN list plan's channels and the Application page's
        // report numbers, by their number.
        for (int n = 0; n < 8; ++n)
            t.insert(QStringLiteral("frequency%1_lineedit").arg(n), {QT_TRANSLATE_NOOP("korvenaMain", "Channel %1"), QString::number(n), true, 0});
        // The report numbers run from 1 to 6, while the channels above run from 0 to 7:
        // "frequency0_lineedit" is captioned "Channel 0" and "reportNumber1" is "Report Number 1".
        // Both use the measurement path, with the number as the argument, and not the row path,
        // which would add the "Channel row" text.
        for (int n = 1; n <= 6; ++n)
            t.insert(QStringLiteral("reportNumber%1").arg(n), {QT_TRANSLATE_NOOP("korvenaMain", "Report Number %1"), QString::number(n), true, 0});
        return t;
    }();
    return entries;
}

} // namespace

// The caption of an edit in the current language, or a null string for a name that is not in the
// table. named() relies on that empty result to leave its message alone.
QString of(const QString &edit)
{
    // constFind() tells a missing name from a present one without adding an entry or copying the
    // one it finds.
    const auto found = table().constFind(edit);
    if (found == table().constEnd())
        return QString();
    // A reference is enough, as the hash is static and is not changed once built.
    const Entry &e = *found;
    if (e.measurement) {
        // translate() searches by the source text as UTF-8 bytes, so the argument has to be the
        // unchanged source text. A number such as "3" goes the same way and, with no translation
        // of its own, comes back as "3".
        const QByteArray argument = e.argument.toUtf8();
        // Two lookups, then the join: "calibrationSettingTemp_lineedit" finds "%1 Calibration
        // Value" and "Temperature", and gives "Temperature Calibration Value" in English.
        return translated(e.caption).arg(translated(argument.constData()));
    }
    // "modbusChannelSlaveID3_lineedit" gives "Channel row 3: Slave ID". The row is filled in
    // first: each arg() takes the lowest marker left, and a plain number cannot bring in a new one
    // that the second arg() would mistake for its own.
    if (e.row > 0)
        return translated(QT_TRANSLATE_NOOP("korvenaMain", "Channel row %1: %2")).arg(e.row).arg(translated(e.caption));
    // What is left are the edits of kMainForm, whose captions have no marker to fill.
    return translated(e.caption);
}

// Puts the edit's caption before the reason, so that a message tells which edit it is about. The
// reason should already be translated, since it is compared with a translated caption and shown as
// it stands.
QString named(const QString &edit, const QString &why)
{
    const QString caption = of(edit);
    // An edit without a caption leaves the reason as it is, with no stray colon in front. So does
    // a reason that already has the caption somewhere in it, in the same case: for the caption
    // "Client ID", a text with "Client ID" in it is not given the label again.
    if (caption.isEmpty() || why.contains(caption))
        return why;
    // Both parts go in with a single arg() call, which fills %1 and %2 in one pass. Chained calls
    // would take a "%1" or "%2" inside the caption for a marker and put the reason there. The
    // pattern is itself translated, so a language may use another separator.
    return translated(QT_TRANSLATE_NOOP("korvenaMain", "%1: %2")).arg(caption, why);
}

// Object names that have a caption, the generated ones included, each once. They come in the
// hash's own order, which is neither the form's nor sorted and may differ between runs, so a
// caller that needs an order has to sort them.
QStringList edits()
{
    return table().keys();
}

} // namespace FieldCaptions
