// The command write (kind 3) and read (kind 4) against the device simulator
// over real pseudo-terminals: the requests on the wire, the captured frames,
// the failures, and the maps that come back.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "link/timingpolicy.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The command numbers of the SETs a device received, in order.
QList<int> setCommandNumbers(const CabledDevice *device)
{
    // Byte 0 of a SET payload is the parameter id and byte 1 the command number, so "0502..."
    // counts as 2. A command that needs several SETs appears once per SET: a trigger text plus its
    // head gives 2, 2. The size test keeps at(1) in range.
    QList<int> out;
    for (const SimLogEntry &e : device->log())
        if (e.direction == SimLogEntry::In && e.type == 0x05 && e.payload.size() > 1)
            out.append(quint8(e.payload.at(1)));
    return out;
}

// Builds a row that is written to the device: saveToDev is set and isOnlyRkp is not. An action
// left out stays in the row as an empty map, which uses no action slot.
QVariantMap command(const QVariantMap &condition, const QVariantMap &a1 = {}, const QVariantMap &a2 = {},
                    const QVariantMap &a3 = {})
{
    return {{"if_cbx", condition}, {"then1_cbx", a1}, {"then2_cbx", a2}, {"then3_cbx", a3},
            {"outputmap", QVariantMap{}}, {"saveToDev", true}, {"isOnlyRkp", false}};
}

// Condition index 0 and no action keys at all. Written out, it becomes a head of 14 zero bytes,
// which is also what clears a command.
QVariantMap emptyCommand()
{
    return {{"if_cbx", QVariantMap{{"index", 0}}}, {"saveToDev", true}, {"isOnlyRkp", false}};
}

// Every leaf as text, so that int and unsigned forms of one number compare equal.
QVariant leavesAsText(const QVariant &v)
{
    // Recurses through maps only. A QVariantList here would turn into empty text, so compare the
    // rows of a list one at a time, as readBack does. Number formatting still counts: 1.5 and
    // "1.50" stay different.
    if (v.type() == QVariant::Map) {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), leavesAsText(it.value()));
        return out;
    }
    return v.toString();
}

// QVariantMap keeps its keys sorted, so equal maps give identical JSON whatever order they were
// filled in, and a failed QCOMPARE prints both sides in readable form.
QString describe(const QVariant &v)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(leavesAsText(v)).toJson(QJsonDocument::Compact));
}

} // namespace

// Drives the worker as the page does, by emitting accessDevice on the rig, and checks both ends:
// the signals that come back and the simulator's log and stored parameters. A test connects a
// device, creates its spies before the request they watch, lets the rig settle, then compares.
// QtTest calls init and cleanup around each data row too, so no device state or log passes from
// one row to the next.
class TestDispatchCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void workedExample();
    void captureOnlyEmptyCommands_data();
    void captureOnlyEmptyCommands();
    void textLengthLimit_data();
    void textLengthLimit();
    void failedSetStopsTheWrite_data();
    void failedSetStopsTheWrite();
    void twoInputConditionMasks_data();
    void twoInputConditionMasks();
    void skippedCommandsSendNothing();
    void readAllEmpty();
    void readBack_data();
    void readBack();
    void failedReadReportsAndDropsAll_data();
    void failedReadReportsAndDropsAll();
    void writeChecksWhatThePageRead_data();
    void writeChecksWhatThePageRead();

private:
    // Borrowed from the rig and not deleted here; it is valid only between init and cleanup.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;

    // The 8 command maps, the given ones first and the rest left alone.
    static QVariantList list(const QVariantList &commands)
    {
        // The position in the list is the command number less one, so the padding goes at the end
        // to keep the given rows at 1, 2 and so on. A padding row has saveToDev false and causes
        // no request. A list that already has 8 rows passes through unchanged.
        QVariantList out = commands;
        while (out.size() < 8)
            out.append(QVariantMap{{"saveToDev", false}, {"isOnlyRkp", false}});
        return out;
    }

    // Returns after the rig has settled, so a caller can look at the log, the spies and the stored
    // parameters straight away. Rows meant for capture alone need isOnlyRkp set by the caller, as
    // the padding has it false.
    void writeCommands(const QVariantList &commands)
    {
        emit rig->accessDevice(ACCESS_WRITE_COMMANDS, list(commands));
        rig->settle();
    }
};

void TestDispatchCommands::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

