#include "nfcreaderport.h"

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

} // namespace NfcReaderPort
