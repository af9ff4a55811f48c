// Every GET of every page read (and of the reads an export makes) of the
// cabled models, answered once empty, one byte short, or with a refusal,
// through the real worker against the simulator: the read's report names
// the value (a value a unit of the model may lack is asked again instead,
// and its whole second answer reported nowhere), every other GET of the
// read is still asked, nothing is written, and the connection stays (the
// same read, asked again, reads whole). The reads are those the window sends (the page's request and its
// map) on every cabled model the simulator plays; an export reads through
// the same requests.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "core/errorreports.h"
#include "worker/valuenames.h"

#include "simmodel.h"

#include <QtTest>

namespace {

// One GET of a read as the device heard it (id and arguments) and the
// length of its answer.
struct AskedGet {
    QByteArray request;
    int replyLength = -1;
    bool refused = false;
};

QList<AskedGet> askedGets(const CabledDevice *d)
{
    QList<AskedGet> out;
    bool awaiting = false;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction == SimLogEntry::In) {
            awaiting = e.type == 0x04;
            if (awaiting)
                out.append({e.payload, -1, false});
        } else if (awaiting) {
            out.last().replyLength = e.payload.size();
            out.last().refused = e.type != 0x84;
            awaiting = false;
        }
    }
    return out;
}

int setCount(const CabledDevice *d)
{
    int n = 0;
    for (const SimLogEntry &e : d->log())
        n += e.direction == SimLogEntry::In && e.type == 0x05 ? 1 : 0;
    return n;
}

QString hex(const QByteArray &request)
{
    return QString::fromLatin1(request.toHex());
}

struct Read {
    const char *name;
    int kind;
    QVariantMap map;
};

// The reads the window sends for the model's pages and its export.
QList<Read> readsOf(const SimModel &m)
{
    const QString code = QString::fromLatin1(m.productName);
    const auto index = [](int i) { return QVariantMap{{QStringLiteral("readIndex"), i}}; };
    if (m.family == SimFamily::Node && code == QLatin1String("44P4")) {
        return {{"P4 all tabs (page and export)", ACCESS_READ_P4_PAGE, index(-1)},
                {"P4 Basic", ACCESS_READ_P4_PAGE, index(0)},
                {"P4 Serial", ACCESS_READ_P4_PAGE, index(1)},
                {"P4 GPIO", ACCESS_READ_P4_PAGE, index(2)},
                {"P4 AI", ACCESS_READ_P4_PAGE, index(3)},
                {"LoRaWAN (page and export)", ACCESS_READ_LORAWAN, index(-1)}};
    }
    if (m.family == SimFamily::Node || m.family == SimFamily::Sensor) {
        return {{"LoRaWAN (page and export)", ACCESS_READ_LORAWAN, index(-1)},
                {"Device Settings (page and export)", ACCESS_READ_SENSOR_SETTINGS, {}}};
    }
    QList<Read> reads;
    const bool gateway = code.at(2) == QLatin1Char('8');
    if (gateway) {
        reads.append({"serial gateway, every tab", ACCESS_READ_SERIAL, index(-1)});
        reads.append({"serial gateway RS485", ACCESS_READ_SERIAL, index(1)});
        reads.append({"serial gateway RS232", ACCESS_READ_SERIAL, index(2)});
        reads.append({"channels", ACCESS_READ_CHANNELS, QVariantMap{{QStringLiteral("closeWaitPage"), true}}});
    } else {
        reads.append({"General", ACCESS_READ_GENERAL, {}});
    }
    reads.append({"Command", ACCESS_READ_COMMANDS, {}});
    if (code.at(0) == QLatin1Char('4') && code.at(1) != QLatin1Char('4'))
        reads.append({"Application", ACCESS_READ_APPLICATION, {}});
    if (code.at(1) == QLatin1Char('4'))
        reads.append({"LoRaWAN", ACCESS_READ_LORAWAN, index(-1)});
    return reads;
}

enum Fault { Empty, Short, Refused };

