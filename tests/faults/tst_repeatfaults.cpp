// Answers of a cabled device repeated on the line, as a bridge that sends a
// frame twice does, through the real window and the real worker.
//
// Whole sessions (repeatedAnswers, repeatsAtAnyDelay): each read page and
// tab read and saved without an edit, once on a clean line and then again
// with every answer repeated gapMs after it. Single faults: a save whose
// every "taken" comes twice and whose one SET the device refuses; a read
// whose one record comes twice and whose later record the device refuses;
// a status read whose one answer comes twice; a slow device whose one
// record comes twice; a save whose last-but-one "taken" comes twice and
// whose last SET the device refuses.
//
// What every row holds to, whatever the threads do: a read shows what the
// clean line showed, or it ends with a box that says the line could not
// tell and shows nothing it read (a read that ended before the line's first
// stray may show what it took: the line-repeats notice comes after it, and
// its Save refuses before it writes); a save leaves the device holding what
// it held, or it ends saying the line could not tell, or it refuses before
// it writes; a refused setting is never called written; the line-repeats
// notice comes once a connection at most; and a read that cannot tell ends
// the read, never the connection.
//
// And what the program must still do on such a line: read and save. Each
// row's operations are counted by class, ended well (a refusal of the
// device named as a clean line names it counts so) or "cannot tell" (or
// refused before writing because of the line), and a class whose share of
// "cannot tell" reaches its bound fails (cleanupTestCase()). The bounds are
// measured ones; a class the program ends "cannot tell" every time (every
// answer repeated: each operation meets more strays than one) has none, and
// its rows hold to the rest.
//
// The devices hold a random state within what they can hold
// (devicestate.h), so that neighbouring answers differ. The program's waits
// are shrunk as everywhere in the tests, but for the time a frame under way
// is let finish (LinkLineQuiet), which stays the program's own.
//
// CTest runs the whole sessions (repeatsAtAnyDelay) beside the rest; its
// file names each run's functions, and a new function goes into one of them.

#include "tests/support/devicelog.h"
#include "tests/support/devicestate.h"
#include "tests/support/shownvalues.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/parameterids.h"
#include "link/timingpolicy.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

using ShownValues::Ending;
using ShownValues::EndingShares;
using ShownValues::Values;
using ShownValues::endingName;
using ShownValues::endingOf;
using ShownValues::kCabledConnected;
using ShownValues::noticesIn;
using ShownValues::shownValues;

const char kPassword[] = "123456";

// How late the simulator's thread may come to a repeat and still send it
// (later, it is dropped and the row's premise fails): a row holds
// whichever request its repeats meet.
const int kUnaskedLateMs = 50;

// The read pages, in the order a user meets them.
const char *const kEntries[] = {"general_btn", "application_btn", "lorawan_btn", "channel_btn",
                                "deviceSetting_btn"};

// The values shown otherwise, the first few named (a page the window left
// differs in every value).
QStringList differences(const QString &where, const Values &before, const Values &after)
{
    QStringList d;
    int count = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value() && ++count <= 5)
            d << where + QStringLiteral(": ") + it.key() + QStringLiteral(" \"") + it.value() + QStringLiteral("\" -> \"")
                    + after.value(it.key()) + QLatin1Char('"');
    }
    if (count > 5)
        d << where + QStringLiteral(": ... %1 values in all").arg(count);
    return d;
}

int requestsIn(const QList<SimLogEntry> &log)
{
    return int(std::count_if(log.begin(), log.end(), [](const SimLogEntry &e) { return e.direction == SimLogEntry::In; }));
}

// A bound on an operation on a faulty line, from its work: each request
// the clean line needed may be asked up to four times on a line that
// repeats, and the line put in step twice (a keep-alive, a login and a
// keep-alive each time), every exchange lateMs late.
// The share of the repeats a row asked for that must reach the line for
// the row to have tested what it says.
constexpr double kRepeatsReached = 0.75;

int faultyBound(int requests, int lateMs)
{
    return TestTime::ms(10000 + (4 * requests + 6) * (lateMs + 40));
}

// Why a row made for its repeats skips: they did not all reach the line
// (the simulator's thread came to one late, or they were still due), so
// what it counts would not be what it says. `counted`: what the class's
// share leaves out, or empty.
QString repeatsMissed(CabledDevice *d, const QString &repeats, bool flushed, const QString &counted)
{
    QString text = QStringLiteral("premise not met: %1 did not reach the line (%2 sent, %3 dropped as late")
                       .arg(repeats)
                       .arg(d->unaskedWritesSent())
                       .arg(d->unaskedWritesDropped());
    text += flushed ? QStringLiteral(", the rest gone out)") : QStringLiteral(", the rest still due)");
    if (!counted.isEmpty())
        text += QStringLiteral("; ") + counted + QStringLiteral(" is not counted");
    return text;
}

// A bound on the repeats still due after the row's operations: the last of
// them comes gapMs after an answer lateMs late.
int repeatsBound(int gapMs, int lateMs)
{
    return TestTime::ms(5000 + 2 * (gapMs + lateMs));
}

// The reads of uncertainReadThatFailsToo(), and their class.
constexpr int kOneRecordRounds = 6;
const char kOneRecordRepeated[] = "one record repeated, a later read refused";

