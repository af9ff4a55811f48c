// A configuration backup restores onto any unit of its model. Every model
// with a backup, each holding a random state within the descriptions of
// what it holds (devicestate.h), is exported through the real window, and
// the file is imported into
//  (a) the same unit after a factory reset (over the NFC reader: a
//      replacement sensor of the model, as it comes from the factory), and
//  (b) another unit of the model holding another random state (over the NFC
//      reader: another sensor's tag put on the reader).
// The file's values are not typed by anyone: the device can hold them all
// (report intervals under every page's minimum among them), so nothing is
// refused. An RK44-P4 is planted with its RS485 port on, off and as RS232 on
// both firmwares: the file's Modbus timing and channel table come back
// whatever the port's switches say, since every record the file carries is
// held against the source's, whether the import wrote it or not. Where they hold values that the pages do not offer,
// the user is asked once; answered no, the unit's bytes stay as they were
// and nothing is sent; answered yes, the unit holds every value of the file
// that its model's writes carry, judged on its raw bytes: every byte of the
// records the import wrote (over the reader: of the rule, the intervals,
// switches and settings-block bytes the model's plan writes), and every
// LoRaWAN register the file carries, is the source unit's, beyond the named
// fixed values, the switches (on or off, any byte but 0 on), the bytes no
// file carries (the settings block's slots the model's plan does not write,
// GPIO 1's keep-last-value) and the short Latin-1 texts, which come back as
// their UTF-8. RK44-P4 rows plant texts filling their fields in ASCII and in
// UTF-8, and Latin-1 texts. A sensor's own export must also equal the file
// key by key (the keys a write carries are the worker's own: those whose
// value its check of the write looks at). Every export holds each key in
// the file format's type.
//
// Sensors are planted with a collecting interval under a minute (30 s, which
// their images hold and no page offers), one as a tag naming its product
// "KD400" (read as "SVKD400"), and some with all-zero blocks (the threshold
// rule, the settings block, the abnormal-value filter; on a cable the
// threshold rule). Where the import asks, its question and the device agree
// value by value: every value it lists is one the write sends, which the unit
// did not hold before and holds after.
//
// One seed per model (every model once, the RK44-P4 on firmware 1.44 and
// 2.01); KORVENA_RESTORE_SEED moves them all. A failure names the model, the
// seed and what differed.

#include "tests/support/configfiles.h"
#include "tests/support/devicestate.h"
#include "tests/support/importwrites.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "pages/maintenance/core/configcheck.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/core/configformat.h"
#include "cableddevice.h"
#include "link/devicefield.h"
#include "link/parameterids.h"
#include "sensorimage.h"
#include "simframe.h"
#include "simidentity.h"
#include "simparams.h"
#include "worker/channeltable.h"
#include "worker/loraregisters.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const char kQuestion[] = "Attention: This file holds values that the pages do not offer.";

int seedBase()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("KORVENA_RESTORE_SEED", &ok);
    return ok ? s : 73;
}

// The keys of a map (and of its inner maps and rows, as "a/b" and "a/2/b")
// that a write sends: those whose value the write's check looks at, found
// by giving each in turn a value no description takes.
using Refuses = std::function<bool(const QVariantMap &)>;

void sentKeys(const QVariantMap &map, const Refuses &refuses, const QString &at, QSet<QString> *out)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString path = at + it.key();
        if (it.value().userType() == QMetaType::QVariantMap) {
            const QString key = it.key();
            sentKeys(it.value().toMap(), [&](const QVariantMap &inner) {
                QVariantMap whole = map;
                whole.insert(key, inner);
                return refuses(whole);
            }, path + QLatin1Char('/'), out);
            continue;
        }
        if (it.value().userType() == QMetaType::QVariantList) {
            const QVariantList rows = it.value().toList();
            for (int r = 0; r < rows.size(); ++r) {
                const QString key = it.key();
                sentKeys(rows.at(r).toMap(), [&](const QVariantMap &row) {
                    QVariantList changed = rows;
                    changed[r] = row;
                    QVariantMap whole = map;
                    whole.insert(key, changed);
                    return refuses(whole);
                }, path + QStringLiteral("/%1/").arg(r), out);
            }
            continue;
        }
        QVariantMap probe = map;
        // No number, and longer than any text a device holds.
        probe.insert(it.key(), QString(4096, QLatin1Char('x')));
        if (refuses(probe))
            out->insert(path);
    }
}

// The keys of the file that the connected model's writes send (nfc: into
// the sensor's image, which keeps some values narrower).
QSet<QString> writtenKeys(const QVariantMap &file, const QString &productName, bool nfc)
{
    QSet<QString> keys{QStringLiteral("deviceName"), QStringLiteral("pn")};
    for (auto it = file.begin(); it != file.end(); ++it) {
        const QVariantMap map = it.value().toMap();
        const QString at = it.key() + QLatin1Char('/');
        if (it.key().startsWith(QLatin1String("44P4_"))) {
            // As the restore writes it: whatever the page's switches say.
            sentKeys(map, [](const QVariantMap &m) {
                return SettingFields::p4Misfit(ConfigFile::restoring(m), true) != nullptr;
            }, at, &keys);
        } else if (it.key() == QLatin1String("deviceSetting")) {
            const SensorSettings::ModelPlan &plan = SensorSettings::planFor(map.value("productpn").toString());
            const QVector<SensorSettings::Step> steps =
                productName.contains(QLatin1String("44D4")) ? SensorSettings::d4Steps() : plan.steps;
            sentKeys(map, [&](const QVariantMap &m) { return SensorSettings::misfit(m, steps, plan, nullptr, nfc) != nullptr; },
                     at, &keys);
        } else if (it.key() == QLatin1String("lorawan_apply")) {
            const LoraLayout layout = LoraRegisters::layoutFor(productName);
            sentKeys(map, [layout](const QVariantMap &m) {
                return LoraRegisters::misfit(ConfigFile::sentApply(m), layout) != nullptr;
            }, at, &keys);
        }
    }
    return keys;
}

