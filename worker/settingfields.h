#pragma once

// The single-value settings that the General (9), serial-gateway (17), SMS
// application (23) and RK44-P4 (13) writes send, each as one request-map key
// and what the device holds of it. The blocks' fields are in
// cloudsettings.h, the LoRaWAN registers in loraregisters.h, the channel
// table in channeltable.h, the sensor settings in sensorsettings.h and the
// commands in commandcodec.h.

#include "link/devicefield.h"
#include "link/parameterids.h"

#include <QVariantMap>

namespace SettingFields {

// Looks a row up by its request key; null for a key without one.
const RequestField *find(const QString &key);
// The row of a key; the key must have one.
const RequestField &row(const char *key);

// The rows of keys, in the order given (unknown keys are left out).
QVector<const RequestField *> rows(std::initializer_list<const char *> keys);

// The value of a key as the device's integer (the request value checked
// against its row first: nothing when it does not fit).
std::optional<qint64> integer(const QVariantMap &map, const char *key);
// The value of a key as the device's text bytes; nothing when it does not fit.
std::optional<QByteArray> text(const QVariantMap &map, const char *key);
std::optional<float> floatValue(const QVariantMap &map, const char *key);

// A password the program sets (the new one of a password change): at most
// 6 Latin-1 characters, as the login sends them.
extern const DeviceField PasswordField;
// A password a device already holds, as the user enters it (the login, the
// NFC password dialog, the old one of a password change): at most 6
// characters of any kind but the zero character, a line break too, each
// sent as its Latin-1 byte or, lacking one, as '?': whatever a program that
// asked for it this way stored can be entered again. Its UTF-8 bytes are
// the other form another program may have stored it in
// (enteredPasswordForms()).
extern const DeviceField HeldPasswordField;
// The forms of an entered password, in the order they are tried: its
// Latin-1 bytes ('?' for a character Latin-1 lacks), then its UTF-8 bytes
// where they differ and fit the device's six. A form the device took
// (known, empty: none) goes first, so that a connection whose password is
// held as UTF-8 pays one exchange a login, not two; a wrong password costs
// as many tries as it has forms (one or two), and is wrong after them.
QVector<QByteArray> enteredPasswordForms(const QString &text, const QByteArray &known = QByteArray());
// Whether an entered password can be the whole of one a device holds, as
// the NFC password dialog and the old-password fields ask for it: one of its
// forms fills the device's six bytes ("abcdé" is five Latin-1 bytes but six
// of UTF-8, and the device may hold either). The zero character is
// HeldPasswordField's to refuse.
bool enteredPasswordWhole(const QString &text);

// The RK44-P4's polling interval of the analog inputs and of the Modbus
// channels ("dataCollectInterval" of its pages): a 16-bit field in both
// blocks, where the controllers' is 32-bit.
extern const RequestField P4PollInterval;

// A restore of a configuration file marks its RK44-P4 page writes with this
// key (true): such a write sends every value the file carries, whatever the
// page's switches say (the serial page's timing and channel table for a
// disabled or RS232 port, its power switch on RS485, GPIO 2's keep-last
// value while it is no counter). The node keeps them all, and uses them
// once the switch is turned; a page's own write leaves what it hides as
// the node holds it.
inline constexpr char RestoreKey[] = "restore";
bool restoring(const QVariantMap &request);

// The setting of the first value an RK44-P4 page write ("setType" basic,
// ai, gpio or serial, and the serial page's channel table) would send that
// does not fit, or null; withPower: the node has the serial power switch.
const char *p4Misfit(const QVariantMap &request, bool withPower);

// Whether that RK44-P4 page write sends the request's key (the serial
// page's type included, which picks the port); the channel table aside.
bool p4Sends(const QVariantMap &request, const QString &key, bool withPower);

} // namespace SettingFields
