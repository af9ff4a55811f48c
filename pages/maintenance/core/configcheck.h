#pragma once

// The values of a configuration file, checked before an import sends any of
// them. A file comes from outside the program: it may have been edited, cut
// short or written for another device. Each map is held against the rules of
// the page that builds it (the RK44-P4 tabs, the LoRaWAN Basic tab and
// channel plans, the device settings), applied to the connected device, and
// every value against the form the file format gives it: a number where a
// number belongs, a known item where a selector's item belongs, a text that
// converts where a number is sent. A text that does not convert fails; it is
// never sent as 0.
//
// The identifiers and keys that the file holds masked ("**********") and
// values a page marks as hidden pass: the device keeps what it has. So does
// a value that is the connected device's own as its pages read it (an import
// of the device's own export): the page's rules hold for what differs from
// the device, and every value is held against what the device can hold.

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ConfigCheck {

// The connected device, as its last status record and profile describe it.
struct Device {
    QString productName;   // the model name every model test runs on
    QString modelName;     // the display model name: product name and part number
    QString pn;            // the part number
    QString firmware;      // "01.05"
    bool p4Rs232Power = false;  // the RK44-P4's RS232 port has a power output
    int dataRates = 6;          // the items of the LoRaWAN Basic tab's data-rate list
    // The LoRaWAN region the device is set to (the first part of its part
    // number, as the worker compares it), and whether a change of it makes
    // the LoRaWAN page ask first because the device resets (and so loses
    // what an import wrote before it).
    QString region;
    bool regionChangeResets = false;
    // What the pages read of the device, by the file's map key ("44P4_basic",
    // "44P4_ai", "44P4_gpio", "44P4_serial", "deviceSetting") and for the
    // LoRaWAN apply map's "loraBasic" and "loraChannel": the request values
    // a save of the device sends for what the user leaves.
    QHash<QString, QVariantMap> held;
};

// What an import does to the device's LoRaWAN region: the region its
// channel plan names, spelled as the LoRaWAN page spells it (blanks around
// it and the letters' case do not make another region).
struct RegionPlan {
    enum Kind {
        NoChange,    // no channel plan written, or the device's own region
        Change,      // another region the LoRaWAN page offers this device; no reset
        NeedsReset,  // such a region, but the change resets the device
        NotOffered,  // a region the page does not offer this device, or none at all
    };
    Kind change = NoChange;
    QString name;  // the region as the page names it; the file's text for NotOffered
};
RegionPlan importRegion(const QVariantMap &device, const Device &connected);

// The device object with the region names of its LoRaWAN apply map (its own
// and its channel plan's) set to name.
QVariantMap withRegionName(QVariantMap device, const QString &name);

// The first value an import must not send: the map it stands in (a key of
// the device object), its key inside that map ("channelData/2/slaveid2" for
// a row), and why.
struct Failure {
    QString map;
    QString key;
    QString reason;
};

// Checks the maps of the device object that an import of the connected
// device's family sends; nothing when every value passes.
std::optional<Failure> check(const QVariantMap &device, const Device &connected);

// The part of the configuration a map of the device object holds, as a user
// reads it ("the LoRaWAN settings"); untranslated.
QString partName(const QString &mapKey);

} // namespace ConfigCheck
