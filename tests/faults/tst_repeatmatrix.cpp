// Every answer of one cabled model repeated on the line, on every read page
// and tab it offers, through the real window and the real worker: each row
// reads one place and saves it unedited, first on a clean line and then with
// every answer repeated gapMs after it and the device answering each request
// lateMs late.
//
// What each row holds to, whatever the threads do:
//   - the faulty read shows what the clean one showed, or it ends with a box
//     that says the line could not tell and shows nothing it read; a read
//     that ended before the line's first stray (the line-repeats notice came
//     after it) may show what it took, and its part is then not read: its
//     Save refuses before it writes;
//   - the save leaves the device holding what the clean save left, or it
//     ends saying the line could not tell, or it refuses before it writes;
//     a save that follows a read that ended so refuses;
//   - the line-repeats notice comes at most once a connection;
//   - a second table does the same for saves the device refuses in part:
//     never a good save, nothing written the device did not hold.
// And what the program must still do on such a line: read and save. The
// operations are counted by class (the model, its lateness, the repeat
// delay), ended well or "cannot tell", and a class whose share of "cannot
// tell" reaches its bound fails (cleanupTestCase()): the repeats between
// operations, where most end well (below). A class the program ends
// "cannot tell" every time (every answer repeated sooner than a slow
// device's next answer: each operation meets more strays than one) has
// none, and its rows hold to the rest.
//
// Rows that show each class, not every combination: every place is read
// once with a prompt device (0 or 40 ms late) and once with a slow one (150
// or 300 ms, later than the next request's own answer on a prompt device
// would come), and each lateness meets every repeat delay on some place,
// the delays handed out in turn over all models' places.
//
// One run a model and a set of latenesses (KORVENA_REPEAT_MODEL, and
// KORVENA_REPEAT_LATE_MS: "0,40" or "150,300"; CTest runs one program once
// for each), so that they run side by side. The device answers each request
// as it comes, whether a repeat is still due or not, so a repeat may come
// after the answers of later requests. One window serves every row, each row
// with a fresh simulated device planted with a random state of its own and
// connected as a user connects a second device. The program's waits are
// shrunk as everywhere in the tests, but for the time a frame under way is
// let finish (LinkLineQuiet), which stays the program's own; the repeat
// delays and the lateness are the device's.

#include "tests/support/devicelog.h"
#include "tests/support/devicestate.h"
#include "tests/support/shownvalues.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <iterator>

