#include "core/portorder.h"

#include <utility>

namespace PortOrder {

int portNumber(const QString &name)
{
    return name.mid(3).toInt(nullptr, 10);
}

QList<PortEntry> listed(const QList<PortEntry> &ports)
{
    QList<PortEntry> list;
    for (const PortEntry &port : ports) {
        if (!port.manufacturer.isEmpty())
            list.append(port);
    }
    // Each position takes the smallest number of the ports after it, exchanging
    // whenever a later one is smaller than the one it holds at the moment.
    for (int k = 0; k < list.size(); ++k) {
        for (int i = k + 1; i < list.size(); ++i) {
            if (portNumber(list.at(i).name) < portNumber(list.at(k).name))
                std::swap(list[k], list[i]);
        }
    }
    return list;
}

} // namespace PortOrder
