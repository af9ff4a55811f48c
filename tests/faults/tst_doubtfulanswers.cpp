// Where the line cannot tell a copy from an answer, the program asks the
// device again: rows through the real window and the real worker, with the
// device's own bytes checked after each. Five classes of a line that
// repeats, each on six models, with the device answering 0, 40, 80, 150 or
// 300 ms late or at a lateness that wanders 0-300 ms from one request to the
// next (each model meets another lateness in each class, and each class
// every lateness):
//   - a save whose last "taken" comes again long after it (the line's first
//     repeat), then the place read with a record repeated while the next
//     record of its length is read, and saved unedited;
//   - the place read with its last answer repeated 25-40 ms after it, and
//     saved unedited;
//   - on a line that has repeated and seen a refused save, a save whose
//     last-but-one "taken" comes again 75-100 ms after it and whose last SET
//     the device refuses;
//   - a save whose every "taken" comes again, its last SET refused;
//   - the place read with its last GET answered 150 ms later than the rest,
//     the GET before it (of the same length) repeated 1-50 ms after its
//     answer, and saved unedited.
// What a row holds to: the read shows what the clean read showed, or ends
// with a box that says the line could not tell; nothing is written that the
// device did not hold or the user typed; a refused setting is never called
// written; a box names the refused setting (as a clean line's refusal does)
// or says the line could not tell. Which of the allowed endings a row meets
// depends on when the machine lets the threads run: the row holds either way.

#include "tests/support/devicestate.h"
#include "tests/support/shownvalues.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

#include <QLabel>
#include <QTabWidget>
#include <QtTest>

namespace {

using ShownValues::Values;
using ShownValues::kNotRead;
using ShownValues::kUncertainRead;
using ShownValues::kUncertainWrite;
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

// A box that says the line could not tell (a value asked again came back
// otherwise, or two answers of one request), or a Save refused after such a
// read.
bool saysItCannotTell(const QString &box)
{
    return box.contains(QLatin1String(kUncertainRead)) || box.contains(QLatin1String(kUncertainWrite))
           || box.contains(QLatin1String("Asked again, the device answered")) || box.contains(QLatin1String(kNotRead));
}

QString lateName(int lateMs)
{
    return lateMs < 0 ? QStringLiteral("0-300 ms wandering") : QStringLiteral("%1 ms late").arg(lateMs);
}

// One GET of a read and the length the device answered it with.
struct Read {
    int id;
    int length;
};

} // namespace

class TestDoubtfulAnswers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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
    void saveOnALineThatRepeated_data();
    void saveOnALineThatRepeated();

private:
    // Six rows, one a model, the latenesses handed out in turn from the
    // class's own start.
    void rows(int shift);
    // The row's device planted and connected, the place read on a clean
    // line; its clean values, the reads it made and the SETs its unedited
    // Save sends (the Save made on the clean line too).
    bool setUp(int seed);
    // The device answers late from now on, and the line's waits against
    // repeats are the program's own.
    void lateFromNow();
    void openPlace();
    // Reads the place again (its menu entry, its tab) and checks what it
    // shows against the clean read: alike, or a box that says the line
    // could not tell. True when it showed its values.
    bool readChecked();
    // Clicks the Save: its boxes.
    QStringList save();
    // The fault that refuses the Save's last SET.
    QString refuseLastSet() const;
    // The device holds what it held after the clean Save.
    void deviceHoldsWhatItHeld();
    QString fault(const QString &text);
    // The last read of the place that follows one of the same length
    // (index into reads, from 1), and how often its id came before it.
    int lastOfALength() const;
    int before(int index) const;

    WindowFixture *f = nullptr;
    PageWalker walk;
    CabledDevice *d = nullptr;
    Place place{};
    int placeIndex = 0;
    int lateMs = 0;
    Values clean;
    QVector<Read> reads;
    QList<int> sets;
    QMap<QString, QByteArray> settled;
};

void TestDoubtfulAnswers::init()
{
    f = new WindowFixture;
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
}