namespace {

using ShownValues::Ending;
using ShownValues::EndingShares;
using ShownValues::Values;
using ShownValues::endingName;
using ShownValues::endingOf;
using ShownValues::noticesIn;
using ShownValues::shownValues;

// The model this run tests, as the simulator and the window name it.
const char *repeatModel()
{
    static const QByteArray model = qgetenv("KORVENA_REPEAT_MODEL");
    return model.constData();
}

// How late the device answers each request in this run's rows, in
// milliseconds: a prompt pair or a slow pair.
QList<int> repeatLates()
{
    QList<int> lates;
    for (const QString &ms : qEnvironmentVariable("KORVENA_REPEAT_LATE_MS").split(QLatin1Char(',')))
        lates << ms.trimmed().toInt();
    return lates;
}

const char kPassword[] = "123456";

// What a place's Save sends: nothing (it has none), one SET, or several.
enum class Save { None, OneSet, Sets };

// Where a read happens: the status page, the command list, a menu entry's
// own read (tab -1), or one tab of its page.
struct Place {
    const char *model;
    const char *entry;
    int tab;
    Save save;
    // The entry reads in two operations, the status and the page's own (the
    // RK44-D4's Device Settings): one may end uncertain, the other not.
    bool twoReads = false;
};

const char kStatus[] = "status_btn";
const char kCommands[] = "setting_btn";
constexpr Save None = Save::None;
constexpr Save One = Save::OneSet;
constexpr Save Sets = Save::Sets;

// Every read place of each model, as the window offers it (checked by
// placesAreEveryReadOffered()).
const Place kPlaces[] = {
    {"RK5277", kStatus, -1, None},          {"RK5277", "general_btn", -1, Sets},
    {"RK5277", kCommands, -1, None},

    {"RK5587", kStatus, -1, None},          {"RK5587", "general_btn", -1, Sets},
    {"RK5587", "general_btn", 0, Sets},     {"RK5587", "general_btn", 1, One},
    {"RK5587", "general_btn", 2, One},      {"RK5587", "channel_btn", -1, Sets},
    {"RK5587", kCommands, -1, None},

    {"RK44-P4", kStatus, -1, None},         {"RK44-P4", "general_btn", -1, Sets},
    {"RK44-P4", "general_btn", 0, Sets},    {"RK44-P4", "general_btn", 1, Sets},
    {"RK44-P4", "general_btn", 2, Sets},    {"RK44-P4", "general_btn", 3, Sets},
    {"RK44-P4", "lorawan_btn", -1, Sets},   {"RK44-P4", "lorawan_btn", 0, Sets},
    {"RK44-P4", "lorawan_btn", 1, One},

    {"RK4742", kStatus, -1, None},          {"RK4742", "general_btn", -1, Sets},
    {"RK4742", "application_btn", -1, Sets}, {"RK4742", kCommands, -1, None},

    {"RK4487", kStatus, -1, None},          {"RK4487", "general_btn", -1, Sets},
    {"RK4487", "general_btn", 0, Sets},     {"RK4487", "general_btn", 1, One},
    {"RK4487", "general_btn", 2, One},      {"RK4487", "lorawan_btn", -1, Sets},
    {"RK4487", "lorawan_btn", 0, Sets},     {"RK4487", "lorawan_btn", 1, Sets},
    {"RK4487", "lorawan_btn", 2, Sets},     {"RK4487", "channel_btn", -1, Sets},
    {"RK4487", kCommands, -1, None},

    {"RK44-D4", kStatus, -1, None},         {"RK44-D4", "lorawan_btn", -1, Sets},
    {"RK44-D4", "lorawan_btn", 0, Sets},    {"RK44-D4", "lorawan_btn", 1, One},
    {"RK44-D4", "deviceSetting_btn", -1, Sets, true},
};

// The menu entries whose pages read, in the order a user meets them.
const char *const kEntries[] = {"general_btn", "application_btn", "lorawan_btn", "channel_btn",
                                "deviceSetting_btn"};

// The latenesses in pairs: a place meets one of each pair, in turn.
const int kPromptLates[] = {0, 40};
const int kSlowLates[] = {150, 300};
// The repeat delays each lateness meets. A prompt device's next answer comes
// within a few ms, a slow one's after its lateness: the delays fall before
// it, between it and the next, and after the read has ended.
const int kPromptGaps[] = {0, 1, 5, 10, 20, 30, 50, 100, 200, 500};
const int kSlowGaps[] = {0, 1, 10, 30, 100, 200, 500};

// A bound on an operation of the row on the faulty line, from its work: each
// request the clean line needed may be asked up to four times on a line that
// repeats, and the line put in step twice (a keep-alive, a login and a
// keep-alive each time), every exchange lateMs late.
// The share of the repeats a row asked for that must reach the line for
// the row to have tested what it says.
constexpr double kRepeatsReached = 0.75;

int faultyBound(int requests, int lateMs)
{
    return TestTime::ms(10000 + (4 * requests + 6) * (lateMs + 40));
}

// A bound on the repeats still due after the row's operations: the last of
// them comes gapMs after an answer lateMs late.
int repeatsBound(int gapMs, int lateMs)
{
    return TestTime::ms(5000 + 2 * (gapMs + lateMs));
}

// The values shown otherwise, the first few named (a page the window left
// differs in every value).
QStringList differences(const Values &before, const Values &after)
{
    QStringList d;
    int count = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value() && ++count <= 5)
            d << it.key() + QStringLiteral(" \"") + it.value() + QStringLiteral("\" -> \"") + after.value(it.key())
                    + QLatin1Char('"');
    }
    if (count > 5)
        d << QStringLiteral("... %1 values in all").arg(count);
    return d;
}

// The SETs in a device's log, by parameter id.
QList<int> setsIn(const QList<SimLogEntry> &log)
{
    QList<int> ids;
    for (const SimLogEntry &e : log) {
        if (e.direction == SimLogEntry::In && e.type == SimFrame::Set)
            ids << e.id;
    }
    return ids;
}

// The requests in a device's log.
int requestsIn(const QList<SimLogEntry> &log)
{
    return int(std::count_if(log.begin(), log.end(), [](const SimLogEntry &e) { return e.direction == SimLogEntry::In; }));
}

