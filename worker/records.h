#pragma once

// The value records and codes that cross the worker thread's boundary.
// Every record travels by value through queued signals, so each one is
// registered as a meta type (registerRecordTypes) before the first connection.

#include "link/serialinfo.h"

#include <QMetaType>
#include <QString>
#include <QVariantList>

// Request kinds: the `type` of accessDevice and dvpThread::getInfo.
enum AccessType {
    ACCESS_READ_STATUS = 0,
    ACCESS_SYNC_TIME = 1,
    ACCESS_UPGRADE = 2,
    ACCESS_WRITE_COMMANDS = 3,
    ACCESS_READ_COMMANDS = 4,
    ACCESS_RECONNECT = 5,
    ACCESS_NONE = 6,
    ACCESS_REBOOT = 7,
    ACCESS_FACTORY_RESET = 8,
    ACCESS_WRITE_GENERAL = 9,
    ACCESS_READ_GENERAL = 10,
    ACCESS_READ_P4_ITEM = 11,
    ACCESS_READ_P4_PAGE = 12,
    ACCESS_WRITE_P4_PAGE = 13,
    ACCESS_WRITE_LORAWAN = 14,
    ACCESS_READ_LORAWAN = 15,
    ACCESS_READ_SERVER_STATUS = 16,
    ACCESS_WRITE_SERIAL = 17,
    ACCESS_READ_SERIAL = 18,
    ACCESS_READ_DTU_STATUS = 19,
    ACCESS_WRITE_CHANNELS = 20,
    ACCESS_READ_CHANNELS = 21,
    ACCESS_READ_CHANNEL_VALUE = 22,
    ACCESS_WRITE_APPLICATION = 23,
    ACCESS_READ_APPLICATION = 24,
    ACCESS_CERT_FILE = 25,
    ACCESS_POWER = 26,
    ACCESS_READ_SENSOR_SETTINGS = 27,
    ACCESS_WRITE_SENSOR_SETTINGS = 28,
};
constexpr int ACCESS_KIND_COUNT = 29;

// Error kinds of commandError(count, type, desc).
enum CommandErrorType {
    CMDERR_SET_COMMAND = 0,
    CMDERR_READ_COMMAND = 1,
    CMDERR_CONNECT = 2,
    CMDERR_DISCONNECTED = 3,
    CMDERR_SET_FIELD = 4,
    CMDERR_PASSWORD = 5,
    CMDERR_READ_FIELD = 6,
    CMDERR_SET_APPLICATION = 7,
    CMDERR_READ_FAILED = 8,
    CMDERR_WRITE_ITEM = 9,
    CMDERR_READ_ITEM = 10,
    CMDERR_LINK_LOST = 11,
    CMDERR_FILE = 12,
    CMDERR_READ_FAILED2 = 13,
    CMDERR_NFC_WRITE = 14,
    CMDERR_NFC_TIME_SYNC = 15,
    // The device answered more often than it was asked: an exchange of the
    // operation may have taken another's answer. The count says whether
    // the operation read (UNCERTAIN_READ) or wrote (UNCERTAIN_WRITE), or
    // that a value it asked again came back otherwise (..._DIFFERS).
    CMDERR_UNCERTAIN = 16,
    // A message went to the device over the cable whole, the port stayed,
    // and no answer of it came: the device may have acted on it (the
    // factory reset). The count is 1.
    CMDERR_UNANSWERED = 17,
    // The device answered reads of the request at a length no form of the
    // value has, or refused values a unit of its model may not have: all
    // empty (MISFIT_EMPTY, the device has no such values), or some of
    // another length or refused (MISFIT_LENGTH). The description is the
    // whole text, naming each value once.
    CMDERR_ANSWER_MISFIT = 18,
    // A page's write found the device holding another value than the page
    // read (the description names it), and wrote nothing: changed on the
    // device or by another program since (CHANGED_ON_DEVICE), or the line
    // has repeated answers since the page was read (CHANGED_LINE_REPEATED).
    CMDERR_CHANGED = 19,
};
constexpr int CHANGED_ON_DEVICE = 1;
constexpr int CHANGED_LINE_REPEATED = 2;
constexpr int UNCERTAIN_READ = -1;
constexpr int UNCERTAIN_WRITE = 1;
// The same when a value asked again came back otherwise; the description
// names the value.
constexpr int UNCERTAIN_READ_DIFFERS = -2;
constexpr int UNCERTAIN_WRITE_DIFFERS = 2;
constexpr int MISFIT_EMPTY = 1;
constexpr int MISFIT_LENGTH = 2;
// Only values a unit of the model may lack, or live values no save writes:
// the request goes on, and its own end says whether it failed.
constexpr int MISFIT_LACKED = 3;

