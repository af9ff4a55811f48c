// A whole cabled firmware upgrade through the worker, at the default waits,
// against a simulated controller whose line runs at 115200 baud and which
// takes the host's bytes no faster than that line carries them. Timed from the
// request to the worker's "done": the re-login, the begin marker, the port
// closed and reopened, the info frame, the data frames with their gaps and
// keep-alives, the end marker and the pause after it.
//
// Printed beside it: the bytes on the wire at 11520 bytes a second plus the
// mandated waits, which no program can beat. Goal: 1.0 <= ratio <= 1.03.
//
// Run: build/bench/link_image/bench_link_image [data bytes (32768)]

#include "link/timingpolicy.h"
#include "simulator.h"
#include "worker/aescipher.h"
#include "worker/dvpthread.h"
#include "worker/records.h"
#include "worker/settingspath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kImageKey = QStringLiteral("Kv7#bench-key!01");
const int kBaud = 115200;
// A frame's delimiters, type and length around its payload.
const int kFrameOverhead = 5;
// Result replies (login, image frames): one result byte.
const int kResultReply = kFrameOverhead + 1;
const int kKeepAliveEvery = 30;

void putU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int dataBytes = argc > 1 ? qMax(1, std::atoi(argv[1])) : 32768;
    registerRecordTypes();
    Timing::reset();
    QTemporaryDir dir;
    SettingsPath::setDirectory(dir.path());
    QSettings(SettingsPath::filePath(), QSettings::IniFormat).setValue(QStringLiteral("Upgrade/imageKey"), kImageKey);

    // A controller image: 16-byte header (first value, tag, A, B), then data.
    QByteArray plain;
    putU32(plain, 0x11223344);
    plain.append("RK52", 4);
    putU32(plain, 0xa1a2a3a4);
    putU32(plain, 0xb1b2b3b4);
    for (int i = 0; i < dataBytes; ++i)
        plain.append(char((i * 7 + i / 251) & 0xff));
    const QString plainPath = dir.filePath(QStringLiteral("image.plain"));
    const QString imagePath = dir.filePath(QStringLiteral("image.bin"));
    {
        QFile f(plainPath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(plain);
    }
    QByteArray enciphered;
    AesCipher(kImageKey).decryptImageFile(AesCipher::Encipher, plainPath, enciphered);
    {
        QFile f(imagePath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(enciphered);
    }

    Simulator sim;
    sim.setLinePacing(true);
    CabledDevice *device = sim.addCabledDevice(QStringLiteral("RK5277"));
    if (!device) {
        std::fprintf(stderr, "no simulated device\n");
        return 1;
    }
    device->setPassword("123456");

    QThread thread;
    auto *worker = new dvpThread;
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, worker, &dvpThread::threadStart);
    thread.start();

    SerialInfo s;
    s.portName = device->path();
    s.baudrate = kBaud;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    s.password = QStringLiteral("123456");
    s.type = CONN_SERIAL;

    QElapsedTimer clock;
    double measured = 0;
    int result = 0;
    int step = 0;  // 0 connecting, 1 status read, 2 upgrade
    QObject::connect(worker, &dvpThread::retConnect, &app, [&](int ret, int ok) {
        if (ret != CONNECT_LOGIN)
            return;
        if (ok != 0) {
            std::fprintf(stderr, "login failed: %d\n", ok);
            app.exit(1);
            return;
        }
        // The status read tells the worker the model, which sets the frame size.
        step = 1;
        QMetaObject::invokeMethod(worker, [worker] { worker->getInfo(ACCESS_READ_STATUS, {}); });
    });
    QObject::connect(worker, &dvpThread::getDevStatus, &app, [&](GET_DEVICE_INFO) {
        if (step != 1)
            return;
        step = 2;
        QVariantMap map;
        map.insert(QStringLiteral("imageName"), imagePath);
        device->clearLog();
        clock.start();
        QMetaObject::invokeMethod(worker, [worker, map] { worker->getInfo(ACCESS_UPGRADE, {map}); });
    });
    QObject::connect(worker, &dvpThread::upgradeProgress, &app, [&](int progress) {
        if (progress >= 0)
            return;
        measured = double(clock.nsecsElapsed()) / 1e9;
        result = progress;
        app.quit();
    });
    QObject::connect(worker, &dvpThread::commandError, &app, [&](int count, int type, const QString &) {
        std::fprintf(stderr, "worker error %d (kind %d)\n", count, type);
    });
    QMetaObject::invokeMethod(worker, [worker, s] { worker->connectToDevice(s); });
    app.exec();
    thread.requestInterruption();
    thread.quit();
    thread.wait();
    delete worker;

    // What had to cross the line, one exchange after another: the re-login,
    // the begin marker, the info frame, the data frames, the keep-alives and
    // the end marker, each request with its reply.
    const int chunk = 1000;  // a fifth-series controller with a software version
    const int frames = (dataBytes + chunk - 1) / chunk;
    const int keepAlives = frames / kKeepAliveEvery;
    const double wireBytes = (kFrameOverhead + 6 + kResultReply)                   // login
        + (kFrameOverhead + 21 + kResultReply)                                     // begin marker
        + (kFrameOverhead + 16 + kResultReply)                                     // info frame
        + double(dataBytes) + double(kFrameOverhead) * frames                      // data frames
        + double(keepAlives) * (2 * kFrameOverhead)                                // keep-alives
        + (kFrameOverhead + 19 + kResultReply);                                    // end marker
    const double wire = wireBytes / (kBaud / 10.0);
    const double waits = (Timing::ms(Timing::UpgradeReopenPause) + double(frames) * Timing::ms(Timing::UpgradeFrameGap)
                          + Timing::ms(Timing::UpgradeEndPause) + Timing::ms(Timing::UpgradeDonePause))
        / 1000.0;
    const bool intact = device->receivedImage() == plain.mid(16) && device->imageDataFrames() == frames;
    std::printf("RK5277 at %d baud: %d bytes in %d frames of %d, %d keep-alives, result %d, image %s\n", kBaud,
                dataBytes, frames, chunk, keepAlives, result, intact ? "intact" : "DAMAGED");
    const double ratio = measured / (wire + waits);
    std::printf("wire %.3f s + mandated waits %.3f s = %.3f s; measured %.3f s\n", wire, waits, wire + waits, measured);
    std::printf("ratio %.4f (goal 1.0 <= ratio <= 1.03)\n", ratio);
    return (result == UPGRADE_DONE && intact) ? 0 : 1;
}
