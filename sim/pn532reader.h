#pragma once

#include "pn532frame.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class NtagTag;

// A PN532 NFC controller on its serial line. It answers the host frames it
// is sent with an ACK and its answer frame, talks to the tag in its field,
// and keeps a log of the commands it was given.
class Pn532Reader
{
public:
    enum Command : quint8 {
        Diagnose = 0x00,
        GetFirmwareVersion = 0x02,
        GetGeneralStatus = 0x04,
        ReadRegister = 0x06,
        WriteRegister = 0x08,
        ReadGpio = 0x0C,
        WriteGpio = 0x0E,
        SetSerialBaudRate = 0x10,
        SetParameters = 0x12,
        SamConfiguration = 0x14,
        PowerDown = 0x16,
        RfConfiguration = 0x32,
        InDataExchange = 0x40,
        InCommunicateThru = 0x42,
        InDeselect = 0x44,
        InListPassiveTarget = 0x4A,
        InRelease = 0x52,
        InSelect = 0x54
    };
    // Error codes in answer status bytes.
    enum Status : quint8 {
        StatusOk = 0x00,
        StatusTimeout = 0x01,
        StatusBufferOverflow = 0x09,
        StatusNak = 0x14,
        StatusNotAcceptable = 0x27
    };

    struct Request
    {
        quint8 command = 0;
        QByteArray params;     // the bytes after the command code
        QString summary;       // such as "InCommunicateThru FAST_READ ED-ED"
        bool answered = false;
    };

    explicit Pn532Reader(NtagTag *tag);

    // Bytes from the host; returns what the reader sends back at once.
    QByteArray receive(const QByteArray &bytes);
    // Answers that became due without new input (a tag entered the field
    // while a detection waited); empty when there is nothing.
    QByteArray poll();
    // A frame that stopped arriving half-way is dropped, as the reader's
    // receive time-out does.
    void dropPartialFrame() { m_parser.discardPartial(); }
    bool hasPartialFrame() const { return m_parser.hasPartial(); }

    // A reader that is not there: it takes every byte and says nothing.
    void setSilent(bool silent) { m_silent = silent; }
    bool silent() const { return m_silent; }

    bool samConfigured() const { return m_samConfigured; }
    bool targetSelected() const { return m_targetSelected; }
    bool detectionWaiting() const { return m_detectionWaiting; }
    int rejectedFrames() const { return m_rejectedFrames; }
    QByteArray firmwareVersion() const;
    // The most recent requests (up to 20000), oldest first.
    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    static QString commandName(quint8 command);

private:
    QByteArray handle(const QByteArray &data, Request &log);
    QByteArray listPassiveTarget(const QByteArray &params, bool *waiting);
    QByteArray targetAnswer() const;
    QByteArray communicate(quint8 command, const QByteArray &tagCommand, Request &log);
    QString tagCommandSummary(const QByteArray &tagCommand) const;

    NtagTag *m_tag;
    Pn532FrameParser m_parser;
    QByteArray m_lastAnswer;
    QHash<quint16, quint8> m_registers;
    bool m_silent = false;
    bool m_samConfigured = false;
    bool m_rfOn = true;
    bool m_targetSelected = false;
    bool m_detectionWaiting = false;
    QByteArray m_waitingParams;
    quint8 m_passiveRetries = 0xFF;
    int m_rejectedFrames = 0;
    QList<Request> m_requests;
};
