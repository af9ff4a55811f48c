#pragma once

// The device's 0x7E-delimited frames, as plain functions: building a frame,
// judging a received buffer, and the hexadecimal text of the capture log.
//
// A frame is 7E, type, 16-bit little-endian total length (delimiters
// included), payload, 7E. There is no checksum and no byte stuffing, so a
// receiver can only judge a buffer by its delimiters and its length field.

#include <QByteArray>
#include <QString>

#include <bitset>
#include <cstdint>

constexpr uint8_t DVP_FRAME_DELIM = 0x7E;
constexpr int DVP_FRAME_OVERHEAD = 5;      // delimiters, type and length field
constexpr int DVP_MAX_FRAME = 319;         // longest frame the link accepts
constexpr int DVP_MAX_REPLY_PAYLOAD = DVP_MAX_FRAME - DVP_FRAME_OVERHEAD;  // 314
constexpr int DVP_REQUEST_BUFFER = 320;    // GET, SET, keep-alive, factory reset
constexpr int DVP_MAX_REQUEST_PAYLOAD = DVP_REQUEST_BUFFER - DVP_FRAME_OVERHEAD;  // 315
constexpr int DVP_SHORT_REQUEST_BUFFER = 64;  // login, reboot, reload, image begin and info

// Request types (PC to device).
enum DvpFrameType : uint8_t {
    DVP_FRAME_LOGIN = 1,
    DVP_FRAME_REBOOT = 2,
    DVP_FRAME_IMAGE = 3,
    DVP_FRAME_GET = 4,
    DVP_FRAME_SET = 5,
    DVP_FRAME_KEEPALIVE = 6,
    DVP_FRAME_FACTORY_RESET = 7,
    DVP_FRAME_RELOAD_LORA = 0x10,
};

// Reply types (device to PC): the request type with the reply flag.
enum DvpReplyType : uint8_t {
    DVP_REPLY_FLAG = 0x80,
    DVP_REPLY_LOGIN = 0x81,
    DVP_REPLY_REBOOT = 0x82,
    DVP_REPLY_IMAGE = 0x83,
    DVP_REPLY_GET = 0x84,
    DVP_REPLY_SET = 0x85,
    DVP_REPLY_KEEPALIVE = 0x86,
    DVP_REPLY_FACTORY_RESET = 0x87,
    DVP_REPLY_RELOAD_LORA = 0x90,
    DVP_REPLY_IGNORED = 0xF6,
};

// Codes of the frame dispatcher, and the wait's time-out.
enum DvpCode {
    DVP_PARSE_OK = 0,
    DVP_PARSE_BAD_DELIM = 2,
    DVP_PARSE_BAD_LENGTH = 3,
    DVP_PARSE_BAD_TYPE = 4,
    // A well-formed reply that does not answer the request the link waits
    // for: dropped, the reply state unchanged.
    DVP_PARSE_NOT_ANSWER = 5,
    DVP_ERR_TIMEOUT = 6,
    // A GET's own reply of a length no form of its value has (an empty one
    // included): the device answered, and what it answered is not read.
    DVP_ERR_MISFIT = 7,
};

// Transport modes of the link.
enum DvpMode {
    DVP_MODE_SERIAL = 0,
    DVP_MODE_LOOPBACK = 7,
};

namespace DvpFrame {

// Writes the frame into out (at least len + 5 bytes) and returns its total
// length. A null payload or len 0 gives the 5-byte frame 7E type 05 00 7E.
uint16_t build(const uint8_t *payload, uint16_t len, uint8_t *out, uint8_t type);
QByteArray build(uint8_t type, const QByteArray &payload);

// One buffer judged as exactly one frame. On DVP_PARSE_OK, payload points
// into the buffer and payloadLength is within it; the type is not checked.
struct Parsed {
    int code = DVP_PARSE_BAD_DELIM;
    uint8_t type = 0;
    const uint8_t *payload = nullptr;
    int payloadLength = 0;
};
Parsed parse(const uint8_t *buf, int len);

// The payload lengths a GET's reply may have: any, or a set of lengths.
struct ReplyLengths {
    bool any = true;
    std::bitset<DVP_MAX_REPLY_PAYLOAD + 1> lengths;
    bool accepts(int length) const
    {
        return any || (length >= 0 && length <= DVP_MAX_REPLY_PAYLOAD && lengths.test(size_t(length)));
    }
};

// Whether a frame answers a request of the given type. A reply carries no
// parameter id and no sequence number, so its type and its length are all it
// says of the request it belongs to: only the request's own reply type
// answers it, and a GET only with a reply of a length its parameter can
// have (replyLengths). A GET also ends on the result reply a device refuses
// it with (a SET reply with a result other than 0), which can only fail it.
// Everything else, a 0xF6 frame included, answers nothing.
bool answers(uint8_t requestType, const Parsed &frame, const ReplyLengths &lengths = ReplyLengths());

// A reply type a request of the link's own could get (0xF6 included), and
// a request type a host sends (another host's traffic on a shared line).
bool knownReply(uint8_t type);
bool knownRequest(uint8_t type);

// The lengths a GET's reply may have, from the request's payload [id,
// arguments] and the parameter table: a byte its size, a number, a fixed
// text field or a record its size or more up to what its read receives (the
// read cuts it), and each other form of it (the serial-port block's byte form, the
// clock's two forms, the Modbus settings with and without their "P4"
// fields, a channel with a name cut short); a range of the LoRaWAN
// registers has its count. An empty reply answers none of these: it would
// let a late copy of any empty answer stand in for every GET (a GET's own
// empty reply, the device's word that it has no such value, is told by the
// link as a reply of no form, qdvp::answerMisfit).
// (The local responder answers an id it lacks empty, but its replies are
// never judged by length.) A whole text, raw bytes, a certificate block,
// the status block and an id the table lacks: any.
ReplyLengths replyLengths(const uint8_t *payload, int len);

// The total length the frame at the start of buf announces: above 0 once its
// length field is in; 0 while the field is still to come; -1 when buf cannot
// begin a frame (no leading delimiter, a length field outside 5 to 319).
int announcedLength(const uint8_t *buf, int len);

// How many more bytes a receiver should wait for before it judges buf:
// 0 when the length field is satisfied, or when buf can never become a
// valid frame (no leading delimiter, a length field out of range).
int missingBytes(const uint8_t *buf, int len);

// Every byte as two lower-case hexadecimal digits, without separators.
QString hex(const uint8_t *buf, int len);

} // namespace DvpFrame
