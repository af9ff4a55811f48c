// The status read: identity and live status of the connected device in one
// fixed series of requests, and the model status blocks.

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "link/settingsfile.h"
#include "worker/modelflags.h"
#include "worker/statusblocks.h"
#include "worker/valuenames.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QStringList>

#include <cstring>
#include <tuple>

namespace {

// A text field from the device: up to its first zero byte, never past it.
QString fieldText(const QByteArray &bytes, int field)
{
    const QByteArray inField = bytes.left(field);
    const int zero = inField.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? inField : inField.left(zero));
}

// A reply copied into a zeroed fixed-size buffer.
void copyReply(const QByteArray &reply, uint8_t *dst, int size)
{
    memset(dst, 0, size_t(size));
    memcpy(dst, reply.constData(), size_t(qMin(size, reply.size())));
}

const char *const kWeekdays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Without a unit both inputs show their current. (Input 2 once showed its
// scaled value with the unit "mA", which reads as a wrong current.)
QString analogText(float current, float value, const QString &unit)
{
    if (unit.isEmpty())
        return QString::asprintf("%.2fmA", double(current));
    return QString::asprintf("%.2f", double(value)) + unit + QString::asprintf("(%.2fmA)", double(current));
}

} // namespace

void dvpThread::getStatusPageData(GET_DEVICE_INFO gdi)
{
    auto linkLost = [this]() { report(-1, CMDERR_LINK_LOST, QString()); };
    // A value the device answered, but empty or at a length no form of it
    // has, is one it does not hold as the program reads it: its text stays
    // empty, the rest is read and shown, and the value is named once the
    // read has ended, as a page's read names it. Only a read the device did
    // not answer ends the status read.
    const auto answered = [this](int result) { return result == 0 || (!nfcSession && qdvp->answerMisfit().valid); };

    // What the read learns of the device (its name, versions, model flags
    // and mode) decides how later reads and writes treat it: a read that
    // ends uncertain may have taken another request's answer for any of
    // them, so they stay as they were before it, wherever it ends (a
    // failure it met on the way too: the serial-port blocks' layout follows
    // the protocol version, and one taken from another answer would write
    // them back in the wrong layout).
    const auto facts = [this] {
        return std::tie(productName, regionName, firmwareVersion, hasAnalogInput, hasReportInterval, isSeries5,
                        digitalIoCount, hasAliyun, supportUssd, supportSms, supportData, supportElaws, supportAws,
                        hasSerialPower, applicationMode, protocolVersion);
    };
    const auto factsBefore = std::apply([](const auto &...v) { return std::make_tuple(v...); }, facts());
    const auto keepFacts = qScopeGuard([&] {
        if (uncertainReported)
            facts() = factsBefore;
    });

    // Flags describe the device of this read only: nothing of a previously
    // connected model may survive into this one.
    hasAnalogInput = hasReportInterval = isSeries5 = hasAliyun = false;
    digitalIoCount = 0;
    supportUssd = supportSms = supportData = supportElaws = supportAws = false;
    hasSerialPower = false;

    QByteArray name;
    QByteArray carried;
    const QString linkNameBefore = qdvp->productNameText();
    const int nameResult = readProductName(&name, &carried);
    productName = nameResult == 0 ? fieldText(name, 8) : QString();
    gdi.productName = productName;
    gdi.carriedName = nameResult == 0 ? fieldText(carried, 8) : QString();
    if (nameResult != 0)
        return linkLost();
    // (Over the reader the name comes from the tag's image, and names a
    // sensor whatever the image holds.)
    if (!nfcSession && !takesProductName(linkNameBefore, qdvp->productNameText())) {
        // Every page's layout and every later plan follow the name: one that
        // names nothing, or none where the device named a model (a name cut
        // short), is not taken, and the read ends with it, naming it.
        const int answer = qdvp->productNameText().isEmpty() ? MISFIT_EMPTY : MISFIT_LENGTH;
        facts() = factsBefore;
        qdvp->restoreProductNameText(linkNameBefore);
        report(answer, CMDERR_ANSWER_MISFIT,
               misfitText(answer == MISFIT_EMPTY, ValueNames::ofRead(PARAM_PRODUCT_NAME, QByteArray())));
        return;
    }
    setProductNameFlags();

    QByteArray serial;
    if (qdvp->dvp_get_serial_number(&serial) != 0)
        return linkLost();
    gdi.serialNumber = fieldText(serial, 320);

    // The protocol version decides the form the device holds its server
    // addresses in: one answered empty, short or refused is no version (the
    // box names it), never a default that would write them in another form.
    uint8_t protocol = 0;
    const int protocolResult = qdvp->dvp_get_protocol_version(&protocol);
    if (protocolResult == 0) {
        protocolVersion = protocol;
        gdi.int28 = protocol;
    } else if (!nfcSession && qdvp->isGetRefused()) {
        noteRefusal(QByteArray(1, char(PARAM_PROTOCOL_VERSION)));
    }

    QByteArray part;
    if (qdvp->dvp_get_part_number(&part) != 0)
        return linkLost();
    gdi.pn = fieldText(part, 25);
    const QStringList fields = gdi.pn.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (fields.size() >= 2) {
        regionName = fields.at(0);
        setSupportModel(fields.at(1));
    }
    if (fields.size() >= 3)
        hasSerialPower = fields.at(2) == QLatin1String("0001");
    gdi.modelName = gdi.pn.startsWith(QLatin1Char('-')) ? productName + gdi.pn
                                                        : productName + QLatin1Char('-') + gdi.pn;

    // A version the device does not give is no version: the pages that
    // follow the firmware's version find it empty, not "00.00".
    QByteArray swBytes;
    const int swResult = qdvp->dvp_get_product_swver(&swBytes);
    if (!answered(swResult))
        return linkLost();
    if (swResult == 0) {
        const QByteArray sw = swBytes.leftJustified(4, '\0', true);
        gdi.swver = QString::asprintf("%c%c.%c%c", sw[0], sw[1], sw[2], sw[3]);
    }
    firmwareVersion = gdi.swver;

    QByteArray hw;
    const int hwResult = qdvp->dvp_get_hardware_version(&hw);
    if (!answered(hwResult))
        return linkLost();
    if (hwResult == 0)
        gdi.hwver = StatusBlocks::hardwareVersion(hw.leftJustified(4, '\0', true).constData());

    uint8_t mode = 0;
    const int modeResult = qdvp->dvp_get_application_mode(&mode);
    if (!answered(modeResult))
        return linkLost();
    // An answer of no form of it is no mode.
    if (modeResult == 0) {
        gdi.applicationMode = mode;
        applicationMode = mode;
    }

    DeviceDateTime clock;
    const int clockResult = qdvp->dvp_get_device_datetime(&clock);
    if (!answered(clockResult))
        return linkLost();
    if (clockResult == 0) {
        const QString clockText = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", clock.year, clock.month,
                                                    clock.day, clock.hour, clock.minute, clock.second);
        const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        QDateTime deviceClock = QDateTime::fromString(clockText, pattern);
        if (isSeries5) {
            deviceClock.setTimeSpec(Qt::UTC);
            deviceClock = deviceClock.toLocalTime();
        }
        const int weekday = deviceClock.date().dayOfWeek();
        gdi.localTime = QStringLiteral("%1 %2").arg(deviceClock.toString(pattern),
                                                     weekday >= 1 && weekday <= 7
                                                         ? QLatin1String(kWeekdays[weekday - 1])
                                                         : QLatin1String(""));
    }

    uint8_t gsm = 0;
    const int gsmResult = qdvp->dvp_get_gsm_status(&gsm);
    if (!answered(gsmResult))
        return linkLost();
    if (gsmResult == 0)
        gdi.gsmStatus = QString::number(gsm);

    uint8_t asu = 0;
    const int asuResult = qdvp->dvp_get_signal_strength(&asu);
    if (!answered(asuResult))
        return linkLost();
    if (asuResult == 0)
        gdi.signalLevel = QStringLiteral("%1asu(%2dbm)").arg(asu).arg(2 * int(asu) - 113);

    // A level the device does not give shows as "-" in its place.
    const int channels = digitalIoCount == 2 ? 1 : digitalIoCount == 4 ? 2 : 0;
    QString work;
    for (int input = 1; input <= channels; ++input) {
        uint8_t level = 0;
        const int r = qdvp->dvp_get_input_status(uint8_t(input), &level);
        if (!answered(r))
            return linkLost();
        work += (r == 0 ? QString::number(level) : QStringLiteral("-")) + QStringLiteral(" /");
    }

    if (hasAnalogInput) {
        const SettingsFile settings;
        const QString unitA = settings.aiUnit(1, gdi.serialNumber);
        const QString unitB = settings.aiUnit(2, gdi.serialNumber);
        const struct {
            uint8_t input;
            const QString &unit;
            QString GET_DEVICE_INFO::*status;
        } inputs[] = {{1, unitA, &GET_DEVICE_INFO::analog1Status}, {2, unitB, &GET_DEVICE_INFO::analog2Status}};
        for (const auto &in : inputs) {
            float current = 0, value = 0;
            const int r = qdvp->dvp_get_ai_value_current(in.input, &current, &value);
            if (!answered(r))
                return linkLost();
            if (r == 0)
                gdi.*in.status = analogText(current, value, in.unit);
        }
        const struct {
            bool high;
            uint8_t input;
            QString GET_DEVICE_INFO::*text;
        } scales[] = {{false, 1, &GET_DEVICE_INFO::osl}, {false, 2, &GET_DEVICE_INFO::osl2},
                      {true, 1, &GET_DEVICE_INFO::osh}, {true, 2, &GET_DEVICE_INFO::osh2}};
        for (const auto &sc : scales) {
            float scale = 0;
            const int r = sc.high ? qdvp->dvp_get_analog_scale_high(sc.input, &scale)
                                  : qdvp->dvp_get_analog_scale_low(sc.input, &scale);
            if (!answered(r))
                return linkLost();
            if (r == 0)
                gdi.*sc.text = QString::asprintf("%.2f", double(scale));
        }
    }

    gdi.inputStatus = StatusBlocks::levelWords(work.left(work.size() - 1));
    work.clear();

    for (int output = 1; output <= channels; ++output) {
        uint8_t level = 0;
        const int r = qdvp->dvp_get_output_status(uint8_t(output), &level);
        if (!answered(r))
            return linkLost();
        work += (r == 0 ? QString::number(level) : QStringLiteral("-")) + QStringLiteral(" /");
    }

    if (hasReportInterval && !decodeModelBlocks(gdi, work))
        return linkLost();

    gdi.outputStatus = StatusBlocks::levelWords(work.left(work.size() - 1));

    if (gdi.hwver.left(1).toInt() >= 2 || isRk44Node(productName) || isSensorName(productName))
        qdvp->monitor_enable();

    if (!operationCertain())
        return;
    emit getDevStatus(gdi);
}

