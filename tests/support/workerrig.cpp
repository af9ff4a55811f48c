/*
 * Runs a worker on its own thread for a test and takes over the waiting that its queued signals
 * need. The constructor prepares the directories and the simulator, then starts the worker. After
 * that a request goes out through the rig's own signals, and settle() holds the test until the
 * worker is idle and its reports have come back through the relays. The connect and read helpers
 * follow one pattern: set up a spy, emit, settle, then judge by what the spy counted.
 */
#include "workerrig.h"

#include "workeridle.h"

#include "worker/settingspath.h"

#include <QCoreApplication>

WorkerRig::WorkerRig()
{
    registerRecordTypes();
    SettingsPath::setDirectory(settingsDir.path());
    qputenv("KORVENA_PORTS_DIR", portsDir.path().toLocal8Bit());
    sim = new Simulator;
    // Connected before a test can add its own spies, so lastStatus already holds the new record
    // when they are called.
    connect(this, &WorkerRig::getDevStatus, this, [this](GET_DEVICE_INFO gdi) { lastStatus = gdi; });
    startWorker();
}

// The worker stops before the simulator is deleted, so nothing on its thread can still be using a
// simulated device. The temporary directories are members and outlive this body, so they still
// exist while the worker shuts down.
WorkerRig::~WorkerRig()
{
    stopWorker();
    delete sim;
    SettingsPath::setDirectory(QString());
}

void WorkerRig::stopWorker()
{
    // The interruption request only raises a flag that running code may look at; quit() ends the
    // event loop once the current call returns. The worker is deleted on its thread before wait()
    // returns, so the pointer must be cleared afterwards.
    thread.requestInterruption();
    thread.quit();
    thread.wait();
    worker = nullptr;
}

void WorkerRig::restartWorker()
{
    stopWorker();
    startWorker();
}

// The thread starts last, so that started() finds its connection in place. The worker lives on the
// other thread, so the automatic connections between it and the rig are queued in both directions.
void WorkerRig::startWorker()
{
    worker = new dvpThread;
    worker->moveToThread(&thread);
    connect(&thread, &QThread::started, worker, &dvpThread::threadStart);
    // As the main window does: the worker (and with it the link and its
    // port) is deleted on its own thread when the thread ends.
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &WorkerRig::deviceType, worker, &dvpThread::connectToDevice);
    connect(this, &WorkerRig::accessDevice, worker, &dvpThread::getInfo);
    connect(worker, &dvpThread::retConnect, this, &WorkerRig::retConnect);
    connect(worker, &dvpThread::getDevStatus, this, &WorkerRig::getDevStatus);
    connect(worker, &dvpThread::getLoraStatus, this, &WorkerRig::getLoraStatus);
    connect(worker, &dvpThread::getGengeralStatus, this, &WorkerRig::getGengeralStatus);
    connect(worker, &dvpThread::getApplicationStatus, this, &WorkerRig::getApplicationStatus);
    connect(worker, &dvpThread::getLoraGengeralStatus, this, &WorkerRig::getLoraGengeralStatus);
    connect(worker, &dvpThread::getMudbusGengeralStatus, this, &WorkerRig::getMudbusGengeralStatus);
    connect(worker, &dvpThread::getMudbusChannelStatus, this, &WorkerRig::getMudbusChannelStatus);
    connect(worker, &dvpThread::getP4GengeralStatus, this, &WorkerRig::getP4GengeralStatus);
    connect(worker, &dvpThread::getDeviceSettingStatus, this, &WorkerRig::getDeviceSettingStatus);
    connect(worker, &dvpThread::getDevCommand, this, &WorkerRig::getDevCommand);
    connect(worker, &dvpThread::upgradeProgress, this, &WorkerRig::upgradeProgress);
    connect(worker, &dvpThread::waitingVisible, this, &WorkerRig::waitingVisible);
    connect(worker, &dvpThread::commandError, this, &WorkerRig::commandError);
    connect(worker, &dvpThread::sensorChanged, this, &WorkerRig::sensorChanged);
    connect(worker, &dvpThread::sendSmsTxt, this, &WorkerRig::sendSmsTxt);
    connect(worker, &dvpThread::requestDone, this, &WorkerRig::requestDone);
    connect(worker, &dvpThread::writeTaken, this, &WorkerRig::writeTaken);
    thread.start();
}