// The rig is released here and not at the end of a test, because a failed QVERIFY or QCOMPARE
// returns from the test function at once, while QtTest still runs cleanup.
void TestDispatchCommands::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

void TestDispatchCommands::workedExample()
{
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    QSignalSpy text(rig, &WorkerRig::sendSmsTxt);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // Input 1 or input 2 (5): either input suffices, so the bits go to the any-mask.
    const QVariantMap example = command({{"index", 5}, {"inputLevel", 3}, {"setLockTime", 60}, {"continueForSec", 10}},
                                        {{"index", 4}, {"level", 0}}, {{"index", 1}});
    // The first row is skipped, so the example becomes command 2 and its number shows in every
    // request below.
    writeCommands({QVariantMap{{"saveToDev", false}}, example});

    const QString status = QString::fromLatin1(QByteArray("@status message@").toHex());
    // Each SET read back at once, by its own id and indexes; the write, ended
    // well on a line that never repeated, then one keep-alive.
    const QStringList expected{
        "in 05 07 07020103000000003c000000",
        "in 04 07 070201",
        "in 05 07 07020203000000003c000000",
        "in 04 07 070202",
        "in 05 08 08020101" + QString(32, '0'),
        "in 04 08 080201",
        "in 05 0a 0a02" + status,
        "in 04 0a 0a02",
        "in 05 05 05020100000000008400000005000000",
        "in 04 05 0502",
        "in 06 --",
    };
    QCOMPARE(requestLines(d), expected);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(text.size(), 1);
    // Each command frame as a line of its own, as it went out: the text is
    // the command file sent by SMS, the same whether or not the commands
    // went to the device, so the read-backs of the write are no part of it.
    const QStringList lines = text.at(0).at(0).toString().split('\n', Qt::SkipEmptyParts);
    // Five SETs went out: two inputs, one output, one text and the head. The text begins with a
    // newline, which is why empty parts are skipped in the split.
    QCOMPARE(lines.size(), 5);
    // The third and fourth bytes are the length of the whole frame, low byte first, with both 7e
    // marks counted: 4 bytes in front, 16 of payload and 1 at the end make 21, or 0x15.
    QCOMPARE(lines.last(), QStringLiteral("7e051500050201000000000084000000050000007e"));
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);
    // The key is one byte of value 2, the command number; QByteArray takes the size first. In the
    // stored head the any-mask 0x84 has bit 2 for input 1 high and bit 7 for input 2 high. The
    // action mask 5 is bit 0 for Output1 plus bit 2 for the message.
    QCOMPARE(d->param(0x05, QByteArray(1, 2)).toHex(), QByteArray("0100000000008400000005000000"));
}

void TestDispatchCommands::captureOnlyEmptyCommands_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("reload");
    QTest::newRow("no report interval") << "RK5277" << "";
    // The extra frame has no payload, so its length field is 5: mark, type, two length bytes,
    // mark.
    QTest::newRow("report interval adds the reload frame") << "RK4442" << "\n7e1005007e";
}

void TestDispatchCommands::captureOnlyEmptyCommands()
{
    QFETCH(QString, model);
    QFETCH(QString, reload);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    // The eight rows are built here with isOnlyRkp set in each, so list() has nothing to pad and
    // the signal is emitted directly.
    QVariantList commands;
    for (int i = 0; i < 8; ++i) {
        QVariantMap c = emptyCommand();
        c.insert("isOnlyRkp", true);
        commands.append(c);
    }
    QSignalSpy text(rig, &WorkerRig::sendSmsTxt);
    emit rig->accessDevice(ACCESS_WRITE_COMMANDS, commands);
    rig->settle();

    // Command 1's line as it stands, then the same for 2 to 8.
    QString expected = QStringLiteral("\n7e051500050100000000000000000000000000007e");
    // Two digits of command number and then 28 zeros, which are the 14 bytes of an empty head.
    // Decimal digits can stand in for hex because n stops at 8.
    for (int n = 2; n <= 8; ++n)
        expected += QStringLiteral("\n7e05150005%1").arg(n, 2, 10, QLatin1Char('0')) + QString(28, '0') + "7e";
    expected += reload;
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.at(0).at(0).toString(), expected);
    // Nothing reached the device.
    QCOMPARE(requestLines(d), QStringList());

    // The switch is off afterwards: the next write reaches the device.
    writeCommands({emptyCommand()});
    // The log was empty up to here, so the single SET of id 05 must come from this second write.
    QCOMPARE(d->requestCount(0x05, 0x05), 1);
}

