// The Modbus channel requests (kinds 20, 21 and 22) against the device
// simulator over real pseudo-terminals: the writes in order with the unused
// numbers freed, the table read, the value texts, and the round trip.

#include "tests/support/channelreplies.h"
#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "worker/settingspath.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Drives a worker, through a test rig, against a simulated controller and judges it from both
// ends: the device side by its request log and stored parameters, the worker side by the signals
// it emits. Each test takes a connected device first, then creates its signal spies, then sends
// the request, because a spy counts only what is emitted after it exists. The 24-byte channel
// record built here ties the two directions together: stored on the device it prepares a table
// read, and compared with the stored parameter it checks a table write. Qt Test runs init() and
// cleanup() around every data row, so each row works on a rig of its own.
QByteArray channelDef(int inUse, int slave, int quantity, int type, int sign, int dp, int addr, const QByteArray &name)
{
    // Zero filling gives a name shorter than its 16-byte field the zero bytes that answered()
    // looks for.
    QByteArray b(24, '\0');
    b[0] = char(inUse);
    b[1] = char(slave);
    b[2] = char(quantity);
    b[3] = char(type);
    b[4] = char(sign);
    b[5] = char(dp);
    b[6] = char(addr & 0xFF);
    // The address is stored low byte first: 40001 is 0x9C41, so byte 6 holds 41 and byte 7 holds
    // 9C.
    b[7] = char(addr >> 8);
    // A name of up to 16 bytes overwrites as many zero bytes and the size stays 24. A longer one
    // makes the array grow, which is why the return cuts it back to 24.
    b.replace(8, name.size(), name);
    return b.left(24);
}

// The device's answer to a read of such a record: its 8 bytes and the
// name up to its first zero byte.
QByteArray answered(const QByteArray &record)
{
    // The search starts at byte 8 because the numeric fields before it may be zero themselves.
    // "Flow" gives 12 bytes, 8 and the name; a name that fills all 16 bytes has no zero and the
    // record comes back whole.
    const int zero = record.indexOf('\0', 8);
    return zero < 0 ? record : record.left(zero);
}

// The one-byte selector that picks a channel among the values stored under the same parameter
// number.
QByteArray index(int n)
{
    return QByteArray(1, char(n));
}

// Every key but "num" carries the row's place in the list, not its channel number: row(1, 5,
// "Level", ...) has num 5 and name1 "Level". The position passed must therefore match where the
// row stands in its list.
QVariantMap row(int position, int num, const QString &name, int slave, int addr, int quantity, int type, int sign,
                int dp)
{
    const QString i = QString::number(position);
    return {{"num", num},           {"name" + i, name}, {"slaveid" + i, slave}, {"addr" + i, addr},
            {"quantity" + i, quantity}, {"type" + i, type}, {"sign" + i, sign},   {"dp" + i, dp}};
}

// Copies the bit pattern instead of converting the value: a plain cast of 3.14 to quint32 would
// give 3, not the four bytes a float register pair holds.
quint32 floatBits(float f)
{
    quint32 v = 0;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

// Channel number and in-use byte of every channel write.
QStringList channelWrites(const CabledDevice *d)
{
    QStringList out;
    // The casts to quint8 keep a byte above 127 from printing as a negative number where char is
    // signed. A used channel 3 reads "3:1", a freed one "3:0".
    for (const QByteArray &s : setPayloads(d, 0x2f))
        out.append(QString::asprintf("%d:%d", quint8(s.at(0)), quint8(s.at(1))));
    return out;
}

} // namespace

class TestDispatchModbus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeTable_data();
    void writeTable();
    void writeRefusesWhatDoesNotFit_data();
    void writeRefusesWhatDoesNotFit();
    void writeReloadsOnLoraControllers();
    void refusedChannelWriteStops_data();
    void refusedChannelWriteStops();
    void readTable_data();
    void readTable();
    void refusedChannelIsNamedAndTheOthersRead();
    void readValue_data();
    void readValue();
    void readValueOtherKindSendsNothing();
    void silentValueReadIsInvalid();
    void roundTrip();

