#include "nfcreaderdevice.h"

#include <QCryptographicHash>
#include <QMutexLocker>

#include <utility>

namespace {

// Bytes of a frame that stop for this long are dropped by the reader.
const qint64 kFrameGapMs = 100;

const char *const kFaultNames[] = {
    "wrongPassword",         // the sensor refuses every password (status 3)
    "badCrc",                // read images carry a CRC that does not match
    "tagRemovedMidRead",     // the tag leaves during a multi-block reply
    "tagRemovedMidWrite",    // the tag leaves during a message's data part
    "slowPosting",           // the sensor posts every block late
    "wrongFirstReplyLength", // the first reply announces a wrong length
    "noFinalReply",          // no final reply after a write's data part
    "noImageReply",          // a firmware image's data part taken whole, never answered (its header is)
    "noCommandReply",        // a message without data (reset, power, clock) acted on, never answered
    "silentReader",          // the reader never answers
    "noTag",                 // no tag in the field
    "refuseRead",            // the sensor answers reads with a failure status
    "lineNoise",             // 16 noise bytes on the line ahead of the reader's next answer, once
    "readerPulledAfterReply", // the line goes at the host's first request after a write message's answer was read, once
    "readerPulledAtWriteMessage", // the line goes instead of the reader's answer to the SRAM write that makes a write
                                  // message whole; the sensor takes the message and acts on it, once
};

const char kPullAfterReply[] = "readerPulledAfterReply";
const char kPullAtWriteMessage[] = "readerPulledAtWriteMessage";

int writeMessages(const NfcSensor &sensor)
{
    int count = 0;
    for (const NfcSensor::Message &m : sensor.messages())
        count += m.direction == NfcSensor::DirWrite ? 1 : 0;
    return count;
}

// The noise of the lineNoise fault: no frame of the reader's, and as many
// bytes as its shortest answers.
const char kLineNoise[] = "a55a3c0ff0c35aa5e71881247e42bd99";

const SensorModel &modelFor(const QString &name)
{
    const SensorModel *m = name.isEmpty() ? nullptr : SensorModel::find(name);
    return m ? *m : SensorModel::defaultModel();
}

} // namespace

NfcReaderDevice::NfcReaderDevice(const Options &options, QObject *parent)
    : QObject(parent)
    , m_nowMs([this] { return m_timer.elapsed(); })
    , m_model(&modelFor(options.model))
    , m_password(options.password)
    , m_sensor(*m_model)
    , m_tag(&m_sensor, [this] { return m_nowMs(); })
    , m_reader(&m_tag)
    , m_tagReturnMs(options.tagReturnMs)
{
    m_timer.start();
    m_sensor.setClockSource([this] { return m_nowMs(); });
    if (!options.password.isEmpty()) {
        m_sensor.image().setPassword(options.password);
        m_sensor.setFactoryPassword(options.password);
        m_sensor.imageEdited();
    }
    if (!options.identity.isEmpty()) {
        // In the part of the block a factory reset keeps.
        m_sensor.image().applyIdentity(options.identity, m_model->isSv());
        m_sensor.imageEdited();
    }
    m_tag.setPresent(options.tagPresent);
    for (const QString &fault : options.faults)
        setFault(fault, true);
}

NfcReaderDevice::~NfcReaderDevice() = default;

QString NfcReaderDevice::portDescription()
{
    // The program recognises its NFC reader by this part of the description.
    return QStringLiteral("USB-SERIAL NFC reader (simulated)");
}

QString NfcReaderDevice::portManufacturer()
{
    return QStringLiteral("Korvena Sim");
}

QStringList NfcReaderDevice::faultNames()
{
    QStringList names;
    for (const char *n : kFaultNames)
        names << QLatin1String(n);
    return names;
}

bool NfcReaderDevice::setFault(const QString &name, bool on)
{
    QString known;
    for (const QString &n : faultNames()) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            known = n;
    }
    if (known.isEmpty())
        return false;
    QByteArray out;
    {
        QMutexLocker locker(&m_lock);
        if (on)
            m_faults.insert(known);
        else
            m_faults.remove(known);
        if (known == QLatin1String(kPullAfterReply)) {
            // Counted from now: a message the sensor took before is no
            // message of the fault's.
            m_pullAfterMessages = writeMessages(m_sensor);
            m_pullAfterBlocksRead = -1;
        }
        applyFaultsLocked();
        if (known == QLatin1String("noTag"))
            out = setTagPresentLocked(!on);
    }
    if (!out.isEmpty())
        emit unsolicitedOutput(out);
    return true;
}

