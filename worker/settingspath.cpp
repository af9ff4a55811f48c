/*
 * Builds the path of config.ini from a directory override shared under a mutex, falling back to
 * the application's own directory while that override is empty.
 */
#include "settingspath.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace SettingsPath {

namespace {
QMutex mutex;
QString overrideDir;
} // namespace

QString filePath()
{
    QMutexLocker lock(&mutex);
    const QString dir = overrideDir.isEmpty() ? QCoreApplication::applicationDirPath() : overrideDir;
    return QDir(dir).filePath(QStringLiteral("config.ini"));
}

void setDirectory(const QString &dir)
{
    QMutexLocker lock(&mutex);
    overrideDir = dir;
}

} // namespace SettingsPath
