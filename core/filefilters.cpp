/*
 * Cleans filter lists for file dialogs, extracts a filter's extension and joins file names into
 * prose, each function working from its argument alone.
 */
#include "core/filefilters.h"

#include <QRegularExpression>
#include <QStringList>

namespace FileFilters {

QString forDialog(const QString &list)
{
    QStringList filters;
    for (QString filter : list.split(QStringLiteral(";;"))) {
        filter = filter.trimmed();
        // Trimming after each cut exposes a separator behind blanks: "File (*.bin); ;" takes two
        // passes.
        while (filter.endsWith(QLatin1Char(';')))
            filter = filter.chopped(1).trimmed();
        if (!filter.isEmpty())
            filters.append(filter);
    }
    return filters.join(QStringLiteral(";;"));
}

QString suffixOf(const QString &filter)
{
    // Read as SavedFile::withFilterSuffix reads it, so that what the dialog
    // shows is what the save adds.
    static const QRegularExpression plain(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    // Matching stops at the next dot, so "*.tar.gz" gives "tar".
    return plain.match(filter).captured(1);
}

QString namesInProse(const QStringList &names)
{
    // value(0) returns an empty string for an empty list, where first() would assert.
    if (names.size() < 2)
        return names.value(0);
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + names.last();
}

} // namespace FileFilters
