#pragma once

// The configuration file: one device's settings, kept as the maps the
// settings pages' saves build for their write requests, in a JSON array
// holding one object (the device object). A name ending in "json" holds
// indented JSON text, one ending in "dat" Qt's binary JSON of the same
// document. The export writes it and the import plays its maps back as
// requests; nothing in it is a password, and no LoRaWAN identifier or key.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QFile;

namespace ConfigFile {

enum Encoding { NoEncoding, Text, Binary };

// By the last characters of the whole name, case-sensitively and without
// the dot: "backup.json" and "backupjson" are text, "backup.JSON" is neither.
Encoding encodingOf(const QString &name);

// A larger file is refused before it is read.
constexpr qint64 MaxFileSize = 1024 * 1024;

// The device families a file can be written for, by the product name of
// the connected device as the window's table of models groups it
// (StatusModel::modelGroup, the sensors first: a tag naming its product
// "KD400" is a sensor).
enum Family { NoFamily, P4, D4, Sensor };
Family familyOf(const QString &productName);

// What a file says it is for, by its "deviceName": the product name it
// starts with (a model name the window shows, "RK44-P4-EU868-0000-0001", or
// one an earlier build wrote, "SVKD400-868-KD400-868", starts with it too),
// that product's family by the same table, and the model: the family for
// the RK44 nodes (the node's name in any of its forms), the product name
// itself for a sensor.
struct FileModel {
    QString product;
    Family family = NoFamily;
    QString model;
};
FileModel fileModel(const QString &deviceName);
// The model of a connected device of the product name, as fileModel() gives
// a file's.
QString modelOf(const QString &productName);

// Whether a file is for the connected device's model. A sensor's model is
// its part number's, whatever its tag calls the product: one unit of an
// SV800-KD400 says "SV800", another of the same part number "KD400" (read
// as "SVKD400"), and a backup of either restores onto the other. The part
// number itself is compared apart (OtherPartNumber).
bool sameModel(const FileModel &file, const QString &productName, const QString &partNumber);
// Two sensors' product names for one model of the part number.
bool sameSensorModel(const QString &product, const QString &otherProduct, const QString &partNumber);

// A model name as the window writes it: the RK44 nodes with their hyphen
// ("RK44P4" is shown "RK44-P4", "RK44D4-KR920-0000-D4" "RK44-D4-KR920-0000-D4");
// any other name as it is.
QString shownModelName(const QString &name);

// The maps a device object of the family holds, in the order they are
// written back.
QStringList requiredMaps(Family family);

// The masked form of the LoRaWAN identifiers and keys.
inline const char kMasked[] = "**********";

// The device object as the export writes it: the password fields of the
// RK44-P4 Basic map and of the device-settings map present and empty, the
// LoRaWAN identifiers and keys of the apply map masked, and an apply map
// without a channel plan marked as not changing the channels.
QVariantMap withoutSecrets(QVariantMap device);

// The bytes of the document whose root array holds the device object
// alone, each key in the type the format gives it (configformat.h); empty
// for NoEncoding.
QByteArray encode(const QVariantMap &device, Encoding encoding);

// Element 0 of the document's root array. False, with device emptied, for
// data over MaxFileSize, text that does not parse, binary data that fails
// validation, an object that gives one key twice (in either form, named by
// its caption and place), a root that is not an array, an empty array, or a
// first element that is not an object; why then says which (translated).
bool decode(const QByteArray &bytes, Encoding encoding, QVariantMap *device, QString *why = nullptr);

// Writes the document atomically: an existing file is replaced only by a
// whole new one, and left as it was when writing fails.
bool writeFile(const QString &path, const QVariantMap &device, QString *error = nullptr);

// Reads and decodes a file; false when it cannot be opened, is over
// MaxFileSize, has no known ending or does not decode.
bool readFile(const QString &path, QVariantMap *device);
// The same for a file the caller has opened for reading; its name tells the
// encoding. why says what stood in the way (translated).
bool readFile(QFile &file, QVariantMap *device, QString *why = nullptr);

// Why a configuration file could not be opened, as the import says it
// (translated): no path given, a folder, a named pipe or another thing that
// is no file, or the system's reason (openWhy, from RegularFile).
QString notOpenedText(const QString &path, const QString &openWhy);

// One request of an import: its kind and the map it carries.
struct Request {
    int kind = -1;
    QVariantMap map;
    QString key;  // the map's key in the device object
};

// Why an import plan was refused, or Accepted.
enum Refusal {
    Accepted,
    UnknownFamily,      // the connected model is of no family
    UnknownModel,       // the file's "deviceName" names no model of a family
    OtherModel,         // the file's model is not the connected one
    OtherPartNumber,    // a sensor's part number differs in a part before the last
    MissingMap,         // a map the family needs is absent or not an object
};

// The LoRaWAN apply map as an import sends it: a plan left empty does not
// change the channels, and a number of the Basic tab that the file leaves
// empty (a field the page hid when the file was written) stays on the
// device as it is, rather than going as 0.
QVariantMap sentApply(QVariantMap apply);

// An RK44-P4 page map as a restore sends it: marked so that its write sends
// every value the map carries, whatever the page's switches say
// (SettingFields::RestoreKey), where the page's own write leaves what its
// switches hide as the node holds it.
QVariantMap restoring(QVariantMap page);

// The requests an import sends for the device object to the connected
// device (its product name and part number), in order. Password fields are
// sent empty, so an import never changes a password; an empty channel plan
// does not change the channels. Over the NFC reader (nfcPassword set) the
// sensor's two requests carry the password, the first one applied to the
// image only and the second one written with it. The maps of lacked are
// parts the device does not have (a unit without analog inputs): a file
// leaves them out, and nothing of them is sent.
struct Plan {
    Refusal refusal = Accepted;
    QList<Request> requests;
};
Plan importPlan(const QVariantMap &device, const QString &productName, const QString &partNumber,
                const QString *nfcPassword = nullptr, const QStringList &lacked = QStringList());

// What a file written for another device says, by what the file is for and
// what the connected device is: for OtherModel "This file is for an RK44-P4;
// this device is an RK44-D4.", for UnknownModel the file's name of it as no
// model whose configuration a file restores, for OtherPartNumber the part
// numbers the same way; empty for any other refusal.
QString otherDeviceText(Refusal refusal, const QVariantMap &device, const QString &productName,
                        const QString &partNumber);

} // namespace ConfigFile
