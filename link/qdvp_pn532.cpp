// The PN532 reader driver: host frames to the reader on the link's port,
// answers collected by their byte count, and the SRAM block transfers paced
// by the tag's NS_REG.

#include "qdvp.h"

#include "link/pn532frame.h"
#include "link/timingpolicy.h"

#include <QDebug>

#include <cstring>

namespace {

// Every SRAM transfer waits for the tag at most this many polls.
constexpr int kTagPollAttempts = 100;
// An answer is read in at most this many pieces.
constexpr int kCollectReads = 5;

const uint8_t *bytesOf(const QByteArray &frame)
{
    return reinterpret_cast<const uint8_t *>(frame.constData());
}

} // namespace

void qdvp::nfcPause(Timing::Wait wait)
{
    nfcPauseMs(wait, Timing::ms(wait));
}

void qdvp::nfcPauseMs(Timing::Wait wait, int ms)
{
    // A reader that went away answers nothing: the routine runs on to its
    // failure without the pauses meant for the reader and the tag.
    if (portGone)
        return;
    if (waitTraceOn)
        waitTrace.append({wait, ms});
    Timing::sleepMs(ms);
}

void qdvp::setWaitTrace(bool on)
{
    waitTraceOn = on;
    waitTrace.clear();
}

QVector<LinkWait> qdvp::takeWaitTrace()
{
    QVector<LinkWait> trace;
    trace.swap(waitTrace);
    return trace;
}

bool qdvp::pn532_write(const uint8_t *data, uint16_t len)
{
    nfcPause(Timing::ReaderWritePause);
    if (!port->isOpen()) {
        qDebug() << __LINE__ << "pn532_write" << "SerialPort CLOSED";
        return false;
    }
    // A thread asked to stop sends the reader nothing new; the missing
    // answer ends the exchange.
    if (Timing::stopRequested())
        return false;
    // The answers are collected by their byte count alone: a byte left over
    // from a garbled exchange would shift the count of every exchange after
    // it, each then taking its predecessor's answer. Each exchange starts on
    // an empty line.
    discardInput();
    // A lost frame shows up as a missing answer.
    port->write(reinterpret_cast<const char *>(data), len);
    waitBytesWritten(Timing::ms(Timing::ReaderWriteWait));
    return true;
}

int qdvp::pn532_read(uint8_t *dst, int capacity)
{
    if (!port->isOpen())
        return 0;
    if (port->bytesAvailable() <= 0 && !waitReadable(Timing::deadline(Timing::ms(Timing::ReaderReadWait))))
        return 0;
    // Everything that is there counts, even what does not fit.
    const QByteArray bytes = port->readAll();
    const int keep = dst ? qBound(0, capacity, bytes.size()) : 0;
    if (keep > 0)
        std::memcpy(dst, bytes.constData(), size_t(keep));
    return bytes.size();
}

int qdvp::pn532_recv_frame(uint8_t *buf, int capacity, int *stored)
{
    // The reader's answers have no terminator the driver could wait for:
    // an acknowledgement and the answer arrive in one read or in several,
    // and only the running byte count (8 bits) tells when one is complete.
    uint8_t count = 0;
    int have = 0;
    std::memset(buf, 0, size_t(capacity));
    int result = 2;
    for (int read = 0; read < kCollectReads; ++read) {
        const int n = pn532_read(buf + have, capacity - have);
        have += qMin(n, capacity - have);
        count = uint8_t(count + n);
        if (Pn532::isStopCount(count)) {
            result = 0;
            break;
        }
    }
    if (stored)
        *stored = have;
    return result;
}

void qdvp::pn532_parse_response(const uint8_t *buf, int len)
{
    const Pn532::Answer answer = Pn532::parseAnswer(buf, len);
    if (!answer.valid)
        return;
    switch (answer.code) {
    case Pn532::AnswerSamConfiguration:
        samConfigured = true;
        break;
    case Pn532::AnswerInListPassiveTarget:
        // An answer that lists no target (D5 4B 00) is no tag in the field.
        // The identifier tells one tag from another between two operations.
        if (Pn532::targetCount(answer) > 0) {
            targetPresent = true;
            tagUid = Pn532::targetUid(answer);
        }
        break;
    case Pn532::AnswerInRelease:
        samConfigured = false;
        break;
    case Pn532::AnswerInCommunicateThru:
        pn532_parse_comm_thru(reinterpret_cast<const uint8_t *>(answer.data.constData()), answer.data.size());
        break;
    default:
        break;
    }
}

void qdvp::pn532_parse_comm_thru(const uint8_t *data, int len)
{
    const Pn532::CommThru thru = Pn532::parseCommThru(data, len);
    if (thru.good)
        commThruOk = true;
    if (thru.hasBlock) {
        std::memcpy(sramData, thru.block.constData(), sizeof sramData);
        sramLength = Pn532::SramBlockSize;
    }
    if (thru.writeReady)
        writeReady = true;
    if (thru.readReady)
        readReady = true;
}

