#pragma once

// What the configuration export does for the connected device, without a
// widget: the name it proposes, which pages it collects in which order, and
// the LoRaWAN apply map it builds from the LoRaWAN page's collected maps.

#include "pages/maintenance/core/configfile.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace ExportPlan {

// The proposed file name, without an ending: the product name, "-" (left out
// when the part number already begins with one), the part number, "_" and
// the date as yyyy-MM-dd, with every "/" and "\" taken out
// ("RK44-P4", "A12/3", 5 March 2026: "RK44-P4-A123_2026-03-05").
QString defaultName(const QString &productName, const QString &partNumber, const QDate &date);

// The collections of one export, run in this order, each only when the one
// before it succeeded: the RK44-P4 tabs; the LoRaWAN Basic tab, then (with
// lorawanChannel) the Channel tab; then the device settings.
struct Steps {
    ConfigFile::Family family = ConfigFile::NoFamily;
    bool p4Tabs = false;
    bool lorawan = false;
    bool lorawanChannel = false;
    bool deviceSettings = false;

    // Nothing to collect: a device of no family (or none read yet).
    bool none() const { return family == ConfigFile::NoFamily; }
};
// oemCode: the part number's fifth group as the status read keeps it
// ("0001" or "0000"); an RK44-D4 with "0001" has no channel settings.
Steps steps(const QString &productName, const QString &oemCode);

// The parts of the settings pages (ReadLedger::Part) whose read values the
// steps collect: an export reads those not read yet before it collects.
unsigned partsCollected(const Steps &steps);

// The LoRaWAN apply map of a file: the Basic map (its identifiers and keys
// already masked) and the channel map as collected, an empty channel map
// marked as not changing the channels, no advanced settings, the sensor's
// model name (empty for the RK44 nodes) and the region of the Channel tab.
QVariantMap applyMap(const QVariantMap &basic, const QVariantMap &channel, const QString &deviceName,
                     const QString &regionName, int regionIndex);

} // namespace ExportPlan