// The written keys where two device objects differ, with both values.
QStringList writtenDifferences(const QVariantMap &file, const QVariantMap &unit, const QSet<QString> &written,
                               const QString &at = QString())
{
    QStringList out;
    for (auto it = file.begin(); it != file.end(); ++it) {
        const QString path = at + it.key();
        const QVariant x = it.value();
        const QVariant y = unit.value(it.key());
        if (x.userType() == QMetaType::QVariantMap) {
            out += writtenDifferences(x.toMap(), y.toMap(), written, path + QLatin1Char('/'));
        } else if (x.userType() == QMetaType::QVariantList) {
            const QVariantList rows = x.toList();
            const QVariantList other = y.toList();
            for (int r = 0; r < rows.size(); ++r)
                out += writtenDifferences(rows.at(r).toMap(), other.value(r).toMap(), written,
                                          path + QStringLiteral("/%1/").arg(r));
        } else if (written.contains(path) && x != y) {
            out << QStringLiteral("%1: file %2, unit %3")
                       .arg(path, QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{x}).toJson(QJsonDocument::Compact)),
                            QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{y}).toJson(QJsonDocument::Compact)));
        }
    }
    return out;
}

// The texts a cabled unit holds, planted over its random state: the
// description and every channel name in use fill their fields in ASCII or
// in UTF-8, or hold Latin-1 texts (short, and filling the field).
enum class Texts { Random, AsciiFilling, Utf8Filling, Latin1 };

QByteArray fillingText(Texts kind, int bytes, int n)
{
    switch (kind) {
    case Texts::AsciiFilling:
        return QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop").mid(n % 8, bytes);
    case Texts::Utf8Filling:
        return QString(bytes / 2, QChar(0xe9 + n % 8)).toUtf8();
    case Texts::Latin1:
        // Every other text short (its UTF-8 fits), the rest filling.
        return n % 2 == 0 ? QByteArray("Pumpe S\xfc" "d") : QByteArray(bytes, char(0xe4 + n % 8));
    case Texts::Random:
        break;
    }
    return QByteArray();
}

void plantTexts(CabledDevice *device, Texts kind)
{
    if (kind == Texts::Random)
        return;
    const QByteArray description = fillingText(kind, 32, 1);
    device->setParam(PARAM_DESCRIPTION, description.leftJustified(32, '\0'));
    for (int n = ChannelTable::FirstChannel; n <= ChannelTable::LastChannel; ++n) {
        const QByteArray index(1, char(n));
        QByteArray record = device->param(PARAM_MODBUS_CHANNEL, index);
        if (record.size() < MODBUS_CHANNEL_HEAD + MODBUS_CHANNEL_NAME || record.at(0) == 0)
            continue;
        record.replace(MODBUS_CHANNEL_HEAD, MODBUS_CHANNEL_NAME,
                       fillingText(kind, MODBUS_CHANNEL_NAME, n).leftJustified(MODBUS_CHANNEL_NAME, '\0'));
        device->setParam(PARAM_MODBUS_CHANNEL, record, index);
    }
}

