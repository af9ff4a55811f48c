#pragma once

// Texts that wrap over lines keep a count and a figure whole: "(1 of 2)",
// "8.0 MB", "37 %" never end one line and begin the next.

#include <QString>

namespace WholeCounts {

// text with the blanks inside a count ("1 of 2") and between a figure and
// its unit ("8.0 MB", "37 %", "500 ms") made non-breaking. Everything else
// stays as it was.
QString keepWhole(const QString &text);

} // namespace WholeCounts
