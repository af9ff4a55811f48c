#include "nfcsimport.h"

#include <QTimer>

namespace {

const int kServiceIntervalMs = 50;
// The noise of a lineNoise fault goes out this long before the answer it
// precedes, so that the host reads it on its own, as a garbled answer.
const int kNoiseLeadMs = 20;

} // namespace

NfcSimPort::NfcSimPort(const NfcReaderOptions &options, const QString &name, QObject *parent)
    : SimPort(name, parent), reader(options)
{
    // A detection that waited for a tag answers when the tag arrives; the
    // answer goes out on the port's own thread like every other.
    connect(&reader, &NfcReaderDevice::unsolicitedOutput, this,
            [this](const QByteArray &bytes) { queueWrite(bytes); }, Qt::QueuedConnection);
    if (options.tagReturnMs >= 0) {
        // A tag that a fault took away comes back on its own; a detection
        // waiting for it should see it without new input on the line. The
        // timer moves to the I/O thread with the port.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { reader.service(); });
        timer->start(kServiceIntervalMs);
    }
}

void NfcSimPort::vanishAtRequest(int requests)
{
    vanishAt.storeRelaxed(requests);
}

void NfcSimPort::bytesReceived(const QByteArray &bytes)
{
    const QByteArray answer = reader.receiveFromHost(bytes);
    const int at = vanishAt.loadRelaxed();
    const bool pulledAtRequest = at >= 0 && reader.requestLog().size() >= at
        && vanishAt.testAndSetRelaxed(at, -1);
    if (reader.takeLinePull() || pulledAtRequest) {
        vanish();
        return;
    }
    if (answer.isEmpty())
        return;
    const QByteArray noise = reader.takeLineNoise();
    if (noise.isEmpty()) {
        queueWrite(answer);
        return;
    }
    queueWrite(noise);
    queueWrite(answer, kNoiseLeadMs);
}

QString NfcSimPort::description() const
{
    return NfcReaderDevice::portDescription();
}

QString NfcSimPort::manufacturer() const
{
    return NfcReaderDevice::portManufacturer();
}