// The lines of the import's question that name a value: "caption: value
// (what the page offers)".
QStringList questionLines(const QString &question)
{
    const QString head = QStringLiteral("writes them as the file holds them:\n");
    const int from = question.indexOf(head);
    if (from < 0)
        return {};
    QString values = question.mid(from + head.size());
    values.chop(values.size() - values.lastIndexOf(QStringLiteral("\nImport the file?")));
    return values.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The value at a "/"-separated path of a device object (a row by its place).
QVariant valueAt(const QVariantMap &device, const QString &path)
{
    QVariant at = device;
    for (const QString &step : path.split(QLatin1Char('/')))
        at = at.userType() == QMetaType::QVariantList ? at.toList().value(step.toInt()) : at.toMap().value(step);
    return at;
}

// The question and the device agree value by value: each line names, by
// its caption, a value the file's writes send, which the unit did not hold
// before the import (before: its export then) and holds after it (after:
// its export then, or none where the unit's bytes were held against the
// source's instead).
QStringList questionAgainstUnit(const QStringList &lines, const QSet<QString> &written, const QVariantMap &file,
                                const QVariantMap &before, const QVariantMap &after)
{
    QStringList problems;
    for (const QString &line : lines) {
        auto captionOf = [](const QString &path) {
            return ConfigCheck::captionAt(path.section(QLatin1Char('/'), 0, 0), path.section(QLatin1Char('/'), 1));
        };
        // The longest caption the line starts with.
        QString named;
        for (const QString &path : written) {
            const QString caption = captionOf(path);
            if (line.startsWith(caption + QStringLiteral(": ")) && caption.size() > named.size())
                named = caption;
        }
        // Several values may share a caption (a row's keys are numbered):
        // one of those of the caption must fit.
        bool fits = false;
        bool anyNamed = false;
        QStringList seen;
        for (const QString &path : written) {
            if (named.isEmpty() || captionOf(path) != named)
                continue;
            anyNamed = true;
            const QVariant own = valueAt(before, path);
            const QVariant goes = valueAt(file, path);
            fits = fits || (own != goes && (after.isEmpty() || valueAt(after, path) == goes));
            seen << QStringLiteral("%1 held %2, file %3, after %4")
                        .arg(path, own.toString(), goes.toString(), valueAt(after, path).toString());
        }
        if (!anyNamed)
            problems << QStringLiteral("the question lists \"%1\", which no write of the file sends").arg(line);
        else if (!fits)
            problems << QStringLiteral("the question lists \"%1\", which the unit held, or does not hold after (%2)")
                            .arg(line, seen.join(QStringLiteral(", ")));
    }
    return problems;
}

// Blocks of the device as a fresh or an odd unit may hold them: every byte 0.
void zeroSensorBlocks(SensorImage &image)
{
    QByteArray bytes = image.bytes();
    for (const auto &block : {std::pair<int, int>{SensorImage::BlockThreshold, THRESHOLD_RULE_SIZE},
                              {SensorImage::BlockSensorSettings, SensorSettingsBlock::Size},
                              {SensorImage::BlockAbnormal, 4}})
        bytes.replace(SensorImage::ParamOffset + block.first, block.second, QByteArray(block.second, '\0'));
    image.setBytes(bytes);
}

// The threshold rule's bytes a model keeps (d4Rule: the RK44-D4's layout,
// the mode, two bounds and two times) all zero.
void zeroCabledBlocks(CabledDevice *device, bool d4Rule)
{
    const QMap<QString, QByteArray> held = device->storedValues();
    for (auto it = held.begin(); it != held.end(); ++it) {
        const QByteArray key = QByteArray::fromHex(it.key().toLatin1());
        if (key.isEmpty() || quint8(key.at(0)) != PARAM_THRESHOLD_RULE)
            continue;
        QByteArray rule = it.value();
        const int kept = d4Rule ? qMin(9, rule.size()) : rule.size();
        rule.replace(0, kept, QByteArray(kept, '\0'));
        device->setParam(PARAM_THRESHOLD_RULE, rule, key.mid(1));
    }
}

// The RK44-P4's serial port as planted: as the random state left it, an
// enabled RS485 port, a disabled one, or an RS232 port. A restore writes the
// Modbus settings and the channel table the file carries in all three.
enum class Port { Random, Rs485On, Off, Rs232 };

void plantPort(CabledDevice *device, Port port)
{
    if (port == Port::Random)
        return;
    const QByteArray index(1, '\x01');
    QByteArray record = device->param(PARAM_UART_CONFIG, index);
    QVERIFY(record.size() > 9);
    record[8] = char(port == Port::Rs232 ? 1 : 0);  // the port type
    record[9] = char(port == Port::Off ? 0 : 1);    // the enable byte
    device->setParam(PARAM_UART_CONFIG, record, index);
}

// A text the unit held, as a file restores it: the same bytes, but a short
// Latin-1 text comes back as its UTF-8 (a file cannot tell the two apart).
QByteArray restoredText(const QByteArray &field, const DeviceField &description)
{
    const int end = field.indexOf('\0') < 0 ? field.size() : field.indexOf('\0');
    const QByteArray held = field.left(end);
    const std::optional<QByteArray> bytes = description.fileBytes(DeviceField::shownText(held));
    return bytes ? bytes->leftJustified(field.size(), '\0') : field;
}

// What the import wrote, from the unit's log: the records it set (by the
// simulator's key, id and index in hex) and the LoRaWAN register ranges.
struct WrittenBytes {
    QSet<QString> records;
    QVector<QPair<int, int>> loraRanges;
};

WrittenBytes writtenBytes(const QList<SimLogEntry> &log)
{
    WrittenBytes w;
    for (const SimLogEntry &e : log) {
        if (e.direction != SimLogEntry::In || e.type != SimFrame::Set || e.id < 0)
            continue;
        const SimParams::Entry *entry = SimParams::find(quint8(e.id));
        if (!entry || e.payload.size() < 1 + entry->indexBytes)
            continue;
        if (e.id == PARAM_LORA_REGISTERS) {
            if (e.payload.size() >= 3)
                w.loraRanges.append({quint8(e.payload.at(1)), quint8(e.payload.at(2))});
            continue;
        }
        QByteArray key(1, char(e.id));
        key += e.payload.mid(1, entry->indexBytes);
        w.records.insert(QString::fromLatin1(key.toHex()));
    }
    return w;
}

// The bytes of the sensor settings block the model's plan writes: the unit,
// and each slot's values the plan takes from the file.
QSet<int> planBlockBytes(const QString &productpn)
{
    using namespace SensorSettingsBlock;
    QSet<int> bytes{TempUnit};
    for (const SensorSettings::SlotFill &f : SensorSettings::planFor(productpn).slotFills) {
        const int base = SlotSize * f.slot;
        if (f.collect.key)
            bytes.insert(base + CollectEnable);
        if (f.enable.key)
            bytes.insert(base + CalibrationEnable);
        if (f.value.key)
            bytes << base + Calibration << base + Calibration + 1;
        if (f.value2.key)
            bytes << base + SecondCalibration << base + SecondCalibration + 1;
    }
    return bytes;
}

// Where the unit's bytes differ from the source unit's in what the import
// wrote, beyond the named fixed values and the short Latin-1 texts.
// The register bytes of the file's LoRaWAN map that its write carries:
// the Basic tab's values that are not masked or hidden, and the channel
// plan (mask word 1 and the eight listed slots, or the fixed plan's six
// mask words).
QSet<int> carriedLoraBytes(const QVariantMap &file, LoraLayout layout)
{
    QSet<int> bytes;
    const QVariantMap apply = file.value(QStringLiteral("lorawan_apply")).toMap();
    auto add = [&bytes](int from, int count) {
        for (int i = from; i < from + count; ++i)
            bytes.insert(i);
    };
    if (apply.value(QStringLiteral("basicModify")).toBool()) {
        const QVariantMap basic = apply.value(QStringLiteral("loraBasic")).toMap();
        QStringList keys{QStringLiteral("linkwanFreMode"), QStringLiteral("joinType")};
        for (const LoraRegisters::BasicKey &k : LoraRegisters::basicWriteOrder())
            keys << QLatin1String(k.key);
        for (const QString &key : keys) {
            const QString text = basic.value(key).toString();
            const LoraRegisters::Field *f = LoraRegisters::field(key);
            if (!f || !basic.contains(key) || text == QLatin1String(LoraRegisters::HiddenValue)
                || text.contains(QLatin1String(LoraRegisters::MaskedMark)))
                continue;
            add(LoraRegisters::address(*f, layout), f->size);
        }
    }
    const QVariantMap channel = apply.value(QStringLiteral("loraChannel")).toMap();
    if (apply.value(QStringLiteral("channelModify")).toBool() && !channel.isEmpty()) {
        add(LoraRegisters::MaskWordAddress, 2);
        if (channel.value(QStringLiteral("fixedFre")).toBool())
            add(LoraRegisters::maskWordsAddress(layout), 10);
        else
            add(LoraRegisters::channelTableAddress(layout), LoraRegisters::ListedChannels * LoraRegisters::ChannelSlotSize);
    }
    return bytes;
}

// The switch bytes of a record (any byte but 0 is on).
QSet<int> switchBytes(const QString &key, const QString &productpn)
{
    using namespace SensorSettingsBlock;
    if (key == QLatin1String("06")) {
        QSet<int> bytes;
        for (const SensorSettings::SlotFill &f : SensorSettings::planFor(productpn).slotFills)
            bytes << SlotSize * f.slot + CollectEnable << SlotSize * f.slot + CalibrationEnable;
        return bytes;
    }
    static const QMap<QString, QSet<int>> records{
        {QStringLiteral("62"), {0}},          {QStringLiteral("63"), {0}},    {QStringLiteral("5201"), {9}},
        {QStringLiteral("5301"), {0, 2}},    {QStringLiteral("5302"), {0, 2, 3}},
        // The serial port's power output.
        {QStringLiteral("0301"), {10}},
    };
    return records.value(key);
}

// The records an RK44-P4 file carries, whatever its switches say: the Basic,
// AI and GPIO records, the serial port's record, its Modbus settings and the
// whole channel table (a number no row uses goes as a free channel).
QSet<QString> nodeRecords()
{
    QSet<QString> records{QStringLiteral("28"),   QStringLiteral("58"),   QStringLiteral("36"),
                          QStringLiteral("5a"),   QStringLiteral("55"),   QStringLiteral("5401"),
                          QStringLiteral("5402"), QStringLiteral("5301"), QStringLiteral("5302"),
                          QStringLiteral("0301"), QStringLiteral("30")};
    for (int n = ChannelTable::FirstChannel; n <= ChannelTable::LastChannel; ++n)
        records.insert(QStringLiteral("2f%1").arg(n, 2, 10, QLatin1Char('0')));
    return records;
}

QStringList rawDifferences(const QMap<QString, QByteArray> &source, const QMap<QString, QByteArray> &unit,
                           const WrittenBytes &written, const QString &productpn, const QSet<int> &loraBytes,
                           const QSet<QString> &carried)
{
    QMap<QString, QByteArray> expected;
    QMap<QString, QByteArray> got;
    const DeviceField &name = ChannelTable::rowFields().first().field;
    const DeviceField &description = SettingFields::find(QStringLiteral("description"))->field;
    const QSet<int> block = planBlockBytes(productpn);
    // What the import wrote, and every record the file carries, written or
    // not: a carried record left as the unit held it shows as a difference.
    for (const QString &key : written.records + carried) {
        QByteArray want = source.value(key);
        QByteArray have = unit.value(key);
        if (key == QLatin1String("36")) {
            want = restoredText(want, description);
        } else if (key.startsWith(QLatin1String("2f")) && want.size() >= MODBUS_CHANNEL_HEAD + MODBUS_CHANNEL_NAME) {
            want.replace(MODBUS_CHANNEL_HEAD, MODBUS_CHANNEL_NAME,
                         restoredText(want.mid(MODBUS_CHANNEL_HEAD, MODBUS_CHANNEL_NAME), name));
        } else if (key == QLatin1String("06")) {
            // Only the plan's bytes come from the file; the rest is the unit's.
            for (int i = 0; i < want.size() && i < have.size(); ++i) {
                if (!block.contains(i))
                    want[i] = have.at(i);
            }
        } else if (key == QLatin1String("11")) {
            continue;  // a password change is never replayed
        } else if (key == QLatin1String("5301") && want.size() > 3 && have.size() > 3) {
            // A file carries the keep-last-value of GPIO 2 only (the one
            // that counts pulses); GPIO 1's stays the unit's own.
            want[3] = have.at(3);
        }
        expected.insert(key, want);
        got.insert(key, have);
    }
    // The LoRaWAN registers the file carries, whether or not a write of them
    // was seen: a carried byte that was not written shows as a difference.
    const QByteArray sourceLora = source.value(QStringLiteral("lora"));
    const QByteArray unitLora = unit.value(QStringLiteral("lora"));
    if (!written.loraRanges.isEmpty()) {
        QByteArray want = unitLora;
        for (const int at : loraBytes) {
            if (at < want.size() && at < sourceLora.size())
                want[at] = sourceLora.at(at);
        }
        expected.insert(QStringLiteral("lora"), want);
        got.insert(QStringLiteral("lora"), unitLora);
    }
    // A switch the device keeps as any byte but 0 goes in a file as on or
    // off: the unit holds it on or off, as its own byte or as 1.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QByteArray have = got.value(it.key());
        for (const int at : switchBytes(it.key(), productpn)) {
            if (at < it.value().size() && at < have.size() && it.value().at(at) != 0 && have.at(at) != 0)
                it.value()[at] = have.at(at);
        }
    }
    DeviceState::Fixed fixed = DeviceState::fixedNodeChannels();
    const DeviceState::Fixed autoReport = DeviceState::fixedAutoReport(source.value(QStringLiteral("56")));
    for (auto it = autoReport.begin(); it != autoReport.end(); ++it)
        fixed.insert(it.key(), it.value());
    const DeviceState::Fixed sensorBlock = DeviceState::fixedSensorBlock(productpn, QStringLiteral("06"));
    for (auto it = sensorBlock.begin(); it != sensorBlock.end(); ++it)
        fixed.insert(it.key(), it.value());
    return DeviceState::differences(expected, got, fixed);
}

