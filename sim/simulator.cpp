/*
 * Keeps simulated devices on one I/O thread and decides where their links live: in the
 * announcement folder when this simulator gets its lock, otherwise in a temporary folder. A device
 * is built on the caller's thread under a name found free, moved to the I/O thread, started, and
 * listed only if its line opened. From the move on it belongs to the I/O thread, so it is deleted
 * there, through runOnIo().
 */
#include "simulator.h"

#include "sensormodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The "path=" line of an announcement file.
QString announcedPath(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Only the first 4096 bytes are searched. A file without the line gives the same empty string
    // as one that cannot be opened, and clearLeftovers() treats both as stale.
    for (const QByteArray &line : f.read(4096).split('\n')) {
        if (line.startsWith("path="))
            return QString::fromUtf8(line.mid(5).trimmed());
    }
    return QString();
}

} // namespace

Simulator::Simulator(QObject *parent)
    : QObject(parent)
{
    announceDirectory = QString::fromLocal8Bit(qgetenv("KORVENA_PORTS_DIR"));
    if (!announceDirectory.isEmpty() && QDir().mkpath(announceDirectory)) {
        // A lock of a simulator that was killed is stale (its process is gone)
        // and is taken over.
        lock = std::make_unique<QLockFile>(QDir(announceDirectory).filePath(QStringLiteral(".korvena-sim.lock")));
        // 0 turns off ageing: a lock held by a live process does not go stale however long it
        // runs, only one whose process is gone.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            linkDir = QDir(announceDirectory).absolutePath();
            clearLeftovers();
        } else {
            lock.reset();
        }
    }
    // Still empty when no folder is set, it could not be made, or another simulator holds the
    // lock.
    if (linkDir.isEmpty()) {
        links = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("korvena-sim-XXXXXX")));
        linkDir = links->path();
    }
    io.setObjectName(QStringLiteral("korvena-sim-io"));
    ioContext = new QObject;
    ioContext->moveToThread(&io);
    io.start();
}

void Simulator::runOnIo(const std::function<void()> &fn)
{
    // Blocks until fn has run, so fn may capture the caller's locals by reference; called on the
    // I/O thread itself it would deadlock.
    QMetaObject::invokeMethod(ioContext, fn, Qt::BlockingQueuedConnection);
}

Simulator::~Simulator()
{
    runOnIo([this] {
        for (SimPort *p : devices) {
            p->stop();
            delete p;
        }
        devices.clear();
        delete ioContext;
    });
    io.quit();
    io.wait();
}

void Simulator::clearLeftovers()
{
    // Only a simulator that holds the lock makes links here, so every link is
    // a killed simulator's; an announcement is stale when it points at one of
    // them or at nothing.
    const QDir dir(linkDir);
    // QDir::System is needed to list links that point at a device or at nothing.
    for (const QFileInfo &info : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isSymLink())
            QFile::remove(info.absoluteFilePath());
    }
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("*.port")}, QDir::Files)) {
        const QString path = announcedPath(info.absoluteFilePath());
        // A simulator without the lock announces links in its own temporary folder; while those
        // exist, their announcements survive this.
        if (path.isEmpty() || QFileInfo(path).absolutePath() == dir.absolutePath() || !QFileInfo::exists(path))
            QFile::remove(info.absoluteFilePath());
    }
}

QString Simulator::uniquePortName(const QString &base) const
{
    QString name = base;
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const SimPort *p : devices)
            taken = taken || p->name() == name;
        if (!announceDirectory.isEmpty())
            taken = taken || QFileInfo::exists(QDir(announceDirectory).filePath(name + QStringLiteral(".port")));
        if (!taken)
            return name;
        // Built from base, not from the last try: RK4442, RK4442-2, RK4442-3.
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    }
}

CabledDevice *Simulator::addCabledDevice(const QString &model, const QString &portName)
{
    return addCabledDevice(model, SimIdentity(), portName);
}

CabledDevice *Simulator::addCabledDevice(const QString &model, const SimIdentity &identity, const QString &portName)
{
    const SimModel *m = SimModels::find(model);
    if (!m)
        return nullptr;
    auto *device = new CabledDevice(*m, identity,
                                    uniquePortName(portName.isEmpty() ? QLatin1String(m->key) : portName));
    return addPort(device) ? device : nullptr;
}

NfcSimPort *Simulator::addNfcReader(const NfcReaderOptions &options, const QString &portName)
{
    const SensorModel *model = SensorModel::find(options.model);
    // An empty model name means the default model; an unknown one fails.
    if (!options.model.isEmpty() && !model)
        return nullptr;
    if (!model)
        model = &SensorModel::defaultModel();
    const QString base = portName.isEmpty() ? QStringLiteral("NFC-") + QLatin1String(model->productName) : portName;
    auto *reader = new NfcSimPort(options, uniquePortName(base));
    return addPort(reader) ? reader : nullptr;
}

bool Simulator::addPort(SimPort *port)
{
    port->setLinePacing(pacing);
    port->moveToThread(&io);
    if (!port->start(linkDir, announceDirectory)) {
        runOnIo([port] { delete port; });
        return false;
    }
    devices.append(port);
    return true;
}
