#pragma once

// "config.ini" lives next to the executable. Tests point it at a temporary
// directory with setDirectory(); everything reads and writes it through
// QSettings (INI format), which replaces the file atomically.

#include <QString>

namespace SettingsPath {

// The full path of "config.ini".
QString filePath();

// Overrides the directory (tests); an empty text restores the default.
void setDirectory(const QString &dir);

} // namespace SettingsPath
