// Every answer of a cabled device repeated on the line, as a bridge that
// sends a frame twice does, through the real window and the real worker:
// each read page and tab read and saved without an edit, once on a clean
// line and then again with every answer repeated after a few milliseconds
// of silence. The second session shows what the first showed, and leaves
// the device's bytes as the first left them: no repeated answer is ever
// taken as the answer of the request after it.
//
// The devices hold a random state within what they can hold
// (devicestate.h), so that neighbouring answers differ.
//
// CTest runs the whole sessions (repeatsAtAnyDelay) beside the rest; its
// file names each run's functions, and a new function goes into one of them.

#include "tests/support/devicestate.h"
#include "tests/support/shownvalues.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QSet>
#include <QtTest>
#include <functional>

namespace {

using ShownValues::Values;
using ShownValues::kNotRead;
using ShownValues::kUncertainRead;
using ShownValues::kUncertainWrite;
using ShownValues::shownValues;

const char kPassword[] = "123456";

// The read pages, in the order a user meets them.
const char *const kEntries[] = {"general_btn", "application_btn", "lorawan_btn", "channel_btn",
                                "deviceSetting_btn"};

// The problems but the uncertain ending and what follows from it (a Save of
// a page whose read ended so is refused); how many there were of those.
// unread: the places whose read ended saying the line could not tell (or
// whose Save was refused as not read): what they show is not that read's.
QStringList withoutUncertain(const QStringList &problems, int *uncertain, QSet<QString> *unread)
{
    QStringList rest;
    for (const QString &p : problems) {
        QStringList boxes = p.split(QStringLiteral(" / "));
        const QString place = boxes.first().section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ");
        boxes.first() = boxes.first().mid(place.size());
        QStringList other;
        for (const QString &b : boxes) {
            if (b.contains(QLatin1String(kUncertainRead)) || b.contains(QLatin1String(kNotRead)))
                unread->insert(place.left(place.size() - 2));
            if (b.contains(QLatin1String(kUncertainRead)) || b.contains(QLatin1String(kUncertainWrite)))
                ++*uncertain;
            else if (!b.contains(QLatin1String(kNotRead)))
                other << b;
        }
        if (!other.isEmpty())
            rest << place + other.join(QStringLiteral(" / "));
    }
    return rest;
}

QStringList differences(const QString &where, const Values &before, const Values &after)
{
    QStringList d;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            d << where + QStringLiteral(": ") + it.key() + QStringLiteral(" \"") + it.value() + QStringLiteral("\" -> \"")
                    + after.value(it.key()) + QLatin1Char('"');
    }
    return d;
}

} // namespace

class TestRepeatFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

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
    // How a faulty session may end: as the clean one, or with some of its
    // operations ended uncertain (and then showing and writing nothing).
    enum class Ending { AsClean, AsCleanOrUncertain };

    QWidget *currentPage() const { return walk.currentPage(); }
    // A device of the model in a random state drawn from seed, its line
    // paced as a real line carries bytes (a repeat's first byte comes in
    // gapMs after its original ended), connected; null when it was not.
    CabledDevice *connectPlanted(const QString &model, quint32 seed);
    // A device of the model in a random state drawn from seed, connected;
    // the clean session twice, then once more with the faults faultsOn()
    // sets up (it may set the program's waits too): each place shows what
    // the clean line showed and the device keeps its settings.
    void repeatedSession(const QString &model, quint32 seed, Ending ending,
                         const std::function<QStringList(CabledDevice *)> &faultsOn);
    // One session: the status page, every read page and tab the device
    // offers (read, then saved unedited), and the command list. What each
    // showed after its read, by place.
    QMap<QString, Values> session(QStringList *problems);

    WindowFixture *f = nullptr;
    PageWalker walk;
};

void TestRepeatFaults::init()
{
    f = new WindowFixture;
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
}

void TestRepeatFaults::cleanup()
{
    delete f;
    f = nullptr;
}

QMap<QString, Values> TestRepeatFaults::session(QStringList *problems)
{
    QMap<QString, Values> shown;
    QTest::mouseClick(f->child<QPushButton>("status_btn"), Qt::LeftButton);
    if (!f->waitIdle())
        problems->append(QStringLiteral("status: the read did not end"));
    shown.insert(QStringLiteral("status"), shownValues(currentPage(), true));

    for (const char *entry : kEntries) {
        if (!f->child<QPushButton>(entry)->isVisibleTo(f->window))
            continue;
        if (!walk.open(entry)) {
            problems->append(QLatin1String(entry) + QStringLiteral(": the read did not end"));
            continue;
        }
        walk.eachTab([&](QTabWidget *tabs, int t) {
            const QString where = PageWalker::place(entry, tabs, t);
            shown.insert(where, shownValues(currentPage(), false));
            walk.saveShown(where, problems);
        });
    }

    auto *commands = f->child<QPushButton>("setting_btn");
    if (commands->isVisibleTo(f->window)) {
        QTest::mouseClick(commands, Qt::LeftButton);
        QTest::mouseClick(f->child<QPushButton>("readFromDevice_btn"), Qt::LeftButton);
        if (!f->waitIdle() || !f->boxes.seen.isEmpty())
            problems->append(QStringLiteral("commands: ") + f->boxes.seen.join(QStringLiteral(" / ")));
        shown.insert(QStringLiteral("commands"), shownValues(currentPage(), false));
    }
    return shown;
}

