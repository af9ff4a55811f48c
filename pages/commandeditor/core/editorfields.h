#pragma once

// The command editor's typed fields, each with the command key its value
// becomes and so the description the command codec encodes that key with
// (worker/commandcodec.h). The edits' lengths, the texts' characters and
// Save's range checks all come from that row, narrowed only where the
// editor's own rule is narrower (a time of at most one day, a message of at
// most 60 characters).

#include "link/devicefield.h"

#include <QString>
#include <QVector>

#include <optional>

namespace EditorFields {

enum class Form : quint8 {
    Time,       // a figure in the unit of its combo; the device holds whole milliseconds
    Threshold,  // a decimal the device holds as a float
    Counter,    // a whole count
    Text,       // a message text (a text edit)
};

struct Field {
    QString widget;  // object name
    QString unit;    // the time unit combo of a time field
    const char *key; // key of the command map
    Form form;
};

// Every typed field of the editor, condition side first.
const QVector<Field> &fields();
// The row of a widget, or null.
const Field *find(const QString &widget);

// What the device holds of the field's value.
const DeviceField &deviceField(const Field &field);

// The largest figure a time field takes in a unit of factor milliseconds:
// the editor's day where its unit has one (unitText), else what the device
// holds.
double timeLimit(const Field &field, const QString &unitText, qint64 factor);

// The most characters the field takes as typed: a time the digits of its
// longest figure in milliseconds, a counter those of the device's largest
// count, a text the editor's message length within the device's bytes; 0
// where the form's length holds (a threshold).
int typedLength(const Field &field);

// Whether a typed message character is one the editor and the device take.
bool messageCharAllowed(QChar c);

// The notice for a text the device cannot hold as given (untranslated,
// context "korvenaMain"): a character its encoding lacks, or too many
// bytes. Nothing when it fits.
std::optional<QString> textRefusal(const Field &field, const QString &text);

// The whole milliseconds a time field's figure stands for in a unit of
// factor milliseconds, when the device holds them.
std::optional<qint64> milliseconds(const Field &field, double figure, qint64 factor);

} // namespace EditorFields
