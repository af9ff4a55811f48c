// Where the line cannot tell a copy from an answer: rows through the real
// window and the real worker, with the device's own bytes checked after
// each. Six classes of a line that repeats one answer, each on six models,
// with the device answering 0, 40, 80, 150 or 300 ms late or at a lateness
// that wanders 0-300 ms from one request to the next (each model meets
// another lateness in each class, and each class every lateness):
//   - a save whose last "taken" comes again long after it (the line's first
//     repeat), then the place read with a record repeated while the next
//     record of its length is read, and saved unedited;
//   - the place read with its last answer repeated 25-40 ms after it (after
//     the read: the line's first stray comes with the Save, which refuses,
//     since the read may have taken it), and saved unedited;
//   - on a line that has repeated (and been read again since) and seen a
//     refused save, a save whose last-but-one "taken" comes again 75-100 ms
//     after it and whose last SET the device refuses;
//   - a save whose every "taken" comes again, its last SET refused;
//   - the place read with its last GET answered 150 ms later than the rest,
//     the GET before it (of the same length) repeated 1-50 ms after its
//     answer, and saved unedited;
//   - on a line that has repeated, the place read again and saved unedited:
//     both end well, and the save costs no more than each GET asked twice.
// What a row holds to: the read shows what the clean read showed, or ends
// with a box that says the line could not tell and shows nothing it read (a
// read that ended before the line's first stray may show what it took: the
// line-repeats notice comes after it, and its Save refuses); nothing is
// written that the device did not hold or the user typed; a refused setting
// is never called written; a box names the refused setting (as a clean
// line's refusal does) or says the line could not tell; the notice comes
// once a connection at most, and the connection stays. Which of the allowed
// endings a row meets depends on when the machine lets the threads run.
//
// And what the program must still do on such a line: read and save. Each
// class's operations are counted, ended well or "cannot tell" (or refused
// before writing because of the line), and a class whose share of "cannot
// tell" reaches its bound fails (cleanupTestCase()). The bounds are measured
// ones; a class that ends "cannot tell" by its own making (a read that took
// a copy on a clean line, its own answer after it) has none, and its rows
// hold to the rest.

#include "tests/support/devicestate.h"
#include "tests/support/shownvalues.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <iterator>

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

// A place of each model whose read takes records of one length one after
// the other and whose Save sends several SETs.
struct Place {
    const char *model;
    const char *entry;
    int tab;   // -1: the page itself
};
const Place kPlaces[] = {
    {"RK5277", "general_btn", -1}, {"RK5587", "channel_btn", -1}, {"RK44-P4", "general_btn", 0},
    {"RK4742", "application_btn", -1}, {"RK4487", "channel_btn", -1}, {"RK44-D4", "lorawan_btn", 0},
};
// How late the device answers; -1: 0-300 ms, wandering from one request to
// the next.
const int kLates[] = {0, 40, 80, 150, 300, -1};

// The classes, one a test function.
const char *const kClasses[] = {
    "a late copy of a save's \"taken\", then a record repeated",
    "a read's last answer repeated",
    "a \"taken\" repeated on a line that repeats, the last SET refused",
    "every \"taken\" repeated, the last SET refused",
    "the last read late after a repeat",
    "on a line that repeated, read and saved",
};

QString lateName(int lateMs)
{
    return lateMs < 0 ? QStringLiteral("0-300 ms wandering") : QStringLiteral("%1 ms late").arg(lateMs);
}

// The share of a class's operations ending "cannot tell" at which the class
// fails, by class: above what each of five runs of every row measured
// (beside it), below what a program that gives up on a line once it repeats
// ends with. Above 1: none, for a class that ends "cannot tell" every time by
// its own making.
const double kBounds[] = {
    0.35,  // 2 of 17 in each run
    0.8,   // 5 of 11 to 6 of 11: a read that ended before the line's first
           // stray stands for nothing, and its Save refuses
    0.5,   // 6 of 18 in each run
    2.0,   // every save: each SET writes what the device holds, so a
           // refusal beside a "taken" no request took cannot be told from
           // the device refusing a value it held
    0.6,   // 4 of 11 in each run
    0.5,   // none in any run
};
static_assert(std::size(kBounds) == std::size(kClasses), "a bound for each class");

