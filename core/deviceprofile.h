#pragma once

// What the window knows of the connected device's model and features, as one
// value. The status page derives it from every status record (the model
// name's characters, the part number's groups and its feature mask) and hands
// it to the window (PageHost::setProfile), which passes it to every page's
// applyProfile(); the pages only read it. The record alone decides every
// member: a code that no rule lists, or a part number without a feature mask,
// gives the member its starting value, so nothing of an earlier device
// survives a new record.
//
// The two application modes are the exception to "derived from the status
// record": the General and serial-gateway saves also write them (through
// setProfile) when they send a new mode, and currentApplicationMode is only
// ever written by the pages.

#include "worker/records.h"

#include <QString>
#include <QVector>

struct DeviceProfile {
    // The model groups; the first whose test on the model name holds applies.
    enum ModelGroup {
        NoGroup,        // no group's test holds (or no device read yet)
        AnalogGroup,    // "5777", "5577", "5277", "4477", "5877"
        DigitalInputGroup,  // "4742", "4542", "4242", "5742", "5542", "5242", "4442", "5842"
        SerialGatewayGroup, // "5787", "5587", "5287", "4487", "5887"
        D4Group,        // the RK44-D4
        P4Group,        // the RK44-P4
        SensorGroup,    // an SV or HB sensor
    };
    ModelGroup modelGroup = NoGroup;

    // Model flags, from the characters of the model name and the part number.
    bool loraDevice = false;      // LoRaWAN device without a cellular module (also from the feature mask)
    bool loraModelCode = false;   // character 3 '4', or the 4442 model: no weak-signal condition, no status message
    bool cloudModel = false;      // character 2 '5': the cellular-data family ('4': the SMS family)
    bool aliyunModel = false;     // character 3 '8'
    bool analogModel = false;     // character 4 '7'
    bool modbusModelA = false;    // character 4 '5' or '8'
    bool modbusModelB = false;    // character 4 '2' or '8'; either flag marks a serial-gateway controller
    // Character 5: '7' gives 2, '2' gives 4. The command editor offers a
    // second output only for 4, so a window that has read no controller yet
    // offers none.
    int ioVariant = 2;
    QString oemVersion;           // part number group 4: "0001", else "0000"; empty until read
    bool p4Rs232PowerSupported = false;  // RK44-P4 whose part number group 2 is "0001"

    // Feature flags: the part number's second group, a 16-bit mask, most
    // significant bit first. Bit 0x0080 is loraDevice above.
    bool ussdSupported = false;   // 0x8000
    bool smsSupported = false;    // 0x4000
    bool dataSupported = false;   // 0x2000: TCP, UDP and MQTT modes, the "Send an alarm" action
    bool awsSupported = false;    // 0x1000
    bool elussdSupported = false; // 0x0800: kept, read by no page
    bool elawsSupported = false;  // 0x0400: the maker's cloud mode
    bool azureSupported = false;  // 0x0200: Azure IoT Hub (serial-gateway basic tab)

    // The analog scale values of an analog model, last read or saved.
    QString analogLow1;
    QString analogHigh1;
    QString analogLow2;
    QString analogHigh2;

    // Cloud application modes (CLOUD_MODE_*): the device's mode as last read
    // or saved (5 makes the channel and command pages refuse to open), and
    // the mode last shown or saved on a page (6 enables the TLS file rows).
    // Neither means anything before a device has been read: both start as
    // CLOUD_MODE_NONE.
    int deviceApplicationMode = CLOUD_MODE_NONE;
    int currentApplicationMode = CLOUD_MODE_NONE;

    // The record's protocol version (int28) is above 18: the server-address
    // fields take host names; otherwise only dotted IPv4 addresses.
    bool hostNameAddresses = false;
    // Part number group 2 is not "0000" (or the part number has no group 2):
    // the RK44-P4 GPIO 2 offers "Counter".
    bool counterInput = true;

    // The items of the network-type combos (networkType_cbx,
    // mudbusNetworkType_cbx), from character 3 of the model name: the text to
    // translate and the network-type code as item data.
    struct NetworkType {
        QString text;
        int code = 0;
        bool operator==(const NetworkType &other) const { return text == other.text && code == other.code; }
    };
    QVector<NetworkType> networkTypes;

    // A controller with a Modbus channel table (a serial-gateway model code,
    // not an RK44 node): each status record hides rows 2 to 8 of the channel
    // page and reads the table.
    bool modbusChannelTable = false;
    // A LoRaWAN serial gateway (serial-gateway group, character 3 '4'): every
    // channel's quantity is fixed at 1.
    bool lorawanGateway = false;

    // The part number says US915: the LoRaWAN data-rate lists hold four items
    // ("0-SF10" .. "3-SF7") instead of six ("0-SF12" .. "5-SF7").
    bool us915 = false;

    // The cloud-mode items that a device with these features offers, in
    // order, on the General page (gatewayTab false) or on the serial-gateway
    // basic tab (true, which alone offers Azure IoT Hub).
    struct CloudMode {
        QString text;
        int code = 0;
        bool operator==(const CloudMode &other) const { return text == other.text && code == other.code; }
    };
    QVector<CloudMode> cloudModes(bool gatewayTab) const;

    bool operator==(const DeviceProfile &other) const;
    bool operator!=(const DeviceProfile &other) const { return !(*this == other); }
};
