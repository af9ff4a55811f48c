// The LoRaWAN requests: write (14) and read (15) of the LoRaWAN module's
// registers, the region by name, and the two channel plans. The register
// map, the plans and the endings are data in loraregisters.cpp.

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/loraregisters.h"
#include "worker/valuenames.h"

#include <QCoreApplication>
#include <QtEndian>

using namespace LoraRegisters;

namespace {

// Every reply lands in a buffer of this size, whatever the count asked.
constexpr int kReplyBuffer = 320;

const uint8_t *bytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

// The LoRaWAN page's caption of each written field, for the "Set … failed."
// text of a register the module refused or left unanswered.
struct FieldCaption {
    const char *key;
    const char *caption;
};
const FieldCaption kFieldCaptions[] = {
    {"devEui", QT_TRANSLATE_NOOP("dvpThread", "Device EUI")},
    {"appEui", QT_TRANSLATE_NOOP("dvpThread", "App EUI")},
    {"appPort", QT_TRANSLATE_NOOP("dvpThread", "Application Port")},
    {"rs232Port", QT_TRANSLATE_NOOP("dvpThread", "RS232 Port")},
    {"workingMode", QT_TRANSLATE_NOOP("dvpThread", "Working Mode")},
    {"loraVersion", QT_TRANSLATE_NOOP("dvpThread", "LoRaWAN Version")},
    {"appKey", QT_TRANSLATE_NOOP("dvpThread", "Application Key")},
    {"networkId", QT_TRANSLATE_NOOP("dvpThread", "Network ID")},
    {"devAddr", QT_TRANSLATE_NOOP("dvpThread", "Device Address")},
    {"networkSessionkey", QT_TRANSLATE_NOOP("dvpThread", "Network Session Key")},
    {"appSessionKey", QT_TRANSLATE_NOOP("dvpThread", "Application Session Key")},
    {"datarate", QT_TRANSLATE_NOOP("dvpThread", "Datarate")},
    {"adrMode", QT_TRANSLATE_NOOP("dvpThread", "ADR Mode")},
    {"comfirmMode", QT_TRANSLATE_NOOP("dvpThread", "Regular Report Confirmed")},
    {"linkwanFreMode", QT_TRANSLATE_NOOP("dvpThread", "Support Frequency")},
    {"joinType", QT_TRANSLATE_NOOP("dvpThread", "Join Type")},
    {"txPower", QT_TRANSLATE_NOOP("dvpThread", "TXPower")},
    {"joinDelay1", QT_TRANSLATE_NOOP("dvpThread", "Join Delay1")},
    {"receiveDelay1", QT_TRANSLATE_NOOP("dvpThread", "Receive Delay1")},
    {"receiveDelay2", QT_TRANSLATE_NOOP("dvpThread", "Receive Delay2")},
    {"joinTrials", QT_TRANSLATE_NOOP("dvpThread", "Join Trials")},
    {"retx", QT_TRANSLATE_NOOP("dvpThread", "ReTx")},
    {"rx2Datarate", QT_TRANSLATE_NOOP("dvpThread", "RX2 Datarate")},
    {"rx2Fre", QT_TRANSLATE_NOOP("dvpThread", "RX2 Channel Frequency")},
    {"actTimeout", QT_TRANSLATE_NOOP("dvpThread", "ACK Timeout")},
    {"dutyCycle", QT_TRANSLATE_NOOP("dvpThread", "Duty Cycle")},
    {"dutyCycleSwitch", QT_TRANSLATE_NOOP("dvpThread", "Duty Cycle Switch")},
    {"uplinkFrameCounter", QT_TRANSLATE_NOOP("dvpThread", "Uplink Frame Counter")},
    {"downlinkFrameCounter", QT_TRANSLATE_NOOP("dvpThread", "Downlink Frame Counter")},
};

QString captionOf(const char *key)
{
    for (const FieldCaption &c : kFieldCaptions)
        if (qstrcmp(c.key, key) == 0)
            return QCoreApplication::translate("dvpThread", c.caption);
    return QString::fromLatin1(key);
}

QVariantMap channelMap(const QVariantList &list)
{
    return dvpThread::requestMap(list).value(QStringLiteral("loraChannel")).toMap();
}

// Writes one field from its request value, with the link routine of its width.
// The write has checked every value first; one that does not fit is not sent.
int writeField(::qdvp *link, const Field &f, const QVariant &value, LoraLayout layout)
{
    QByteArray bytes;
    if (!encode(f, value, layout, &bytes))
        return 1;
    const uint8_t at = uint8_t(address(f, layout));
    if (bytes.size() == 1)
        return link->dvp_set_lora_register_u8(uint8_t(bytes.at(0)), at);
    if (f.write == WriteForm::Decimal || f.write == WriteForm::Rx2Hz)
        return link->dvp_set_lora_register_u32(qFromLittleEndian<quint32>(bytesOf(bytes)), at);
    return link->dvp_set_lora_registers(bytesOf(bytes), at, uint16_t(bytes.size()));
}

} // namespace