void TestDispatchCommands::twoInputConditionMasks_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QByteArray>("head");
    // enable, reserved, all-mask, any-mask, action mask (Output1).
    QTest::newRow("or, rising edge: any-mask") << 5 << 0 << QByteArray("0100" "00000000" "42000000" "01000000");
    QTest::newRow("or, low level: any-mask") << 5 << 4 << QByteArray("0100" "00000000" "08010000" "01000000");
    QTest::newRow("and, high level: all-mask") << 6 << 3 << QByteArray("0100" "84000000" "00000000" "01000000");
    QTest::newRow("and, low level: all-mask") << 6 << 4 << QByteArray("0100" "08010000" "00000000" "01000000");
}

void TestDispatchCommands::twoInputConditionMasks()
{
    QFETCH(int, index);
    QFETCH(int, trigger);
    QFETCH(QByteArray, head);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    QSignalSpy commands(rig, &WorkerRig::getDevCommand);
    // A lock time of 1000 does not fit in one byte, so the read below also shows that the higher
    // bytes survive.
    writeCommands({command({{"index", index}, {"inputLevel", trigger}, {"setLockTime", 1000}}, {{"index", 4}})});
    QCOMPARE(d->param(0x05, QByteArray(1, 1)).toHex(), head);

    // The read names the same condition again.
    emit rig->accessDevice(ACCESS_READ_COMMANDS, {});
    rig->settle();
    QCOMPARE(commands.size(), 1);
    // value(0) gives an empty map if the list is empty, so a missing command fails the comparisons
    // below and does not crash the test.
    const QVariantMap condition = commands.at(0).at(0).toList().value(0).toMap().value("if_cbx").toMap();
    QCOMPARE(condition.value("index").toInt(), index);
    QCOMPARE(condition.value("inputLevel").toInt(), trigger);
    QCOMPARE(condition.value("setLockTime").toUInt(), 1000u);
}

void TestDispatchCommands::textLengthLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("ussd");
    // The length column is used when no text is given. The id and the command number go in front
    // of the text, so 253 bytes make a payload of 255 and 254 would make 256.
    QTest::newRow("253 bytes") << 253 << true << QString();
    QTest::newRow("254 bytes refused") << 254 << false << QString();
    // Read back as Latin-1, so written as Latin-1: a character it lacks is
    // refused, not sent as "?".
    QTest::newRow("Latin-1 accents") << 0 << true << QString::fromUtf8("Pumpe S\u00fcd");
    QTest::newRow("Chinese refused") << 0 << false << QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7");
}

void TestDispatchCommands::textLengthLimit()
{
    QFETCH(int, length);
    QFETCH(bool, accepted);
    QFETCH(QString, ussd);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    QSignalSpy text(rig, &WorkerRig::sendSmsTxt);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    if (ussd.isEmpty())
        ussd = QString(length, QLatin1Char('a'));
    // The text under test sits between two valid commands, to show that a refusal holds back
    // command 1, which comes before it, as well as command 3.
    writeCommands({command({{"index", 2}}), command({{"index", 7}, {"ussd", ussd}}), command({{"index", 2}})});
    if (accepted) {
        QCOMPARE(errors.size(), 0);
        QCOMPARE(text.size(), 1);
        // Compared as Latin-1 bytes: the accented letter must be stored as one byte, where UTF-8
        // would take two.
        QCOMPARE(d->param(0x09, QByteArray(1, 2)), ussd.toLatin1());
        // Commands 1 and 3 need a head alone; command 2 sends its trigger text first and then its
        // head.
        QCOMPARE(setCommandNumbers(d), (QList<int>{1, 2, 2, 3}));
    } else {
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), -1);
        QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_SET_FIELD));
        QCOMPARE(errors.at(0).at(2).toString(), QStringLiteral("Command 2 Message Text"));
        QCOMPARE(text.size(), 0);
        // Checked before the first byte: nothing of any command reaches the device.
        QCOMPARE(setCommandNumbers(d), QList<int>{});
    }
}

