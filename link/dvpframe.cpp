/*
 * Builds, measures and judges frames on plain buffers, keeping no state between calls. A receiver
 * can ask for the announced length or the missing bytes while a frame grows, parse it once whole,
 * and then match it to its request. That match uses the reply lengths worked out from the
 * request's own payload.
 */
#include "dvpframe.h"

#include "link/parameterids.h"

#include <cstring>

namespace DvpFrame {

uint16_t build(const uint8_t *payload, uint16_t len, uint8_t *out, uint8_t type)
{
    out[0] = DVP_FRAME_DELIM;
    out[1] = type;
    if (payload == nullptr)
        len = 0;
    if (len > 0)
        std::memcpy(out + 4, payload, len);
    // The field counts the whole frame, low byte first: a 300-byte payload gives 305, written 31
    // 01.
    const uint16_t total = uint16_t(len + DVP_FRAME_OVERHEAD);
    out[2] = uint8_t(total & 0xff);
    out[3] = uint8_t(total >> 8);
    out[4 + len] = DVP_FRAME_DELIM;
    return total;
}

QByteArray build(uint8_t type, const QByteArray &payload)
{
    QByteArray out(payload.size() + DVP_FRAME_OVERHEAD, '\0');
    build(reinterpret_cast<const uint8_t *>(payload.constData()), uint16_t(payload.size()),
          reinterpret_cast<uint8_t *>(out.data()), type);
    return out;
}

Parsed parse(const uint8_t *buf, int len)
{
    Parsed p;
    if (buf == nullptr || len <= 0 || buf[0] != DVP_FRAME_DELIM || buf[len - 1] != DVP_FRAME_DELIM) {
        p.code = DVP_PARSE_BAD_DELIM;
        return p;
    }
    // A lone delimiter has no length field to compare.
    if (len < DVP_FRAME_OVERHEAD || len > DVP_MAX_FRAME) {
        p.code = DVP_PARSE_BAD_LENGTH;
        return p;
    }
    const int field = buf[2] | (buf[3] << 8);
    // The match must be exact, so two frames read together are refused here unless the caller cuts
    // them apart first.
    if (field != len) {
        p.code = DVP_PARSE_BAD_LENGTH;
        return p;
    }
    p.code = DVP_PARSE_OK;
    p.type = buf[1];
    p.payload = buf + 4;
    p.payloadLength = len - DVP_FRAME_OVERHEAD;
    return p;
}

bool answers(uint8_t requestType, const Parsed &frame, const ReplyLengths &lengths)
{
    if (frame.code != DVP_PARSE_OK)
        return false;
    if (frame.type == uint8_t(requestType | DVP_REPLY_FLAG))
        return requestType != DVP_FRAME_GET || lengths.accepts(frame.payloadLength);
    // A result reply without payload yields its closing delimiter as the
    // result: a refusal too.
    const uint8_t result = frame.payloadLength > 0 ? frame.payload[0] : DVP_FRAME_DELIM;
    // A result of 0 is a SET's success, so it must not end a waiting GET.
    return requestType == DVP_FRAME_GET && frame.type == DVP_REPLY_SET && result != 0;
}

bool knownReply(uint8_t type)
{
    switch (type) {
    case DVP_REPLY_LOGIN:
    case DVP_REPLY_REBOOT:
    case DVP_REPLY_IMAGE:
    case DVP_REPLY_GET:
    case DVP_REPLY_SET:
    case DVP_REPLY_KEEPALIVE:
    case DVP_REPLY_FACTORY_RESET:
    case DVP_REPLY_RELOAD_LORA:
    case DVP_REPLY_IGNORED:
        return true;
    default:
        return false;
    }
}

bool knownRequest(uint8_t type)
{
    return type >= DVP_FRAME_LOGIN && type <= DVP_FRAME_FACTORY_RESET;
}

ReplyLengths replyLengths(const uint8_t *payload, int len)
{
    ReplyLengths r;
    if (payload == nullptr || len < 1)
        return r;
    const uint8_t id = payload[0];
    // [0x50, first register, count]
    if (id == PARAM_LORA_REGISTERS) {
        // The count is one byte, at most 255, and so fits the bitset; a request too short to hold
        // it leaves every length accepted.
        if (len >= 3) {
            r.any = false;
            r.lengths.set(payload[2]);
        }
        return r;
    }
    const QVector<int> forms = ParameterIds::replyForms(id);
    if (forms.isEmpty())
        return r;
    r.any = false;
    for (const int n : forms) {
        // bitset::set throws on a position past its end, so a form longer than 314 bytes is left
        // out.
        if (n >= 0 && n <= DVP_MAX_REPLY_PAYLOAD)
            r.lengths.set(size_t(n));
    }
    return r;
}

int announcedLength(const uint8_t *buf, int len)
{
    if (len <= 0)
        return 0;
    if (buf[0] != DVP_FRAME_DELIM)
        return -1;
    if (len < 4)
        return 0;
    const int field = buf[2] | (buf[3] << 8);
    if (field < DVP_FRAME_OVERHEAD || field > DVP_MAX_FRAME)
        return -1;
    return field;
}

int missingBytes(const uint8_t *buf, int len)
{
    if (len <= 0)
        return 1;
    if (buf[0] != DVP_FRAME_DELIM)
        return 0;
    // The wait is for the header first, then for the rest: one byte in hand asks for 3 more, and
    // four bytes announcing 9 ask for 5.
    if (len < 4)
        return 4 - len;
    const int field = buf[2] | (buf[3] << 8);
    // Returning 0 ends the wait at once, and parse then refuses the buffer, since no length it
    // accepts can equal such a field.
    if (field < DVP_FRAME_OVERHEAD || field > DVP_MAX_FRAME)
        return 0;
    return len >= field ? 0 : field - len;
}

QString hex(const uint8_t *buf, int len)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(len * 2);
    for (int i = 0; i < len; ++i) {
        // High half first, so 0x7E becomes "7e".
        text.append(QLatin1Char(digits[buf[i] >> 4]));
        text.append(QLatin1Char(digits[buf[i] & 0x0f]));
    }
    return text;
}

} // namespace DvpFrame
