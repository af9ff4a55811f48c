// korvena-sim: simulated devices on pseudo-terminals, for trying the program
// without hardware. Prints the ports it opened, announces them in
// KORVENA_PORTS_DIR when that is set, and takes commands on standard input.

#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    const ssize_t n = ::write(signalPipe[1], &c, 1);
    (void)n;
}

QString modelHelp()
{
    QStringList lines;
    for (const SimModel *m : SimModels::all()) {
        lines.append(QStringLiteral("  %1  product \"%2\", part number %3, protocol %4")
                         .arg(QLatin1String(m->key), -8)
                         .arg(QLatin1String(m->productName))
                         .arg(QLatin1String(m->partNumber))
                         .arg(m->protocolVersion));
    }
    return lines.join(QLatin1Char('\n'));
}

QString commandHelp()
{
    return QStringLiteral(
        "Commands on standard input (DEVICE = port name or number from 0):\n"
        "  fault DEVICE SPEC    add a fault\n"
        "  clear DEVICE         remove all faults\n"
        "  vanish DEVICE        close the line as an unplugged cable would\n"
        "  back DEVICE          plug it in again (same path)\n"
        "  log DEVICE           print and clear the request log\n"
        "  image DEVICE         print the received image's size and SHA-256\n"
        "  quit");
}

CabledDevice *deviceByName(Simulator &sim, const QString &name)
{
    bool isNumber = false;
    const int n = name.toInt(&isNumber);
    const QList<SimPort *> ports = sim.ports();
    for (int i = 0; i < ports.size(); ++i) {
        if ((isNumber && i == n) || ports.at(i)->name() == name)
            return qobject_cast<CabledDevice *>(ports.at(i));
    }
    return nullptr;
}

void runCommand(Simulator &sim, const QString &line, QTextStream &out)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QString verb = words.at(0);
    if (verb == QLatin1String("quit")) {
        QCoreApplication::quit();
        return;
    }
    CabledDevice *d = words.size() > 1 ? deviceByName(sim, words.at(1)) : nullptr;
    if (!d) {
        out << "no such device; " << commandHelp() << "\n";
    } else if (verb == QLatin1String("fault") && words.size() > 2) {
        QString error;
        if (!d->addFault(words.at(2), &error))
            out << error << "\n";
    } else if (verb == QLatin1String("clear")) {
        d->clearFaults();
    } else if (verb == QLatin1String("vanish")) {
        d->vanish();
    } else if (verb == QLatin1String("back")) {
        d->comeBack();
        out << d->name() << "  " << d->path() << "  (" << d->ptyPath() << ")\n";
    } else if (verb == QLatin1String("log")) {
        for (const QString &l : d->logLines())
            out << l << "\n";
        d->clearLog();
    } else if (verb == QLatin1String("image")) {
        out << d->receivedImage().size() << " bytes, sha256 " << d->imageDigest() << "\n";
    } else {
        out << commandHelp() << "\n";
    }
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvena-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated Korvena devices on pseudo-terminals.\n\n"
                       "Without --device it starts an RK4442 controller.\n\n"
                       "Models:\n%1\n\n"
                       "Faults (SPEC = name[=value][@request][*count]; request: any, login, get, set,\n"
                       "get:ID, set:ID, keepalive, reset, reboot, image; count: times, then gone):\n%2\n\n"
                       "Examples:\n"
                       "  korvena-sim --device RK5277 --device SV500,refuse-login\n"
                       "  korvena-sim --device RK4442,slow=2000@get:0x21,silent@keepalive*1\n\n%3")
            .arg(modelHelp(), SimFault::help().join(QLatin1Char('\n')), commandHelp()));
    parser.addHelpOption();
    const QCommandLineOption deviceOption(
        {QStringLiteral("d"), QStringLiteral("device")},
        QStringLiteral("Start a device: MODEL[,FAULT...]. May be given several times."), QStringLiteral("spec"));
    const QCommandLineOption faultOption(
        {QStringLiteral("f"), QStringLiteral("fault")},
        QStringLiteral("Add a fault to every cabled device."), QStringLiteral("spec"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"), QStringLiteral("Login password of the cabled devices (123456)."),
        QStringLiteral("text"), QStringLiteral("123456"));
    const QCommandLineOption restartOption(
        QStringLiteral("restart-ms"),
        QStringLiteral("How long a device is deaf after a reboot or reset (3000)."), QStringLiteral("ms"),
        QStringLiteral("3000"));
    const QCommandLineOption noPacingOption(
        QStringLiteral("no-pacing"), QStringLiteral("Answer at once instead of at the line rate."));
    parser.addOptions({deviceOption, faultOption, passwordOption, restartOption, noPacingOption});
    parser.process(app);

    QStringList specs = parser.values(deviceOption);
    if (specs.isEmpty())
        specs << QStringLiteral("RK4442");

    QTextStream out(stdout);
    QTextStream err(stderr);
    Simulator sim;
    sim.setLinePacing(!parser.isSet(noPacingOption));
    bool restartOk = false;
    const int restartMs = parser.value(restartOption).toInt(&restartOk);
    if (!restartOk || restartMs < 0) {
        err << "korvena-sim: bad --restart-ms\n";
        return 2;
    }

    for (const QString &spec : specs) {
        const QStringList parts = spec.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString model = parts.value(0);
        CabledDevice *d = sim.addCabledDevice(model);
        if (!d) {
            err << "korvena-sim: cannot start \"" << model << "\"; models: "
                << SimModels::keys().join(QStringLiteral(", ")) << "\n";
            return 2;
        }
        d->setPassword(parser.value(passwordOption).toLatin1());
        d->setRestartTime(restartMs);
        QStringList faults = parts.mid(1);
        faults += parser.values(faultOption);
        for (const QString &f : faults) {
            QString error;
            if (!d->addFault(f, &error)) {
                err << "korvena-sim: " << error << "\n";
                return 2;
            }
        }
        out << d->name() << "  " << d->path() << "  (" << d->ptyPath() << ")"
            << (faults.isEmpty() ? QString() : QStringLiteral("  faults: ") + faults.join(QLatin1Char(' ')))
            << "\n";
    }
    out.flush();

    // Quit cleanly on SIGINT/SIGTERM, so that the port announcements are withdrawn.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto *signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, &app, [&sim, &out, input] {
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input->setEnabled(false);  // end of input: keep running until a signal
            return;
        }
        static QByteArray pending;
        pending.append(buf, int(n));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            runCommand(sim, QString::fromLocal8Bit(pending.left(nl)), out);
            pending.remove(0, nl + 1);
        }
    });

    return app.exec();
}
