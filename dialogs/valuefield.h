#pragma once

class QLineEdit;
class QString;

// The read-out field of a table row (a channel's fetched value) shows its
// whole text. The form draws it for one short number; a longer value (two
// registers read as "1011,1018") widens it into the room the row's other
// parts can spare, then into the blank block the form sets before it to space
// the columns, and where that is not enough is set in smaller type, down to
// seven tenths of the form's; a shorter one gives room, block and size back. A
// value wider still (many registers) shows from its first character, and
// whole in the field's tool tip.
namespace ValueField {

void show(QLineEdit *field, const QString &text);

} // namespace ValueField