// The count of commandError(count, CMDERR_NFC_WRITE) when the tag on the
// reader is not the sensor whose image the worker holds: nothing was written.
constexpr int NFC_SENSOR_CHANGED = 10;

// The count of commandError(count, CMDERR_NFC_WRITE or CMDERR_NFC_TIME_SYNC)
// when a write message (the settings, the reset, the power switch, the
// clock) went to the sensor whole, the reader stayed, and the sensor never
// answered: it may have acted on it.
constexpr int NFC_WRITE_UNANSWERED = 11;

// The count of commandError(count, CMDERR_LINK_LOST) when the NFC reader went
// after a write message had reached the sensor whole and before its answer
// came: the sensor may have acted on it. Any other loss counts -1.
constexpr int LINK_LOST_WRITE_UNANSWERED = -2;
// ... when it went after the sensor had answered the request's write message
// (the switch, the reset, the clock, the settings, the image), before the
// request ended: the sensor acted on it and said so.
constexpr int LINK_LOST_WRITE_ANSWERED = -3;
// ... when it went as the block that makes the write message whole was on
// its way to the tag: the reader never said whether the tag took it, so
// whether the sensor acted on it cannot be told.
constexpr int LINK_LOST_WRITE_UNTOLD = -7;

// The count of commandError(count, CMDERR_DISCONNECTED) when the port is
// still there and the device left the login before a cabled request
// unanswered: nothing of the request went out. A port that went counts -1.
constexpr int DISCONNECTED_LOGIN_UNANSWERED = -2;
// The same when the device answered the login and refused it (the password
// it holds is no longer the one the connection was made with).
constexpr int DISCONNECTED_LOGIN_REFUSED = -4;
// Both counts are also those of commandError(count, CMDERR_CONNECT) for the
// login after a factory reset or a restart of the device, on a port that
// stayed (-1 when it went).

// The count of a cabled write's failure (commandError(count, CMDERR_SET_FIELD,
// CMDERR_SET_APPLICATION, CMDERR_SET_COMMAND, CMDERR_WRITE_ITEM or
// CMDERR_PASSWORD)) when its
// SET went out whole, the port stayed, and no answer came: the device may
// hold the value. A refused SET, or one that never went out, counts -1.
constexpr int SET_UNANSWERED = -3;
// ... when the device answered the SET as taken and then left its read-back
// unanswered, the port still there: it took the value, and whether it holds
// it cannot be told. The write stopped there.
constexpr int SET_TAKEN_UNREAD = -9;
// ... and as SET_UNANSWERED, where a reply of another kind came in place of
// the SET's answer: the device may hold the value, and the box says what
// came.
constexpr int SET_OTHER_KIND = -12;

// The count of commandError(count, CMDERR_LINK_LOST) for a read told as a
// lost line (the status read, the RK44-P4's analog inputs) that failed on a
// port still there, the device heard on it: it refused a GET, or answered it
// with a frame that is no answer of it. The connection ends, saying so.
constexpr int READ_REFUSED = -6;

// The count of a read's failure (commandError(count, CMDERR_READ_FIELD or
// CMDERR_READ_COMMAND)) when a GET of the request went out whole, the port
// stayed, and no answer came: the device is silent, and the read stopped at
// that GET. Told once per request, with an empty description: the window
// names the read the user asked for.
constexpr int READ_UNANSWERED = -5;

// The same of a read the window made on its own (what a status record reads
// on) whose handler said nothing of the silence: the window names the read
// where it has a name, as it does for a read the user asked for, and says
// nothing otherwise.
constexpr int READ_UNANSWERED_UNASKED = -8;

