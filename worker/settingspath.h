#pragma once

// The place of "config.ini" under its earlier name: the settings file class
// (link/settingsfile.h) owns it, and these only hand over to it.

#include "link/settingsfile.h"

namespace SettingsPath {

inline QString filePath()
{
    return SettingsFile::defaultPath();
}

inline void setDirectory(const QString &dir)
{
    SettingsFile::setDirectory(dir);
}

} // namespace SettingsPath
