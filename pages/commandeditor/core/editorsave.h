#pragma once

// What the command editor's Save makes of its widgets (an EditorSnapshot):
// the checks of the fields, the command map, the sentence for the command
// table, the checks against the other commands, and the unit choices kept in
// the settings file per row.
//
// Times are whole milliseconds, held as a double, which keeps every whole
// number a device can store exactly: a typed figure (with decimals in its
// unit, "1.5" s) times the unit's length exactly, or a refusal where that
// is no whole number; the stored command's figure, left as shown, its
// milliseconds rounded once (EditorFields::milliseconds).

#include "pages/commandeditor/core/editorsnapshot.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace EditorSave {

// The red border of a refused field.
QString invalidFieldStyle();

// The longest accepted time of a unit text ("ms", "s", "min"): one day; 0
// for any other text (no range check).
double unitLimit(const QString &unitText);

// The figure of a time field as typed (trimmed); false for a text that is
// no plain decimal number.
bool readFigure(const QString &text, double *figure);
// Milliseconds of a figure in a unit of factor milliseconds, rounded.
qint64 toMilliseconds(double figure, qint64 factor);

// The analog inputs' scale as last read from the device (texts; one that is
// no number counts as 0).
struct AnalogScale {
    QString low1, high1, low2, high2;
};

// The field stage of Save: the fields to mark, the message to show (empty
// for none) and whether Save ends here.
struct FieldCheck {
    QStringList marked;
    QString message;
    // The field the message is about (an object name), which the notice
    // names; empty for a message about no one field.
    QString field;
    bool stop = false;
    // Stopped for a field left empty (the message says it is required).
    bool empty = false;
};
FieldCheck checkFields(const EditorSnapshot &editor, const AnalogScale &scale);

// No condition, or no first action: Save stores nothing.
bool isEmptyCommand(const EditorSnapshot &editor);

// The command map of a command that is not empty.
QVariantMap buildCommand(const EditorSnapshot &editor);

// The condition's phrase, as handed to the sentence (untrimmed).
QString conditionText(const EditorSnapshot &editor);
// Action row 1, 2 or 3's phrase (untrimmed).
QString actionText(const EditorSnapshot &editor, int row);
// The finished sentence for the command table.
QString describe(const EditorSnapshot &editor);

// The command stage: the message that refuses the built command against the
// list (same trigger as another row, a repeated action, a restart on
// restart), or empty.
QString checkCommand(const QVariantMap &command, const QVariantList &list, int editedRow);

// The ten unit indexes of the row's settings group.
QVariantMap commandUnits(const EditorSnapshot &editor);

} // namespace EditorSave
