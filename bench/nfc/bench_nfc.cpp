// A sensor's parameter image read and a parameter write through the PN532
// simulator (115200 baud, the host's bytes taken no faster than the line
// carries them), at the default waits, side by side with a bare client written
// here on the same simulated reader: plain POSIX reads and writes, the same
// tag messages and the same mandated pauses, none of the program's code. The
// bare client carries the simulator's own latency too, so the ratio of the two
// is what the program adds. Rounds alternate between the two; medians.
//
// Printed: program / bare client (goal <= 1.02), and program / (bytes on the
// wire + the mandated waits the program recorded).
//
// Run: build/bench/nfc/bench_nfc [rounds (3)]

#include "link/nfcimage.h"
#include "link/nfcmessage.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "nfcbench.h"
#include "tests/support/ptyline.h"
#include "simulator.h"
#include "worker/settingspath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QByteArray kPassword("123456");

void pause(Timing::Wait wait)
{
    Timing::sleepMs(Timing::ms(wait));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The bare client: the tag messages over the raw line with the pauses the
// reader and the sensor ask for, counting the bytes both ways.
class BareClient
{
public:
    explicit BareClient(PtyLine *line)
    {
        host.exchange = [this, line](const QByteArray &frame) {
            pause(Timing::ReaderWritePause);
            const QByteArray answer = line->readerExchange(frame, 3000);
            bytes += frame.size() + answer.size();
            return answer;
        };
        host.tick = [this] { Timing::sleepMs(Timing::ms(pollStep)); };
    }

    bool writeBlock(const QByteArray &block)
    {
        pollStep = Timing::TagWriteStep;
        return host.writeBlock(block);
    }
    QByteArray readBlock()
    {
        pollStep = Timing::TagReadStep;
        return host.readBlock(100);
    }

    bool readParams(QByteArray *data)
    {
        bool ok = writeBlock(nfcbench::requestHeader(nfcbench::ReadDir, NFC_CMD_READ_PARAMS, 0));
        const nfcbench::Reply r = ok ? nfcbench::parseReply(readBlock()) : nfcbench::Reply();
        ok = r.valid && r.status == 0 && r.length > 0;
        data->clear();
        for (int got = 0; ok && got < r.length; got += 64) {
            const QByteArray chunk = readBlock();
            ok = !chunk.isEmpty();
            data->append(chunk.left(qMin(64, r.length - got)));
        }
        pause(Timing::NfcReadEndPause);
        return ok;
    }

    bool writeParams(const QByteArray &data)
    {
        if (!writeBlock(nfcbench::requestHeader(nfcbench::WriteDir, NFC_CMD_WRITE_PARAMS, quint32(data.size()), kPassword)))
            return false;
        pause(Timing::NfcHeaderPause);
        const nfcbench::Reply first = nfcbench::parseReply(readBlock());
        if (!first.valid || first.status != 0 || first.length != data.size())
            return false;
        pause(Timing::NfcFirstReplyPause);
        pause(Timing::NfcFirstChunkPause);
        for (int i = 0; i * 64 < data.size(); ++i) {
            if (i % 32 == 0)
                pause(Timing::NfcChunkPause);
            if (!writeBlock(data.mid(i * 64, 64)))
                return false;
        }
        pause(Timing::NfcFinalReplyWait);
        const nfcbench::Reply final = nfcbench::parseReply(readBlock());
        return final.valid && final.status == 0;
    }

    nfcbench::HostSide host;
    Timing::Wait pollStep = Timing::TagReadStep;
    qint64 bytes = 0;
};

SerialInfo readerRecord(const QString &path)
{
    SerialInfo s;
    s.portName = path;
    s.baudrate = 115200;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    s.type = CONN_NFC;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, std::atoi(argv[1])) : 3;
    Timing::reset();
    QTemporaryDir dir;
    SettingsPath::setDirectory(dir.path());

    Simulator sim;
    sim.setLinePacing(true);
    NfcSimPort *reader = sim.addNfcReader();
    if (!reader) {
        std::fprintf(stderr, "no simulated reader\n");
        return 1;
    }

    std::vector<double> programTimes, bareTimes, wireAndWaits;
    qint64 bareBytes = 0;
    bool allOk = true;
    for (int round = 0; round < rounds; ++round) {
        // The program: the link on its port, the reader set up and the tag
        // selected before the clock starts.
        {
            qdvp link;
            if (!link.initSerialPort(readerRecord(reader->path())) || link.pn532_sam_configuration() != 0
                || link.pn532_in_list_passive_target() != 0) {
                std::fprintf(stderr, "the program found no reader or no tag\n");
                return 1;
            }
            uint8_t image[NFC_IMAGE_SIZE] = {};
            link.setWaitTrace(true);
            QElapsedTimer clock;
            clock.start();
            const int read = link.nfc_read_params(image);
            const int written = link.nfc_write_params(image, NFC_WRITE_LENGTH, reinterpret_cast<const uint8_t *>(kPassword.constData()), kPassword.size());
            programTimes.push_back(double(clock.nsecsElapsed()) / 1e9);
            qint64 waitMs = 0;
            for (const LinkWait &w : link.takeWaitTrace())
                waitMs += w.ms;
            wireAndWaits.push_back(waitMs / 1000.0);  // the wire time is added below
            allOk = allOk && read == 0 && written == 0;
            link.serialPort()->close();
        }
        // The bare client, on the same reader and tag.
        {
            PtyLine line;
            if (!line.open(reader->path(), 115200, PtyLine::Flush))
                return 1;
            BareClient bare(&line);
            if (!bare.host.select()) {
                std::fprintf(stderr, "the bare client found no tag\n");
                return 1;
            }
            Timing::sleepMs(Timing::ms(Timing::ReaderTagSettle));
            bare.bytes = 0;
            QByteArray params;
            QElapsedTimer clock;
            clock.start();
            const bool read = bare.readParams(&params);
            QByteArray image(NFC_IMAGE_SIZE, '\0');
            image.replace(NFC_PARAM_OFFSET, params.size(), params);
            const bool written = read && bare.writeParams(nfcbench::paramsForWrite(image, NFC_WRITE_PLAIN));
            bareTimes.push_back(double(clock.nsecsElapsed()) / 1e9);
            bareBytes = bare.bytes;
            allOk = allOk && read && written;
        }
    }
    // The same exchanges cross the line for both: the bare client counted them.
    const double wire = double(bareBytes) / 11520.0;
    for (double &w : wireAndWaits)
        w += wire;
    const double program = median(programTimes);
    const double bare = median(bareTimes);
    const double floor = median(wireAndWaits);
    std::printf("parameter read + parameter write, %d rounds, %s\n", rounds, allOk ? "all accepted" : "SOME FAILED");
    std::printf("program %.3f s, bare client %.3f s, wire %.3f s (%lld bytes) + mandated waits %.3f s\n", program,
                bare, wire, bareBytes, floor - wire);
    std::printf("program / (wire + mandated waits) %.4f\n", program / floor);
    std::printf("ratio program / bare client %.4f (goal <= 1.02)\n", program / bare);
    return allOk ? 0 : 1;
}