private:
    // Taken from the rig in init() and not deleted here; cleanup() deletes the rig alone and
    // clears both pointers.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;

    // An overload of the test slot of the same name, kept out of the slots section so that Qt Test
    // does not run it as a test. It returns false and leaves *r as it was unless the request
    // emitted exactly one record. The spy is read without waiting, so it relies on request()
    // coming back only after the record was emitted.
    bool readTable(GET_CHANNEL_MUDBUS *r, bool closeWaitPage = true)
    {
        QSignalSpy spy(rig, &WorkerRig::getMudbusChannelStatus);
        rig->request(ACCESS_READ_CHANNELS, {{"closeWaitPage", closeWaitPage}});
        if (spy.size() != 1)
            return false;
        *r = spy.at(0).at(0).value<GET_CHANNEL_MUDBUS>();
        return true;
    }
};

void TestDispatchModbus::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

void TestDispatchModbus::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

void TestDispatchModbus::writeTable_data()
{
    QTest::addColumn<QVariantList>("rows");
    // The expected channel writes in the order sent, in the form channelWrites() gives. Each row
    // lists eight, one for each channel, which the fixed request order in writeTable() counts on.
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("empty table frees 1 to 8")
        << QVariantList{} << QStringList{"1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0"};
    // Rows go out in table order, and the numbers they leave unused follow in ascending order.
    QTest::newRow("rows for 3 and 5, then the free numbers")
        << QVariantList{row(0, 3, "Flow", 1, 100, 2, 3, 0, 1), row(1, 5, "Level", 2, 7, 1, 4, 1, 2)}
        << QStringList{"3:1", "5:1", "1:0", "2:0", "4:0", "6:0", "7:0", "8:0"};
    // A map without "num" would read as channel 0, a number the device's channels 1 to 8 do not
    // include, so it has to be skipped and all eight numbers freed.
    QTest::newRow("an empty first map writes no channel 0")
        << QVariantList{QVariantMap()} << QStringList{"1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0"};
}

void TestDispatchModbus::writeTable()
{
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, writes);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_CHANNELS,
                 {{"executionInterval", 45}, {"maxRespTime", 65535}, {"maxRetryTime", "4"}, {"channelData", rows}});

    // The polling settings first, then the channels, each read back; the
    // keep-alive of a write that ended well last.
    QStringList order{"set 30", "get 30"};
    // Used and freed channels go out as the same kind of SET, so this order holds for every data
    // row: 2 requests for the settings, 16 for the channels and 1 keep-alive.
    for (int n = 1; n <= 8; ++n)
        order << "set 2f" << "get 2f";
    order << "type 06";
    QCOMPARE(requestOrder(d), order);
    // Three 16-bit numbers, low byte first: 45 is 2d00, 65535 is ffff, the largest that fits, and
    // the retry count given as the text "4" is 0400.
    QCOMPARE(setPayloads(d, 0x30), QList<QByteArray>{QByteArray::fromHex("2d00ffff0400")});
    QCOMPARE(channelWrites(d), writes);
    // This model takes the channels without the reload request that
    // writeReloadsOnLoraControllers() expects of the other one.
    QCOMPARE(d->requestCount(0x10), 0);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);

    for (int n = 1; n <= 8; ++n) {
        // The expected state comes from the data row: with "3:1" in the list channel 3 must hold 1
        // in its first byte, and a number listed only as "4:0" must hold 0.
        const bool used = writes.contains(QString("%1:1").arg(n));
        QCOMPARE(int(d->param(0x2f, index(n)).at(0)), used ? 1 : 0);
    }
    if (rows.size() == 2) {
        // Decimal places travel with the row on this page.
        QCOMPARE(d->param(0x2f, index(3)), answered(channelDef(1, 1, 2, 3, 0, 1, 100, "Flow")));
        QCOMPARE(d->param(0x2f, index(5)), answered(channelDef(1, 2, 1, 4, 1, 2, 7, "Level")));
        // The freed numbers carry the last row's fields.
        QCOMPARE(d->param(0x2f, index(8)), answered(channelDef(0, 2, 1, 4, 1, 2, 7, "Level")));
    }
}

