#include "nfcsimport.h"

NfcSimPort::NfcSimPort(const NfcReaderOptions &options, const QString &name, QObject *parent)
    : SimPort(name, parent), reader(options)
{
    // A detection that waited for a tag answers when the tag arrives; the
    // answer goes out on the port's own thread like every other.
    connect(&reader, &NfcReaderDevice::unsolicitedOutput, this,
            [this](const QByteArray &bytes) { queueWrite(bytes); }, Qt::QueuedConnection);
}

void NfcSimPort::bytesReceived(const QByteArray &bytes)
{
    queueWrite(reader.receiveFromHost(bytes), 0, bytes.size());
}

QString NfcSimPort::description() const
{
    return NfcReaderDevice::portDescription();
}

QString NfcSimPort::manufacturer() const
{
    return NfcReaderDevice::portManufacturer();
}
