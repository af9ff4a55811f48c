// What a cabled LoRaWAN device does by itself: uplinks and joins.

#include "cableddevice.h"

#include "simparams.h"

#include <QtEndian>

namespace {

// The registers an uplink and a join move.
enum LoraRegister {
    AdrMode = 2,
    DevAddr = 7,
    NetworkSessionKey = 27,
    AppSessionKey = 43,
    SessionKeySize = 16,
    UplinkCounter = 248,
    DownlinkCounter = 252,
    ControllerDataRate = 176,
    NodeDataRate = 186,
};

constexpr int kDataRates = 6;  // DR0-DR5

// How far the link's readings stray from the model's own from one uplink to
// the next: the same run every time, so that a test can tell them apart.
const int kRssiSteps[] = {0, -2, 1, -3, 2, -1};
const int kSnrSteps[] = {0, 5, -3, 8, -6, 2};
constexpr int kSteps = int(sizeof kRssiSteps / sizeof kRssiSteps[0]);

// Where the status block of each family shows the link.
struct StatusPlaces {
    SimFamily family;
    int join;
    int rssi;
    int snr;
    int dataRate;     // -1: not shown
    int uplinks;
    int downlinks;
    int counterBytes; // the controller block shows the counters' low byte
};

const StatusPlaces kStatusPlaces[] = {
    {SimFamily::LoraController, 8, 5, 6, 10, 27, 31, 1},
    {SimFamily::Node, 1, 2, 4, -1, 8, 12, 4},
    {SimFamily::Sensor, 1, 3, 4, -1, 8, 12, 4},
};

quint32 registerU32(const QByteArray &lora, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(lora.constData() + at));
}

void putU32(QByteArray &bytes, int at, quint32 v, int width = 4)
{
    if (bytes.size() < at + width)
        return;
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(b[i]);
}

} // namespace

bool CabledDevice::hasLorawan() const
{
    return deviceModel.family != SimFamily::CellularController;
}

void CabledDevice::showLinkInStatus()
{
    const QByteArray k(1, char(SimParams::StatusData));
    QByteArray block = store.value(k);
    for (const StatusPlaces &p : kStatusPlaces) {
        if (p.family != deviceModel.family)
            continue;
        const int step = uplinks % kSteps;
        putU32(block, p.rssi, quint32(qint32(deviceModel.rssi + kRssiSteps[step])), 1);
        putU32(block, p.snr, quint32(qint32(deviceModel.snr + kSnrSteps[step])), 2);
        if (p.dataRate >= 0)
            putU32(block, p.dataRate, quint8(lora.at(ControllerDataRate)), 1);
        putU32(block, p.uplinks, registerU32(lora, UplinkCounter), p.counterBytes);
        putU32(block, p.downlinks, registerU32(lora, DownlinkCounter), p.counterBytes);
    }
    store.insert(k, block);
}

bool CabledDevice::uplink()
{
    QMutexLocker l(&state);
    if (!hasLorawan())
        return false;
    ++uplinks;
    putU32(lora, UplinkCounter, registerU32(lora, UplinkCounter) + 1);
    // The network answers every other uplink.
    if (uplinks % 2 == 0)
        putU32(lora, DownlinkCounter, registerU32(lora, DownlinkCounter) + 1);
    if (lora.at(AdrMode) != 0) {
        const int at = SimModels::usesNodeLoraLayout(deviceModel) ? NodeDataRate : ControllerDataRate;
        lora[at] = char((quint8(lora.at(at)) + 1) % kDataRates);
    }
    showLinkInStatus();
    return true;
}

bool CabledDevice::join()
{
    QMutexLocker l(&state);
    if (!hasLorawan())
        return false;
    ++joins;
    uplinks = 0;
    // The network hands out an address and session keys of its own; drawn
    // from the device and the join's number, they are the same on every run.
    const QByteArray serial = ident.serialNumber;
    QRandomGenerator session(quint32(qChecksum(serial.constData(), uint(serial.size()))) ^ (quint32(joins) * 0x9e3779b9u));
    const QByteArray before = lora.mid(DevAddr, 4) + lora.mid(NetworkSessionKey, 2 * SessionKeySize);
    do {
        putU32(lora, DevAddr, 0x26000000u | (session.generate() & 0x01ffffffu));
        for (int i = 0; i < 2 * SessionKeySize; ++i)
            lora[NetworkSessionKey + i] = char(session.bounded(256));
    } while (lora.mid(DevAddr, 4) == before.left(4) || lora.mid(NetworkSessionKey, SessionKeySize) == before.mid(4, 16)
             || lora.mid(AppSessionKey, SessionKeySize) == before.mid(20, 16));
    putU32(lora, UplinkCounter, 0);
    putU32(lora, DownlinkCounter, 0);
    showLinkInStatus();
    for (const StatusPlaces &p : kStatusPlaces) {
        if (p.family == deviceModel.family) {
            QByteArray block = store.value(QByteArray(1, char(SimParams::StatusData)));
            putU32(block, p.join, 1, 1);
            store.insert(QByteArray(1, char(SimParams::StatusData)), block);
        }
    }
    return true;
}
