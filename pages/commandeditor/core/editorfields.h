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

// The most characters the field takes as typed: a time those of its longest
// figure in any unit, with the decimals that unit shows (a day in
// milliseconds, "1439.99995" min), a counter the digits of the device's
// largest count, a text the editor's message length within the device's
// bytes; 0 where the form's length holds (a threshold).
int typedLength(const Field &field);

// The most decimals a figure in a unit of factor milliseconds shows of whole
// milliseconds: 3 for seconds, 0 for milliseconds, 5 for minutes (a minute's
// milliseconds written exactly, 0.00005 min being 3 ms).
int unitDecimals(qint64 factor);

// Whether a typed message character is one the editor and the device take.
bool messageCharAllowed(QChar c);

// The notice for a text the device cannot hold as given (untranslated,
// context "korvenaMain"): a character its encoding lacks, or too many
// bytes. Nothing when it fits.
std::optional<QString> textRefusal(const Field &field, const QString &text);

// What the device holds of a time field's value given in a unit of factor
// milliseconds: the field's own description, its request number counted in
// that unit.
DeviceField inUnit(const Field &field, qint64 factor);

// The whole milliseconds a time field's text stands for in a unit of factor
// milliseconds, when the device holds them; nothing for a text that is no
// plain decimal figure (blanks around it aside).
// - typed: the figure exactly, through the field's description in that unit
//   (inUnit). A figure whose milliseconds are not whole is refused, never
//   rounded: *why then names it ("1.0004 s is 1000.4 ms").
// - shown from the stored command and left alone: the figure stands for the
//   milliseconds the editor showed it for, rounded once (a minute's figure
//   shows some times only to its fifth decimal), so that the command goes
//   back as the device held it.
std::optional<qint64> milliseconds(const Field &field, const QString &text, qint64 factor, bool typed,
                                   QString *why = nullptr);

} // namespace EditorFields