bool qdvp::ntag_poll_status(bool *answered)
{
    // Each poll judges the tag afresh: a readiness or a good answer seen by
    // an earlier exchange must not stand in for this one.
    writeReady = false;
    readReady = false;
    commThruOk = false;
    const QByteArray frame = Pn532::statusReadFrame();
    pn532_write(bytesOf(frame), uint16_t(frame.size()));
    uint8_t answer[Pn532::SmallAnswerCapacity];
    int stored = 0;
    const bool collected = pn532_recv_frame(answer, int(sizeof answer), &stored) == 0;
    if (answered)
        *answered = collected;
    if (!collected)
        return true;  // nothing to judge; the readiness flags decide
    pn532_parse_response(answer, stored);
    return writeReady || readReady;
}

int qdvp::pn532_sam_configuration()
{
    const QByteArray frame = Pn532::samConfigurationFrame();
    pn532_write(bytesOf(frame), uint16_t(frame.size()));
    uint8_t answer[Pn532::AnswerCapacity];
    int stored = 0;
    if (pn532_recv_frame(answer, int(sizeof answer), &stored) != 0)
        return 1;
    pn532_parse_response(answer, stored);
    // A configuration reported by an earlier exchange does not stand in
    // for this one's answer.
    return samConfigured && Pn532::isAnswer(answer, stored, Pn532::AnswerSamConfiguration) ? 0 : 1;
}

int qdvp::pn532_in_list_passive_target()
{
    targetPresent = false;
    tagUid.clear();
    const QByteArray frame = Pn532::inListPassiveTargetFrame();
    pn532_write(bytesOf(frame), uint16_t(frame.size()));
    uint8_t answer[Pn532::AnswerCapacity];
    int stored = 0;
    if (pn532_recv_frame(answer, int(sizeof answer), &stored) == 0) {
        pn532_parse_response(answer, stored);
        if (targetPresent) {
            // The sensor needs a moment on the field before it serves the SRAM.
            nfcPause(Timing::ReaderTagSettle);
            return 0;
        }
    }
    pn532_deinit();
    return 1;
}

int qdvp::pn532_deinit()
{
    const QByteArray frame = Pn532::inReleaseFrame();
    pn532_write(bytesOf(frame), uint16_t(frame.size()));
    uint8_t answer[Pn532::AnswerCapacity];
    int stored = 0;
    if (pn532_recv_frame(answer, int(sizeof answer), &stored) != 0)
        return 1;
    pn532_parse_response(answer, stored);
    nfcPause(Timing::ReaderReleasePause);
    return !samConfigured && Pn532::isAnswer(answer, stored, Pn532::AnswerInRelease) ? 0 : 1;
}

int qdvp::ntag_write_sram(const uint8_t *msg, uint16_t len)
{
    if (!msg)
        return 1;
    const QByteArray frame = Pn532::sramWriteFrame(msg, len);
    sramBlockSent = false;
    for (int attempt = 0; attempt < kTagPollAttempts; ++attempt) {
        bool answered = false;
        const bool ready = ntag_poll_status(&answered) && writeReady;
        // A reader that stopped answering will not answer the next poll
        // either; a hundred polls of five reads each would hold the worker
        // for minutes.
        if (!answered)
            return 1;
        if (ready) {
            writeReady = false;
            // Only this exchange's answer may count as the write's success.
            commThruOk = false;
            // Once handed to the port, the block may reach the tag whether
            // or not the reader's answer comes back.
            sramBlockSent = pn532_write(bytesOf(frame), uint16_t(frame.size()));
            uint8_t answer[Pn532::SmallAnswerCapacity];
            int stored = 0;
            if (pn532_recv_frame(answer, int(sizeof answer), &stored) != 0)
                return 1;
            pn532_parse_response(answer, stored);
            return commThruOk ? 0 : 1;
        }
        nfcPause(Timing::TagWriteStep);
    }
    return 1;
}

int qdvp::pn532_recv_data(uint8_t *dst, uint16_t len)
{
    if (!dst)
        return 1;
    readReady = false;
    const QByteArray frame = Pn532::sramReadFrame();
    for (int attempt = 0; attempt < kTagPollAttempts; ++attempt) {
        bool answered = false;
        const bool ready = ntag_poll_status(&answered) && readReady;
        if (!answered)
            return 1;
        if (ready) {
            readReady = false;
            commThruOk = false;
            sramLength = 0;
            pn532_write(bytesOf(frame), uint16_t(frame.size()));
            uint8_t answer[Pn532::AnswerCapacity];
            int stored = 0;
            if (pn532_recv_frame(answer, int(sizeof answer), &stored) != 0)
                return 1;
            pn532_parse_response(answer, stored);
            if (!commThruOk)
                return 1;
            if (sramLength == Pn532::SramBlockSize) {
                std::memcpy(dst, sramData, qMin<size_t>(len, sizeof sramData));
                sramLength = 0;
                return 0;
            }
        }
        nfcPause(Timing::TagReadStep);
    }
    return 1;
}