// Nothing is cut, wrapped or rounded to fit: the whole write is refused,
// named, before its first byte.
void TestDispatchModbus::writeRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("setting");
    // Twenty bytes against the 16 the record has for a name.
    const QVariantList longName{row(0, 2, "ABCDEFGHIJKLMNOPQRST", 1, 1, 1, 0, 0, 0)};
    // Six characters of three UTF-8 bytes each make 18 bytes, so a check that counted characters
    // would let this name through.
    const QVariantList chineseName{row(0, 2, QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7\u6cf5\u7ad9"), 1, 1, 1, 0, 0, 0)};
    // The slave has one byte in the record, where 256 would wrap to 0; in the next row 65536 would
    // do the same in the two address bytes.
    const QVariantList wideSlave{row(0, 2, "Flow", 256, 1, 1, 0, 0, 0)};
    const QVariantList wideAddress{row(0, 2, "Flow", 1, 65536, 1, 0, 0, 0)};
    const QVariantList channel9{row(0, 9, "Flow", 1, 1, 1, 0, 0, 0)};
    // A row with nothing wrong in it, so that the two cases using it can only be refused for their
    // polling setting.
    const QVariantList fine{row(0, 2, "Flow", 1, 1, 1, 0, 0, 0)};
    QTest::newRow("20-character name") << QVariantMap{{"channelData", longName}} << "Channel Name";
    QTest::newRow("18-byte Chinese name") << QVariantMap{{"channelData", chineseName}} << "Channel Name";
    QTest::newRow("slave 256") << QVariantMap{{"channelData", wideSlave}} << "Slave ID";
    QTest::newRow("address 65536") << QVariantMap{{"channelData", wideAddress}} << "Register Address";
    QTest::newRow("channel 9") << QVariantMap{{"channelData", channel9}} << "Channel";
    // Cut to 16 bits, 70000 would become 4464, a plausible wait that nobody entered.
    QTest::newRow("response time 70000") << QVariantMap{{"maxRespTime", 70000}, {"channelData", fine}}
                                         << "Max Resp Time";
    QTest::newRow("interval 1.5") << QVariantMap{{"executionInterval", "1.5"}, {"channelData", fine}}
                                  << "Execution Interval";
}

void TestDispatchModbus::writeRefusesWhatDoesNotFit()
{
    QFETCH(QVariantMap, map);
    QFETCH(QString, setting);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // typeIds() lists logins too, so whatever connecting has logged must go before the request's
    // own login can be counted.
    d->clearLog();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_CHANNELS, map);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_SET_FIELD));
    QCOMPARE(errors.at(0).at(2).toString(), setting);
    QCOMPARE(d->requestCount(5), 0);
    // The request's login alone: no check, no keep-alive.
    QCOMPARE(typeIds(d), QStringList{"1"});
}

void TestDispatchModbus::writeReloadsOnLoraControllers()
{
    CabledDevice *d = rig->connectedDevice("RK4442");
    QVERIFY(d);
    // The pause is what the elapsed time is measured against below, so it has to be set before the
    // request goes out.
    Timing::set(Timing::ReloadPause, 300);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QElapsedTimer clock;
    clock.start();
    // Emitted directly instead of through rig->request(), so that the time is taken as soon as the
    // busy-window signal arrives. The keep-alive comes after that signal, hence the settle()
    // before the log is read.
    emit rig->accessDevice(ACCESS_WRITE_CHANNELS, {QVariantMap{{"channelData", QVariantList{}}}});
    QTRY_COMPARE_WITH_TIMEOUT(waiting.size(), 1, TestTime::ms(10000));
    // The busy window stays for the reload's wait.
    QVERIFY(clock.elapsed() >= 300);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);
    rig->settle();
    // The reload comes after the last channel's read-back; then the
    // keep-alive of a write that ended well, once the request has ended.
    const QStringList requests = requestOrder(d);
    // Only the tail is compared; the eight SETs before it are counted on the next line.
    QCOMPARE(requests.mid(requests.size() - 3), (QStringList{"get 2f", "type 10", "type 06"}));
    QCOMPARE(d->requestCount(0x05, 0x2f), 8);
}

void TestDispatchModbus::refusedChannelWriteStops_data()
{
    // false: the device refuses the third channel; true: it answers
    // "taken" and keeps what it held, which only the read-back shows.
    QTest::addColumn<bool>("takenNotKept");
    QTest::newRow("refused") << false;
    QTest::newRow("taken, not kept") << true;
}