double boundOf(const QString &rowClass)
{
    for (size_t i = 0; i < std::size(kClasses); ++i) {
        if (rowClass == QLatin1String(kClasses[i]))
            return kBounds[i];
    }
    return 2.0;
}

EndingShares shares;

// One GET of a read and the length the device answered it with.
struct Read {
    int id;
    int length;
};

// A read of the place on the faulty line: its boxes and what it showed.
struct PlaceRead {
    QStringList boxes;
    Values shown;
};

} // namespace

class TestDoubtfulAnswers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void readAfterALateCopyOfASave_data() { rows(0); }
    void readAfterALateCopyOfASave();
    void lastAnswerOfAReadRepeated_data() { rows(1); }
    void lastAnswerOfAReadRepeated();
    void refusedAfterARepeatedTaken_data() { rows(2); }
    void refusedAfterARepeatedTaken();
    void everyTakenRepeatedLastRefused_data() { rows(3); }
    void everyTakenRepeatedLastRefused();
    void lastReadLateAfterARepeat_data() { rows(4); }
    void lastReadLateAfterARepeat();
    void saveOnALineThatRepeated_data() { rows(5); }
    void saveOnALineThatRepeated();

private:
    // Six rows, one a model, the latenesses handed out in turn from the
    // class's own start.
    void rows(int shift);
    // The row's device planted and connected, the place read on a clean
    // line; its clean values, the reads it made and the SETs its unedited
    // Save sends (the Save made on the clean line too). False, with why in
    // premise, when the clean line did not give that.
    bool setUp(int seed);
    // The device answers late from now on, and a frame under way is let
    // finish as long as the program has it.
    void lateFromNow();
    // Reads the place again (its menu entry, its tab).
    PlaceRead readPlace();
    // Clicks the Save: its boxes.
    QStringList save();
    // The refusal of the Save's last SET as the clean line tells it (the
    // setting's box); the device holds what it held after.
    QStringList cleanRefusal();
    QString refuseLastSet() const;
    // Judges a read on the faulty line: its ending, the problems added.
    // later: the boxes of what came after it (a notice there tells a read
    // that ended before the line's first stray).
    Ending judgeRead(const PlaceRead &read, const QStringList &later, QStringList *problems) const;
    // Judges a Save after a read that ended so; expected: the boxes a clean
    // line brings too.
    Ending judgeSave(const QStringList &boxes, Ending read, const QStringList &expected, QStringList *problems) const;
    // The repeats still due gone out, the faults off, one request sent after
    // them (a late repeat is a stray the line meets there): its boxes, and
    // the premise that the repeats reached the line: some did, and none came
    // too late to go (a repeat of a request the program never sent, as a
    // SET after an operation that ended "cannot tell", is none).
    QStringList flushRepeats(QStringList *problems);
    // The device holds what it held after the clean Save; the connection
    // stayed, the notice came once at most.
    void holdsWhatItHeld(const QStringList &boxes, QStringList *problems);
    // Counted into the class's share once the row has met its premise (finish()).
    void count(Ending e) { rowEndings.append(e); }
    void finish(const QString &endings, const QStringList &problems);
    // The place read and saved unedited with the row's faults armed, both
    // judged and counted, the device's values checked.
    void readThenSave();
    QString fault(const QString &text);
    int bound() const;
    // The last read of the place that follows one of the same length
    // (index into reads, from 1), and how often its id came before it.
    int lastOfALength() const;
    int before(int index) const;

    WindowFixture *f = nullptr;
    PageWalker walk;
    CabledDevice *d = nullptr;
    Place place{};
    int placeIndex = 0;
    int classIndex = 0;
    int lateMs = 0;
    Values clean;
    QVector<Read> reads;
    QList<int> sets;
    int saveRequests = 0;
    int saveGets = 0;
    QMap<QString, QByteArray> settled;
    QString premise;
    // The SETs the device had received when the faults went on.
    int setsAtFaults = 0;
    QVector<Ending> rowEndings;
};

