/*
 * Opens the ini file anew on each call and keeps no copy; an absent key gives an empty text.
 */
#include "defaultpassword.h"

#include "worker/settingspath.h"

#include <QSettings>

namespace DefaultPassword {

QString value()
{
    QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kGroup));
    const QString password = settings.value(QLatin1String(kKey)).toString();
    settings.endGroup();
    return password;
}

} // namespace DefaultPassword