void TestDispatchModbus::refusedChannelWriteStops()
{
    QFETCH(bool, takenNotKept);
    CabledDevice *d = rig->connectedDevice("RK4442");
    QVERIFY(d);
    // Stays null in the "refused" case. In the other it is the flag that tells whether the
    // simulator really dropped a SET, checked after the request so that the test cannot pass
    // without its fault.
    std::shared_ptr<std::atomic<bool>> dropped;
    // Both faults let two channel SETs through and hit the third. With one row for channel 4 the
    // order is 4, 1, 2, so channel 2 is the one that fails.
    if (takenNotKept)
        dropped = dropSetAfter(d, 0x2f, 2);
    else
        QVERIFY(armAfter(d, 0x05, 0x2f, 2, "refuse-set@0x2f*1"));
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_CHANNELS, {{"channelData", QVariantList{row(0, 4, "A", 1, 1, 1, 3, 0, 0)}}});
    if (dropped)
        QVERIFY(*dropped);
    QCOMPARE(channelWrites(d), (QStringList{"4:1", "1:0", "2:0"}));
    // A refusal ends it at once; a SET taken, with its read-back (asked
    // twice: the device tells another value both times).
    QCOMPARE(requestOrder(d, true).last(), takenNotKept ? QStringLiteral("get 2f 02") : QStringLiteral("set 2f 02"));
    // Nothing of the write follows its failure, no keep-alive either: the
    // marker's login comes next.
    rig->request(ACCESS_NONE);
    const QStringList requests = typeIds(d);
    // The list is cut from the last channel SET, the one that failed, so it shows whatever
    // followed it: two read-backs or none, then the marker's login.
    QCOMPARE(requests.mid(requests.lastIndexOf(QStringLiteral("5:2f"))),
             takenNotKept ? (QStringList{"5:2f", "4:2f", "4:2f", "1"}) : (QStringList{"5:2f", "1"}));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), -1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_WRITE_ITEM));
    QCOMPARE(errors.at(0).at(2).toString(), QStringLiteral("Set Channel"));
    // No reload and no busy-window signal: the error handler closes it.
    QCOMPARE(d->requestCount(0x10), 0);
    QCOMPARE(waiting.size(), 0);
    // What was written before the failure stays written.
    QCOMPARE(int(d->param(0x2f, index(4)).at(0)), 1);
}

void TestDispatchModbus::readTable_data()
{
    QTest::addColumn<bool>("closeWaitPage");
    QTest::newRow("closing the busy window") << true;
    QTest::newRow("busy window stays") << false;
}

void TestDispatchModbus::readTable()
{
    QFETCH(bool, closeWaitPage);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // All eight channels are emptied first, so that only the two set below can show up in the
    // table, whatever the simulator starts with.
    for (int n = 1; n <= 8; ++n)
        d->setParam(0x2f, channelDef(0, 0, 0, 0, 0, 0, 0, ""), index(n));
    // The name holds a two-byte UTF-8 character, so it only compares equal if the bytes are
    // decoded as UTF-8. The address lies above 32767 and would turn negative if read as a signed
    // 16-bit number.
    d->setParam(0x2f, channelDef(1, 3, 2, 5, 1, 2, 40001 & 0xFFFF, "Temp\xc3\xa9ratur"), index(2));
    d->setParam(0x2f, channelDef(1, 9, 1, 0, 0, 0, 12, "Pump"), index(7));
    // Low byte first again: 1e00 is 30, f401 is 500 and 0300 is 3, the three settings expected
    // below.
    d->setParam(0x30, QByteArray::fromHex("1e00f4010300"));
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    GET_CHANNEL_MUDBUS r;
    QVERIFY(readTable(&r, closeWaitPage));

    // The empty channels answered alike are answers each: every channel is
    // asked once.
    QCOMPARE(requestOrder(d, true), (QStringList{"get 30", "get 2f 01", "get 2f 02", "get 2f 03", "get 2f 04",
                                                 "get 2f 05", "get 2f 06", "get 2f 07", "get 2f 08"}));
    QCOMPARE(r.readMode, 0);
    QCOMPARE(r.readType, 0);
    QCOMPARE(r.executionInterval, 30);
    QCOMPARE(r.maxRespTime, 500);
    QCOMPARE(r.maxRetryTime, 3);
    QCOMPARE(r.channelData.size(), 2);
    // Unused channels are left out and the rest numbered by their place in the list, so channel 2
    // has keys ending in 0 and channel 7 keys ending in 1.
    const QVariantMap first = r.channelData.at(0).toMap();
    const QVariantMap second = r.channelData.at(1).toMap();
    QCOMPARE(first.value("num").toInt(), 2);
    QCOMPARE(first.value("name0").toString(), QString::fromUtf8("Temp\xc3\xa9ratur"));
    QCOMPARE(first.value("slaveid0").toInt(), 3);
    QCOMPARE(first.value("addr0").toInt(), 40001);
    QCOMPARE(first.value("quantity0").toInt(), 2);
    QCOMPARE(first.value("type0").toInt(), 5);
    QCOMPARE(first.value("sign0").toInt(), 1);
    QCOMPARE(first.value("dp0").toInt(), 2);
    // The table read asks for no values, as the request list above shows, so the value text stays
    // empty.
    QCOMPARE(first.value("value0").toString(), QString());
    QCOMPARE(second.value("num").toInt(), 7);
    QCOMPARE(second.value("name1").toString(), QStringLiteral("Pump"));
    QCOMPARE(second.value("slaveid1").toInt(), 9);
    QVERIFY(!second.contains("name0"));
    QCOMPARE(waiting.size(), closeWaitPage ? 1 : 0);
    if (closeWaitPage)
        QCOMPARE(waiting.at(0).at(0).toBool(), false);
}

