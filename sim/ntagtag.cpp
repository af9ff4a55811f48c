#include "ntagtag.h"

#include "nfcsensor.h"

namespace {

enum TagCommand : quint8 {
    CmdGetVersion = 0x60,
    CmdRead = 0x30,
    CmdFastRead = 0x3A,
    CmdWrite = 0xA2,
    CmdCompatibilityWrite = 0xA0,
    CmdFastWrite = 0xA6,
    CmdReadSig = 0x3C,
    CmdSectorSelect = 0xC2
};

const int kPages = 256;
const int kSramSize = 64;

} // namespace

NtagTag::NtagTag(NfcSensor *sensor, std::function<qint64()> nowMs)
    : m_sensor(sensor)
    , m_nowMs(std::move(nowMs))
    , m_memory(kPages * 4, '\0')
    , m_sram(kSramSize, '\0')
{
    setUid(defaultUid());
    // Capability container of an NDEF-formatted tag and an empty NDEF TLV.
    const QByteArray cc = QByteArray::fromHex("E1106D00");
    m_memory.replace(12, 4, cc);
    m_memory.replace(16, 4, QByteArray::fromHex("0300FE00"));
}

QByteArray NtagTag::defaultUid()
{
    return QByteArray::fromHex("04A53C72E15A80");
}

void NtagTag::setUid(const QByteArray &uid7)
{
    m_uid = uid7.left(7);
    m_uid.append(QByteArray(7 - m_uid.size(), '\0'));
    const auto u = [this](int i) { return static_cast<quint8>(m_uid.at(i)); };
    const quint8 bcc0 = 0x88 ^ u(0) ^ u(1) ^ u(2);
    const quint8 bcc1 = u(3) ^ u(4) ^ u(5) ^ u(6);
    m_memory[0] = m_uid.at(0);
    m_memory[1] = m_uid.at(1);
    m_memory[2] = m_uid.at(2);
    m_memory[3] = static_cast<char>(bcc0);
    m_memory.replace(4, 4, m_uid.mid(3, 4));
    m_memory[8] = static_cast<char>(bcc1);
}

QByteArray NtagTag::atqa() const
{
    return QByteArray::fromHex("0044");
}

void NtagTag::setPresent(bool present)
{
    m_present = present;
}

void NtagTag::select()
{
    m_state = Free;
    m_pending.clear();
    if (m_sensor)
        m_sensor->resetExchange();
}

void NtagTag::schedulePosting(qint64 from)
{
    if (!m_sensor || !m_sensor->hasOutgoing()) {
        m_state = Free;
        return;
    }
    const NfcSensor::Outgoing out = m_sensor->takeOutgoing();
    m_pending = out.block;
    m_dueAt = from + out.delayMs;
    m_state = SensorPreparing;
}

// Runs the sensor's side up to now. Due times are counted from the moment
// the previous step was due, so a late look gives the same result as a
// punctual one.
void NtagTag::advance()
{
    const qint64 now = m_nowMs();
    for (;;) {
        if (m_state == WaitingForSensor && now >= m_dueAt) {
            const qint64 at = m_dueAt;
            if (m_sensor)
                m_sensor->receiveBlock(m_sram);
            schedulePosting(at);
            continue;
        }
        if (m_state == SensorPreparing && now >= m_dueAt) {
            m_sram = m_pending;
            m_pending.clear();
            m_state = Posted;
            continue;
        }
        break;
    }
}

void NtagTag::deliverNow()
{
    if (m_state != WaitingForSensor)
        return;
    m_dueAt = m_nowMs();
    advance();
}

quint8 NtagTag::nsReg()
{
    advance();
    quint8 ns = RfFieldPresent;
    switch (m_state) {
    case Free:
        ns |= RfLocked;
        break;
    case WaitingForSensor:
        ns |= SramI2cReady | I2cLocked;
        break;
    case SensorPreparing:
        ns |= I2cLocked;
        break;
    case Posted:
        ns |= RfLocked | SramRfReady;
        break;
    }
    return ns;
}