void dvpThread::kindWriteLorawan(const QVariantList &list)
{
    QVariantMap m = requestMap(list);
    emit waitingVisible(true);
    const bool cabled = !nfcSession;
    const bool writeToFlash = m.value(QStringLiteral("writeToFlash")).toBool();
    if (nfcSession && writeToFlash && checkDevBeforeOpt(true) != 0) {
        qdvp->pn532_deinit();
        emit waitingVisible(false);
        return;
    }
    const LoraLayout layout = layoutFor(productName);
    // A value that does not fit its registers fails the whole write before
    // anything is sent.
    if (const char *setting = misfit(m, layout)) {
        if (nfcSession && writeToFlash)
            qdvp->pn532_deinit();
        report(-1, CMDERR_SET_FIELD, tr(setting));
        return;
    }
    // A region change is put in force by a reboot or a factory reset, as the
    // firmware's version decides on some models: with no version read (the
    // device answered it empty or misfit), nothing is written rather than a
    // reset guessed at.
    const bool regionChange = m.value(QStringLiteral("channelModify")).toBool()
        && channelMap(list).value(QStringLiteral("frequenceName")).toString() != regionName;
    if (regionChange && regionChangeRule(productName) == RegionChangeRule::ByFirmwareMajor
        && firmwareVersion.isEmpty()) {
        if (nfcSession && writeToFlash)
            qdvp->pn532_deinit();
        report(-1, CMDERR_READ_FIELD, ValueNames::ofRead(PARAM_SOFTWARE_VERSION, QByteArray()));
        return;
    }
    EndingFlags ending;
    bool regionChanged = false;

    // Every register write is judged: the first one the module refuses or
    // leaves unanswered ends the write with the field's name. Nothing after
    // it is sent, the ending neither, so the module never loads a half-made
    // configuration; over the reader the image is then not written.
    auto refused = [this, writeToFlash](int result, const char *key) {
        if (!setRefused(result, captionOf(key)))
            return false;
        if (nfcSession && writeToFlash)
            qdvp->pn532_deinit();
        return true;
    };
    if (m.value(QStringLiteral("basicModify")).toBool()) {
        const QVariantMap basic = m.value(QStringLiteral("loraBasic")).toMap();
        for (const BasicKey &key : basicWriteOrder()) {
            // A value the module moves by itself goes only where the user
            // set it: otherwise the module keeps its own.
            if (movesItself(QLatin1String(key.key)) && !basic.contains(QLatin1String(key.key)))
                continue;
            const QVariant value = basic.value(QLatin1String(key.key));
            const QString text = value.toString();
            if (text == QLatin1String(HiddenValue))
                continue;
            if (key.masked && text.contains(QLatin1String(MaskedMark)))
                continue;
            if (refused(writeField(qdvp, *field(QLatin1String(key.key)), value, layout), key.key))
                return;
        }

        // The frequency mode goes whatever was written last: the device may
        // have been changed since, and the save's question lists the value
        // as written. Only a new one asks the module to reload.
        const QVariant mode = basic.value(QStringLiteral("linkwanFreMode"));
        if (mode.toString() != QLatin1String(HiddenValue)) {
            if (refused(writeField(qdvp, *field(QStringLiteral("linkwanFreMode")), mode, layout), "linkwanFreMode"))
                return;
            ending.reload = mode.toString() != lastLinkwanFreMode;
            if (!planning)
                lastLinkwanFreMode = mode.toString();
        }

        // The join text is what register 1 holds, as the read reports it.
        const QVariant join = basic.value(QStringLiteral("joinType"));
        QString joinText;
        if (join.toString() != QLatin1String(HiddenValue)) {
            joinText = layout == LoraLayout::Node ? QString::number(1 - join.toInt()) : join.toString();
            if (refused(writeField(qdvp, *field(QStringLiteral("joinType")), join, layout), "joinType"))
                return;
        }
        m.insert(QStringLiteral("deviceCmd"), 0);
        if (joinText == lastJoinType) {
            m.insert(QStringLiteral("deviceCmd"), NFC_WRITE_PLAIN);
            ending.reboot = false;
            if (cabled)
                ending.reload = true;
        } else {
            // A new join type takes a restart of the module.
            if (!planning)
                lastJoinType = joinText;
            m.insert(QStringLiteral("deviceCmd"), NFC_WRITE_JOIN_CHANGED);
            ending.reboot = cabled;
        }
    } else {
        ending.reboot = false;
        ending.reload = false;
    }

    if (m.value(QStringLiteral("advancedModify")).toBool()) {
        const QVariantMap advanced = m.value(QStringLiteral("loraAdvanced")).toMap();
        for (const char *key : advancedWriteOrder()) {
            if (movesItself(QLatin1String(key)) && !advanced.contains(QLatin1String(key)))
                continue;
            if (refused(writeField(qdvp, *field(QLatin1String(key)), advanced.value(QLatin1String(key)), layout), key))
                return;
        }
        ending.reload = true;
    }

    if (m.value(QStringLiteral("channelModify")).toBool()) {
        const QVariantMap channel = m.value(QStringLiteral("loraChannel")).toMap();
        m.insert(QStringLiteral("deviceCmd"), NFC_WRITE_PLAIN);
        const int planResult = channel.value(QStringLiteral("fixedFre")).toBool() ? setLoraChannelMask(list)
                                                                                 : setLoraChannelFrequency(list);
        if (setRefused(planResult, tr("Channel"))) {
            if (nfcSession && writeToFlash)
                qdvp->pn532_deinit();
            return;
        }
        const QString region = channel.value(QStringLiteral("frequenceName")).toString();
        // The image write judges a region change by this name against the
        // region the sensor holds; it reads it from the top of the map.
        m.insert(QStringLiteral("frequenceName"), region);
        if (region == regionName) {
            ending.factoryReset = false;
            ending.reload = true;
        } else {
            // Checked with the other values: a name that does not fit never gets here.
            if (setRefused(qdvp->dvp_set_lora_region(RegionNameField.textBytes(region).value_or(QByteArray())),
                           tr("Support Frequency"))) {
                if (nfcSession && writeToFlash)
                    qdvp->pn532_deinit();
                return;
            }
            pauseFor(WorkerPauses::RegionName);
            regionChanged = true;
            applyRegionChange(ending, productName, firmwareVersion, cabled);
        }
    }

    // A sensor that did not take the image keeps its settings: no ending.
    if (nfcSession && writeToFlash && !nfcWriteFlash(QVariantList{m}, regionChanged))
        return;

    switch (endingFor(ending)) {
    case Ending::FactoryReset:
        resetDevice(QVariantList{m}, false);
        break;
    case Ending::Reboot:
        if (cabled) {
            qdvp->dvp_send_reboot_request();
            pauseFor(WorkerPauses::Restart);
        }
        break;
    case Ending::Reload:
        // Through the NFC reader the local responder leaves it unanswered.
        qdvp->dvp_set_lora_reload_config();
        pauseFor(WorkerPauses::Reload);
        break;
    case Ending::None:
        break;
    }
    emit waitingVisible(false);
}