void TestDoubtfulAnswers::init()
{
    f = new WindowFixture;
    // The status page's own refresh stays out of the rows: only the reads
    // and saves a row makes meet its faults.
    f->timing.set(Timing::StatusRefresh, TestTime::ms(3600000));
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
    rowEndings.clear();
}

void TestDoubtfulAnswers::cleanup()
{
    delete f;
    f = nullptr;
    d = nullptr;
}

void TestDoubtfulAnswers::cleanupTestCase()
{
    shares.report();
    const QStringList over = shares.overBound(boundOf);
    QVERIFY2(over.isEmpty(), qPrintable(over.join(QLatin1Char('\n'))));
}

void TestDoubtfulAnswers::rows(int shift)
{
    QTest::addColumn<int>("placeIndex");
    QTest::addColumn<int>("lateMs");
    for (int i = 0; i < 6; ++i) {
        const int late = kLates[(i + shift) % 6];
        QTest::newRow(qPrintable(QStringLiteral("%1 %2%3, %4")
                                     .arg(QLatin1String(kPlaces[i].model), QLatin1String(kPlaces[i].entry))
                                     .arg(kPlaces[i].tab < 0 ? QString() : QStringLiteral(" tab %1").arg(kPlaces[i].tab))
                                     .arg(lateName(late))))
            << i << late;
    }
}

int TestDoubtfulAnswers::bound() const
{
    // Each request of the clean save (the longest operation of a row) may
    // be asked four times, and the line put in step twice, each exchange
    // as late as the device answers.
    const int late = lateMs < 0 ? 300 : lateMs;
    return TestTime::ms(10000 + (4 * qMax(saveRequests, reads.size()) + 6) * (late + 190));
}

bool TestDoubtfulAnswers::setUp(int seed)
{
    QFETCH(int, placeIndex);
    QFETCH(int, lateMs);
    this->placeIndex = placeIndex;
    classIndex = seed - 1;
    place = kPlaces[placeIndex];
    this->lateMs = lateMs;
    const QString model = QLatin1String(place.model);
    QRandomGenerator random(quint32(seed) * 7919u + quint32(this->placeIndex));
    d = f->sim->addCabledDevice(model);
    premise = QStringLiteral("premise: the device connected on a clean line");
    if (!d)
        return false;
    d->setPassword(kPassword);
    DeviceState::plantCabled(d, d->model().protocolVersion > 18, model == QLatin1String("RK44-D4"), random);
    d->setLinePacing(true);
    // A repeat the simulator's thread comes to up to 50 ms late (a loaded
    // machine) still goes out: what a row needs is the one repeat on the
    // line, and it holds whichever request the repeat meets.
    d->setUnaskedLateness(50);
    if (!f->connectCabled(d, QLatin1String(kPassword)))
        return false;
    d->clearLog();
    if (!walk.open(place.entry, &premise))
        return false;
    if (place.tab >= 0)
        walk.clickTab(walk.shownTabs(), place.tab);
    if (!f->boxes.seen.isEmpty()) {
        premise = QStringLiteral("premise: the clean read brought: ") + f->boxes.seen.join(QStringLiteral(" / "));
        return false;
    }
    clean = shownValues(walk.currentPage(), false);
    // The reads the place made, and the length of each answer.
    reads.clear();
    int pending = -1;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction == SimLogEntry::In && e.type == SimFrame::Get)
            pending = e.id;
        else if (e.direction == SimLogEntry::Out && e.type == (SimFrame::Get | SimFrame::ReplyFlag) && pending >= 0)
            reads.append({pending, int(e.payload.size())});
    }
    // The SETs an unedited Save sends, from a Save on the clean line.
    d->clearLog();
    QStringList problems;
    walk.saveShown(QString::fromLatin1(place.entry), &problems);
    if (!problems.isEmpty()) {
        premise = QStringLiteral("premise: the clean save brought: ") + problems.join(QStringLiteral(" / "));
        return false;
    }
    sets.clear();
    saveRequests = 0;
    saveGets = 0;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction != SimLogEntry::In)
            continue;
        ++saveRequests;
        if (e.type == SimFrame::Set)
            sets << e.id;
        if (e.type == SimFrame::Get)
            ++saveGets;
    }
    settled = d->settingsSnapshot();
    premise = QStringLiteral("premise: the clean save sends %1 SETs, the read %2 GETs").arg(sets.size()).arg(reads.size());
    return sets.size() >= 2 && reads.size() >= 2;
}