void TestDispatchCommands::failedSetStopsTheWrite_data()
{
    QTest::addColumn<int>("id");
    // Counted over the whole write, not within command 3. Commands 1 and 2 each send one head, so
    // the head of command 3 is the third SET of id 05 and this is 2 for it. No other id occurs
    // before command 3, hence 0.
    QTest::addColumn<int>("before");  // requests of the id before the refused one
    QTest::addColumn<QList<int>>("numbers");
    // false: the device refuses the SET; true: it answers "taken" and keeps
    // nothing of it, which only its read-back shows.
    QTest::addColumn<bool>("takenNotKept");

    // Commands 1 and 2 are complete; command 3 stops at its refused request.
    QTest::newRow("head") << 0x05 << 2 << QList<int>{1, 2, 3, 3, 3, 3} << false;
    QTest::newRow("analog condition") << 0x2c << 0 << QList<int>{1, 2, 3} << false;
    QTest::newRow("modbus condition") << 0x31 << 0 << QList<int>{1, 2, 3} << false;
    QTest::newRow("output action") << 0x08 << 0 << QList<int>{1, 2, 3, 3, 3} << false;
    QTest::newRow("time condition") << 0x0c << 0 << QList<int>{1, 2, 3} << false;
    QTest::newRow("input condition") << 0x07 << 0 << QList<int>{1, 2, 3} << false;
    QTest::newRow("trigger text") << 0x09 << 0 << QList<int>{1, 2, 3} << false;
    QTest::newRow("message text") << 0x0a << 0 << QList<int>{1, 2, 3} << false;
    QTest::newRow("head taken, not kept") << 0x05 << 2 << QList<int>{1, 2, 3, 3, 3, 3} << true;
    QTest::newRow("trigger text taken, not kept") << 0x09 << 0 << QList<int>{1, 2, 3} << true;
}

void TestDispatchCommands::failedSetStopsTheWrite()
{
    QFETCH(int, id);
    QFETCH(int, before);
    QFETCH(QList<int>, numbers);
    QFETCH(bool, takenNotKept);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // Condition 8 and action 3 need no record of their own, so this command is one head and
    // nothing else.
    const QVariantMap plain = command({{"index", 8}}, {{"index", 3}});
    QVariantMap third;
    // Picks for command 3 a command that really sends the id under test. Without one the fault
    // would not fire and the write would succeed.
    switch (id) {
    case 0x05:
    case 0x08:
        third = command({{"index", 3}, {"inputLevel", 0}}, {{"index", 6}}, {{"index", 2}, {"ussd", "x"}},
                        {{"index", 4}, {"level", 1}});
        break;
    case 0x2c:
        third = command({{"index", 9}, {"analogStatus", 0}, {"aboveValue", 2}}, {{"index", 4}});
        break;
    case 0x31:
        third = command({{"index", 11}, {"mudbusChannelStatus", 2}}, {{"index", 2}, {"ussd", "y"}}, {{"index", 5}});
        break;
    case 0x0c:
        third = command({{"index", 1}, {"timeisTime", "01:02"}}, {{"index", 1}}, {{"index", 4}}, {{"index", 5}});
        break;
    case 0x07:
        // Both inputs are used, so two 07 records are due. The first is refused and the second
        // must not follow, which is why only one 3 is expected.
        third = command({{"index", 5}, {"inputLevel", 2}}, {{"index", 4}});
        break;
    case 0x09:
        third = command({{"index", 7}, {"ussd", "ALARM"}}, {{"index", 5}});
        break;
    case 0x0a:
        third = command({{"index", 2}}, {{"index", 1}}, {{"index", 4}});
        break;
    }
    // Stays null in the rows where the device refuses, so the later "if (dropped)" tests the
    // pointer and "*dropped" tests whether a SET was in fact discarded.
    std::shared_ptr<std::atomic<bool>> dropped;
    if (takenNotKept)
        dropped = dropSetAfter(d, id, before);
    else
        QVERIFY(armAfter(d, 0x05, id, before,
                         QStringLiteral("refuse-set@set:0x%1*1").arg(id, 2, 16, QLatin1Char('0'))));
    QSignalSpy text(rig, &WorkerRig::sendSmsTxt);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // The two plain commands after the third would show up as 4 and 5 in the log if the write went
    // on past the failure.
    writeCommands({plain, plain, third, plain, plain});
    if (dropped)
        QVERIFY(*dropped);

    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), -1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_SET_COMMAND));
    QCOMPARE(text.size(), 0);
    // A write that fails reports the error alone: no command text, and no waitingVisible signal as
    // after a good write.
    QCOMPARE(waiting.size(), 0);
    QCOMPARE(setCommandNumbers(d), numbers);
    // The failed SET ends the write: a refused one is the last request of it
    // (a refusal on a line that never repeated is its own answer: nothing is
    // read back), one taken and not kept is followed by its read-back, asked
    // twice to be sure the device keeps another value; no keep-alive follows
    // a write that failed. The marker's login comes next.
    rig->request(ACCESS_NONE);
    const QStringList requests = typeIds(d);
    const QString failed = QStringLiteral("5:%1").arg(id, 2, 16, QLatin1Char('0'));
    // The last match is needed for the head, because "5:05" also stands earlier in the log for
    // commands 1 and 2.
    const int at = requests.lastIndexOf(failed);
    QVERIFY2(at >= 0, qPrintable(requests.join(' ')));
    // Swaps the type and keeps the id: "5:0a" becomes "4:0a".
    const QString readBack = QStringLiteral("4:") + failed.mid(2);
    const QStringList after = takenNotKept ? QStringList{readBack, readBack, QStringLiteral("1")}
                                           : QStringList{QStringLiteral("1")};
    QCOMPARE(requests.mid(at + 1), after);
    // Command 3 is not enabled half-written.
    QCOMPARE(int(d->param(0x05, QByteArray(1, 3)).at(0)), 0);
    // Byte 0 of a head is the enable byte. Command 2 was finished before the failure and stays
    // enabled; a failed write does not undo the commands already done.
    QCOMPARE(int(d->param(0x05, QByteArray(1, 2)).at(0)), 1);
}

