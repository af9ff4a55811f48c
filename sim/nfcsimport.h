#pragma once

// An NFC reader with a sensor's tag on a pseudo-terminal of the simulator.
//
//   Simulator sim;
//   NfcSimPort *nfc = sim.addNfcReader(options);      // PN532 + SV500 CO2 sensor
//   port.setPortName(nfc->path());                    // 115200 8N1
//   nfc->device()->setFault("noFinalReply");
//   nfc->device()->editImage([](SensorImage &i) { i.setPowerOn(false); });
//   QCOMPARE(nfc->device()->firmwareDigest(), expectedSha256);
//
// The port is announced with a description holding "USB-SERIAL", which is
// how the program's serial dialog tells its NFC reader from other ports.

#include "nfcreaderdevice.h"
#include "simport.h"

#include <QAtomicInt>

class NfcSimPort : public SimPort {
    Q_OBJECT
public:
    explicit NfcSimPort(const NfcReaderOptions &options, const QString &name, QObject *parent = nullptr);

    // The reader, its tag and the sensor; safe to use from any thread.
    NfcReaderDevice *device() { return &reader; }
    const NfcReaderDevice *device() const { return &reader; }

    // The reader pulled as a request comes in: the line closes instead of
    // the answer to the request that brings the reader's request log to
    // `requests` entries (device()->requestLog()), at that moment and not a
    // poll later. Taken once; a negative count takes it back.
    void vanishAtRequest(int requests);

    // The sensor's uplinks and joins (NfcReaderDevice::uplink(), join()).
    bool uplink() override { return reader.uplink(); }
    bool join() override { return reader.join(); }

protected:
    void bytesReceived(const QByteArray &bytes) override;
    QString description() const override;
    QString manufacturer() const override;

private:
    NfcReaderDevice reader;
    QAtomicInt vanishAt = -1;
};