// A sensor's parameter block after an import over the reader, against the
// source sensor's: the threshold rule, the intervals and switches its
// model's plan writes, the plan's bytes of the settings block and the
// LoRaWAN registers the file carries.
QStringList sensorRawDifferences(const QByteArray &source, const QByteArray &unit, const QVariantMap &file)
{
    const QString productpn =
        file.value(QStringLiteral("deviceSetting")).toMap().value(QStringLiteral("productpn")).toString();
    const SensorSettings::ModelPlan &plan = SensorSettings::planFor(productpn);
    QMap<QString, QByteArray> expected;
    QMap<QString, QByteArray> got;
    auto compare = [&](const QString &key, int offset, int size) {
        expected.insert(key, source.mid(offset, size));
        got.insert(key, unit.mid(offset, size));
    };
    compare(QStringLiteral("5201"), SensorImage::BlockThreshold, THRESHOLD_RULE_SIZE);
    compare(QStringLiteral("28"), SensorImage::BlockReportInterval, 2);
    for (const SensorSettings::Step step : plan.steps) {
        if (step == SensorSettings::Step::CollectInterval)
            compare(QStringLiteral("29"), SensorImage::BlockCollectInterval, 2);
        else if (step == SensorSettings::Step::ScreenAutoSleep)
            compare(QStringLiteral("62"), SensorImage::BlockScreenSleep, 1);
        else if (step == SensorSettings::Step::AbnormalFilter) {
            // Its switch, then (past a byte that is not its own) the range
            // and the value.
            const int at = SensorImage::BlockAbnormal;
            expected.insert(QStringLiteral("63"), source.mid(at, 1) + source.mid(at + 2, 3));
            got.insert(QStringLiteral("63"), unit.mid(at, 1) + unit.mid(at + 2, 3));
        }
    }
    // The settings block: the plan's bytes; the rest is the unit's own.
    QByteArray want = source.mid(SensorImage::BlockSensorSettings, SensorSettingsBlock::Size);
    const QByteArray have = unit.mid(SensorImage::BlockSensorSettings, SensorSettingsBlock::Size);
    const QSet<int> block = planBlockBytes(productpn);
    for (int i = 0; i < want.size() && i < have.size(); ++i) {
        if (!block.contains(i))
            want[i] = have.at(i);
    }
    expected.insert(QStringLiteral("06"), want);
    got.insert(QStringLiteral("06"), have);
    // The LoRaWAN registers the file carries.
    QByteArray lora = unit.mid(SensorImage::BlockLoraRegisters);
    const QByteArray sourceLora = source.mid(SensorImage::BlockLoraRegisters);
    for (const int at : carriedLoraBytes(file, LoraLayout::Node)) {
        if (at < lora.size() && at < sourceLora.size())
            lora[at] = sourceLora.at(at);
    }
    expected.insert(QStringLiteral("lora"), lora);
    got.insert(QStringLiteral("lora"), unit.mid(SensorImage::BlockLoraRegisters));
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QByteArray now = got.value(it.key());
        for (const int at : switchBytes(it.key(), productpn)) {
            if (at < it.value().size() && at < now.size() && it.value().at(at) != 0 && now.at(at) != 0)
                it.value()[at] = now.at(at);
        }
    }
    return DeviceState::differences(expected, got, DeviceState::fixedSensorBlock(productpn, QStringLiteral("06")));
}

} // namespace

