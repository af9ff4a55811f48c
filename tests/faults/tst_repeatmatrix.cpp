// Every answer of one cabled model repeated on the line, on every read page
// and tab it offers, through the real window and the real worker: each row
// reads one place and saves it unedited, first on a clean line and then with
// every answer repeated gapMs after it and the device answering each request
// lateMs late. The faulty read shows what the clean one showed, or it ends
// with the uncertain message and shows nothing it read; the save leaves the
// device holding what the clean save left, or it ends with the uncertain
// message; a save that follows an uncertain read writes nothing. A second
// table does the same for saves the device refuses in part: never a good
// save.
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
// shrunk as everywhere in the tests, but for the line's own waits against
// repeats, which stay as the program has them; the repeat delays and the
// lateness are the device's.

#include "tests/support/devicestate.h"
#include "tests/support/shownvalues.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <iterator>

namespace {

using ShownValues::Values;
using ShownValues::kNotRead;
using ShownValues::kUncertainRead;
using ShownValues::kUncertainWrite;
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

// A bound on a read or save on the faulty line: a repeating line's requests
// may each wait for a quiet line, or read on for their own answer.
const int kFaultyBound = TestTime::ms(90000);

QStringList differences(const Values &before, const Values &after)
{
    QStringList d;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            d << it.key() + QStringLiteral(" \"") + it.value() + QStringLiteral("\" -> \"") + after.value(it.key())
                    + QLatin1Char('"');
    }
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
    QStringList save();
    // The line's waits against repeats as the program has them, and the
    // faults on; false when the device did not take them.
    bool faultsOn(CabledDevice *d, int gapMs, int lateMs);
    void faultsOff(CabledDevice *d);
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
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
}

void TestRepeatMatrix::cleanupTestCase()
{
    delete f;
    f = nullptr;
}

void TestRepeatMatrix::cleanup()
{
    // A row that failed may have left an operation running on the faulty
    // line; it ends before the next row connects.
    f->waitIdle(kFaultyBound);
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

QStringList TestRepeatMatrix::save()
{
    QPushButton *button = walk.shownSaveButton();
    if (!button)
        return {QStringLiteral("no Save button shown")};
    f->boxes.seen.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!f->waitIdle(kFaultyBound))
        return {QStringLiteral("the save did not end")};
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

bool TestRepeatMatrix::faultsOn(CabledDevice *d, int gapMs, int lateMs)
{
    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, Timing::table().at(w).defaultMs);
    return d->addFault(QStringLiteral("repeat=%1").arg(gapMs))
           && (lateMs == 0 || d->addFault(QStringLiteral("slow=%1").arg(lateMs)));
}

