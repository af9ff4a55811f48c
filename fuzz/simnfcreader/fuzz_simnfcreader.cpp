// The simulated reader takes whatever a host writes on its line. Any bytes,
// and any well-framed command with any data, must give only well-formed
// frames back: ACKs, answer frames with good checksums, error frames.
#include "nfcreaderdevice.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

quint8 sum(const QByteArray &b)
{
    quint8 s = 0;
    for (char c : b)
        s = static_cast<quint8>(s + static_cast<quint8>(c));
    return s;
}

QByteArray hostFrame(const QByteArray &commandAndData)
{
    const QByteArray body = QByteArray(1, '\xD4') + commandAndData;
    QByteArray f = QByteArray::fromHex("0000FF");
    f.append(static_cast<char>(body.size()));
    f.append(static_cast<char>(0x100 - body.size()));
    f.append(body);
    f.append(static_cast<char>(0x100 - sum(body)));
    f.append('\0');
    return f;
}

// Every byte of the reader's output belongs to a well-formed frame.
void checkOutput(const QByteArray &out)
{
    static const QByteArray ack = QByteArray::fromHex("0000FF00FF00");
    static const QByteArray error = QByteArray::fromHex("0000FF01FF7F8100");
    int at = 0;
    while (at < out.size()) {
        const QByteArray rest = out.mid(at);
        if (rest.startsWith(ack)) {
            at += ack.size();
            continue;
        }
        if (rest.startsWith(error)) {
            at += error.size();
            continue;
        }
        if (rest.size() < 7 || !rest.startsWith(QByteArray::fromHex("0000FF")))
            std::abort();
        int len = static_cast<quint8>(rest.at(3));
        int header = 5;
        if (len == 0xFF && static_cast<quint8>(rest.at(4)) == 0xFF) {
            // Extended frame for answers longer than a normal frame holds.
            if (rest.size() < 8)
                std::abort();
            const quint8 lenm = static_cast<quint8>(rest.at(5));
            const quint8 lenl = static_cast<quint8>(rest.at(6));
            if (static_cast<quint8>(lenm + lenl + static_cast<quint8>(rest.at(7))) != 0)
                std::abort();
            len = lenm << 8 | lenl;
            header = 8;
            if (len < 0xFF)
                std::abort();
        } else if (static_cast<quint8>(len + static_cast<quint8>(rest.at(4))) != 0) {
            std::abort();
        }
        if (rest.size() < header + len + 2)
            std::abort();
        const QByteArray body = rest.mid(header, len);
        if (len < 2 || static_cast<quint8>(body.at(0)) != 0xD5)
            std::abort();
        if (static_cast<quint8>(sum(body) + static_cast<quint8>(rest.at(header + len))) != 0
            || rest.at(header + len + 1) != 0)
            std::abort();
        at += header + len + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 8192)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const bool framed = data[0] & 1;
    NfcReaderDevice dev;
    qint64 now = 0;
    dev.setClockSource([&now] { return now; });
    dev.setTagPresent(data[0] & 2 ? false : true);

    // Records: a length byte and that many bytes, sent as they are or
    // wrapped into a host frame; time moves on between them.
    int at = 1;
    while (at < input.size()) {
        const int len = static_cast<quint8>(input.at(at));
        const QByteArray record = input.mid(at + 1, len);
        at += 1 + len;
        checkOutput(dev.receiveFromHost(framed ? hostFrame(record) : record));
        now += 1 + (len & 7);
    }
    if (data[0] & 2)
        dev.setTagPresent(true);
    return 0;
}
