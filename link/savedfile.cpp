#include "link/savedfile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace SavedFile {

bool write(const QString &path, const QByteArray &bytes, Access access, QIODevice::OpenMode mode, QString *error)
{
    QSaveFile file(path);
    auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | mode))
        return fail();
    // Narrowed before the first byte goes in; the new file keeps this when
    // it takes the name.
    if (access == OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail();
    if (file.write(bytes) != bytes.size())
        return fail();
    // The bytes may still sit in the buffer; a full disk shows here.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString withFilterSuffix(const QString &name, const QString &filters, const QString &selectedFilter)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    QString filter = selectedFilter;
    if (filter.isEmpty())
        filter = filters.split(QStringLiteral(";;")).value(0);
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    if (!match.hasMatch())
        return name;
    return name + QLatin1Char('.') + match.captured(1);
}

} // namespace SavedFile