int dvpThread::setLoraChannelMask(const QVariantList &list)
{
    const QVariantMap channel = channelMap(list);
    const QByteArray first = maskWord(channel.value(QStringLiteral("cm1")));
    const QByteArray words = fixedPlanWords(channel);
    // The write checked both; a plan that does not fit is not sent in part.
    if (first.isEmpty() || words.isEmpty())
        return 1;
    if (qdvp->dvp_set_lora_registers(bytesOf(first), MaskWordAddress, uint16_t(first.size())) != 0)
        return 1;
    return qdvp->dvp_set_lora_registers(bytesOf(words), uint8_t(maskWordsAddress(layoutFor(productName))),
                                        uint16_t(words.size()));
}

int dvpThread::setLoraChannelFrequency(const QVariantList &list)
{
    // What the plan does not set (the other mask words, the slots past the
    // listed ones) stays as the device holds it.
    const LoraLayout layout = layoutFor(productName);
    const int size = channelTableAddress(layout) - MaskWordAddress + ChannelSlots * ChannelSlotSize;
    QByteArray held(size, '\0');
    if (qdvp->dvp_get_lora_registers(MaskWordAddress, uint8_t(size), reinterpret_cast<uint8_t *>(held.data()), size) != 0)
        return 1;
    const QByteArray plan = listPlan(channelMap(list), layout, held);
    if (plan.isEmpty())
        return 1;
    return qdvp->dvp_set_lora_registers(bytesOf(plan), MaskWordAddress, uint16_t(plan.size()));
}

