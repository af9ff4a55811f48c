/*
 * Simulates the reader's side of the serial dialogue. receive() feeds the host's bytes to the
 * frame parser and passes a parsed command to handle(), which changes the state held here (RF
 * field, selection, retry count, registers) and builds the answer frame; commands for the tag go
 * on through communicate(). A detection that finds no tag may stay open: listPassiveTarget() then
 * returns nothing, and the owner has to call poll() later to get the answer. The tag pointer is
 * not owned and may be null.
 */
#include "pn532reader.h"

#include "ntagtag.h"

namespace {

struct CommandName
{
    quint8 code;
    const char *name;
};

const CommandName kCommandNames[] = {
    {Pn532Reader::Diagnose, "Diagnose"},
    {Pn532Reader::GetFirmwareVersion, "GetFirmwareVersion"},
    {Pn532Reader::GetGeneralStatus, "GetGeneralStatus"},
    {Pn532Reader::ReadRegister, "ReadRegister"},
    {Pn532Reader::WriteRegister, "WriteRegister"},
    {Pn532Reader::ReadGpio, "ReadGPIO"},
    {Pn532Reader::WriteGpio, "WriteGPIO"},
    {Pn532Reader::SetSerialBaudRate, "SetSerialBaudRate"},
    {Pn532Reader::SetParameters, "SetParameters"},
    {Pn532Reader::SamConfiguration, "SAMConfiguration"},
    {Pn532Reader::PowerDown, "PowerDown"},
    {Pn532Reader::RfConfiguration, "RFConfiguration"},
    {Pn532Reader::InDataExchange, "InDataExchange"},
    {Pn532Reader::InCommunicateThru, "InCommunicateThru"},
    {Pn532Reader::InDeselect, "InDeselect"},
    {Pn532Reader::InListPassiveTarget, "InListPassiveTarget"},
    {Pn532Reader::InRelease, "InRelease"},
    {Pn532Reader::InSelect, "InSelect"},
};

struct TagCommandName
{
    quint8 code;
    const char *name;
    int pageArguments;
};

const TagCommandName kTagCommandNames[] = {
    {0x30, "READ", 1},
    {0x3A, "FAST_READ", 2},
    {0xA2, "WRITE", 1},
    {0xA0, "COMPATIBILITY_WRITE", 1},
    {0xA6, "FAST_WRITE", 2},
    {0x60, "GET_VERSION", 0},
    {0x3C, "READ_SIG", 0},
    {0xC2, "SECTOR_SELECT", 0},
};

// Where the detection sends its answers: 106 kbps type A.
const quint8 kBaudTypeA106 = 0x00;
// Diagnose tests.
enum DiagnoseTest : quint8 {
    TestCommunicationLine = 0x00,
    TestRom = 0x01,
    TestRam = 0x02,
    TestPolling = 0x04,
    TestEchoBack = 0x05,
    TestAttention = 0x06,
    TestAntenna = 0x07
};
// RFConfiguration items.
const quint8 kCfgRfField = 0x01;
const quint8 kCfgMaxRetries = 0x05;
const int kMaxLoggedRequests = 20000;
// Largest tag answer that fits an answer frame with code and status.
const int kMaxTagAnswer = 251;

QByteArray bytes(std::initializer_list<quint8> list)
{
    QByteArray out;
    for (quint8 b : list)
        out.append(static_cast<char>(b));
    return out;
}

} // namespace

Pn532Reader::Pn532Reader(NtagTag *tag)
    : m_tag(tag)
{
}

QString Pn532Reader::commandName(quint8 command)
{
    for (const CommandName &c : kCommandNames) {
        if (c.code == command)
            return QLatin1String(c.name);
    }
    return QStringLiteral("0x%1").arg(command, 2, 16, QLatin1Char('0')).toUpper();
}

QByteArray Pn532Reader::firmwareVersion() const
{
    // IC 0x32 (PN532), version 1.6, ISO/IEC 14443 A and B and ISO 18092.
    return bytes({0x32, 0x01, 0x06, 0x07});
}

