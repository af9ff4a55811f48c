// The requests of the RK44-P4 node: one item (11), the pages (12) and the
// write of one page (13).

#include "worker/dvpthread.h"

#include "link/parameterids.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/channeltable.h"
#include "worker/requestvalue.h"
#include "worker/cloudsettings.h"
#include "worker/settingfields.h"

namespace {

// Items of kind 11 ("readType").
enum P4Item {
    P4_READ_GPIO1 = 0,
    P4_READ_GPIO2 = 1,
    P4_READ_AI1 = 2,
    P4_READ_AI2 = 3,
    P4_READ_CHANNEL = 4,
    P4_READ_COUNTER = 5,
    P4_COUNTER_START_STOP = 6,
    P4_COUNTER_CLEAR = 7,
};

// Pages of kind 12 ("readIndex").
enum P4Tab {
    P4_TAB_ALL = -1,
    P4_TAB_BASIC = 0,
    P4_TAB_SERIAL = 1,
    P4_TAB_GPIO = 2,
    P4_TAB_AI = 3,
};

constexpr uint8_t kSerialPort = 1;
constexpr uint8_t kGpio1 = 1;
constexpr uint8_t kGpio2 = 2;
constexpr uint8_t kCounterGpio = 2;
constexpr uint8_t kPortRs232 = 1;
constexpr uint8_t kPortRs485 = 0;
constexpr uint8_t kGpioCounterMode = 2;
// The ad hoc value reply: signed flag, data type, 32-bit value.
constexpr int kChannelValueReply = 6;

int whole(const QVariantMap &m, const char *key)
{
    return int(RequestValue::whole(m.value(QLatin1String(key))));
}

const RequestField &kPollInterval = SettingFields::P4PollInterval;

// The value of a key that the write has checked against its description.
qint64 checked(const QVariantMap &m, const char *key)
{
    if (qstrcmp(key, kPollInterval.key) == 0)
        return kPollInterval.field.units(m.value(QLatin1String(key))).value_or(0);
    return SettingFields::integer(m, key).value_or(0);
}

uint8_t byteOf(const QVariantMap &m, const char *key)
{
    return uint8_t(checked(m, key));
}

uint16_t u16Of(const QVariantMap &m, const char *key)
{
    return uint16_t(checked(m, key));
}

QString text(const QVariantMap &m, const char *key)
{
    return m.value(QLatin1String(key)).toString();
}

} // namespace

