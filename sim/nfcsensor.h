#pragma once

#include "sensorimage.h"
#include "sensormodel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The sensor's side of the tag message protocol: it takes 64-byte blocks
// that the PC left in the tag's SRAM and queues the 64-byte blocks it
// answers with. Timing (when a block is picked up, when the answer appears)
// belongs to the tag; the sensor only says how long each answer takes.
class NfcSensor
{
public:
    enum Direction : quint8 { DirRead = 1, DirWrite = 2 };
    enum ReadCommand : quint8 { ReadParams = 2, ReadImage = 5 };
    enum WriteCommand : quint8 {
        WriteParams = 1,
        PowerOn = 2,
        PowerOff = 3,
        Firmware = 4,
        FactoryReset = 7,
        UpgradeStart = 8,
        SetTime = 12
    };
    enum Status : quint8 { StatusOk = 0, StatusFailed = 1, StatusRejected = 3 };
    enum { BlockSize = 64, MaxDataLength = 4 * 1024 * 1024 };

    // Scriptable misbehaviour of the sensor's firmware.
    struct Faults
    {
        bool wrongPassword = false;        // every password is refused
        bool badCrc = false;               // images go out with a wrong CRC
        bool wrongFirstReplyLength = false;
        bool noFinalReply = false;
        bool noImageReply = false;         // the image's rest, after its header, taken and never answered
        bool noCommandReply = false;       // a message without data is acted on, never answered
        bool slowPosting = false;
        bool refuseRead = false;           // reads are answered with a failure status
    };

    struct Timing
    {
        int pickupMs = 1;      // until the sensor has taken a block from the SRAM
        int replyMs = 2;       // until a reply header is posted
        int chunkMs = 1;       // until the next data chunk of a read is posted
        int processMs = 5;     // until the final reply of a write is posted
        int slowPostingMs = 3000; // added to every posting while slowPosting is on
    };

    // One message as the sensor saw it, for the tests' inspection.
    struct Message
    {
        quint8 direction = 0;
        quint8 command = 0;
        quint32 length = 0;
        QByteArray password;   // the six inline password bytes
        quint8 firstStatus = 0;
        int finalStatus = -1;  // -1: no final reply sent
        bool unanswered = false; // acted on without any reply (noCommandReply)
        QByteArray data;       // data part received (writes)
    };

    struct Outgoing
    {
        QByteArray block;
        int delayMs = 0;
    };

    explicit NfcSensor(const SensorModel &model);

    // Sensor clock in Unix seconds, driven by a millisecond clock.
    void setClockSource(std::function<qint64()> nowMs);

    void receiveBlock(const QByteArray &block);
    bool hasOutgoing() const { return !m_outbox.isEmpty(); }
    Outgoing takeOutgoing();
    // The PC has read the block posted last.
    void blockCollected();
    // A new reader session: whatever message was half done is dropped.
    void resetExchange();

    enum Phase { Idle, ReceivingData, SendingData };
    Phase phase() const { return m_phase; }
    quint8 currentCommand() const { return m_command; }
    // Data chunks taken in of the message being written.
    int chunksReceived() const { return m_chunksDone; }
    // Blocks of the current message the PC has read (reply header included).
    int blocksCollected() const { return m_collected; }

    const SensorModel &model() const { return *m_model; }
    SensorImage &image() { return m_image; }
    const SensorImage &image() const { return m_image; }
    // Keeps the image's CRC consistent after an edit, as the sensor would.
    void imageEdited();
    QByteArray factoryPassword() const { return m_factoryPassword; }
    void setFactoryPassword(const QByteArray &password) { m_factoryPassword = password; }

    Faults &faults() { return m_faults; }
    Timing &timing() { return m_timing; }
    const Timing &timing() const { return m_timing; }

    quint32 clock() const;
    qint16 zone() const { return m_zone; }
    int timeSetCount() const { return m_timeSetCount; }
    QByteArray firmware() const { return m_firmware; }
    int firmwareCount() const { return m_firmwareCount; }
    bool upgradeArmed() const { return m_upgradeArmed; }
    int factoryResetCount() const { return m_factoryResets; }
    int lastCommandByte() const { return m_lastCommandByte; }
    const QList<Message> &messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

    static QByteArray replyHeader(quint8 status, qint32 length);

private:
    void clearMessageState();
    void startMessage(const QByteArray &header);
    void logMessage(const Message &message);
    void takeChunk(const QByteArray &block);
    void finishWrite();
    void post(const QByteArray &block, int delayMs);
    quint8 applyWithoutData(quint8 command, const QByteArray &header);
    quint8 applyData(quint8 command, const QByteArray &data);
    QByteArray readData(quint8 command);
    bool passwordMatches(const QByteArray &inline6) const;
    void refreshInfoBlock();
    qint64 nowMs() const;

    const SensorModel *m_model;
    SensorImage m_image;
    QByteArray m_factoryPassword;
    Faults m_faults;
    Timing m_timing;
    std::function<qint64()> m_nowMs;

    Phase m_phase = Idle;
    quint8 m_command = 0;
    quint32 m_expected = 0;
    int m_chunksDone = 0;
    int m_collected = 0;
    QByteArray m_data;
    QList<Outgoing> m_outbox;

    quint32 m_clockBase = 0;
    qint64 m_clockBaseMs = 0;
    qint16 m_zone = 0;
    int m_timeSetCount = 0;
    QByteArray m_firmwareHead;
    bool m_firmwareHeadPending = false;
    QByteArray m_firmware;
    int m_firmwareCount = 0;
    bool m_upgradeArmed = false;
    int m_factoryResets = 0;
    int m_lastCommandByte = -1;
    QList<Message> m_messages;
};