void TestDoubtfulAnswers::cleanup()
{
    delete f;
    f = nullptr;
    d = nullptr;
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

bool TestDoubtfulAnswers::setUp(int seed)
{
    QFETCH(int, placeIndex);
    QFETCH(int, lateMs);
    this->placeIndex = placeIndex;
    place = kPlaces[placeIndex];
    this->lateMs = lateMs;
    const QString model = QLatin1String(place.model);
    QRandomGenerator random(quint32(seed) * 7919u + quint32(this->placeIndex));
    d = f->sim->addCabledDevice(model);
    if (!d)
        return false;
    d->setPassword(kPassword);
    DeviceState::plantCabled(d, d->model().protocolVersion > 18, model == QLatin1String("RK44-D4"), random);
    d->setLinePacing(true);
    if (!f->connectCabled(d, QLatin1String(kPassword)))
        return false;
    d->clearLog();
    openPlace();
    if (!f->boxes.seen.isEmpty())
        return false;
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
    if (!problems.isEmpty())
        return false;
    sets.clear();
    for (const SimLogEntry &e : d->log()) {
        if (e.direction == SimLogEntry::In && e.type == SimFrame::Set)
            sets << e.id;
    }
    settled = d->settingsSnapshot();
    return sets.size() >= 2 && reads.size() >= 2;
}

void TestDoubtfulAnswers::lateFromNow()
{
    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, Timing::table().at(w).defaultMs);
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

void TestDoubtfulAnswers::openPlace()
{
    QVERIFY(walk.open(place.entry));
    if (place.tab >= 0)
        walk.clickTab(walk.shownTabs(), place.tab);
}

bool TestDoubtfulAnswers::readChecked()
{
    f->boxes.seen.clear();
    // A tab is read when it is clicked: the menu entry first shows another
    // tab where the place is one.
    if (place.tab >= 0) {
        [this] { QVERIFY(walk.open(place.entry)); }();
        walk.clickTab(walk.shownTabs(), place.tab == 0 ? 1 : 0);
        f->boxes.seen.clear();
        walk.clickTab(walk.shownTabs(), place.tab);
    } else {
        [this] { QVERIFY(walk.open(place.entry)); }();
    }
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    for (const QString &box : boxes)
        [&box] { QVERIFY2(saysItCannotTell(box), qPrintable(box)); }();
    if (!boxes.isEmpty())
        return false;
    const Values shown = shownValues(walk.currentPage(), false);
    for (auto it = clean.cbegin(); it != clean.cend(); ++it) {
        [&] {
            QVERIFY2(shown.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: \"%2\" shown for \"%3\"")
                                    .arg(it.key(), shown.value(it.key()), it.value())));
        }();
    }
    return true;
}

QStringList TestDoubtfulAnswers::save()
{
    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    QPushButton *button = walk.shownSaveButton();
    [button] { QVERIFY(button); }();
    if (!button)
        return {};
    QTest::mouseClick(button, Qt::LeftButton);
    [this] { QVERIFY(f->waitIdle()); }();
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

void TestDoubtfulAnswers::deviceHoldsWhatItHeld()
{
    QTRY_VERIFY_WITH_TIMEOUT(d->queuedWrites() == 0, TestTime::ms(5000));
    d->clearFaults();
    const QStringList changed = DeviceState::differences(settled, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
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
    QVERIFY(setUp(1));
    lateFromNow();
    const int gap = 380 + 44 * placeIndex;
    QCOMPARE(fault(QStringLiteral("repeat=%1@set+%2*1").arg(gap).arg(sets.size() - 1)), QString());
    for (const QString &box : save())
        QVERIFY2(saysItCannotTell(box), qPrintable(box));
    const int next = lastOfALength();
    QVERIFY(next >= 1);
    int first = next - 1;
    while (first >= 1 && reads.at(first - 1).length == reads.at(next).length)
        --first;
    QCOMPARE(fault(QStringLiteral("repeat=17@get:0x%1+%2*1")
                       .arg(reads.at(first).id, 2, 16, QLatin1Char('0'))
                       .arg(before(first))),
             QString());
    const bool shown = readChecked();
    const QStringList boxes = save();
    for (const QString &box : boxes)
        QVERIFY2(saysItCannotTell(box), qPrintable(box));
    if (shown)
        QVERIFY2(boxes.isEmpty() || saysItCannotTell(boxes.first()), qPrintable(boxes.join(QStringLiteral(" / "))));
    deviceHoldsWhatItHeld();
}

void TestDoubtfulAnswers::lastAnswerOfAReadRepeated()
{
    // The read's last answer comes again 25-40 ms after it: after the read,
    // or into the save's first exchanges. The unedited Save then writes
    // back what the device holds, byte for byte, or nothing.
    QVERIFY(setUp(2));
    lateFromNow();
    const int last = reads.size() - 1;
    const int gap = 25 + 3 * placeIndex;
    QCOMPARE(fault(QStringLiteral("repeat=%1@get:0x%2+%3*1")
                       .arg(gap)
                       .arg(reads.at(last).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last))),
             QString());
    readChecked();
    for (const QString &box : save())
        QVERIFY2(saysItCannotTell(box), qPrintable(box));
    deviceHoldsWhatItHeld();
}

QString TestDoubtfulAnswers::refuseLastSet() const
{
    return QStringLiteral("refuse-set@0x%1+%2*1")
        .arg(sets.last(), 2, 16, QLatin1Char('0'))
        .arg(sets.mid(0, sets.size() - 1).count(sets.last()));
}

void TestDoubtfulAnswers::refusedAfterARepeatedTaken()
{
    // A line that has repeated (a read's last answer came again) and seen a
    // refused save; then a save whose last-but-one "taken" comes again
    // 75-100 ms after it, its last SET refused. The box names the refused
    // setting as the clean line's refusal did, or says the line could not
    // tell; never a good save.
    QVERIFY(setUp(3));
    lateFromNow();
    const QString refuseLast = refuseLastSet();
    QCOMPARE(fault(refuseLast), QString());
    const QStringList refusal = save();
    QCOMPARE(refusal.size(), 1);
    QVERIFY2(refusal.first().contains(QLatin1String("failed")), qPrintable(refusal.first()));
    const int last = reads.size() - 1;
    QCOMPARE(fault(QStringLiteral("repeat=5@get:0x%1+%2*1")
                       .arg(reads.at(last).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last))),
             QString());
    readChecked();
    const int gap = 75 + 5 * placeIndex;
    QCOMPARE(fault(QStringLiteral("repeat=%1@set+%2*1").arg(gap).arg(sets.size() - 2)), QString());
    QCOMPARE(fault(refuseLast), QString());
    const QStringList boxes = save();
    QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(QStringLiteral(" / "))));
    QVERIFY2(boxes.first() == refusal.first() || saysItCannotTell(boxes.first()), qPrintable(boxes.first()));
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    deviceHoldsWhatItHeld();
}