void TestDoubtfulAnswers::lateFromNow()
{
    setsAtFaults = d->requestCount(SimFrame::Set);
    f->timing.set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
    if (lateMs < 0)
        QCOMPARE(fault(QStringLiteral("wander=300")), QString());
    else if (lateMs > 0)
        QCOMPARE(fault(QStringLiteral("slow=%1").arg(lateMs)), QString());
}

QString TestDoubtfulAnswers::fault(const QString &text)
{
    QString error;
    d->addFault(text, &error);
    return error;
}

PlaceRead TestDoubtfulAnswers::readPlace()
{
    PlaceRead read;
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>(place.entry), Qt::LeftButton);
    if (!f->waitIdle(bound()))
        read.boxes << QStringLiteral("the read did not end");
    // A tab is read when it is clicked: the menu entry first shows another
    // tab where the place is one.
    QTabWidget *tabs = walk.shownTabs();
    if (place.tab >= 0 && tabs && f->labelText("serialStatus_label") == QLatin1String(kCabledConnected)) {
        QTabBar *bar = tabs->tabBar();
        if (tabs->currentIndex() == place.tab) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(place.tab == 0 ? 1 : 0).center());
            if (!f->waitIdle(bound()))
                read.boxes << QStringLiteral("the read did not end");
        }
        read.boxes += f->boxes.seen;
        f->boxes.seen.clear();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(place.tab).center());
        if (!f->waitIdle(bound()))
            read.boxes << QStringLiteral("the read did not end");
        // What the other tab's read said is no news of this place's: only a
        // notice it brought counts.
        read.boxes.erase(std::remove_if(read.boxes.begin(), read.boxes.end(),
                                        [](const QString &b) { return !ShownValues::isLineRepeatsNotice(b); }),
                         read.boxes.end());
    }
    read.boxes += f->boxes.seen;
    f->boxes.seen.clear();
    read.shown = shownValues(walk.currentPage(), false);
    return read;
}

