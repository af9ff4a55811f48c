#pragma once

// Texts the devices keep in fixed byte fields (channel names, descriptions).
// The devices store UTF-8 and the program reads it back as UTF-8, so a text
// is written in the same encoding and never cut inside a character.

#include <QByteArray>
#include <QString>

namespace DeviceText {

// The bytes of a device's description.
constexpr int kDescriptionBytes = 32;
// The bytes of a channel name, without its terminating zero.
constexpr int kChannelNameBytes = 15;

// The longest start of text whose UTF-8 bytes fit in maxBytes, cut only
// between characters (a surrogate pair is one character).
QByteArray utf8Within(const QString &text, int maxBytes);

// The same start as text.
QString within(const QString &text, int maxBytes);

// The number of bytes the device stores for text.
int utf8Size(const QString &text);

} // namespace DeviceText
