// The operations on an NFC sensor: the reader and tag pre-check, the clock,
// the power switch and the write of the edited parameter image.

#include "worker/dvpthread.h"
#include "worker/loraregisters.h"
#include "worker/settingfields.h"
#include "worker/valuenames.h"

#include "link/nfcimage.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace {

const uint8_t *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

// Region names by the index in register 205; index 8 has none here.
const char *const kRegionNames[] = {"CN470", "EU433", "AS923", "AU915", "EU868", "KR920",
                                    "IN865", "US915", nullptr,  "CN779", "RU864"};
constexpr int kRegionNameCount = int(sizeof kRegionNames / sizeof kRegionNames[0]);

// Marks a value that the page hides.
const char kHiddenSentinel[] = "NOT VISIBLE VANTIREELVARONA";

constexpr int kRegionRegister = 205;
constexpr int kRegisterWindow = 768;  // block offset of register 0

// The parameter block's bytes the sensor moves by itself, without a read
// of its image: its LoRaWAN data rate, frame counters, address and session
// keys (LoraRegisters::movesItself), and the power flag the switch sets.
// As [offset, count] pairs in the block.
QVector<QPair<int, int>> movedBySensor()
{
    QVector<QPair<int, int>> out{{NfcImage::field(NfcImage::PowerFlag).offset, 1}};
    for (const QPair<int, int> &r : LoraRegisters::movingRanges(LoraLayout::Node))
        out.append({kRegisterWindow + r.first, r.second});
    return out;
}

bool isMovedBySensor(int at)
{
    static const QVector<QPair<int, int>> moved = movedBySensor();
    return std::any_of(moved.begin(), moved.end(),
                       [at](const QPair<int, int> &r) { return at >= r.first && at < r.first + r.second; });
}

// A text field from the device: up to its first zero byte.
QString fieldText(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

} // namespace

int dvpThread::detectTag()
{
    // Every operation on the sensor starts here: what an earlier one left
    // unanswered is none of its own.
    qdvp->clearUnansweredWrite();
    int r = qdvp->pn532_sam_configuration();
    emit retConnect(CONNECT_NFC_READER, r);
    if (r != 0)
        return r;
    r = qdvp->pn532_in_list_passive_target();
    emit retConnect(CONNECT_NFC_TAG, r);
    if (r != 0) {
        qdvp->nfc_map_param_image(nfcImage + NFC_PARAM_OFFSET);
        return r;
    }
    return 0;
}

int dvpThread::checkDevBeforeOpt(bool sameBlock)
{
    beginWriteCheck();
    int r = detectTag();
    if (r == 0)
        r = sameSensorAsHeld();
    if (r == 0 && sameBlock && !sensorHoldsWhatWasRead())
        r = CHANGED_ON_DEVICE;
    if (r == 0)
        writeCheckPassed();
    return r;
}

void dvpThread::beginWriteCheck()
{
    if (writeCheckOpen)
        return;
    writeCheckOpen = true;
    emit checkingBeforeWrite(true);
}

void dvpThread::writeCheckPassed()
{
    if (!writeCheckOpen)
        return;
    writeCheckOpen = false;
    emit checkingBeforeWrite(false);
}

int dvpThread::sameSensorAsHeld()
{
    // Another tag shows at once: its identifier comes with the detection
    // every operation makes anyway. A sensor behind the same identifier (a
    // tag moved to another sensor, a reader that reports no identifier) is
    // told by its own identity, which takes one parameter read: the write
    // that follows sends a whole parameter block, and a block of another
    // sensor would take that sensor's serial number, keys and region.
    tagImageNow.clear();
    bool same = !heldTagUid.isEmpty() && qdvp->targetUid() == heldTagUid;
    if (same) {
        uint8_t onTag[NFC_IMAGE_SIZE] = {};
        if (qdvp->nfc_read_params(onTag) != 0) {
            qdvp->pn532_deinit();
            emit retConnect(CONNECT_NFC_TAG, 1);
            return 1;
        }
        same = NfcImage::sensorIdentity(onTag) == heldSensor;
        tagImageNow = QByteArray(reinterpret_cast<const char *>(onTag), NFC_IMAGE_SIZE);
    }
    if (same)
        return 0;
    qdvp->pn532_deinit();
    report(NFC_SENSOR_CHANGED, CMDERR_NFC_WRITE, QString());
    return NFC_SENSOR_CHANGED;
}