bool dvpThread::decodeModelBlocks(GET_DEVICE_INFO &gdi, QString &outputWork)
{
    auto named = [this](const char *text) { return productName.contains(QLatin1String(text)); };

    if (named("4442") || named("4477") || named("4487")) {
        uint8_t block[StatusBlocks::controllerBufferSize] = {};
        if (qdvp->dvp_get_status_block(5, 30, block, sizeof block) != 0)
            return false;
        StatusBlocks::decodeController(block, digitalIoCount, gdi, outputWork);
        return true;
    }

    // The node and sensor reads are optional: a failed read decodes the
    // cleared buffer, which shows zeros.
    if (isRk44Node(productName)) {
        uint8_t block[StatusBlocks::blockSize] = {};
        QByteArray reply;
        qdvp->dvp_get_status_data32(&reply);
        copyReply(reply, block, sizeof block);
        StatusBlocks::decodeNodeBlock(block, gdi);
        uint8_t power = 0;
        qdvp->dvp_get_power_state(&power);
        gdi.powerStatus = QString::number(power);
        uint8_t values[StatusBlocks::nodeValuesSize] = {};
        QByteArray valueReply;
        qdvp->dvp_get_sensor_data8(&valueReply);
        copyReply(valueReply, values, sizeof values);
        StatusBlocks::decodeNodeValues(values, gdi);
        if (controllerFamily(productName) == ControllerFamily::P4) {
            uint32_t count = 0;
            uint8_t state = 0;
            qdvp->dvp_get_gpio_counter(2, &count, &state);
            gdi.counterValue = QString::number(count);
        }
    }

    if (isSensorName(productName)) {
        uint8_t block[StatusBlocks::blockSize] = {};
        QByteArray reply;
        qdvp->dvp_get_status_data32(&reply);
        copyReply(reply, block, sizeof block);
        StatusBlocks::decodeSensorBlock(block, gdi);
        DeviceTime clock;
        qdvp->dvp_get_device_time(&clock);
        gdi.deviceTime = QDateTime::fromSecsSinceEpoch(qint64(clock.unixTime))
                             .toLocalTime()
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Through the NFC reader the readings come from the image, which holds
        // the seven 16-bit words of the short form whatever the model.
        const bool shortForm = nfcSession || gdi.pn.contains(QLatin1String("CO2"))
                               || gdi.pn.contains(QLatin1String("D4")) || named("HB400") || named("HB407");
        if (shortForm) {
            uint8_t values[StatusBlocks::shortValuesSize] = {};
            QByteArray valueReply;
            qdvp->dvp_get_sensor_data(&valueReply);
            copyReply(valueReply, values, sizeof values);
            StatusBlocks::decodeShortValues(values, gdi);
        } else {
            uint8_t values[StatusBlocks::longValuesSize] = {};
            QByteArray valueReply;
            qdvp->dvp_get_sensor_data16(&valueReply);
            copyReply(valueReply, values, sizeof values);
            StatusBlocks::decodeLongValues(values, gdi);
        }
    }
    return true;
}