// The share of a class's operations ending "cannot tell" at which the class
// fails: above what each of five runs of every row measured (beside it),
// below what a program that gives up on a line once it repeats ends with.
// The classes not listed end "cannot tell" every time: every answer
// repeated within an operation (each meets more strays than one, the more
// so with a device 40 ms late or slower), a record taken for the next one on
// a line that had not shown it repeats yet (its own after the read), a
// refused SET beside a "taken" no request took (an unedited save writes what
// the device holds: the refusal cannot be told from one of a value it held).
struct Bound {
    const char *rowClass;
    double share;
};
const Bound kBounds[] = {
    // Not all: 13 of 22 to 18 of 26 on a machine at rest (sessions that the
    // status read's disconnection cut short among them), 28 of 31 with CI's
    // two cores shared with a busy program. The slower the program runs,
    // the more of the device's repeats come inside its later operations,
    // which then rightly cannot tell; what the share can say on any machine
    // is that some operation still ended well.
    {"sessions, every answer repeated, 0 ms late", 1.0},
    // 6 of 10 to 7 of 10: the repeats 50 ms or more after each "taken" come
    // after the refusal ends the save
    {"each \"taken\" repeated, a SET refused, 0 ms late", 0.9},
    // "One record repeated, a later read refused" has no share: the read
    // goes on past the refusal, and a keep-alive before it shows what it
    // read finds the line shifted wherever the repeat was taken as another
    // channel's record, so "cannot tell" is its honest ending there. Each
    // round's guarantees hold (uncertainReadThatFailsToo()): nothing shown
    // once the read says it cannot tell, one box, the connection kept.
};

EndingShares shares;

// The class's bound, or 2 (none) for a class without one.
double boundOf(const QString &rowClass)
{
    for (const Bound &b : kBounds) {
        if (rowClass == QLatin1String(b.rowClass))
            return b.share;
    }
    return 2.0;
}

// One place of a session: what its read and its save brought, and where in
// the session's boxes they end.
struct Visit {
    QString place;
    QStringList readBoxes;
    QStringList saveBoxes;
    bool saved = false;
    int boxesAfter = 0;   // the session's boxes up to the end of this visit
};

} // namespace

class TestRepeatFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void repeatedAnswers_data();
    void repeatedAnswers();
    void repeatsAtAnyDelay_data();
    void repeatsAtAnyDelay();
    void takenRepeatedThenRefused_data();
    void takenRepeatedThenRefused();
    void uncertainReadThatFailsToo_data();
    void uncertainReadThatFailsToo();
    void uncertainStatusChangesNoLaterRead();
    void slowDeviceRepeatsARecord_data();
    void slowDeviceRepeatsARecord();
    void lastTakenRepeatedThenRefused_data();
    void lastTakenRepeatedThenRefused();

private:
    QWidget *currentPage() const { return walk.currentPage(); }
    // A device of the model in a random state drawn from seed, its line
    // paced as a real line carries bytes (a repeat's first byte comes in
    // gapMs after its original ended), connected; null when it was not.
    CabledDevice *connectPlanted(const QString &model, quint32 seed);
    // A device of the model in a random state drawn from seed, connected;
    // the clean session twice, then once more with every answer repeated
    // gapMs after it and the device answering lateMs late; each place held
    // to what the clean line showed, and the session's operations counted
    // under rowClass.
    void repeatedSession(const QString &model, quint32 seed, int gapMs, int lateMs, const QString &rowClass);
    // One session: the status page, every read page and tab the device
    // offers (read, then saved unedited), and the command list, each
    // operation given boundMs. What each showed after its read, by place;
    // the visits in order. It ends early where the connection ended.
    QMap<QString, Values> session(int boundMs, QVector<Visit> *visits, QStringList *boxes);
    // The boxes since the last call.
    QStringList takeBoxes();
    bool stillConnected() const;
    // Clicks the shown Save and waits: its boxes.
    QStringList save(int boundMs);
    // The repeats still due gone out, the faults off, and one request sent
    // after them: a repeat that came after the row's operations is a stray
    // the line meets there. The boxes the request brought.
    QStringList flushRepeats(CabledDevice *d, int boundMs, bool *flushed);
    // The time a frame under way is let finish, the program's own.
    void programLineQuiet();

    WindowFixture *f = nullptr;
    PageWalker walk;
};

void TestRepeatFaults::init()
{
    f = new WindowFixture;
    // The status page's own refresh stays out of the rows: only the reads
    // and saves a row makes meet its faults.
    f->timing.set(Timing::StatusRefresh, TestTime::ms(3600000));
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
}

void TestRepeatFaults::cleanup()
{
    delete f;
    f = nullptr;
}

void TestRepeatFaults::cleanupTestCase()
{
    shares.report();
    const QStringList over = shares.overBound(boundOf);
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char('\n'))));
}

QStringList TestRepeatFaults::takeBoxes()
{
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

bool TestRepeatFaults::stillConnected() const
{
    return f->labelText("serialStatus_label") == QLatin1String(kCabledConnected);
}

QStringList TestRepeatFaults::save(int boundMs)
{
    QPushButton *button = walk.shownSaveButton();
    if (!button)
        return {QStringLiteral("no Save button shown")};
    takeBoxes();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!f->waitIdle(boundMs))
        return {QStringLiteral("the save did not end")};
    return takeBoxes();
}

void TestRepeatFaults::programLineQuiet()
{
    f->timing.set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
}

QStringList TestRepeatFaults::flushRepeats(CabledDevice *d, int boundMs, bool *flushed)
{
    *flushed = QTest::qWaitFor([d] { return d->queuedWrites() == 0; }, boundMs);
    d->clearFaults();
    takeBoxes();
    if (!stillConnected())
        return {};
    if (!f->sendMarker())
        return {QStringLiteral("the request after the row did not end")};
    return takeBoxes();
}

