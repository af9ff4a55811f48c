// The local responder: in loopback mode a request frame is answered inside
// the process, as the device would answer it, through dvp_send_pkt (which
// hands the reply straight back to the frame dispatcher).

#include "qdvp.h"

void qdvp::dvp_local_request(uint8_t type, const uint8_t *payload, int len)
{
    Q_UNUSED(payload)
    Q_UNUSED(len)
    // Without an attached parameter image only the keep-alive is answered;
    // every other request is left unanswered and its reply state stays clear.
    if (type == DVP_FRAME_KEEPALIVE) {
        uint8_t reply[DVP_FRAME_OVERHEAD];
        const uint16_t total = dvp_build_frame(nullptr, 0, reply, DVP_REPLY_KEEPALIVE);
        dvp_send_pkt(reply, total);
    }
}
