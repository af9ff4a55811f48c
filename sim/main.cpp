// korvena-sim: simulated devices on pseudo-terminals, for trying the program
// without hardware. Prints the ports it opened, announces them in
// KORVENA_PORTS_DIR when that is set, and takes commands on standard input.

#include "sensormodel.h"
#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected socket pair, filled in by main(): onSignal() writes into end 1 and the event loop
// watches end 0. Both ends stay -1 until socketpair() succeeds, and main() installs the handlers
// after that, so the handler does not write to -1.
int signalPipe[2] = {-1, -1};

// Runs in signal context, possibly in the middle of a malloc or with a Qt lock held. It may
// therefore use just async-signal-safe calls: write() is one, QCoreApplication::quit() is not, so
// the quit is left to the event loop that wakes on the byte.
void onSignal(int)
{
    const char c = 1;
    // The result is kept and then discarded because there is nothing a signal handler could do
    // about a failed write; the variable avoids an unused-result warning.
    const ssize_t n = ::write(signalPipe[1], &c, 1);
    (void)n;
}

QString modelHelp()
{
    QStringList lines;
    for (const SimModel *m : SimModels::all()) {
        // The negative width pads the key on the right to 8 columns, so that the product column
        // lines up; a longer key is not cut.
        lines.append(QStringLiteral("  %1  product \"%2\", part number %3, protocol %4")
                         .arg(QLatin1String(m->key), -8)
                         .arg(QLatin1String(m->productName))
                         .arg(QLatin1String(m->partNumber))
                         .arg(m->protocolVersion));
    }
    return lines.join(QLatin1Char('\n'));
}

// Used in --help and as the reply to a command that was not understood. The text is written by
// hand, so a verb added to runCommand() or runReaderCommand() has to be added here too.
QString commandHelp()
{
    return QStringLiteral(
        "Commands on standard input (DEVICE = port name or number from 0):\n"
        "  fault DEVICE FAULT   add a fault\n"
        "  clear DEVICE         remove all faults\n"
        "  vanish DEVICE        close the line as an unplugged cable would\n"
        "  back DEVICE          plug it in again (same path)\n"
        "  log DEVICE           print and clear the request log\n"
        "  image DEVICE         print the received image's size and SHA-256\n"
        "  identity DEVICE [FIELD=VALUE...]  print or change who the device says it is\n"
        "  uplink DEVICE        the device sends an uplink: its frame counters, data rate\n"
        "                       (with ADR on) and link readings move (LoRaWAN devices and\n"
        "                       NFC sensors)\n"
        "  join DEVICE          the device joins again: a new address and session keys,\n"
        "                       frame counters from 0\n"
        "NFC readers also take:\n"
        "  fault DEVICE NAME    switch a named fault on (\"fault DEVICE NAME off\": off)\n"
        "  tag DEVICE in|out    put the sensor's tag into the field or take it away\n"
        "  tag DEVICE swap MODEL[,FIELD=VALUE...]  another sensor's tag in the field instead\n"
        "  sensor DEVICE        print the sensor's power, clock, intervals and password\n"
        "  quit");
}

// Finds a cabled device by port name or by its position in sim.ports(). Positions count ports of
// both kinds: if port 0 is a cabled device and port 1 a reader, "1" matches the reader and the
// cast turns it into null. Null thus means either no such port or a port of the other kind.
CabledDevice *deviceByName(Simulator &sim, const QString &name)
{
    bool isNumber = false;
    const int n = name.toInt(&isNumber);
    const QList<SimPort *> ports = sim.ports();
    for (int i = 0; i < ports.size(); ++i) {
        // toInt() returns 0 for text that is no number, so without the isNumber test every unknown
        // name would select port 0.
        if ((isNumber && i == n) || ports.at(i)->name() == name)
            return qobject_cast<CabledDevice *>(ports.at(i));
    }
    return nullptr;
}

// The counterpart of deviceByName() for NFC readers, with the same numbering over all ports; null
// when the match is a cabled device. runCommand() uses this cast to decide which command set
// applies.
NfcSimPort *readerByName(Simulator &sim, const QString &name)
{
    bool isNumber = false;
    const int n = name.toInt(&isNumber);
    const QList<SimPort *> ports = sim.ports();
    for (int i = 0; i < ports.size(); ++i) {
        if ((isNumber && i == n) || ports.at(i)->name() == name)
            return qobject_cast<NfcSimPort *>(ports.at(i));
    }
    return nullptr;
}