void TestRepeatMatrix::faultsOff(CabledDevice *d)
{
    d->clearFaults();
    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, qMax(1, Timing::table().at(w).defaultMs / 100));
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
    QVERIFY(d);
    // The clean line: read, saved unedited, read again. What the second
    // read shows is what the device holds after the save.
    QVERIFY(read(where, true));
    Values live;
    if (status) {
        // The status page's live values move between two reads.
        live = shownValues(walk.currentPage(), true);
    } else if (saves) {
        const QStringList boxes = save();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
    }
    QVERIFY(read(where, false));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QLatin1Char('\n'))));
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
    d->clearLog();
    QVERIFY(read(where, false, kFaultyBound));
    const QStringList readBoxes = f->boxes.seen;
    f->boxes.seen.clear();
    const Values shown = shownValues(walk.currentPage(), status);
    const QStringList saveBoxes = saves ? save() : QStringList();
    const int written = setsIn(d->log()).size();
    QStringList problems;
    // The read: the clean line's values, or the uncertain message (once for
    // each read of an entry that reads twice), and then it shows nothing it
    // read: the clean read's values stay.
    const bool readUncertain = !readBoxes.isEmpty()
                               && std::all_of(readBoxes.begin(), readBoxes.end(), [](const QString &b) {
                                      return b.endsWith(QLatin1String(kUncertainRead));
                                  });
    if ((!readBoxes.isEmpty() && !readUncertain) || readBoxes.size() > (where.twoReads ? 2 : 1))
        problems << QStringLiteral("the read brought: ") + readBoxes.join(QStringLiteral(" / "));
    const QStringList wrong = differences(clean, shown);
    if (!wrong.isEmpty())
        problems << (readUncertain ? QStringLiteral("shown after the uncertain ending:")
                                   : QStringLiteral("shown with no box:"))
                 << wrong;
    // The save: no box, or the uncertain message. After an uncertain read,
    // a refusal that names what was not read, and nothing written; where
    // the entry read twice, the read the save writes may have been the
    // certain one, and the save then goes on as after a certain read.
    const bool refused = saveBoxes.size() == 1 && saveBoxes.first().contains(QLatin1String(kNotRead));
    const bool saveUncertain = saveBoxes.size() == 1 && saveBoxes.first().contains(QLatin1String(kUncertainWrite));
    if (readUncertain && saves && !refused && !(where.twoReads && (saveBoxes.isEmpty() || saveUncertain)))
        problems << QStringLiteral("the save after the uncertain read brought: ")
                        + saveBoxes.join(QStringLiteral(" / "));
    if (refused && written > 0)
        problems << QStringLiteral("written after the refusal: %1 SETs").arg(written);
    if (!readUncertain && !saveBoxes.isEmpty() && !saveUncertain)
        problems << QStringLiteral("the save brought: ") + saveBoxes.join(QStringLiteral(" / "));
    // The device holds what the clean save left: nothing written that it
    // did not hold.
    problems += DeviceState::differences(settled, d->settingsSnapshot());
    // The repeats still due (later than the read and the save) go out onto
    // a line no operation reads.
    QTRY_VERIFY_WITH_TIMEOUT(d->queuedWrites() == 0, TestTime::ms(5000));
    const int repeated = d->unaskedWritesSent();
    const int late = d->unaskedWritesDropped();
    faultsOff(d);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo("%d answers repeated, %d dropped as late; read %s, save %s", repeated, late,
          readUncertain ? "uncertain" : "clean",
          !saves ? "none" : saveBoxes.isEmpty() ? "clean" : refused ? "refused" : "uncertain");
    // The device repeated its answers: some went out (on a machine loaded
    // past what the simulator's thread keeps up with, all may come too late
    // and be dropped).
    QVERIFY(repeated + late > 0);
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
    QVERIFY(d);
    QVERIFY(read(where, true));
    // Which SETs the save sends, from a clean save.
    d->clearLog();
    const QStringList boxes = save();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
    const QList<int> sets = setsIn(d->log());
    // (Some states of a device make a save of several one SET: seen on the
    // RK44-P4's serial tab.)
    if (sets.size() < 2)
        QSKIP("the device's state makes this save one SET");
    QVERIFY(read(where, false));
    QVERIFY(f->boxes.seen.isEmpty());
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    QVERIFY(faultsOn(d, gapMs, lateMs));
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("refuse-set@0x%1").arg(sets.at(1), 2, 16, QLatin1Char('0')), &error),
             qPrintable(error));
    f->child<QLabel>("actionStatus")->clear();
    const QStringList saveBoxes = save();
    const QString status = f->labelText("actionStatus");
    // The device repeated its answers (a save ended by the refusal may end
    // before the first repeat is due).
    QTRY_VERIFY_WITH_TIMEOUT(d->queuedWrites() == 0, TestTime::ms(5000));
    const int repeated = d->unaskedWritesSent() + d->unaskedWritesDropped();
    faultsOff(d);
    // One box: the refusal, or the uncertain ending; never a good save.
    QVERIFY2(saveBoxes.size() == 1, qPrintable(saveBoxes.join(QStringLiteral(" / "))));
    QVERIFY2(saveBoxes.first().contains(QLatin1String("failed")) || saveBoxes.first().contains(QLatin1String(kUncertainWrite)),
             qPrintable(saveBoxes.first()));
    QVERIFY(status != QLatin1String("Success"));
    // Nothing written that the device did not hold.
    const QStringList changed = DeviceState::differences(settled, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    QVERIFY(repeated > 0);
}

QTEST_MAIN(TestRepeatMatrix)
#include "tst_repeatmatrix.moc"
