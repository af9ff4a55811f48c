/*
 * Reduces a device's log and a spy's recorded calls to short lists, and changes what a simulated
 * device does at a chosen request. The readers work on the log as it stands, so a frame still
 * under way needs waitForRequest first. The hooks, armAfter and dropSetAfter, run inside
 * requestHandled through a direct connection, so that they act before the device takes its next
 * request.
 */
#include "devicelog.h"

#include "testtime.h"

#include <QTest>

#include <algorithm>

QStringList typeIds(const CabledDevice *device)
{
    QStringList out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction != SimLogEntry::In)
            continue;
        // The type is decimal and the id two hex digits: type 5 with id 0x0a gives "5:0a". A
        // negative id means the request has none.
        out.append(e.id >= 0 ? QStringLiteral("%1:%2").arg(e.type).arg(e.id, 2, 16, QLatin1Char('0'))
                             : QString::number(e.type));
    }
    return out;
}

QString lastWriteThenReadsOnly(const CabledDevice *device)
{
    const QStringList all = typeIds(device);
    int at = all.size() - 1;
    // Searches from the end; without any SET, at finishes at -1 and the whole log is returned.
    while (at >= 0 && !all.at(at).startsWith(QLatin1String("5:")))
        --at;
    if (at < 0)
        return all.join(QLatin1Char(' '));
    // Swaps the type and keeps the id: "5:28" is read back by "4:28".
    const QString readBack = QLatin1String("4:") + all.at(at).mid(2);
    const QStringList after = all.mid(at + 1);
    // Also true when nothing follows the SET, so a write that ends the log passes.
    const bool readsOnly = std::all_of(after.cbegin(), after.cend(), [&](const QString &r) { return r == readBack; });
    return readsOnly ? all.at(at) : all.mid(at).join(QLatin1Char(' '));
}

QStringList requestLines(const CabledDevice *device)
{
    QStringList out;
    for (const SimLogEntry &e : device->log())
        if (e.direction == SimLogEntry::In && e.type != 0x01)
            out.append(e.toString());
    return out;
}

QStringList requestHeads(const CabledDevice *device)
{
    QStringList heads;
    for (const QString &line : device->logLines()) {
        if (!line.startsWith(QLatin1String("in ")))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '));
        heads.append(parts.at(1) == QLatin1String("01") ? QStringLiteral("in 01")
                                                        : parts.mid(0, 3).join(QLatin1Char(' ')));
    }
    return heads;
}

QStringList requestOrder(const CabledDevice *device, bool withIndex)
{
    QStringList out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction != SimLogEntry::In || e.type == 0x01)
            continue;
        QString line;
        if (e.type == 0x04 || e.type == 0x05)
            line = QString::asprintf("%s %02x", e.type == 0x04 ? "get" : "set", e.id);
        else
            line = QString::asprintf("type %02x", e.type);
        // Byte 0 of the payload is the id, so the index is byte 1; a request of the id alone has
        // none to show.
        if (withIndex && e.payload.size() > 1 && (e.type == 0x04 || e.type == 0x05))
            line += QString::asprintf(" %02x", quint8(e.payload.at(1)));
        out.append(line);
    }
    return out;
}

QList<QByteArray> setPayloads(const CabledDevice *device, int id)
{
    QList<QByteArray> out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction == SimLogEntry::In && e.type == 0x05 && e.id == id)
            out.append(e.payload.mid(1));
    }
    return out;
}

void plantLoraRegisters(CabledDevice *device, int address, const QByteArray &bytes)
{
    // Address and length take one byte each, so both must stay within 0 to 255.
    QByteArray data;
    data.append(char(address));
    data.append(char(bytes.size()));
    data.append(bytes);
    device->setParam(0x50, data);
}