QStringList NfcReaderDevice::activeFaults() const
{
    QMutexLocker locker(&m_lock);
    QStringList list;
    for (const QString &n : faultNames()) {
        if (m_faults.contains(n))
            list << n;
    }
    return list;
}

bool NfcReaderDevice::takeLinePull()
{
    QMutexLocker locker(&m_lock);
    return std::exchange(m_linePull, false);
}

bool NfcReaderDevice::pullLineLocked()
{
    if (!m_faults.contains(QLatin1String(kPullAfterReply)) || writeMessages(m_sensor) <= m_pullAfterMessages)
        return false;
    // A write message came (a read of the sensor's identity before it is
    // no such message); its answer is read once a block more has been read
    // from the tag's SRAM than when the message was first seen.
    if (m_pullAfterBlocksRead < 0) {
        m_pullAfterBlocksRead = m_tag.sramBlocksRead();
        return false;
    }
    if (m_tag.sramBlocksRead() <= m_pullAfterBlocksRead)
        return false;
    m_faults.remove(QLatin1String(kPullAfterReply));
    m_linePull = true;
    return true;
}

QByteArray NfcReaderDevice::takeLineNoise()
{
    QMutexLocker locker(&m_lock);
    if (!m_faults.remove(QStringLiteral("lineNoise")))
        return QByteArray();
    return QByteArray::fromHex(kLineNoise);
}

void NfcReaderDevice::clearFaults()
{
    for (const QString &n : activeFaults())
        setFault(n, false);
}

void NfcReaderDevice::applyFaultsLocked()
{
    NfcSensor::Faults &f = m_sensor.faults();
    f.wrongPassword = m_faults.contains(QStringLiteral("wrongPassword"));
    f.badCrc = m_faults.contains(QStringLiteral("badCrc"));
    f.wrongFirstReplyLength = m_faults.contains(QStringLiteral("wrongFirstReplyLength"));
    f.noFinalReply = m_faults.contains(QStringLiteral("noFinalReply"));
    f.noImageReply = m_faults.contains(QStringLiteral("noImageReply"));
    f.noCommandReply = m_faults.contains(QStringLiteral("noCommandReply"));
    f.slowPosting = m_faults.contains(QStringLiteral("slowPosting"));
    f.refuseRead = m_faults.contains(QStringLiteral("refuseRead"));
    m_reader.setSilent(m_faults.contains(QStringLiteral("silentReader")));
}

// The removal faults act once: the tag leaves the field at the chosen
// moment of the next message and the fault is used up.
void NfcReaderDevice::checkTagFaultsLocked()
{
    const QString midRead = QStringLiteral("tagRemovedMidRead");
    const QString midWrite = QStringLiteral("tagRemovedMidWrite");
    bool remove = false;
    if (m_faults.contains(midRead) && m_sensor.phase() == NfcSensor::SendingData
        && m_sensor.blocksCollected() >= 2) {
        m_faults.remove(midRead);
        remove = true;
    }
    if (m_faults.contains(midWrite) && m_sensor.phase() == NfcSensor::ReceivingData
        && m_sensor.chunksReceived() >= 1) {
        m_faults.remove(midWrite);
        remove = true;
    }
    if (remove) {
        m_tag.setPresent(false);
        m_tagReturnAt = m_tagReturnMs >= 0 ? now() + m_tagReturnMs : -1;
    }
}