// 3A F0 FF becomes FAST_READ F0-FF. A command cut short shows the page numbers it has, an unknown
// code is shown as two hex digits, and an empty command adds nothing to the log text.
QString Pn532Reader::tagCommandSummary(const QByteArray &tagCommand) const
{
    if (tagCommand.isEmpty())
        return QString();
    const quint8 code = static_cast<quint8>(tagCommand.at(0));
    for (const TagCommandName &t : kTagCommandNames) {
        if (t.code != code)
            continue;
        QString text = QLatin1String(t.name);
        if (t.pageArguments >= 1 && tagCommand.size() > 1)
            text += QStringLiteral(" %1").arg(static_cast<quint8>(tagCommand.at(1)), 2, 16, QLatin1Char('0')).toUpper();
        if (t.pageArguments >= 2 && tagCommand.size() > 2)
            text += QStringLiteral("-%1").arg(static_cast<quint8>(tagCommand.at(2)), 2, 16, QLatin1Char('0')).toUpper();
        return text;
    }
    return QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

// Loops until the parser has no complete frame left, so several frames in one input are answered
// in order in one return value. While silent, input is discarded before it reaches the parser and
// is not caught up later.
QByteArray Pn532Reader::receive(const QByteArray &input)
{
    if (m_silent)
        return QByteArray();
    m_parser.append(input);
    QByteArray out;
    for (;;) {
        const Pn532FrameParser::Result r = m_parser.next();
        switch (r.kind) {
        case Pn532FrameParser::None:
            return out;
        case Pn532FrameParser::Ack:
            // The host's ACK aborts the command in progress.
            m_detectionWaiting = false;
            continue;
        case Pn532FrameParser::Nack:
            // Empty until a first answer was built, so an early NACK brings nothing. Only the
            // answer frame is kept for resending, not the ACK in front of it.
            out += m_lastAnswer;
            continue;
        case Pn532FrameParser::Rejected:
            ++m_rejectedFrames;
            continue;
        case Pn532FrameParser::Command:
            break;
        }
        // A new command ends a waiting detection. This must come before handle(), which sets the
        // flag again if the command is itself a detection that has to wait.
        m_detectionWaiting = false;
        Request log;
        log.command = static_cast<quint8>(r.data.at(0));
        log.params = r.data.mid(1);
        log.summary = commandName(log.command);
        const QByteArray answer = handle(r.data, log);
        // The ACK goes out even without an answer: an empty answer here means that a detection is
        // waiting and poll() will deliver its frame.
        out += Pn532Frame::ack();
        if (!answer.isEmpty()) {
            out += answer;
            m_lastAnswer = answer;
            log.answered = true;
        }
        // A long session polls the tag thousands of times a minute; the log
        // keeps the most recent requests only.
        if (m_requests.size() >= kMaxLoggedRequests)
            m_requests.erase(m_requests.begin(), m_requests.begin() + kMaxLoggedRequests / 4);
        m_requests.append(log);
    }
}

QByteArray Pn532Reader::poll()
{
    if (m_silent || !m_detectionWaiting)
        return QByteArray();
    bool waiting = false;
    const QByteArray answer = listPassiveTarget(m_waitingParams, &waiting);
    if (waiting)
        return QByteArray();
    m_detectionWaiting = false;
    m_lastAnswer = answer;
    // The request was logged as unanswered when it arrived, so its entry is looked up from the
    // newest end and corrected. After clearRequests() there may be none, and nothing is marked.
    for (int i = m_requests.size() - 1; i >= 0; --i) {
        if (m_requests[i].command == InListPassiveTarget) {
            m_requests[i].answered = true;
            break;
        }
    }
    return answer;
}

// One target, numbered 1, then ATQA, SAK, UID length and UID: 13 bytes for a 7-byte UID. The
// caller must have made sure that there is a tag.
QByteArray Pn532Reader::targetAnswer() const
{
    QByteArray data = bytes({0x01, 0x01});
    data += m_tag->atqa();
    data.append(static_cast<char>(m_tag->sak()));
    data.append(static_cast<char>(m_tag->uid().size()));
    data += m_tag->uid();
    return data;
}

// Ends in one of four ways: an error frame for malformed parameters, the found target, a count of
// zero, or nothing with *waiting set. The first parameter is the number of targets wanted, 1 or 2,
// the second the modulation; the rest is an optional UID.
QByteArray Pn532Reader::listPassiveTarget(const QByteArray &params, bool *waiting)
{
    *waiting = false;
    const quint8 maxTargets = static_cast<quint8>(params.isEmpty() ? 0 : params.at(0));
    if (params.size() < 2 || maxTargets < 1 || maxTargets > 2)
        return Pn532Frame::errorFrame();
    const quint8 baud = static_cast<quint8>(params.at(1));
    const QByteArray initiatorData = params.mid(2);
    bool found = baud == kBaudTypeA106 && m_rfOn && m_tag && m_tag->present();
    if (found && !initiatorData.isEmpty()) {
        // A host may name the UID it wants, plain or with the cascade tag.
        QByteArray wanted = initiatorData;
        // Eight bytes starting with 88 lose that byte and are compared as a 7-byte UID; anything
        // else is compared as it stands.
        if (wanted.size() == 8 && static_cast<quint8>(wanted.at(0)) == 0x88)
            wanted.remove(0, 1);
        found = wanted == m_tag->uid();
    }
    if (found) {
        m_tag->select();
        m_targetSelected = true;
        return Pn532Frame::answer(InListPassiveTarget, targetAnswer());
    }
    // A failed search also drops an earlier selection, so InDataExchange is refused until a tag is
    // selected again.
    m_targetSelected = false;
    if (m_passiveRetries == 0xFF) {
        // Endless retries: the reader keeps looking and says nothing more
        // until a tag comes or the host aborts.
        *waiting = true;
        m_detectionWaiting = true;
        m_waitingParams = params;
        return QByteArray();
    }
    return Pn532Frame::answer(InListPassiveTarget, bytes({0x00}));
}

// The summary is extended first, so the log shows the tag command even when no tag is there. The
// tag's reaction becomes the status byte; a missing tag, a field that is off and a silent tag all
// look like a time-out to the host.
QByteArray Pn532Reader::communicate(quint8 command, const QByteArray &tagCommand, Request &log)
{
    const QString what = tagCommandSummary(tagCommand);
    if (!what.isEmpty())
        log.summary += QLatin1Char(' ') + what;
    if (!m_tag || !m_tag->present() || !m_rfOn)
        return Pn532Frame::answer(command, bytes({StatusTimeout}));
    const NtagTag::Answer a = m_tag->transceive(tagCommand);
    switch (a.kind) {
    case NtagTag::Answer::Data:
        // The reader's receive buffer holds one normal frame's worth.
        if (a.data.size() > kMaxTagAnswer)
            return Pn532Frame::answer(command, bytes({StatusBufferOverflow}));
        // D5, the answer code and the status take three bytes, so 251 bytes of tag data make 254,
        // the most that encode() puts into a normal frame.
        return Pn532Frame::answer(command, bytes({StatusOk}) + a.data);
    case NtagTag::Answer::Ack:
        return Pn532Frame::answer(command, bytes({StatusOk}));
    case NtagTag::Answer::Nak:
        return Pn532Frame::answer(command, bytes({StatusNak}));
    case NtagTag::Answer::Silent:
        break;
    }
    return Pn532Frame::answer(command, bytes({StatusTimeout}));
}

QByteArray Pn532Reader::handle(const QByteArray &data, Request &log)
{
    const quint8 command = static_cast<quint8>(data.at(0));
    const QByteArray params = data.mid(1);
    // A missing parameter reads as 0 instead of running past the end; SamConfiguration without a
    // mode is thus refused just like mode 0.
    const auto param = [&](int i) { return static_cast<quint8>(i < params.size() ? params.at(i) : 0); };

    switch (command) {
    case Diagnose:
        switch (param(0)) {
        case TestCommunicationLine:
            return Pn532Frame::answer(command, params);
        case TestRom:
        case TestRam:
        case TestEchoBack:
        case TestAntenna:
            return Pn532Frame::answer(command, bytes({0x00}));
        case TestPolling:
            return Pn532Frame::answer(command, bytes({0x00}));
        case TestAttention: {
            const bool there = m_targetSelected && m_tag && m_tag->present();
            return Pn532Frame::answer(command, bytes({static_cast<quint8>(there ? 0x00 : 0x01)}));
        }
        default:
            return Pn532Frame::errorFrame();
        }
    case GetFirmwareVersion:
        return Pn532Frame::answer(command, firmwareVersion());
    case GetGeneralStatus: {
        QByteArray status = bytes({0x00, static_cast<quint8>(m_rfOn ? 1 : 0)});
        if (m_targetSelected)
            status += bytes({0x01, 0x01, 0x00, 0x00, 0x00});
        else
            status += bytes({0x00});
        status += bytes({0x00});
        return Pn532Frame::answer(command, status);
    }
    case ReadRegister: {
        if (params.isEmpty() || params.size() % 2 != 0)
            return Pn532Frame::errorFrame();
        QByteArray values;
        // Two bytes form one address, high byte first: 63 05 reads 0x6305. An address that was not
        // written before reads as 0.
        for (int i = 0; i + 1 < params.size(); i += 2) {
            const quint16 address = static_cast<quint16>(param(i) << 8 | param(i + 1));
            values.append(static_cast<char>(m_registers.value(address, 0)));
        }
        return Pn532Frame::answer(command, values);
    }
    case WriteRegister:
        // An entry is address high, address low and value, so 6 bytes write two registers, while 5
        // are refused before anything is stored.
        if (params.isEmpty() || params.size() % 3 != 0)
            return Pn532Frame::errorFrame();
        for (int i = 0; i + 2 < params.size(); i += 3)
            m_registers.insert(static_cast<quint16>(param(i) << 8 | param(i + 1)), param(i + 2));
        return Pn532Frame::answer(command);
    case ReadGpio:
        return Pn532Frame::answer(command, bytes({0x3F, 0x07, 0x00}));
    case WriteGpio:
    case SetSerialBaudRate:
    case SetParameters:
        return Pn532Frame::answer(command);
    case SamConfiguration:
        if (param(0) < 1 || param(0) > 4)
            return Pn532Frame::errorFrame();
        m_samConfigured = true;
        return Pn532Frame::answer(command);
    case PowerDown:
        return Pn532Frame::answer(command, bytes({0x00}));
    case RfConfiguration:
        if (param(0) == kCfgRfField && params.size() >= 2) {
            // Only bit 0 switches the field. Losing the field also loses the selected tag, and
            // switching it on again does not bring the selection back.
            m_rfOn = param(1) & 0x01;
            if (!m_rfOn)
                m_targetSelected = false;
        } else if (param(0) == kCfgMaxRetries && params.size() >= 4) {
            // 0xFF here makes a later unsuccessful detection wait for poll(); other values make it
            // answer with zero targets at once.
            m_passiveRetries = param(3);
        }
        return Pn532Frame::answer(command);
    case InListPassiveTarget: {
        bool waiting = false;
        return listPassiveTarget(params, &waiting);
    }
    case InCommunicateThru:
        return communicate(command, params, log);
    case InDataExchange:
        // The target number is checked and then removed, so the tag sees only its own command.
        // InCommunicateThru above needs no selection and passes its parameters on whole.
        if (!m_targetSelected || param(0) != 0x01) {
            return Pn532Frame::answer(command, bytes({StatusNotAcceptable}));
        }
        return communicate(command, params.mid(1), log);
    case InDeselect:
    case InRelease:
        m_targetSelected = false;
        return Pn532Frame::answer(command, bytes({0x00}));
    case InSelect:
        if (param(0) == 0x01 && m_tag && m_tag->present()) {
            m_targetSelected = true;
            return Pn532Frame::answer(command, bytes({0x00}));
        }
        return Pn532Frame::answer(command, bytes({StatusNotAcceptable}));
    default:
        return Pn532Frame::errorFrame();
    }
}
