// The request kinds that hand over to worker routines: status (0), identity
// and clock (1), upgrade (2), factory reset (8) and power (26).

#include "worker/dvpthread.h"

#include "link/nfcimage.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"

#include <QStringList>

namespace {

// Register 205 (the LoRaWAN region index) in the parameter block.
constexpr int kRegionRegisterOffset = 768 + 205;

} // namespace

void dvpThread::kindReadStatus(const QVariantList &)
{
    GET_DEVICE_INFO gdi;
    if (connectionType == CONN_NFC) {
        if (checkDevBeforeOpt() != 0)
            return;
        gdi.statusRead = true;
        const int r = qdvp->nfc_read_image(nfcImage);
        qdvp->nfc_map_param_image(nfcImage + NFC_PARAM_OFFSET);
        qdvp->nfc_set_image_base(nfcImage);
        // The region the sensor holds, for the image write's region check.
        sensorRegion = r == 0 ? nfcImage[NFC_PARAM_OFFSET + kRegionRegisterOffset] : -1;
        emit retConnect(CONNECT_NFC_READ, r);
        if (r == 0)
            getStatusPageData(gdi);
        qdvp->pn532_deinit();
        return;
    }
    gdi.statusRead = true;
    getStatusPageData(gdi);
}

void dvpThread::kindSyncTime(const QVariantList &list)
{
    QByteArray name;
    productName = qdvp->dvp_get_product_name(&name) == 0 ? QString::fromUtf8(name) : QString();
    QByteArray part;
    qdvp->dvp_get_part_number(&part);
    const QStringList fields = QString::fromUtf8(part).split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (fields.size() >= 2)
        setSupportModel(fields.at(1));
    setRefused(setDeviceTime(list, productName), tr("Device Time"));
}

void dvpThread::kindUpgrade(const QVariantList &list)
{
    upgradeDevice(list);
}

void dvpThread::kindFactoryReset(const QVariantList &list)
{
    resetDevice(list, true);
    emit waitingVisible(false);
}

void dvpThread::kindPower(const QVariantList &list)
{
    if (nfcSession) {
        nfcOnOffDevice(list);
        return;
    }
    const int powerOn = requestMap(list).value(QStringLiteral("powerOn")).toInt();
    const int r = qdvp->dvp_set_power(uint8_t(powerOn));
    if (powerOn != 0) {
        // A refused power-on is reported as such; the device stays off.
        if (r != 0) {
            emit retConnect(CONNECT_POWER, r);
            return;
        }
        delayMs(Timing::ms(Timing::PowerOnPause));
    } else {
        // The power-off request is not answered; the device drops the port.
        qdvp->dvp_set_auto_monitor(false);
        delayMs(Timing::ms(Timing::PowerOffPause));
        qdvp->auto_close_serialport();
        delayMs(Timing::ms(Timing::PowerOffPortClosed));
        qdvp->auto_reopen_serialport();
        qdvp->dvp_set_auto_monitor(true);
    }
    emit retConnect(CONNECT_POWER, 0);
}