bool armAfter(CabledDevice *device, int type, int id, int count, const QString &fault)
{
    if (count == 0)
        return device->addFault(fault);
    QObject::connect(
        device, &CabledDevice::requestHandled, device,
        [device, type, id, count, fault](int t, int i) {
            // Equality arms the fault once, as the count is reached; a later request of the same
            // kind does not add it again. The count is the device's own, so requests handled
            // before this call are part of it.
            if (t == type && i == id && device->requestCount(quint8(type), id) == count)
                device->addFault(fault);
        },
        Qt::DirectConnection);
    return true;
}

bool waitForRequest(const CabledDevice *device, int type, int id, int count)
{
    // At least count, since further requests may arrive between two looks at the device.
    if (QTest::qWaitFor([&] { return device->requestCount(quint8(type), id) >= count; }, TestTime::ms(5000)))
        return true;
    qWarning("the device received %d requests of type %02x (id %d), not %d", device->requestCount(quint8(type), id),
             type, id, count);
    return false;
}

// This and the helpers below read arguments by position, so the spied signal must carry at least
// as many as are read.
QList<int> ints(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

QList<QPair<int, int>> errorPairs(const QSignalSpy &spy)
{
    QList<QPair<int, int>> out;
    for (const QList<QVariant> &args : spy)
        out.append({args.at(0).toInt(), args.at(1).toInt()});
    return out;
}

QStringList errorTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(QStringLiteral("%1,%2,%3").arg(args.at(0).toInt()).arg(args.at(1).toInt()).arg(args.at(2).toString()));
    return out;
}

QList<bool> visibility(const QSignalSpy &spy)
{
    QList<bool> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toBool());
    return out;
}

std::shared_ptr<std::atomic<bool>> dropSetAfter(CabledDevice *device, int id, int before)
{
    // Shared with the connection, which outlives this call, and atomic because the handler sets it
    // on the thread that emits the signal while the test reads it on its own.
    auto dropped = std::make_shared<std::atomic<bool>>(false);
    // The values as they stood after the previous request. The handler renews them after each one,
    // so a difference found at the SET is what that SET changed.
    auto held = std::make_shared<QMap<QString, QByteArray>>(device->storedValues());
    QObject::connect(
        device, &CabledDevice::requestHandled, device,
        [device, id, before, held, dropped](int type, int handledId) {
            // With before at 2, this matches the third SET of the id.
            if (type == 0x05 && handledId == id && device->requestCount(0x05, id) == before + 1) {
                // A value it never held reads as zeros again.
                const QMap<QString, QByteArray> now = device->storedValues();
                for (auto it = now.cbegin(); it != now.cend(); ++it) {
                    const QByteArray was = held->value(it.key(), QByteArray(it.value().size(), '\0'));
                    // "lora" is no hex key and cannot be split into id and index below.
                    if (it.key() == QLatin1String("lora") || it.value() == was)
                        continue;
                    // The first byte is the id and the rest goes along as the index: "2f03"
                    // restores id 0x2f with 03.
                    const QByteArray key = QByteArray::fromHex(it.key().toLatin1());
                    device->setParam(quint8(key.at(0)), was, key.mid(1));
                    *dropped = true;
                }
            }
            *held = device->storedValues();
        },
        Qt::DirectConnection);
    return dropped;
}

QString repeatsReachedTheLine(CabledDevice *device, double share)
{
    const int sent = device->unaskedWritesSent();
    const int late = device->unaskedWritesDropped();
    const int asked = sent + late;
    // No repeats at all counts as not met, since the row then tested nothing. With a share of 0.8
    // and 10 asked for, 8 sent is enough and 7 returns the message.
    if (asked > 0 && sent >= share * asked)
        return QString();
    return QStringLiteral("premise not met: %1 of the %2 repeats the row asked for reached the line (%3 came too "
                          "late to the simulator's thread and were dropped; at least %4 %% must reach it)")
        .arg(sent)
        .arg(asked)
        .arg(late)
        .arg(qRound(share * 100));
}
