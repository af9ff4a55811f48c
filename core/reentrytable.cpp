/*
 * Keeps the operations in a list searched from the front; add uses find to keep each name unique.
 */
#include "reentrytable.h"

bool ReentryTable::add(const QString &objectName, Operation operation)
{
    if (objectName.isEmpty() || !operation || find(objectName))
        return false;
    rows.append(Row{objectName, std::move(operation)});
    return true;
}

ReentryTable::Operation ReentryTable::find(const QString &objectName) const
{
    for (const Row &row : rows) {
        // The copy returned stays callable even if a later add reallocates rows.
        if (row.objectName == objectName)
            return row.operation;
    }
    return Operation();
}

QStringList ReentryTable::names() const
{
    QStringList out;
    for (const Row &row : rows)
        out.append(row.objectName);
    return out;
}
