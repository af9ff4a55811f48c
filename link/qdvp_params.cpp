// Parameter operations: thin wrappers over the id table, plus the ids whose
// rules are not a plain field (product name, part number, software version,
// password, device name, description, APN, region name, certificates,
// power-off, auto-report, the serial-port block and the model variants).

#include "qdvp.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the index bytes that travel between the id and the value, in the order they are listed.
// The braces allow no narrowing, so a wider variable has to be cast where it is passed, as setCert
// does with uint8_t(n).
QByteArray argBytes(std::initializer_list<uint8_t> values)
{
    QByteArray out;
    for (uint8_t v : values)
        out.append(char(v));
    return out;
}

// Treats a fixed field as C text: without a zero byte the whole field counts, so a text that fills
// its field to the end is kept in full. A zero in first place gives an empty result.
QByteArray upToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// The pointer belongs to the array it was taken from. It holds only while that array lives and is
// not changed, so use it within the same call or keep the array in a local.
const uint8_t *data(const QByteArray &bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.constData());
}

} // namespace

// ---- Table-driven helpers ----

int qdvp::getById(uint8_t id, const QByteArray &args, QByteArray *reply, int *replyLen, int capacity)
{
    // Common path of the getters. An id without a table row is still asked, with the default
    // buffer size, whereas setById refuses such an id. The caller's output stays untouched when
    // the read fails.
    const ParameterId *row = ParameterIds::find(id);
    // The buffer size comes from the caller if positive, else from the table row, else from
    // DVP_REQUEST_BUFFER. It therefore has at least one byte, which getByte relies on.
    if (capacity <= 0)
        capacity = (row != nullptr && row->capacity > 0) ? row->capacity : DVP_REQUEST_BUFFER;
    // The buffer starts zeroed and is handed out at its full capacity, not cut to the answer. A
    // short answer thus reads as zeros behind its last byte, and reply.size() is the capacity; a
    // caller that needs the true length must ask for replyLen.
    QByteArray buf(capacity, '\0');
    // The request is the id byte followed by the index bytes. For input 2 of an indexed id that
    // makes two bytes: the id, then 2.
    QByteArray payload(1, char(id));
    payload.append(args);
    if (dvp_get_param(reinterpret_cast<uint8_t *>(buf.data()), capacity, data(payload), uint16_t(payload.size())))
        return 1;
    *reply = buf;
    // replyLength is what the last exchange left behind, so it has to be read before another
    // request is made. The cap keeps the length inside the buffer given out.
    if (replyLen != nullptr)
        *replyLen = qMin<int>(replyLength, capacity);
    return 0;
}

int qdvp::setById(uint8_t id, const QByteArray &indexes, const QByteArray &bytes)
{
    // Common path of the setters. The size check covers the value alone, not the index bytes, and
    // a refusal returns 1 before anything is sent. An empty value passes, which
    // dvp_set_device_name uses.
    const ParameterId *row = ParameterIds::find(id);
    // A text or block longer than its id takes would wrap or overrun on the
    // device: refuse it rather than send a wrong frame.
    if (row == nullptr || row->set == ParamLayout::None || bytes.size() > row->setSize)
        return 1;
    // Order on the wire: id, indexes, value. The getters put their indexes in the same place, so a
    // get and a set of one item address it alike.
    QByteArray payload(1, char(id));
    payload.append(indexes);
    payload.append(bytes);
    return dvp_set_param(data(payload), uint16_t(payload.size()));
}

int qdvp::getByte(uint8_t id, const QByteArray &args, uint8_t *v)
{
    // An answer that succeeds but carries no bytes gives 0 here, since the buffer is zeroed
    // beforehand. *v changes only on success.
    QByteArray reply;
    if (getById(id, args, &reply))
        return 1;
    *v = uint8_t(reply.at(0));
    return 0;
}

int qdvp::getU32(uint8_t id, const QByteArray &args, uint32_t *v)
{
    // Reads the value from the start of the reply, so the id's buffer must be large enough for a
    // 32-bit number. The setters write it with ParamCodec::putU32, and the two have to agree on
    // byte order.
    QByteArray reply;
    if (getById(id, args, &reply))
        return 1;
    *v = ParamCodec::u32(data(reply));
    return 0;
}

int qdvp::getFloat(uint8_t id, const QByteArray &args, float *v)
{
    // Counterpart of ParamCodec::putF32 in the setters. As with getU32, the id's buffer has to
    // cover the whole number, and *v is left as it was on failure.
    QByteArray reply;
    if (getById(id, args, &reply))
        return 1;
    *v = ParamCodec::f32(data(reply));
    return 0;
}

int qdvp::getText(uint8_t id, const QByteArray &args, QByteArray *text)
{
    // The table row decides where the text ends, so an id without one fails before any request
    // goes out. Two limits then apply: the field or reply length first, the first zero byte
    // second. Index bytes or values that follow a fixed field can therefore not leak into the
    // text.
    const ParameterId *row = ParameterIds::find(id);
    QByteArray reply;
    int len = 0;
    if (row == nullptr || getById(id, args, &reply, &len))
        return 1;
    // A fixed field is taken whole; a whole-reply text is the reply.
    const int size = row->reply == ParamLayout::Text ? row->replySize : len;
    *text = upToZero(reply.left(size));
    return 0;
}

// Defines a getter and setter pair for an id whose value is one byte and which takes no index. The
// range of the value is not checked here; it goes to the device as given.
#define DVP_BYTE_PARAM(getName, setName, id)                                                                  \
    int qdvp::getName(uint8_t *v) { return getByte(id, {}, v); }                                              \
    int qdvp::setName(uint8_t v) { return setById(id, {}, argBytes({v})); }