// The classes of this run's rows: a model's operations at one lateness, all
// repeat delays together, and each repeat delay alone (reported only).
QString lateClass(int lateMs)
{
    return QStringLiteral("%1, every answer repeated, %2 ms late").arg(QLatin1String(repeatModel())).arg(lateMs);
}

QString gapClass(int lateMs, int gapMs)
{
    return lateClass(lateMs) + QStringLiteral(", repeat %1 ms").arg(gapMs);
}

// The share of a class's operations ending "cannot tell" at which the class
// fails: above what runs of every model measured, below what a program that
// gives up on a line once it repeats ends with. Every answer repeated within
// an operation ends it "cannot tell" mostly (it meets more strays than one):
// an RK44-D4 or RK44-P4 with a prompt device ends well at times (a fifth to
// a third "cannot tell"), an RK4487 seldom (four in seven to all), the rest
// never; with a handful of operations a run, too few to bound without
// failing now and then by chance, those classes have none. What a line that
// has repeated must still allow, reads and saves that end well, is bounded
// where the repeats come between operations, for every model: every answer
// repeated later than an operation takes, a prompt device, none "cannot
// tell" of any model's in any run.
const char kBetweenOperations[] = "every answer repeated after the operation, a prompt device";
const double kBetweenOperationsBound = 0.5;

double boundOf(const QString &rowClass)
{
    return rowClass.endsWith(QLatin1String(kBetweenOperations)) ? kBetweenOperationsBound : 2.0;
}

EndingShares shares;

// One operation of a row with every answer repeated gapMs after it, the
// device lateMs late: counted in its lateness's class and its delay's.
void count(int lateMs, int gapMs, Ending ending)
{
    shares.add(lateClass(lateMs), ending != Ending::Well);
    shares.add(gapClass(lateMs, gapMs), ending != Ending::Well);
}

} // namespace

class TestRepeatMatrix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void placesAreEveryReadOffered();
    void repeatedAt_data();
    void repeatedAt();
    void refusedInPart_data();
    void refusedInPart();

private:
    // A device of the model with a random state of its own, connected.
    CabledDevice *connectFresh(quint32 seed);
    // Reads the place as a user does (the page opened first when a tab is
    // read); false when the read did not end.
    bool read(const Place &place, bool reopen, int boundMs = TestTime::ms(15000));
    // Saves the shown page or tab unedited; the boxes it brought.
    QStringList save(int boundMs = TestTime::ms(15000));
    // The faults on, the time a frame under way is let finish the program's
    // own; false when the device did not take them.
    bool faultsOn(CabledDevice *d, int gapMs, int lateMs);
    void faultsOff(CabledDevice *d);
    // With the line shown to repeat: the device repeats every answer later
    // than an operation takes; the place read and saved again. What went
    // wrong is added to problems.
    void repeatsBetweenOperations(CabledDevice *d, const Place &where, const Values &clean,
                                  const QMap<QString, QByteArray> &settled, qint64 cleanMs, int readRequests,
                                  QStringList *problems);
    // The repeats still due gone out, the faults off, and one request sent
    // after them: a repeat that came after the row's operations is a stray
    // the line meets there. The boxes the request brought.
    QStringList flushRepeats(CabledDevice *d, int gapMs, int lateMs, bool *flushed);
    static QString placeName(const Place &place);
    void addRows(bool savesOnly);

    WindowFixture *f = nullptr;
    PageWalker walk;
    QString model = QString::fromLatin1(repeatModel());
};

void TestRepeatMatrix::initTestCase()
{
    QVERIFY2(*repeatModel() && qEnvironmentVariableIsSet("KORVENA_REPEAT_LATE_MS"),
             "KORVENA_REPEAT_MODEL names the model to test, KORVENA_REPEAT_LATE_MS how late its device answers "
             "(\"0,40\" or \"150,300\")");
    f = new WindowFixture;
    // The status page's own refresh stays out of the rows: only the reads
    // and saves a row makes meet its faults.
    f->timing.set(Timing::StatusRefresh, TestTime::ms(3600000));
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
}

void TestRepeatMatrix::cleanupTestCase()
{
    delete f;
    f = nullptr;
    shares.report();
    const QStringList over = shares.overBound(boundOf);
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char('\n'))));
}