void TestDispatchCommands::skippedCommandsSendNothing()
{
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    QSignalSpy text(rig, &WorkerRig::sendSmsTxt);
    writeCommands({});
    QCOMPARE(requestLines(d), QStringList());
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.at(0).at(0).toString(), QString());
    // A cleared row clears the command: its head alone, enable 0, read back,
    // then the keep-alive of a write that ended well. (The write above sent
    // nothing: it has no keep-alive either.)
    writeCommands({QVariantMap{{"saveToDev", true}}});
    // The log is not cleared between the two writes, so this list also shows again that the first
    // one sent nothing. The row has no condition at all and is handled like condition 0.
    QCOMPARE(requestLines(d), (QStringList{"in 05 05 0501" + QString(28, '0'), "in 04 05 0501", "in 06 --"}));
}

void TestDispatchCommands::readAllEmpty()
{
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // setParam takes the value before the key. With a zero enable byte the head alone decides that
    // the command is empty, so no condition or action record is asked for and the maps have no
    // action keys.
    for (char n = 1; n <= 8; ++n)
        d->setParam(0x05, QByteArray(14, '\0'), QByteArray(1, n));
    QSignalSpy commands(rig, &WorkerRig::getDevCommand);
    emit rig->accessDevice(ACCESS_READ_COMMANDS, {});
    rig->settle();
    QCOMPARE(commands.size(), 1);
    const QVariantList maps = commands.at(0).at(0).toList();
    QCOMPARE(maps.size(), 8);
    for (const QVariant &m : maps)
        QCOMPARE(describe(m), QStringLiteral("{\"if_cbx\":{\"index\":\"0\"}}"));
    // Eight commands answered alike are eight answers: each asked once.
    QCOMPARE(d->requestCount(0x04), 8);
    QCOMPARE(d->requestCount(0x04, 0x05), 8);
    // With true, the entries carry the command number as well as the id, so this checks that
    // commands 1 to 8 are read in rising order.
    QCOMPARE(requestOrder(d, true), (QStringList{"get 05 01", "get 05 02", "get 05 03", "get 05 04", "get 05 05",
                                                 "get 05 06", "get 05 07", "get 05 08"}));
}

