#pragma once

// The PN532 host frames (HSU framing) that the reader driver sends, and the
// parser of the reader's answers. Plain functions over bytes; the driver that
// writes them to the port and keeps the reader state is part of qdvp.

#include <QByteArray>

#include <cstdint>

namespace Pn532 {

constexpr int SramBlockSize = 64;

// Answer codes (the byte after TFI 0xD5).
constexpr uint8_t AnswerSamConfiguration = 0x15;
constexpr uint8_t AnswerInListPassiveTarget = 0x4B;
constexpr uint8_t AnswerInCommunicateThru = 0x43;
constexpr uint8_t AnswerInRelease = 0x53;

// Receive buffers of the driver: the status-register read and the SRAM
// write's answer are small, every other answer gets the larger one.
constexpr int SmallAnswerCapacity = 64;
constexpr int AnswerCapacity = 128;

// Wake the reader from power-down with a long preamble, then
// SAMConfiguration in normal mode without the time-out byte (24 bytes).
QByteArray samConfigurationFrame();
// InListPassiveTarget, one target, 106 kbps type A (11 bytes).
QByteArray inListPassiveTargetFrame();
// InRelease of all targets (10 bytes).
QByteArray inReleaseFrame();
// InCommunicateThru carrying FAST_READ of page 0xED, the tag's session
// register page with NS_REG (12 bytes).
QByteArray statusReadFrame();
// InCommunicateThru carrying FAST_READ of the SRAM pages 0xF0..0xFF (12 bytes).
QByteArray sramReadFrame();
// InCommunicateThru carrying FAST_WRITE of the SRAM pages 0xF0..0xFF: the
// first min(len, 64) bytes of data, zeros after them (76 bytes).
QByteArray sramWriteFrame(const uint8_t *data, int len);

// The driver collects an answer until the running byte count (8 bits, so it
// wraps at 256) hits one of the sizes its answers have, acknowledgement
// included: 15 SAMConfiguration, 16 a short InCommunicateThru or InRelease,
// 20 the status page, 28 a tag with a 7-byte UID, 80 an SRAM block.
bool isStopCount(uint8_t count);

// One answer frame of the reader, checked.
struct Answer {
    bool valid = false;  // start code, LCS, TFI and DCS all right
    uint8_t code = 0;    // answer code
    QByteArray data;     // the bytes after the code, without the DCS
};

// Parses the collected bytes: an optional acknowledgement 00 00 FF 00 FF 00
// directly followed by the answer frame, or the answer frame alone. Every
// length is checked against len; nothing outside buf[0..len) is read.
Answer parseAnswer(const uint8_t *buf, int len);

// Whether the collected bytes hold a valid answer with this answer code:
// only the answer of its own command completes an exchange, never one of
// another command's.
bool isAnswer(const uint8_t *buf, int len, uint8_t code);

// The InCommunicateThru part of an answer (status byte first).
struct CommThru {
    bool good = false;        // status 0, or status 2
    bool hasBlock = false;    // status 0 with at least 64 data bytes
    QByteArray block;         // the first 64 data bytes when hasBlock
    bool writeReady = false;  // NS_REG has RF_LOCKED and RF_FIELD_PRESENT
    bool readReady = false;   // ... and SRAM_RF_READY as well
};
CommThru parseCommThru(const uint8_t *data, int len);

// Number of targets an InListPassiveTarget answer reports (its first data
// byte); 0 when the answer carries no data.
int targetCount(const Answer &answer);

// The identifier (NFCID1) of the first target an InListPassiveTarget answer
// lists: Tg, SENS_RES (2 bytes) and SEL_RES come before its length byte.
// Empty when the answer lists no target or is too short for the length it
// gives.
QByteArray targetUid(const Answer &answer);

} // namespace Pn532
