#pragma once

// A worker on its own thread, reached the way the main window reaches it:
// through queued signals. The test's thread plays the GUI thread.

#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QThread>

#include <functional>

class WorkerRig : public QObject
{
    Q_OBJECT

public:
    WorkerRig()
    {
        registerRecordTypes();
        worker = new dvpThread;
        worker->moveToThread(&thread);
        connect(&thread, &QThread::started, worker, &dvpThread::threadStart);
        // As the main window does: the worker (and with it the link and its
        // port) is deleted on its own thread when the thread ends.
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(this, &WorkerRig::deviceType, worker, &dvpThread::connectToDevice);
        connect(this, &WorkerRig::accessDevice, worker, &dvpThread::getInfo);
        // The worker's reports reach this thread queued, as they reach the
        // main window; spies watch these relays, never the worker itself.
        connect(worker, &dvpThread::retConnect, this, &WorkerRig::retConnect);
        connect(worker, &dvpThread::getDevStatus, this, &WorkerRig::getDevStatus);
        connect(worker, &dvpThread::upgradeProgress, this, &WorkerRig::upgradeProgress);
        connect(worker, &dvpThread::waitingVisible, this, &WorkerRig::waitingVisible);
        connect(worker, &dvpThread::commandError, this, &WorkerRig::commandError);
        thread.start();
    }

    ~WorkerRig() override
    {
        thread.requestInterruption();
        thread.quit();
        thread.wait();
    }

    // Runs fn on the worker thread once everything queued before has run.
    void onWorker(const std::function<void()> &fn)
    {
        QMetaObject::invokeMethod(worker, fn, Qt::BlockingQueuedConnection);
    }

    // Lets every queued call reach the worker and run to its end, and every
    // signal it sent reach this thread. (A call made while the worker waits
    // runs inside the wait, so "idle" is asked until it holds.)
    void settle()
    {
        for (;;) {
            bool busy = true;
            onWorker([this, &busy] { busy = worker->isBusy(); });
            if (!busy)
                break;
            QThread::msleep(2);
        }
        QCoreApplication::processEvents();
    }

    static SerialInfo cabled(const QString &path, const QString &password = QStringLiteral("123456"))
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

    static SerialInfo nfc(const QString &path)
    {
        SerialInfo s = cabled(path, QStringLiteral("123456"));
        s.type = CONN_NFC;
        return s;
    }

    QThread thread;
    dvpThread *worker = nullptr;

signals:
    void deviceType(SerialInfo s);
    void accessDevice(int type, QVariantList list);

    void retConnect(int ret, int ok);
    void getDevStatus(GET_DEVICE_INFO gdi);
    void upgradeProgress(int progress);
    void waitingVisible(bool visible);
    void commandError(int count, int type, QString desc);
};

// retConnect calls as (ret, ok) pairs.
inline QList<QPair<int, int>> phases(const QSignalSpy &spy)
{
    QList<QPair<int, int>> out;
    for (const QList<QVariant> &args : spy)
        out.append({args.at(0).toInt(), args.at(1).toInt()});
    return out;
}