void TestDispatchCommands::readBack_data()
{
    QTest::addColumn<QVariantList>("written");
    QTest::addColumn<QVariantList>("read");

    // What an unused action slot reads back as in a command that is not empty.
    const QVariantMap none;
    QVariantList w, r;
    // Conditions 1 to 8 and every action kind.
    w << command({{"index", 1}, {"timeisTime", "07:30"}, {"timeisDay", 2}},
                 {{"index", 4}, {"level", 0}, {"delay", 100}, {"duration", 2000}, {"low", 5}, {"high", 6}},
                 {{"index", 1}});
    // Fields left out of the write come back as 0, as setLockTime and durationWF do here. Action 1
    // returns with the text "@status message@", since that text is what the device stores for it.
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 1}, {"timeisTime", "07:30"}, {"timeisDay", 2}, {"setLockTime", 0}}},
                     {"then1_cbx", QVariantMap{{"index", 4}, {"level", 0}, {"delay", 100}, {"duration", 2000},
                                               {"low", 5}, {"high", 6}, {"durationWF", 0}}},
                     {"then2_cbx", QVariantMap{{"index", 1}, {"ussd", "@status message@"}}},
                     {"then3_cbx", none}};
    w << command({{"index", 2}}, {{"index", 3}}, {{"index", 6}});
    // The actions come back in another order than written, 6 before 3. The head keeps them as bits
    // in a mask, not by slot, so the read fills the slots from then1 in an order of its own. The
    // expected lists must follow that order.
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 2}, {"setLockTime", 0}}},
                     {"then1_cbx", QVariantMap{{"index", 6}}}, {"then2_cbx", QVariantMap{{"index", 3}}},
                     {"then3_cbx", none}};
    w << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", 10}, {"setLockTime", 60}},
                 {{"index", 5}, {"level", 2}, {"duration", 30}});
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 3}, {"inputLevel", 0}, {"continueForSec", 10}, {"setLockTime", 60}}},
                     {"then1_cbx", QVariantMap{{"index", 5}, {"level", 2}, {"delay", 0}, {"duration", 30},
                                               {"low", 0}, {"high", 0}, {"durationWF", 0}}},
                     {"then2_cbx", none}, {"then3_cbx", none}};
    w << command({{"index", 4}, {"inputLevel", 4}, {"continueForSec", 10}}, {{"index", 2}, {"ussd", "Door open"}});
    // continueForSec 10 was written and 0 comes back: with level trigger 4 the hold time is
    // dropped, while triggers 0 and 1 in the neighbouring rows keep theirs.
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 4}, {"inputLevel", 4}, {"continueForSec", 0}, {"setLockTime", 0}}},
                     {"then1_cbx", QVariantMap{{"index", 2}, {"ussd", "Door open"}}},
                     {"then2_cbx", none}, {"then3_cbx", none}};
    w << command({{"index", 5}, {"inputLevel", 1}, {"continueForSec", 3}, {"setLockTime", 5}},
                 {{"index", 3}}, {{"index", 4}, {"level", 3}});
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 5}, {"inputLevel", 1}, {"continueForSec", 3}, {"setLockTime", 5}}},
                     {"then1_cbx", QVariantMap{{"index", 4}, {"level", 3}, {"delay", 0}, {"duration", 0},
                                               {"low", 0}, {"high", 0}, {"durationWF", 0}}},
                     {"then2_cbx", QVariantMap{{"index", 3}}}, {"then3_cbx", none}};
    w << command({{"index", 6}, {"inputLevel", 3}, {"setLockTime", 60}}, {{"index", 6}});
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 6}, {"inputLevel", 3}, {"continueForSec", 0}, {"setLockTime", 60}}},
                     {"then1_cbx", QVariantMap{{"index", 6}}}, {"then2_cbx", none}, {"then3_cbx", none}};
    w << command({{"index", 7}, {"ussd", "ALARM ON"}}, {{"index", 4}, {"level", 1}, {"delay", 1500}});
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 7}, {"ussd", "ALARM ON"}, {"setLockTime", 0}}},
                     {"then1_cbx", QVariantMap{{"index", 4}, {"level", 1}, {"delay", 1500}, {"duration", 0},
                                               {"low", 0}, {"high", 0}, {"durationWF", 0}}},
                     {"then2_cbx", none}, {"then3_cbx", none}};
    w << command({{"index", 8}}, {{"index", 3}});
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 8}, {"setLockTime", 0}}},
                     {"then1_cbx", QVariantMap{{"index", 3}}}, {"then2_cbx", none}, {"then3_cbx", none}};
    QTest::newRow("conditions 1 to 8, every action") << w << r;

    // The data row above took copies of both lists, so they can be emptied and filled again.
    w.clear();
    r.clear();
    w << command({{"index", 9}, {"analogStatus", 2}, {"aboveValue", 1.5}, {"belowValue", "3.25"}, {"setLockTime", 7},
                  {"continueForSecAnalog", 9}},
                 {{"index", 2}, {"ussd", "Tank"}});
    // Thresholds may be written as numbers or as text, but they come back as text with two
    // decimals, so 1.5 has to be expected as "1.50".
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 9}, {"analogStatus", 2}, {"aboveValue", "1.50"},
                                            {"belowValue", "3.25"}, {"continueForSecAnalog", 9}, {"setLockTime", 7}}},
                     {"then1_cbx", QVariantMap{{"index", 2}, {"ussd", "Tank"}}}, {"then2_cbx", none}, {"then3_cbx", none}};
    w << command({{"index", 10}, {"analogStatus", 1}, {"aboveValue", 1.5}, {"belowValue", 3.25}},
                 {{"index", 5}, {"level", 0}, {"high", 200}, {"low", 300}});
    // analogStatus 1 uses the lower threshold alone: the 1.5 written as aboveValue is not kept and
    // reads as "0.00".
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 10}, {"analogStatus", 1}, {"aboveValue", "0.00"},
                                            {"belowValue", "3.25"}, {"continueForSecAnalog", 0}, {"setLockTime", 0}}},
                     {"then1_cbx", QVariantMap{{"index", 5}, {"level", 0}, {"delay", 0}, {"duration", 0},
                                               {"low", 300}, {"high", 200}, {"durationWF", 0}}},
                     {"then2_cbx", none}, {"then3_cbx", none}};
    w << command({{"index", 11}, {"mudbusChannelStatus", "3"}, {"mudbusStatus", 2}, {"aboveValue", "10.5"},
                  {"belowValue", 1}, {"continueForSecMudbus", 4}, {"setLockTime", 5}},
                 {{"index", 3}}, {{"index", 4}, {"level", 0}});
    // The status codes do not match the analog ones. Here 2 keeps aboveValue and drops belowValue,
    // where analogStatus 2 keeps both.
    r << QVariantMap{{"if_cbx", QVariantMap{{"index", 11}, {"mudbusChannelStatus", 3}, {"mudbusStatus", 2},
                                            {"aboveValue", "10.50"}, {"belowValue", "0.00"},
                                            {"continueForSecMudbus", 4}, {"setLockTime", 5}}},
                     {"then1_cbx", QVariantMap{{"index", 4}, {"level", 0}, {"delay", 0}, {"duration", 0},
                                               {"low", 0}, {"high", 0}, {"durationWF", 0}}},
                     {"then2_cbx", QVariantMap{{"index", 3}}}, {"then3_cbx", none}};
    // Three commands above and five empty ones make the 8 entries that readBack indexes.
    for (int i = 0; i < 5; ++i) {
        w << emptyCommand();
        r << QVariantMap{{"if_cbx", QVariantMap{{"index", 0}}}};
    }
    QTest::newRow("analog and Modbus conditions, empty commands") << w << r;
}