class TestRestoreSweep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cabledModels_data();
    void cabledModels();
    void sensorModels_data();
    void sensorModels();

private:
    QString exportFile();
    QVariantMap fileObject(const QString &path);
    // Imports path answering the question with answer; the boxes it showed.
    QStringList importFile(const QString &path, bool nfc, BoxAnswerer::Answer answer);
    // The import answered no, then yes; problems gets what went wrong.
    // snapshot: the unit's bytes now. True when the question was asked.
    // source and cabled: the cabled unit the file was exported from, as it
    // was, and the unit imported into: its bytes are held against the
    // source's, byte for byte (otherwise its export against the file).
    // sensorSource: over the reader, the source sensor's parameter block, to
    // hold the sensor's against (snapshot's "parameter block").
    bool restore(const QString &path, bool nfc, const QVariantMap &file, const QString &unit,
                 const std::function<QMap<QString, QByteArray>()> &snapshot, QStringList *problems,
                 const QMap<QString, QByteArray> &source = {}, CabledDevice *cabled = nullptr,
                 const QByteArray &sensorSource = QByteArray());
    void readTag();

    WindowFixture *f = nullptr;
    QTemporaryDir dir;
    int files = 0;
    // Keys of an export whose values are not of the file format's type.
    QStringList formatProblems;
};