QByteArray NfcReaderDevice::receiveFromHost(const QByteArray &bytes)
{
    QMutexLocker locker(&m_lock);
    const qint64 t = now();
    returnTagIfDueLocked();
    if (m_lastInputAt >= 0 && t - m_lastInputAt > kFrameGapMs && m_reader.hasPartialFrame())
        m_reader.dropPartialFrame();
    m_lastInputAt = t;
    // The line goes instead of this request reaching the reader.
    if (pullLineLocked())
        return QByteArray();
    const int writtenBefore = m_tag.sramBlocksWritten();
    const int messagesBefore = writeMessages(m_sensor);
    const bool receivingBefore = m_sensor.phase() == NfcSensor::ReceivingData;
    QByteArray out = m_reader.receive(bytes);
    checkTagFaultsLocked();
    if (m_faults.contains(QLatin1String(kPullAtWriteMessage)) && m_tag.sramBlocksWritten() > writtenBefore) {
        m_tag.deliverNow();
        const QList<NfcSensor::Message> &log = m_sensor.messages();
        const bool wholeWithoutData =
            writeMessages(m_sensor) > messagesBefore && !log.isEmpty() && log.last().length == 0;
        const bool dataWhole = receivingBefore && m_sensor.phase() != NfcSensor::ReceivingData;
        if (wholeWithoutData || dataWhole) {
            m_faults.remove(QLatin1String(kPullAtWriteMessage));
            m_linePull = true;
        }
    }
    return out;
}

void NfcReaderDevice::returnTagIfDueLocked()
{
    if (m_tagReturnAt >= 0 && now() >= m_tagReturnAt) {
        m_tagReturnAt = -1;
        m_tag.setPresent(true);
    }
}

void NfcReaderDevice::service()
{
    QByteArray out;
    {
        QMutexLocker locker(&m_lock);
        if (m_tagReturnAt < 0)
            return;
        returnTagIfDueLocked();
        if (m_tag.present())
            out = m_reader.poll();
    }
    if (!out.isEmpty())
        emit unsolicitedOutput(out);
}

SensorImage NfcReaderDevice::image() const
{
    QMutexLocker locker(&m_lock);
    SensorImage copy = m_sensor.image();
    copy.setClock(m_sensor.clock());
    return copy;
}

void NfcReaderDevice::setImage(const SensorImage &image, bool keepCrc)
{
    QMutexLocker locker(&m_lock);
    m_sensor.image() = image;
    if (!keepCrc)
        m_sensor.imageEdited();
}

SimIdentity NfcReaderDevice::identity() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.image().identity(m_model->isSv());
}

bool NfcReaderDevice::setIdentity(const SimIdentity &identity, QString *error)
{
    QMutexLocker locker(&m_lock);
    SensorImage edited = m_sensor.image();
    if (!edited.applyIdentity(identity, m_model->isSv(), error))
        return false;
    m_sensor.image() = edited;
    m_sensor.imageEdited();
    return true;
}

bool NfcReaderDevice::identityFits(const QString &model, const SimIdentity &identity, QString *error)
{
    SensorImage probe(modelFor(model));
    return probe.applyIdentity(identity, modelFor(model).isSv(), error);
}

bool NfcReaderDevice::swapSensor(const QString &model, const SimIdentity &identity, QString *error)
{
    const SensorModel *next = SensorModel::find(model);
    if (!next) {
        if (error)
            *error = QStringLiteral("unknown sensor model \"%1\"; models: %2")
                         .arg(model, SensorModel::names().join(QStringLiteral(", ")));
        return false;
    }
    if (!identityFits(model, identity, error))
        return false;
    QMutexLocker locker(&m_lock);
    const NfcSensor::Timing timing = m_sensor.timing();
    m_model = next;
    m_sensor = NfcSensor(*m_model);
    m_sensor.setClockSource([this] { return m_nowMs(); });
    m_sensor.timing() = timing;
    if (!m_password.isEmpty()) {
        m_sensor.image().setPassword(m_password);
        m_sensor.setFactoryPassword(m_password);
    }
    if (!identity.isEmpty())
        m_sensor.image().applyIdentity(identity, m_model->isSv());
    m_sensor.imageEdited();
    applyFaultsLocked();
    // The default identifier with the swap's number in its last two bytes:
    // no two tags of one reader share an identifier.
    ++m_swaps;
    QByteArray uid = NtagTag::defaultUid();
    uid[5] = char(uint8_t(uid.at(5)) ^ uint8_t(m_swaps >> 8));
    uid[6] = char(uint8_t(uid.at(6)) ^ uint8_t(m_swaps));
    m_tag.setUid(uid);
    m_tag.select();
    return true;
}