// The count of a read's failure (commandError(count, CMDERR_READ_FIELD,
// CMDERR_READ_COMMAND, CMDERR_READ_ITEM or CMDERR_READ_FAILED)) when a GET
// of the request took no answer because
// the line carried noise where it belonged (READ_NOISE), or a reply of
// another kind in its place (READ_OTHER_KIND), the port still there: the
// device is on the line, and the box says the cause.
constexpr int READ_NOISE = -10;
constexpr int READ_OTHER_KIND = -11;

// Connection phases of retConnect(ret, ok).
enum ConnectPhase {
    CONNECT_PORT = 0,
    CONNECT_LOGIN = 1,
    CONNECT_NFC_READER = 2,
    CONNECT_NFC_TAG = 3,
    CONNECT_NFC_READ = 4,
    CONNECT_POWER = 5,
};

// Negative codes of upgradeProgress(int); 1..99 are progress steps.
enum UpgradeResult {
    UPGRADE_BEGIN_FAILED = -1,
    UPGRADE_DONE = -2,
    UPGRADE_TRANSFER_FAILED = -3,
    UPGRADE_NO_MEMORY = -4,
    UPGRADE_FILE_ERROR = -5,
    RESET_DONE = -6,
    RESET_FAILED = -7,
    UPGRADE_NFC_STARTED = -8,
    // Nothing was sent, and the cause was reported on its own (a missing
    // image key, no tag or another sensor on the reader): the upgrade
    // window closes without a result box of its own.
    UPGRADE_NOT_STARTED = -9,
    // The sensor took the whole image over NFC and never answered it: it
    // may be installing it.
    UPGRADE_UNANSWERED = -10,
};

// Application modes, the byte of the application-mode parameter.
enum ApplicationMode {
    CLOUD_MODE_NONE = 0,
    CLOUD_MODE_USSD = 1,
    CLOUD_MODE_TCP = 2,
    CLOUD_MODE_UDP = 3,
    CLOUD_MODE_AWS = 4,
    CLOUD_MODE_IOT_CLOUD = 5,
    CLOUD_MODE_MQTT = 6,
    CLOUD_MODE_ALIYUN = 7,
    CLOUD_MODE_AZURE = 8,
};

// readMode of the channel and node records that marks a single-item answer.
constexpr int SINGLE_READ_MARK = 9999;

// Device identity and live status, filled by the status read.
// Members keep their numbered order; the strN members are filled by nothing.
struct GET_DEVICE_INFO {
    QString str0, str1, str2;
    QString localTime;
    QString str4, str5, str6;
    QString modelName;
    QString productName;
    // The product name as the device carries it, for the texts that show the
    // model: a tag's own name where productName reads it as a sensor's
    // ("KD400" beside "SVKD400"), else productName.
    QString carriedName;
    QString str9;
    QString serialNumber;
    QString str11, str12;
    QString pn;
    QString swver;
    QString hwver;
    QString gsmStatus;
    QString signalLevel;
    QString inputStatus;
    QString outputStatus;
    QString analog1Status;
    QString analog2Status;
    QString osh, osl, osh2, osl2;
    QString str26;
    int applicationMode = 0;
    int int28 = 0;  // protocol version byte
    QString rssi, snr, joinStatus, channel, datarate, rx2Datarate;
    QString str35, str36, str37, str38, str39, str40;
    QString uplinkCounter, downlinkCounter;
    QString str43, str44;
    QString battery, temperature, humidity, str48, str49, counterValue;
    QString str51;
    bool statusRead = false;
    QString powerStatus, channelMask, deviceTime, activity, illuminance, co2, conductivity, pressure, tvoc,
        barometric, str63, str64, par, str66;
    QString str67;
};

