// The request kinds that hand over to worker routines: status (0), identity
// and clock (1), upgrade (2), factory reset (8) and power (26).

#include "worker/dvpthread.h"

#include "link/devicefield.h"
#include "link/nfcimage.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/modelflags.h"
#include "worker/valuenames.h"

#include <QStringList>

#include <cstring>

namespace {

// Register 205 (the LoRaWAN region index) in the parameter block.
constexpr int kRegionRegisterOffset = 768 + 205;

} // namespace

void dvpThread::kindReadStatus(const QVariantList &)
{
    GET_DEVICE_INFO gdi;
    if (connectionType == CONN_NFC) {
        if (detectTag() != 0)
            return;
        gdi.statusRead = true;
        // Read aside: a read that fails half-way leaves the held image whole,
        // so that it never mixes two reads, or two sensors.
        uint8_t read[NFC_IMAGE_SIZE] = {};
        const int r = qdvp->nfc_read_image(read);
        if (r == 0) {
            const QByteArray uid = qdvp->targetUid();
            const QByteArray identity = NfcImage::sensorIdentity(read);
            if (!heldTagUid.isEmpty() && (uid != heldTagUid || identity != heldSensor)) {
                // Another sensor on the reader: the window starts over before
                // it gets this one's record.
                forgetDevice();
                emit sensorChanged();
            }
            std::memcpy(nfcImage, read, sizeof read);
            std::memcpy(nfcImageAsRead, read, sizeof read);
            heldTagUid = uid;
            heldSensor = identity;
            // The region the sensor holds, for the image write's region check.
            sensorRegion = nfcImage[NFC_PARAM_OFFSET + kRegionRegisterOffset];
        }
        qdvp->nfc_map_param_image(nfcImage + NFC_PARAM_OFFSET);
        qdvp->nfc_set_image_base(nfcImage);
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
    const QString linkNameBefore = qdvp->productNameText();
    const int nameResult = readProductName(&name);
    if (nameResult == 0 && !nfcSession && !takesProductName(linkNameBefore, qdvp->productNameText())) {
        // Whether the device keeps a clock the program sets follows from
        // its model: a name that names none sets nothing, and changes
        // nothing the worker knows of the device.
        const int answer = qdvp->productNameText().isEmpty() ? MISFIT_EMPTY : MISFIT_LENGTH;
        qdvp->restoreProductNameText(linkNameBefore);
        report(answer, CMDERR_ANSWER_MISFIT,
               misfitText(answer == MISFIT_EMPTY, ValueNames::ofRead(PARAM_PRODUCT_NAME, QByteArray())));
        return;
    }
    productName = nameResult == 0 ? QString::fromUtf8(name) : QString();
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
    // The power byte is 0 (off) or 1 (on); anything else is not sent.
    const std::optional<qint64> power = DeviceField::bounded(1, 0, 1).units(requestMap(list).value(QStringLiteral("powerOn")));
    if (!power) {
        report(-1, CMDERR_SET_FIELD, tr("Power"));
        return;
    }
    const int powerOn = int(*power);
    const int r = qdvp->dvp_set_power(uint8_t(powerOn));
    if (powerOn != 0) {
        // A refused power-on is reported as such; the device stays off.
        if (r != 0) {
            emit retConnect(CONNECT_POWER, r);
            return;
        }
        pauseFor(WorkerPauses::PowerOn);
    } else {
        // The power-off request is not answered; the device drops the port.
        qdvp->dvp_set_auto_monitor(false);
        pauseFor(WorkerPauses::PowerOff);
        qdvp->auto_close_serialport();
        pauseFor(WorkerPauses::PowerOffClosed);
        qdvp->auto_reopen_serialport();
        qdvp->dvp_set_auto_monitor(true);
    }
    emit retConnect(CONNECT_POWER, 0);
}
