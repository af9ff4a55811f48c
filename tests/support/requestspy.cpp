/*
 * Listens to the window's accessDevice signal and keeps each request in one list, which the query
 * methods read back.
 */
#include "requestspy.h"

#include "app/korvenamain.h"

void RequestSpy::attach(korvenaMain *window)
{
    // Direct: recorded at the moment the window sends, in its order.
    connect(window, &korvenaMain::accessDevice, this,
            [this](int type, const QVariantList &list) { requests.append({type, list}); }, Qt::DirectConnection);
}

QList<int> RequestSpy::kinds() const
{
    QList<int> out;
    for (const Request &r : requests)
        out.append(r.kind);
    return out;
}

// i must be below size(): at() accepts no index past the end.
QVariantMap RequestSpy::map(int i) const
{
    const QVariantList &list = requests.at(i).list;
    return list.isEmpty() ? QVariantMap() : list.at(0).toMap();
}
