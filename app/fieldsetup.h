#pragma once

// Applies one block of the field values and input rules (core/fieldrules.h)
// to the main window's form: item data of the code combos, validators of the
// line edits, and no context menu on the PIN and password fields. Widgets are
// found by object name in the window's index of its forms.

#include "core/fieldrules.h"

#include <QStringList>

class FormIndex;
class QWidget;

namespace FieldSetup {

// Returns what the form lacks (object names, or "name[item]" for a combo with
// too few items); an empty list when every field was there.
QStringList apply(const FormIndex &form, FieldRules::Block block);

// Gives every described edit (core/editfields.h) the limits of what the
// device holds: a text edit a validator of the device's bytes and encoding
// (on top of the pattern it already has), and every edit a maximum length
// that shows each value the device can hold whole. Returns the edits the
// form lacks.
QStringList applyDeviceLimits(const FormIndex &form);

// A paste or a drop that one of the window's line edits refuses is refused
// whole, with a notice beside the edit (dialogs/refusalnotice.h).
void watchRefusals(const FormIndex &form, QWidget *window);

} // namespace FieldSetup