// Answers that are values, not a lack of one: the rows the sweep does not
// ask to be named, each with its reason.
struct Excluded {
    int id;
    Fault fault;
    const char *reason;
};
const Excluded kExcluded[] = {
    {0x24, Empty, "the server address is a whole text of any length: empty is an empty address"},
    {0x24, Short, "the server address is a whole text of any length: one byte less is a shorter address"},
    {0x21, Empty, "the status block is a live block of any length (a model's own): the RS232 tab shows its "
                  "link states beside the settings and never writes them"},
    {0x21, Short, "the status block is a live block of any length (a model's own): the RS232 tab shows its "
                  "link states beside the settings and never writes them"},
    {0x2f, Short, "a channel record is as long as its name: one byte less is a record with a shorter name"},
    {0x25, Empty, "an empty block ends the CA certificate: the device holds no more of it"},
    {0x26, Empty, "an empty block ends the client certificate: the device holds no more of it"},
    {0x27, Empty, "an empty block ends the client key: the device holds no more of it"},
};

bool excluded(int id, Fault fault)
{
    return std::any_of(std::begin(kExcluded), std::end(kExcluded),
                       [&](const Excluded &e) { return e.id == id && e.fault == fault; });
}

// The values a unit of the model may lack (the RK44-P4's analog part): one
// odd answer says nothing of the unit, so the GET is asked again at once,
// and the whole second answer is the value, named nowhere.
bool askedAgain(int kind, int id)
{
    return kind == ACCESS_READ_P4_PAGE && (id == 0x55 || id == 0x54 || id == 0x2d);
}

// The GETs whose asking an answer decides, after the i-th GET of a read,
// left out where it has no value: a command's head record decides which
// parts of the command there are (the GETs after it up to the next head),
// and a certificate is one value read in blocks (the blocks after it).
QSet<QByteArray> decidedBy(const QList<QByteArray> &gets, int i)
{
    QSet<QByteArray> out;
    const int id = uint8_t(gets.at(i).at(0));
    for (int j = i + 1; j < gets.size(); ++j) {
        const int next = uint8_t(gets.at(j).at(0));
        static const QList<int> kCommandParts{0x07, 0x08, 0x09, 0x0a, 0x0c, 0x2c, 0x31};
        if (id == 0x05 && kCommandParts.contains(next))
            out.insert(gets.at(j));
        else if ((id == 0x25 || id == 0x26 || id == 0x27) && next == id)
            out.insert(gets.at(j));
        else
            break;
    }
    return out;
}

} // namespace

class TestLackedSweep : public QObject
{
    Q_OBJECT

private slots:
    void init() { rig = new WorkerRig; }
    void cleanup()
    {
        delete rig;
        rig = nullptr;
    }

    void everyGetLackedOnce_data();
    void everyGetLackedOnce();

private:
    // Runs the read; its reports as box texts, each "count,type: box".
    QStringList run(int kind, const QVariantMap &map, QStringList *boxes, bool *disconnected);

    WorkerRig *rig = nullptr;
};

QStringList TestLackedSweep::run(int kind, const QVariantMap &map, QStringList *boxes, bool *disconnected)
{
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(kind, map);
    QStringList reports;
    *disconnected = false;
    for (const QList<QVariant> &e : errors) {
        const int count = e.at(0).toInt();
        const int type = e.at(1).toInt();
        const QString desc = e.at(2).toString();
        const ErrorReports::Reaction reaction = ErrorReports::reactionFor(type, count, kind);
        const QString box = ErrorReports::boxText(reaction, desc, false);
        *disconnected = *disconnected || reaction.disconnect;
        boxes->append(box);
        reports.append(QStringLiteral("%1,%2: %3").arg(count).arg(type).arg(box.isEmpty() ? desc : box));
    }
    return reports;
}

void TestLackedSweep::everyGetLackedOnce_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("map");
    for (const SimModel *m : SimModels::all()) {
        for (const Read &r : readsOf(*m))
            QTest::addRow("%s %s", m->key, r.name) << QString::fromLatin1(m->key) << r.kind << r.map;
    }
}

