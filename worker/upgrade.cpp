// Firmware upgrade, factory reset and the device clock.

#include "worker/dvpthread.h"
#include "worker/modelflags.h"
#include "worker/settingfields.h"

#include "link/qdvp.h"
#include "link/regularfile.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "worker/aescipher.h"
#include "worker/imageheader.h"

#include <QDateTime>
#include <QFile>
#include <QThread>

namespace {


// The sensor's password as the user entered it for an NFC command.
QString enteredPassword(const QVariantList &list)
{
    return dvpThread::requestMap(list).value(QStringLiteral("password")).toString();
}

const uint8_t *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

} // namespace

int dvpThread::zoneTenths(const QDateTime &local)
{
    return local.offsetFromUtc() / 360;
}

void dvpThread::upgradeDevice(const QVariantList &list)
{
    const QString imageKey = SettingsFile().imageKey();
    cipher.reset(new AesCipher(imageKey));
    const QString imageName = requestMap(list).value(QStringLiteral("imageName")).toString();
    const bool sensorProduct = isSensorName(productName);
    const int headerLength = ImageHeaders::headerLengthFor(sensorProduct);

    if (!AesCipher::isValidImageKey(imageKey)) {
        // Without the key the image cannot be read; nothing goes to the
        // device. The one report names the missing key: the file itself may
        // be fine.
        emit upgradeProgress(UPGRADE_NOT_STARTED);
        report(-1, CMDERR_FILE,
                          tr("No firmware image key is set (config.ini, group \"Upgrade\", key \"imageKey\", "
                             "16 characters). The upgrade"));
        return;
    }

    QFile file;
    // Only a regular file: a named pipe would hold the worker until
    // something wrote to it, a device would never end.
    if (!RegularFile::openForReading(file, imageName)) {
        emit upgradeProgress(UPGRADE_FILE_ERROR);
        return;
    }
    const qint64 fileLength = file.size();
    file.close();
    if (fileLength > qint64(INT32_MAX) - 16) {
        // More than one buffer can hold.
        emit upgradeProgress(UPGRADE_NO_MEMORY);
        return;
    }
    QByteArray image;
    ImageHeader header;
    if (fileLength < headerLength || !cipher->decryptImageFile(AesCipher::Decipher, imageName, image)
        || !ImageHeaders::parse(image.left(int(fileLength)), sensorProduct, header)) {
        // An image without a whole header has nothing to send.
        emit upgradeProgress(UPGRADE_FILE_ERROR);
        return;
    }
    emit upgradeProgress(1);

    // The monitor must not close or reopen the port while the image goes out.
    qdvp->dvp_set_auto_monitor(false);

    if (nfcSession) {
        imageSize = uint32_t(fileLength);
        const int checked = checkDevBeforeOpt();
        if (checked != 0) {
            // The check has said why (no reader, no tag, another sensor):
            // the upgrade window only closes, with no box of its own. No
            // transfer was tried. Another sensor on the reader closes the
            // window through its own report, after which the window reads
            // that sensor.
            if (checked != NFC_SENSOR_CHANGED)
                emit upgradeProgress(UPGRADE_NOT_STARTED);
            qdvp->dvp_set_auto_monitor(true);
            return;
        }
        // A password the sensor refuses in one form starts the upgrade again
        // in the other.
        const int r = nfcWriteOutcome(withSensorPassword(enteredPassword(list), [&](const QByteArray &password) {
            QByteArray field = password.left(6);
            field.append(6 - field.size(), '\0');
            if (qdvp->nfc_upgrade_start(bytesOf(field), field.size(), bytesOf(field), field.size()) != 0)
                emit upgradeProgress(UPGRADE_NFC_STARTED);
            // The sensor prepares its flash; the reader stays selected meanwhile.
            Timing::sleepMs(Timing::ms(Timing::NfcUpgradePause));
            return qdvp->nfc_write_firmware(bytesOf(image), uint32_t(fileLength), bytesOf(password), password.size());
        }));
        if (r == 0) {
            emit upgradeProgress(99);
            emit upgradeProgress(UPGRADE_DONE);
        } else if (r == 3) {
            report(3, CMDERR_NFC_WRITE, QString());
        } else if (r == NFC_WRITE_UNANSWERED) {
            // The reader is still there: the sensor had the whole image.
            emit upgradeProgress(UPGRADE_UNANSWERED);
        } else {
            // Every other outcome is a failed transfer the window must show.
            emit upgradeProgress(UPGRADE_TRANSFER_FAILED);
        }
        qdvp->pn532_deinit();
        tellReaderLostAfterAnswer(r);
        qdvp->dvp_set_auto_monitor(true);
        return;
    }

    if (qdvp->dvp_send_image_begin() != 0) {
        emit upgradeProgress(UPGRADE_BEGIN_FAILED);
        qdvp->dvp_set_auto_monitor(true);
        return;
    }
    emit upgradeProgress(2);
    qdvp->auto_close_serialport();
    pauseFor(WorkerPauses::UpgradeLoader);
    qdvp->auto_reopen_serialport();
    qdvp->dvp_set_auto_monitor(true);
    // A port that does not come back went while it was closed: the window's
    // serial page says so before the failure's box does.
    if (!qdvp->serialPort() || !qdvp->serialPort()->isOpen())
        emit portGone();

    if (qdvp->dvp_send_image_info(header.first, bytesOf(header.tag), &header.valueA, &header.valueB) != 0) {
        emit upgradeProgress(UPGRADE_TRANSFER_FAILED);
        return;
    }
    emit upgradeProgress(3);
    imageSize = uint32_t(fileLength - headerLength);
    if (qdvp->dvp_send_upgrade_image(bytesOf(image) + headerLength, imageSize) != 0) {
        emit upgradeProgress(UPGRADE_TRANSFER_FAILED);
        return;
    }
    emit upgradeProgress(99);
    pauseFor(WorkerPauses::UpgradeEnd);
    if (qdvp->dvp_send_image_end() != 0) {
        emit upgradeProgress(UPGRADE_TRANSFER_FAILED);
        return;
    }
    pauseFor(WorkerPauses::UpgradeCheck);
    emit upgradeProgress(UPGRADE_DONE);
}