QStringList TestDoubtfulAnswers::save()
{
    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    QPushButton *button = walk.shownSaveButton();
    if (!button)
        return {QStringLiteral("no Save button shown")};
    QTest::mouseClick(button, Qt::LeftButton);
    if (!f->waitIdle(bound()))
        return {QStringLiteral("the save did not end")};
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

Ending TestDoubtfulAnswers::judgeRead(const PlaceRead &read, const QStringList &later, QStringList *problems) const
{
    QStringList wrong;
    for (auto it = clean.cbegin(); it != clean.cend(); ++it) {
        if (read.shown.value(it.key()) != it.value())
            wrong << QStringLiteral("%1: \"%2\" shown for \"%3\"").arg(it.key(), read.shown.value(it.key()), it.value());
    }
    return ShownValues::readEnding(read.boxes, wrong, noticesIn(later) > 0, problems);
}

Ending TestDoubtfulAnswers::judgeSave(const QStringList &boxes, Ending read, const QStringList &expected,
                                      QStringList *problems) const
{
    const Ending ending = endingOf(boxes, expected);
    if (ending == Ending::Other)
        problems->append(QStringLiteral("the save brought: ") + boxes.join(QStringLiteral(" / ")));
    if (read != Ending::Well && ending != Ending::Refused && ending != Ending::Other)
        problems->append(QStringLiteral("the save after a read that did not stand brought: ")
                         + boxes.join(QStringLiteral(" / ")));
    return ending;
}

QStringList TestDoubtfulAnswers::cleanRefusal()
{
    const QString refuseLast = refuseLastSet();
    const QString error = fault(refuseLast);
    if (!error.isEmpty())
        return {error};
    const QStringList refusal = save();
    d->clearFaults();
    return refusal;
}

QString TestDoubtfulAnswers::refuseLastSet() const
{
    return QStringLiteral("refuse-set@0x%1+%2*1")
        .arg(sets.last(), 2, 16, QLatin1Char('0'))
        .arg(sets.mid(0, sets.size() - 1).count(sets.last()));
}

void TestDoubtfulAnswers::readThenSave()
{
    const PlaceRead read = readPlace();
    const QStringList saved = save();
    QStringList problems;
    const QStringList after = flushRepeats(&problems);
    const Ending shown = judgeRead(read, saved + after, &problems);
    const Ending second = judgeSave(saved, shown, {}, &problems);
    holdsWhatItHeld(read.boxes + saved + after, &problems);
    count(shown);
    if (shown == Ending::Well)
        count(second);
    finish(QStringLiteral("read %1 | save %2").arg(endingName(shown), endingName(second)), problems);
}

QStringList TestDoubtfulAnswers::flushRepeats(QStringList *problems)
{
    const int late = lateMs < 0 ? 300 : lateMs;
    const bool flushed = QTest::qWaitFor([this] { return d->queuedWrites() == 0; }, TestTime::ms(5000 + 2 * late + 1200));
    const int sent = d->unaskedWritesSent();
    // A row whose repeats follow SETs meets none where the program wrote
    // nothing.
    const bool wrote = d->requestCount(SimFrame::Set) > setsAtFaults;
    if (!flushed || (sent == 0 && wrote) || d->unaskedWritesDropped() > 0)
        problems->prepend(QStringLiteral("premise not met: the repeats asked for did not reach the line (%1 sent, %2 dropped "
                                         "as late, %3 still due)")
                              .arg(sent)
                              .arg(d->unaskedWritesDropped())
                              .arg(d->queuedWrites()));
    d->clearFaults();
    f->boxes.seen.clear();
    if (f->labelText("serialStatus_label") != QLatin1String(kCabledConnected) || !f->sendMarker())
        return {};
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    if (endingOf(boxes) != Ending::Well)
        problems->append(QStringLiteral("the request after the row brought: ") + boxes.join(QStringLiteral(" / ")));
    return boxes;
}

void TestDoubtfulAnswers::holdsWhatItHeld(const QStringList &boxes, QStringList *problems)
{
    const QString connection = f->labelText("serialStatus_label");
    if (connection != QLatin1String(kCabledConnected))
        problems->append(QStringLiteral("the connection ended: \"%1\"").arg(connection));
    if (noticesIn(boxes) > 1)
        problems->append(QStringLiteral("the line-repeats notice came %1 times").arg(noticesIn(boxes)));
    *problems += DeviceState::differences(settled, d->settingsSnapshot());
}

void TestDoubtfulAnswers::finish(const QString &endings, const QStringList &problems)
{
    qInfo("ENDING %s | %s | %s", kClasses[classIndex], QTest::currentDataTag(), qPrintable(endings));
    // What the program guarantees holds on any line, the repeats there or
    // not. A row whose repeats did not reach the line (the simulator's
    // thread came to them late) tested less than it says: it says so, and
    // its endings are not counted.
    QStringList premises;
    QStringList findings;
    for (const QString &problem : problems)
        (problem.startsWith(QLatin1String("premise")) ? premises : findings) << problem;
    QVERIFY2(findings.isEmpty(), qPrintable((premises + findings).join(QLatin1Char('\n'))));
    if (!premises.isEmpty())
        QSKIP(qPrintable(premises.join(QStringLiteral(" / "))));
    for (const Ending e : qAsConst(rowEndings))
        shares.add(QLatin1String(kClasses[classIndex]), e != Ending::Well);
}

int TestDoubtfulAnswers::lastOfALength() const
{
    for (int i = reads.size() - 1; i >= 1; --i) {
        if (reads.at(i).length == reads.at(i - 1).length)
            return i;
    }
    return -1;
}

int TestDoubtfulAnswers::before(int index) const
{
    int n = 0;
    for (int i = 0; i < index; ++i)
        n += reads.at(i).id == reads.at(index).id ? 1 : 0;
    return n;
}

void TestDoubtfulAnswers::readAfterALateCopyOfASave()
{
    // The line's first repeat: the unedited Save's last "taken" comes again
    // 380-600 ms after it, into whatever runs then. Then the place is read
    // with the first record of a run of one length repeated 17 ms after its
    // answer, while the next record's read waits, and saved unedited.
    QVERIFY2(setUp(1), qPrintable(premise));
    const int next = lastOfALength();
    QVERIFY2(next >= 1, "premise: the place reads two records of one length in a row");
    int first = next - 1;
    while (first >= 1 && reads.at(first - 1).length == reads.at(next).length)
        --first;
    lateFromNow();
    const int gap = 380 + 44 * placeIndex;
    QCOMPARE(fault(QStringLiteral("repeat=%1@set+%2*1").arg(gap).arg(sets.size() - 1)), QString());
    const QStringList copied = save();
    QCOMPARE(fault(QStringLiteral("repeat=17@get:0x%1+%2*1")
                       .arg(reads.at(first).id, 2, 16, QLatin1Char('0'))
                       .arg(before(first))),
             QString());
    const PlaceRead read = readPlace();
    const QStringList saved = save();
    QStringList problems;
    const QStringList after = flushRepeats(&problems);
    const Ending copiedEnding = judgeSave(copied, Ending::Well, {}, &problems);
    const Ending shown = judgeRead(read, saved + after, &problems);
    const Ending second = judgeSave(saved, shown, {}, &problems);
    holdsWhatItHeld(copied + read.boxes + saved + after, &problems);
    count(copiedEnding);
    count(shown);
    if (shown == Ending::Well)
        count(second);
    finish(QStringLiteral("save %1 | read %2 | save %3")
               .arg(endingName(copiedEnding), endingName(shown), endingName(second)),
           problems);
}

void TestDoubtfulAnswers::lastAnswerOfAReadRepeated()
{
    // The read's last answer comes again 25-40 ms after it: after the read,
    // or into the save's first exchanges. The read shows what the device
    // holds (or says the line could not tell); the unedited Save then
    // writes back what the device holds, byte for byte, or refuses because
    // the line repeated since the page was read, or says it cannot tell.
    QVERIFY2(setUp(2), qPrintable(premise));
    lateFromNow();
    const int last = reads.size() - 1;
    const int gap = 25 + 3 * placeIndex;
    QCOMPARE(fault(QStringLiteral("repeat=%1@get:0x%2+%3*1")
                       .arg(gap)
                       .arg(reads.at(last).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last))),
             QString());
    readThenSave();
}

