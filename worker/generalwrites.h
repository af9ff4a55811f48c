#pragma once

// What a General write (ACCESS_WRITE_GENERAL) and a serial gateway's Basic
// write (ACCESS_WRITE_SERIAL, Basic tab) send of their requests, by
// setting: the models that carry the setting and the cloud modes it
// belongs to. The worker sends nothing this table leaves out, and the
// pages offer for editing only what the table writes in the device's model
// and the mode shown, so that a save never says it stored a value it did
// not send.
//
// A request key the table does not name (the passwords, the device name)
// is the write's own business.

#include "worker/modelflags.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace GeneralWrites {

// What of the device decides which settings a write sends.
struct Device {
    bool reportInterval = false;  // a reporting interval in place of the network type and PIN
    bool series5 = false;         // the cellular-data family: application mode, APN, cloud blocks
    bool analogInput = false;
    bool pollingInterval = false; // the data polling interval (not on names with '4' fifth: RK4442)
    bool sms = false;             // the status record's SMS bit
};
// Whether the model writes the data polling interval: not the names with
// '4' fifth (RK4442).
bool pollingInterval(const QString &productName);
// The flags of a product name (as the worker takes them) and the SMS bit.
Device deviceOf(const QString &productName, bool sms);

enum class Write {
    General,      // the controllers' General page
    SerialBasic,  // the serial gateways' Basic tab
};

// Whether the table rules the key.
bool rules(const QString &key, Write write = Write::General);
// Whether the write in the cloud mode sends the key to the device.
bool writes(const QString &key, const Device &device, int mode, Write write = Write::General);
// The request without the keys the write in the mode does not send.
QVariantMap written(const QVariantMap &request, const Device &device, int mode, Write write = Write::General);

} // namespace GeneralWrites