void TestRestoreSweep::init()
{
    formatProblems.clear();
    f = new WindowFixture;
    f->open();
    QVERIFY(dir.isValid());
}

void TestRestoreSweep::cleanup()
{
    delete f;
    f = nullptr;
}

QString TestRestoreSweep::exportFile()
{
    const QString path = dir.filePath(QStringLiteral("restore%1.json").arg(++files));
    if (!exportThroughWindow(*f, path))
        return QString();
    // Every key in the file format's type, as any reader of these files
    // (an earlier build of this program among them) takes it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).array().at(0).toObject();
    for (const QString &m : ConfigFormat::mismatches(object))
        formatProblems << QFileInfo(path).fileName() + QStringLiteral(": ") + m;
    return path;
}

QVariantMap TestRestoreSweep::fileObject(const QString &path)
{
    QVariantMap device;
    if (!ConfigFile::readFile(path, &device))
        qWarning("%s does not read back", qPrintable(path));
    return device;
}

void TestRestoreSweep::readTag()
{
    f->child<QPushButton>("status_btn")->click();
    QVERIFY(f->waitIdle());
    f->child<QPushButton>("nfcReadStatus_btn")->click();
    QVERIFY(f->waitIdle());
    KorvenaMainProbe::waitingWnd(f->window)->hide();
}

QStringList TestRestoreSweep::importFile(const QString &path, bool nfc, BoxAnswerer::Answer answer)
{
    return importThroughWindow(*f, path, answer, nfc ? QLatin1String(kPassword) : QString());
}

