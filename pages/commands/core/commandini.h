#pragma once

// A reader for the INI text of a command file that never turns a value into
// anything but text. The settings library would rebuild "@Variant(...)" and
// "@ByteArray(...)" values from their bytes while reading, and a command
// file is outside input, so the file is read here under the same INI rules
// (sections, quoting, backslash escapes, percent-encoded keys, ';' comments)
// and such values are refused instead.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace CommandIni {

struct Value {
    QString text;
    bool list = false;  // an unquoted comma made it a list of texts
};

struct Parsed {
    bool ok = false;
    QString error;                 // what made the text unreadable, for tests
    QHash<QString, Value> values;  // "Section/key" (array keys "If_Action/1/index")
};

// Reads the text. Fails on a line that is neither a section, a comment nor
// a key with a value, and on any value that the settings library would read
// as something other than text; "@@" stands for a leading "@", as the
// library writes it.
Parsed parse(const QByteArray &data);

} // namespace CommandIni