QMap<QString, Values> TestRepeatFaults::session(int boundMs, QVector<Visit> *visits, QStringList *boxes)
{
    QMap<QString, Values> shown;
    takeBoxes();
    const auto visited = [&](Visit v) {
        *boxes += v.readBoxes + v.saveBoxes;
        v.boxesAfter = boxes->size();
        visits->append(v);
    };
    QTest::mouseClick(f->child<QPushButton>("status_btn"), Qt::LeftButton);
    Visit status{QStringLiteral("status"), {}, {}, false, 0};
    if (!f->waitIdle(boundMs))
        status.readBoxes << QStringLiteral("the read did not end");
    status.readBoxes += takeBoxes();
    shown.insert(status.place, shownValues(currentPage(), true));
    visited(status);
    if (!stillConnected())
        return shown;

    for (const char *entry : kEntries) {
        if (!f->child<QPushButton>(entry)->isVisibleTo(f->window))
            continue;
        QTest::mouseClick(f->child<QPushButton>(entry), Qt::LeftButton);
        Visit page{QLatin1String(entry), {}, {}, false, 0};
        if (!f->waitIdle(boundMs))
            page.readBoxes << QStringLiteral("the read did not end");
        page.readBoxes += takeBoxes();
        QTabWidget *tabs = walk.shownTabs();
        for (int t = 0; stillConnected() && t < (tabs ? tabs->count() : 1); ++t) {
            if (tabs && (!tabs->isTabEnabled(t) || !tabs->tabBar()->isTabVisible(t)))
                continue;
            Visit v{PageWalker::place(entry, tabs, tabs ? t : -1), page.readBoxes, {}, false, 0};
            page.readBoxes.clear();
            if (tabs) {
                QTabBar *bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(t).center());
                if (!f->waitIdle(boundMs))
                    v.readBoxes << QStringLiteral("the read did not end");
                v.readBoxes += takeBoxes();
            }
            shown.insert(v.place, shownValues(currentPage(), false));
            if (stillConnected()) {
                v.saved = true;
                v.saveBoxes = save(boundMs);
            }
            visited(v);
        }
        if (!stillConnected())
            return shown;
    }

    auto *commands = f->child<QPushButton>("setting_btn");
    if (commands->isVisibleTo(f->window)) {
        QTest::mouseClick(commands, Qt::LeftButton);
        QTest::mouseClick(f->child<QPushButton>("readFromDevice_btn"), Qt::LeftButton);
        Visit v{QStringLiteral("commands"), {}, {}, false, 0};
        if (!f->waitIdle(boundMs))
            v.readBoxes << QStringLiteral("the read did not end");
        v.readBoxes += takeBoxes();
        shown.insert(v.place, shownValues(currentPage(), false));
        visited(v);
    }
    return shown;
}

CabledDevice *TestRepeatFaults::connectPlanted(const QString &model, quint32 seed)
{
    QRandomGenerator random(seed);
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    DeviceState::plantCabled(d, d->model().protocolVersion > 18, model == QLatin1String("RK44-D4"), random);
    d->setLinePacing(true);
    // A repeat the simulator's thread comes to up to kUnaskedLateMs late (a
    // loaded machine) still goes out: it meets the line near its own delay.
    d->setUnaskedLateness(kUnaskedLateMs);
    return f->connectCabled(d, QLatin1String(kPassword)) ? d : nullptr;
}