void dvpThread::tellReaderLostAfterAnswer(int result)
{
    if (result != 0 || !nfcSession || !qdvp || !qdvp->isPortLost() || lostReaderTold)
        return;
    lostReaderTold = true;
    portLostInCall = false;
    emit commandError(LINK_LOST_WRITE_ANSWERED, CMDERR_LINK_LOST);
}

bool dvpThread::sensorHoldsWhatWasRead()
{
    if (tagImageNow.size() != NFC_IMAGE_SIZE)
        return true;
    // The parameter block, but for what the sensor moves by itself (the
    // power flag, its LoRaWAN counters, data rate and session): the write
    // carries the sensor's own of those where the page left them. A sensor
    // that holds the image as the program holds it now took an earlier
    // Write of these same edits without answering it: writing it again
    // changes nothing.
    const auto tagHolds = [&](const uint8_t *image) {
        for (int at = 0; at < NFC_PARAM_SIZE; ++at) {
            if (!isMovedBySensor(at) && uint8_t(tagImageNow.at(NFC_PARAM_OFFSET + at)) != image[NFC_PARAM_OFFSET + at])
                return false;
        }
        return true;
    };
    if (tagHolds(nfcImage))
        return true;
    for (int at = 0; at < NFC_PARAM_SIZE; ++at) {
        if (isMovedBySensor(at))
            continue;
        if (uint8_t(tagImageNow.at(NFC_PARAM_OFFSET + at)) == nfcImageAsRead[NFC_PARAM_OFFSET + at])
            continue;
        qdvp->pn532_deinit();
        report(CHANGED_ON_DEVICE, CMDERR_CHANGED, ValueNames::ofImage(at));
        return false;
    }
    return true;
}

int dvpThread::nfcWriteOutcome(int r) const
{
    return r == 1 && qdvp->isWriteUnanswered() && !qdvp->isPortLost() ? NFC_WRITE_UNANSWERED : r;
}

int dvpThread::nfcSetDevTime(const QVariantList &list)
{
    if (list.isEmpty())
        return 0;
    const QDateTime now = QDateTime::currentDateTime();
    const uint32_t unixTime = uint32_t(now.toSecsSinceEpoch());
    const int16_t zone = int16_t(zoneTenths(now));
    if (!nfcSession) {
        DeviceTime v;
        v.unixTime = unixTime;
        v.zoneTenths = zone;
        const int r = qdvp->dvp_set_device_time(v);
        if (r == 0)
            emit waitingVisible(false);
        return r;
    }
    // The tag's own reports (the phase, or the clock's result) say how it went.
    if (checkDevBeforeOpt() != 0)
        return 0;
    const int r = nfcWriteOutcome(withSensorPassword(
        requestMap(list).value(QStringLiteral("password")).toString(), [&](const QByteArray &password) {
            return qdvp->nfc_set_time(bytesOf(password), password.size(), unixTime, zone);
        }));
    qdvp->pn532_deinit();
    tellReaderLostAfterAnswer(r);
    report(r, CMDERR_NFC_TIME_SYNC, QString());
    emit waitingVisible(false);
    return 0;
}

void dvpThread::nfcOnOffDevice(const QVariantList &list)
{
    if (checkDevBeforeOpt() != 0)
        return;
    const QVariantMap map = requestMap(list);
    const bool on = map.value(QStringLiteral("powerOn")).toBool();
    const int r = nfcWriteOutcome(
        withSensorPassword(map.value(QStringLiteral("password")).toString(), [&](const QByteArray &password) {
            return on ? qdvp->nfc_power_on(bytesOf(password), password.size())
                      : qdvp->nfc_power_off(bytesOf(password), password.size());
        }));
    // The sensor switches its power with the reader's field still on it; a
    // sensor that refused the command, or never had it, has nothing to
    // switch, and the reader goes at once.
    if (r == 0 || r == NFC_WRITE_UNANSWERED)
        pauseFor(on ? WorkerPauses::NfcPowerOn : WorkerPauses::NfcPowerOff);
    qdvp->pn532_deinit();
    // A reader pulled after the sensor answered: it was switched, and the
    // loss says so before anything else of the request.
    tellReaderLostAfterAnswer(r);
    // A switch the sensor never answered has no power phase: neither the
    // new state nor the old one is known, and the report says so.
    if (r != NFC_WRITE_UNANSWERED)
        emit retConnect(CONNECT_POWER, r);
    if (r != 0)
        report(r, CMDERR_NFC_WRITE, QString());
}

