#pragma once

#include <QByteArray>

#include <functional>

class NfcSensor;

// An NTAG I2C tag in pass-through use, seen from the RF side. The sensor's
// microcontroller sits on the I2C side: a block the reader writes into the
// 64-byte SRAM (pages 0xF0 to 0xFF) is taken by the sensor after a short
// while, and the blocks the sensor posts wait there until the reader has
// read the last SRAM page. NS_REG (byte 2 of page 0xED) tells the reader
// which way the SRAM currently belongs.
class NtagTag
{
public:
    enum NsReg : quint8 {
        RfFieldPresent = 0x01,
        SramRfReady = 0x08,    // the sensor has posted a block
        SramI2cReady = 0x10,   // a block waits for the sensor
        RfLocked = 0x20,       // the SRAM belongs to the RF side
        I2cLocked = 0x40       // the sensor is working on the SRAM
    };
    enum Page : quint8 { NsRegPage = 0xED, SramFirst = 0xF0, SramLast = 0xFF };

    // What the tag answers a command with.
    struct Answer
    {
        enum Kind { Data, Ack, Nak, Silent };
        Kind kind = Silent;
        QByteArray data;
    };

    NtagTag(NfcSensor *sensor, std::function<qint64()> nowMs);

    static QByteArray defaultUid();
    QByteArray uid() const { return m_uid; }
    void setUid(const QByteArray &uid7);
    QByteArray atqa() const;           // as the reader reports it: 00 44
    quint8 sak() const { return 0x00; }

    bool present() const { return m_present; }
    void setPresent(bool present);

    // A fresh selection: the tag starts a new session and the sensor drops
    // a half-done message.
    void select();

    Answer transceive(const QByteArray &command);
    quint8 nsReg();

    // The sensor takes a block waiting in the SRAM now, without waiting out
    // its pick-up time (it runs on its own power, field or no field).
    void deliverNow();

    int sramBlocksWritten() const { return m_blocksWritten; }
    int sramBlocksRead() const { return m_blocksRead; }

private:
    enum SramState { Free, WaitingForSensor, SensorPreparing, Posted };

    void advance();
    QByteArray readPages(int first, int last);
    bool writePage(int page, const QByteArray &four);
    void sramWritten();
    void sramRead();
    void schedulePosting(qint64 from);

    NfcSensor *m_sensor;
    std::function<qint64()> m_nowMs;
    QByteArray m_uid;
    QByteArray m_memory;      // 256 pages of 4 bytes, sector 0
    QByteArray m_sram;
    bool m_present = true;
    SramState m_state = Free;
    qint64 m_dueAt = 0;
    QByteArray m_pending;     // the block the sensor is about to post
    int m_blocksWritten = 0;
    int m_blocksRead = 0;
};