void TestRepeatFaults::repeatedAnswers_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gapMs");   // silence between an answer and its repeat
    // Each read page, each with a gap up to the 20 ms the line's quiet
    // interval covers.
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
    // Every answer once more, gapMs after it; the line's intervals as the
    // program has them.
    const int quiet = Timing::table().at(Timing::LinkLineQuiet).defaultMs;
    // A repeat a millisecond or less after its answer may come after the
    // next request's own answer: that request may have taken a copy for all
    // the line tells, and the operation may say it cannot tell. Later, it
    // comes while the line is let fall quiet before the next request; but
    // on a loaded machine the simulator's thread or the program's may come
    // to it after that, and then, too, the operation says it cannot tell.
    // What holds whatever the threads do: nothing the device does not hold
    // is shown or written.
    const Ending ending = Ending::AsCleanOrUncertain;
    repeatedSession(model, 76u * 131u + quint32(qHash(model)), ending, [&](CabledDevice *d) {
        for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
            f->timing.set(w, Timing::table().at(w).defaultMs);
        // A repeat the simulator's thread comes to late still ends a
        // silence the interval covers, up to 5 ms short of it; later, it is
        // dropped.
        d->setUnaskedLateness(qMax(2, quiet - gapMs - 5));
        return QStringList{QStringLiteral("repeat=%1").arg(gapMs)};
    });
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
    repeatedSession(model, 82u * 131u + quint32(qHash(model)) + quint32(gapMs), Ending::AsCleanOrUncertain,
                    [&](CabledDevice *) {
                        // The line's waits as the program has them.
                        for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
                            f->timing.set(w, Timing::table().at(w).defaultMs);
                        QStringList faults{QStringLiteral("repeat=%1").arg(gapMs)};
                        if (lateMs > 0)
                            faults << QStringLiteral("slow=%1").arg(lateMs);
                        return faults;
                    });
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
    return f->connectCabled(d, QLatin1String(kPassword)) ? d : nullptr;
}

void TestRepeatFaults::repeatedSession(const QString &model, quint32 seed, Ending ending,
                                       const std::function<QStringList(CabledDevice *)> &faultsOn)
{
    CabledDevice *d = connectPlanted(model, seed);
    QVERIFY(d);

    // The clean session, twice: the second shows every tab as the last
    // read of each left it (a page's tabs share its widgets), and what a
    // status read shows twice alike is what it shows of the device, but for
    // its clock, which moves on.
    QStringList problems;
    const QMap<QString, Values> first = session(&problems);
    QMap<QString, Values> clean = session(&problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    for (auto it = clean["status"].begin(); it != clean["status"].end();) {
        if (first["status"].value(it.key()) != it.value() || it.key().contains(QLatin1String("Time")))
            it = clean["status"].erase(it);
        else
            ++it;
    }
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    QString error;
    for (const QString &fault : faultsOn(d))
        QVERIFY2(d->addFault(fault, &error), qPrintable(error));
    QStringList faulty;
    const QMap<QString, Values> repeated = session(&faulty);
    // Each place shows what the clean line showed, or (where the row allows
    // it) its read ended uncertain and it shows what it showed before; no
    // other box.
    int uncertain = 0;
    QSet<QString> unread;
    problems = ending == Ending::AsClean ? faulty : withoutUncertain(faulty, &uncertain, &unread);
    QCOMPARE(repeated.keys(), clean.keys());
    // A place whose read ended so shows none of it, and its Save sends
    // nothing (the device's settings below); what it shows is what the
    // page held before, which a rule of the device's profile may have set
    // since the clean read (an RK4487's channel quantities are 1 until a
    // read shows the device's).
    for (auto it = clean.begin(); it != clean.end(); ++it) {
        if (!unread.contains(it.key()))
            problems += differences(it.key(), it.value(), repeated.value(it.key()));
    }
    // The device holds what it held: no save wrote a value it was not read
    // with, and none went on after the uncertain ending.
    problems += DeviceState::differences(settled, d->settingsSnapshot());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // The repeats were on the line (one the simulator's thread came to too
    // late, on a loaded machine, is dropped); one later than the session
    // goes out after it.
    QTRY_VERIFY_WITH_TIMEOUT(d->queuedWrites() == 0, TestTime::ms(5000));
    qInfo("%d answers repeated, %d dropped as late, %d operations ended uncertain", d->unaskedWritesSent(),
          d->unaskedWritesDropped(), uncertain);
    QVERIFY(d->unaskedWritesSent() > 0);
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
    // SET of the any-change report the device refuses: never a good save.
    QFETCH(int, gapMs);
    QFETCH(int, lateMs);
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK4742"));
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setLinePacing(true);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(walk.open("application_btn"));
    auto *report = f->child<QLineEdit>("regularlyReport_lineedit");
    report->setText(QStringLiteral("1000"));
    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, Timing::table().at(w).defaultMs);
    const QMap<QString, QByteArray> before = d->settingsSnapshot();
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1@set").arg(gapMs), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("refuse-set@0x1a"), &error), qPrintable(error));
    if (lateMs > 0)
        QVERIFY2(d->addFault(QStringLiteral("slow=%1").arg(lateMs), &error), qPrintable(error));
    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    QTest::mouseClick(f->child<QPushButton>("applicationSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    // One box: the refusal, or the uncertain ending; never a good save.
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    const QString box = f->boxes.seen.first();
    QVERIFY2(box.contains(QLatin1String("Set Any Changes Report failed.")) || box.contains(QLatin1String(kUncertainWrite)),
             qPrintable(box));
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    d->clearFaults();
    // The refused setting is as it was.
    const QMap<QString, QByteArray> after = d->settingsSnapshot();
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key() == QLatin1String("1a"))
            QCOMPARE(after.value(it.key()), it.value());
    }
}