bool TestRestoreSweep::restore(const QString &path, bool nfc, const QVariantMap &file, const QString &unit,
                               const std::function<QMap<QString, QByteArray>()> &snapshot, QStringList *problems,
                               const QMap<QString, QByteArray> &source, CabledDevice *cabled,
                               const QByteArray &sensorSource)
{
    const QMap<QString, QByteArray> own = snapshot();
    // What the unit holds before, as its pages read it: what a question may
    // name is none of it.
    const QString beforePath = exportFile();
    const QVariantMap before = beforePath.isEmpty() ? QVariantMap() : fileObject(beforePath);
    if (before.isEmpty())
        problems->append(unit + QStringLiteral(": no export before the import"));
    const QSet<QString> written = writtenKeys(file, f->window->shared().lastDeviceInfo.productName, nfc);
    if (cabled)
        cabled->clearLog();
    const QStringList asked = importFile(path, nfc, BoxAnswerer::PressCancel);
    const bool question = asked.size() == 1 && asked.first().startsWith(QLatin1String(kQuestion));
    if (!asked.isEmpty() && !question)
        problems->append(unit + QStringLiteral(": the import said ") + asked.join(QStringLiteral(" / ")));
    if (question) {
        // No: nothing sent, nothing changed.
        if (!f->sendMarker() || writeKinds(f->requests) != QList<int>{ACCESS_NONE})
            problems->append(unit + QStringLiteral(": answered no, the import still wrote"));
        const QStringList changed = DeviceState::differences(own, snapshot());
        if (!changed.isEmpty())
            problems->append(unit + QStringLiteral(" changed though answered no: ") + changed.join(QStringLiteral("; ")));
        // Yes.
        if (cabled)
            cabled->clearLog();
        const QStringList seen = importFile(path, nfc, BoxAnswerer::PressOk);
        if (seen.size() != 1 || seen.first() != asked.first())
            problems->append(unit + QStringLiteral(": answered yes, the import said ") + seen.join(QStringLiteral(" / ")));
        if (questionLines(asked.first()).isEmpty())
            problems->append(unit + QStringLiteral(": a question that names no value: ") + asked.first());
    }
    // The question against the unit, value by value; over the reader also
    // against what the unit holds after (a cabled unit's bytes are held
    // against the source's below).
    auto agree = [&](const QVariantMap &after) {
        if (!question)
            return;
        for (const QString &p : questionAgainstUnit(questionLines(asked.first()), written, file, before, after))
            problems->append(unit + QStringLiteral(": ") + p);
    };
    if (writeKinds(f->requests).isEmpty())
        problems->append(unit + QStringLiteral(": nothing was written"));
    if (cabled) {
        // The device's bytes, not a re-export: every byte the import wrote
        // is the source unit's.
        const QString productpn = file.value(QStringLiteral("deviceSetting")).toMap().value(QStringLiteral("productpn")).toString();
        const WrittenBytes seen = writtenBytes(cabled->log());
        if (seen.records.isEmpty() || seen.loraRanges.isEmpty())
            problems->append(unit + QStringLiteral(": no write of a record or of the LoRaWAN registers was seen"));
        const LoraLayout layout = LoraRegisters::layoutFor(f->window->shared().lastDeviceInfo.productName);
        const bool node = file.contains(QStringLiteral("44P4_serial"));
        const QStringList differ = rawDifferences(source, cabled->storedValues(), seen, productpn,
                                                  carriedLoraBytes(file, layout), node ? nodeRecords() : QSet<QString>());
        if (!differ.isEmpty())
            problems->append(unit + QStringLiteral(" holds other bytes than the source unit: ")
                             + differ.join(QStringLiteral("; ")));
        agree(QVariantMap());
        return question;
    }
    if (!sensorSource.isEmpty()) {
        const QStringList differ =
            sensorRawDifferences(sensorSource, snapshot().value(QStringLiteral("parameter block")), file);
        if (!differ.isEmpty())
            problems->append(unit + QStringLiteral(" holds other bytes than the source sensor: ")
                             + differ.join(QStringLiteral("; ")));
    }
    const QString again = exportFile();
    if (again.isEmpty()) {
        problems->append(unit + QStringLiteral(": no export after the import"));
        return question;
    }
    const QVariantMap after = fileObject(again);
    const QStringList differ = writtenDifferences(file, after, written);
    if (!differ.isEmpty())
        problems->append(unit + QStringLiteral(" holds other values than the file: ") + differ.join(QStringLiteral("; ")));
    agree(after);
    return question;
}

void TestRestoreSweep::cabledModels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("seed");
    QTest::addColumn<int>("texts");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("zeros");  // the source's threshold rule all zero
    int seed = seedBase();
    const struct {
        const char *name;
        Port port;
    } ports[] = {{"RS485 port on", Port::Rs485On}, {"port off", Port::Off}, {"RS232 port", Port::Rs232}};
    for (const auto &p : ports) {
        for (const char *firmware : {"01.44", "02.01"}) {
            QTest::addRow("RK44-P4 %s, %s", firmware, p.name)
                << "RK44-P4" << firmware << seed++ << int(Texts::Random) << int(p.port) << false;
        }
    }
    QTest::newRow("RK44-P4 2.01, ASCII texts filling their fields")
        << "RK44-P4" << "02.01" << seed++ << int(Texts::AsciiFilling) << int(Port::Random) << false;
    QTest::newRow("RK44-P4 2.01, UTF-8 texts filling their fields")
        << "RK44-P4" << "02.01" << seed++ << int(Texts::Utf8Filling) << int(Port::Random) << false;
    QTest::newRow("RK44-P4 1.44, Latin-1 texts")
        << "RK44-P4" << "01.44" << seed++ << int(Texts::Latin1) << int(Port::Random) << false;
    QTest::newRow("RK44-D4") << "RK44-D4" << QString() << seed++ << int(Texts::Random) << int(Port::Random) << false;
    QTest::newRow("SV500 on a cable") << "SV500" << QString() << seed++ << int(Texts::Random) << int(Port::Random)
                                      << false;
    QTest::newRow("HB407 on a cable") << "HB407" << QString() << seed++ << int(Texts::Random) << int(Port::Random)
                                      << false;
    QTest::newRow("RK44-D4, an all-zero threshold rule")
        << "RK44-D4" << QString() << seed++ << int(Texts::Random) << int(Port::Random) << true;
    QTest::newRow("SV500 on a cable, an all-zero threshold rule")
        << "SV500" << QString() << seed++ << int(Texts::Random) << int(Port::Random) << true;
}