void TestDispatchModbus::refusedChannelIsNamedAndTheOthersRead()
{
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // Two channel reads pass and the third is refused; the channels are asked in ascending order,
    // so that is channel 3.
    armAfter(d, 0x04, 0x2f, 2, "refuse-get@0x2f*1");
    QSignalSpy records(rig, &WorkerRig::getMudbusChannelStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    rig->request(ACCESS_READ_CHANNELS, {{"closeWaitPage", true}});
    // The refused channel is named; the others are read and shown, and the
    // read has failed all the same (the page takes nothing of it for the
    // device's values).
    QCOMPARE(errorTexts(errors), QStringList{"2,18,The device refused the read of Channel 3: it may not have it."});
    QCOMPARE(d->requestCount(0x04, 0x2f), 8);
    QCOMPARE(records.size(), 1);
    QCOMPARE(done.size(), 1);
    // A record is emitted and the request still ends as failed, so a receiver has to look at this
    // flag as well as at the record.
    QCOMPARE(done.at(0).at(1).toBool(), false);
}

void TestDispatchModbus::readValue_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("value");

    // Each register value is divided by ten to the power of the decimal places and the results are
    // joined by commas: 1234 gives 12.34 and 5 gives 0.05.
    QTest::newRow("unsigned, two decimals") << valueReply(0, 4, 2, {1234, 5}) << "12.34,0.05";
    // -10 arrives as 0xFFFFFFF6; taken as signed and divided by 10 it is -1, shown without a
    // trailing ".0".
    QTest::newRow("signed 16 bits, one decimal") << valueReply(1, 3, 1, {quint32(-10)}) << "-1";
    // The text has two decimals although the reply's decimal places are 0.
    QTest::newRow("float") << valueReply(1, 7, 0, {floatBits(3.1415927f)}) << "3.14";
    // Seven digits exceed the six significant ones of the number format, so the text switches to
    // exponent form.
    QTest::newRow("six digits") << valueReply(0, 3, 0, {2000000}) << "2e+06";
    QTest::newRow("three decimals") << valueReply(0, 3, 3, {8}) << "0.008";
    QTest::newRow("signed 32 bits") << valueReply(1, 6, 0, {0xFFFFFFFFu, 7}) << "-1,7";
}

void TestDispatchModbus::readValue()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, value);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // The reply is stored under channel 6, which the request names in "name". "index" is 3 and
    // only comes back in the record, so mixing up the two would read the wrong channel.
    d->setParam(0x57, reply, index(6));
    QSignalSpy spy(rig, &WorkerRig::getMudbusChannelStatus);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_READ_CHANNEL_VALUE, {{"readType", 2}, {"index", 3}, {"name", "6"}});
    QCOMPARE(requestLines(d), QStringList{"in 04 57 5706"});
    QCOMPARE(spy.size(), 1);
    const auto r = spy.at(0).at(0).value<GET_CHANNEL_MUDBUS>();
    QCOMPARE(r.readMode, SINGLE_READ_MARK);
    QCOMPARE(r.readType, 2);
    QCOMPARE(r.index, 3);
    // For an answered read this member holds the length of the reply; the silent and unsent reads
    // below leave it 0.
    QCOMPARE(r.valid, reply.size());
    QCOMPARE(r.sign, QString::number(quint8(reply.at(0))));
    QCOMPARE(r.type, QString::number(quint8(reply.at(1))));
    QCOMPARE(r.dp, QString::number(quint8(reply.at(2))));
    QCOMPARE(r.quantity, QString::number(quint8(reply.at(3))));
    QCOMPARE(r.value, value);
    QCOMPARE(r.channelData.size(), 0);
    QCOMPARE(waiting.size(), 0);
    QCOMPARE(errors.size(), 0);
}

