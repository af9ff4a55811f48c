#pragma once

// The type the configuration file gives each key of its maps: a text, a
// number or a boolean, an object or a list. The pages' maps hold their
// values as they came (a device's number as a text, a box as 1, a device's
// text as its bytes); a file keeps the format's types whatever they held,
// so that every program that reads these files takes them, the older
// builds of this one among them.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace ConfigFormat {

enum class Type {
    Text,
    Number,
    Boolean,
    Object,
    List,
    NumberOrEmpty,  // a number, or the empty text for a bound left empty
    TextOrNumber,   // a channel row's field, a threshold bound: a text, or the device's number
};

// The type of key in the map at place: "" for the device object itself,
// "44P4_basic", "lorawan_apply/loraBasic", "44P4_serial/channelData" for a
// channel row (whose keys end in the row's position: "slaveid2"). Nothing
// for a key the format does not list.
std::optional<Type> typeOf(const QString &place, const QString &key);

// A value of any number type, and a text (typed, or a device's bytes).
bool isNumber(const QVariant &value);
bool isText(const QVariant &value);

// The JSON text of a device text: a typed text as it is; a device's bytes
// as their UTF-8 decoding when they are valid UTF-8, otherwise each byte as
// its Latin-1 character, so that nothing of them is lost or replaced.
QString text(const QVariant &value);

// The device object with every value of a listed key in the format's type
// (a value that has no form of it, a text that is not a number where a
// number belongs, stays as it is: an import names it), and every device
// text of any key as its JSON text.
QVariantMap typed(const QVariantMap &device);

// The keys of a device object read from a file whose values are not of the
// format's type, as "44P4_gpio/gpioKeepLastValue: number, not boolean".
QStringList mismatches(const QJsonObject &device);

} // namespace ConfigFormat