void dvpThread::resetDevice(const QVariantList &list, bool reportReset)
{
    // A write's plan ends where the write would reset the device: the reset
    // takes the port down and up, and writes nothing a page read.
    if (planning)
        return;
    if (nfcSession) {
        if (checkDevBeforeOpt() != 0)
            return;
        const int r = nfcWriteOutcome(withSensorPassword(enteredPassword(list), [&](const QByteArray &password) {
            return qdvp->nfc_factory_reset(bytesOf(password), password.size());
        }));
        if (r == 0) {
            pauseFor(WorkerPauses::NfcResetRestart);
            emit waitingVisible(false);
        } else if (r == 3 || r == NFC_WRITE_UNANSWERED) {
            // Refused, or taken whole and never answered: the sensor may
            // have reset, which is no failed reset.
            report(r, CMDERR_NFC_WRITE, QString());
        } else {
            // Refused, or the tag gone on the way: either way not reset.
            emit upgradeProgress(RESET_FAILED);
        }
        qdvp->pn532_deinit();
        tellReaderLostAfterAnswer(r);
        return;
    }

    if (qdvp->dvp_send_factory_reset() != 0) {
        // The whole frame went out on a port that stayed, and no answer
        // came: the device acts on the reset before it answers, so it may
        // have reset, the one that ends a region change as well. A port
        // that went is a pulled cable.
        if (!qdvp->isPortLost() && qdvp->serialPort() && qdvp->serialPort()->isOpen()
            && !qdvp->replyHasArrived() && !Timing::stopRequested()) {
            report(1, CMDERR_UNANSWERED, QString());
            return;
        }
        emit upgradeProgress(RESET_FAILED);
        return;
    }
    emit waitingVisible(true);
    // The node models keep their port through the restart.
    const bool node = isRk44Node(productName);
    if (!node)
        qdvp->dvp_set_auto_monitor(false);
    pauseFor(WorkerPauses::ResetStarting);
    if (isSeries5 || hasReportInterval) {
        qdvp->auto_close_serialport();
        pauseFor(WorkerPauses::ResetRestartClosed);
        qdvp->auto_reopen_serialport();
    } else {
        pauseFor(WorkerPauses::ResetRestartOpen);
    }
    if (!node)
        qdvp->dvp_set_auto_monitor(true);
    if (loginAgain() != 0) {
        report(loginFailureCount(), CMDERR_CONNECT, QString());
        return;
    }
    // The reset is done whatever the clock does: the login report below
    // makes the window set the clock again, and that request reports it.
    setDeviceTime(list, productName);
    emit retConnect(CONNECT_LOGIN, 0);
    if (reportReset)
        emit upgradeProgress(RESET_DONE);
}

int dvpThread::setDeviceTime(const QVariantList &list, const QString &name)
{
    if (isSensorName(name))
        return nfcSetDevTime(list);
    auto at = [&name](int i) { return i < name.size() ? name.at(i) : QChar(); };
    if (at(2) == QLatin1Char('5'))
        return 0;
    if (at(2) == QLatin1Char('4') && at(3) == QLatin1Char('4'))
        return 0;
    const QDateTime utc = QDateTime::currentDateTime().toUTC();
    DeviceDateTime v;
    v.second = uint8_t(utc.time().second());
    v.minute = uint8_t(utc.time().minute());
    v.hour = uint8_t(utc.time().hour());
    v.day = uint8_t(utc.date().day());
    v.month = uint8_t(utc.date().month());
    v.year = uint16_t(utc.date().year());
    v.weekday = uint8_t(utc.date().dayOfWeek());
    return qdvp->dvp_set_device_datetime(v);
}
