/*
 * Plays the sensor's half of a message exchange in 64-byte blocks. A block handed to receiveBlock
 * is either a header that opens a message or a chunk of the write under way, and m_phase decides
 * which. Answers queue in m_outbox, to be taken one at a time: a read queues its data right behind
 * the reply header, while a write with data gathers chunks up to the announced length and then
 * queues a second reply. Settings, clock and firmware outlive a message; its phase, queue and
 * counters do not. Nothing here locks, so callers must serialise access.
 */
#include "nfcsensor.h"

#include <QElapsedTimer>
#include <QtEndian>

namespace {

const uchar kTag1[4] = {0x4D, 0x3C, 0x2B, 0x1A};
const uchar kTag2[4] = {0x78, 0x56, 0x34, 0x12};
const quint8 kVersion = 1;
// The message log keeps the most recent messages only.
const int kMaxLoggedMessages = 1000;

// Requests and replies share bytes 0 to 8 and part ways at byte 9, so a length sits at 11 in a
// request but at 10 in a reply. The six password bytes fill 15 to 20.
enum HeaderOffset {
    HdrDirection = 9,
    HdrCommand = 10,
    HdrLength = 11,
    HdrPassword = 15,
    HdrTime = 21,
    HdrZone = 25,
    ReplyStatus = 9,
    ReplyLength = 10
};

// Asking for nine bytes rather than eight lets the caller read the version at byte 8 unchecked.
bool hasTags(const QByteArray &block)
{
    return block.size() >= 9 && memcmp(block.constData(), kTag1, 4) == 0
        && memcmp(block.constData() + 4, kTag2, 4) == 0;
}

qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

NfcSensor::NfcSensor(const SensorModel &model)
    : m_model(&model)
    , m_image(model)
    , m_factoryPassword(m_image.password())
    , m_nowMs(monotonicMs)
{
    m_clockBase = m_image.clock();
    m_clockBaseMs = nowMs();
}

void NfcSensor::setClockSource(std::function<qint64()> nowMs)
{
    // Read under the old source before it is replaced: the new one may count from another zero,
    // and rebasing on this value keeps the sensor's time continuous.
    const quint32 current = clock();
    m_nowMs = nowMs ? std::move(nowMs) : std::function<qint64()>(monotonicMs);
    m_clockBase = current;
    m_clockBaseMs = this->nowMs();
}

qint64 NfcSensor::nowMs() const
{
    return m_nowMs();
}

quint32 NfcSensor::clock() const
{
    // The base stays put between settings, so fractions of a second are not lost: base 1000 gives
    // 1002 after 2500 ms and 1003 after 3000 ms.
    return m_clockBase + static_cast<quint32>((nowMs() - m_clockBaseMs) / 1000);
}

QByteArray NfcSensor::replyHeader(quint8 status, qint32 length)
{
    QByteArray h(BlockSize, '\0');
    memcpy(h.data(), kTag1, 4);
    memcpy(h.data() + 4, kTag2, 4);
    h[8] = static_cast<char>(kVersion);
    h[ReplyStatus] = static_cast<char>(status);
    qToLittleEndian<qint32>(length, h.data() + ReplyLength);
    return h;
}

NfcSensor::Outgoing NfcSensor::takeOutgoing()
{
    if (m_outbox.isEmpty())
        return Outgoing();
    return m_outbox.takeFirst();
}

void NfcSensor::blockCollected()
{
    ++m_collected;
    // The reader of the queue must report a block here before taking the next one. Otherwise the
    // queue would look empty, and the read finished, with its last block still uncollected.
    if (m_phase == SendingData && m_outbox.isEmpty())
        m_phase = Idle;
}

void NfcSensor::resetExchange()
{
    // The pending firmware head is dropped here and not in clearMessageState, because an image
    // spans two messages and the second header must not forget the first part.
    clearMessageState();
    m_firmwareHeadPending = false;
}

void NfcSensor::clearMessageState()
{
    m_phase = Idle;
    m_outbox.clear();
    m_data.clear();
    m_expected = 0;
    m_chunksDone = 0;
    m_collected = 0;
}

void NfcSensor::imageEdited()
{
    m_image.updateCrc();
}

void NfcSensor::post(const QByteArray &block, int delayMs)
{
    Outgoing out;
    out.block = block.left(BlockSize);
    out.block.append(QByteArray(BlockSize - out.block.size(), '\0'));
    out.delayMs = delayMs + (m_faults.slowPosting ? m_timing.slowPostingMs : 0);
    m_outbox.append(out);
}

void NfcSensor::receiveBlock(const QByteArray &block)
{
    QByteArray full = block.left(BlockSize);
    full.append(QByteArray(BlockSize - full.size(), '\0'));
    // While data is due, even a block that looks like a header counts as data. In the other phases
    // a valid header abandons whatever was still queued.
    if (m_phase == ReceivingData)
        takeChunk(full);
    else
        startMessage(full);
}

// A stored password shorter than six bytes is compared with zero padding, so "1234" matches 31 32
// 33 34 00 00.
bool NfcSensor::passwordMatches(const QByteArray &inline6) const
{
    QByteArray stored = m_image.password();
    stored.append(QByteArray(6 - stored.size(), '\0'));
    return stored == inline6.left(6);
}

void NfcSensor::logMessage(const Message &message)
{
    // Dropping a quarter at once (1000 entries become 750) avoids shifting the list for every new
    // message.
    if (m_messages.size() >= kMaxLoggedMessages)
        m_messages.erase(m_messages.begin(), m_messages.begin() + kMaxLoggedMessages / 4);
    m_messages.append(message);
}

void NfcSensor::startMessage(const QByteArray &header)
{
    if (!hasTags(header))
        return; // not a request: a sensor leaves foreign data alone

    clearMessageState();
    Message msg;
    msg.direction = static_cast<quint8>(header.at(HdrDirection));
    msg.command = static_cast<quint8>(header.at(HdrCommand));
    msg.length = qFromLittleEndian<quint32>(header.constData() + HdrLength);
    msg.password = header.mid(HdrPassword, 6);
    m_command = msg.command;

    // Logs a copy of msg, so its fields must be filled in before the call.
    auto reply = [&](quint8 status, qint32 length) {
        msg.firstStatus = status;
        logMessage(msg);
        post(replyHeader(status, length), m_timing.replyMs);
    };

    if (static_cast<quint8>(header.at(8)) != kVersion) {
        reply(StatusFailed, 0);
        return;
    }

    if (msg.direction == DirRead) {
        if ((msg.command != ReadParams && msg.command != ReadImage) || m_faults.refuseRead) {
            reply(StatusFailed, 0);
            return;
        }
        const QByteArray data = readData(msg.command);
        const qint32 announced = data.size() - (m_faults.wrongFirstReplyLength ? 1 : 0);
        reply(StatusOk, announced);
        // The last chunk is padded to a full block: 130 bytes go out as 64, 64 and 2 plus 62
        // zeros. The host needs the announced length to cut the padding off.
        for (int off = 0; off < data.size(); off += BlockSize)
            post(data.mid(off, BlockSize), m_timing.chunkMs);
        m_phase = SendingData;
        return;
    }

    if (msg.direction != DirWrite) {
        reply(StatusFailed, 0);
        return;
    }

    // The length goes back as the 32 bits it came in; the wrong echo is one
    // less in the same 32 bits, so 0x80000000 becomes 0x7FFFFFFF, not an overflow.
    const qint32 echoed = static_cast<qint32>(msg.length);
    const qint32 wrongEcho = msg.length > 0 ? static_cast<qint32>(msg.length - 1u) : 1;
    // UpgradeStart carries its password in the data part, where applyData checks it.
    const bool inlinePassword = msg.command != UpgradeStart;
    bool lengthValid = false;
    switch (msg.command) {
    case WriteParams:
        lengthValid = msg.length >= SensorImage::ParamSize + 4 && msg.length <= SensorImage::ParamSize + 6;
        break;
    case UpgradeStart:
        lengthValid = msg.length == 12;
        break;
    case Firmware:
        lengthValid = msg.length > 0 && msg.length <= MaxDataLength;
        break;
    case PowerOn:
    case PowerOff:
    case FactoryReset:
    case SetTime:
        lengthValid = msg.length == 0;
        break;
    default:
        reply(StatusFailed, echoed);
        return;
    }

    // Checked ahead of the length, so a message wrong in both is rejected, not failed. An unknown
    // command has already failed by now.
    if (inlinePassword && (m_faults.wrongPassword || !passwordMatches(msg.password))) {
        reply(StatusRejected, echoed);
        return;
    }
    if (!lengthValid) {
        reply(StatusFailed, echoed);
        return;
    }
    if (msg.length == 0) {
        const quint8 status = applyWithoutData(msg.command, header);
        if (m_faults.noCommandReply) {
            // Acted on as the header came; the answer is never posted.
            msg.firstStatus = status;
            msg.unanswered = true;
            logMessage(msg);
            return;
        }
        reply(status, m_faults.wrongFirstReplyLength ? wrongEcho : echoed);
        return;
    }
    reply(StatusOk, m_faults.wrongFirstReplyLength ? wrongEcho : echoed);
    // Set after the reply is queued; collecting that reply leaves this phase alone, since
    // blockCollected only ends SendingData.
    m_phase = ReceivingData;
    m_expected = msg.length;
    m_data.clear();
    m_chunksDone = 0;
}

void NfcSensor::takeChunk(const QByteArray &block)
{
    // Keeps block padding out of the data: of 70 expected bytes the first block gives 64 and the
    // second 6.
    const int wanted = static_cast<int>(qMin<quint32>(BlockSize, m_expected - m_data.size()));
    m_data.append(block.left(wanted));
    ++m_chunksDone;
    if (static_cast<quint32>(m_data.size()) >= m_expected)
        finishWrite();
}

void NfcSensor::finishWrite()
{
    // The image's rest follows its header.
    const bool imageRest = m_command == Firmware && m_firmwareHeadPending;
    // This call changes m_firmwareHeadPending, so imageRest has to be worked out before it.
    const quint8 status = applyData(m_command, m_data);
    m_phase = Idle;
    const bool silent = m_faults.noFinalReply || (m_faults.noImageReply && imageRest);
    // The log may have been cleared since the header came in.
    if (!m_messages.isEmpty()) {
        m_messages.last().data = m_data;
        if (!silent)
            m_messages.last().finalStatus = status;
    }
    if (!silent)
        post(replyHeader(status, static_cast<qint32>(m_expected)), m_timing.processMs);
    m_data.clear();
}

quint8 NfcSensor::applyWithoutData(quint8 command, const QByteArray &header)
{
    switch (command) {
    case PowerOn:
    case PowerOff:
        m_image.setPowerOn(command == PowerOn);
        imageEdited();
        return StatusOk;
    case FactoryReset:
        m_image.resetSettings(*m_model, m_factoryPassword);
        ++m_factoryResets;
        return StatusOk;
    case SetTime:
        // Both halves of the base change together, so the new time counts from this moment.
        m_clockBase = qFromLittleEndian<quint32>(header.constData() + HdrTime);
        m_clockBaseMs = nowMs();
        m_zone = qFromLittleEndian<qint16>(header.constData() + HdrZone);
        ++m_timeSetCount;
        refreshInfoBlock();
        return StatusOk;
    default:
        return StatusFailed;
    }
}

quint8 NfcSensor::applyData(quint8 command, const QByteArray &data)
{
    switch (command) {
    case WriteParams: {
        const QByteArray block = data.left(SensorImage::ParamSize);
        // The length check at the header guarantees these four CRC bytes behind the block.
        const quint32 sent = qFromLittleEndian<quint32>(data.constData() + SensorImage::ParamSize);
        if (SensorImage::crc32(0, block) != sent)
            return StatusFailed; // a damaged block never reaches the flash
        QByteArray bytes = m_image.bytes();
        // Replaces as many bytes as came in, so the image keeps its size; the CRC and any trailing
        // bytes are stored too.
        bytes.replace(SensorImage::ParamOffset, data.size(), data);
        m_image.setBytes(bytes);
        // Only the longest permitted write, ParamSize + 6 bytes, has this byte.
        if (data.size() > SensorImage::ParamSize + 5)
            m_lastCommandByte = static_cast<quint8>(data.at(SensorImage::ParamSize + 5));
        m_image.setPowerOn(m_image.powerOn());
        return StatusOk;
    }
    case UpgradeStart:
        if (m_faults.wrongPassword || !passwordMatches(data.left(6)))
            return StatusRejected;
        m_upgradeArmed = true;
        // Forgets a half-sent image, so the next Firmware message is taken as a head again.
        m_firmwareHeadPending = false;
        return StatusOk;
    case Firmware:
        // The image comes as its first 32 bytes, then the rest.
        if (!m_firmwareHeadPending) {
            m_firmwareHead = data;
            m_firmwareHeadPending = true;
            return StatusOk;
        }
        m_firmware = m_firmwareHead + data;
        m_firmwareHeadPending = false;
        m_upgradeArmed = false;
        ++m_firmwareCount;
        return StatusOk;
    default:
        return StatusFailed;
    }
}

void NfcSensor::refreshInfoBlock()
{
    m_image.setClock(clock());
}

QByteArray NfcSensor::readData(quint8 command)
{
    refreshInfoBlock();
    // Both ranges end in four CRC bytes, which is what lets badCrc find them from the end.
    QByteArray data = command == ReadImage
        ? m_image.bytes().left(SensorImage::CrcOffset + 4)
        : m_image.bytes().mid(SensorImage::ParamOffset, SensorImage::ParamSize + 4);
    if (m_faults.badCrc) {
        const int crcAt = data.size() - 4;
        // XOR with a non-zero value changes every CRC byte, and only in the outgoing copy; the
        // image keeps its own.
        for (int i = 0; i < 4; ++i)
            data[crcAt + i] = static_cast<char>(data.at(crcAt + i) ^ 0x5A);
    }
    return data;
}
