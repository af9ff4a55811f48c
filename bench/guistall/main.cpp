// Longest event-loop stall of a GUI thread while the worker waits out a
// silent device at full timing (the link's reply wait and polls, about 18 s).
// The GUI thread here is this program's main thread with a 1 ms timer; the
// worker runs on its own thread as in the program. Goal: <= 30 ms.
// A baseline of the same timer with an idle worker comes first, so that what
// the machine's scheduler costs can be told from what the exchange costs.
//
//   bench_guistall            5 s baseline, then one status read of a silent device

#include "link/timingpolicy.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include "simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerRecordTypes();
    QTemporaryDir portsDir;
    qputenv("KORVENA_PORTS_DIR", portsDir.path().toLocal8Bit());
    Timing::reset();

    Simulator sim;
    CabledDevice *device = sim.addCabledDevice(QStringLiteral("RK4442"));
    if (!device) {
        std::fprintf(stderr, "no simulated device\n");
        return 1;
    }
    device->setPassword("123456");
    device->addFault(QStringLiteral("silent@get:0x71"));

    QThread thread;
    auto *worker = new dvpThread;
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, worker, &dvpThread::threadStart);
    thread.start();

    SerialInfo s;
    s.portName = device->path();
    s.baudrate = 115200;
    s.databits = 8;
    s.stopbits = 1;
    s.password = QStringLiteral("123456");
    s.type = CONN_SERIAL;

    struct Stalls {
        qint64 longest = 0;
        qint64 ticks = 0;
        qint64 over30 = 0;
        void add(qint64 gap)
        {
            longest = qMax(longest, gap);
            over30 += gap > 30 ? 1 : 0;
            ++ticks;
        }
    };
    Stalls baseline, exchange;
    Stalls *current = &baseline;
    QElapsedTimer sinceTick;
    QElapsedTimer total;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { current->add(sinceTick.restart()); });
    auto report = [](const char *what, const Stalls &s, qint64 ms) {
        std::printf("%-28s %6lld ms, %6lld ticks, longest stall %4lld ms, stalls over 30 ms: %lld\n", what, ms,
                    s.ticks, s.longest, s.over30);
    };

    QObject::connect(worker, &dvpThread::retConnect, &app, [&](int ret, int ok) {
        if (ret != CONNECT_LOGIN)
            return;
        if (ok != 0) {
            std::fprintf(stderr, "login failed: %d\n", ok);
            app.exit(1);
            return;
        }
        sinceTick.start();
        total.start();
        tick.start(1);
        QTimer::singleShot(5000, &app, [&] {
            report("baseline (worker idle):", baseline, total.restart());
            current = &exchange;
            QMetaObject::invokeMethod(worker, [worker] { worker->getInfo(ACCESS_READ_STATUS, {}); },
                                      Qt::QueuedConnection);
        });
    });
    QObject::connect(worker, &dvpThread::commandError, &app, [&](int, int type, const QString &) {
        tick.stop();
        report("silent-device status read:", exchange, total.elapsed());
        std::printf("goal: longest stall during the exchange <= 30 ms\n");
        app.exit(type == CMDERR_LINK_LOST ? 0 : 1);
    });
    QMetaObject::invokeMethod(worker, [worker, s] { worker->connectToDevice(s); }, Qt::QueuedConnection);

    const int rc = app.exec();
    thread.requestInterruption();
    thread.quit();
    thread.wait();
    delete worker;
    return rc;
}
