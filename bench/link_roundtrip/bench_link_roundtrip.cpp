// 1000 GET round trips against the simulated controller, its line paced at
// 115200 baud. Prints the median time per request, the wire time of its
// bytes, and the link's overhead over both the wire time and a bare client
// that writes the same frame and reads the reply on the same port.
//
// Run: build/bench/link_roundtrip/bench_link_roundtrip [requests]

#include "link/qdvp.h"
#include "simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.at(size_t(p * double(v.size() - 1)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int requests = argc > 1 ? qMax(10, atoi(argv[1])) : 1000;
    const int baud = 115200;

    Simulator sim;
    sim.setLinePacing(true);
    CabledDevice *device = sim.addCabledDevice(QStringLiteral("RK5277"));
    if (device == nullptr) {
        std::fprintf(stderr, "no simulated device\n");
        return 1;
    }
    qdvp link;
    SerialInfo s;
    s.portName = device->path();
    s.baudrate = baud;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    if (!link.initSerialPort(s)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(s.portName));
        return 1;
    }

    // GET 0x28 (report interval): a 6-byte request and a 9-byte reply.
    const int wireBytes = 6 + 9;
    const double wireMs = wireBytes * 10.0 * 1000.0 / baud;
    uint32_t value = 0;
    for (int i = 0; i < 20; ++i)
        link.dvp_get_report_interval(&value);

    std::vector<double> viaLink;
    QElapsedTimer t;
    int failures = 0;
    for (int i = 0; i < requests; ++i) {
        t.start();
        failures += link.dvp_get_report_interval(&value);
        viaLink.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The bare client: the same frame, the reply read until complete.
    QSerialPort *port = link.serialPort();
    const QByteArray request = QByteArray::fromHex("7e040600287e");
    std::vector<double> bare;
    for (int i = 0; i < requests; ++i) {
        t.start();
        port->write(request);
        port->waitForBytesWritten(1000);
        QByteArray reply;
        while (reply.size() < 9 && port->waitForReadyRead(1000))
            reply += port->readAll();
        bare.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    const double linkMedian = percentile(viaLink, 0.5);
    const double bareMedian = percentile(bare, 0.5);
    std::printf("GET round trips at %d baud: %d requests, %d failed\n", baud, requests, failures);
    std::printf("wire time of %d bytes          %.3f ms\n", wireBytes, wireMs);
    std::printf("link  median %.3f ms  p90 %.3f ms\n", linkMedian, percentile(viaLink, 0.9));
    std::printf("bare  median %.3f ms  p90 %.3f ms\n", bareMedian, percentile(bare, 0.9));
    std::printf("median overhead over wire time  %.3f ms (link), %.3f ms (bare client, the simulator's own latency)\n",
                linkMedian - wireMs, bareMedian - wireMs);
    std::printf("median overhead of the link over the bare client  %.3f ms\n", linkMedian - bareMedian);
    return failures == 0 ? 0 : 1;
}