void TestDoubtfulAnswers::refusedAfterARepeatedTaken()
{
    // A line that has repeated (a read's last answer came again), the place
    // read again since, and a refused save seen; then a save whose
    // last-but-one "taken" comes again 75-100 ms after it, its last SET
    // refused. The box names the refused setting as the clean line's
    // refusal did, or says the line could not tell; never a good save.
    QVERIFY2(setUp(3), qPrintable(premise));
    const QStringList refusal = cleanRefusal();
    QVERIFY2(refusal.size() == 1 && refusal.first().contains(QLatin1String(" failed.")),
             qPrintable(QStringLiteral("premise: the clean line's refusal brought: ") + refusal.join(QStringLiteral(" / "))));
    lateFromNow();
    const int last = reads.size() - 1;
    QCOMPARE(fault(QStringLiteral("repeat=5@get:0x%1+%2*1")
                       .arg(reads.at(last).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last))),
             QString());
    const PlaceRead repeated = readPlace();
    QStringList problems;
    QVERIFY(QTest::qWaitFor([this] { return d->queuedWrites() == 0; }, TestTime::ms(5000 + 1200)));
    if (d->unaskedWritesSent() != 1)
        problems << QStringLiteral("premise not met: the read's repeat did not reach the line (%1 sent, %2 dropped as late)")
                        .arg(d->unaskedWritesSent())
                        .arg(d->unaskedWritesDropped());
    // Read again: the line has repeated before it.
    const PlaceRead read = readPlace();
    const int gap = 75 + 5 * placeIndex;
    QCOMPARE(fault(QStringLiteral("repeat=%1@set+%2*1").arg(gap).arg(sets.size() - 2)), QString());
    QCOMPARE(fault(refuseLastSet()), QString());
    const QStringList boxes = save();
    const bool failed = f->footerSaysFailure();
    const QStringList after = flushRepeats(&problems);
    const Ending firstRead = judgeRead(repeated, read.boxes + boxes + after, &problems);
    const Ending shown = judgeRead(read, boxes + after, &problems);
    const Ending saved = judgeSave(boxes, shown, refusal, &problems);
    if (boxes.size() - noticesIn(boxes) != 1 || !failed)
        problems << QStringLiteral("the save brought: %1; the footer says: %2")
                        .arg(boxes.join(QStringLiteral(" / ")), f->labelText("actionStatus"));
    holdsWhatItHeld(repeated.boxes + read.boxes + boxes + after, &problems);
    count(firstRead);
    count(shown);
    if (shown == Ending::Well)
        count(saved);
    finish(QStringLiteral("read %1 | read again %2 | save %3")
               .arg(endingName(firstRead), endingName(shown), endingName(saved)),
           problems);
}

