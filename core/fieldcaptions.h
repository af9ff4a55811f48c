#pragma once

// What a page calls each of its line edits, in the page's own words: the
// label the form shows beside it, with the row or section it stands in
// where the label alone would not tell it from another of the page
// ("Description", "Server Address 1", "Conductivity Threshold: Over",
// "Channel 3: Name"). A refusal, whether a notice beside the edit or a
// save's message, names its field by it.

#include <QString>

namespace FieldCaptions {

// The caption of an edit (an object name of the main form or the sensor
// settings form), translated (context "korvenaMain"); empty for an edit
// without one (a file path, a read-only value).
QString of(const QString &edit);

// The refusal of a value of the edit, naming its field: "<caption>: <why>"
// ("Application Port: The field does not take the character "e"."); why
// as it is for an edit without a caption, or where why names it already
// ("Invalid value: Application Port is empty.").
QString named(const QString &edit, const QString &why);

// Every edit the table names, by object name: for the tests that check
// each of the forms' edits has one.
QStringList edits();

} // namespace FieldCaptions
