#include "nfcreaderport.h"

#include "link/serialinfo.h"

namespace NfcReaderPort {

bool isReader(const PortEntry &port)
{
    return port.description.contains(QLatin1String("USB-SERIAL"), Qt::CaseSensitive);
}

int firstReader(const QList<PortEntry> &ports)
{
    for (int i = 0; i < ports.size(); ++i) {
        if (isReader(ports.at(i)))
            return i;
    }
    return -1;
}

QList<PortEntry> portsOfType(const QList<PortEntry> &ports, int type)
{
    if (type != CONN_NFC)
        return ports;
    QList<PortEntry> readers;
    QList<PortEntry> others;
    for (const PortEntry &port : ports)
        (isReader(port) ? readers : others).append(port);
    return readers + others;
}

int typeOf(const QList<PortEntry> &ports, const PortEntry &port)
{
    if (isReader(port))
        return CONN_NFC;
    return firstReader(ports) >= 0 ? CONN_SERIAL : -1;
}

} // namespace NfcReaderPort