QByteArray NtagTag::readPages(int first, int last)
{
    QByteArray out;
    bool touchedLastSram = false;
    for (int p = first; p <= last; ++p) {
        const int page = p % kPages;
        if (page >= SramFirst) {
            out.append(m_sram.mid((page - SramFirst) * 4, 4));
            touchedLastSram = touchedLastSram || page == SramLast;
        } else if (page == NsRegPage) {
            QByteArray regs(4, '\0');
            regs[2] = static_cast<char>(nsReg());
            out.append(regs);
        } else {
            out.append(m_memory.mid(page * 4, 4));
        }
    }
    if (touchedLastSram)
        sramRead();
    return out;
}

void NtagTag::sramRead()
{
    if (m_state != Posted)
        return;
    ++m_blocksRead;
    if (m_sensor)
        m_sensor->blockCollected();
    schedulePosting(m_nowMs());
}

void NtagTag::sramWritten()
{
    ++m_blocksWritten;
    m_state = WaitingForSensor;
    m_dueAt = m_nowMs() + (m_sensor ? m_sensor->timing().pickupMs : 0);
}

bool NtagTag::writePage(int page, const QByteArray &four)
{
    if (page < 3 || page == NsRegPage)
        return false; // UID pages and session registers are not writable here
    if (page >= SramFirst) {
        m_sram.replace((page - SramFirst) * 4, 4, four);
        if (page == SramLast)
            sramWritten();
        return true;
    }
    m_memory.replace(page * 4, 4, four);
    return true;
}

NtagTag::Answer NtagTag::transceive(const QByteArray &command)
{
    Answer answer;
    if (!m_present || command.isEmpty())
        return answer;
    advance();
    const auto byteAt = [&](int i) { return static_cast<quint8>(i < command.size() ? command.at(i) : 0); };
    // The SRAM belongs to the RF side only while NS_REG says RF_LOCKED; a
    // transfer at another moment is refused, as the tag's arbiter does.
    const auto rfOwnsSram = [this] { return m_state == Free || m_state == Posted; };

    switch (byteAt(0)) {
    case CmdGetVersion:
        answer.kind = Answer::Data;
        answer.data = QByteArray::fromHex("0004040502021303");
        return answer;
    case CmdReadSig:
        answer.kind = Answer::Data;
        answer.data = QByteArray(32, '\0');
        return answer;
    case CmdRead: {
        if (command.size() < 2)
            break;
        // Four pages from here; only a read that starts inside the SRAM
        // needs it, a read of the session registers just runs into it.
        const int first = byteAt(1);
        if (first >= SramFirst && !rfOwnsSram())
            break;
        answer.kind = Answer::Data;
        answer.data = readPages(first, first + 3);
        return answer;
    }
    case CmdFastRead: {
        if (command.size() < 3 || byteAt(2) < byteAt(1))
            break;
        const int first = byteAt(1);
        const int last = byteAt(2);
        if (last >= SramFirst && !rfOwnsSram())
            break;
        answer.kind = Answer::Data;
        answer.data = readPages(first, last);
        return answer;
    }
    case CmdWrite:
    case CmdCompatibilityWrite: {
        if (command.size() < 6)
            break;
        const int page = byteAt(1);
        if (page >= SramFirst && m_state != Free)
            break;
        if (!writePage(page, command.mid(2, 4)))
            break;
        answer.kind = Answer::Ack;
        return answer;
    }
    case CmdFastWrite: {
        // Only the SRAM takes fast writes, and only as a whole block.
        if (command.size() != 3 + kSramSize || byteAt(1) != SramFirst || byteAt(2) != SramLast)
            break;
        if (m_state != Free)
            break;
        m_sram = command.mid(3, kSramSize);
        sramWritten();
        answer.kind = Answer::Ack;
        return answer;
    }
    case CmdSectorSelect:
        answer.kind = Answer::Ack;
        return answer;
    default:
        // Commands of other card families get no answer at all, so probes
        // for them find nothing.
        return answer;
    }
    answer.kind = Answer::Nak;
    return answer;
}
