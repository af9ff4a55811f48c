// The request kinds that hand over to worker routines: status (0), identity
// and clock (1), upgrade (2), factory reset (8) and power (26).

#include "worker/dvpthread.h"

#include "link/qdvp.h"

void dvpThread::kindReadStatus(const QVariantList &)
{
    // The NFC road (reader, tag, image read) is not built yet.
    if (connectionType == CONN_NFC)
        return;
    GET_DEVICE_INFO gdi;
    gdi.statusRead = true;
    getStatusPageData(gdi);
}