// General, cellular and cloud settings of a controller (read kinds 10, 16).
struct GET_GENGERAL_INFO {
    QString description;
    int networkType = 0;
    QString msgCenterNum;
    int smsCodeType = 0;
    QString pinCode;
    int applicationMode = 0;
    QString keepAliveInterval;
    QString reportingInterval;
    QString apn, apnUser, apnPwd;
    QString awsServerAddr;
    qint64 dataCollectInterval = 0;  // 32-bit unsigned on the device
    QString osh, osl, osh2, osl2;
    QString tcpKeepAlive;
    QString brokerAddr;
    QString brokerPort;
    QString clientID;
    QString connectTimeout;
    QString mqttKeepAliveInterval;
    QString customHeartbeatMode;
    QString customContent;
    QString heartbeatInterval;
    QString requireResponse;
    QString responseContent;
    QString serverAddr1;
    QString serverPort1;
    QString serverStatus1;
    QString serverAddr2;
    QString serverPort2;
    QString serverStatus2;
    QString mqttUsername;
    QString mqttPwd;
    QString mqttUserCre;
    QString mqttTlsEnable;
    QString caFilePath;
    QString cliCerFilePath;
    QString cliKeyFilePath;
    QString aliyunClientID;
    QString aliyunProductKey;
    QString aliyunDeviceSecret;
    QString aliyunKeepAliveInterval;
    QString aliyunQoS;
    // What the read brought of the values a save writes back, by request
    // key, as the device holds them (DeviceField::heldValue: a text as its
    // bytes, a float as its four bytes, a number as its exact text). A key
    // the read did not bring is not here. The members above are what the
    // page shows of them.
    QVariantMap held;
};

// SMS control and report settings (read kind 24).
struct GET_APPLICATION_INFO {
    int applicationMode = 0;
    QString ussdPrefix;
    qint64 keepAliveInterval = 0;  // 32-bit unsigned on the device
    // The switches are the device's bytes: any value but 0 is on.
    int ControlledBySMS = 0;
    QString ControlCenterNum1;
    QString ControlCenterNum2;
    int replyControlSucc = 0;
    int replyControlFail = 0;
    QString regularlyReportTime;
    int anyChangeReport = 0;
    int reportBySMS = 0;
    int contentFormat = 0;
    QString reportNum1, reportNum2, reportNum3, reportNum4, reportNum5, reportNum6;
    // What the read brought of the values a save writes back, by request
    // key, as the device holds them (DeviceField::heldValue: a text as its
    // bytes, a float as its four bytes, a number as its exact text). A key
    // the read did not bring is not here. The members above are what the
    // page shows of them.
    QVariantMap held;
};

// The serial gateways' basic, RS485 and RS232 settings (read kinds 18, 19).
struct GET_MUDBUS_GENGERAL_INFO {
    int networkType = 0;
    QString pinCode;
    int applicationMode = 0;
    QString keepAliveInterval;
    qint64 dataCollectInterval = 0;  // 32-bit unsigned on the device
    QString reportingInterval;
    QString apn, apnUser, apnPwd;
    QString awsServerAddr;
    int rs485Enable = 0;
    qint64 rs485BaudRate = 0;
    int rs485Databit = 0, rs485Stopbit = 0, rs485Parity = 0;
    int bridgeLoraWanEnable = 0;
    QString bridgeLoraWanPort;
    int rs232Enable = 0;
    qint64 rs232BaudRate = 0;
    int rs232Databit = 0, rs232Stopbit = 0, rs232Parity = 0;
    int rs232Protocol = 0;
    int rs232KeepAliveInterval = 0;
    int rs232KeppAliveRetryTimes = 0;
    int rs232PacketLength = 0;
    int rs232SerialFrameInterval = 0;
    int rs232ReconnectInterval = 0;
    QString rs232RegisterString;
    QString rs232ServerAddr1;
    QString rs232ServerPort1;
    QString serverStatus1;
    QString rs232ServerAddr2;
    QString rs232ServerPort2;
    QString serverStatus2;
    QString rs232ServerStatus1;
    QString rs232ServerStatus2;
    bool rs232StatusOnly = false;
    QString description;
    QString tcpKeepAlive;
    QString brokerAddr;
    QString brokerPort;
    QString clientID;
    QString connectTimeout;
    QString mqttKeepAliveInterval;
    QString customHeartbeatMode;
    QString customContent;
    QString heartbeatInterval;
    QString requireResponse;
    QString responseContent;
    QString serverAddr1;
    QString serverPort1;
    QString serverAddr2;
    QString serverPort2;
    QString mqttUsername;
    QString mqttPwd;
    QString mqttUserCre;
    QString mqttTlsEnable;
    QString caFilePath;
    QString cliCerFilePath;
    QString cliKeyFilePath;
    QString aliyunClientID;
    QString aliyunProductKey;
    QString aliyunDeviceSecret;
    QString aliyunKeepAliveInterval;
    QString aliyunQoS;
    // The regular report time of the models with SMS (the Basic tab's).
    QString regularlyReportTime;
    // What each tab's read brought, as in GET_GENGERAL_INFO::held: the
    // Basic tab's values, and the RS485 and RS232 blocks' by their request
    // keys (which the tabs share).
    QVariantMap held;
    QVariantMap heldRs485;
    QVariantMap heldRs232;
};

