// The Modbus channel requests of the serial gateways: write the polling
// settings and the channel table (20), read them (21), and read one
// channel's current values (22).

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/channeltable.h"
#include "worker/requestvalue.h"
#include "worker/settingfields.h"

namespace {

// A by-channel value reply: 4 header bytes and up to 31 values.
constexpr int kValueReplyBuffer = 128;

// The page's read kind that asks for a channel's values.
constexpr int kReadChannelValue = 2;

} // namespace

void dvpThread::kindWriteChannels(const QVariantList &list)
{
    const QVariantMap m = requestMap(list);
    const QVariantList rows = m.value(QStringLiteral("channelData")).toList();
    // Every value is checked before the first byte goes.
    const RequestField *badSetting =
        RequestFields::firstMisfit(m, SettingFields::rows({"executionInterval", "maxRespTime", "maxRetryTime"}));
    const char *bad = badSetting ? badSetting->setting : ChannelTable::misfit(rows, ChannelTable::DecimalPlaces::FromRow);
    const std::optional<QVector<ChannelTable::ChannelWrite>> writes =
        ChannelTable::planWrites(rows, ChannelTable::DecimalPlaces::FromRow);
    if (bad || !writes) {
        report(-1, CMDERR_SET_FIELD, tr(bad ? bad : "Set Channel"));
        return;
    }
    ModbusSettings settings;
    settings.executionInterval = uint16_t(SettingFields::integer(m, "executionInterval").value_or(0));
    settings.maxResponseTime = uint16_t(SettingFields::integer(m, "maxRespTime").value_or(0));
    settings.maxRetry = uint16_t(SettingFields::integer(m, "maxRetryTime").value_or(0));
    // A refused polling block ends the save: the channels are not written
    // behind a setting the device did not take.
    if (setRefused(qdvp->dvp_set_modbus_settings(settings), tr("Modbus Settings")))
        return;

    for (const ChannelTable::ChannelWrite &w : *writes) {
        if (qdvp->dvp_set_modbus_channel(w.definition, w.channel) != 0) {
            report(-1, CMDERR_WRITE_ITEM, tr("Set Channel"));
            return;
        }
    }
    if (hasReportInterval) {
        // The LoRaWAN controllers take the new table only after a reload.
        qdvp->dvp_set_lora_reload_config();
        pauseFor(WorkerPauses::Reload);
    }
    emit waitingVisible(false);
}

void dvpThread::kindReadChannels(const QVariantList &list)
{
    const QVariantMap m = requestMap(list);
    GET_CHANNEL_MUDBUS record;
    ModbusSettings settings;
    // Not reported on its own; a failure leaves the page unfilled.
    noteRead(qdvp->dvp_get_modbus_settings(&settings));
    record.executionInterval = settings.executionInterval;
    record.maxRespTime = settings.maxResponseTime;
    record.maxRetryTime = settings.maxRetry;

    for (int n = ChannelTable::FirstChannel; n <= ChannelTable::LastChannel; ++n) {
        ModbusChannel def;
        const int result = qdvp->dvp_get_modbus_channel(&def, uint8_t(n));
        // A channel the device does not have is said, and the others read.
        if (readFails(result, CMDERR_READ_ITEM, tr("Read Channel")))
            return;
        if (result != 0)
            continue;
        if (def.inUse == 0)
            continue;
        record.channelData.append(
            ChannelTable::rowMap(record.channelData.size(), n, def, ChannelTable::DecimalPlaces::FromRow));
    }
    if (!operationCertain())
        return;
    emit getMudbusChannelStatus(record);
    if (m.value(QStringLiteral("closeWaitPage")).toBool())
        emit waitingVisible(false);
}

void dvpThread::kindReadChannelValue(const QVariantList &list)
{
    const QVariantMap m = requestMap(list);
    GET_CHANNEL_MUDBUS record;
    record.readMode = SINGLE_READ_MARK;
    record.readType = int(RequestValue::whole(m.value(QStringLiteral("readType"))));
    if (record.readType == kReadChannelValue) {
        // The page puts the row's channel number under "name".
        // A number that names no channel is not asked for.
        const std::optional<qint64> channel = ChannelTable::NumberField.field.units(m.value(QStringLiteral("name")));
        QByteArray reply;
        // A value the device refused or left unanswered was not read; one
        // never asked for is none.
        if (!channel || *channel == 0)
            reply.clear();
        else if (const int result = qdvp->dvp_get_modbus_value(uint8_t(*channel), &reply, kValueReplyBuffer)) {
            noteRead(result);
            reply.clear();
        }
        record.index = int(RequestValue::whole(m.value(QStringLiteral("index"))));
        record.valid = reply.size();
        if (!reply.isEmpty()) {
            const QByteArray head = reply.leftJustified(4, '\0');
            record.sign = QString::number(uint8_t(head.at(0)));
            record.type = QString::number(uint8_t(head.at(1)));
            record.dp = QString::number(uint8_t(head.at(2)));
            record.quantity = QString::number(uint8_t(head.at(3)));
            record.value = ChannelTable::scaledValues(reply);
        }
    }
    if (!operationCertain())
        return;
    emit getMudbusChannelStatus(record);
}
