// One write of the settings file "config.ini" as the program makes it, on a
// file that holds every group a user's file holds: the serial dialog's Save
// (six keys of [SerialPortInfo]), a General save's unit of an analog input
// (one key of [AiUnit]) and a command row's units (four keys of [TimeCbx3]).
// Beside each, in the same run, one plain write of the same text through a
// temporary file beside it (one temporary file, one sync, one rename), the
// least a write that never leaves half a file can cost.
//
// Printed per write:
// - the temporary files made, the syncs and the renames, counted by strace
//   on a second run of this program (goal: one of each; "n/a" without
//   strace);
// - the wall time, medians of alternating rounds, against the plain
//   write's: ratio (goal <= 1.5).
// The files lie beside this program, as "config.ini" lies beside the
// program's own executable.
//
// Run: build/bench/settingswrite/bench_settingswrite [rounds (40)]

#include "link/savedfile.h"
#include "link/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

// A file as a user's program leaves it after some use, edited by hand once.
const char kUsersFile[] = R"([AiUnit]
A6123=kPa
B6123=bar
ARK44%252F1="bar, abs"

[CloseTipAgain]
again=true
deleteCommand=false
reset=true

[ImageFilePath]
caFilePath=/etc/ssl
imageFilePath=/home/user/images
ubootFilePath=/home/user/boot loader

; tuned by hand for the long cable in the lab
[NFCDelay]
recvLastAck=2500

[SerialPortInfo]
baudrate=115200
databits=8
parity=0
portName=RK4442
stopbits=1
type=0

[TimeCbx0]
inputContinueUnit=1
outputDelayUnit1=2

[TimeCbx3]
durationUnit1=1
durationUnit2=0
locktimeUnit=2
outputDelayUnit1=1

[Upgrade]
imageKey=0123456789abcdef
)";