// LoRaWAN settings, filled by the LoRaWAN read. Every member is text; the
// members keep their numbered order (47 to 56 are filled by nothing).
struct GET_LORA_GENGERAL_INFO {
    QString reportingInterval;                                                      // 0
    QString workingMode, joinType, adrMode, networkId, devAddr, devEui, appEui;     // 1-7
    QString networkSessionkey, appSessionKey, appKey;                               // 8-10
    QString receiveDelay1, receiveDelay2, joinDelay1;                               // 11-13
    QString str14;
    QString txPower, appPort;                                                       // 15, 16
    QString rs232Port;
    QString comfirmMode;
    QString channemMask;
    QString loraVersion;                                                            // 20
    QString fre0, fre1, fre2, fre3, fre4, fre5, fre6, fre7;                         // 21-28
    QString datarate, rx2Fre, rx2Datarate, dutyCycle, dutyCycleSwitch, joinTrials, retx, actTimeout;  // 29-36
    QString str37, str38;
    QString frequenceIndex;                                                         // 39
    QString uplinkFrameCounter, downlinkFrameCounter;                               // 40, 41
    QString cm1, cm2, cm3, cm4, cm5;                                                // 42-46
    QString str47, str48, str49, str50, str51, str52, str53, str54, str55, str56;
    QString linkwanFreMode;                                                         // 57
    // Empty from a device read; the LoRaWAN page marks the region defaults it
    // builds itself with "ZZZZZZ".
    QString defaultMark;                                                            // 58
};

// A LoRaWAN status record that is declared and registered but filled by
// nothing; the main window holds one and never reads it.
struct GET_LORA_STATUS_INFO {
    QString str0, str1, str2, str3, str4, str5, str6, str7, str8, str9;
    QString str10, str11, str12, str13, str14, str15, str16, str17, str18;
};

// The Modbus channel table of the serial gateways (read kinds 21 and 22).
// Kind 21 fills the polling settings and channelData, one row map per channel
// in use; kind 22 fills the single-value members and marks readMode.
struct GET_CHANNEL_MUDBUS {
    int readMode = 0;
    int readType = 0;
    QString type;
    QString sign;
    QString value;
    QString quantity;
    QString dp;
    int index = 0;
    int valid = 0;
    int executionInterval = 0;
    int maxRespTime = 0;
    int maxRetryTime = 0;
    QVariantList channelData;
};

