// Feeds arbitrary bytes from the port to the link's reply parser: the frame
// judgement, the receive accumulator's length rule, the dispatcher with its
// reply state, and every record decoder on the reply it leaves behind.

#include "link/dvpframe.h"
#include "link/parameterids.h"
#include "link/qdvp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static qdvp *link = new qdvp;   // lives for the whole run
    const int len = int(size > 4096 ? 4096 : size);

    const DvpFrame::Parsed frame = DvpFrame::parse(data, len);
    if (frame.code == DVP_PARSE_OK && (frame.payload < data || frame.payload + frame.payloadLength > data + len))
        __builtin_trap();
    const int missing = DvpFrame::missingBytes(data, len);
    if (missing < 0 || missing > DVP_MAX_FRAME)
        __builtin_trap();

    link->dvp_dispatch_frame(data, len);
    const int replyLen = link->lastReplyLength();
    if (replyLen > DVP_MAX_REPLY_PAYLOAD)
        __builtin_trap();

    // Every decoder over the accepted reply's bytes, as the operations see them.
    const uint8_t *reply = link->lastReplyData();
    ParamCodec::decodeUartConfig(reply, replyLen);
    ParamCodec::decodeModbusChannel(reply, replyLen);
    ParamCodec::decodeModbusSettings(reply, replyLen, replyLen & 1);
    ParamCodec::decodeThresholdRule(reply, replyLen, replyLen & 2);
    ParamCodec::decodeCommandHead(reply, replyLen);
    ParamCodec::decodeInputCondition(reply, replyLen);
    ParamCodec::decodeOutputAction(reply, replyLen);
    ParamCodec::decodeTimeCondition(reply, replyLen);
    ParamCodec::decodeAnalogCondition(reply, replyLen);
    ParamCodec::decodeModbusCondition(reply, replyLen);
    ParamCodec::decodeDateTime(reply, replyLen);
    ParamCodec::decodeTime(reply, replyLen);
    ParamCodec::decodeTempHumi(reply, replyLen);
    ParamCodec::decodeAbnormalFilter(reply, replyLen);
    const ModbusChannel c = ParamCodec::decodeModbusChannel(reply, replyLen);
    if (std::strlen(c.name) > MODBUS_CHANNEL_NAME)
        __builtin_trap();

    // The decoders also run directly on the raw input, shorter than any record.
    ParamCodec::decodeUartConfig(data, len);
    ParamCodec::decodeModbusChannel(data, len);
    return 0;
}