void TestLackedSweep::everyGetLackedOnce()
{
    QFETCH(QString, model);
    QFETCH(int, kind);
    QFETCH(QVariantMap, map);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    // The read as the device answers it whole: no report, and its GETs.
    QStringList boxes;
    bool disconnected = false;
    QStringList reports = run(kind, map, &boxes, &disconnected);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(" / ")));
    const QList<AskedGet> clean = askedGets(d);
    QVERIFY(!clean.isEmpty());
    QStringList cleanAsked;
    QList<QByteArray> cleanGets;
    for (const AskedGet &g : clean) {
        cleanAsked << hex(g.request);
        cleanGets << g.request;
    }

    QStringList problems;
    int runs = 0;
    QHash<int, int> seen;   // GETs of each id before this one
    for (int i = 0; i < clean.size(); ++i) {
        const AskedGet &g = clean.at(i);
        QStringList decided;
        for (const QByteArray &get : decidedBy(cleanGets, i))
            decided << hex(get);
        const int id = uint8_t(g.request.at(0));
        const int skip = seen[id]++;
        const QString name = ValueNames::ofRead(uint8_t(id), g.request.mid(1));
        for (Fault fault : {Empty, Short, Refused}) {
            // An answer of one byte has no shorter form than the empty one.
            if ((fault == Short && g.replyLength <= 1) || excluded(id, fault))
                continue;
            const QString get = QStringLiteral("0x%1").arg(id, 2, 16, QLatin1Char('0'));
            const QString text = fault == Refused
                                     ? QStringLiteral("refuse-get@%1+%2*1").arg(get).arg(skip)
                                     : QStringLiteral("reply-length=%1@get:%2+%3*1")
                                           .arg(fault == Empty ? 0 : g.replyLength - 1)
                                           .arg(get)
                                           .arg(skip);
            const QString where = QStringLiteral("GET %1 (%2) %3").arg(hex(g.request), name, text);
            d->clearFaults();
            QString error;
            QVERIFY2(d->addFault(text, &error), qPrintable(error));
            d->clearLog();
            boxes.clear();
            reports = run(kind, map, &boxes, &disconnected);
            ++runs;
            const QList<AskedGet> faulted = askedGets(d);
            // The premise: the device answered that GET as the row says.
            int nth = -1;
            const AskedGet *hit = nullptr;
            int hitAt = -1;
            for (const AskedGet &a : faulted) {
                ++hitAt;
                if (uint8_t(a.request.at(0)) == id && ++nth == skip) {
                    hit = &a;
                    break;
                }
            }
            if (!hit || hit->request != g.request
                || (fault == Refused ? !hit->refused
                                     : hit->replyLength != (fault == Empty ? 0 : g.replyLength - 1))) {
                problems << where + QStringLiteral(": the fault did not meet the GET");
                continue;
            }
            // The value is named in a box; or asked again at once, whole
            // then, and nothing reported.
            const bool named = std::any_of(boxes.cbegin(), boxes.cend(),
                                           [&](const QString &b) { return !name.isEmpty() && b.contains(name); });
            if (askedAgain(kind, id)) {
                const AskedGet next = faulted.value(hitAt + 1);
                if (next.request != g.request || next.refused || next.replyLength != g.replyLength)
                    problems << where + QStringLiteral(": not asked again whole: %1").arg(requestOrder(d).join(", "));
                if (!reports.isEmpty())
                    problems << where + QStringLiteral(": reported: [%1]").arg(reports.join(" / "));
            } else if (!named) {
                problems << where + QStringLiteral(": not named: [%1]").arg(reports.join(" / "));
            }
            if (disconnected)
                problems << where + QStringLiteral(": disconnected: [%1]").arg(reports.join(" / "));
            // Every GET of the read still asked.
            QStringList asked;
            for (const AskedGet &a : faulted)
                asked << hex(a.request);
            QStringList missing;
            for (const QString &c : cleanAsked) {
                if (!asked.contains(c) && !decided.contains(c))
                    missing << c;
            }
            if (!missing.isEmpty())
                problems << where + QStringLiteral(": not asked after it: %1").arg(missing.join(' '));
            if (setCount(d) != 0)
                problems << where + QStringLiteral(": wrote: %1").arg(requestOrder(d).join(", "));
            // The connection stays: the read asked again reads whole.
            d->clearFaults();
            d->clearLog();
            boxes.clear();
            const QStringList again = run(kind, map, &boxes, &disconnected);
            QStringList askedAgain;
            for (const AskedGet &a : askedGets(d))
                askedAgain << hex(a.request);
            if (!again.isEmpty() || askedAgain != cleanAsked)
                problems << where + QStringLiteral(": the next read: [%1] asked %2")
                                        .arg(again.join(" / "), askedAgain.join(' '));
        }
    }
    qInfo("%s: %d GETs, %d faulted reads", qPrintable(model), int(clean.size()), runs);
    // Each on its own line: a long message is cut short.
    for (const QString &p : problems)
        qWarning("%s", qPrintable(p));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems in %2 faulted reads, each above")
                                                .arg(problems.size())
                                                .arg(runs)));
}

QTEST_GUILESS_MAIN(TestLackedSweep)
#include "tst_lackedsweep.moc"
