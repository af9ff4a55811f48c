#pragma once

// What a General write (ACCESS_WRITE_GENERAL) sends of its request, by
// setting: the models that carry the setting and the cloud modes it
// belongs to. The worker sends nothing this table leaves out, and the
// General page offers for editing only what the table writes in the
// device's model and the mode shown, so that a save never says it stored a
// value it did not send.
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
// The flags of a product name (as the worker takes them) and the SMS bit.
Device deviceOf(const QString &productName, bool sms);

// Every request key the table rules.
const QStringList &keys();
// Whether the table rules the key.
bool rules(const QString &key);
// Whether a General write in the cloud mode sends the key to the device.
bool writes(const QString &key, const Device &device, int mode);
// The request without the keys a write in the mode does not send.
QVariantMap written(const QVariantMap &request, const Device &device, int mode);

} // namespace GeneralWrites