void TestDispatchCommands::readBack()
{
    QFETCH(QVariantList, written);
    QFETCH(QVariantList, read);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // Created before the write and checked after both steps, so an error in either the write or
    // the read fails the test.
    QSignalSpy errors(rig, &WorkerRig::commandError);
    writeCommands(written);
    QCOMPARE(errors.size(), 0);

    QSignalSpy commands(rig, &WorkerRig::getDevCommand);
    emit rig->accessDevice(ACCESS_READ_COMMANDS, {});
    rig->settle();
    QCOMPARE(errors.size(), 0);
    QCOMPARE(commands.size(), 1);
    const QVariantList maps = commands.at(0).at(0).toList();
    // Has to pass before the loop, which indexes 8 entries in both lists.
    QCOMPARE(maps.size(), 8);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(describe(maps.at(i)), describe(read.at(i)));
}

void TestDispatchCommands::failedReadReportsAndDropsAll_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("head") << 0x05;
    QTest::newRow("time condition") << 0x0c;
    QTest::newRow("input condition") << 0x07;
    QTest::newRow("analog condition") << 0x2c;
    QTest::newRow("trigger text") << 0x09;
    QTest::newRow("modbus condition") << 0x31;
    QTest::newRow("output action") << 0x08;
    QTest::newRow("message text") << 0x0a;
}