void TestRepeatMatrix::cleanup()
{
    // A row that failed may have left an operation running on the faulty
    // line; it ends before the next row connects.
    f->waitIdle(faultyBound(200, 300));
    // The next row meets a clean line and shrunk waits.
    for (SimPort *p : f->sim->ports()) {
        if (auto *d = qobject_cast<CabledDevice *>(p))
            faultsOff(d);
    }
    f->boxes.seen.clear();
}

QString TestRepeatMatrix::placeName(const Place &place)
{
    if (place.tab < 0)
        return QLatin1String(place.entry);
    return QStringLiteral("%1 tab %2").arg(QLatin1String(place.entry)).arg(place.tab);
}

CabledDevice *TestRepeatMatrix::connectFresh(quint32 seed)
{
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    QRandomGenerator random(seed);
    DeviceState::plantCabled(d, d->model().protocolVersion > 18, model == QLatin1String("RK44-D4"), random);
    // Paced, as a real line carries bytes: a repeat's first byte comes in
    // gapMs after its original ended.
    d->setLinePacing(true);
    // A repeat the simulator's thread comes to up to 20 ms late (a loaded
    // machine) still goes out: it meets the line at a delay near its own,
    // and the rows judge every delay alike.
    d->setUnaskedLateness(20);
    f->boxes.seen.clear();
    if (!f->connectCabled(d, QLatin1String(kPassword)))
        return nullptr;
    if (!f->boxes.seen.isEmpty()) {
        qWarning("the connection brought boxes: %s", qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
        return nullptr;
    }
    return d;
}

bool TestRepeatMatrix::read(const Place &place, bool reopen, int boundMs)
{
    if (place.entry == QLatin1String(kCommands)) {
        if (reopen)
            QTest::mouseClick(f->child<QPushButton>(kCommands), Qt::LeftButton);
        QTest::mouseClick(f->child<QPushButton>("readFromDevice_btn"), Qt::LeftButton);
        return f->waitIdle(boundMs);
    }
    if (place.tab < 0 || reopen) {
        QTest::mouseClick(f->child<QPushButton>(place.entry), Qt::LeftButton);
        if (!f->waitIdle(boundMs))
            return false;
        if (place.tab < 0)
            return true;
    }
    QTabWidget *tabs = walk.shownTabs();
    if (!tabs)
        return false;
    // A click on the shown tab reads it again.
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(place.tab).center());
    return f->waitIdle(boundMs) && tabs->currentIndex() == place.tab;
}

QStringList TestRepeatMatrix::save(int boundMs)
{
    QPushButton *button = walk.shownSaveButton();
    if (!button)
        return {QStringLiteral("no Save button shown")};
    f->boxes.seen.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!f->waitIdle(boundMs))
        return {QStringLiteral("the save did not end")};
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

bool TestRepeatMatrix::faultsOn(CabledDevice *d, int gapMs, int lateMs)
{
    f->timing.set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
    return d->addFault(QStringLiteral("repeat=%1").arg(gapMs))
           && (lateMs == 0 || d->addFault(QStringLiteral("slow=%1").arg(lateMs)));
}

void TestRepeatMatrix::faultsOff(CabledDevice *d)
{
    d->clearFaults();
    f->timing.set(Timing::LinkLineQuiet, qMax(1, Timing::table().at(Timing::LinkLineQuiet).defaultMs / 100));
}