void TestRepeatFaults::repeatedSession(const QString &model, quint32 seed, int gapMs, int lateMs,
                                       const QString &rowClass)
{
    CabledDevice *d = connectPlanted(model, seed);
    QVERIFY2(d, "premise: the device connected on a clean line");

    // The clean session, twice: the second shows every tab as the last
    // read of each left it (a page's tabs share its widgets), and what a
    // status read shows twice alike is what it shows of the device, but for
    // its clock, which moves on.
    QVector<Visit> visits;
    QStringList boxes;
    const QMap<QString, Values> first = session(TestTime::ms(15000), &visits, &boxes);
    d->clearLog();
    QMap<QString, Values> clean = session(TestTime::ms(15000), &visits, &boxes);
    QVERIFY2(boxes.isEmpty() && stillConnected(),
             qPrintable(QStringLiteral("premise: the clean sessions brought: ") + boxes.join(QStringLiteral(" / "))));
    // The whole clean session's requests bound each faulty operation: more
    // than any one of them needs.
    const int requests = requestsIn(d->log());
    for (auto it = clean["status"].begin(); it != clean["status"].end();) {
        if (first["status"].value(it.key()) != it.value() || it.key().contains(QLatin1String("Time")))
            it = clean["status"].erase(it);
        else
            ++it;
    }
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    programLineQuiet();
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1").arg(gapMs), &error), qPrintable(error));
    if (lateMs > 0)
        QVERIFY2(d->addFault(QStringLiteral("slow=%1").arg(lateMs), &error), qPrintable(error));
    visits.clear();
    boxes.clear();
    const QMap<QString, Values> repeated = session(faultyBound(requests, lateMs), &visits, &boxes);
    const bool connected = stillConnected();
    bool flushed = false;
    const QStringList afterBoxes = flushRepeats(d, repeatsBound(gapMs, lateMs), &flushed);
    QVERIFY2(flushed, qPrintable(QStringLiteral("premise not met: %1 repeats still due").arg(d->queuedWrites())));
    const QString reached = repeatsReachedTheLine(d, kRepeatsReached);
    if (!reached.isEmpty())
        QSKIP(qPrintable(reached));
    boxes += afterBoxes;

    QStringList problems;
    if (!connected)
        problems << QStringLiteral("the connection ended with %1: \"%2\"")
                        .arg(visits.isEmpty() ? QStringLiteral("the session") : visits.last().place,
                             f->labelText("serialStatus_label"));
    const int notices = noticesIn(boxes);
    if (notices > 1)
        problems << QStringLiteral("the line-repeats notice came %1 times").arg(notices);
    const int noticeAt = int(std::find_if(boxes.begin(), boxes.end(), ShownValues::isLineRepeatsNotice) - boxes.begin());
    if (endingOf(afterBoxes) != Ending::Well)
        problems << QStringLiteral("the request after the session brought: ") + afterBoxes.join(QStringLiteral(" / "));
    int well = 0;
    int cannotTell = 0;
    for (const Visit &v : qAsConst(visits)) {
        // The read: the clean values, or a box that says the line could not
        // tell; a read that ended before the line's first stray (the notice
        // came after it) may show what it took, and does not stand.
        const QStringList wrong = differences(v.place, clean.value(v.place), repeated.value(v.place));
        const bool noticeLater = noticeAt >= v.boxesAfter - v.saveBoxes.size() && noticeAt < boxes.size();
        QStringList readProblems;
        const Ending read = ShownValues::readEnding(v.readBoxes, wrong, noticeLater, &readProblems);
        for (const QString &p : qAsConst(readProblems))
            problems << v.place + QStringLiteral(": ") + p;
        // A place whose read ended "cannot tell" shows none of it: what it
        // shows is what the page held before, which a rule of the device's
        // profile may have set since the clean read (an RK4487's channel
        // quantities are 1 until a read shows the device's); its Save sends
        // nothing (the device's settings below).
        ++(read == Ending::Well ? well : cannotTell);
        if (!v.saved)
            continue;
        const Ending saved = endingOf(v.saveBoxes);
        if (saved == Ending::Other)
            problems << v.place + QStringLiteral(": the save brought: ") + v.saveBoxes.join(QStringLiteral(" / "));
        // (The RK44-D4's Device Settings read in two operations, the status
        // and the page's own: its Save may follow the one that ended well.)
        // A save after a read that did not stand is refused, or says the
        // line could not tell (its checks met the line's first strays before
        // the program marked that read: nothing is written then either, as
        // the device's settings below show); never a good save.
        const bool twoReads = v.place == QLatin1String("deviceSetting_btn");
        if (read != Ending::Well && saved == Ending::Well && !twoReads)
            problems << v.place + QStringLiteral(": the save after a read that did not stand brought: ")
                            + v.saveBoxes.join(QStringLiteral(" / "));
        if (read == Ending::Well)
            ++(saved == Ending::Well ? well : cannotTell);
    }
    // The device holds what it held: no save wrote a value it was not read
    // with, and none went on after a box that says the line could not tell.
    problems += DeviceState::differences(settled, d->settingsSnapshot());
    qInfo("ENDING %s, %s, repeat %d ms | %d ended well, %d cannot tell | %d answers repeated, %d dropped as late",
          qPrintable(rowClass), qPrintable(model), gapMs, well, cannotTell, d->unaskedWritesSent(),
          d->unaskedWritesDropped());
    for (int i = 0; i < well; ++i)
        shares.add(rowClass, false);
    for (int i = 0; i < cannotTell; ++i)
        shares.add(rowClass, true);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestRepeatFaults::repeatedAnswers_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gapMs");   // silence between an answer and its repeat
    // Each read page, each with a prompt device and a repeat within 20 ms:
    // before the next request's answer, or right behind it.
    QTest::newRow("RK4487, LoRaWAN and gateway, 1 ms") << "RK4487" << 1;
    QTest::newRow("RK5277, General and LoRaWAN, 20 ms") << "RK5277" << 20;
    QTest::newRow("RK5587, gateway and Modbus channels, 10 ms") << "RK5587" << 10;
    QTest::newRow("RK44-P4, its tabs, in the same write") << "RK44-P4" << 0;
    QTest::newRow("RK44-D4, Device Settings, 20 ms") << "RK44-D4" << 20;
    QTest::newRow("RK4742, SMS and commands, 5 ms") << "RK4742" << 5;
}

void TestRepeatFaults::repeatedAnswers()
{
    QFETCH(QString, model);
    QFETCH(int, gapMs);
    repeatedSession(model, 76u * 131u + quint32(qHash(model)), gapMs, 0,
                    QStringLiteral("sessions, every answer repeated within 20 ms, a prompt device"));
}

void TestRepeatFaults::repeatsAtAnyDelay_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gapMs");    // silence between an answer and its repeat
    QTest::addColumn<int>("lateMs");   // how late the device answers each request
    // Whole sessions, where a late repeat comes while a later operation
    // runs: a device that answers at once, one 40 ms late (so that a repeat
    // comes before the next answer), and slow ones (150 and 300 ms, later
    // than a prompt device's next answer by far). The delays fall inside an
    // operation and past its end; the matrix (tst_repeatmatrix.cpp) meets
    // every delay at every lateness on each read place. The models take
    // turns; the slow devices are those with the fewest places.
    struct Row {
        const char *model;
        int late;
        int gap;
    };
    const Row rows[] = {
        {"RK5277", 0, 0},    {"RK5587", 0, 5},   {"RK44-P4", 0, 30},  {"RK4742", 0, 100},  {"RK4487", 0, 500},
        {"RK44-D4", 40, 1},  {"RK5277", 40, 20}, {"RK5587", 40, 50},  {"RK44-P4", 40, 200}, {"RK4742", 40, 500},
        {"RK4742", 150, 30}, {"RK5277", 150, 200}, {"RK5277", 300, 100}, {"RK4742", 300, 500},
    };
    for (const Row &r : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1, repeat %2 ms, answers %3 ms late").arg(r.model).arg(r.gap).arg(r.late)))
            << QString::fromLatin1(r.model) << r.gap << r.late;
}

void TestRepeatFaults::repeatsAtAnyDelay()
{
    QFETCH(QString, model);
    QFETCH(int, gapMs);
    QFETCH(int, lateMs);
    repeatedSession(model, 82u * 131u + quint32(qHash(model)) + quint32(gapMs), gapMs, lateMs,
                    QStringLiteral("sessions, every answer repeated, %1 ms late").arg(lateMs));
}

