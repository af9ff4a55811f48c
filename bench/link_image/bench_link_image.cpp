// A 256 KiB firmware image streamed to the simulated controller, its line
// paced at 115200 baud, with "upgradeWait" at its smallest (1 ms). Prints the
// measured time from the first data frame to the end marker's reply and its
// ratio to the bytes on the wire at 11520 B/s plus the mandated waits.
//
// Run: build/bench/link_image/bench_link_image [model]

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "simulator.h"
#include "worker/settingspath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString model = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("RK4442");
    const int baud = 115200;
    const int imageSize = 256 * 1024;
    const int upgradeWait = 1;

    QTemporaryDir settingsDir;
    SettingsPath::setDirectory(settingsDir.path());
    {
        QSettings s(SettingsPath::filePath(), QSettings::IniFormat);
        s.setValue(QStringLiteral("SerialPortInfo/upgradeWait"), upgradeWait);
    }

    Simulator sim;
    sim.setLinePacing(true);
    CabledDevice *device = sim.addCabledDevice(model);
    if (device == nullptr) {
        std::fprintf(stderr, "no simulated device %s\n", qPrintable(model));
        return 1;
    }
    qdvp link;
    SerialInfo s;
    s.portName = device->path();
    s.baudrate = baud;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    QByteArray name, sw;
    if (!link.initSerialPort(s) || link.dvp_get_product_name(&name) != 0 || link.dvp_get_product_swver(&sw) != 0) {
        std::fprintf(stderr, "cannot reach the device\n");
        return 1;
    }

    QByteArray image(imageSize, '\0');
    for (int i = 0; i < imageSize; ++i)
        image[i] = char((i * 131) >> 3);
    const uint8_t tag[8] = {};
    const uint32_t a = 0, b = uint32_t(imageSize);
    if (link.dvp_send_image_begin() != 0 || link.dvp_send_image_info(0, tag, &a, &b) != 0) {
        std::fprintf(stderr, "image refused\n");
        return 1;
    }

    const int chunk = link.imageChunkSize();
    const int frames = (imageSize + chunk - 1) / chunk;
    const int keepAlives = frames / 30;
    QElapsedTimer t;
    t.start();
    const int streamed = link.dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(imageSize));
    const int ended = link.dvp_send_image_end();
    const double measured = double(t.nsecsElapsed()) / 1e9;

    // Data frames, keep-alive requests and replies, the end marker and its reply.
    const double wireBytes = double(imageSize) + 5.0 * frames + 10.0 * keepAlives + 24.0 + 6.0;
    const double wire = wireBytes / (baud / 10.0);
    const double waits = frames * upgradeWait / 1000.0;
    const bool intact = device->receivedImage() == image;
    std::printf("%s: %d bytes in %d frames of %d, %d keep-alives, stream %d, end %d, image %s\n",
                qPrintable(model), imageSize, frames, chunk, keepAlives, streamed, ended, intact ? "intact" : "DAMAGED");
    std::printf("wire %.3f s + waits %.3f s = %.3f s; measured %.3f s; ratio %.4f\n", wire, waits, wire + waits,
                measured, measured / (wire + waits));
    return (streamed == 0 && ended == 0 && intact) ? 0 : 1;
}