QStringList TestRepeatMatrix::flushRepeats(CabledDevice *d, int gapMs, int lateMs, bool *flushed)
{
    *flushed = QTest::qWaitFor([d] { return d->queuedWrites() == 0; }, repeatsBound(gapMs, lateMs));
    d->clearFaults();
    f->boxes.seen.clear();
    if (!f->sendMarker())
        return {QStringLiteral("the request after the row did not end")};
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

void TestRepeatMatrix::placesAreEveryReadOffered()
{
    // The table above lists every place the window reads for this model:
    // each page the menu shows, its own read and each tab a user can click.
    QVERIFY(connectFresh(82u));
    QStringList offered{QLatin1String(kStatus)};
    for (const char *entry : kEntries) {
        if (!f->child<QPushButton>(entry)->isVisibleTo(f->window))
            continue;
        QVERIFY(walk.open(entry));
        offered << QLatin1String(entry);
        QTabWidget *tabs = walk.shownTabs();
        for (int t = 0; tabs && t < tabs->count(); ++t) {
            if (tabs->isTabEnabled(t) && tabs->tabBar()->isTabVisible(t))
                offered << placeName({repeatModel(), entry, t, None});
        }
    }
    if (f->child<QPushButton>(kCommands)->isVisibleTo(f->window))
        offered << QLatin1String(kCommands);
    QStringList listed;
    for (const Place &p : kPlaces) {
        if (model == QLatin1String(p.model))
            listed << placeName(p);
    }
    QVERIFY2(listed == offered, qPrintable(QStringLiteral("listed: ") + listed.join(QStringLiteral(", "))
                                            + QStringLiteral("\noffered: ") + offered.join(QStringLiteral(", "))));
}

void TestRepeatMatrix::addRows(bool savesOnly)
{
    QTest::addColumn<int>("place");    // in kPlaces
    QTest::addColumn<int>("gapMs");    // silence between an answer and its repeat
    QTest::addColumn<int>("lateMs");   // how late the device answers each request
    const QList<int> lates = repeatLates();
    // Over every model's places in the table's order, whichever model runs:
    // the places take the latenesses of each pair in turn, and each
    // lateness takes its delays in turn, so that every delay meets every
    // lateness across the models.
    QMap<int, int> nextGap;
    int turn = 0;
    for (int i = 0; i < int(std::size(kPlaces)); ++i) {
        const Place &p = kPlaces[i];
        if (savesOnly && p.save != Save::Sets)
            continue;
        const int pair = turn++ % 2;
        for (const int late : {kPromptLates[pair], kSlowLates[pair]}) {
            const bool prompt = late == kPromptLates[pair];
            const int gapCount = prompt ? int(std::size(kPromptGaps)) : int(std::size(kSlowGaps));
            const int gap = (prompt ? kPromptGaps : kSlowGaps)[nextGap[late]++ % gapCount];
            if (model != QLatin1String(p.model) || !lates.contains(late))
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1, repeat %2 ms, answers %3 ms late")
                                         .arg(placeName(p)).arg(gap).arg(late)))
                << i << gap << late;
        }
    }
}

void TestRepeatMatrix::repeatedAt_data()
{
    addRows(false);
}