void dvpThread::kindReadP4Item(const QVariantList &list)
{
    const QVariantMap m = requestMap(list);
    const int item = whole(m, "readType");
    GET_P4_GENGERAL_INFO record;

    // Every read is judged: one the device refused or left unanswered is
    // no value (noteRead), and the zero of its buffer is not shown as one.
    auto readLevel = [this](uint8_t gpio) {
        uint8_t level = 0;
        noteRead(qdvp->dvp_get_output_status(gpio, &level));
        return QString::number(level);
    };
    auto readAi = [this](uint8_t input) {
        float value = 0;
        noteRead(qdvp->dvp_get_ai_value(input, &value));
        return QString::asprintf("%.2f", double(value));
    };
    auto readCounter = [this, &record] {
        uint32_t count = 0;
        uint8_t state = 0;
        noteRead(qdvp->dvp_get_gpio_counter(kCounterGpio, &count, &state));
        record.counterValue = QString::number(int32_t(count));
        record.counterState = QString::number(state);
    };

    switch (item) {
    case P4_READ_GPIO1:
        record.gpio1Status = readLevel(kGpio1);
        break;
    case P4_READ_GPIO2:
        record.gpio2Status = readLevel(kGpio2);
        break;
    case P4_READ_AI1:
        record.ai1Value = readAi(1);
        break;
    case P4_READ_AI2:
        record.ai2Value = readAi(2);
        break;
    case P4_READ_CHANNEL: {
        // The read's arguments are the row's definition, as the channel
        // table holds it; a value that does not fit is not asked for.
        auto field = [&m](const char *word) {
            for (const RequestField &f : ChannelTable::rowFields())
                if (qstrcmp(f.key, word) == 0)
                    return f.field.units(m.value(QLatin1String(word)));
            return std::optional<qint64>();
        };
        const auto slave = field("slaveid");
        const auto address = field("addr");
        const auto quantity = field("quantity");
        const auto type = field("type");
        const auto sign = field("sign");
        // The page puts the row's channel number under "name".
        const auto channel = ChannelTable::NumberField.field.units(m.value(QStringLiteral("name")));
        QByteArray reply;
        if (slave && address && quantity && type && sign && channel && *channel != 0) {
            ModbusChannel def;
            def.inUse = 1;
            def.slaveId = uint8_t(*slave);
            def.address = uint16_t(*address);
            def.quantity = uint8_t(*quantity);
            def.dataType = int(*type);
            def.isSigned = uint8_t(*sign);
            const int result = qdvp->dvp_get_modbus_channel_value(uint8_t(*channel), def, &reply, kChannelValueReply);
            noteRead(result);
            if (result != 0)
                reply.clear();
        }
        record.index = whole(m, "index");
        record.valid = reply.size();
        if (!reply.isEmpty()) {
            const QByteArray r = reply.leftJustified(kChannelValueReply, '\0');
            const auto *b = reinterpret_cast<const uint8_t *>(r.constData());
            const uint32_t raw = uint32_t(b[2]) | uint32_t(b[3]) << 8 | uint32_t(b[4]) << 16 | uint32_t(b[5]) << 24;
            record.sign = QString::number(b[0]);
            record.type = QString::number(b[1]);
            record.value = ChannelTable::rawValueText(b[0], b[1], raw);
        }
        break;
    }
    case P4_READ_COUNTER:
        readCounter();
        break;
    case P4_COUNTER_START_STOP:
        // Only a counter action the device knows is sent.
        if (const std::optional<qint64> action = SettingFields::integer(m, "start")) {
            if (setRefused(qdvp->dvp_set_gpio_counter(kCounterGpio, uint32_t(*action)), tr("Counter")))
                return;
        } else {
            report(-1, CMDERR_SET_FIELD, tr(SettingFields::row("start").setting));
        }
        break;
    case P4_COUNTER_CLEAR:
        if (setRefused(qdvp->dvp_set_gpio_counter(kCounterGpio, COUNTER_ACTION_CLEAR), tr("Counter")))
            return;
        readCounter();
        break;
    default:
        break;
    }
    // A level, a value or a count that was not read leaves the page as it
    // was; a channel's value that was not read shows as none.
    if (requestFailed && item != P4_READ_CHANNEL)
        return;
    record.readMode = SINGLE_READ_MARK;
    record.readType = item;
    if (!operationCertain())
        return;
    emit getP4GengeralStatus(record);
}

