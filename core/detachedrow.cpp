#include "detachedrow.h"

#include <QObject>

#include <utility>

DetachedRow::DetachedRow(QVector<QMetaObject::Connection> &set, int index, Attach attach)
    : set(set), index(index), attach(std::move(attach))
{
    if (index < 0 || index >= set.size() || !set.at(index))
        return;
    took = QObject::disconnect(set.at(index));
}

DetachedRow::~DetachedRow()
{
    if (!took)
        return;
    // The set may have been removed, or removed and made again, meanwhile.
    if (index >= set.size() || set.at(index))
        return;
    set[index] = attach();
}
