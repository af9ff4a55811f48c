#include "korvenaresources.h"

#include <QFile>

// Q_INIT_RESOURCE expands to a declaration that must not sit in a namespace.
static void registerCompiledResources()
{
    Q_INIT_RESOURCE(korvena);
}

void initKorvenaResources()
{
    // Registering twice would list every file twice; once is enough.
    static const bool registered = (registerCompiledResources(), true);
    Q_UNUSED(registered)
}

QString applicationStyleSheet()
{
    QFile file(QStringLiteral(":/new/image/korvenaElement.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}