void TestDispatchModbus::readValueOtherKindSendsNothing()
{
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    QSignalSpy spy(rig, &WorkerRig::getMudbusChannelStatus);
    // Another read type puts nothing on the line, yet a record still comes. Its index stays 0
    // although 3 was passed, unlike the silent read below, which keeps the index it was given.
    rig->request(ACCESS_READ_CHANNEL_VALUE, {{"readType", 1}, {"index", 3}, {"name", "1"}});
    QCOMPARE(requestLines(d), QStringList());
    QCOMPARE(spy.size(), 1);
    const auto r = spy.at(0).at(0).value<GET_CHANNEL_MUDBUS>();
    QCOMPARE(r.readMode, SINGLE_READ_MARK);
    QCOMPARE(r.readType, 1);
    QCOMPARE(r.valid, 0);
    QCOMPARE(r.index, 0);
    QCOMPARE(r.value, QString());
}

void TestDispatchModbus::silentValueReadIsInvalid()
{
    // Limits how long the unanswered read holds up the test.
    Timing::set(Timing::LinkReplyWait, 200);
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // Only the first read of the value goes unanswered.
    d->addFault("silent@get:0x57*1");
    QSignalSpy spy(rig, &WorkerRig::getMudbusChannelStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_READ_CHANNEL_VALUE, {{"readType", 2}, {"index", 5}, {"name", "1"}});
    QCOMPARE(spy.size(), 1);
    const auto r = spy.at(0).at(0).value<GET_CHANNEL_MUDBUS>();
    QCOMPARE(r.valid, 0);
    QCOMPARE(r.index, 5);
    QCOMPARE(r.value, QString());
    QCOMPARE(r.type, QString());
    // Sent on no operation of the user's: the silence is told apart, for
    // the window to name the read where it has a name.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), READ_UNANSWERED_UNASKED);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_READ_FIELD));
}

void TestDispatchModbus::roundTrip()
{
    CabledDevice *d = rig->connectedDevice("RK5277");
    QVERIFY(d);
    // Channel 6 stands before channel 1 here, so the order of the table read back shows that it
    // follows the channel numbers and not the order of writing.
    const QVariantList rows{row(0, 6, "Boiler", 11, 2048, 2, 5, 1, 1), row(1, 1, "Meter", 1, 0, 4, 3, 0, 3)};
    rig->request(ACCESS_WRITE_CHANNELS,
                 {{"executionInterval", 15}, {"maxRespTime", 800}, {"maxRetryTime", 2}, {"channelData", rows}});
    GET_CHANNEL_MUDBUS r;
    QVERIFY(readTable(&r));
    QCOMPARE(r.executionInterval, 15);
    QCOMPARE(r.maxRespTime, 800);
    QCOMPARE(r.maxRetryTime, 2);
    // Read back in channel order, renumbered from 0.
    QCOMPARE(r.channelData.size(), 2);
    // Whole maps are compared, so a missing or extra key fails as well as a wrong value. That is
    // why the empty value text, which row() does not make, is added under the new position.
    QVariantMap meter = row(0, 1, "Meter", 1, 0, 4, 3, 0, 3);
    meter.insert("value0", QString());
    QVariantMap boiler = row(1, 6, "Boiler", 11, 2048, 2, 5, 1, 1);
    boiler.insert("value1", QString());
    QCOMPARE(r.channelData.at(0).toMap(), meter);
    QCOMPARE(r.channelData.at(1).toMap(), boiler);
}

// Supplies main() with an application object. The test class is defined in this source file, so
// its generated meta-object code has to be included below it, or the program would not link.
QTEST_MAIN(TestDispatchModbus)
#include "tst_dispatchmodbus.moc"
