#pragma once

#include "nfcsensor.h"
#include "ntagtag.h"
#include "pn532reader.h"
#include "sensorimage.h"
#include "simidentity.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

struct NfcReaderOptions
{
    QString model;                 // a SensorModel name; empty: the default
    QByteArray password = "123456";
    bool tagPresent = true;
    QStringList faults;
    int tagReturnMs = -1;          // a tag taken away by a fault comes back after this
    SimIdentity identity;          // fields that replace the model's in the image
};

// A PN532 reader on a serial line with a sensor's NTAG in its field: the
// device a port of the simulator plays when it is an NFC reader. The line
// side takes the host's bytes and gives the reader's; everything else is
// for tests and the command line, and may be called from any thread.
class NfcReaderDevice : public QObject
{
    Q_OBJECT

public:
    using Options = NfcReaderOptions;

    explicit NfcReaderDevice(const Options &options = Options(), QObject *parent = nullptr);
    ~NfcReaderDevice() override;

    // --- Line side -------------------------------------------------------
    // The host's bytes in, the reader's answer out (ACK and answer frame).
    QByteArray receiveFromHost(const QByteArray &bytes);

    // Lets time act without input: a tag taken away by a removal fault comes
    // back when its time is up, and a detection that waits for it answers
    // (through unsolicitedOutput). The port calls this now and then.
    void service();

    // --- Faults ----------------------------------------------------------
    static QStringList faultNames();
    // False for an unknown name.
    bool setFault(const QString &name, bool on = true);
    QStringList activeFaults() const;
    void clearFaults();
    // The noise of a lineNoise fault, once (the fault is then gone); empty
    // without the fault. The port sends it on its own ahead of the answer.
    QByteArray takeLineNoise();
    // The readerPulledAfterReply fault went off at the last request: the
    // port closes its line instead of answering (once).
    bool takeLinePull();

    // --- The sensor ------------------------------------------------------
    const SensorModel &model() const { return *m_model; }
    // The identity fields the image holds now, and new ones (the fields that
    // are set; the CRC follows). False, with a reason, when they do not fit.
    SimIdentity identity() const;
    bool setIdentity(const SimIdentity &identity, QString *error = nullptr);
    // Whether an identity fits a sensor model (an SV sensor has no OEM group).
    static bool identityFits(const QString &model, const SimIdentity &identity, QString *error = nullptr);
    // Another sensor's tag in the field in place of this one, as a user
    // swaps sensors on the reader: a fresh sensor of the model (default
    // image, the reader's password, the identity's fields, the same faults
    // and timing) behind a tag with an identifier of its own. The reader
    // keeps its port and name. False, with a reason, for an unknown model or
    // an identity that does not fit it.
    bool swapSensor(const QString &model, const SimIdentity &identity, QString *error = nullptr);
    SensorImage image() const;
    // Replaces the image; its CRC is made to match unless keepCrc is set.
    void setImage(const SensorImage &image, bool keepCrc = false);
    // Edits the image in place; the CRC follows the edit.
    void editImage(const std::function<void(SensorImage &)> &edit);
    // The sensor on its network (SensorImage::recordUplink, recordJoin);
    // false, with nothing changed, while it is off: it has left the network.
    bool uplink();
    bool join();
    bool powerOn() const;
    quint32 sensorClock() const;
    qint16 sensorZone() const;
    int timeSetCount() const;
    QByteArray firmware() const;
    // Hex digest of firmware(), SHA-256 unless another algorithm is asked for.
    QByteArray firmwareDigest(QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha256) const;
    int firmwareCount() const;
    bool upgradeArmed() const;
    int factoryResetCount() const;
    int lastCommandByte() const;      // -1 until a parameter write came
    NfcSensor::Timing sensorTiming() const;
    void setSensorTiming(const NfcSensor::Timing &timing);

    // --- The tag and the reader -----------------------------------------
    QByteArray tagUid() const;
    bool tagPresent() const;
    void setTagPresent(bool present);
    bool samConfigured() const;
    int rejectedFrames() const;
    QList<Pn532Reader::Request> requestLog() const;
    // The log as text lines, such as "InCommunicateThru FAST_READ ED-ED".
    QStringList requestSummaries() const;
    QList<NfcSensor::Message> messageLog() const;
    void clearLogs();

    // A manual millisecond clock for tests that step time themselves.
    void setClockSource(std::function<qint64()> nowMs);

    static QString portDescription();
    static QString portManufacturer();

signals:
    // Reader output that was not an answer to the bytes just received: a
    // detection that waited for a tag and found one.
    void unsolicitedOutput(const QByteArray &bytes);

private:
    qint64 now() const { return m_nowMs(); }
    void applyFaultsLocked();
    void checkTagFaultsLocked();
    QByteArray setTagPresentLocked(bool present);
    void returnTagIfDueLocked();
    // Whether the readerPulledAfterReply fault goes off at this request.
    bool pullLineLocked();

    mutable QMutex m_lock;
    QElapsedTimer m_timer;
    std::function<qint64()> m_nowMs;
    const SensorModel *m_model;
    QByteArray m_password;
    int m_swaps = 0;
    int m_uplinks = 0;  // since the last join
    int m_joins = 0;
    NfcSensor m_sensor;
    NtagTag m_tag;
    Pn532Reader m_reader;
    QSet<QString> m_faults;
    int m_tagReturnMs;
    qint64 m_tagReturnAt = -1;
    qint64 m_lastInputAt = -1;
    // readerPulledAfterReply: the write messages the sensor had taken when
    // it was set, the SRAM blocks read when the next message was first seen, and
    // a pull due.
    int m_pullAfterMessages = 0;
    int m_pullAfterBlocksRead = -1;
    bool m_linePull = false;
};
