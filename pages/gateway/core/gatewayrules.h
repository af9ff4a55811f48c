#pragma once

// The widget-free half of the serial-gateway page (tabs Basic, RS485 and
// RS232 of tabWidget_3): the numbers as the tabs read and show them, which
// frames each cloud mode and each RS232 protocol shows, the checks of the
// three saves and their request maps. The page collects its widgets into the
// input structs below and applies what comes back.

#include "core/readbaseline.h"
#include "worker/records.h"

#include <QString>
#include <QVariantMap>
#include <QVector>

namespace GatewayRules {

// The tabs of tabWidget_3, the requests' "readIndex".
enum SerialTab { SERIAL_TAB_BASIC = 0, SERIAL_TAB_RS485 = 1, SERIAL_TAB_RS232 = 2 };

// The link status labels: green for "Connected" exactly, red otherwise.
QString linkStatusStyle(const QString &text);

// A field's text read as a number as every settings save reads it
// (SaveRules::number): blanks around it ignored, an empty text reads 0. ok is
// false for a text that is not a number that fits an int: such a text has no
// value, so every range check refuses it. A number that no check tested goes
// as typed, judged by its device value's description alone.
int decimal(const QString &text, bool *ok = nullptr);
// A record number shown as decimal text: "0" for a text that is not one.
QString decimalText(const QString &text);

// One widget to show (true) or hide (false).
struct Visibility {
    const char *name;
    bool visible;
};

// The basic tab's frames for a cloud mode (the item data of
// mudbusApplicationMode_cbx, 0 without a current item), in the order they
// are set. model3 is character 3 of the model name.
QVector<Visibility> modeFrames(int mode, QChar model3, bool loraDevice);

// The tabs' frames that the connected model decides (its model name and
// whether it is a serial gateway), in the order they are set: the record
// alone decides them, so nothing of an earlier device survives.
QVector<Visibility> modelFrames(const QString &productName, bool serialGateway);

// The RS232 tab's frames for the protocol (item data of rs232Protocol_cbx).
QVector<Visibility> protocolFrames(int protocol, QChar model3);

// A widget's state as the save sees it: its text, and whether it is shown on
// screen and enabled.
struct Field {
    QString text;
    bool visible = true;
    bool enabled = true;
};

// The first check of a save that failed: the widget marked with the error
// style (empty: none), the notice (empty: none) and whether the marked widget
// takes the focus. failed is false when every check passed.
struct Verdict {
    bool failed = false;
    QString mark;
    QString message;
    bool focus = false;
};

// ---- RS485 tab ----

struct Rs485Input {
    bool enabled = false;
    QString baudrate;  // item text
    QString databits;  // item data
    QString stopbits;
    QString parity;
    bool bridge = false;
    Field bridgePort;
    // What the device last showed on the tab: a combo that shows none of
    // the device's values (a baud rate it does not list) sends the device's,
    // and so does a port that is no number.
    GET_MUDBUS_GENGERAL_INFO shown;
};

Verdict checkRs485(const Rs485Input &in);
QVariantMap rs485Map(const Rs485Input &in);

// ---- RS232 tab ----

struct Rs232Input {
    bool enabled = false;
    QString baudrate;
    QString databits;
    QString stopbits;
    QString parity;
    int protocolIndex = -1;   // current index of rs232Protocol_cbx (-1: none)
    int protocol = 0;         // its item data
    Field keepAlive;
    Field retryTimes;
    Field listenPort;
    Field packetLength;
    Field frameInterval;
    Field reconnect;
    Field registerString;
    bool destinationsVisible = true;  // destIpAddr_frame
    // The LoRaWAN gateways hide the destinations whatever the protocol: as a
    // client (TCP, UDP) they keep what the device holds rather than being
    // cleared by a save the user never saw them in.
    bool loraDevice = false;
    Field addr1, port1, addr2, port2;
    int protocolVersion = 0;  // of the last status record

    // The values the device last showed on the tab: a number that no check
    // tested and that does not convert, and a combo that shows none of the
    // device's values, send the device's.
    GET_MUDBUS_GENGERAL_INFO shown;
};

// The edits a check can mark, which every save first gives the normal style.
extern const char *const kRs232Marked[10];

Verdict checkRs232(const Rs232Input &in);
QVariantMap rs232Map(const Rs232Input &in);

// ---- Basic tab ----

struct BasicInput {
    int mode = CLOUD_MODE_NONE;  // the cloud mode to save
    QString productName;
    int protocolVersion = 0;
    bool aliyunModel = false;

    bool changePassword = false;
    QString oldPwd, newPwd, reNewPwd;

    int networkType = 0;      // item data of the current network type
    bool networkTypeShown = true;  // false: the combo shows none of the device's
    QString pinCode, apn, apnUser, apnPwd;
    Field connectString;   // modbusConnectStr_lineEdit
    Field awsServerAddr;
    QString description;
    Field keepAlive;       // mudbusKeepAliveInterval_lineedit
    Field reporting;       // mudbusReportInterval_lineedit
    Field dataPolling;     // mudbusDataPollingInterval_lineedit
    Field tcpKeepAlive;
    bool customHeartbeat = false;
    bool customHeartbeatVisible = false;
    QString customContent;
    Field heartbeatInterval;
    bool requireResponse = false;
    bool requireResponseVisible = false;
    QString responseContent;
    QString brokerAddr;
    QString clientId;
    Field brokerPort, connectTimeout, mqttKeepAlive;
    bool mqttTls = false;
    bool mqttUserCre = false;
    Field mqttUsername, mqttPassword;
    Field aliyunClientId, aliyunProductKey, aliyunDeviceSecret, aliyunKeepAlive;
    QString aliyunQoS;
    QString serverAddr1, serverPort1, serverAddr2, serverPort2;
    bool serverPortsVisible = true;   // mudbusTcpDestIpAddr_frame
    // The server destinations the user changed (their address or port):
    // only those are checked.
    bool server1Changed = true;
    bool server2Changed = true;

    GET_MUDBUS_GENGERAL_INFO shown;
};

extern const char *const kBasicMarked[12];

// The checks of the basic tab's save, the password change first (as every
// settings save checks it); passing them is not yet a new password: the
// window takes it only once the device has accepted it.
Verdict checkBasic(const BasicInput &in);
QVariantMap basicMap(const BasicInput &in);

// ---- What each tab read ----

// The request values of a serial gateway's record for the tab it filled
// (SERIAL_TAB_BASIC, _RS485 or _RS232), and the widgets the user sets each
// with.
QVariantMap readValues(int tab, const GET_MUDBUS_GENGERAL_INFO &record);
const QVector<ReadBaseline::Source> &sources(int tab);

// A destination address left empty: the device's "none" in its own form
// (dotted IPv4 up to protocol version 18, host names above).
QString emptyAddress(int protocolVersion);

} // namespace GatewayRules