void TestRepeatMatrix::repeatedAt()
{
    QFETCH(int, place);
    QFETCH(int, gapMs);
    QFETCH(int, lateMs);
    const Place &where = kPlaces[place];
    const bool status = where.entry == QLatin1String(kStatus);
    const bool saves = where.save != Save::None;

    CabledDevice *d = connectFresh(quint32(qHash(QString::fromLatin1(QTest::currentDataTag()))));
    QVERIFY2(d, "premise: the device connected on a clean line");
    // The clean line: read, saved unedited, read again. What the second
    // read shows is what the device holds after the save.
    d->clearLog();
    QVERIFY2(read(where, true), "premise: the clean read ended");
    Values live;
    QElapsedTimer took;
    qint64 cleanMs = 0;
    if (status) {
        // The status page's live values move between two reads.
        live = shownValues(walk.currentPage(), true);
    } else if (saves) {
        took.start();
        const QStringList boxes = save();
        cleanMs = took.elapsed();
        QVERIFY2(boxes.isEmpty(), qPrintable(QStringLiteral("premise: the clean save brought: ") + boxes.join(QLatin1Char('\n'))));
    }
    d->clearLog();
    took.start();
    QVERIFY2(read(where, false), "premise: the clean read ended");
    cleanMs = qMax(cleanMs, took.elapsed());
    QVERIFY2(f->boxes.seen.isEmpty(),
             qPrintable(QStringLiteral("premise: the clean read brought: ") + f->boxes.seen.join(QLatin1Char('\n'))));
    const int readRequests = requestsIn(d->log());
    Values clean = shownValues(walk.currentPage(), status);
    for (auto it = clean.begin(); status && it != clean.end();) {
        if (live.value(it.key()) != it.value() || it.key().contains(QLatin1String("Time")))
            it = clean.erase(it);
        else
            ++it;
    }
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    // The same read and save with every answer repeated.
    QVERIFY(faultsOn(d, gapMs, lateMs));
    f->boxes.seen.clear();
    QVERIFY2(read(where, false, faultyBound(readRequests, lateMs)), "the read on the faulty line did not end");
    const QStringList readBoxes = f->boxes.seen;
    f->boxes.seen.clear();
    const Values shown = shownValues(walk.currentPage(), status);
    // A read that cannot tell ends the read, not the connection.
    const QString connection = f->labelText("serialStatus_label");
    const bool connected = connection == QLatin1String(ShownValues::kCabledConnected);
    d->clearLog();
    const QStringList saveBoxes = saves && connected ? save(faultyBound(readRequests * 3, lateMs)) : QStringList();
    const int written = setsIn(d->log()).size();
    bool flushed = false;
    const QStringList afterBoxes = connected ? flushRepeats(d, gapMs, lateMs, &flushed) : QStringList();
    if (!connected)
        flushed = QTest::qWaitFor([d] { return d->queuedWrites() == 0; }, repeatsBound(gapMs, lateMs));
    const int repeated = d->unaskedWritesSent();
    const int late = d->unaskedWritesDropped();
    faultsOff(d);
    // The premise: the device repeated its answers, and they reached the
    // line (on a machine loaded past what the simulator's thread keeps up
    // with, many may come too late and be dropped: the row then tested
    // less than it says).
    QVERIFY2(flushed, qPrintable(QStringLiteral("premise not met: %1 repeats still due").arg(d->queuedWrites())));
    const QString reached = repeatsReachedTheLine(d, kRepeatsReached);
    if (!reached.isEmpty())
        QSKIP(qPrintable(reached));

    QStringList problems;
    QStringList others;
    if (!connected) {
        problems << QStringLiteral("the connection ended with the read: \"%1\"").arg(connection);
        qInfo("ENDING %s | %s | read ended the connection", qPrintable(gapClass(lateMs, gapMs)), QTest::currentDataTag());
        count(lateMs, gapMs, Ending::CannotTell);
        QFAIL(qPrintable(problems.join(QLatin1Char('\n')) + QStringLiteral("; the read brought: ")
                         + readBoxes.join(QStringLiteral(" / "))));
    }
    // The read: the clean line's values, or a box that says the line could
    // not tell (once for each read of an entry that reads twice), and then
    // it shows nothing it read: the clean read's values stay. A read that
    // ended before the line's first stray may show what it took; the notice
    // comes after it, and its part is not read.
    const bool noticeLater = noticesIn(saveBoxes + afterBoxes) > 0;
    Ending readEnding = ShownValues::readEnding(readBoxes, differences(clean, shown), noticeLater, &problems);
    if (readBoxes.size() - noticesIn(readBoxes) > (where.twoReads ? 2 : 1))
        problems << QStringLiteral("the read brought: ") + readBoxes.join(QStringLiteral(" / "));
    const int notices = noticesIn(readBoxes + saveBoxes + afterBoxes);
    if (notices > 1)
        problems << QStringLiteral("the line-repeats notice came %1 times").arg(notices);
    // The save: what the clean save left, a box that says the line could
    // not tell, or a refusal before it writes. After a read that ended
    // "cannot tell" (or before the line's first stray, showing what it
    // took), a refusal before it writes; where the entry read twice, the
    // read the save writes may have been the certain one.
    Ending saveEnding = Ending::Well;
    if (saves) {
        saveEnding = endingOf(saveBoxes, {}, &others);
        if (saveEnding == Ending::Other)
            problems << QStringLiteral("the save brought: ") + saveBoxes.join(QStringLiteral(" / "));
        if (readEnding != Ending::Well && saveEnding != Ending::Refused && !where.twoReads)
            problems << QStringLiteral("the save after a read that did not stand brought: ")
                            + saveBoxes.join(QStringLiteral(" / "));
        if (saveEnding == Ending::Refused && written > 0)
            problems << QStringLiteral("written after the refusal: %1 SETs").arg(written);
    }
    if (endingOf(afterBoxes) != Ending::Well)
        problems << QStringLiteral("the request after the row brought: ") + afterBoxes.join(QStringLiteral(" / "));
    // The device holds what the clean save left: nothing written that it
    // did not hold.
    problems += DeviceState::differences(settled, d->settingsSnapshot());
    qInfo("ENDING %s | %s | read %s | save %s | %d repeated, %d dropped as late", qPrintable(gapClass(lateMs, gapMs)),
          QTest::currentDataTag(), endingName(readEnding), saves ? endingName(saveEnding) : "none", repeated, late);
    if (!problems.isEmpty()) {
        problems.prepend(QStringLiteral("the read brought: [%1]; the save: [%2]; the request after the row: [%3]; "
                                        "the window shows %4")
                             .arg(readBoxes.join(QStringLiteral(" / ")), saveBoxes.join(QStringLiteral(" / ")),
                                  afterBoxes.join(QStringLiteral(" / ")), walk.currentPage()->objectName()));
    }
    // The read counts; the save counts where the read let it write (a save
    // after a read that did not stand refuses by design).
    count(lateMs, gapMs, readEnding);
    if (saves && readEnding == Ending::Well)
        count(lateMs, gapMs, saveEnding);

    // Then, in the rows of a prompt device, the line that has shown it
    // repeats goes on repeating every answer, but later than an operation
    // takes: the repeats come between the user's operations, and each read
    // and save meets them before it begins, as strays of the one before it.
    // Each asks every value until two answers agree and ends well.
    if (lateMs <= kPromptLates[1]) {
        if (notices == 1)
            repeatsBetweenOperations(d, where, clean, settled, cleanMs, readRequests, &problems);
        else
            problems << QStringLiteral("premise: the line-repeats notice came before the repeats between operations");
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestRepeatMatrix::repeatsBetweenOperations(CabledDevice *d, const Place &where, const Values &clean,
                                                 const QMap<QString, QByteArray> &settled, qint64 cleanMs,
                                                 int readRequests, QStringList *rowProblems)
{
    const bool status = where.entry == QLatin1String(kStatus);
    const bool saves = where.save != Save::None;
    // An operation on the line that repeats asks each value twice and puts
    // the line in step twice: well within four times the clean one.
    const int gapMs = TestTime::ms(int(4 * cleanMs) + 200);
    const QString rowClass = QStringLiteral("%1, %2").arg(QLatin1String(repeatModel()), QLatin1String(kBetweenOperations));
    QVERIFY(faultsOn(d, gapMs, 0));
    f->boxes.seen.clear();
    QVERIFY2(read(where, false, faultyBound(readRequests, 0)), "the read between the repeats did not end");
    const QStringList readBoxes = f->boxes.seen;
    f->boxes.seen.clear();
    const Values shown = shownValues(walk.currentPage(), status);
    QVERIFY(QTest::qWaitFor([d] { return d->queuedWrites() == 0; }, repeatsBound(gapMs, 0)));
    const QStringList saveBoxes = saves ? save(faultyBound(readRequests * 3, 0)) : QStringList();
    bool flushed = false;
    const QStringList afterBoxes = flushRepeats(d, gapMs, 0, &flushed);
    faultsOff(d);
    QVERIFY2(flushed, "premise: the repeats went out");
    QStringList problems;
    // The line showed it repeats before: no notice now, and nothing a read
    // took before a first stray.
    const Ending readEnding = ShownValues::readEnding(readBoxes, differences(clean, shown), false, &problems);
    if (noticesIn(readBoxes) > 0)
        problems << QStringLiteral("the read brought: ") + readBoxes.join(QStringLiteral(" / "));
    const Ending saveEnding = endingOf(saveBoxes);
    if (saveEnding == Ending::Other || noticesIn(saveBoxes + afterBoxes) > 0)
        problems << QStringLiteral("the save brought: ") + saveBoxes.join(QStringLiteral(" / "));
    if (readEnding != Ending::Well && saves && saveEnding != Ending::Refused)
        problems << QStringLiteral("the save after a read that did not stand brought: ")
                        + saveBoxes.join(QStringLiteral(" / "));
    if (endingOf(afterBoxes) != Ending::Well)
        problems << QStringLiteral("the request after the row brought: ") + afterBoxes.join(QStringLiteral(" / "));
    problems += DeviceState::differences(settled, d->settingsSnapshot());
    qInfo("ENDING %s | %s | repeat %d ms | read %s | save %s", qPrintable(rowClass), QTest::currentDataTag(), gapMs,
          endingName(readEnding), saves ? endingName(saveEnding) : "none");
    shares.add(rowClass, readEnding != Ending::Well);
    if (saves && readEnding == Ending::Well)
        shares.add(rowClass, saveEnding != Ending::Well);
    for (const QString &p : qAsConst(problems))
        rowProblems->append(QStringLiteral("with the repeats between operations: ") + p);
}

void TestRepeatMatrix::refusedInPart_data()
{
    addRows(true);
}

void TestRepeatMatrix::refusedInPart()
{
    // A save of several SETs with every answer repeated, the device refusing
    // its second SET: never a good save.
    QFETCH(int, place);
    QFETCH(int, gapMs);
    QFETCH(int, lateMs);
    const Place &where = kPlaces[place];

    CabledDevice *d = connectFresh(quint32(qHash(QString::fromLatin1(QTest::currentDataTag()))));
    QVERIFY2(d, "premise: the device connected on a clean line");
    QVERIFY2(read(where, true), "premise: the clean read ended");
    // Which SETs the save sends, from a clean save.
    d->clearLog();
    const QStringList boxes = save();
    QVERIFY2(boxes.isEmpty(), qPrintable(QStringLiteral("premise: the clean save brought: ") + boxes.join(QLatin1Char('\n'))));
    const int saveRequests = requestsIn(d->log());
    const QList<int> sets = setsIn(d->log());
    // (Some states of a device make a save of several one SET: seen on the
    // RK44-P4's serial tab.)
    if (sets.size() < 2)
        QSKIP("the device's state makes this save one SET");
    // The refusal as a clean line tells it: the box that names the setting.
    const QString refuse = QStringLiteral("refuse-set@0x%1").arg(sets.at(1), 2, 16, QLatin1Char('0'));
    QString error;
    QVERIFY2(d->addFault(refuse, &error), qPrintable(error));
    const QStringList refusal = save();
    d->clearFaults();
    QVERIFY2(refusal.size() == 1 && refusal.first().contains(QLatin1String(" failed.")),
             qPrintable(QStringLiteral("premise: the clean line's refusal brought: ") + refusal.join(QStringLiteral(" / "))));
    QVERIFY2(read(where, false), "premise: the clean read ended");
    QVERIFY2(f->boxes.seen.isEmpty(),
             qPrintable(QStringLiteral("premise: the clean read brought: ") + f->boxes.seen.join(QLatin1Char('\n'))));
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    QVERIFY(faultsOn(d, gapMs, lateMs));
    QVERIFY2(d->addFault(refuse, &error), qPrintable(error));
    f->child<QLabel>("actionStatus")->clear();
    const QStringList saveBoxes = save(faultyBound(saveRequests, lateMs));
    const QString footer = f->labelText("actionStatus");
    const QString connection = f->labelText("serialStatus_label");
    QVERIFY2(connection == QLatin1String(ShownValues::kCabledConnected),
             qPrintable(QStringLiteral("the connection ended with the save: \"%1\"; the save brought: %2")
                            .arg(connection, saveBoxes.join(QStringLiteral(" / ")))));
    bool flushed = false;
    const QStringList afterBoxes = flushRepeats(d, gapMs, lateMs, &flushed);
    const int repeated = d->unaskedWritesSent();
    const int late = d->unaskedWritesDropped();
    faultsOff(d);
    QVERIFY2(flushed, qPrintable(QStringLiteral("premise not met: %1 repeats still due").arg(d->queuedWrites())));
    const QString reached = repeatsReachedTheLine(d, kRepeatsReached);
    if (!reached.isEmpty())
        QSKIP(qPrintable(reached));
    // One box but the notice: the refusal named as the clean line names
    // it, a box that says the line could not tell, or a refusal before
    // writing; never a good save.
    QStringList problems;
    const Ending ending = endingOf(saveBoxes, refusal);
    const int notices = noticesIn(saveBoxes + afterBoxes);
    if (saveBoxes.size() - noticesIn(saveBoxes) != 1 || ending == Ending::Other)
        problems << QStringLiteral("the save brought: ") + saveBoxes.join(QStringLiteral(" / "));
    if (notices > 1)
        problems << QStringLiteral("the line-repeats notice came %1 times").arg(notices);
    if (footer == QLatin1String("Success"))
        problems << QStringLiteral("the footer says Success");
    if (endingOf(afterBoxes) != Ending::Well)
        problems << QStringLiteral("the request after the row brought: ") + afterBoxes.join(QStringLiteral(" / "));
    // Nothing written that the device did not hold.
    problems += DeviceState::differences(settled, d->settingsSnapshot());
    qInfo("ENDING %s, a SET refused | %s | save %s | %d repeated, %d dropped as late", qPrintable(gapClass(lateMs, gapMs)),
          QTest::currentDataTag(), endingName(ending), repeated, late);
    shares.add(lateClass(lateMs) + QStringLiteral(", a SET refused"), ending != Ending::Well);
    shares.add(gapClass(lateMs, gapMs) + QStringLiteral(", a SET refused"), ending != Ending::Well);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRepeatMatrix)
#include "tst_repeatmatrix.moc"