void NfcReaderDevice::editImage(const std::function<void(SensorImage &)> &edit)
{
    QMutexLocker locker(&m_lock);
    edit(m_sensor.image());
    m_sensor.imageEdited();
}

bool NfcReaderDevice::uplink()
{
    QMutexLocker locker(&m_lock);
    if (!m_sensor.image().powerOn())
        return false;
    m_sensor.image().recordUplink(++m_uplinks);
    m_sensor.imageEdited();
    return true;
}

bool NfcReaderDevice::join()
{
    QMutexLocker locker(&m_lock);
    if (!m_sensor.image().powerOn())
        return false;
    m_uplinks = 0;
    const QByteArray serial = m_sensor.image().serialNumber().toLatin1();
    m_sensor.image().recordJoin(quint32(qChecksum(serial.constData(), uint(serial.size())))
                                ^ (quint32(++m_joins) * 0x9e3779b9u));
    m_sensor.imageEdited();
    return true;
}

bool NfcReaderDevice::powerOn() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.image().powerOn();
}

quint32 NfcReaderDevice::sensorClock() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.clock();
}

qint16 NfcReaderDevice::sensorZone() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.zone();
}

int NfcReaderDevice::timeSetCount() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.timeSetCount();
}

QByteArray NfcReaderDevice::firmware() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.firmware();
}

QByteArray NfcReaderDevice::firmwareDigest(QCryptographicHash::Algorithm algorithm) const
{
    return QCryptographicHash::hash(firmware(), algorithm).toHex();
}

int NfcReaderDevice::firmwareCount() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.firmwareCount();
}

bool NfcReaderDevice::upgradeArmed() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.upgradeArmed();
}

int NfcReaderDevice::factoryResetCount() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.factoryResetCount();
}

int NfcReaderDevice::lastCommandByte() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.lastCommandByte();
}

NfcSensor::Timing NfcReaderDevice::sensorTiming() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.timing();
}

void NfcReaderDevice::setSensorTiming(const NfcSensor::Timing &timing)
{
    QMutexLocker locker(&m_lock);
    m_sensor.timing() = timing;
}

QByteArray NfcReaderDevice::tagUid() const
{
    QMutexLocker locker(&m_lock);
    return m_tag.uid();
}

bool NfcReaderDevice::tagPresent() const
{
    QMutexLocker locker(&m_lock);
    return m_tag.present();
}

QByteArray NfcReaderDevice::setTagPresentLocked(bool present)
{
    m_tag.setPresent(present);
    m_tagReturnAt = -1;
    return present ? m_reader.poll() : QByteArray();
}

void NfcReaderDevice::setTagPresent(bool present)
{
    QByteArray out;
    {
        QMutexLocker locker(&m_lock);
        out = setTagPresentLocked(present);
    }
    if (!out.isEmpty())
        emit unsolicitedOutput(out);
}

bool NfcReaderDevice::samConfigured() const
{
    QMutexLocker locker(&m_lock);
    return m_reader.samConfigured();
}

int NfcReaderDevice::rejectedFrames() const
{
    QMutexLocker locker(&m_lock);
    return m_reader.rejectedFrames();
}

QList<Pn532Reader::Request> NfcReaderDevice::requestLog() const
{
    QMutexLocker locker(&m_lock);
    return m_reader.requests();
}

QList<NfcSensor::Message> NfcReaderDevice::messageLog() const
{
    QMutexLocker locker(&m_lock);
    return m_sensor.messages();
}

QStringList NfcReaderDevice::requestSummaries() const
{
    QMutexLocker locker(&m_lock);
    QStringList lines;
    for (const Pn532Reader::Request &q : m_reader.requests())
        lines << q.summary;
    return lines;
}

void NfcReaderDevice::clearLogs()
{
    QMutexLocker locker(&m_lock);
    m_reader.clearRequests();
    m_sensor.clearMessages();
}

void NfcReaderDevice::setClockSource(std::function<qint64()> nowMs)
{
    QMutexLocker locker(&m_lock);
    if (nowMs) {
        m_nowMs = std::move(nowMs);
    } else {
        m_nowMs = [this] { return m_timer.elapsed(); };
    }
    m_sensor.setClockSource([this] { return m_nowMs(); });
}