void TestDispatchCommands::failedReadReportsAndDropsAll()
{
    QFETCH(int, id);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // Together these five commands hold at least one record of each id in the data table, so the
    // refusal has something to hit in every row: command 2 alone covers the input, the output and
    // the message text.
    writeCommands({command({{"index", 1}, {"timeisTime", "07:05"}, {"timeisDay", 3}}),
                   command({{"index", 3}, {"inputLevel", 0}}, {{"index", 4}}, {{"index", 2}, {"ussd", "m"}}),
                   command({{"index", 7}, {"ussd", "go"}}),
                   command({{"index", 9}, {"analogStatus", 0}}),
                   command({{"index", 11}, {"mudbusChannelStatus", 2}})});
    // Armed after the write, because the write reads its own SETs back and one of those GETs would
    // have used up the single refusal.
    QVERIFY(d->addFault(QStringLiteral("refuse-get@get:0x%1*1").arg(id, 2, 16, QLatin1Char('0'))));
    // Drops the read-backs of the write, so that the count of heads at the end is of this read
    // alone.
    d->clearLog();
    QSignalSpy commands(rig, &WorkerRig::getDevCommand);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_READ_COMMANDS, {});
    rig->settle();
    // No table with a command not read whole: a save from it would write
    // over what the device holds.
    QCOMPARE(commands.size(), 0);
    // The refused part is named, and every other command was still read.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_ANSWER_MISFIT));
    QVERIFY2(errors.at(0).at(2).toString().startsWith(QLatin1String("The device refused the read of Command ")),
             qPrintable(errors.at(0).at(2).toString()));
    // Eight holds for the refused head too: the refused request is counted and not asked again,
    // and the reading goes on to the other commands.
    QCOMPARE(requestOrder(d).count(QStringLiteral("get 05")), 8);
}

void TestDispatchCommands::writeChecksWhatThePageRead_data()
{
    QTest::addColumn<bool>("changedSince");
    QTest::newRow("the device holds what the page read") << false;
    QTest::newRow("command 1 changed on the device since the read") << true;
}

// A save after the page's read first asks for the commands it replaces and
// writes only when the device still holds what the page read.
void TestDispatchCommands::writeChecksWhatThePageRead()
{
    QFETCH(bool, changedSince);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // Nothing has been read by the page yet, so this write goes out without a check. It leaves
    // command 1 enabled, which gives the changed case something to switch off.
    writeCommands({command({{"index", 2}}, {{"index", 3}})});
    QSignalSpy commands(rig, &WorkerRig::getDevCommand);
    emit rig->accessDevice(ACCESS_READ_COMMANDS, {});
    rig->settle();
    QCOMPARE(commands.size(), 1);
    // The raw head as the page has just read it, used both to build the foreign change and to tell
    // at the end whether the save went through.
    const QByteArray read = d->param(0x05, QByteArray(1, 1));
    if (changedSince) {
        // Another program disables command 1.
        QByteArray disabled = read;
        disabled[0] = '\0';
        d->setParam(0x05, disabled, QByteArray(1, 1));
    }
    // From here on the log holds the second save alone, which the exact request lists below depend
    // on.
    d->clearLog();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // Both the condition and the action differ from the first write, so the head that is saved
    // cannot equal the one that was read.
    writeCommands({command({{"index", 8}}, {{"index", 6}})});

    if (changedSince) {
        // One error, with its three arguments joined by commas.
        QCOMPARE(errorTexts(errors), QStringList{"1,19,Command 1"});
        // The check alone: nothing written.
        QCOMPARE(requestOrder(d, true), QStringList{"get 05 01"});
        // The other program's change survives: command 1 is still disabled.
        QCOMPARE(d->param(0x05, QByteArray(1, 1)).at(0), '\0');
    } else {
        QCOMPARE(errorTexts(errors), QStringList());
        // The check; the keep-alive that says it took its own answer; the
        // head written and read back; the keep-alive of a write that ended
        // well.
        QCOMPARE(requestOrder(d, true),
                 (QStringList{"get 05 01", "type 06", "set 05 01", "get 05 01", "type 06"}));
        QVERIFY(d->param(0x05, QByteArray(1, 1)) != read);
    }
}

// Provides main() for the test. The moc file is included below it because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_MAIN(TestDispatchCommands)
#include "tst_dispatchcommands.moc"