// One kind of write; round tells two successive writes apart, so that each
// changes the file.
struct Kind {
    const char *name;
    std::function<bool(SettingsFile &, int round)> write;
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        {"serial dialog Save (6 keys)",
         [](SettingsFile &s, int round) {
             SettingsFile::SerialPort port;
             port.baudrate = round % 2 ? 9600 : 115200;
             port.databits = 8;
             port.parity = round % 3;
             port.stopbits = 1;
             port.portName = round % 2 ? QStringLiteral("NFC-SV500") : QStringLiteral("RK4442");
             port.type = round % 2;
             return s.saveSerialPort(port);
         }},
        {"analog input unit (1 key)",
         [](SettingsFile &s, int round) {
             return s.setAiUnit(1, QStringLiteral("6123"), round % 2 ? QStringLiteral("mA") : QStringLiteral("kPa"));
         }},
        {"command row units (4 keys)",
         [](SettingsFile &s, int round) {
             const int unit = round % 3;
             return s.setCommandUnits(3, {{QStringLiteral("durationUnit1"), unit},
                                          {QStringLiteral("durationUnit2"), (unit + 1) % 3},
                                          {QStringLiteral("locktimeUnit"), (unit + 2) % 3},
                                          {QStringLiteral("outputDelayUnit1"), unit}});
         }},
    };
    return all;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool plant(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(kUsersFile) == qint64(sizeof kUsersFile - 1);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A path that never exists: its look-up marks a point in strace's log.
QByteArray marker(const char *what, int kind)
{
    return QByteArray("/nonexistent/korvena-bench-") + what + '-' + QByteArray::number(kind);
}

// The second run, under strace: `writes` writes of each kind between markers.
int tracedRun(const QString &folder, int writes)
{
    const QString path = QDir(folder).filePath(QStringLiteral("config.ini"));
    for (std::size_t k = 0; k < kinds().size(); ++k) {
        if (!plant(path))
            return 1;
        SettingsFile settings(path);
        // One write before the count: what only a first write does (the
        // library's first look at the settings) is not what each costs.
        if (!kinds()[k].write(settings, 0))
            return 1;
        ::access(marker("begin", int(k)).constData(), F_OK);
        for (int i = 1; i <= writes; ++i) {
            if (!kinds()[k].write(settings, i))
                return 1;
        }
        ::access(marker("end", int(k)).constData(), F_OK);
    }
    return 0;
}

struct Counts {
    int temporaryFiles = 0;
    int syncs = 0;
    int renames = 0;
};

// Counts what the traced run did between each kind's markers.
bool countTraced(const QString &folder, int writes, std::vector<Counts> *counts)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return false;
    const QString log = QDir(folder).filePath(QStringLiteral("strace.log"));
    QProcess run;
    run.start(strace, {"-f", "-qq", "-o", log, "-e",
                       "trace=open,openat,creat,access,fsync,fdatasync,sync_file_range,syncfs,rename,renameat,"
                       "renameat2,link,linkat",
                       QCoreApplication::applicationFilePath(), "--traced", folder, QString::number(writes)});
    if (!run.waitForFinished(600000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        std::fprintf(stderr, "the traced run failed: %s\n", run.readAllStandardError().constData());
        return false;
    }
    counts->assign(kinds().size(), Counts());
    const QList<QByteArray> lines = contents(log).split('\n');
    int inside = -1;
    // A temporary file is made new, never opened: O_EXCL or O_TMPFILE.
    static const QRegularExpression made(QStringLiteral("\\b(open|openat|creat)\\(.*(O_EXCL|O_TMPFILE)"));
    static const QRegularExpression synced(QStringLiteral("\\b(fsync|fdatasync|sync_file_range|syncfs)\\("));
    static const QRegularExpression renamed(QStringLiteral("\\b(rename|renameat|renameat2)\\("));
    for (const QByteArray &bytes : lines) {
        const QString line = QString::fromLatin1(bytes);
        for (std::size_t k = 0; k < kinds().size(); ++k) {
            if (bytes.contains(marker("begin", int(k))))
                inside = int(k);
            else if (bytes.contains(marker("end", int(k))))
                inside = -1;
        }
        if (inside < 0 || line.contains(QLatin1String("resumed>")))
            continue;
        Counts &c = (*counts)[std::size_t(inside)];
        if (made.match(line).hasMatch())
            ++c.temporaryFiles;
        else if (synced.match(line).hasMatch())
            ++c.syncs;
        else if (renamed.match(line).hasMatch())
            ++c.renames;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--traced") == 0)
        return tracedRun(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;

    QTemporaryDir dir(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("settingswrite-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no folder beside the program\n");
        return 1;
    }
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    const QString plainPath = dir.filePath(QStringLiteral("plain.ini"));

    constexpr int kTracedWrites = 10;
    std::vector<Counts> counts;
    const bool traced = countTraced(dir.path(), kTracedWrites, &counts);

    std::printf("one write of config.ini (%d bytes, beside the program), medians of %d alternating rounds\n",
                int(sizeof kUsersFile - 1), rounds);
    std::printf("%-30s %10s %8s %8s %10s %10s %7s\n", "write", "temp files", "syncs", "renames", "write ms",
                "plain ms", "ratio");
    bool met = true;
    for (std::size_t k = 0; k < kinds().size(); ++k) {
        if (!plant(path))
            return 1;
        SettingsFile settings(path);
        if (!kinds()[k].write(settings, 0))
            return 1;
        std::vector<double> write, plain;
        for (int i = 1; i <= rounds; ++i) {
            QElapsedTimer clock;
            clock.start();
            if (!kinds()[k].write(settings, i)) {
                std::fprintf(stderr, "the write was refused\n");
                return 1;
            }
            write.push_back(clock.nsecsElapsed() / 1e6);
            const QByteArray text = contents(path);
            clock.restart();
            if (!SavedFile::write(plainPath, text)) {
                std::fprintf(stderr, "the plain write failed\n");
                return 1;
            }
            plain.push_back(clock.nsecsElapsed() / 1e6);
        }
        const double ratio = median(write) / median(plain);
        met = met && ratio <= 1.5;
        if (traced) {
            const Counts &c = counts[k];
            const auto per = [](int n) { return double(n) / kTracedWrites; };
            std::printf("%-30s %10.1f %8.1f %8.1f %10.3f %10.3f %7.2f\n", kinds()[k].name, per(c.temporaryFiles),
                        per(c.syncs), per(c.renames), median(write), median(plain), ratio);
            met = met && c.temporaryFiles == kTracedWrites && c.syncs == kTracedWrites;
        } else {
            std::printf("%-30s %10s %8s %8s %10.3f %10.3f %7.2f\n", kinds()[k].name, "n/a", "n/a", "n/a",
                        median(write), median(plain), ratio);
        }
    }
    std::printf("goal: 1 temporary file, 1 sync and 1 rename per write (strace, %d writes of each); "
                "write / plain write <= 1.5: %s\n",
                kTracedWrites, met ? "met" : "NOT met");
    return 0;
}