void TestRepeatFaults::uncertainReadThatFailsToo_data()
{
    QTest::addColumn<int>("round");
    for (int round = 1; round <= 6; ++round)
        QTest::addRow("round %d", round) << round;
}

void TestRepeatFaults::uncertainReadThatFailsToo()
{
    // The Modbus channels read (eight records) on a line that has carried
    // no repeat yet: channel 1's record comes twice, 1 ms apart, and the
    // device refuses channel 5's read. The repeat may be taken as channel
    // 2's record, every record after it one channel late, and the refusal
    // then by channel 6's read or left over: the read failed, and its line
    // shows it uncertain. Or the repeat came before channel 2's read went
    // out and changed nothing: the read failed. Either way one box, and
    // never a read shown whole.
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK5587"));
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setLinePacing(true);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, Timing::table().at(w).defaultMs);
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("repeat=1@get:0x2f*1"), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("refuse-get@0x2f+4*1"), &error), qPrintable(error));
    f->boxes.seen.clear();
    const int before = d->requestCount(SimFrame::Get, 0x2f);
    QTest::mouseClick(f->child<QPushButton>("channel_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(d->unaskedWritesSent() + d->unaskedWritesDropped(), 1);
    qInfo("%d channel reads", d->requestCount(SimFrame::Get, 0x2f) - before);
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    const QString box = f->boxes.seen.first();
    QVERIFY2(box.contains(QLatin1String(kUncertainRead)) || box.contains(QLatin1String("Read Channel failed.")),
             qPrintable(box));
}

void TestRepeatFaults::uncertainStatusChangesNoLaterRead()
{
    // A status read on a line that has carried no repeat yet: the protocol
    // version's answer comes twice, 1 ms apart, and the part number's read
    // (a whole text, any length) may take the repeat, its own answer left
    // over. The read ends uncertain, and what it took for the part number
    // (the device's model flags among it) decides nothing: the General
    // page then reads and shows what it showed before.
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK5277"));
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setLinePacing(true);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(walk.open("general_btn"));
    const Values before = shownValues(currentPage(), false);
    QVERIFY(f->boxes.seen.isEmpty());

    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, Timing::table().at(w).defaultMs);
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("repeat=1@get:0x70*1"), &error), qPrintable(error));
    QTest::mouseClick(f->child<QPushButton>("status_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (f->boxes.seen.isEmpty())
        QSKIP("the repeat came before the part number's read went out: the status read was clean");
    QCOMPARE(f->boxes.seen, QStringList{QStringLiteral("Attention: ") + QLatin1String(kUncertainRead)});
    f->boxes.seen.clear();

    QVERIFY(walk.open("general_btn"));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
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
    // while channel 2's read waits, and may be taken in its place, each
    // read after it then taking its predecessor's record. The last read's
    // own record comes one turnaround of this device after it: the read
    // shows what the device holds, or it ends uncertain and shows nothing;
    // the unedited Save after it writes nothing the device does not hold.
    QFETCH(QString, model);
    QFETCH(int, lateMs);
    QFETCH(int, gapMs);
    CabledDevice *d = connectPlanted(model, 98u * 131u + quint32(lateMs));
    QVERIFY(d);
    QVERIFY(walk.open("channel_btn"));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    const Values clean = shownValues(currentPage(), false);
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, Timing::table().at(w).defaultMs);
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("slow=%1").arg(lateMs), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1@get:0x2f*1").arg(gapMs), &error), qPrintable(error));
    QVERIFY(walk.open("channel_btn"));
    const QStringList readBoxes = f->boxes.seen;
    f->boxes.seen.clear();
    const bool uncertain = readBoxes.size() == 1 && readBoxes.first().endsWith(QLatin1String(kUncertainRead));
    QVERIFY2(readBoxes.isEmpty() || uncertain, qPrintable(readBoxes.join(QStringLiteral(" / "))));
    const QStringList shown = differences(QStringLiteral("channels"), clean, shownValues(currentPage(), false));
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));

    QStringList problems;
    walk.saveShown(QStringLiteral("channels"), &problems);
    // After an uncertain read the Save says the page was not read.
    if (uncertain) {
        QVERIFY2(problems.size() == 1 && problems.first().contains(QLatin1String(kNotRead)),
                 qPrintable(problems.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
    QTRY_VERIFY_WITH_TIMEOUT(d->queuedWrites() == 0, TestTime::ms(5000));
    d->clearFaults();
    const QStringList changed = DeviceState::differences(settled, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    qInfo("read %s", uncertain ? "uncertain" : "clean");
    QCOMPARE(d->unaskedWritesSent() + d->unaskedWritesDropped(), 1);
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
        {
            const int late = turn % 2 ? 300 : 150;
            const int gap = gaps[turn++ % 3];
            QTest::newRow(qPrintable(QStringLiteral("%1 %2%3, SETs %4 ms late, repeat %5 ms")
                                         .arg(QLatin1String(p.model), QLatin1String(p.entry))
                                         .arg(p.tab < 0 ? QString() : QStringLiteral(" tab %1").arg(p.tab))
                                         .arg(late)
                                         .arg(gap)))
                << QString::fromLatin1(p.model) << QString::fromLatin1(p.entry) << p.tab << late << gap;
        }
    }
}

void TestRepeatFaults::lastTakenRepeatedThenRefused()
{
    // An unedited save of several SETs, each answered lateMs late: the
    // last but one SET's "taken" comes again gapMs after it, while the
    // last SET waits for its own answer, and the device refuses the last
    // SET. The repeat may be taken as the last SET's answer; the refusal
    // then comes one turnaround of this device after that SET. Never a
    // good save.
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(int, lateMs);
    QFETCH(int, gapMs);
    CabledDevice *d = connectPlanted(model, 98u * 257u + quint32(qHash(model)));
    QVERIFY(d);
    const QByteArray entryName = entry.toLatin1();
    QVERIFY(walk.open(entryName.constData()));
    if (tab >= 0)
        walk.clickTab(walk.shownTabs(), tab);
    // The SETs the save sends, in their order, from a clean save.
    d->clearLog();
    QStringList problems;
    walk.saveShown(entry, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QList<int> sets;
    for (const SimLogEntry &e : d->log()) {
        if (e.direction == SimLogEntry::In && e.type == SimFrame::Set)
            sets << e.id;
    }
    QVERIFY2(sets.size() >= 2, qPrintable(QStringLiteral("%1 SETs").arg(sets.size())));
    const QMap<QString, QByteArray> settled = d->settingsSnapshot();

    for (const Timing::Wait w : {Timing::LinkLineQuiet, Timing::LinkRepeatWatch})
        f->timing.set(w, Timing::table().at(w).defaultMs);
    const int last = sets.last();
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("slow=%1@set").arg(lateMs), &error), qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1@set+%2*1").arg(gapMs).arg(sets.size() - 2), &error),
             qPrintable(error));
    QVERIFY2(d->addFault(QStringLiteral("refuse-set@0x%1+%2*1")
                             .arg(last, 2, 16, QLatin1Char('0'))
                             .arg(sets.mid(0, sets.size() - 1).count(last)),
                         &error),
             qPrintable(error));
    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    QTest::mouseClick(walk.shownSaveButton(), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(d->queuedWrites() == 0, TestTime::ms(5000));
    const int repeated = d->unaskedWritesSent() + d->unaskedWritesDropped();
    d->clearFaults();
    // One box: the refusal, or the uncertain ending; never a good save.
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    const QString box = f->boxes.seen.first();
    QVERIFY2(box.contains(QLatin1String("failed")) || box.contains(QLatin1String(kUncertainWrite)), qPrintable(box));
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    // The device holds what it held: the save wrote it back as read, and
    // the refused SET changed nothing.
    const QStringList changed = DeviceState::differences(settled, d->settingsSnapshot());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
    QCOMPARE(repeated, 1);
}

QTEST_MAIN(TestRepeatFaults)
#include "tst_repeatfaults.moc"