// The settings of the RK44-P4 node (kinds 11, 12 and 13); each request fills
// only the members of the items or pages it read.
struct GET_P4_GENGERAL_INFO {
    int readMode = 0;
    int readType = 0;
    QString description;
    QString reportingInterval;
    QString outEn1;
    QString outEn2;
    QString keepPower;
    QString executionInterval;
    QString maxRespTime;
    QString maxRetryTime;
    QString dataCollectInterval;
    QString serialPowerTime;
    int serialPower = 0;
    int serialRs485BridgeEnable = 0;
    QString serialRs485BridgePort;
    int serialEnable = 0;
    qint64 baudrate = 0;
    int databits = 0;
    int stopbits = 0;
    int parity = 0;
    int serialType = 0;
    QVariantList channelData;
    int gpio1Enable = 0;
    int gpio1Type = 0;
    int gpio1Pull = 0;
    int gpioKeepLastValue = 0;
    QString gpio1Status;
    QString counterValue;
    QString counterState;
    int gpio2Enable = 0;
    int gpio2Type = 0;
    int gpio2Pull = 0;
    QString gpio2Status;
    int ai1Enable = 0;
    int ai1type = 0;
    QString ai1Value;
    int ai2Enable = 0;
    int ai2type = 0;
    QString ai2Value;
    QString aiDataCollectInterval;
    QString aiPowerTime;
    // The analog part was read whole: false where the device lacks one of
    // its values (a unit without analog inputs), whose part then shows none.
    bool aiRead = true;
    QString type;
    QString sign;
    QString value;
    int index = 0;
    int valid = 0;
    // What the read brought of the values a save writes back, by request
    // key, as the device holds them (DeviceField::heldValue: a text as its
    // bytes, a float as its four bytes, a number as its exact text). A key
    // the read did not bring is not here. The members above are what the
    // page shows of them.
    QVariantMap held;
};

// One calibration slot of the sensor settings as the page shows it: the
// switch and the scaled value(s); value2 only for the temperature.
struct CALIBRATION_ITEM {
    QString enable;
    QString value;
    QString value2;
};

struct ABNORMAL_FILTER {
    QString enable;
    QString range;
    QString value;
};

// The threshold alarm rule; the two times are in whole minutes.
struct THRESHOLD_RULE {
    QString mode;
    QString enable;
    QString greater;
    QString less;
    QString greater2;
    QString less2;
    QString continueTime;
    QString lockTime;
};

// The sensor settings of the NFC sensors and the RK44-D4 (read kind 27).
struct GET_DEVICE_SETTING_INFO {
    QString reportingInterval;
    QString tempUint;
    QString screenAutoSleep;
    QString dataCollectionTemp;
    QString dataCollectionHumi;
    QString dataCollectionActivity;
    QString dataCollectionIllumi;
    QString dataCollectionCo2;
    QString dataCollectionConductivity;
    QString dataCollectionTVOC;
    QString dataCollectionBarometric;
    CALIBRATION_ITEM calibrationTemp;
    CALIBRATION_ITEM calibrationHumi;
    CALIBRATION_ITEM calibrationIllumi;
    CALIBRATION_ITEM calibrationCo2;
    CALIBRATION_ITEM calibrationConductivity;
    CALIBRATION_ITEM calibrationTVOC;
    CALIBRATION_ITEM calibrationBarometric;
    CALIBRATION_ITEM calibrationSoil;
    CALIBRATION_ITEM calibrationPressure;
    CALIBRATION_ITEM calibrationLiquid;
    CALIBRATION_ITEM calibrationDistance;
    CALIBRATION_ITEM calibrationPAR;
    ABNORMAL_FILTER abnormal;
    QString thresholdDataCollectInterval;
    THRESHOLD_RULE threshold;
    QString autoReport;
    QString allowCalibration;
    QString tempCalibration;
    QString humiCalibration;
    // The humidity calibration's own switch (the page's one box sets both).
    QString humiCalibrationEnable;
    // The settings block as the sensor holds it (empty from a read that did
    // not bring it): what a save writes back of every slot the user did not
    // change.
    QByteArray settingsBlock;
};

// Registers every record above (and those added later) with the meta-type
// system, once; safe to call more than once.
void registerRecordTypes();

Q_DECLARE_METATYPE(GET_DEVICE_INFO)
Q_DECLARE_METATYPE(GET_GENGERAL_INFO)
Q_DECLARE_METATYPE(GET_APPLICATION_INFO)
Q_DECLARE_METATYPE(GET_LORA_GENGERAL_INFO)
Q_DECLARE_METATYPE(GET_LORA_STATUS_INFO)
Q_DECLARE_METATYPE(GET_MUDBUS_GENGERAL_INFO)
Q_DECLARE_METATYPE(GET_CHANNEL_MUDBUS)
Q_DECLARE_METATYPE(GET_P4_GENGERAL_INFO)
Q_DECLARE_METATYPE(GET_DEVICE_SETTING_INFO)