void TestDoubtfulAnswers::everyTakenRepeatedLastRefused()
{
    // Every "taken" of the save comes again 10 ms after it, and the device
    // refuses the last SET: never a good save; the box names the refused
    // setting or says the line could not tell.
    QVERIFY(setUp(4));
    lateFromNow();
    const QString refuseLast = refuseLastSet();
    QCOMPARE(fault(refuseLast), QString());
    const QStringList refusal = save();
    QCOMPARE(refusal.size(), 1);
    QCOMPARE(fault(QStringLiteral("repeat=10@set")), QString());
    QCOMPARE(fault(refuseLast), QString());
    const QStringList boxes = save();
    QVERIFY2(boxes.size() == 1, qPrintable(boxes.join(QStringLiteral(" / "))));
    QVERIFY2(boxes.first() == refusal.first() || saysItCannotTell(boxes.first()), qPrintable(boxes.first()));
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    deviceHoldsWhatItHeld();
}

void TestDoubtfulAnswers::lastReadLateAfterARepeat()
{
    // The last read of a run of one length is answered 150 ms later than
    // the device's others; the read before it (the same length) has its
    // answer repeated 1-50 ms after it, while the last one waits. The read
    // shows the device's values or says the line could not tell, and the
    // unedited Save writes nothing the device does not hold.
    QVERIFY(setUp(5));
    const int last = lastOfALength();
    QVERIFY(last >= 1);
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
    readChecked();
    for (const QString &box : save())
        QVERIFY2(saysItCannotTell(box), qPrintable(box));
    deviceHoldsWhatItHeld();
}

void TestDoubtfulAnswers::saveOnALineThatRepeated_data()
{
    QTest::addColumn<int>("placeIndex");
    QTest::addColumn<int>("lateMs");
    for (int i = 0; i < 6; ++i)
        QTest::newRow(kPlaces[i].model) << i << 0;
}

void TestDoubtfulAnswers::saveOnALineThatRepeated()
{
    // The same unedited Save on the clean line and once the line has
    // carried a repeat (a record of the read, come again 5 ms after its
    // answer): what it costs more is one read of each value it writes (a
    // SET's read-back), nothing else; and it still writes what was read.
    QVERIFY(setUp(6));
    const auto count = [this](quint8 type) {
        int n = 0;
        for (const SimLogEntry &e : d->log())
            n += e.direction == SimLogEntry::In && e.type == type ? 1 : 0;
        return n;
    };
    const int cleanGets = count(SimFrame::Get);
    lateFromNow();
    // The last record that has bytes: the empty answers that end some
    // places' first read are not asked again on the next.
    int last = reads.size() - 1;
    while (last > 0 && reads.at(last).length == 0)
        --last;
    // What this row needs is a line that has carried a repeat before the
    // Save, not its moment: one the simulator's thread comes to late on a
    // loaded machine still goes out.
    d->setUnaskedLateness(TestTime::ms(1000));
    QCOMPARE(fault(QStringLiteral("repeat=5@get:0x%1+%2*1")
                       .arg(reads.at(last).id, 2, 16, QLatin1Char('0'))
                       .arg(before(last))),
             QString());
    const bool shown = readChecked();
    QTRY_VERIFY_WITH_TIMEOUT(d->queuedWrites() == 0, TestTime::ms(5000));
    QVERIFY(d->unaskedWritesSent() > 0);
    if (!shown) {
        // The read said it could not tell: nothing of it is saved.
        deviceHoldsWhatItHeld();
        return;
    }
    d->clearLog();
    const QStringList boxes = save();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    const int sets = count(SimFrame::Set);
    const int gets = count(SimFrame::Get);
    QCOMPARE(sets, this->sets.size());
    qInfo("%d SETs; the Save's GETs: %d on the clean line, %d on the line that repeated", sets, cleanGets, gets);
    QVERIFY2(gets <= cleanGets + sets,
             qPrintable(QStringLiteral("%1 GETs, %2 on the clean line, %3 SETs").arg(gets).arg(cleanGets).arg(sets)));
    deviceHoldsWhatItHeld();
}

QTEST_MAIN(TestDoubtfulAnswers)
#include "tst_doubtfulanswers.moc"