bool dvpThread::nfcWriteFlash(const QVariantList &list, bool checkLora)
{
    const QVariantMap map = requestMap(list);
    nfcImage[NFC_DEVICE_CMD_OFFSET] = uint8_t(map.value(QStringLiteral("deviceCmd")).toInt());
    if (checkLora) {
        uint8_t registers[256] = {};
        qdvp->dvp_get_lora_registers(106, 100, registers, sizeof registers);
        // The LoRaWAN write has already stored the new region name in the
        // image, so the register now agrees with the page. What counts is the
        // region the sensor itself holds: the one of the image as read.
        const int region = sensorRegion >= 0 ? sensorRegion : registers[99];
        const QString frequenceName = map.value(QStringLiteral("frequenceName")).toString();
        const bool changed = region < kRegionNameCount && kRegionNames[region]
                             && frequenceName != QLatin1String(kRegionNames[region]);
        if (changed) {
            nfcImage[NFC_DEVICE_CMD_OFFSET] = NFC_WRITE_REGION_CHANGED;
            pauseFor(WorkerPauses::NfcRegionChange);
        } else {
            const QVariant joinType = map.value(QStringLiteral("loraBasic")).toMap().value(QStringLiteral("joinType"));
            const QString joinText = joinType.toString() == QLatin1String(kHiddenSentinel)
                                         ? QString()
                                         : QString::number(1 - joinType.toInt());
            if (joinText == lastJoinType) {
                nfcImage[NFC_DEVICE_CMD_OFFSET] = NFC_WRITE_PLAIN;
            } else {
                lastJoinType = joinText;
                nfcImage[NFC_DEVICE_CMD_OFFSET] = NFC_WRITE_JOIN_CHANGED;
            }
        }
    }
    // What the sensor moved by itself since the image was read goes back as
    // the sensor holds it now, unless the page changed it: its counters are
    // never rolled back to the page's older copy.
    if (tagImageNow.size() == NFC_IMAGE_SIZE) {
        for (const QPair<int, int> &r : movedBySensor()) {
            const int at = NFC_PARAM_OFFSET + r.first;
            if (std::memcmp(nfcImage + at, nfcImageAsRead + at, size_t(r.second)) == 0)
                std::memcpy(nfcImage + at, tagImageNow.constData() + at, size_t(r.second));
        }
    }
    const int r = nfcWriteOutcome(
        withSensorPassword(map.value(QStringLiteral("password")).toString(), [&](const QByteArray &password) {
            return qdvp->nfc_write_params(nfcImage, NFC_WRITE_LENGTH, bytesOf(password), password.size());
        }));
    if (r != 0) {
        report(r, CMDERR_NFC_WRITE, QString());
    } else {
        // The sensor now holds the written region, and the written image.
        sensorRegion = nfcImage[NFC_PARAM_OFFSET + kRegisterWindow + kRegionRegister];
        std::memcpy(nfcImageAsRead, nfcImage, sizeof nfcImageAsRead);
        pauseFor(WorkerPauses::NfcWriteDone);
        emit waitingVisible(false);
    }
    qdvp->pn532_deinit();
    tellReaderLostAfterAnswer(r);
    return r == 0;
}

int dvpThread::nfcMatchDevice(const QVariantList &list)
{
    int r = checkDevBeforeOpt();
    if (r != 0)
        return r;
    r = qdvp->nfc_read_params(nfcImage);
    if (r != 0) {
        qdvp->pn532_deinit();
        report(r, CMDERR_NFC_WRITE, QString());
        return r;
    }
    qdvp->nfc_map_param_image(nfcImage + NFC_PARAM_OFFSET);

    QByteArray name;
    readProductName(&name);
    QByteArray part;
    qdvp->dvp_get_part_number(&part);
    const QString pn = fieldText(part.left(25));
    const QString product = fieldText(name.left(8));
    const QString modelName = pn.startsWith(QLatin1Char('-')) ? product + pn : product + QLatin1Char('-') + pn;
    uint8_t registers[256] = {};
    qdvp->dvp_get_lora_registers(kRegionRegister, 1, registers, sizeof registers);
    const int region = registers[0];
    const QString regionName = region < kRegionNameCount && kRegionNames[region]
                                   ? QString::fromLatin1(kRegionNames[region])
                                   : QString();
    qdvp->pn532_deinit();

    const QVariantMap map = requestMap(list);
    if (map.value(QStringLiteral("deviceName")).toString() != modelName
        || regionName.isEmpty() || map.value(QStringLiteral("frequenceName")).toString() != regionName) {
        report(9, CMDERR_NFC_WRITE, tr("Failed.Unmatched device model or LoRa frequency."));
        return 9;
    }
    return 0;
}
