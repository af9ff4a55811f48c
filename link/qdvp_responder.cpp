// The local responder: in loopback mode a request frame is answered inside
// the process from the sensor's parameter image, as the sensor would answer
// it over a cable, through dvp_send_pkt (which hands the reply straight back
// to the frame dispatcher). The replies and edits per id are the tables of
// LocalResponder.

#include "qdvp.h"

#include "link/localresponder.h"

#include <cstring>

void qdvp::nfc_map_param_image(uint8_t *block)
{
    paramBlock = block;
}

void qdvp::nfc_set_image_base(uint8_t *image)
{
    imageBase = image;
}

bool qdvp::requestOpen() const
{
    return mode != DVP_MODE_SERIAL || loggedIn;
}

void qdvp::sendLocalReply(uint8_t type, const uint8_t *payload, uint16_t len)
{
    uint8_t frame[DVP_REQUEST_BUFFER] = {};
    const uint16_t total = dvp_build_frame(payload, len, frame, type);
    dvp_send_pkt(frame, total);
}

void qdvp::dvp_local_request(uint8_t type, const uint8_t *payload, int len)
{
    switch (type) {
    case DVP_FRAME_LOGIN:
        handle_login_request(payload, len);
        break;
    case DVP_FRAME_REBOOT:
        handle_reboot_request(payload, len);
        break;
    case DVP_FRAME_IMAGE:
        handle_image_request(payload, len);
        break;
    case DVP_FRAME_GET:
        handle_get_request(payload, len);
        break;
    case DVP_FRAME_SET:
        handle_set_request(payload, len);
        break;
    case DVP_FRAME_KEEPALIVE:
        handle_keepalive_request(payload, len);
        break;
    case DVP_FRAME_FACTORY_RESET:
        handle_factory_reset_request(payload, len);
        break;
    default:
        break;
    }
}

void qdvp::handle_login_request(const uint8_t *payload, int len)
{
    const bool accepted = LocalResponder::passwordMatches(paramBlock, payload, len);
    if (accepted)
        loggedIn = true;
    const uint8_t result = accepted ? 0 : 1;
    sendLocalReply(DVP_REPLY_LOGIN, &result, 1);
}

void qdvp::handle_reboot_request(const uint8_t *, int)
{
    if (requestOpen())
        sendLocalReply(DVP_REPLY_REBOOT, nullptr, 0);
}

void qdvp::handle_image_request(const uint8_t *, int)
{
    // A sensor behind the reader takes its firmware through the NFC
    // firmware command; the cabled image frames get no answer here.
}

void qdvp::handle_get_request(const uint8_t *payload, int len)
{
    if (!requestOpen())
        return;
    uint8_t reply[LocalResponder::ReplyCapacity] = {};
    const int n = read_device_params(payload, len, reply);
    sendLocalReply(DVP_REPLY_GET, reply, uint16_t(qMin(n, DVP_MAX_REPLY_PAYLOAD)));
}

void qdvp::handle_set_request(const uint8_t *payload, int len)
{
    if (!requestOpen())
        return;
    if (len >= 1 && payload[0] == LocalResponder::SilentSetId)
        return;  // the sensor never answers this id
    const uint8_t result = uint8_t(write_device_params(payload, len));
    sendLocalReply(DVP_REPLY_SET, &result, 1);
}

void qdvp::handle_keepalive_request(const uint8_t *, int)
{
    sendLocalReply(DVP_REPLY_KEEPALIVE, nullptr, 0);
}

void qdvp::handle_factory_reset_request(const uint8_t *, int)
{
    // The image stays as it is; the sensor's own reset goes through NFC.
    if (requestOpen())
        sendLocalReply(DVP_REPLY_FACTORY_RESET, nullptr, 0);
}

int qdvp::read_device_params(const uint8_t *payload, int len, uint8_t *reply)
{
    return LocalResponder::readDeviceParams({imageBase, paramBlock}, productName, payload, len, reply);
}

int qdvp::write_device_params(const uint8_t *payload, int len)
{
    return LocalResponder::writeDeviceParams({imageBase, paramBlock}, payload, len);
}

void qdvp::build_part_number_sv(char *out)
{
    std::memset(out, 0, LocalResponder::PartNumberMax + 1);
    if (!paramBlock)
        return;
    const QByteArray text = LocalResponder::buildPartNumberSv(paramBlock);
    std::memcpy(out, text.constData(), size_t(text.size()));
}

void qdvp::build_part_number(char *out)
{
    std::memset(out, 0, LocalResponder::PartNumberMax + 1);
    if (!paramBlock)
        return;
    const QByteArray text = LocalResponder::buildPartNumber(paramBlock);
    std::memcpy(out, text.constData(), size_t(text.size()));
}
