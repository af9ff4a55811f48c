#pragma once

// The filter lists the pages hand to a file dialog, in the form Qt's own
// dialog reads: filters apart by ";;", each a name followed by its patterns
// in parentheses ("File (*.bin)"). Qt takes a filter whose text goes on after
// its closing parenthesis ("File (*.bin);") as a list of bare patterns, which
// match no file name, so the dialog shows an empty folder.

#include <QString>
#include <QStringList>

namespace FileFilters {

// The filters of list as a file dialog is given them: each trimmed, the
// separators it ends with dropped, empty ones left out. Names and patterns
// stay as they were.
QString forDialog(const QString &list);

// The ending a file saved under the filter gets when its name has none:
// the extension of its first plain pattern ("json" of "File (*.json)"),
// empty for a filter without one ("ALL (*.*)"), as
// SavedFile::withFilterSuffix adds it.
QString suffixOf(const QString &filter);

// File names for a question, in the order given: "a", "a and b",
// "a, b and c".
QString namesInProse(const QStringList &names);

} // namespace FileFilters
