#pragma once

// One row of a connection set taken off for a while: the guard disconnects
// the row when it is made and connects it again when it goes, on whatever
// path the scope is left, storing the new connection in the same entry of the
// set, so that whoever later removes the set removes the new row too.
//
// Only the row it took off is put back. An entry that was not connected to
// begin with (no set made yet, or the set removed) stays as it is, and so
// does one that someone replaced with a live row meanwhile (a new set made);
// a set that was removed while the guard lived gets nothing back. That way
// the guard never leaves two rows between the same signal and slot.
//
//     {
//         DetachedRow detached(connectionSet, 0, [this] { return connectRequests(); });
//         ... signals on that row reach nobody here ...
//     }   // the row is back, and connectionSet[0] holds it

#include <QMetaObject>
#include <QVector>

#include <functional>

class DetachedRow
{
public:
    using Attach = std::function<QMetaObject::Connection()>;

    DetachedRow(QVector<QMetaObject::Connection> &set, int index, Attach attach);
    ~DetachedRow();

    DetachedRow(const DetachedRow &) = delete;
    DetachedRow &operator=(const DetachedRow &) = delete;

    // True when the guard took a connected row off (and will put it back).
    bool detached() const { return took; }

private:
    QVector<QMetaObject::Connection> &set;
    int index;
    Attach attach;
    bool took = false;
};