void TestRepeatFaults::takenRepeatedThenRefused_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("lateMs");
    for (const int late : {0, 40}) {
        for (const int gap : {0, 1, 5, 10, 20, 30, 50, 100, 200, 500})
            QTest::newRow(qPrintable(QStringLiteral("repeat %1 ms, answers %2 ms late").arg(gap).arg(late)))
                << gap << late;
    }
}

void TestRepeatFaults::takenRepeatedThenRefused()
{
    // A save of several SETs whose every "taken" comes twice, and whose
    // SET of the any-change report (typed anew) the device refuses: the
    // refusal named, or a box that says the line could not tell; never a
    // good save, and nothing written that the device did not hold.
    QFETCH(int, gapMs);
    QFETCH(int, lateMs);
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK4742"));
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setLinePacing(true);
    d->setUnaskedLateness(kUnaskedLateMs);
    QVERIFY2(f->connectCabled(d, QLatin1String(kPassword)), "premise: the device connected on a clean line");
    d->clearLog();
    QString premise;
    QVERIFY2(walk.open("application_btn", &premise), qPrintable(premise));
    const int requests = requestsIn(d->log());
    auto *report = f->child<QLineEdit>("regularlyReport_lineedit");
    report->setText(QStringLiteral("1000"));
    // The refusal as a clean line tells it.
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("refuse-set@0x1a"), &error), qPrintable(error));
    const QStringList refusal = save(TestTime::ms(15000));
    d->clearFaults();
    QVERIFY2(refusal.size() == 1 && refusal.first().contains(QLatin1String("Set Any Changes Report failed.")),
             qPrintable(QStringLiteral("premise: the clean line's refusal brought: ") + refusal.join(QStringLiteral(" / "))));
    programLineQuiet();
    const QMap<QString, QByteArray> before = d->settingsSnapshot();
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1@set").arg(gapMs), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("refuse-set@0x1a"), &error), qPrintable(error));
    if (lateMs > 0)
        QVERIFY2(d->addFault(QStringLiteral("slow=%1").arg(lateMs), &error), qPrintable(error));
    takeBoxes();
    f->child<QLabel>("actionStatus")->clear();
    d->clearLog();
    QTest::mouseClick(f->child<QPushButton>("applicationSave_btn"), Qt::LeftButton);
    QVERIFY2(f->waitIdle(faultyBound(3 * requests, lateMs)), "the save on the faulty line did not end");
    const QStringList boxes = takeBoxes();
    const QString footer = f->labelText("actionStatus");
    const int setsSent = d->requestCount(SimFrame::Set);
    bool flushed = false;
    const QStringList afterBoxes = flushRepeats(d, repeatsBound(gapMs, lateMs), &flushed);
    // (A save that wrote nothing meets no repeat of a "taken".)
    const bool repeated = flushed && (d->unaskedWritesSent() > 0 || setsSent == 0) && d->unaskedWritesDropped() == 0;
    // One box but the notice: the refusal, or one that says the line could
    // not tell; never a good save.
    const Ending ending = endingOf(boxes, refusal);
    qInfo("ENDING one kind of answer repeated (each \"taken\"), a SET refused, %d ms late, repeat %d ms | save %s",
          lateMs, gapMs, endingName(ending));
    // What the program guarantees holds on any line, the repeats there or not.
    QVERIFY2(boxes.size() - noticesIn(boxes) == 1 && ending != Ending::Other, qPrintable(boxes.join(QStringLiteral(" / "))));
    QVERIFY2(noticesIn(boxes + afterBoxes) <= 1, qPrintable((boxes + afterBoxes).join(QStringLiteral(" / "))));
    QVERIFY2(endingOf(afterBoxes) == Ending::Well, qPrintable(afterBoxes.join(QStringLiteral(" / "))));
    QVERIFY2(footer == QLatin1String("Failed"), qPrintable(QStringLiteral("the footer says: ") + footer));
    // The refused setting is as it was, and nothing else changed: the save
    // wrote back what the page read.
    const QStringList changed = DeviceState::differences(before, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    // The share counts only the saves that met the repeats they were made for.
    if (!repeated)
        QSKIP(qPrintable(repeatsMissed(d, QStringLiteral("the repeats"), flushed, QStringLiteral("the save"))));
    shares.add(QStringLiteral("each \"taken\" repeated, a SET refused, %1 ms late").arg(lateMs), ending != Ending::Well);
}

void TestRepeatFaults::uncertainReadThatFailsToo_data()
{
    QTest::addColumn<int>("round");
    for (int round = 1; round <= kOneRecordRounds; ++round)
        QTest::addRow("round %d", round) << round;
}

