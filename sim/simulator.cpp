#include "simulator.h"

#include "sensormodel.h"

#include <QDir>

Simulator::Simulator(QObject *parent)
    : QObject(parent), links(QDir::temp().filePath(QStringLiteral("korvena-sim-XXXXXX")))
{
    announceDirectory = QString::fromLocal8Bit(qgetenv("KORVENA_PORTS_DIR"));
    io.setObjectName(QStringLiteral("korvena-sim-io"));
    ioContext = new QObject;
    ioContext->moveToThread(&io);
    io.start();
}

void Simulator::runOnIo(const std::function<void()> &fn)
{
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

QString Simulator::uniquePortName(const QString &base) const
{
    QString name = base;
    for (int n = 2;; ++n) {
        bool taken = false;
        for (const SimPort *p : devices)
            taken = taken || p->name() == name;
        if (!taken)
            return name;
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
    if (!options.model.isEmpty() && !model)
        return nullptr;
    if (!model)
        model = &SensorModel::defaultModel();
    const QString base = portName.isEmpty() ? QStringLiteral("NFC-") + QLatin1String(model->name) : portName;
    auto *reader = new NfcSimPort(options, uniquePortName(base));
    return addPort(reader) ? reader : nullptr;
}

bool Simulator::addPort(SimPort *port)
{
    port->setLinePacing(pacing);
    port->moveToThread(&io);
    if (!port->start(links.path(), announceDirectory)) {
        runOnIo([port] { delete port; });
        return false;
    }
    devices.append(port);
    return true;
}
