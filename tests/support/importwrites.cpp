/*
 * Reduces a spy's recorded requests to the writes, in the order sent; the kinds and maps are taken
 * from that reduced list, so an index counts writes and not requests.
 */
#include "importwrites.h"

#include "worker/records.h"

QList<RequestSpy::Request> writesOf(const RequestSpy &spy)
{
    QList<RequestSpy::Request> out;
    for (const RequestSpy::Request &r : spy.requests) {
        // A kind not named here counts as a write, so a further read kind has to be added to this
        // condition.
        if (r.kind != ACCESS_READ_P4_PAGE && r.kind != ACCESS_READ_LORAWAN && r.kind != ACCESS_READ_SENSOR_SETTINGS
            && r.kind != ACCESS_READ_STATUS)
            out.append(r);
    }
    return out;
}

QList<int> writeKinds(const RequestSpy &spy)
{
    QList<int> kinds;
    for (const RequestSpy::Request &r : writesOf(spy))
        kinds.append(r.kind);
    return kinds;
}

QVariantMap writeMap(const RequestSpy &spy, int i)
{
    const QList<RequestSpy::Request> writes = writesOf(spy);
    return i < writes.size() && !writes.at(i).list.isEmpty() ? writes.at(i).list.first().toMap() : QVariantMap();
}
