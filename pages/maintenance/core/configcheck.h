#pragma once

// The values of a configuration file, checked before an import sends any of
// them. A file comes from outside the program: it may have been edited, cut
// short or written for another device. An import is a restore: the file's
// values were read from a device, not typed, so each is held against what
// the connected device can hold (the descriptions the worker writes by),
// never against a page's typing range, and no rule between two fields (a
// polling interval below the report interval, thresholds in order) judges
// them. A value the device cannot hold, or a map the write needs that is
// missing or malformed, refuses the file: the refusal names the caption,
// the value and why.
//
// Where a file's value differs from what the connected device holds and is
// one the page does not offer (a report interval past the page's range, an
// item no list has), it is not refused: it is named, with what the page
// offers, so that the user is asked once before anything is written. Every
// value the write sends is held so, every kind alike: one that no page
// shows the connected device (a row its page hides, a value no field
// holds) is named as such. A value equal to the device's own is never
// named: an import of the device's own export asks nothing.
//
// An import is a restore: an RK44-P4 page goes as the restore's write
// (ConfigFile::restoring), which sends what the file carries whatever the
// page's switches say, and is checked as such. A channel table is judged
// whole: a row for a channel the device does not have, or for one another
// row names, refuses the file.
//
// The identifiers and keys that the file holds masked ("**********") and
// values a page marks as hidden pass: the device keeps what it has.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

struct DeviceProfile;

#include <optional>

namespace ConfigCheck {

// The connected device, as its last status record and profile describe it.
struct Device {
    QString productName;   // the model name every model test runs on
    QString modelName;     // the display model name: product name and part number
    QString pn;            // the part number
    QString firmware;      // "01.05"
    bool p4Rs232Power = false;  // the RK44-P4's RS232 port has a power output
    // The connection runs through the NFC reader: the sensor's image holds
    // the values, some of them narrower than a cable's requests carry.
    bool nfc = false;
    int dataRates = 6;          // the items of the LoRaWAN Basic tab's data-rate list
    // The LoRaWAN region the device is set to (the first part of its part
    // number, as the worker compares it), and whether a change of it makes
    // the LoRaWAN page ask first because the device resets (and so loses
    // what an import wrote before it).
    QString region;
    bool regionChangeResets = false;
    // The LoRaWAN Basic tab's keys whose rows the page hides for this device
    // (hiddenLoraBasic).
    QStringList loraHidden;
    // What the pages read of the device, by the file's map key ("44P4_basic",
    // "44P4_ai", "44P4_gpio", "44P4_serial", "deviceSetting") and for the
    // LoRaWAN apply map's "loraBasic" and "loraChannel": the request values
    // a save of the device sends for what the user leaves.
    QHash<QString, QVariantMap> held;
    // The file's maps of parts the device does not have (its reads of them
    // answered empty, at no form or refused): not checked, not written.
    QStringList lacked;
};

// The keys of the LoRaWAN Basic tab whose rows the LoRaWAN page hides for a
// device of the profile (its part-number variants) and names (the product
// name, the display model name): a value of one of them is one no page
// shows.
QStringList hiddenLoraBasic(const DeviceProfile &profile, const QString &productName, const QString &modelName);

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

// Why an import must not send the file: the map it stands in (a key of the
// device object), its key inside that map ("channelData/2/slaveid2" for a
// row, "loraBasic/datarate" inside the LoRaWAN map), the caption the user
// sees for it, and the reason, which names the value.
struct Failure {
    QString map;
    QString key;
    QString caption;
    QString reason;
};

// A value of the file that differs from the device's and that no page
// offers: its caption, the value as the page would show it, and what the
// page offers instead; an empty offer when no page shows the value for the
// connected device at all.
struct Unoffered {
    QString map;
    QString key;
    QString caption;
    QString value;
    QString offer;
};

struct Verdict {
    std::optional<Failure> refusal;
    QList<Unoffered> unoffered;
};

// Checks the maps of the device object that an import of the connected
// device's family sends. A refusal ends the check (unoffered then says
// nothing); otherwise unoffered lists the values to ask about, in file
// order.
Verdict check(const QVariantMap &device, const Device &connected);

// The device object as an import sends it to the connected device: every
// value that stands for what the device holds (true for a switch the
// device keeps as 231, a number's text for the number, a text for the
// device's bytes of it) replaced by the device's own value as read, and
// every key a map of the file leaves out (a group its form did not show)
// taken from what the device holds, so that what the file does not change
// goes back byte for byte, and nothing goes as 0 for want of a value. Every
// other text of the file goes as the device's bytes it stands for
// (DeviceField::fileBytes), held against the field's whole width.
QVariantMap overDevice(QVariantMap device, const Device &connected);

// The values the file leaves as an empty text on purpose (a field of a
// group it has off) that the import sends as the device holds them
// (overDevice): their captions and the device's values, an empty offer.
// file: the device object as read, before overDevice.
QList<Unoffered> keptAsTheDeviceHolds(const QVariantMap &file, const Device &connected);

// Whether a value the device keeps (keptAsTheDeviceHolds) is said even
// where nothing else is asked: a threshold bound the file leaves empty,
// which no export of this program writes so (an empty field of a group
// that is off is the export's own form, and its device's own export asks
// nothing).
bool saidAlone(const Unoffered &kept);

// The caption the user reads of a value of the file: map is a key of the
// device object, key the value's place in it as Failure and Unoffered give
// it ("loraBasic/datarate", "channelData/2/slaveid2").
QString captionAt(const QString &map, const QString &key);

// What the user reads of a refusal: "Failed Import! <caption>: <reason>.
// Nothing was imported." (translated).
QString refusalText(const Failure &failure);
// The question before an import that changes the device's LoRaWAN region
// (regionTo not empty) or writes values the pages do not offer, one line
// each (translated).
// kept: the values the device keeps where the file leaves them empty
// (keptAsTheDeviceHolds), said as such.
QString questionText(const QList<Unoffered> &values, const QString &regionFrom = QString(),
                     const QString &regionTo = QString(), const QList<Unoffered> &kept = {});

// The part of the configuration a map of the device object holds, as a user
// reads it ("the LoRaWAN settings"); untranslated.
QString partName(const QString &mapKey);

} // namespace ConfigCheck
