#pragma once

// What a page shows, as a map of the values a user sees by object name, and
// the texts the window says when a read or a save may have taken a repeated
// answer: for rows that compare a faulty line's page with the clean one's.

#include <QMap>
#include <QString>

class QWidget;

namespace ShownValues {

using Values = QMap<QString, QString>;

// Every edit's text, combo's text and data, check box's state and table
// cell, by object name (with the labels, for the status page, whose values
// are labels).
Values shownValues(QWidget *page, bool labels);

extern const char kUncertainRead[];
extern const char kUncertainWrite[];
// What a page says of a Save after its read ended uncertain.
extern const char kNotRead[];

} // namespace ShownValues