void TestRepeatFaults::uncertainReadThatFailsToo()
{
    // The Modbus channels read (eight records) on a line that has carried
    // no repeat yet: channel 1's record comes twice, 1 ms apart, and the
    // device refuses the fifth read of a channel. The repeat may be taken as
    // channel 2's record, its own record then a stray, and the line repeats
    // from there; or the repeat came before channel 2's read went out, a
    // stray of its own. From then on each record is asked until two answers
    // agree, so the refusal may meet a record asked again, which the device
    // answers next time. One box but the line-repeats notice: the refusal
    // named as a clean line names it, or one that says the line could not
    // tell; or none, and the channels shown as the clean line shows them.
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK5587"));
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setLinePacing(true);
    d->setUnaskedLateness(kUnaskedLateMs);
    QVERIFY2(f->connectCabled(d, QLatin1String(kPassword)), "premise: the device connected on a clean line");
    d->clearLog();
    QString premise;
    QVERIFY2(walk.open("channel_btn", &premise), qPrintable(premise));
    const int requests = requestsIn(d->log());
    const Values clean = shownValues(currentPage(), false);
    // The refusal as a clean line tells it.
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("refuse-get@0x2f+4*1"), &error), qPrintable(error));
    QVERIFY(walk.open("channel_btn"));
    const QStringList refusal = takeBoxes();
    QVERIFY2(refusal.size() == 1 && refusal.first().contains(QLatin1String("The device refused the read of Channel 5")),
             qPrintable(QStringLiteral("premise: the clean line's refusal brought: ") + refusal.join(QStringLiteral(" / "))));
    d->clearFaults();
    programLineQuiet();
    QVERIFY2(d->addFault(QStringLiteral("repeat=1@get:0x2f*1"), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("refuse-get@0x2f+4*1"), &error), qPrintable(error));
    takeBoxes();
    const int before = d->requestCount(SimFrame::Get, 0x2f);
    QTest::mouseClick(f->child<QPushButton>("channel_btn"), Qt::LeftButton);
    QVERIFY2(f->waitIdle(faultyBound(requests, 0)), "the read on the faulty line did not end");
    const QStringList boxes = takeBoxes();
    const Values shown = shownValues(currentPage(), false);
    const bool connected = stillConnected();
    bool flushed = false;
    const QStringList afterBoxes = flushRepeats(d, repeatsBound(1, 0), &flushed);
    const bool repeated = flushed && d->unaskedWritesSent() == 1 && d->unaskedWritesDropped() == 0;
    QStringList problems;
    Ending ending = Ending::Well;
    // A shift the line has not shown yet (the repeat taken as channel 2's
    // record) hands the refusal to the channel read after the one refused,
    // which it then names: a refusal of a channel is the refusal.
    const auto anyChannel = [](QStringList list) {
        for (QString &box : list)
            box.replace(QRegularExpression(QStringLiteral("Channel \\d+")), QStringLiteral("Channel N"));
        return list;
    };
    if (endingOf(anyChannel(boxes), anyChannel(refusal)) == Ending::Well && boxes.size() - noticesIn(boxes) == 1)
        ending = Ending::Well;   // the refusal named
    else
        ending = ShownValues::readEnding(boxes, differences(QStringLiteral("channels"), clean, shown),
                                         noticesIn(afterBoxes) > 0, &problems);
    qInfo("ENDING %s | %d channel reads | repeat %d ms late | notice %s | read %s", kOneRecordRepeated,
          d->requestCount(SimFrame::Get, 0x2f) - before, d->unaskedWritesMostLateMs(),
          noticesIn(boxes) > 0 ? "in the read" : noticesIn(afterBoxes) > 0 ? "after it" : "none",
          endingName(ending));
    if (!connected)
        problems << QStringLiteral("the connection ended with the read: ") + f->labelText("serialStatus_label");
    if (boxes.size() - noticesIn(boxes) > 1 || noticesIn(boxes + afterBoxes) > 1)
        problems << QStringLiteral("the read brought: ") + boxes.join(QStringLiteral(" / "));
    if (endingOf(afterBoxes) != Ending::Well)
        problems << QStringLiteral("the request after the row brought: ") + afterBoxes.join(QStringLiteral(" / "));
    // What the program guarantees holds on any line; the share counts only
    // the reads that met the one repeat they were made for.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    if (!repeated)
        QSKIP(qPrintable(repeatsMissed(d, QStringLiteral("the one repeat"), flushed, QStringLiteral("the read"))));
    shares.add(QLatin1String(kOneRecordRepeated), ending != Ending::Well);
}

void TestRepeatFaults::uncertainStatusChangesNoLaterRead()
{
    // A status read on a line that has carried no repeat yet: the protocol
    // version's answer comes twice, 1 ms apart, and the part number's read
    // (a whole text, any length) may take the repeat, its own answer left
    // over. Where the read ends saying the line could not tell, what it
    // took for the part number (the device's model flags among it) decides
    // nothing: the connection stays, and the General page then reads and
    // shows what it showed before.
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK5277"));
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setLinePacing(true);
    d->setUnaskedLateness(kUnaskedLateMs);
    QVERIFY2(f->connectCabled(d, QLatin1String(kPassword)), "premise: the device connected on a clean line");
    QString premise;
    QVERIFY2(walk.open("general_btn", &premise), qPrintable(premise));
    const Values before = shownValues(currentPage(), false);

    programLineQuiet();
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("repeat=1@get:0x70*1"), &error), qPrintable(error));
    QTest::mouseClick(f->child<QPushButton>("status_btn"), Qt::LeftButton);
    QVERIFY2(f->waitIdle(faultyBound(30, 0)), "the read on the faulty line did not end");
    const QStringList boxes = takeBoxes();
    QVERIFY2(stillConnected(), qPrintable(QStringLiteral("the connection ended with the status read: \"%1\"; it brought: %2")
                                              .arg(f->labelText("serialStatus_label"), boxes.join(QStringLiteral(" / ")))));
    QVERIFY(QTest::qWaitFor([d] { return d->queuedWrites() == 0; }, repeatsBound(1, 0)));
    // The guarantee of any line (the connection kept) is asserted above.
    if (d->unaskedWritesSent() != 1)
        QSKIP(qPrintable(repeatsMissed(d, QStringLiteral("the one repeat"), true, QString())));
    if (endingOf(boxes) != Ending::CannotTell)
        QSKIP(qPrintable(QStringLiteral("premise: the status read did not end \"cannot tell\" (it brought: [%1])")
                             .arg(boxes.join(QStringLiteral(" / ")))));
    QVERIFY2(boxes.size() - noticesIn(boxes) == 1, qPrintable(boxes.join(QStringLiteral(" / "))));
    d->clearFaults();

    QVERIFY(walk.open("general_btn"));
    const QStringList later = takeBoxes();
    QVERIFY2(endingOf(later) == Ending::Well && noticesIn(boxes + later) <= 1, qPrintable(later.join(QStringLiteral(" / "))));
    const QStringList changed = differences(QStringLiteral("general_btn"), before, shownValues(currentPage(), false));
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
}

