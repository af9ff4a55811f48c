/*
 * Defaults one environment variable; a value already set, even empty, stays.
 */
#include "app/startup.h"

#include <QByteArray>
#include <QtGlobal>

void prepareApplication()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
}