// Same pair for a 32-bit value. The number is encoded by ParamCodec rather than copied from
// memory, so the frame does not depend on the byte order of the host.
#define DVP_U32_PARAM(getName, setName, id)                                                                   \
    int qdvp::getName(uint32_t *v) { return getU32(id, {}, v); }                                              \
    int qdvp::setName(uint32_t v)                                                                             \
    {                                                                                                          \
        QByteArray d;                                                                                          \
        ParamCodec::putU32(d, v);                                                                              \
        return setById(id, {}, d);                                                                             \
    }
// Same pair for a text. The setter sends the bytes as they are, without padding or a closing zero,
// and setById refuses a text longer than the table allows.
#define DVP_TEXT_PARAM(getName, setName, id)                                                                  \
    int qdvp::getName(QByteArray *text) { return getText(id, {}, text); }                                     \
    int qdvp::setName(const QByteArray &text) { return setById(id, {}, text); }

// ---- Identity, clock, live status ----

int qdvp::dvp_set_device_name(const QByteArray &name)
{
    Q_UNUSED(name)  // the device keeps its own name; the request is the id alone
    return setById(PARAM_DEVICE_NAME, {}, {});
}

int qdvp::dvp_get_device_datetime(DeviceDateTime *v)
{
    // The same id is read in two forms: here as date and time, in dvp_get_device_time as a
    // DeviceTime. Which form fits is the caller's choice; nothing here checks it against the
    // device.
    QByteArray reply;
    if (getById(PARAM_DEVICE_TIME, {}, &reply))
        return 1;
    *v = ParamCodec::decodeDateTime(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_device_datetime(const DeviceDateTime &v)
{
    // The encoder alone decides how many bytes are sent. They must fit the set size of the one
    // table row that this form shares with dvp_set_device_time.
    return setById(PARAM_DEVICE_TIME, {}, ParamCodec::encodeDateTime(v));
}

int qdvp::dvp_get_device_time(DeviceTime *v)
{
    QByteArray reply;
    if (getById(PARAM_DEVICE_TIME, {}, &reply))
        return 1;
    *v = ParamCodec::decodeTime(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_device_time(const DeviceTime &v)
{
    return setById(PARAM_DEVICE_TIME, {}, ParamCodec::encodeTime(v));
}

int qdvp::dvp_get_gsm_status(uint8_t *v)
{
    return getByte(PARAM_GSM_STATUS, {}, v);
}

int qdvp::dvp_get_signal_strength(uint8_t *v)
{
    return getByte(PARAM_SIGNAL_STRENGTH, {}, v);
}

int qdvp::dvp_get_input_status(uint8_t input, uint8_t *level)
{
    // The input number is passed on as given. A number the device does not have is not caught
    // here.
    return getByte(PARAM_INPUT_STATUS, argBytes({input}), level);
}

int qdvp::dvp_get_output_status(uint8_t output, uint8_t *level)
{
    return getByte(PARAM_OUTPUT_STATUS, argBytes({output}), level);
}

int qdvp::dvp_get_status_data(QByteArray *out, uint8_t *length)
{
    // The output receives the whole zero-padded buffer, and the length tells how much of it the
    // device filled. That length is given out as its low eight bits.
    QByteArray reply;
    int len = 0;
    if (getById(PARAM_STATUS_DATA, {}, &reply, &len))
        return 1;
    *out = reply;
    *length = uint8_t(len & 0xff);
    return 0;
}

int qdvp::dvp_get_status_data32(QByteArray *out)
{
    // Fixes the buffer at 32 bytes whatever the table says, so the output has exactly that size on
    // success, with zeros behind a shorter answer. No length is reported.
    QByteArray reply;
    if (getById(PARAM_STATUS_DATA, {}, &reply, nullptr, 32))
        return 1;
    *out = reply;
    return 0;
}

int qdvp::dvp_get_protocol_version(uint8_t *v)
{
    return getByte(PARAM_PROTOCOL_VERSION, {}, v);
}

int qdvp::dvp_get_product_name(QByteArray *name)
{
    // Must run before the model-dependent calls: the Modbus settings and threshold rules choose
    // their layout from the productName stored here. After a failed read that name is empty, so
    // those calls fall back to the layout for other models.
    QByteArray text;
    const int r = getText(PARAM_PRODUCT_NAME, {}, &text);
    // The raw name is what the link's own model tests look at; a failed read empties it.
    productName = r == 0 ? QString::fromUtf8(text) : QString();
    // On failure the caller's name is left alone, although productName has already been emptied.
    if (r != 0)
        return 1;
    // Sensor names go out as they are, others get "RK" in front, and both are then cut to seven
    // bytes. "44D4" becomes "RK44D4", while "SV800-KD400" becomes "SV800-K". Model tests therefore
    // use productName, where the end of the name is still present.
    const bool sensor = text.contains("SV") || text.contains("HB");
    *name = (sensor ? text : QByteArray("RK") + text).left(7);
    return 0;
}

int qdvp::dvp_get_serial_number(QByteArray *raw)
{
    // Asks with the large request buffer instead of the table's size, then cuts to the length
    // received. Zero bytes are kept, because the serial number is handed over raw and not as text.
    QByteArray reply;
    int len = 0;
    if (getById(PARAM_SERIAL_NUMBER, {}, &reply, &len, DVP_REQUEST_BUFFER))
        return 1;
    *raw = reply.left(len);
    return 0;
}

int qdvp::dvp_get_hardware_version(QByteArray *raw)
{
    // The output is exactly four raw bytes on success; turning them into a version text is left to
    // the caller.
    QByteArray reply;
    if (getById(PARAM_HARDWARE_VERSION, {}, &reply, nullptr, 4))
        return 1;
    *raw = reply;
    return 0;
}

int qdvp::dvp_get_product_swver(QByteArray *raw)
{
    // Unlike the other getters this one also has an effect when the read fails: softwareVersion is
    // rebuilt from whatever the caller's array held, so an empty array gives an empty version.
    QByteArray reply;
    const int r = getById(PARAM_SOFTWARE_VERSION, {}, &reply, nullptr, 4);
    if (r == 0)
        *raw = reply;
    // "%c%c.%c%c" of whatever the output holds, even after a failed read;
    // like the C text it stands for, it ends at a zero byte.
    const QByteArray four = raw->leftJustified(4, '\0', true);
    // The bytes "0102" become "01.02". With a zero in third place the result is "01.", and with a
    // zero in first place it is empty.
    const QByteArray version = upToZero(four.left(2) + '.' + four.mid(2, 2));
    softwareVersion = QString::fromLatin1(version);
    return r;
}

int qdvp::dvp_get_part_number(QByteArray *text)
{
    // A failed read clears the output here, while most getters leave it as it was. The cut to 25
    // bytes applies after the text has been ended at its first zero byte.
    QByteArray reply;
    const int r = getText(PARAM_PART_NUMBER, {}, &reply);
    *text = r == 0 ? reply.left(25) : QByteArray();
    return r;
}

int qdvp::dvp_set_lora_region(const QByteArray &region)
{
    // Writes to the id that dvp_get_part_number reads. What is set here is a region name, so the
    // two calls are not a matching pair.
    return setById(PARAM_PART_NUMBER, {}, region);
}

int qdvp::dvp_get_connection_status(uint8_t *v)
{
    return getByte(PARAM_CONNECTION_STATUS, {}, v);
}

// ---- Cellular, SMS application, cloud ----

int qdvp::dvp_set_password(const QByteArray &oldPassword, const QByteArray &newPassword)
{
    // A password longer than its field is refused, never cut to another one.
    if (oldPassword.size() > PASSWORD_FIELD || newPassword.size() > PASSWORD_FIELD)
        return 1;
    // Old password first, new one second, each in a field of fixed width. The device can only find
    // the second by its offset, so both fields go out at full width even when a password is short
    // or empty.
    return setById(PARAM_PASSWORD, {},
                   ParamCodec::field(oldPassword, PASSWORD_FIELD) + ParamCodec::field(newPassword, PASSWORD_FIELD));
}

// Each use below defines two complete methods. The macros end in a closing brace, so the lines
// need no semicolon.
DVP_BYTE_PARAM(dvp_get_network_type, dvp_set_network_type, PARAM_NETWORK_TYPE)
DVP_TEXT_PARAM(dvp_get_sms_center_number, dvp_set_sms_center_number, PARAM_SMS_CENTER_NUMBER)
DVP_TEXT_PARAM(dvp_get_pin_code, dvp_set_pin_code, PARAM_PIN_CODE)
DVP_BYTE_PARAM(dvp_get_application_mode, dvp_set_application_mode, PARAM_APPLICATION_MODE)
DVP_TEXT_PARAM(dvp_get_ussd_prefix, dvp_set_ussd_prefix, PARAM_USSD_PREFIX)
DVP_U32_PARAM(dvp_get_regular_report_time, dvp_set_regular_report_time, PARAM_REGULAR_REPORT_TIME)
DVP_BYTE_PARAM(dvp_get_reply_control_success, dvp_set_reply_control_success, PARAM_REPLY_CONTROL_SUCCESS)
DVP_BYTE_PARAM(dvp_get_reply_control_fail, dvp_set_reply_control_fail, PARAM_REPLY_CONTROL_FAIL)
DVP_BYTE_PARAM(dvp_get_any_change_report, dvp_set_any_change_report, PARAM_ANY_CHANGE_REPORT)
DVP_BYTE_PARAM(dvp_get_sms_encoding, dvp_set_sms_encoding, PARAM_SMS_ENCODING)
DVP_BYTE_PARAM(dvp_get_report_by_sms, dvp_set_report_by_sms, PARAM_REPORT_BY_SMS)
DVP_BYTE_PARAM(dvp_get_controlled_by_sms, dvp_set_controlled_by_sms, PARAM_CONTROLLED_BY_SMS)
DVP_BYTE_PARAM(dvp_get_content_format, dvp_set_content_format, PARAM_CONTENT_FORMAT)

int qdvp::dvp_get_report_number(uint8_t number, QByteArray *text)
{
    // The number selects which entry is read and goes out as the single index byte. The setter
    // places it the same way, between the id and the text.
    return getText(PARAM_REPORT_NUMBER, argBytes({number}), text);
}

int qdvp::dvp_set_report_number(uint8_t number, const QByteArray &text)
{
    return setById(PARAM_REPORT_NUMBER, argBytes({number}), text);
}

int qdvp::dvp_get_control_center_number(uint8_t number, QByteArray *text)
{
    return getText(PARAM_CONTROL_CENTER_NUMBER, argBytes({number}), text);
}

int qdvp::dvp_set_control_center_number(uint8_t number, const QByteArray &text)
{
    return setById(PARAM_CONTROL_CENTER_NUMBER, argBytes({number}), text);
}

DVP_TEXT_PARAM(dvp_get_server_address, dvp_set_server_address, PARAM_SERVER_ADDRESS)

int qdvp::getCert(uint8_t id, QByteArray *out, uint16_t limit, bool anyCopiedIsSuccess)
{
    // A limit of zero counts as success and leaves the output as it was, not cleared. The division
    // of labour is simple otherwise: the limit bounds the total bytes copied over all blocks.
    if (limit == 0)
        return 0;
    out->clear();
    // One reply buffer for all blocks, zeroed once: a block shorter than the
    // one before leaves that one's tail behind, which ends the loop below.
    const int capacity = ParameterIds::find(id)->capacity;
    // Calls dvp_get_param directly rather than getById, which would make a fresh zeroed buffer for
    // each block and so lose the tail that the end test depends on.
    QByteArray buf(capacity, '\0');
    int r = 0;
    for (uint8_t n = 0;; ++n) {
        // The request names the certificate id and the block number, counted from 0.
        const uint8_t payload[2] = {id, n};
        r = dvp_get_param(reinterpret_cast<uint8_t *>(buf.data()), capacity, payload, sizeof payload);
        if (r != 0)
            break;
        const int len = qMin<int>(replyLength, capacity);
        // The search for a zero byte is bounded by the buffer, so a block that fills it completely
        // needs no terminator.
        const int text = int(qstrnlen(buf.constData(), uint(capacity)));
        // The block's text: its bytes up to a zero byte, never past the reply.
        const int take = qMin(qMin(text, len), int(limit) - out->size());
        // Suppose a full block of 100 text bytes is followed by one of 50 without a zero. The old
        // tail makes text 100 while len is 50: 50 bytes are taken, and the mismatch below ends the
        // loop. A zero inside the reply ends it as well, with text smaller than len.
        out->append(buf.constData(), take);
        if (text != len)
            break;
        // Stops once the blocks asked for cover the limit: a limit of 2 * CERT_BLOCK ends after
        // block 1. The test for 255 must come before the increment, or the one-byte counter would
        // wrap to 0 and ask for the first block again.
        if ((int(n) + 1) * CERT_BLOCK >= limit || n == 255)
            break;
    }
    // Placed after the loop so that it runs however the loop ended, a failed block included.
    if (id == PARAM_CLIENT_KEY) {
        // The key's bytes stay only in the caller's buffer, which the caller
        // wipes: not in the block buffer nor in the last reply.
        std::fill(buf.begin(), buf.end(), '\0');
        std::memset(replyData, 0, sizeof replyData);
    }
    // Two rules for a read that breaks off. With the flag set, any bytes copied count as success
    // and the error shows only when there are none. Without it, a failed block fails the call,
    // though the output still holds the blocks read before.
    if (anyCopiedIsSuccess)
        return out->isEmpty() ? r : 0;
    return r != 0 ? 1 : 0;
}

int qdvp::setCert(uint8_t id, const QByteArray &bytes)
{
    // Block numbers are one byte: 255 full blocks and a rest at most.
    if (bytes.size() > 255 * CERT_BLOCK + CERT_BLOCK - 1)
        return 1;
    // For 2 * CERT_BLOCK + 10 bytes, blocks 0 and 1 go out full and the last 10 bytes follow as
    // block 2. An exact multiple sends no further block, and empty input sends nothing and returns
    // 0.
    const int count = bytes.size() / CERT_BLOCK;
    for (int n = 0; n < count; ++n) {
        // Stops at the first refusal. Blocks sent before it are not taken back, so after a failure
        // the device may hold part of the new data.
        if (setById(id, argBytes({uint8_t(n)}), bytes.mid(n * CERT_BLOCK, CERT_BLOCK)))
            return 1;
    }
    const int rest = bytes.size() % CERT_BLOCK;
    if (rest != 0)
        return setById(id, argBytes({uint8_t(count)}), bytes.right(rest));
    return 0;
}

int qdvp::dvp_get_ca_cert(QByteArray *out, uint16_t limit)
{
    // Passes true: a certificate that was read in part is still reported as success. The client
    // certificate and key pass false and report such a read as failed.
    return getCert(PARAM_CA_CERT, out, limit, true);
}

int qdvp::dvp_set_ca_cert(const QByteArray &bytes)
{
    return setCert(PARAM_CA_CERT, bytes);
}

int qdvp::dvp_get_client_cert(QByteArray *out, uint16_t limit)
{
    return getCert(PARAM_CLIENT_CERT, out, limit, false);
}

int qdvp::dvp_set_client_cert(const QByteArray &bytes)
{
    return setCert(PARAM_CLIENT_CERT, bytes);
}

int qdvp::dvp_get_client_key(QByteArray *out, uint16_t limit)
{
    // The id given here is what makes getCert wipe its block buffer and the last reply. Clearing
    // the output remains the caller's task.
    return getCert(PARAM_CLIENT_KEY, out, limit, false);
}

int qdvp::dvp_set_client_key(const QByteArray &bytes)
{
    return setCert(PARAM_CLIENT_KEY, bytes);
}

DVP_U32_PARAM(dvp_get_report_interval, dvp_set_report_interval, PARAM_REPORT_INTERVAL)
DVP_U32_PARAM(dvp_get_collect_interval, dvp_set_collect_interval, PARAM_COLLECT_INTERVAL)
DVP_U32_PARAM(dvp_get_keepalive_interval, dvp_set_keepalive_interval, PARAM_KEEPALIVE_INTERVAL)

int qdvp::dvp_get_analog_scale_high(uint8_t input, float *v)
{
    return getFloat(PARAM_ANALOG_SCALE_HIGH, argBytes({input}), v);
}

int qdvp::dvp_set_analog_scale_high(uint8_t input, float v)
{
    // The input number goes out as an index, apart from the value, so the table's size check sees
    // just the encoded float.
    QByteArray d;
    ParamCodec::putF32(d, v);
    return setById(PARAM_ANALOG_SCALE_HIGH, argBytes({input}), d);
}

int qdvp::dvp_get_analog_scale_low(uint8_t input, float *v)
{
    return getFloat(PARAM_ANALOG_SCALE_LOW, argBytes({input}), v);
}

int qdvp::dvp_set_analog_scale_low(uint8_t input, float v)
{
    QByteArray d;
    ParamCodec::putF32(d, v);
    return setById(PARAM_ANALOG_SCALE_LOW, argBytes({input}), d);
}

int qdvp::dvp_get_apn(QByteArray *apn, QByteArray *user, QByteArray *password)
{
    // The reply is three fields of APN_FIELD bytes back to back, at offsets 0, 1 and 2 times that
    // size. Each is ended at its own first zero, so a short name does not run on into the user.
    QByteArray reply;
    if (getById(PARAM_APN, {}, &reply))
        return 1;
    *apn = upToZero(reply.mid(0, APN_FIELD));
    *user = upToZero(reply.mid(APN_FIELD, APN_FIELD));
    *password = upToZero(reply.mid(2 * APN_FIELD, APN_FIELD));
    return 0;
}

int qdvp::dvp_set_apn(const QByteArray &apn, const QByteArray &user, const QByteArray &password)
{
    // All three lengths are checked before anything is joined. One oversized part refuses the
    // whole request, since the three settings share one frame.
    if (apn.size() > APN_FIELD || user.size() > APN_FIELD || password.size() > APN_FIELD)
        return 1;
    return setById(PARAM_APN, {},
                   ParamCodec::field(apn, APN_FIELD) + ParamCodec::field(user, APN_FIELD)
                       + ParamCodec::field(password, APN_FIELD));
}

namespace {

// Blocks copied whole: the reply cut or padded to the block's size.
int blockSizeOf(uint8_t id)
{
    // The row is used without a test for null, so call this just for ids that are in the table.
    // The block macros below meet this by passing fixed ids.
    return ParameterIds::find(id)->replySize;
}

} // namespace

// Defines a getter and setter for a block whose inner layout is left to the caller. The setter
// sends a short block padded to full size, so a partial block also replaces the settings behind
// it: read the block, change it, and write it back whole.
#define DVP_BLOCK_PARAM(getName, setName, id)                                                                 \
    int qdvp::getName(QByteArray *block)                                                                      \
    {                                                                                                          \
        QByteArray reply;                                                                                      \
        if (getById(id, {}, &reply))                                                                           \
            return 1;                                                                                          \
        *block = reply.left(blockSizeOf(id));                                                                  \
        return 0;                                                                                              \
    }                                                                                                          \
    int qdvp::setName(const QByteArray &block)                                                                \
    {                                                                                                          \
        if (block.size() > blockSizeOf(id))                                                                    \
            return 1;                                                                                          \
        return setById(id, {}, ParamCodec::field(block, blockSizeOf(id)));                                    \
    }

// The same id serves both directions, so the table's set size must be no smaller than its reply
// size, or setById refuses the padded block.
DVP_BLOCK_PARAM(dvp_get_mqtt_settings, dvp_set_mqtt_settings, PARAM_MQTT_SETTINGS)
DVP_BLOCK_PARAM(dvp_get_server_settings, dvp_set_server_settings, PARAM_SERVER_SETTINGS)
DVP_BLOCK_PARAM(dvp_get_aliyun_settings, dvp_set_aliyun_settings, PARAM_ALIYUN_SETTINGS)
DVP_BLOCK_PARAM(dvp_get_sensor_settings, dvp_set_sensor_settings, PARAM_SENSOR_SETTINGS)

int qdvp::dvp_get_description(QByteArray *text)
{
    return getText(PARAM_DESCRIPTION, {}, text);
}

int qdvp::dvp_set_description(const QByteArray &text)
{
    // The id takes 32 bytes at most; a longer text is refused by the table.
    return setById(PARAM_DESCRIPTION, {}, text);
}

// ---- Commands, serial ports, Modbus, LoRaWAN, sensors, node ----

int qdvp::dvp_get_uartcfg(uint8_t portNumber, UartConfig *cfg)
{
    // The decoder is given the length the device answered, not the buffer size, so it can tell a
    // short record from one that ends in zeros. Most other records are decoded with reply.size(),
    // where that difference is lost.
    QByteArray reply;
    int len = 0;
    if (getById(PARAM_UART_CONFIG, argBytes({portNumber}), &reply, &len))
        return 1;
    *cfg = ParamCodec::decodeUartConfig(data(reply), len);
    return 0;
}

int qdvp::dvp_set_uartcfg(const UartConfig &cfg, uint8_t portNumber, bool textForm)
{
    // textForm goes straight to the encoder, which picks the form of the record. The port number
    // stays a separate index byte in both cases.
    return setById(PARAM_UART_CONFIG, argBytes({portNumber}), ParamCodec::encodeUartConfig(cfg, textForm));
}

int qdvp::dvp_get_command(uint8_t command, CommandHead *head)
{
    // Reads the head of a command alone. Its conditions, actions and texts have ids of their own
    // and are fetched by the calls below with the same command number.
    QByteArray reply;
    if (getById(PARAM_COMMAND, argBytes({command}), &reply))
        return 1;
    *head = ParamCodec::decodeCommandHead(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_command(uint8_t command, const CommandHead &head)
{
    return setById(PARAM_COMMAND, argBytes({command}), ParamCodec::encodeCommandHead(head));
}

int qdvp::dvp_get_command_input_condition(uint8_t command, uint8_t input, InputCondition *v)
{
    // Addressed by two indexes, command first. Swapping them would still make a valid request, but
    // for another entry: {1, 2} is input 2 of command 1.
    QByteArray reply;
    if (getById(PARAM_COMMAND_INPUT_CONDITION, argBytes({command, input}), &reply))
        return 1;
    *v = ParamCodec::decodeInputCondition(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_command_input_condition(uint8_t command, uint8_t input, const InputCondition &v)
{
    return setById(PARAM_COMMAND_INPUT_CONDITION, argBytes({command, input}), ParamCodec::encodeInputCondition(v));
}

int qdvp::dvp_get_command_output_action(uint8_t command, uint8_t output, OutputAction *v)
{
    QByteArray reply;
    if (getById(PARAM_COMMAND_OUTPUT_ACTION, argBytes({command, output}), &reply))
        return 1;
    *v = ParamCodec::decodeOutputAction(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_command_output_action(uint8_t command, uint8_t output, const OutputAction &v)
{
    // Replaces the action of one output within one command. The other outputs take separate calls,
    // so a command changed in several steps can be left half updated if one of them fails.
    return setById(PARAM_COMMAND_OUTPUT_ACTION, argBytes({command, output}), ParamCodec::encodeOutputAction(v));
}

int qdvp::dvp_get_command_trigger_text(uint8_t command, QByteArray *text)
{
    return getText(PARAM_COMMAND_TRIGGER_TEXT, argBytes({command}), text);
}

int qdvp::dvp_set_command_trigger_text(uint8_t command, const QByteArray &text)
{
    // The frame's 8-bit payload length would wrap past 253 text bytes.
    return setById(PARAM_COMMAND_TRIGGER_TEXT, argBytes({command}), text);
}

int qdvp::dvp_get_command_message_text(uint8_t command, QByteArray *text)
{
    return getText(PARAM_COMMAND_MESSAGE_TEXT, argBytes({command}), text);
}

int qdvp::dvp_set_command_message_text(uint8_t command, const QByteArray &text)
{
    return setById(PARAM_COMMAND_MESSAGE_TEXT, argBytes({command}), text);
}

int qdvp::dvp_get_command_time_condition(uint8_t command, TimeCondition *v)
{
    // There is one time condition per command in this request, so unlike the input, analog and
    // Modbus conditions it takes a single index.
    QByteArray reply;
    if (getById(PARAM_COMMAND_TIME_CONDITION, argBytes({command}), &reply))
        return 1;
    *v = ParamCodec::decodeTimeCondition(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_command_time_condition(uint8_t command, const TimeCondition &v)
{
    return setById(PARAM_COMMAND_TIME_CONDITION, argBytes({command}), ParamCodec::encodeTimeCondition(v));
}

int qdvp::dvp_get_command_analog_condition(uint8_t command, uint8_t analog, AnalogCondition *v)
{
    QByteArray reply;
    if (getById(PARAM_COMMAND_ANALOG_CONDITION, argBytes({command, analog}), &reply))
        return 1;
    *v = ParamCodec::decodeAnalogCondition(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_command_analog_condition(uint8_t command, uint8_t analog, const AnalogCondition &v)
{
    return setById(PARAM_COMMAND_ANALOG_CONDITION, argBytes({command, analog}),
                   ParamCodec::encodeAnalogCondition(v));
}

int qdvp::dvp_get_command_modbus_condition(uint8_t command, uint8_t channel, ModbusCondition *v)
{
    QByteArray reply;
    if (getById(PARAM_COMMAND_MODBUS_CONDITION, argBytes({command, channel}), &reply))
        return 1;
    *v = ParamCodec::decodeModbusCondition(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_command_modbus_condition(uint8_t command, uint8_t channel, const ModbusCondition &v)
{
    // The second index is the Modbus channel. The order has to match the getter above, or a
    // condition would be written to a place it is not read from.
    return setById(PARAM_COMMAND_MODBUS_CONDITION, argBytes({command, channel}),
                   ParamCodec::encodeModbusCondition(v));
}

int qdvp::dvp_get_ai_value(uint8_t input, float *value)
{
    // Takes the first float of the reply, the same bytes that dvp_get_ai_value_current hands out
    // as current.
    return getFloat(PARAM_AI_VALUE, argBytes({input}), value);
}

int qdvp::dvp_get_ai_value_current(uint8_t input, float *current, float *value)
{
    // The reply holds two floats: current at offset 0 and value at offset 4. Both outputs are
    // written on success and neither on failure.
    QByteArray reply;
    if (getById(PARAM_AI_VALUE, argBytes({input}), &reply))
        return 1;
    *current = ParamCodec::f32(data(reply));
    *value = ParamCodec::f32(data(reply) + 4);
    return 0;
}

int qdvp::dvp_get_modbus_channel(ModbusChannel *def, uint8_t channel)
{
    // As with the serial port, the decoder gets the received length, so a shorter record is not
    // mistaken for a full one.
    QByteArray reply;
    int len = 0;
    if (getById(PARAM_MODBUS_CHANNEL, argBytes({channel}), &reply, &len))
        return 1;
    *def = ParamCodec::decodeModbusChannel(data(reply), len);
    return 0;
}

int qdvp::dvp_set_modbus_channel(const ModbusChannel &def, uint8_t channel)
{
    const QByteArray record = ParamCodec::encodeModbusChannel(def);
    // A null array is the encoder's sign that the definition cannot be encoded. The test is isNull
    // and not isEmpty, because an empty array need not be null.
    if (record.isNull())
        return 1;
    return setById(PARAM_MODBUS_CHANNEL, argBytes({channel}), record);
}

int qdvp::dvp_get_modbus_settings(ModbusSettings *v)
{
    QByteArray reply;
    if (getById(PARAM_MODBUS_SETTINGS, {}, &reply))
        return 1;
    // The layout follows the stored product name, so dvp_get_product_name has to have succeeded on
    // this link first. With an empty name the non-P4 layout is used.
    const bool p4 = productName.contains(QLatin1String("P4"));
    const ModbusSettings read = ParamCodec::decodeModbusSettings(data(reply), reply.size(), p4);
    if (p4) {
        *v = read;
    } else {
        // On other models just these three fields are filled in; the rest of *v keeps what the
        // caller had there. Initialise the structure before the call if all of it is going to be
        // used.
        v->executionInterval = read.executionInterval;
        v->maxResponseTime = read.maxResponseTime;
        v->maxRetry = read.maxRetry;
    }
    return 0;
}

int qdvp::dvp_set_modbus_settings(const ModbusSettings &v)
{
    // Uses the same name test as the getter, so a structure is written in the layout it was read
    // in as long as productName has not changed in between.
    return setById(PARAM_MODBUS_SETTINGS, {},
                   ParamCodec::encodeModbusSettings(v, productName.contains(QLatin1String("P4"))));
}

int qdvp::dvp_set_lora_register_u8(uint8_t value, uint8_t addr)
{
    // Index bytes are the start address and the number of bytes that follow, here 1. The value
    // itself comes after them.
    return setById(PARAM_LORA_REGISTERS, argBytes({addr, 1}), argBytes({value}));
}

int qdvp::dvp_set_lora_registers(const uint8_t *bytes, uint8_t addr, uint16_t count)
{
    // The count travels as one byte: a longer run would name the wrong length.
    if (count > 255)
        return 1;
    // The table's set size applies to these bytes too, so a run within 255 may still be refused
    // there.
    return setById(PARAM_LORA_REGISTERS, argBytes({addr, uint8_t(count)}),
                   QByteArray(reinterpret_cast<const char *>(bytes), count));
}

int qdvp::dvp_set_lora_register_u32(uint32_t value, uint8_t addr)
{
    QByteArray d;
    ParamCodec::putU32(d, value);
    // Four bytes are announced and putU32 supplies them. If the width of the value changes, the 4
    // has to change with it.
    return setById(PARAM_LORA_REGISTERS, argBytes({addr, 4}), d);
}

namespace {
// Three cuts of one and the same reply: the calls below send an identical request and differ in
// how many leading bytes they keep. The right one depends on the sensor, which the caller must
// know.
constexpr int kSensorData = 14;
constexpr int kSensorData16 = 16;
constexpr int kSensorData8 = 8;
} // namespace

int qdvp::dvp_get_sensor_data(QByteArray *out)
{
    QByteArray reply;
    if (getById(PARAM_SENSOR_DATA, {}, &reply))
        return 1;
    *out = reply.left(kSensorData);
    return 0;
}

int qdvp::dvp_get_sensor_data16(QByteArray *out)
{
    // If the table's buffer for this id were smaller than 16 bytes, left() would return what there
    // is instead of failing. Check the size before indexing the result.
    QByteArray reply;
    if (getById(PARAM_SENSOR_DATA, {}, &reply))
        return 1;
    *out = reply.left(kSensorData16);
    return 0;
}

int qdvp::dvp_get_sensor_data8(QByteArray *out)
{
    QByteArray reply;
    if (getById(PARAM_SENSOR_DATA, {}, &reply))
        return 1;
    *out = reply.left(kSensorData8);
    return 0;
}

bool qdvp::rk44D4Layout() const
{
    // The RK44-D4 keeps its rule in a layout of its own. A sensor whose name
    // holds "D4" as well (an SV800-KD400) keeps the sensors' layout.
    return productName.contains(QLatin1String("44D4"));
}

int qdvp::dvp_get_threshold_rule(uint8_t rule, ThresholdRule *v)
{
    // The layout is chosen after the reply has arrived; the request is the same for all models. It
    // needs productName from an earlier dvp_get_product_name.
    QByteArray reply;
    if (getById(PARAM_THRESHOLD_RULE, argBytes({rule}), &reply))
        return 1;
    *v = ParamCodec::decodeThresholdRule(data(reply), reply.size(), rk44D4Layout());
    return 0;
}

int qdvp::dvp_set_threshold_rule(uint8_t rule, const ThresholdRule &v)
{
    // Takes the layout from the same test as the getter. A rule encoded for the other layout would
    // put its fields in the wrong places.
    return setById(PARAM_THRESHOLD_RULE, argBytes({rule}),
                   ParamCodec::encodeThresholdRule(v, rk44D4Layout()));
}

int qdvp::dvp_get_gpio_config(uint8_t gpio, GpioConfig *v)
{
    QByteArray reply;
    if (getById(PARAM_GPIO_CONFIG, argBytes({gpio}), &reply))
        return 1;
    *v = ParamCodec::decodeGpioConfig(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_gpio_config(uint8_t gpio, const GpioConfig &v)
{
    return setById(PARAM_GPIO_CONFIG, argBytes({gpio}), ParamCodec::encodeGpioConfig(v));
}

int qdvp::dvp_get_ai_config(uint8_t input, AiConfig *v)
{
    QByteArray reply;
    if (getById(PARAM_AI_CONFIG, argBytes({input}), &reply))
        return 1;
    *v = ParamCodec::decodeAiConfig(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_ai_config(uint8_t input, const AiConfig &v)
{
    // Concerns one input, named by its index, whereas dvp_set_ai_settings below takes no index and
    // applies to the device as a whole.
    return setById(PARAM_AI_CONFIG, argBytes({input}), ParamCodec::encodeAiConfig(v));
}

int qdvp::dvp_get_ai_settings(AiSettings *v)
{
    QByteArray reply;
    if (getById(PARAM_AI_SETTINGS, {}, &reply))
        return 1;
    *v = ParamCodec::decodeAiSettings(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_ai_settings(const AiSettings &v)
{
    return setById(PARAM_AI_SETTINGS, {}, ParamCodec::encodeAiSettings(v));
}

int qdvp::dvp_get_auto_report(bool *on)
{
    // The device gives a 16-bit number and any value but 0 reads as on. The setter sends 2 for on,
    // which comes back here as true.
    QByteArray reply;
    if (getById(PARAM_AUTO_REPORT, {}, &reply))
        return 1;
    *on = ParamCodec::u16(data(reply)) != 0;
    return 0;
}

int qdvp::dvp_set_auto_report(bool on)
{
    QByteArray d;
    ParamCodec::putU16(d, on ? 2 : 0);
    return setById(PARAM_AUTO_REPORT, {}, d);
}

int qdvp::dvp_get_modbus_value(uint8_t channel, QByteArray *out, int capacity)
{
    QByteArray reply;
    int len = 0;
    // The capacity is tested here because getById would take 0 or less as a request for the
    // table's own size. The test comes first, so nothing is sent in that case.
    if (capacity <= 0 || getById(PARAM_MODBUS_VALUE, argBytes({channel}), &reply, &len, capacity))
        return 1;
    *out = reply.left(len);
    return 0;
}

int qdvp::dvp_get_modbus_channel_value(uint8_t channel, const ModbusChannel &def, QByteArray *out, int capacity)
{
    // Describes the channel in the request itself instead of naming just its number. After the id
    // come seven bytes: channel, data type, slave id, two for the address, quantity and the signed
    // flag. Their order is fixed by the appends below.
    QByteArray args = argBytes({channel, uint8_t(def.dataType), def.slaveId});
    ParamCodec::putU16(args, def.address);
    args.append(char(def.quantity));
    args.append(char(def.isSigned));
    QByteArray reply;
    int len = 0;
    if (capacity <= 0 || getById(PARAM_MODBUS_VALUE, args, &reply, &len, capacity))
        return 1;
    *out = reply.left(len);
    return 0;
}

int qdvp::dvp_get_output_enable(uint8_t *output1, uint8_t *output2)
{
    // One byte per output, output 1 first. Both are read from one reply, so they belong to the
    // same moment, and the setter likewise writes both at once.
    QByteArray reply;
    if (getById(PARAM_OUTPUT_ENABLE, {}, &reply))
        return 1;
    *output1 = uint8_t(reply.at(0));
    *output2 = uint8_t(reply.at(1));
    return 0;
}

int qdvp::dvp_set_output_enable(uint8_t output1, uint8_t output2)
{
    return setById(PARAM_OUTPUT_ENABLE, {}, argBytes({output1, output2}));
}

int qdvp::dvp_get_power_state(uint8_t *v)
{
    return getByte(PARAM_POWER, {}, v);
}

int qdvp::dvp_set_power(uint8_t v)
{
    // Values other than 0 take the usual path and wait for the answer. Just 0 is sent by hand
    // below, since waiting would end in a failure for a command that worked.
    if (v != 0)
        return setById(PARAM_POWER, {}, argBytes({v}));
    // A device that switches off does not answer: send and go on.
    const uint8_t payload[2] = {PARAM_POWER, 0};
    // Room for the two payload bytes plus what dvp_build_frame puts around them. A longer payload
    // enlarges the frame by itself through sizeof.
    uint8_t frame[sizeof payload + DVP_FRAME_OVERHEAD];
    const uint16_t total = dvp_build_frame(payload, sizeof payload, frame, DVP_FRAME_SET);
    // Done before sending, so that the state of an earlier exchange does not stand as the answer
    // to this one.
    clearReplyState();
    dvp_send_pkt(frame, total);
    // Here 0 means that the frame was handed over, not that the device confirmed switching off.
    return 0;
}

DVP_BYTE_PARAM(dvp_get_keep_power, dvp_set_keep_power, PARAM_KEEP_POWER)

int qdvp::dvp_get_gpio_counter(uint8_t gpio, uint32_t *count, uint8_t *state)
{
    // The state byte comes first and the count follows from offset 1, so the number is not aligned
    // and has to be read through ParamCodec rather than by a cast.
    QByteArray reply;
    if (getById(PARAM_GPIO_COUNTER, argBytes({gpio}), &reply))
        return 1;
    *state = uint8_t(reply.at(0));
    *count = ParamCodec::u32(data(reply) + 1);
    return 0;
}

int qdvp::dvp_set_gpio_counter(uint8_t gpio, uint32_t action)
{
    // What is sent is a 32-bit action, not the five bytes the getter reads. A count that was read
    // is therefore not something to write back here.
    QByteArray d;
    ParamCodec::putU32(d, action);
    return setById(PARAM_GPIO_COUNTER, argBytes({gpio}), d);
}

int qdvp::dvp_get_temp_humi_calibration(TempHumiCalibration *v)
{
    QByteArray reply;
    if (getById(PARAM_TEMP_HUMI_CALIBRATION, {}, &reply))
        return 1;
    *v = ParamCodec::decodeTempHumi(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_temp_humi_calibration(const TempHumiCalibration &v)
{
    // The record is written as a whole. To change one calibration value, read the current record
    // first and keep its other fields.
    return setById(PARAM_TEMP_HUMI_CALIBRATION, {}, ParamCodec::encodeTempHumi(v));
}

DVP_BYTE_PARAM(dvp_get_screen_auto_sleep, dvp_set_screen_auto_sleep, PARAM_SCREEN_AUTO_SLEEP)

int qdvp::dvp_get_abnormal_filter(AbnormalFilter *v)
{
    // Decoded from the full buffer, so fields beyond a short answer are read from the zeros behind
    // it.
    QByteArray reply;
    if (getById(PARAM_ABNORMAL_FILTER, {}, &reply))
        return 1;
    *v = ParamCodec::decodeAbnormalFilter(data(reply), reply.size());
    return 0;
}

int qdvp::dvp_set_abnormal_filter(const AbnormalFilter &v)
{
    return setById(PARAM_ABNORMAL_FILTER, {}, ParamCodec::encodeAbnormalFilter(v));
}