void TestRepeatFaults::slowDeviceRepeatsARecord_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("lateMs");   // how late the device answers each request
    QTest::addColumn<int>("gapMs");    // silence between channel 1's record and its repeat
    QTest::newRow("RK5587, 150 ms late, repeat 30 ms") << "RK5587" << 150 << 30;
    QTest::newRow("RK4487, 300 ms late, repeat 30 ms") << "RK4487" << 300 << 30;
    QTest::newRow("RK5587, 100 ms late, repeat 50 ms") << "RK5587" << 100 << 50;
}

void TestRepeatFaults::slowDeviceRepeatsARecord()
{
    // The Modbus channels of a device that answers every request lateMs
    // late, channel 1's record repeated gapMs after it: the repeat comes
    // while channel 2's read waits, and may be taken in its place, its own
    // record then a stray. The read shows what the device holds, or it ends
    // saying the line could not tell and shows nothing; the unedited Save
    // after it writes nothing the device does not hold, and after a read
    // that stands it ends well or says the line could not tell.
    QFETCH(QString, model);
    QFETCH(int, lateMs);
    QFETCH(int, gapMs);
    CabledDevice *d = connectPlanted(model, 98u * 131u + quint32(lateMs));
    QVERIFY2(d, "premise: the device connected on a clean line");
    d->clearLog();
    QString premise;
    QVERIFY2(walk.open("channel_btn", &premise), qPrintable(premise));
    const int requests = requestsIn(d->log());
    const Values clean = shownValues(currentPage(), false);
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    programLineQuiet();
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("slow=%1").arg(lateMs), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1@get:0x2f*1").arg(gapMs), &error), qPrintable(error));
    QTest::mouseClick(f->child<QPushButton>("channel_btn"), Qt::LeftButton);
    QVERIFY2(f->waitIdle(faultyBound(requests, lateMs)), "the read on the faulty line did not end");
    const QStringList readBoxes = takeBoxes();
    const Values shown = shownValues(currentPage(), false);
    QVERIFY2(stillConnected(), qPrintable(QStringLiteral("the connection ended with the read: ") + f->labelText("serialStatus_label")));
    const QStringList saveBoxes = save(faultyBound(3 * requests, lateMs));
    bool flushed = false;
    const QStringList afterBoxes = flushRepeats(d, repeatsBound(gapMs, lateMs), &flushed);
    const bool repeated = flushed && d->unaskedWritesSent() == 1 && d->unaskedWritesDropped() == 0;

    QStringList problems;
    // A read that took the repeat on a line that had not shown it repeats
    // yet, its own record after it: the notice comes with the Save.
    const Ending read = ShownValues::readEnding(readBoxes, differences(QStringLiteral("channels"), clean, shown),
                                                noticesIn(saveBoxes + afterBoxes) > 0, &problems);
    const Ending saved = endingOf(saveBoxes);
    if (saved == Ending::Other)
        problems << QStringLiteral("the save brought: ") + saveBoxes.join(QStringLiteral(" / "));
    if (read != Ending::Well && saved != Ending::Refused)
        problems << QStringLiteral("the save after a read that did not stand brought: ")
                        + saveBoxes.join(QStringLiteral(" / "));
    if (noticesIn(readBoxes + saveBoxes + afterBoxes) > 1 || endingOf(afterBoxes) != Ending::Well)
        problems << QStringLiteral("the boxes: ") + (readBoxes + saveBoxes + afterBoxes).join(QStringLiteral(" / "));
    problems += DeviceState::differences(settled, d->settingsSnapshot());
    qInfo("ENDING one record repeated, the device slower than the repeat, %d ms late, repeat %d ms | read %s | save %s",
          lateMs, gapMs, endingName(read), endingName(saved));
    // What the program guarantees holds on any line; the share counts only
    // the rows that met the one repeat they were made for.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    if (!repeated)
        QSKIP(qPrintable(repeatsMissed(d, QStringLiteral("the one repeat"), flushed, QStringLiteral("the row"))));
    const QString rowClass = QStringLiteral("one record repeated, the device slower than the repeat");
    shares.add(rowClass, read != Ending::Well);
    if (read == Ending::Well)
        shares.add(rowClass, saved != Ending::Well);
}

void TestRepeatFaults::lastTakenRepeatedThenRefused_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");      // -1: the page itself
    QTest::addColumn<int>("lateMs");   // how late the device answers each SET
    QTest::addColumn<int>("gapMs");    // silence between the last but one "taken" and its repeat
    struct Place {
        const char *model, *entry;
        int tab;
    };
    const Place places[] = {{"RK5277", "general_btn", -1}, {"RK5587", "channel_btn", -1},
                            {"RK44-P4", "general_btn", 0}, {"RK4742", "application_btn", -1},
                            {"RK4487", "lorawan_btn", 0},  {"RK44-D4", "lorawan_btn", 0}};
    // Each model once, the two latenesses and the three delays in turn.
    const int gaps[] = {1, 30, 50};
    int turn = 0;
    for (const Place &p : places) {
        const int late = turn % 2 ? 300 : 150;
        const int gap = gaps[turn++ % 3];
        QTest::newRow(qPrintable(QStringLiteral("%1 %2%3, SETs %4 ms late, repeat %5 ms")
                                     .arg(QLatin1String(p.model), QLatin1String(p.entry))
                                     .arg(p.tab < 0 ? QString() : QStringLiteral(" tab %1").arg(p.tab))
                                     .arg(late)
                                     .arg(gap)))
            << QString::fromLatin1(p.model) << QString::fromLatin1(p.entry) << p.tab << late << gap;
    }
    // A save whose last SET has no read-back (the RK44-D4's threshold rule):
    // the repeat of the "taken" before it comes after the last SET went, as
    // its answer would; only the keep-alive after the write finds the
    // refusal that was its own.
    for (const int late : {150, 300}) {
        for (const int gap : {50, 100})
            QTest::newRow(qPrintable(QStringLiteral("RK44-D4 deviceSetting_btn, no read-back last, SETs %1 ms late, "
                                                    "repeat %2 ms")
                                         .arg(late)
                                         .arg(gap)))
                << QStringLiteral("RK44-D4") << QStringLiteral("deviceSetting_btn") << -1 << late << gap;
    }
}