void dvpThread::kindReadP4Page(const QVariantList &list)
{
    const int tab = whole(requestMap(list), "readIndex");
    auto wanted = [tab](int page) { return tab == page || tab == P4_TAB_ALL; };
    GET_P4_GENGERAL_INFO record;

    if (wanted(P4_TAB_BASIC)) {
        // The settings reads are not reported on their own; a failed one
        // leaves the tab unfilled, so its zeros are never saved back.
        QByteArray description;
        const int described = qdvp->dvp_get_description(&description);
        noteRead(described);
        record.description = CloudSettings::deviceText(description, 0, 32);
        if (described == 0)
            CloudSettings::keepSetting(record.held, "description", description);
        uint32_t interval = 0;
        noteRead(qdvp->dvp_get_report_interval(&interval));
        record.reportingInterval = SettingFields::row("reportingInterval").field.requestText(interval);
        uint8_t out1 = 0, out2 = 0;
        noteRead(qdvp->dvp_get_output_enable(&out1, &out2));
        record.outEn1 = QString::number(out1);
        record.outEn2 = QString::number(out2);
        uint8_t keepPower = 0;
        noteRead(qdvp->dvp_get_keep_power(&keepPower));
        record.keepPower = QString::number(keepPower);
    }

    if (wanted(P4_TAB_GPIO)) {
        GpioConfig gpio1;
        noteRead(qdvp->dvp_get_gpio_config(kGpio1, &gpio1));
        record.gpio1Enable = gpio1.enable;
        record.gpio1Type = gpio1.type;
        record.gpio1Pull = gpio1.pull;
        // The levels and the counter are live values no save writes: one
        // the device answered with none is named and shown as unread, and
        // the tab's settings save all the same.
        uint8_t level = 0;
        if (readLive(qdvp->dvp_get_output_status(kGpio1, &level), PARAM_OUTPUT_STATUS, QByteArray(1, char(kGpio1))))
            record.gpio1Status = QString::number(level);
        GpioConfig gpio2;
        noteRead(qdvp->dvp_get_gpio_config(kGpio2, &gpio2));
        record.gpio2Enable = gpio2.enable;
        record.gpio2Type = gpio2.type;
        record.gpio2Pull = gpio2.pull;
        record.gpioKeepLastValue = gpio2.keepLast;
        level = 0;
        if (readLive(qdvp->dvp_get_output_status(kGpio2, &level), PARAM_OUTPUT_STATUS, QByteArray(1, char(kGpio2))))
            record.gpio2Status = QString::number(level);
        uint32_t count = 0;
        uint8_t state = 0;
        if (readLive(qdvp->dvp_get_gpio_counter(kCounterGpio, &count, &state), PARAM_GPIO_COUNTER,
                     QByteArray(1, char(kCounterGpio)))) {
            record.counterValue = QString::number(int32_t(count));
            record.counterState = QString::number(state);
        }
    }

    if (wanted(P4_TAB_AI)) {
        // A unit without analog inputs answers this part empty, at no form or
        // with a refusal, each value at each ask: the values are named and
        // the rest of the page read; the part shows nothing of such a read
        // (aiRead).
        bool lacking = false;
        auto lackable = [&](const std::function<int()> &ask, uint8_t id, uint8_t input) {
            return readLackable(ask, id, input ? QByteArray(1, char(input)) : QByteArray(), &lacking);
        };
        AiSettings settings;
        if (!lackable([&] { return qdvp->dvp_get_ai_settings(&settings); }, PARAM_AI_SETTINGS, 0))
            return;
        record.aiDataCollectInterval = QString::number(settings.pollInterval);
        record.aiPowerTime = QString::number(settings.powerTime);
        for (uint8_t input : {uint8_t(1), uint8_t(2)}) {
            AiConfig ai;
            if (!lackable([&] { return qdvp->dvp_get_ai_config(input, &ai); }, PARAM_AI_CONFIG, input))
                return;
            float value = 0;
            if (!lackable([&] { return qdvp->dvp_get_ai_value(input, &value); }, PARAM_AI_VALUE, input))
                return;
            (input == 1 ? record.ai1Enable : record.ai2Enable) = ai.enable;
            (input == 1 ? record.ai1type : record.ai2type) = ai.type;
            (input == 1 ? record.ai1Value : record.ai2Value) = QString::asprintf("%.2f", double(value));
        }
        record.aiRead = !lacking;
        // The analog part alone asked: what it could not read is its failure.
        if (lacking && tab == P4_TAB_AI)
            failRunning();
    }

    int serialTypeRead = -1;
    if (wanted(P4_TAB_SERIAL)) {
        UartConfig port;
        noteRead(readUartConfig(kSerialPort, &port));
        record.baudrate = port.baudrate;
        record.databits = port.databits;
        record.stopbits = port.stopbits;
        record.parity = port.parity;
        record.serialType = port.portType;
        record.serialEnable = port.enable;
        record.serialPower = port.dtuProtocol;
        serialTypeRead = port.portType;

        ModbusSettings settings;
        noteRead(qdvp->dvp_get_modbus_settings(&settings));
        record.executionInterval = QString::number(settings.executionInterval);
        record.maxRespTime = QString::number(settings.maxResponseTime);
        record.maxRetryTime = QString::number(settings.maxRetry);
        record.dataCollectInterval = QString::number(settings.pollInterval);
        record.serialPowerTime = QString::number(settings.powerTime);
        record.serialRs485BridgeEnable = settings.bridgeEnable;
        record.serialRs485BridgePort = QString::number(settings.bridgePort);

        QVariantList rows;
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
            rows.append(ChannelTable::rowMap(rows.size(), n, def, ChannelTable::DecimalPlaces::Zero));
        }
        record.channelData = rows;
    }

    record.readMode = 0;
    if (!operationCertain())
        return;
    // The port type a later save compares with comes only from a certain read.
    if (serialTypeRead >= 0)
        nodeSerialType = serialTypeRead;
    emit getP4GengeralStatus(record);
}