void dvpThread::kindReadLorawan(const QVariantList &)
{
    GET_LORA_GENGERAL_INFO r;
    uint32_t interval = 0;
    qdvp->dvp_get_report_interval(&interval);
    r.reportingInterval = QString::number(interval);

    const LoraLayout layout = layoutFor(productName);
    // The register space as read; valid marks the registers a read answered.
    QByteArray image(RegisterCount, '\0');
    QByteArray valid(RegisterCount, '\0');
    for (const ReadRange &range : readRanges()) {
        const bool node = layout == LoraLayout::Node;
        const int from = node ? range.node : range.controller;
        const int count = node ? range.nodeCount : range.controllerCount;
        uint8_t buffer[kReplyBuffer] = {};
        if (const int result = qdvp->dvp_get_lora_registers(uint8_t(from), uint8_t(count), buffer, kReplyBuffer)) {
            if (range.required) {
                if (readFails(result, CMDERR_READ_FIELD, QCoreApplication::translate("dvpThread", "Lora Information")))
                    return;
                continue;
            }
            // The rest of the record still shows, its fields of this range
            // left empty; but the page does not hold what the device holds,
            // and its saves wait for a read that ends well.
            noteRead(1);
            continue;
        }
        const int n = qMin(count, RegisterCount - from);
        image.replace(from, n, reinterpret_cast<const char *>(buffer), n);
        valid.replace(from, n, QByteArray(n, '\1'));
    }
    fillRecord(r, image, valid, layout);
    // A read that ends uncertain leaves the comparison fields as they were.
    if (!operationCertain())
        return;
    // The comparison fields take the registers' own values.
    lastJoinType = QString::number(uint8_t(image.at(1)));
    // An unanswered frequency mode reads empty, so the next write sends it.
    lastLinkwanFreMode = r.linkwanFreMode;
    emit waitingVisible(false);
    emit getLoraGengeralStatus(r);
}
