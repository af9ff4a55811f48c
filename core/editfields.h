#pragma once

// The main window's line edits whose text goes to a device as it is, each
// with the description of the value it becomes (worker/describedvalues.h):
// the edits take their byte limits, encodings, widths and ranges from the
// same row the worker's encoders use, and a save refuses a text the device
// cannot hold with the page's usual kind of notice.

#include "link/devicefield.h"

#include <QString>
#include <QVector>

#include <optional>

namespace EditFields {

struct Edit {
    const char *edit;  // object name
    const char *area;  // DescribedValues area; "server" and "rs232" take the address form
    const char *key;   // request-map key
};

// Every described edit of the main form, in form order.
const QVector<Edit> &edits();

// The description of an edit's value; textForm picks the server addresses'
// text form. Null for an edit without one.
const DeviceField *fieldOf(const QString &edit, bool textForm = false);

// Characters the page must be able to show of any value the device can hold
// in the edit (its digits, hex digits or bytes): an edit's maximum length
// below this would cut a device's value when shown.
int displayLength(const DeviceField &field);

// The notice of a text the device cannot hold as given (untranslated,
// context "korvenaMain"), or nothing when it fits. An empty address is the
// page's "none" and fits.
std::optional<QString> refusal(const DeviceField &field, const QString &text);
// The same for a text typed over one the device holds (held: the value a
// read kept): a held text in another 8-bit encoding keeps it where every
// character typed has a byte there (DeviceField::editedBytes).
std::optional<QString> refusal(const DeviceField &field, const QString &text, const QVariant &held);

} // namespace EditFields
