#pragma once

// The command editor's widgets as one value, taken once when Save is
// pressed: for each widget by object name whether it is shown on screen,
// its text, and for a combo its current index, text and item data. The
// checks, the command map and the description are pure functions of it.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

struct FieldState {
    bool visible = false;
    QString text;        // line edit, text edit (plain), time edit (as shown), combo (current text)
    int index = -1;      // combo: current index
    QVariant data;       // combo: current item data
    bool checked = false;  // check box
    // Text changed from what the editor showed of the stored command: the
    // editor's own ranges hold for what the user types, the device's for
    // every value.
    bool edited = true;
};

class EditorSnapshot
{
public:
    // The widgets Save reads, by object name.
    static const QStringList &fieldNames();

    void set(const QString &name, const FieldState &state) { fields.insert(name, state); }
    FieldState &operator[](const QString &name) { return fields[name]; }
    // An unknown name reads as a hidden, empty widget.
    const FieldState &at(const QString &name) const;

    bool visible(const QString &name) const { return at(name).visible; }
    QString text(const QString &name) const { return at(name).text; }
    int index(const QString &name) const { return at(name).index; }
    // A combo's code: its current item data as an integer, 0 without one.
    int code(const QString &name) const { return at(name).data.toInt(); }

private:
    QHash<QString, FieldState> fields;
};
