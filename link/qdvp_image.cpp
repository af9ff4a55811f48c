// The firmware image stream of a cabled device: begin marker, info frame,
// data chunks paced by "upgradeWait" with a keep-alive every 30 chunks, and
// the end marker.

#include "qdvp.h"

#include "link/settingsfile.h"
#include "link/timingpolicy.h"

#include <QElapsedTimer>
#include <QVector>

#include <cstring>

namespace {

const char kImageBeginMarker[] = "elvarona image begin@";  // DVP_IMAGE_BEGIN_MARKER, 21 bytes
const char kImageEndMarker[] = "elvarona image end@";      // DVP_IMAGE_END_MARKER, 19 bytes
constexpr int kKeepAliveEvery = 30;
constexpr int kKeepAliveTries = 3;
constexpr int kSmallChunk = 128;
constexpr int kLargeChunk = 1000;

bool isSensorName(const QString &name)
{
    return name.contains(QLatin1String("HB")) || name.contains(QLatin1String("SV"));
}

} // namespace

int qdvp::dvp_send_image_begin()
{
    return exchange(DVP_FRAME_IMAGE, reinterpret_cast<const uint8_t *>(kImageBeginMarker),
                    uint16_t(sizeof kImageBeginMarker - 1), DVP_SHORT_REQUEST_BUFFER);
}

int qdvp::dvp_send_image_end()
{
    return exchange(DVP_FRAME_IMAGE, reinterpret_cast<const uint8_t *>(kImageEndMarker),
                    uint16_t(sizeof kImageEndMarker - 1), DVP_SHORT_REQUEST_BUFFER);
}

int qdvp::dvp_send_image_info(uint32_t first, const uint8_t *tag, const uint32_t *a, const uint32_t *b)
{
    // The sensors' images carry an 8-byte tag, the controllers' a 4-byte one.
    const int tagSize = isSensorName(productName) ? 8 : 4;
    QByteArray payload;
    ParamCodec::putU32(payload, first);
    payload.append(reinterpret_cast<const char *>(tag), tagSize);
    ParamCodec::putU32(payload, *a);
    ParamCodec::putU32(payload, *b);
    return exchange(DVP_FRAME_IMAGE, reinterpret_cast<const uint8_t *>(payload.constData()),
                    uint16_t(payload.size()), DVP_SHORT_REQUEST_BUFFER);
}

int qdvp::imageChunkSize() const
{
    const bool fifthSeries = productName.size() >= 1 && productName.at(0) == QLatin1Char('5')
        && !softwareVersion.trimmed().isEmpty();
    const bool secondIsFour = productName.size() >= 2 && productName.at(1) == QLatin1Char('4');
    return (fifthSeries || secondIsFour || isSensorName(productName)) ? kLargeChunk : kSmallChunk;
}

int qdvp::upgradeWaitMs()
{
    return SettingsFile().upgradeWaitMs(Timing::ms(Timing::UpgradeFrameGap));
}

int qdvp::dvp_send_upgrade_image(const uchar *data, uint32_t size)
{
    const int gap = upgradeWaitMs();
    const int chunk = imageChunkSize();
    QVector<uint8_t> frame(chunk + 32, 0);
    if (size == 0)
        return 0;

    uint32_t offset = 0;
    uint8_t counter = 0;
    for (;;) {
        const uint32_t len = qMin<uint32_t>(uint32_t(chunk), size - offset);
        // Data frames are not answered: the reply state stays as it is.
        const uint16_t total = dvp_build_frame(data + offset, uint16_t(len), frame.data(), DVP_FRAME_IMAGE);
        QElapsedTimer sent;
        sent.start();
        dvp_send_pkt(frame.constData(), total);
        // Data frames are not answered: a line that went away under one (the
        // cable pulled) shows only here. The stream ends with it, and what
        // the progress counts is what left on a line that was there.
        if (waits() && handlePortHangUp())
            return 1;
        offset += len;
        emit getImageSize(offset);
        // The gap between two frames is silence on the line: it starts once
        // the frame has left the port. The program is closing: stop between
        // two frames, never inside one.
        if ((!waitLineIdle(total, sent) || !Timing::sleepMs(gap)) && offset < size)
            return 1;

        if (++counter >= kKeepAliveEvery) {
            int tries = 0;
            while (dvp_send_keepalive() != 0) {
                if (++tries >= kKeepAliveTries)
                    return 1;
            }
            counter = 0;
        }
        if (offset >= size)
            return 0;
    }
}