void TestRepeatFaults::lastTakenRepeatedThenRefused()
{
    // An unedited save of several SETs, each answered lateMs late: the
    // last but one SET's "taken" comes again gapMs after it, while its
    // read-back waits, and the device refuses the last SET. The box names
    // the refused setting as a clean line's refusal does, or says the line
    // could not tell; never a good save, and the device holds what it held.
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(int, lateMs);
    QFETCH(int, gapMs);
    CabledDevice *d = connectPlanted(model, 98u * 257u + quint32(qHash(model)));
    QVERIFY2(d, "premise: the device connected on a clean line");
    const QByteArray entryName = entry.toLatin1();
    QString premise;
    QVERIFY2(walk.open(entryName.constData(), &premise), qPrintable(premise));
    if (tab >= 0)
        walk.clickTab(walk.shownTabs(), tab);
    // The SETs the save sends, in their order, from a clean save.
    d->clearLog();
    QStringList problems;
    walk.saveShown(entry, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("premise: the clean save brought: ") + problems.join(QLatin1Char('\n'))));
    const int requests = requestsIn(d->log());
    QList<int> sets;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction == SimLogEntry::In && e.type == SimFrame::Set)
            sets << e.id;
    }
    // Each row's place says in its name whether its last SET has a read-back.
    const QByteArray lastSet = d->log().isEmpty() ? QByteArray() : [&] {
        QByteArray payload;
        for (const SimLogEntry &e : d->log()) {
            if (e.direction == SimLogEntry::In && e.type == SimFrame::Set)
                payload = e.payload;
        }
        return payload;
    }();
    QVERIFY2(ParameterIds::readBackOf(lastSet).isEmpty() == QByteArray(QTest::currentDataTag()).contains("no read-back"),
             qPrintable(QStringLiteral("premise: the last SET is ") + lastSet.toHex()));
    QVERIFY2(sets.size() >= 2, qPrintable(QStringLiteral("premise: the save sends %1 SETs").arg(sets.size())));
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();
    const int last = sets.last();
    const QString refuseLast = QStringLiteral("refuse-set@0x%1+%2*1")
                                   .arg(last, 2, 16, QLatin1Char('0'))
                                   .arg(sets.mid(0, sets.size() - 1).count(last));
    // The refusal as a clean line tells it.
    QString error;
    QVERIFY2(d->addFault(refuseLast, &error), qPrintable(error));
    const QStringList refusal = save(TestTime::ms(15000));
    d->clearFaults();
    QVERIFY2(refusal.size() == 1 && refusal.first().contains(QLatin1String(" failed.")),
             qPrintable(QStringLiteral("premise: the clean line's refusal brought: ") + refusal.join(QStringLiteral(" / "))));

    programLineQuiet();
    QVERIFY2(d->addFault(QStringLiteral("slow=%1@set").arg(lateMs), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1@set+%2*1").arg(gapMs).arg(sets.size() - 2), &error),
             qPrintable(error));
    QVERIFY2(d->addFault(refuseLast, &error), qPrintable(error));
    f->child<QLabel>("actionStatus")->clear();
    d->clearLog();
    const QStringList boxes = save(faultyBound(requests, lateMs));
    const QString footer = f->labelText("actionStatus");
    const int setsSent = d->requestCount(SimFrame::Set);
    bool flushed = false;
    const QStringList afterBoxes = flushRepeats(d, repeatsBound(gapMs, lateMs), &flushed);
    // (A save that stopped before the last but one SET meets no repeat.)
    QVERIFY2(flushed && (d->unaskedWritesSent() == 1 || setsSent < sets.size() - 1) && d->unaskedWritesDropped() == 0,
             qPrintable(QStringLiteral("premise: the one repeat did not reach the line (%1 sent, %2 dropped as late)")
                            .arg(d->unaskedWritesSent())
                            .arg(d->unaskedWritesDropped())));
    const Ending ending = endingOf(boxes, refusal);
    qInfo("ENDING one \"taken\" repeated, the last SET refused, SETs %d ms late, repeat %d ms | save %s", lateMs, gapMs,
          endingName(ending));
    shares.add(QStringLiteral("one \"taken\" repeated, the last SET refused"), ending != Ending::Well);
    // One box but the notice: the refusal, or one that says the line could
    // not tell; never a good save.
    QVERIFY2(boxes.size() - noticesIn(boxes) == 1 && ending != Ending::Other, qPrintable(boxes.join(QStringLiteral(" / "))));
    QVERIFY2(noticesIn(boxes + afterBoxes) <= 1 && endingOf(afterBoxes) == Ending::Well,
             qPrintable((boxes + afterBoxes).join(QStringLiteral(" / "))));
    QVERIFY2(footer == QLatin1String("Failed"), qPrintable(QStringLiteral("the footer says: ") + footer));
    // The device holds what it held: the save wrote it back as read, and
    // the refused SET changed nothing.
    const QStringList changed = DeviceState::differences(settled, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRepeatFaults)
#include "tst_repeatfaults.moc"
