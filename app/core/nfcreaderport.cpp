/*
 * Tells NFC readers from other serial ports by the description alone; the other functions all
 * build on isReader.
 */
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
    QList<PortEntry> chosen;
    for (const PortEntry &port : ports) {
        // For CONN_NFC this keeps the readers, for any other type the rest.
        if (isReader(port) == (type == CONN_NFC))
            chosen.append(port);
    }
    return chosen.isEmpty() ? ports : chosen;
}

int typeOf(const QList<PortEntry> &ports, const PortEntry &port)
{
    if (isReader(port))
        return CONN_NFC;
    // With no reader listed, a plain port stays undecided.
    return firstReader(ports) >= 0 ? CONN_SERIAL : -1;
}

} // namespace NfcReaderPort
