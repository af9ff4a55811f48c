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

int firstChoice(const QList<PortEntry> &listed, int type)
{
    if (listed.isEmpty())
        return -1;
    // The reader's port sorts first by its name's number as often as not;
    // under "General" it would be opened as a cable, and the login would
    // wait out its replies before the port failed.
    if (type != CONN_NFC) {
        for (int i = 0; i < listed.size(); ++i) {
            if (!isReader(listed.at(i)))
                return i;
        }
    }
    return 0;
}

} // namespace NfcReaderPort