void dvpThread::kindWriteP4Page(const QVariantList &list)
{
    const QVariantMap m = requestMap(list);
    emit waitingVisible(true);
    const QString page = text(m, "setType");
    const bool rs232 = text(m, "serialType").contains(QLatin1String("232"));
    const QVariantList rows = m.value(QStringLiteral("channelData")).toList();

    // Every value the page's write sends is checked before the first byte goes.
    {
        const QString oldPwd = text(m, "oldPwd");
        if (page == QLatin1String("basic") && !oldPwd.isEmpty()
            && (!SettingFields::HeldPasswordField.accepts(oldPwd) || !SettingFields::PasswordField.accepts(text(m, "newPwd")))) {
            report(-1, CMDERR_PASSWORD, QString());
            return;
        }
        if (const char *setting = SettingFields::p4Misfit(m, hasSerialPower)) {
            report(-1, CMDERR_SET_FIELD, tr(setting));
            return;
        }
    }

    // Every SET is judged: the first one the node refuses or leaves
    // unanswered ends the save with its setting's name, and nothing after it
    // is sent.
    if (page == QLatin1String("basic")) {
        const QString oldPwd = text(m, "oldPwd");
        if (!oldPwd.isEmpty()) {
            const QString newPwd = text(m, "newPwd");
            if (setPasswordFromHeld(oldPwd, *SettingFields::PasswordField.textBytes(newPwd)) != 0) {
                report(-1, CMDERR_PASSWORD, QString());
                return;
            }
            // The next request's login must use the new password.
            if (!planning)
                loginPassword = newPwd;
            emit passwordChanged(newPwd);
        }
        // A setting the request does not hold stays the node's own.
        auto has = [&m](const char *key) { return m.contains(QLatin1String(key)); };
        if ((has("outEn1") && has("outEn2")
             && setRefused(qdvp->dvp_set_output_enable(byteOf(m, "outEn1"), byteOf(m, "outEn2")), tr("Digital Output")))
            || (has("description")
                && setRefused(qdvp->dvp_set_description(SettingFields::text(m, "description").value_or(QByteArray())),
                              tr("Description")))
            || (has("reportingInterval")
                && setRefused(qdvp->dvp_set_report_interval(uint32_t(checked(m, "reportingInterval"))),
                              tr("Reporting Interval")))
            || (has("keepPower") && setRefused(qdvp->dvp_set_keep_power(byteOf(m, "keepPower")), tr("The device returns to the power supply state"))))
            return;
    } else if (page == QLatin1String("ai")) {
        AiSettings settings;
        settings.pollInterval = u16Of(m, "dataCollectInterval");
        settings.powerTime = u16Of(m, "aiPowerTime");
        if (setRefused(qdvp->dvp_set_ai_settings(settings), tr("Analog Input")))
            return;
        AiConfig ai1;
        ai1.enable = byteOf(m, "ai1Enable");
        ai1.type = byteOf(m, "ai1type");
        if (setRefused(qdvp->dvp_set_ai_config(1, ai1), tr("Analog Input 1")))
            return;
        AiConfig ai2;
        ai2.enable = byteOf(m, "ai2Enable");
        ai2.type = byteOf(m, "ai2type");
        if (setRefused(qdvp->dvp_set_ai_config(2, ai2), tr("Analog Input 2")))
            return;
    } else if (page == QLatin1String("gpio")) {
        // The keep-last byte shows on the page only for GPIO 2 as a counter;
        // where it does not show, the node keeps its own, so each record is
        // read first and only the page's fields change.
        GpioConfig gpio1;
        if (qdvp->dvp_get_gpio_config(kGpio1, &gpio1) != 0) {
            report(-1, CMDERR_SET_FIELD, tr("GPIO 1"));
            return;
        }
        gpio1.enable = byteOf(m, "gpio1Enable");
        gpio1.type = byteOf(m, "gpio1Type");
        gpio1.pull = byteOf(m, "gpio1Pull");
        if (setRefused(qdvp->dvp_set_gpio_config(kGpio1, gpio1), tr("GPIO 1")))
            return;
        GpioConfig gpio2;
        if (qdvp->dvp_get_gpio_config(kGpio2, &gpio2) != 0) {
            report(-1, CMDERR_SET_FIELD, tr("GPIO 2"));
            return;
        }
        gpio2.enable = byteOf(m, "gpio2Enable");
        gpio2.type = byteOf(m, "gpio2Type");
        gpio2.pull = byteOf(m, "gpio2Pull");
        // A restore writes the keep-last value its file carries, counter or not.
        if (SettingFields::restoring(m) || checked(m, "gpio2Type") == kGpioCounterMode)
            gpio2.keepLast = byteOf(m, "gpioKeepLastValue");
        if (setRefused(qdvp->dvp_set_gpio_config(kGpio2, gpio2), tr("GPIO 2")))
            return;

        GET_P4_GENGERAL_INFO record;
        uint32_t count = 0;
        uint8_t state = 0;
        // The counter as the new settings left it; one not read is not shown
        // (a silent device is said as such). It is a live value the save
        // did not write: one answered with none is named, and the save
        // stands.
        const int counted = qdvp->dvp_get_gpio_counter(kCounterGpio, &count, &state);
        if (counted != 0) {
            if (qdvp->isGetUnanswered())
                report(-1, CMDERR_READ_FIELD, tr("Counter"));
            else
                readLive(counted, PARAM_GPIO_COUNTER, QByteArray(1, char(kCounterGpio)));
            return;
        }
        record.counterValue = QString::number(int32_t(count));
        record.counterState = QString::number(state);
        record.readMode = SINGLE_READ_MARK;
        record.readType = P4_READ_COUNTER;
        if (!operationCertain())
            return;
        emit getP4GengeralStatus(record);
    } else if (page == QLatin1String("serial")) {
        // The port's block holds more than the page shows: the page's values
        // go into the block the node holds, so the rest stays as it was.
        UartConfig port;
        if (qdvp->dvp_get_uartcfg(kSerialPort, &port) != 0) {
            report(-1, CMDERR_SET_FIELD, tr("Serial Port"));
            return;
        }
        // The port's type as last read or written on this connection, or
        // as the node's block holds it now where none was.
        const int typeBefore = nodeSerialType != kUnknown ? nodeSerialType : int(port.portType);
        port.enable = byteOf(m, "serialEnable");
        port.baudrate = uint32_t(checked(m, "baudrate"));
        port.databits = byteOf(m, "databits");
        port.stopbits = byteOf(m, "stopbits");
        port.parity = byteOf(m, "parity");
        port.portType = rs232 ? kPortRs232 : kPortRs485;
        // A restore writes what its file carries whatever the port's type
        // and switch: the node keeps it, and uses it once the port is on.
        const bool restore = SettingFields::restoring(m);
        if ((rs232 || restore) && hasSerialPower)
            port.dtuProtocol = byteOf(m, "serialPower") != 0 ? 1 : 0;
        if (setRefused(qdvp->dvp_set_uartcfg(port, kSerialPort, false), tr("Serial")))
            return;

        if (restore || (!rs232 && port.enable != 0)) {
            ModbusSettings settings;
            settings.executionInterval = u16Of(m, "executionInterval");
            settings.maxResponseTime = u16Of(m, "maxRespTime");
            settings.maxRetry = u16Of(m, "maxRetryTime");
            settings.pollInterval = u16Of(m, "dataCollectInterval");
            settings.powerTime = u16Of(m, "serialPowerTime");
            settings.bridgeEnable = byteOf(m, "serialRs485BridgeEnable");
            settings.bridgePort = byteOf(m, "serialRs485BridgePort");
            if (setRefused(qdvp->dvp_set_modbus_settings(settings), tr("Modbus Settings")))
                return;

            const std::optional<QVector<ChannelTable::ChannelWrite>> writes =
                ChannelTable::planWrites(rows, ChannelTable::DecimalPlaces::Zero);
            for (const ChannelTable::ChannelWrite &w : writes.value_or(QVector<ChannelTable::ChannelWrite>())) {
                if (qdvp->dvp_set_modbus_channel(w.definition, w.channel) != 0) {
                    report(-1, CMDERR_WRITE_ITEM, tr("Set Channel"));
                    return;
                }
            }
        }

        if (typeBefore != port.portType) {
            // The node switches its port's line driver only on a restart.
            if (!planning)
                nodeSerialType = port.portType;
            qdvp->dvp_send_reboot_request();
            pauseFor(WorkerPauses::Restart);
            if (loginAgain() != 0)
                report(loginFailureCount(), CMDERR_CONNECT, QString());
        }
    }
    emit waitingVisible(false);
}