void TestRestoreSweep::cabledModels()
{
    QFETCH(QString, model);
    QFETCH(QString, firmware);
    QFETCH(int, seed);
    QFETCH(int, texts);
    QFETCH(int, port);
    QFETCH(bool, zeros);
    QRandomGenerator random(quint32(seed) * 131u + quint32(qHash(model)));
    SimIdentity identity;
    if (!firmware.isEmpty())
        identity.set("firmware", firmware);
    CabledDevice *first = f->sim->addCabledDevice(model, identity);
    QVERIFY(first);
    first->setPassword(kPassword);
    const bool textForm = first->model().protocolVersion > 18;
    const bool d4 = model == QLatin1String("RK44-D4");
    DeviceState::plantCabled(first, textForm, d4, random);
    plantTexts(first, Texts(texts));
    plantPort(first, Port(port));
    if (zeros)
        zeroCabledBlocks(first, d4);
    // A report interval under every page's minimum.
    first->setParam(PARAM_REPORT_INTERVAL, QByteArray::fromHex("1e000000"));
    const QMap<QString, QByteArray> source = first->storedValues();
    QVERIFY(f->connectCabled(first, QLatin1String(kPassword)));
    const QString path = exportFile();
    QVERIFY(!path.isEmpty());
    const QVariantMap file = fileObject(path);
    QVERIFY(!file.isEmpty());

    QStringList problems;
    // (a) The same unit after a factory reset.
    first->restoreFactorySettings();
    QVERIFY(f->connectCabled(first, QLatin1String(kPassword)));
    restore(path, false, file, QStringLiteral("the same unit after a reset"), [first] { return first->storedValues(); },
            &problems, source, first);

    // (b) Another unit of the model, in another random state.
    CabledDevice *second = f->sim->addCabledDevice(model, identity);
    QVERIFY(second);
    second->setPassword(kPassword);
    QRandomGenerator other(quint32(seed) * 977u + 5u);
    DeviceState::plantCabled(second, textForm, d4, other);
    QVERIFY(f->connectCabled(second, QLatin1String(kPassword)));
    // A random state holds values no page offers: the question comes.
    if (!restore(path, false, file, QStringLiteral("another unit"), [second] { return second->storedValues(); },
                 &problems, source, second))
        problems.append(QStringLiteral("another unit: no question, though the file holds values no page offers"));

    problems += formatProblems;
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("%1, seed %2\n").arg(model).arg(seed) + problems.join(QLatin1Char('\n'))));
}

void TestRestoreSweep::sensorModels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("product");  // the product name the tag carries; empty: the model's
    QTest::addColumn<bool>("zeros");       // the source's blocks all zero
    int seed = seedBase() + 10;
    for (const char *model : {"SV500-VF8", "SV500-WQN", "SV500-FJR", "SV500-PAR", "SV500-CO2", "SV500-TYW70",
                              "SV500-PM25", "SV800-KD400", "SV500-BXH", "SV500-JJ", "SV800-D4", "HB400", "HB407"})
        QTest::newRow(model) << model << seed++ << QString() << false;
    // A tag naming its product "KD400" is read as "SVKD400": a sensor.
    QTest::newRow("SV800-KD400, the tag naming its product KD400")
        << "SV800-KD400" << seed++ << "KD400" << false;
    QTest::newRow("SV800-KD400 named KD400, all-zero blocks") << "SV800-KD400" << seed++ << "KD400" << true;
    for (const char *model : {"SV500-VF8", "SV500-CO2", "HB407"})
        QTest::addRow("%s, all-zero blocks", model) << model << seed++ << QString() << true;
}

void TestRestoreSweep::sensorModels()
{
    QFETCH(QString, model);
    QFETCH(int, seed);
    QFETCH(QString, product);
    QFETCH(bool, zeros);
    QRandomGenerator random(quint32(seed) * 131u + quint32(qHash(model)));
    SimIdentity identity;
    if (!product.isEmpty())
        QVERIFY(identity.set(QStringLiteral("product"), product));
    NfcReaderOptions options;
    options.model = model;
    options.password = QByteArray(kPassword);
    options.identity = identity;
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    reader->device()->editImage([&random, zeros](SensorImage &image) {
        DeviceState::plantSensor(image, random);
        if (zeros)
            zeroSensorBlocks(image);
        // A report interval under the page's minute and a collecting
        // interval under a minute, which the sensor's image holds: both
        // restore onto another sensor of the model.
        image.setBlockU16(SensorImage::BlockReportInterval, 45);
        image.setBlockU16(SensorImage::BlockCollectInterval, 30);
        image.updateCrc();
    });
    readTag();
    auto snapshot = [reader] {
        return QMap<QString, QByteArray>{{QStringLiteral("parameter block"), reader->device()->image().paramBlock()}};
    };
    const QByteArray source = reader->device()->image().paramBlock();
    const QString path = exportFile();
    QVERIFY(!path.isEmpty());
    const QVariantMap file = fileObject(path);
    QVERIFY(!file.isEmpty());

    QStringList problems;
    // (a) A replacement sensor of the model, as it comes from the factory.
    QString error;
    QVERIFY2(reader->device()->swapSensor(model, identity, &error), qPrintable(error));
    readTag();
    restore(path, true, file, QStringLiteral("a sensor from the factory"), snapshot, &problems, {}, nullptr, source);

    // (b) Another sensor of the model on the reader, in another random state.
    QVERIFY2(reader->device()->swapSensor(model, identity, &error), qPrintable(error));
    QRandomGenerator other(quint32(seed) * 977u + 5u);
    reader->device()->editImage([&other](SensorImage &image) {
        DeviceState::plantSensor(image, other);
        image.updateCrc();
    });
    readTag();
    if (!restore(path, true, file, QStringLiteral("another sensor"), snapshot, &problems, {}, nullptr, source))
        problems.append(QStringLiteral("another sensor: no question, though the file holds values no page offers"));

    problems += formatProblems;
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("%1, seed %2\n").arg(model).arg(seed) + problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRestoreSweep)
#include "tst_restoresweep.moc"