// Takes "uplink-every=MS" out of a device's option items: how often the
// device sends an uplink by itself (0, the default: never). False for a bad
// number.
bool takeUplinkEvery(QStringList &items, int *ms)
{
    const QLatin1String prefix("uplink-every=");
    *ms = 0;
    // The first matching item is removed and the search ends there, so the index shift after
    // takeAt() does no harm. What stays in the list is treated as faults by main(), which is why
    // the item has to be taken out.
    for (int i = 0; i < items.size(); ++i) {
        if (!items.at(i).startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // From "uplink-every=60000" the 13 characters of the prefix are dropped and 60000 is left.
        // An empty value, letters or a number beyond int clear ok; -5 converts but is refused by
        // the range test below.
        bool ok = false;
        *ms = items.takeAt(i).mid(prefix.size()).toInt(&ok);
        return ok && *ms >= 0;
    }
    return true;
}

// The uplink and join commands, for a port of either kind.
bool runLinkCommand(SimPort *port, const QString &verb, QTextStream &out)
{
    // False means that the verb is not a link command and the caller should go on looking; it does
    // not report a failed uplink or join.
    if (verb != QLatin1String("uplink") && verb != QLatin1String("join"))
        return false;
    const bool done = verb == QLatin1String("uplink") ? port->uplink() : port->join();
    if (!done)
        out << port->name() << ": no LoRaWAN link (or the sensor is off)\n";
    // Also true when the port refused, for instance a cellular controller, whose uplink() and
    // join() return false. The message above is then the whole reply, and the caller does not try
    // the verb against its other commands.
    return true;
}

QString nfcHelp()
{
    QStringList lines;
    for (const SensorModel &m : SensorModel::all()) {
        // QLatin1String does not own its characters. The part number's temporary byte array lives
        // until the end of this full expression, which is long enough because arg() copies the
        // text into the result; storing the QLatin1String in a variable would leave it dangling.
        lines.append(QStringLiteral("  %1  product \"%2\", part number %3, firmware %4")
                         .arg(QLatin1String(m.name), -12)
                         .arg(QLatin1String(m.productName), QLatin1String(m.partNumber().toLatin1()))
                         .arg(QLatin1String(m.software)));
    }
    lines.append(QStringLiteral("NFC faults: ") + NfcReaderDevice::faultNames().join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

// Handles the commands that runLinkCommand() did not take. The caller has already resolved
// words.at(1) to r, so there are at least two words; further arguments are checked by the size
// tests in the conditions, and a verb that matches no branch ends at the help text.
void runReaderCommand(NfcSimPort *r, const QStringList &words, QTextStream &out)
{
    NfcReaderDevice *dev = r->device();
    const QString verb = words.at(0);
    if (verb == QLatin1String("fault") && words.size() > 2) {
        // value() gives an empty string when there is no fourth word, so "fault 1 NAME" switches
        // the fault on and "fault 1 NAME off" switches it off.
        const bool on = words.value(3) != QLatin1String("off");
        if (!dev->setFault(words.at(2), on))
            out << "unknown fault; faults: " << NfcReaderDevice::faultNames().join(QStringLiteral(", ")) << "\n";
    } else if (verb == QLatin1String("clear")) {
        dev->clearFaults();
    } else if (verb == QLatin1String("tag") && words.size() > 3 && words.at(2) == QLatin1String("swap")) {
        // The swap form has its own branch ahead of the plain tag command, because that one takes
        // any word other than "out" as "in". The first comma-separated part is the model, the
        // others are identity fields.
        const QStringList parts = words.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
        SimIdentity id;
        QString error;
        bool ok = true;
        const QStringList rest = id.take(parts.mid(1), &error, &ok);
        // Items that take() hands back are no identity fields. At start-up such leftovers are read
        // as faults, but a swap accepts none, so they are reported and the tag in the field stays
        // as it is.
        if (!ok || !rest.isEmpty())
            out << (ok ? QStringLiteral("not an identity field: ") + rest.join(QLatin1Char(' ')) : error) << "\n";
        else if (!dev->swapSensor(parts.value(0), id, &error))
            out << error << "\n";
        else
            out << r->name() << "  " << dev->model().name << " tag " << dev->tagUid().toHex() << "  "
                << dev->identity().summary() << "\n";
    } else if (verb == QLatin1String("tag") && words.size() > 2) {
        dev->setTagPresent(words.at(2) != QLatin1String("out"));
    } else if (verb == QLatin1String("vanish")) {
        r->vanish();
    } else if (verb == QLatin1String("back")) {
        r->comeBack();
        out << r->name() << "  " << r->path() << "  (" << r->ptyPath() << ")\n";
    } else if (verb == QLatin1String("log")) {
        // The reader's requests and the sensor's messages are two separate logs, printed one after
        // the other; the output does not show how their entries interleaved in time.
        for (const Pn532Reader::Request &q : dev->requestLog())
            out << "reader " << q.summary << (q.answered ? "" : " (no answer)") << "\n";
        for (const NfcSensor::Message &m : dev->messageLog()) {
            out << "sensor " << (m.direction == NfcSensor::DirRead ? "read" : "write") << " command "
                << m.command << " length " << m.length << " first status " << m.firstStatus
                << " final status " << m.finalStatus << "\n";
        }
        dev->clearLogs();
    } else if (verb == QLatin1String("identity")) {
        SimIdentity id;
        QString error;
        bool ok = true;
        // Without fields words.mid(2) is empty, id stays empty and the command just prints the
        // current identity. Otherwise setIdentity() may refuse the values, and its error is
        // printed in place of the summary.
        const QStringList rest = id.take(words.mid(2), &error, &ok);
        if (!ok || !rest.isEmpty())
            out << (ok ? QStringLiteral("not an identity field: ") + rest.join(QLatin1Char(' ')) : error) << "\n";
        else if (!id.isEmpty() && !dev->setIdentity(id, &error))
            out << error << "\n";
        else
            out << r->name() << "  " << dev->identity().summary() << "\n";
    } else if (verb == QLatin1String("image")) {
        out << dev->firmware().size() << " bytes, sha256 " << dev->firmwareDigest() << "\n";
    } else if (verb == QLatin1String("sensor")) {
        // The fields read through img come from a single image() call and so belong together.
        // Clock, zone, tag and faults are asked of the device separately and may be a moment
        // newer.
        const SensorImage img = dev->image();
        out << img.productName() << " " << img.serialNumber() << " power " << (img.powerOn() ? "on" : "off")
            << " clock " << dev->sensorClock() << " zone " << dev->sensorZone() << " report "
            << img.reportInterval() << " collect " << img.collectInterval() << " password "
            << QString::fromLatin1(img.password()) << " tag " << (dev->tagPresent() ? "in" : "out")
            << " faults " << dev->activeFaults().join(QLatin1Char(' ')) << "\n";
    } else {
        out << commandHelp() << "\n";
    }
}

void runCommand(Simulator &sim, const QString &line, QTextStream &out)
{
    // simplified() trims the line and reduces runs of white space to one blank, so "  log   0"
    // followed by a carriage return becomes "log" and "0". It also means that an identity value
    // typed here cannot contain a blank.
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QString verb = words.at(0);
    // Tested before the device lookup because it takes no device. quit() just tells the event loop
    // to end: lines already read in the same chunk are still run before app.exec() returns.
    if (verb == QLatin1String("quit")) {
        QCoreApplication::quit();
        return;
    }
    // Readers are looked up first; a name or number that belongs to a cabled device gives null
    // here and falls through to the lookup below. The link commands come first for both kinds,
    // since they work through SimPort.
    if (NfcSimPort *r = words.size() > 1 ? readerByName(sim, words.at(1)) : nullptr) {
        if (!runLinkCommand(r, verb, out))
            runReaderCommand(r, words, out);
        out.flush();
        return;
    }
    // A single word such as "help" leaves d null too and so prints the command list. In the chain
    // below, the branch with the empty body is intended: runLinkCommand() does its work in the
    // condition, and a true result ends the chain.
    CabledDevice *d = words.size() > 1 ? deviceByName(sim, words.at(1)) : nullptr;
    if (!d) {
        out << "no such device; " << commandHelp() << "\n";
    } else if (runLinkCommand(d, verb, out)) {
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
    } else if (verb == QLatin1String("identity")) {
        SimIdentity id;
        QString error;
        bool ok = true;
        const QStringList rest = id.take(words.mid(2), &error, &ok);
        if (!ok || !rest.isEmpty()) {
            out << (ok ? QStringLiteral("not an identity field: ") + rest.join(QLatin1Char(' ')) : error) << "\n";
        } else {
            // An empty identity means a plain query, so nothing is set. The cabled device's
            // setIdentity() returns no result, hence no error branch as the reader has.
            if (!id.isEmpty())
                d->setIdentity(id);
            out << d->name() << "  " << d->identity().summary() << "\n";
        }
    } else if (verb == QLatin1String("image")) {
        out << d->receivedImage().size() << " bytes, sha256 " << d->imageDigest() << "\n";
    } else {
        out << commandHelp() << "\n";
    }
    // The stream is buffered; without the flush, someone driving the program through a pipe would
    // wait for a reply that is still in memory.
    out.flush();
}

} // namespace

// Reads the options, starts the cabled devices and then the NFC readers, and last hooks up signals
// and standard input before entering the event loop. A bad value found on the way ends the program
// with exit code 2, before the loop runs.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvena-sim"));

    QCommandLineParser parser;
    // All five texts go into one arg() call, which replaces the markers in a single pass; chained
    // calls would also replace a "%2" that happened to occur in an inserted text. The markers do
    // not appear in numerical order: %4 and %5 come before %2 and %3.
    parser.setApplicationDescription(
        QStringLiteral("Simulated Korvena devices on pseudo-terminals.\n\n"
                       "Without --device and --nfc it starts an RK4442 controller and an NFC\n"
                       "reader holding the tag of an SV500 sensor with a CO2 probe. Cabled devices\n"
                       "answer only after a login, at the line rate of the baud the program set.\n\n"
                       "Models:\n%1\n\n"
                       "NFC sensor models (--nfc MODEL[,FIELD=VALUE...][,FAULT...]):\n%4\n\n"
                       "Identity fields (--device MODEL,FIELD=VALUE..., --nfc MODEL,FIELD=VALUE...;\n"
                       "those not given keep the model's):\n%5\n\n"
                       "Faults (FAULT = name[=value][@request][+skip][*count]; request: any, login, get,\n"
                       "set, get:ID, set:ID, keepalive, reset, reboot, image; skip: matching requests\n"
                       "passed first; count: times, then gone):\n%2\n\n"
                       "Examples:\n"
                       "  korvena-sim --device RK5277 --device SV500,refuse-login\n"
                       "  korvena-sim --device RK4442,slow=2000@get:0x21,silent@keepalive*1\n"
                       "  korvena-sim --device RK44-D4,firmware=01.05,oem=0001 --nfc HB400,firmware=1.10\n"
                       "  korvena-sim --device RK44-D4,uplink-every=60000   (an uplink a minute)\n\n%3")
            .arg(modelHelp(), SimFault::help().join(QLatin1Char('\n')), commandHelp(), nfcHelp(), SimIdentity::help()));
    parser.addHelpOption();
    const QCommandLineOption deviceOption(
        {QStringLiteral("d"), QStringLiteral("device")},
        QStringLiteral("Start a device: MODEL[,FIELD=VALUE...][,uplink-every=MS][,FAULT...]. May be given several "
                       "times."),
        QStringLiteral("device"));
    const QCommandLineOption faultOption(
        {QStringLiteral("f"), QStringLiteral("fault")},
        QStringLiteral("Add a fault to every cabled device."), QStringLiteral("fault"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"), QStringLiteral("Login password of the cabled devices (123456)."),
        QStringLiteral("text"), QStringLiteral("123456"));
    const QCommandLineOption restartOption(
        QStringLiteral("restart-ms"),
        QStringLiteral("How long a device is deaf after a reboot, a reset or a change of application mode (3000)."), QStringLiteral("ms"),
        QStringLiteral("3000"));
    const QCommandLineOption baudOption(
        QStringLiteral("baud"),
        QStringLiteral("Line speed of the cabled devices; a port opened at another speed hears only noise "
                       "(default: any)."),
        QStringLiteral("rate"), QStringLiteral("0"));
    const QCommandLineOption openOption(
        QStringLiteral("no-login-required"), QStringLiteral("Answer requests also before a login."));
    const QCommandLineOption noPacingOption(
        QStringLiteral("no-pacing"), QStringLiteral("Answer at once instead of at the line rate."));
    const QCommandLineOption nfcOption(
        QStringLiteral("nfc"),
        QStringLiteral("Start an NFC reader holding a sensor's tag: MODEL[,FIELD=VALUE...][,uplink-every=MS]"
                       "[,FAULT...]. May be given several times."),
        QStringLiteral("sensor"));
    const QCommandLineOption nfcPasswordOption(
        QStringLiteral("nfc-password"), QStringLiteral("Password of the simulated NFC sensors (123456)."),
        QStringLiteral("text"), QStringLiteral("123456"));
    const QCommandLineOption noTagOption(
        QStringLiteral("no-tag"), QStringLiteral("Start the NFC readers without a tag in their field."));
    const QCommandLineOption slowPostingOption(
        QStringLiteral("slow-posting-ms"),
        QStringLiteral("How late a sensor posts each block under the slowPosting fault (3000)."),
        QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption tagReturnOption(
        QStringLiteral("tag-return-ms"),
        QStringLiteral("How long a tag taken away by a removal fault stays away (3000; -1: for good)."),
        QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOptions({deviceOption, faultOption, passwordOption, restartOption, baudOption, openOption, noPacingOption, nfcOption,
                       nfcPasswordOption, noTagOption, slowPostingOption, tagReturnOption});
    // process() itself ends the program for --help and for an unknown option, so the code below
    // sees a valid set of options. Their values are still unchecked text.
    parser.process(app);

    QStringList deviceEntries = parser.values(deviceOption);
    QStringList nfcEntries = parser.values(nfcOption);
    // The default pair is started when neither option was given. With just --nfc there is no
    // cabled device, and with just --device no reader.
    if (deviceEntries.isEmpty() && nfcEntries.isEmpty()) {
        deviceEntries << QStringLiteral("RK4442");
        nfcEntries << QLatin1String(SensorModel::defaultModel().name);
    }

    QTextStream out(stdout);
    QTextStream err(stderr);
    Simulator sim;
    sim.setLinePacing(!parser.isSet(noPacingOption));
    bool restartOk = false;
    const int restartMs = parser.value(restartOption).toInt(&restartOk);
    // The ok flag is needed as well as the range test: toInt() returns 0 for text that is no
    // number, and 0 is a valid restart time.
    if (!restartOk || restartMs < 0) {
        err << "korvena-sim: bad --restart-ms\n";
        return 2;
    }

    for (const QString &entry : deviceEntries) {
        const QStringList parts = entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString model = parts.value(0);
        SimIdentity identity;
        QString identityError;
        bool identityOk = true;
        // The entry is used up in stages. From "MODEL,firmware=01.05,uplink-every=60000,slow=2000"
        // the model is part 0, take() keeps the firmware, takeUplinkEvery() removes the interval,
        // and "slow=2000" is left as a fault. The interval must go before the addFault() loop,
        // which would otherwise be handed it as a fault.
        QStringList faults = identity.take(parts.mid(1), &identityError, &identityOk);
        if (!identityOk) {
            err << "korvena-sim: " << identityError << "\n";
            return 2;
        }
        int uplinkEvery = 0;
        if (!takeUplinkEvery(faults, &uplinkEvery)) {
            err << "korvena-sim: bad uplink-every in \"" << entry << "\"\n";
            return 2;
        }
        CabledDevice *d = sim.addCabledDevice(model, identity);
        if (!d) {
            err << "korvena-sim: cannot start \"" << model << "\"; models: "
                << SimModels::keys().join(QStringLiteral(", ")) << "\n";
            return 2;
        }
        d->setPassword(parser.value(passwordOption).toLatin1());
        d->setRestartTime(restartMs);
        d->setLoginRequired(!parser.isSet(openOption));
        d->setDeviceBaud(parser.value(baudOption).toInt());
        d->setUplinkEvery(uplinkEvery);
        // The faults given with --fault come after the entry's own. The list is made anew for
        // every entry, so one device's own faults do not reach the next.
        faults += parser.values(faultOption);
        for (const QString &f : faults) {
            QString error;
            if (!d->addFault(f, &error)) {
                err << "korvena-sim: " << error << "\n";
                return 2;
            }
        }
        // Printed after every fault was accepted, so a device with a bad fault gets no line here.
        out << d->name() << "  " << d->path() << "  (" << d->ptyPath() << ")"
            << (identity.isEmpty() ? QString() : QStringLiteral("  ") + identity.summary())
            << (faults.isEmpty() ? QString() : QStringLiteral("  faults: ") + faults.join(QLatin1Char(' ')))
            << "\n";
    }
    bool slowOk = false;
    bool returnOk = false;
    const int slowPostingMs = parser.value(slowPostingOption).toInt(&slowOk);
    const int tagReturnMs = parser.value(tagReturnOption).toInt(&returnOk);
    // A negative posting delay is refused, but for the tag's return any integer passes, because -1
    // is the documented value for a tag that stays away.
    if (!slowOk || slowPostingMs < 0 || !returnOk) {
        err << "korvena-sim: bad --slow-posting-ms or --tag-return-ms\n";
        return 2;
    }
    for (const QString &entry : nfcEntries) {
        const QStringList parts = entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Unlike a cabled device, which is configured after it was added, a reader gets its model,
        // password, tag state, identity and faults in one options object before it is created.
        NfcReaderOptions options;
        options.model = parts.value(0);
        options.password = parser.value(nfcPasswordOption).toLatin1();
        options.tagPresent = !parser.isSet(noTagOption);
        options.tagReturnMs = tagReturnMs;
        QString identityError;
        bool identityOk = true;
        QStringList faultItems = options.identity.take(parts.mid(1), &identityError, &identityOk);
        // identityFits() runs only if take() succeeded, so identityError holds the message of
        // whichever check failed first.
        if (!identityOk || !NfcReaderDevice::identityFits(options.model, options.identity, &identityError)) {
            err << "korvena-sim: " << identityError << "\n";
            return 2;
        }
        int uplinkEvery = 0;
        if (!takeUplinkEvery(faultItems, &uplinkEvery)) {
            err << "korvena-sim: bad uplink-every in \"" << entry << "\"\n";
            return 2;
        }
        for (const QString &f : faultItems) {
            // Names are checked before the reader is created, ignoring case, and are passed on as
            // typed. There is no value, request or count syntax as with the faults of cabled
            // devices.
            if (!NfcReaderDevice::faultNames().contains(f, Qt::CaseInsensitive)) {
                err << "korvena-sim: unknown NFC fault \"" << f << "\"; faults: "
                    << NfcReaderDevice::faultNames().join(QStringLiteral(", ")) << "\n";
                return 2;
            }
            options.faults << f;
        }
        NfcSimPort *r = sim.addNfcReader(options);
        if (!r) {
            err << "korvena-sim: cannot start an NFC reader for \"" << options.model << "\"; models: "
                << SensorModel::names().join(QStringLiteral(", ")) << "\n";
            return 2;
        }
        r->setUplinkEvery(uplinkEvery);
        // Reads the timing, changes one member and writes it back, so that the other timings keep
        // their values.
        NfcSensor::Timing timing = r->device()->sensorTiming();
        timing.slowPostingMs = slowPostingMs;
        r->device()->setSensorTiming(timing);
        out << r->name() << "  " << r->path() << "  (" << r->ptyPath() << ")  NFC reader, tag "
            << r->device()->tagUid().toHex() << (options.tagPresent ? " in the field" : " away")
            << (options.identity.isEmpty() ? QString() : QStringLiteral("  ") + options.identity.summary())
            << (options.faults.isEmpty() ? QString() : QStringLiteral("  faults: ") + options.faults.join(QLatin1Char(' ')))
            << "\n";
    }
    // Gets the port list out before the event loop starts waiting, so that a script can read the
    // paths from a pipe.
    out.flush();

    // Quit cleanly on SIGINT/SIGTERM, so that the port announcements are withdrawn.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        // The byte is not read back, since the first one already ends the event loop. If
        // socketpair() fails, no handler is installed and the signals keep their previous action.
        auto *signalNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }

    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    // sim and out are captured by reference. Both are locals of main() that outlive app.exec(),
    // the loop from which this handler is called.
    QObject::connect(input, &QSocketNotifier::activated, &app, [&sim, &out, input] {
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // At end of input the descriptor stays readable, so a notifier left enabled would fire
        // without pause and keep a processor busy.
        if (n <= 0) {
            input->setEnabled(false);  // end of input: keep running until a signal
            return;
        }
        // Static, so that a line split over two reads survives between calls: "log 0\nima" runs
        // "log 0" and keeps "ima" until "ge 0\n" completes it.
        static QByteArray pending;
        pending.append(buf, int(n));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            // Decoding waits until the line is complete, so a multi-byte character cut by the end
            // of a read is whole again by then.
            runCommand(sim, QString::fromLocal8Bit(pending.left(nl)), out);
            pending.remove(0, nl + 1);
        }
    });

    return app.exec();
}
