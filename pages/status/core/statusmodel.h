#pragma once

// What a status record tells the window about the connected device, without
// a widget: the device profile (model flags, feature flags, model group,
// network types), the menu entries that fit the model, which inner views the
// Status and General pages show, the power control, and the follow-up reads.
//
// The record alone decides the result. Only the application mode last shown
// on a page (currentApplicationMode) is taken over from the previous profile,
// because no record carries it.

#include "core/deviceprofile.h"
#include "worker/records.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace StatusModel {

// The character at index i, or a null character past either end: model names
// may be shorter than the model code the rules look at.
QChar charAt(const QString &text, int i);

// Part number group 1, a hexadecimal feature mask, in base 2 with the most
// significant bit first, padded on the left with "0" to 16 characters (a
// longer number stays whole). Text that is not hexadecimal gives 16 zeros.
QString capabilityText(const QString &maskGroup);

// Stores the feature flags of a capability text in the profile: position i
// (from the left) is bit 15 - i of the mask, true for '1'. Positions 7 and 9
// to 15 carry nothing; a text longer than 16 characters is still read from
// its first character.
void applyDeviceCapabilities(DeviceProfile &profile, const QString &flags);

// A sensor's part number as its status view shows it: every group of exactly
// four digits dropped, region names replaced by their band ("X1-EU868-0000"
// gives "X1-868").
QString sensorPartNumber(const QString &pn);

// An SV or HB sensor: the sensor group of modelGroup().
bool isSensor(const QString &productName);

// The first model group whose test on the model name holds: the one table
// of the models the window knows, the sensors first. The window sets itself
// up by it, and a configuration file's model is told by it.
DeviceProfile::ModelGroup modelGroup(const QString &productName);

// The left menu's entries.
enum MenuEntry {
    StatusEntry = 0x01,
    GeneralEntry = 0x02,
    LorawanEntry = 0x04,
    DeviceSettingsEntry = 0x08,
    ChannelEntry = 0x10,
    SettingEntry = 0x20,
    ApplicationEntry = 0x40,
    UpgradeEntry = 0x80,
};
// Each entry with its menu frame's object name, in the menu's order.
struct MenuFrame {
    MenuEntry entry;
    const char *frame;
};
extern const MenuFrame menuFrames[8];
// The frame names of the entries set in a mask, in the menu's order.
QStringList menuFrameNames(int entries);

// Everything one record sets up.
struct RecordSetup {
    DeviceProfile profile;

    bool sensor = false;         // handed to the sensor status view
    QString sensorPn;            // its part number as that view shows it
    // A model name of 2 characters or fewer, or containing "RK0000": the
    // Upgrade entry only; no status value is shown and nothing is asked for.
    bool bareModel = false;

    // The feature mask was applied (the part number has at least 2 groups).
    bool capabilityApplied = false;
    QString capabilityText;

    int menu = 0;          // MenuEntry bits shown; the others hidden (not for a sensor)
    int statusView = 0;    // status_stackedWidget: 0 cellular, 1 LoRaWAN
    int generalView = 0;   // general_stackedWidget: 0 General, 1 serial-gateway tabs, 2 RK44-P4 tabs

    // RK44-D4 and RK44-P4: the power button is in view (nfcStatus_frame
    // shown, Read hidden); the P4 also shows its on/off state.
    bool powerControl = false;
    bool powerStateShown = false;
    // Devices without power control are shown as on.
    bool forcePowerOn = false;

    // LoRaWAN tabs and the maintenance tab that the model does without.
    bool removeLorawanAdvancedTab = false;
    bool removeLorawanChannelTab = false;
    bool removeBackupResetTab = false;

    // Serial gateways read their Modbus channels after every record.
    bool readChannels = false;
};

RecordSetup setUp(const GET_DEVICE_INFO &record, const DeviceProfile &previous);

// ---- Shown values ----

enum ValueStyle { NoStyle, GreenStyle, RedStyle };
// The style sheets of the green and red value texts.
QString styleSheet(ValueStyle style);

// The data-rate items for a part number text; the index is the data rate.
QStringList dataRateItems(bool us915);
// A reported data rate as the status view shows it: its item of the list, or
// the number itself when the list has no item for it.
QString dataRateText(const QStringList &rates, const QString &reported);

// The network registration text for gsmStatus, or a null string when the
// code is none of 0, 1, 2 (the label keeps its text).
QString registrationText(const QString &gsmStatus);

// The LoRaWAN view's texts of one record (the record as shown: a device
// without power control already reads as on).
struct LorawanView {
    QString model;        // modelValue_label_2 and modelNameNow_label
    QString partNumber;   // pnValue_label_2
    QStringList dataRates;
    bool on = false;
    QString joinStatus;
    ValueStyle joinStyle = NoStyle;
    QString deviceState;  // nfcDevStatus_label: "On" or "Off"
    ValueStyle deviceStateStyle = RedStyle;
    QString rssiSnr, channel, datarate, rx2Datarate, uplinkCounter, downlinkCounter, temperature, humidity,
        battery, channelMask;
};
LorawanView lorawanView(const GET_DEVICE_INFO &record);

// The LoRaWAN part number text: with fewer than 5 groups the part number as
// it is, else groups 0 to 3 without those equal to "0000".
QString lorawanPartNumber(const QString &pn);

// Decimal text as a number; anything else counts as 0.
int number(const QString &text);

// The power button's text for powerStatus: "Power Off" while on.
QString powerButtonText(const QString &powerStatus);

} // namespace StatusModel

namespace StatusModel {

// The rows of the Status page whose visibility a controller record decides,
// each with whether it is shown. Rows that belong to sensors only are hidden.
// Every record gives the same rows in the same order, so that the page can
// resolve their names once and walk its widgets by row.
struct FrameVisibility {
    const char *name;
    bool visible;
};
QVector<FrameVisibility> statusFrames(const RecordSetup &setup, const QString &productName);

// ---- Requests ----

// The power button asks for the opposite of what it shows: a text with "On"
// ("Power On") switches on.
bool powerOnWanted(const QString &buttonText);
// ACCESS_POWER: {"powerOn"}, plus {"password"} over the NFC reader.
QVariantList powerRequest(bool powerOn, bool nfc, const QString &password);
// ACCESS_SYNC_TIME: {"password"} over the NFC reader, else {"productName"}
// (the worker sets the clock in the way the model needs).
QVariantList clockRequest(bool nfc, const QString &password, const QString &productName);
// ACCESS_READ_CHANNELS after a serial gateway's record: the busy window stays
// as it is.
QVariantList channelReadRequest();

} // namespace StatusModel
