// The dispatcher's frame: the entry of every request (re-login of a cabled
// connection, bound check), the table of request kinds, and the kinds that
// need nothing but the link: reconnect (5), none (6) and reboot (7).

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "link/timingpolicy.h"

namespace {

// One row per request kind, in kind order; every kind has its handler.
const dvpThread::KindHandler kKindHandlers[ACCESS_KIND_COUNT] = {
    &dvpThread::kindReadStatus,           // 0  ACCESS_READ_STATUS
    &dvpThread::kindSyncTime,             // 1  ACCESS_SYNC_TIME
    &dvpThread::kindUpgrade,              // 2  ACCESS_UPGRADE
    &dvpThread::kindWriteCommands,        // 3  ACCESS_WRITE_COMMANDS
    &dvpThread::kindReadCommands,         // 4  ACCESS_READ_COMMANDS
    &dvpThread::kindReconnect,            // 5  ACCESS_RECONNECT
    &dvpThread::kindNone,                 // 6  ACCESS_NONE
    &dvpThread::kindReboot,               // 7  ACCESS_REBOOT
    &dvpThread::kindFactoryReset,         // 8  ACCESS_FACTORY_RESET
    &dvpThread::kindWriteGeneral,         // 9  ACCESS_WRITE_GENERAL
    &dvpThread::kindReadGeneral,          // 10 ACCESS_READ_GENERAL
    &dvpThread::kindReadP4Item,           // 11 ACCESS_READ_P4_ITEM
    &dvpThread::kindReadP4Page,           // 12 ACCESS_READ_P4_PAGE
    &dvpThread::kindWriteP4Page,          // 13 ACCESS_WRITE_P4_PAGE
    &dvpThread::kindWriteLorawan,         // 14 ACCESS_WRITE_LORAWAN
    &dvpThread::kindReadLorawan,          // 15 ACCESS_READ_LORAWAN
    &dvpThread::kindReadServerStatus,     // 16 ACCESS_READ_SERVER_STATUS
    &dvpThread::kindWriteSerial,          // 17 ACCESS_WRITE_SERIAL
    &dvpThread::kindReadSerial,           // 18 ACCESS_READ_SERIAL
    &dvpThread::kindReadDtuStatus,        // 19 ACCESS_READ_DTU_STATUS
    &dvpThread::kindWriteChannels,        // 20 ACCESS_WRITE_CHANNELS
    &dvpThread::kindReadChannels,         // 21 ACCESS_READ_CHANNELS
    &dvpThread::kindReadChannelValue,     // 22 ACCESS_READ_CHANNEL_VALUE
    &dvpThread::kindWriteApplication,     // 23 ACCESS_WRITE_APPLICATION
    &dvpThread::kindReadApplication,      // 24 ACCESS_READ_APPLICATION
    &dvpThread::kindCertFile,             // 25 ACCESS_CERT_FILE
    &dvpThread::kindPower,                // 26 ACCESS_POWER
    &dvpThread::kindReadSensorSettings,   // 27 ACCESS_READ_SENSOR_SETTINGS
    &dvpThread::kindWriteSensorSettings,  // 28 ACCESS_WRITE_SENSOR_SETTINGS
};

} // namespace

dvpThread::KindHandler dvpThread::handlerFor(int type)
{
    if (unsigned(type) >= unsigned(ACCESS_KIND_COUNT))
        return nullptr;
    return kKindHandlers[type];
}

void dvpThread::runRequest(int type, const QVariantList &list)
{
    if (!qdvp) {
        failRunning();
        return;
    }
    // A port that went away ends every request queued behind the one that
    // noticed it, at once and as a failed entry login ends one: each would
    // only fail on the closed port (a cabled request a reply wait for each of
    // its frames, an NFC one after all its reader pauses).
    // The device forgets a login after a while; every cabled request logs in
    // again first, even one of a kind that does nothing.
    if (qdvp->isPortLost()) {
        emit waitingVisible(false);
        report(-1, CMDERR_DISCONNECTED, QString());
        return;
    }
    if (!nfcSession && loginAgain() != 0) {
        emit waitingVisible(false);
        // A login unanswered or refused on a port still there never carried
        // the request either: the window says that nothing of it reached the
        // device, and why.
        report(loginFailureCount(), CMDERR_DISCONNECTED, QString());
        return;
    }
    // A page's write first finds out whether the device still holds what
    // the page read of the values it replaces.
    if (!checkBeforeWrite(type, list))
        return;
    if (const KindHandler handler = handlerFor(type))
        (this->*handler)(list);
}

void dvpThread::kindReconnect(const QVariantList &)
{
    emit retConnect(CONNECT_LOGIN, loginAgain());
}

void dvpThread::kindNone(const QVariantList &list)
{
    // Asked with "checkSensor" over the reader (the configuration export):
    // the tag must still be the sensor whose image is held, as before a
    // write; its failures are reported as a write's are, and nothing is
    // written.
    if (!nfcSession || !requestMap(list).value(QStringLiteral("checkSensor")).toBool())
        return;
    if (checkDevBeforeOpt() == 0)
        qdvp->pn532_deinit();
}

void dvpThread::kindReboot(const QVariantList &)
{
    // The reboot request is not answered; its result is always 0, and it is
    // the count of a failed keep-alive's report.
    const int rebootResult = qdvp->dvp_send_reboot_request();
    pauseFor(WorkerPauses::RebootKeepAlive);
    if (qdvp->dvp_send_keepalive() != 0)
        report(rebootResult, CMDERR_CONNECT, QString());
}