void WorkerRig::onWorker(const std::function<void()> &fn)
{
    // Blocks this thread until fn has returned; called from the worker's own thread it would
    // deadlock.
    QMetaObject::invokeMethod(worker, fn, Qt::BlockingQueuedConnection);
}

void WorkerRig::settle()
{
    // Without a bound, as a request of a test may run long; the test's own
    // time limit ends a worker that never comes back.
    TestSupport::waitWorkerIdle(worker, &thread, -1);
    // Delivers what is still posted to this thread, also when the wait returned at once because
    // the worker's thread was not running.
    QCoreApplication::processEvents();
}

SerialInfo WorkerRig::cabled(const QString &path, const QString &password)
{
    SerialInfo s;
    s.portName = path;
    s.baudrate = 115200;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    s.password = password;
    s.type = CONN_SERIAL;
    return s;
}

SerialInfo WorkerRig::nfc(const QString &path)
{
    SerialInfo s = cabled(path, QStringLiteral("123456"));
    s.type = CONN_NFC;
    return s;
}

bool WorkerRig::connectTo(CabledDevice *device, const QString &password)
{
    QSignalSpy spy(this, &WorkerRig::retConnect);
    emit deviceType(cabled(device->path(), password));
    settle();
    // Result 0 means passed. The reports (port, 0) and (login, 0) give true; a lone report, or a
    // second one with another result, gives false and is logged.
    if (spy.size() == 2 && spy.at(1).at(1).toInt() == 0)
        return true;
    for (const auto &p : phases(spy))
        qWarning("connect phase %d result %d", p.first, p.second);
    return false;
}

bool WorkerRig::connectTo(NfcSimPort *reader)
{
    QSignalSpy spy(this, &WorkerRig::retConnect);
    emit deviceType(nfc(reader->path()));
    settle();
    // The whole list is compared, so a missing, reordered or additional report fails as well.
    return phases(spy) == (QList<QPair<int, int>>{{CONNECT_PORT, 0}, {CONNECT_LOGIN, 0}});
}

bool WorkerRig::readStatus()
{
    QSignalSpy status(this, &WorkerRig::getDevStatus);
    emit accessDevice(ACCESS_READ_STATUS, {});
    settle();
    return status.size() == 1;
}

bool WorkerRig::attach(CabledDevice *device)
{
    return connectTo(device, QString::fromLatin1(device->password())) && readStatus();
}

CabledDevice *WorkerRig::connectedDevice(const QString &model, const QByteArray &firmware)
{
    CabledDevice *d = sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword("123456");
    // Planted before connecting, because the worker learns the firmware from the status read
    // below.
    if (!firmware.isEmpty())
        d->setParam(0x74, firmware);
    if (!connectTo(d) || !readStatus())
        return nullptr;
    // From here on the log holds only what the test itself causes.
    d->clearLog();
    return d;
}

NfcSimPort *WorkerRig::connectedReader(const QString &model)
{
    NfcReaderOptions options;
    options.model = model;
    NfcSimPort *reader = sim->addNfcReader(options);
    if (!reader || !connectTo(reader) || !readStatus())
        return nullptr;
    return reader;
}

void WorkerRig::request(int type, const QVariantMap &map)
{
    // An empty map is sent as an empty list, not as a list holding one empty map.
    requestList(type, map.isEmpty() ? QVariantList() : QVariantList{map});
}

void WorkerRig::requestList(int type, const QVariantList &list)
{
    emit accessDevice(type, list);
    settle();
}

QList<QPair<int, int>> phases(const QSignalSpy &spy)
{
    QList<QPair<int, int>> out;
    for (const QList<QVariant> &args : spy)
        out.append({args.at(0).toInt(), args.at(1).toInt()});
    return out;
}