void TestDoubtfulAnswers::everyTakenRepeatedLastRefused()
{
    // Every "taken" of the save comes again 10 ms after it, and the device
    // refuses the last SET: never a good save; the box names the refused
    // setting or says the line could not tell.
    QVERIFY2(setUp(4), qPrintable(premise));
    const QStringList refusal = cleanRefusal();
    QVERIFY2(refusal.size() == 1 && refusal.first().contains(QLatin1String(" failed.")),
             qPrintable(QStringLiteral("premise: the clean line's refusal brought: ") + refusal.join(QStringLiteral(" / "))));
    lateFromNow();
    QCOMPARE(fault(QStringLiteral("repeat=10@set")), QString());
    QCOMPARE(fault(refuseLastSet()), QString());
    const QStringList boxes = save();
    const bool failed = f->footerSaysFailure();
    QStringList problems;
    const QStringList after = flushRepeats(&problems);
    const Ending saved = judgeSave(boxes, Ending::Well, refusal, &problems);
    if (boxes.size() - noticesIn(boxes) != 1 || !failed)
        problems << QStringLiteral("the save brought: %1; the footer says: %2")
                        .arg(boxes.join(QStringLiteral(" / ")), f->labelText("actionStatus"));
    holdsWhatItHeld(boxes + after, &problems);
    count(saved);
    finish(QStringLiteral("save %1").arg(endingName(saved)), problems);
}

