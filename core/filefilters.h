#pragma once

// The filter lists the pages hand to a file dialog, in the form Qt's own
// dialog reads: filters apart by ";;", each a name followed by its patterns
// in parentheses ("File (*.bin)"). Qt takes a filter whose text goes on after
// its closing parenthesis ("File (*.bin);") as a list of bare patterns, which
// match no file name, so the dialog shows an empty folder.

#include <QString>

namespace FileFilters {

// The filters of list as a file dialog is given them: each trimmed, the
// separators it ends with dropped, empty ones left out. Names and patterns
// stay as they were.
QString forDialog(const QString &list);

} // namespace FileFilters