void TestDoubtfulAnswers::lastReadLateAfterARepeat()
{
    // The last read of a run of one length is answered 150 ms later than
    // the device's others; the read before it (the same length) has its
    // answer repeated 1-50 ms after it, while the last one waits. The read
    // shows the device's values or says the line could not tell (or, where
    // it took the copy on a clean line and its own answer came after it,
    // the notice comes after it and its Save refuses); the unedited Save
    // writes nothing the device does not hold.
    QVERIFY2(setUp(5), qPrintable(premise));
    const int last = lastOfALength();
    QVERIFY2(last >= 1, "premise: the place reads two records of one length in a row");
    const int gap = 1 + 10 * placeIndex;
    // Its own lateness first: the device's for every other request after it.
    const int slow = (lateMs < 0 ? 300 : lateMs) + 150;
    QCOMPARE(fault(QStringLiteral("slow=%1@get:0x%2+%3*1")
                       .arg(slow)
                       .arg(reads.at(last).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last))),
             QString());
    lateFromNow();
    QCOMPARE(fault(QStringLiteral("repeat=%1@get:0x%2+%3*1")
                       .arg(gap)
                       .arg(reads.at(last - 1).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last - 1))),
             QString());
    readThenSave();
}

void TestDoubtfulAnswers::saveOnALineThatRepeated()
{
    // A line that has carried a repeat (a record of the read, come again 5
    // ms after its answer), the place then read again and saved unedited:
    // on such a line the program still reads and saves. The read shows the
    // clean values, the save writes what was read; what the save costs more
    // than on the clean line is no more than each GET asked twice (asked
    // until two answers agree) and the line put in step.
    QVERIFY2(setUp(6), qPrintable(premise));
    lateFromNow();
    // The last record that has bytes: the empty answers that end some
    // places' first read are not asked again on the next.
    int last = reads.size() - 1;
    while (last > 0 && reads.at(last).length == 0)
        --last;
    QCOMPARE(fault(QStringLiteral("repeat=5@get:0x%1+%2*1")
                       .arg(reads.at(last).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last))),
             QString());
    const PlaceRead repeated = readPlace();
    QStringList problems;
    QVERIFY(QTest::qWaitFor([this] { return d->queuedWrites() == 0; }, TestTime::ms(5000 + 1200)));
    if (d->unaskedWritesSent() != 1)
        problems << QStringLiteral("premise not met: the read's repeat did not reach the line (%1 sent, %2 dropped as late)")
                        .arg(d->unaskedWritesSent())
                        .arg(d->unaskedWritesDropped());
    const PlaceRead read = readPlace();
    d->clearLog();
    const QStringList saved = save();
    const auto requests = [this](quint8 type) {
        int n = 0;
        for (const SimLogEntry &e : d->log())
            n += e.direction == SimLogEntry::In && e.type == type ? 1 : 0;
        return n;
    };
    const int setsSent = requests(SimFrame::Set);
    const int gets = requests(SimFrame::Get);
    const QStringList after = flushRepeats(&problems);
    const Ending firstRead = judgeRead(repeated, read.boxes + saved + after, &problems);
    const Ending shown = judgeRead(read, saved + after, &problems);
    const Ending second = judgeSave(saved, shown, {}, &problems);
    if (shown == Ending::Well && second == Ending::Well) {
        if (setsSent != sets.size())
            problems << QStringLiteral("%1 SETs written, %2 on the clean line").arg(setsSent).arg(sets.size());
        if (gets > 2 * saveGets)
            problems << QStringLiteral("the save's GETs: %1, %2 on the clean line").arg(gets).arg(saveGets);
        qInfo("%d SETs; the Save's GETs: %d on the clean line, %d on the line that repeated", setsSent, saveGets, gets);
    }
    holdsWhatItHeld(repeated.boxes + read.boxes + saved + after, &problems);
    count(shown);
    if (shown == Ending::Well)
        count(second);
    finish(QStringLiteral("read %1 | read again %2 | save %3")
               .arg(endingName(firstRead), endingName(shown), endingName(second)),
           problems);
}

QTEST_MAIN(TestDoubtfulAnswers)
#include "tst_doubtfulanswers.moc"
