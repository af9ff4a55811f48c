// The RK44-P4 node requests (kinds 11, 12 and 13) against the device
// simulator over real pseudo-terminals: each item, each page's read and
// write, the counter actions, the analog-input failure, and the port-type
// change that restarts the node.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "link/parameterids.h"
#include "worker/settingspath.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

QByteArray index(int n)
{
    return QByteArray(1, char(n));
}

QByteArray channelDef(int inUse, int slave, int quantity, int type, int sign, int addr, const QByteArray &name)
{
    QByteArray b(24, '\0');
    b[0] = char(inUse);
    b[1] = char(slave);
    b[2] = char(quantity);
    b[3] = char(type);
    b[4] = char(sign);
    b[6] = char(addr & 0xFF);
    b[7] = char(addr >> 8);
    b.replace(8, name.size(), name);
    return b.left(24);
}

QByteArray adHocReply(int sign, int type, quint32 value)
{
    QByteArray b;
    b.append(char(sign)).append(char(type));
    char le[4];
    qToLittleEndian<quint32>(value, le);
    return b.append(le, 4);
}

quint32 floatBits(float f)
{
    quint32 v = 0;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

QVariantMap channelRow(int position, int num, const QString &name, int slave, int addr)
{
    const QString k = QString::number(position);
    return {{"num", num},          {"name" + k, name}, {"slaveid" + k, slave}, {"addr" + k, addr},
            {"quantity" + k, 2},   {"type" + k, 4},    {"sign" + k, 1},        {"dp" + k, 3}};
}

QVariantMap serialPage(const QString &type, int enable, const QVariantList &rows = {})
{
    return {{"setType", "serial"},
            {"serialType", type},
            {"serialEnable", enable},
            {"baudrate", 19200},
            {"databits", 8},
            {"stopbits", 2},
            {"parity", 1},
            {"serialPower", true},
            {"executionInterval", 40},
            {"maxRespTime", 900},
            {"maxRetryTime", 2},
            {"dataCollectInterval", 120},
            {"serialPowerTime", 7},
            {"serialRs485BridgeEnable", 1},
            {"serialRs485BridgePort", 12},
            {"channelData", rows}};
}

QStringList channelWrites(const CabledDevice *d)
{
    QStringList out;
    for (const QByteArray &s : setPayloads(d, 0x2f))
        out.append(QString::asprintf("%d:%d", quint8(s.at(0)), quint8(s.at(1))));
    return out;
}

} // namespace

class TestDispatchNode : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void items_data();
    void items();
    void channelValue_data();
    void channelValue();
    void silentChannelValueIsInvalid();
    void counterStartStopAndClear();
    void readAllPages();
    void readOnePage_data();
    void readOnePage();
    void aiReadFailure_data();
    void aiReadFailure();
    void channelReadFailure();
    void writeBasic();
    void writeBasicWithPassword();
    void refusedPasswordStopsBasic();
    void writeAiAndGpio();
    void gpioWriteChecksWhatThePageRead_data();
    void gpioWriteChecksWhatThePageRead();
    void writeSerial_data();
    void writeSerial();
    void serialPowerOnlyWithTheCapability();
    void portTypeChangeRestarts();
    void restartTooShortReportsConnect();
    void unknownPageWritesNothing();

private:
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;

    bool record(int type, const QVariantMap &m, GET_P4_GENGERAL_INFO *r)
    {
        QSignalSpy spy(rig, &WorkerRig::getP4GengeralStatus);
        rig->request(type, m);
        if (spy.size() != 1)
            return false;
        *r = spy.at(0).at(0).value<GET_P4_GENGERAL_INFO>();
        return true;
    }
};

void TestDispatchNode::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

void TestDispatchNode::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

void TestDispatchNode::items_data()
{
    QTest::addColumn<int>("readType");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");

    QTest::newRow("GPIO1 level") << 0 << QStringList{"in 04 10 1001"} << "gpio1Status" << "1";
    QTest::newRow("GPIO2 level") << 1 << QStringList{"in 04 10 1002"} << "gpio2Status" << "0";
    QTest::newRow("AI1 value") << 2 << QStringList{"in 04 2d 2d01"} << "ai1Value" << "3.27";
    QTest::newRow("AI2 value") << 3 << QStringList{"in 04 2d 2d02"} << "ai2Value" << "0.00";
    QTest::newRow("counter") << 5 << QStringList{"in 04 60 6002"} << "counterValue" << "1234";
    QTest::newRow("outside the items") << 9 << QStringList{} << "" << "";
}

void TestDispatchNode::items()
{
    QFETCH(int, readType);
    QFETCH(QStringList, requests);
    QFETCH(QString, member);
    QFETCH(QString, text);
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    d->setParam(0x10, QByteArray(1, 1), index(1));
    d->setParam(0x10, QByteArray(1, 0), index(2));
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_READ_P4_ITEM, {{"readType", readType}}, &r));
    QCOMPARE(requestLines(d), requests);
    QCOMPARE(r.readMode, SINGLE_READ_MARK);
    QCOMPARE(r.readType, readType);
    const QMap<QString, QString> members{{"gpio1Status", r.gpio1Status}, {"gpio2Status", r.gpio2Status},
                                         {"ai1Value", r.ai1Value},       {"ai2Value", r.ai2Value},
                                         {"counterValue", r.counterValue}};
    // The item's member and nothing else.
    for (auto it = members.begin(); it != members.end(); ++it)
        QCOMPARE(it.value(), it.key() == member ? text : QString());
    QCOMPARE(r.counterState, readType == 5 ? QStringLiteral("1") : QString());
    QCOMPARE(waiting.size(), 0);
}

void TestDispatchNode::channelValue_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("value");

    QTest::newRow("INT32 all ones") << adHocReply(1, 6, 0xFFFFFFFFu) << "-1";
    QTest::newRow("INT16 by its low bits") << adHocReply(1, 2, 0x0001FFFEu) << "-2";
    QTest::newRow("unsigned") << adHocReply(0, 6, 0xFFFFFFFFu) << "4294967295";
    QTest::newRow("float, two decimals") << adHocReply(1, 5, floatBits(12.345f)) << "12.35";
}

void TestDispatchNode::channelValue()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, value);
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    d->setParam(0x57, reply, index(3));
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_READ_P4_ITEM,
                   {{"readType", 4}, {"index", 2}, {"name", "3"}, {"slaveid", 17}, {"addr", 0x1234},
                    {"quantity", 2}, {"type", 6}, {"sign", 1}},
                   &r));
    // Channel, data type, slave, address, quantity, signed flag; no name.
    QCOMPARE(requestLines(d), QStringList{"in 04 57 570306113412" "0201"});
    QCOMPARE(r.readMode, SINGLE_READ_MARK);
    QCOMPARE(r.readType, 4);
    QCOMPARE(r.index, 2);
    QCOMPARE(r.valid, 6);
    QCOMPARE(r.sign, QString::number(quint8(reply.at(0))));
    QCOMPARE(r.type, QString::number(quint8(reply.at(1))));
    QCOMPARE(r.value, value);
}

void TestDispatchNode::silentChannelValueIsInvalid()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    d->addFault("silent@get:0x57*1");
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_READ_P4_ITEM, {{"readType", 4}, {"index", 7}, {"name", "1"}}, &r));
    QCOMPARE(r.valid, 0);
    QCOMPARE(r.index, 7);
    QCOMPARE(r.sign, QString());
    QCOMPARE(r.type, QString());
    QCOMPARE(r.value, QString());
}

void TestDispatchNode::counterStartStopAndClear()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    GET_P4_GENGERAL_INFO r;
    // Stop: the action goes through as the page sends it; nothing is read
    // back, the keep-alive of a write that ended well follows.
    QVERIFY(record(ACCESS_READ_P4_ITEM, {{"readType", 6}, {"start", int(COUNTER_ACTION_STOP)}}, &r));
    QCOMPARE(requestLines(d), (QStringList{"in 05 60 600201000000", "in 06 --"}));
    QCOMPARE(r.readType, 6);
    QCOMPARE(r.counterValue, QString());
    QCOMPARE(r.counterState, QString());
    QCOMPARE(int(d->param(0x60, index(2)).at(0)), 0);

    d->clearLog();
    QVERIFY(record(ACCESS_READ_P4_ITEM, {{"readType", 6}, {"start", int(COUNTER_ACTION_START)}}, &r));
    QCOMPARE(requestLines(d), (QStringList{"in 05 60 600202000000", "in 06 --"}));
    QCOMPARE(int(d->param(0x60, index(2)).at(0)), 1);

    // Clear, then the counter as read.
    d->clearLog();
    QVERIFY(record(ACCESS_READ_P4_ITEM, {{"readType", 7}}, &r));
    QCOMPARE(requestLines(d), (QStringList{"in 05 60 600200000000", "in 04 60 6002", "in 06 --"}));
    QCOMPARE(r.readMode, SINGLE_READ_MARK);
    QCOMPARE(r.readType, 7);
    QCOMPARE(r.counterValue, QStringLiteral("0"));
    QCOMPARE(r.counterState, QStringLiteral("1"));
}

void TestDispatchNode::readAllPages()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    for (int n = 1; n <= 8; ++n)
        d->setParam(0x2f, channelDef(0, 0, 0, 0, 0, 0, ""), index(n));
    d->setParam(0x2f, channelDef(1, 4, 2, 6, 1, 300, "Flow"), index(1));
    d->setParam(0x2f, channelDef(1, 5, 1, 3, 0, 301, "Heat"), index(3));
    d->setParam(0x2f, channelDef(1, 6, 1, 3, 0, 302, "Cold"), index(5));
    d->setParam(0x36, "Pump house");
    d->setParam(0x2d, QByteArray::fromHex("0000c03f"), index(2));   // 1.5
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_READ_P4_PAGE, {{"readIndex", -1}}, &r));

    // The empty channels answered alike are answers each: every value is
    // asked once.
    QCOMPARE(requestOrder(d, true),
             (QStringList{"get 36", "get 28", "get 58", "get 5a",                                   // basic
                          "get 53 01", "get 10 01", "get 53 02", "get 10 02", "get 60 02",          // GPIO
                          "get 55", "get 54 01", "get 2d 01", "get 54 02", "get 2d 02",             // AI
                          "get 03 01", "get 30", "get 2f 01", "get 2f 02", "get 2f 03", "get 2f 04", // serial
                          "get 2f 05", "get 2f 06", "get 2f 07", "get 2f 08"}));
    QCOMPARE(r.readMode, 0);
    QCOMPARE(r.readType, 0);
    QCOMPARE(r.description, QStringLiteral("Pump house"));
    QCOMPARE(r.reportingInterval, QStringLiteral("900"));
    QCOMPARE(r.outEn1, QStringLiteral("1"));
    QCOMPARE(r.outEn2, QStringLiteral("0"));
    QCOMPARE(r.keepPower, QStringLiteral("0"));
    QCOMPARE(r.gpio1Enable, 1);
    QCOMPARE(r.gpio1Type, 0);
    QCOMPARE(r.gpio1Pull, 1);
    QCOMPARE(r.gpio2Enable, 1);
    QCOMPARE(r.gpio2Type, 2);
    QCOMPARE(r.gpio2Pull, 0);
    QCOMPARE(r.gpioKeepLastValue, 1);
    QCOMPARE(r.counterValue, QStringLiteral("1234"));
    QCOMPARE(r.counterState, QStringLiteral("1"));
    QCOMPARE(r.aiDataCollectInterval, QStringLiteral("60"));
    QCOMPARE(r.aiPowerTime, QStringLiteral("5"));
    QCOMPARE(r.ai1Enable, 1);
    QCOMPARE(r.ai1type, 0);
    QCOMPARE(r.ai1Value, QStringLiteral("3.27"));
    QCOMPARE(r.ai2Enable, 0);
    QCOMPARE(r.ai2type, 1);
    QCOMPARE(r.ai2Value, QStringLiteral("1.50"));
    QCOMPARE(r.baudrate, 9600);
    QCOMPARE(r.databits, 8);
    QCOMPARE(r.stopbits, 1);
    QCOMPARE(r.parity, 2);
    QCOMPARE(r.serialType, 0);
    QCOMPARE(r.serialEnable, 1);
    QCOMPARE(r.serialPower, 1);
    QCOMPARE(r.executionInterval, QStringLiteral("30"));
    QCOMPARE(r.maxRespTime, QStringLiteral("500"));
    QCOMPARE(r.maxRetryTime, QStringLiteral("3"));
    QCOMPARE(r.dataCollectInterval, QStringLiteral("60"));
    QCOMPARE(r.serialPowerTime, QStringLiteral("5"));
    QCOMPARE(r.serialRs485BridgeEnable, 0);
    QCOMPARE(r.serialRs485BridgePort, QStringLiteral("10"));
    QCOMPARE(r.channelData.size(), 3);
    const QVariantMap second = r.channelData.at(1).toMap();
    QCOMPARE(second.value("num").toInt(), 3);
    QCOMPARE(second.value("name1").toString(), QStringLiteral("Heat"));
    QCOMPARE(second.value("slaveid1").toInt(), 5);
    QCOMPARE(second.value("addr1").toInt(), 301);
    QCOMPARE(second.value("quantity1").toInt(), 1);
    QCOMPARE(second.value("type1").toInt(), 3);
    QCOMPARE(second.value("sign1").toInt(), 0);
    QCOMPARE(second.value("value1").toString(), QString());
    QVERIFY(!second.contains("dp1"));
    QCOMPARE(r.channelData.at(0).toMap().value("num").toInt(), 1);
    QCOMPARE(r.channelData.at(2).toMap().value("num").toInt(), 5);
    QVERIFY(r.channelData.at(2).toMap().contains("name2"));
}

void TestDispatchNode::readOnePage_data()
{
    QTest::addColumn<int>("readIndex");
    QTest::addColumn<QStringList>("requests");

    // Each value asked once, whether or not two are answered alike.
    QTest::newRow("basic") << 0 << QStringList{"get 36", "get 28", "get 58", "get 5a"};
    QTest::newRow("GPIO") << 2 << QStringList{"get 53 01", "get 10 01", "get 53 02", "get 10 02", "get 60 02"};
    QTest::newRow("AI") << 3 << QStringList{"get 55", "get 54 01", "get 2d 01", "get 54 02", "get 2d 02"};
    QTest::newRow("no such page") << 4 << QStringList{};
}

void TestDispatchNode::readOnePage()
{
    QFETCH(int, readIndex);
    QFETCH(QStringList, requests);
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_READ_P4_PAGE, {{"readIndex", readIndex}}, &r));
    QCOMPARE(requestOrder(d, true), requests);
    QCOMPARE(r.readMode, 0);
    // Members of the other pages stay empty.
    QCOMPARE(r.description.isEmpty(), readIndex != 0);
    QCOMPARE(r.counterValue.isEmpty(), readIndex != 2);
    QCOMPARE(r.ai1Value.isEmpty(), readIndex != 3);
    QCOMPARE(r.executionInterval, QString());
}

void TestDispatchNode::aiReadFailure_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("get");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("times");

    const struct {
        const char *row;
        int id, after;
        const char *get, *name;
    } gets[] = {
        {"settings", 0x55, 0, "get 55", "Analog Input Settings"},
        {"AI1 config", 0x54, 0, "get 54 01", "Analog Input 1"},
        {"AI1 value", 0x2d, 0, "get 2d 01", "Analog Input Value 1"},
        {"AI2 config", 0x54, 1, "get 54 02", "Analog Input 2"},
        {"AI2 value", 0x2d, 1, "get 2d 02", "Analog Input Value 2"},
    };
    for (const auto &g : gets) {
        QTest::addRow("%s refused once", g.row) << g.id << g.after << g.get << g.name << 1;
        QTest::addRow("%s refused twice", g.row) << g.id << g.after << g.get << g.name << 2;
    }
}

// A unit without analog inputs refuses their reads, at every ask: the value
// is asked once more, then named in one report, the read goes on to the
// serial page, and the record says the analog part was not read (the other
// parts are). One refusal says nothing of the unit: the value asked again
// and answered is the value, and nothing is reported.
void TestDispatchNode::aiReadFailure()
{
    QFETCH(int, id);
    QFETCH(int, after);
    QFETCH(QString, get);
    QFETCH(QString, name);
    QFETCH(int, times);
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    d->setParam(0x36, "Pump house");
    GET_P4_GENGERAL_INFO clean;
    QVERIFY(record(ACCESS_READ_P4_PAGE, {{"readIndex", -1}}, &clean));
    d->clearLog();
    const QString fault = QString::asprintf("refuse-get@0x%02x*%d", id, times);
    if (after == 0)
        d->addFault(fault);
    else
        armAfter(d, 0x04, id, after, fault);
    QSignalSpy records(rig, &WorkerRig::getP4GengeralStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    rig->request(ACCESS_READ_P4_PAGE, {{"readIndex", -1}});
    QCOMPARE(records.size(), 1);
    const auto r = records.at(0).at(0).value<GET_P4_GENGERAL_INFO>();
    QCOMPARE(r.description, QStringLiteral("Pump house"));
    QCOMPARE(waiting.size(), 0);
    // The refused GET asked again at once.
    const QStringList order = requestOrder(d, true);
    const int first = order.indexOf(get);
    QVERIFY2(first >= 0 && order.value(first + 1) == get && order.lastIndexOf(get) == first + 1,
             qPrintable(order.join(", ")));
    QCOMPARE(done.size(), 1);
    QVERIFY(done.at(0).at(1).toBool());
    if (times == 1) {
        // The second answer is the value: nothing named, the part shown as
        // the device holds it, and no more asked of the line than a whole
        // read asks.
        QVERIFY(r.aiRead);
        QCOMPARE(errorTexts(errors), QStringList());
        QCOMPARE(QStringList({r.aiDataCollectInterval, r.aiPowerTime, QString::number(r.ai1Enable),
                              QString::number(r.ai1type), r.ai1Value, QString::number(r.ai2Enable),
                              QString::number(r.ai2type), r.ai2Value}),
                 QStringList({clean.aiDataCollectInterval, clean.aiPowerTime, QString::number(clean.ai1Enable),
                              QString::number(clean.ai1type), clean.ai1Value, QString::number(clean.ai2Enable),
                              QString::number(clean.ai2type), clean.ai2Value}));
        QCOMPARE(order.size(), 25);
        QCOMPARE(order.last(), QStringLiteral("get 2f 08"));
        return;
    }
    QVERIFY(!r.aiRead);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_ANSWER_MISFIT));
    QCOMPARE(errors.at(0).at(2).toString(),
             QStringLiteral("The device refused the read of %1: it may not have it.").arg(name));
    // Every GET of the page went out, the serial page's last; then one
    // keep-alive before the record shows: the answer the device owed the
    // refused GET would come before its answer.
    QCOMPARE(order.size(), 26);
    QCOMPARE(order.at(24), QStringLiteral("get 2f 08"));
    QVERIFY2(!order.last().startsWith(QLatin1String("get")) && !order.last().startsWith(QLatin1String("set")),
             qPrintable(order.last()));
}

void TestDispatchNode::channelReadFailure()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    armAfter(d, 0x04, 0x2f, 3, "refuse-get@0x2f*1");
    QSignalSpy records(rig, &WorkerRig::getP4GengeralStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    rig->request(ACCESS_READ_P4_PAGE, {{"readIndex", 1}});
    // The refused channel is named; the others are read, and the read has
    // failed all the same.
    QCOMPARE(errorTexts(errors), QStringList{"2,18,The device refused the read of Channel 4: it may not have it."});
    QCOMPARE(d->requestCount(0x04, 0x2f), 8);
    QCOMPARE(records.size(), 1);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toBool(), false);
    // The refusal is checked on the line once, as the read ends: one
    // keep-alive, after the last channel's GET, none where the refusal came.
    const QStringList order = requestOrder(d, true);
    QCOMPARE(order.count(QStringLiteral("type 06")), 1);
    QCOMPARE(order.last(), QStringLiteral("type 06"));
    QCOMPARE(order.at(order.size() - 2), QStringLiteral("get 2f 08"));
}

void TestDispatchNode::writeBasic()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_P4_PAGE, {{"setType", "basic"},
                                        {"oldPwd", ""},
                                        {"newPwd", "654321"},
                                        {"outEn1", 0},
                                        {"outEn2", 1},
                                        {"description", "North well"},
                                        {"reportingInterval", 3600},
                                        {"keepPower", 1}});
    // An empty old password changes nothing; the other four are written,
    // each read back, then one keep-alive.
    QCOMPARE(requestLines(d), (QStringList{"in 05 58 580001", "in 04 58 58",
                                           "in 05 36 36" + QString::fromLatin1(QByteArray("North well").toHex()),
                                           "in 04 36 36", "in 05 28 28100e0000", "in 04 28 28", "in 05 5a 5a01",
                                           "in 04 5a 5a", "in 06 --"}));
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);

    // And read back by the page.
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_READ_P4_PAGE, {{"readIndex", 0}}, &r));
    QCOMPARE(r.description, QStringLiteral("North well"));
    QCOMPARE(r.reportingInterval, QStringLiteral("3600"));
    QCOMPARE(r.outEn1, QStringLiteral("0"));
    QCOMPARE(r.outEn2, QStringLiteral("1"));
    QCOMPARE(r.keepPower, QStringLiteral("1"));
}

void TestDispatchNode::writeBasicWithPassword()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_P4_PAGE, {{"setType", "basic"}, {"oldPwd", "123456"}, {"newPwd", "abc"},
                                        {"outEn1", 0}, {"outEn2", 0}, {"description", ""},
                                        {"reportingInterval", 0}, {"keepPower", 0}});
    // The password is not read back; the settings after it are.
    QCOMPARE(requestOrder(d), (QStringList{"set 11", "set 58", "get 58", "set 36", "get 36", "set 28", "get 28",
                                           "set 5a", "get 5a", "type 06"}));
    QCOMPARE(setPayloads(d, 0x11).first(), QByteArray("123456abc\0\0\0", 12));
    QCOMPARE(d->password(), QByteArray("abc"));
    // The next request logs in with the new password.
    d->clearLog();
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_READ_P4_ITEM, {{"readType", 0}}, &r));
    QCOMPARE(errors.size(), 0);
    QCOMPARE(d->logLines().first(), QStringLiteral("in 01 -- 616263"));
}

void TestDispatchNode::refusedPasswordStopsBasic()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    rig->request(ACCESS_WRITE_P4_PAGE, {{"setType", "basic"}, {"oldPwd", "000000"}, {"newPwd", "abcdef"}});
    QCOMPARE(requestOrder(d), QStringList{"set 11"});
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), -1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_PASSWORD));
    QCOMPARE(errors.at(0).at(2).toString(), QString());
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    // The old password still logs in.
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    rig->request(ACCESS_RECONNECT, {});
    QCOMPARE(phases.size(), 1);
    QCOMPARE(phases.at(0).at(1).toInt(), 0);
}

void TestDispatchNode::writeAiAndGpio()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    rig->request(ACCESS_WRITE_P4_PAGE, {{"setType", "ai"},
                                        {"dataCollectInterval", 300},
                                        {"aiPowerTime", 9},
                                        {"ai1Enable", 0},
                                        {"ai1type", 1},
                                        {"ai2Enable", 1},
                                        {"ai2type", 0}});
    QCOMPARE(requestLines(d), (QStringList{"in 05 55 552c010900", "in 04 55 55", "in 05 54 540100" "01",
                                           "in 04 54 5401", "in 05 54 540201" "00", "in 04 54 5402", "in 06 --"}));

    // The keep-last byte where the page shows no box for it (GPIO 1, GPIO 2
    // not a counter) stays the node's own, whatever the map says: each
    // record is read before it is written.
    d->setParam(0x53, QByteArray::fromHex("01000001"), QByteArray(1, 1));
    d->setParam(0x53, QByteArray::fromHex("01020001"), QByteArray(1, 2));
    d->clearLog();
    GET_P4_GENGERAL_INFO r;
    QVERIFY(record(ACCESS_WRITE_P4_PAGE,
                   {{"setType", "gpio"}, {"gpio1Enable", 1}, {"gpio1Type", 1}, {"gpio1Pull", 2},
                    {"gpio2Enable", 1}, {"gpio2Type", 1}, {"gpio2Pull", 1}, {"gpioKeepLastValue", 0}},
                   &r));
    // Each record read, written and read back, then the counter for the
    // page's record. (Whether a keep-alive goes before the first SET is the
    // line's matter here.)
    QCOMPARE(requestLines(d).filter(QRegularExpression("^in 0[45] ")),
             (QStringList{"in 04 53 5301", "in 05 53 530101010201", "in 04 53 5301", "in 04 53 5302",
                          "in 05 53 530201010101", "in 04 53 5302", "in 04 60 6002"}));
    QCOMPARE(r.readMode, SINGLE_READ_MARK);
    QCOMPARE(r.readType, 5);
    QCOMPARE(r.counterValue, QStringLiteral("1234"));
    QCOMPARE(r.counterState, QStringLiteral("1"));

    // Counter mode keeps it.
    d->clearLog();
    QVERIFY(record(ACCESS_WRITE_P4_PAGE,
                   {{"setType", "gpio"}, {"gpio2Enable", 1}, {"gpio2Type", 2}, {"gpioKeepLastValue", 1}}, &r));
    QCOMPARE(setPayloads(d, 0x53).at(1), QByteArray::fromHex("0201020001"));

    GET_P4_GENGERAL_INFO page;
    QVERIFY(record(ACCESS_READ_P4_PAGE, {{"readIndex", 3}}, &page));
    QCOMPARE(page.aiDataCollectInterval, QStringLiteral("300"));
    QCOMPARE(page.aiPowerTime, QStringLiteral("9"));
    QCOMPARE(page.ai1Enable, 0);
    QCOMPARE(page.ai1type, 1);
    QCOMPARE(page.ai2Enable, 1);
    QCOMPARE(page.ai2type, 0);
}

void TestDispatchNode::gpioWriteChecksWhatThePageRead_data()
{
    QTest::addColumn<bool>("changedSince");
    QTest::newRow("the node holds what the page read") << false;
    QTest::newRow("GPIO 2 changed on the node since the read") << true;
}

// The GPIO save reads each pin's record to keep what the page does not
// show; after the page's read the check before the write has just asked
// for it, and its answer stands for the save's own read.
void TestDispatchNode::gpioWriteChecksWhatThePageRead()
{
    QFETCH(bool, changedSince);
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    GET_P4_GENGERAL_INFO page;
    QVERIFY(record(ACCESS_READ_P4_PAGE, {{"readIndex", 2}}, &page));
    if (changedSince) {
        QByteArray pin = d->param(0x53, index(2));
        pin[2] = char(pin.at(2) ^ 1);
        d->setParam(0x53, pin, index(2));
    }
    const QMap<QString, QByteArray> before = d->storedValues();
    d->clearLog();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_P4_PAGE, {{"setType", "gpio"}, {"gpio1Enable", 1}, {"gpio1Type", 1}, {"gpio1Pull", 2},
                                        {"gpio2Enable", 1}, {"gpio2Type", 1}, {"gpio2Pull", 1},
                                        {"gpioKeepLastValue", 0}});
    if (changedSince) {
        QCOMPARE(errorTexts(errors), QStringList{"1,19,GPIO 2"});
        // The checks alone: nothing written.
        QCOMPARE(requestOrder(d, true), (QStringList{"get 53 01", "get 53 02"}));
        QCOMPARE(d->storedValues(), before);
    } else {
        QCOMPARE(errorTexts(errors), QStringList());
        // Each record asked once before the write, then written and read
        // back; the counter for the page's record. (Whether a keep-alive
        // goes before the first SET is the line's matter, not this check's.)
        QCOMPARE(requestOrder(d, true).filter(QRegularExpression("^[gs]et ")),
                 (QStringList{"get 53 01", "get 53 02", "set 53 01", "get 53 01", "set 53 02", "get 53 02",
                              "get 60 02"}));
    }
}

void TestDispatchNode::writeSerial_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("enable");
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("channels");

    // The port block is read first (the page shows part of it), a keep-alive
    // says the line is in step before the first SET, and the block is not
    // read back; the polling settings and every channel are. The keep-alive
    // of a write that ended well comes last.
    QStringList polled{"get 03", "type 06", "set 03", "set 30", "get 30"};
    for (int n = 1; n <= 8; ++n)
        polled << "set 2f" << "get 2f";
    polled << "type 06";

    QTest::newRow("RS485 with rows for 2 and 7")
        << "RS485" << 1 << QVariantList{channelRow(0, 2, "Flow", 4, 100), channelRow(1, 7, "Heat", 5, 200)} << polled
        << QStringList{"2:1", "7:1", "1:0", "3:0", "4:0", "5:0", "6:0", "8:0"};
    QTest::newRow("RS485, empty table") << "RS485" << 1 << QVariantList{} << polled
                                        << QStringList{"1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0"};
    QTest::newRow("RS485, one empty map writes no channel 0")
        << "RS485" << 1 << QVariantList{QVariantMap()} << polled
        << QStringList{"1:0", "2:0", "3:0", "4:0", "5:0", "6:0", "7:0", "8:0"};
    QTest::newRow("RS485, port off") << "RS485" << 0 << QVariantList{channelRow(0, 2, "Flow", 4, 100)}
                                     << QStringList{"get 03", "type 06", "set 03", "type 06"} << QStringList{};
}

void TestDispatchNode::writeSerial()
{
    QFETCH(QString, type);
    QFETCH(int, enable);
    QFETCH(QVariantList, rows);
    QFETCH(QStringList, order);
    QFETCH(QStringList, channels);
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    rig->request(ACCESS_WRITE_P4_PAGE, serialPage(type, enable, rows));
    // The port type is the one the node has: no restart.
    QCOMPARE(requestOrder(d), order);
    QCOMPARE(channelWrites(d), channels);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.last().at(0).toBool(), false);

    // Port 1 in the byte form: RS485 sets no power byte, which goes back as
    // the node holds it (on), as does the rest of the block the page does
    // not show (the keep-alive at 11, the register string at 21).
    const QByteArray port = setPayloads(d, 0x03).first();
    QCOMPARE(port.size(), 66);
    QCOMPARE(port.left(12).toHex(), QByteArray("01004b000008020100000" + QByteArray::number(enable) + "01"));
    QCOMPARE(port.mid(12, 2).toHex(), QByteArray("3c00"));
    QVERIFY(port.mid(22, 4) == "REG-");
    if (enable) {
        QCOMPARE(setPayloads(d, 0x30).first().toHex(), QByteArray("28008403020078000700010c"));
        if (!rows.isEmpty() && rows.first().toMap().contains("num")) {
            // Node channels go with 0 decimal places whatever the row says.
            QCOMPARE(setPayloads(d, 0x2f).first().left(9).toHex(), QByteArray("020104020401006400"));
            // Read back as the node answers it: the name up to its end.
            QCOMPARE(d->param(0x2f, index(7)), QByteArray::fromHex("0105020401" "00c80048656174"));
        }
    }
}

void TestDispatchNode::serialPowerOnlyWithTheCapability()
{
    // RS232 with the serial power capability: power follows the page, no polling, no channels.
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    rig->onWorker([this] { rig->worker->nodeSerialType = 1; });
    rig->request(ACCESS_WRITE_P4_PAGE, serialPage("RS232", 1, {channelRow(0, 2, "Flow", 4, 100)}));
    QCOMPARE(requestOrder(d), (QStringList{"get 03", "type 06", "set 03", "type 06"}));
    QCOMPARE(setPayloads(d, 0x03).first().mid(9, 3).toHex(), QByteArray("010101"));

    // Without it the page has no power switch: the byte goes back as the
    // node holds it (off here), never set from a switch the page lacks.
    CabledDevice *plain = sim->addCabledDevice("RK44-P4");
    QVERIFY(plain);
    plain->setParam(0x75, "EU868-0000-0000");
    rig->restartWorker();
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    emit rig->deviceType(WorkerRig::cabled(plain->path()));
    rig->settle();
    rig->request(ACCESS_READ_STATUS, {});
    QCOMPARE(status.size(), 1);
    bool power = true;
    rig->onWorker([this, &power] {
        power = rig->worker->hasSerialPower;
        rig->worker->nodeSerialType = 1;
    });
    QVERIFY(!power);
    QByteArray port = plain->param(0x03, index(1));
    port[10] = 0;
    plain->setParam(0x03, port, index(1));
    plain->clearLog();
    QVariantMap on = serialPage("RS232", 1);
    on.insert("serialPower", true);
    rig->request(ACCESS_WRITE_P4_PAGE, on);
    QCOMPARE(setPayloads(plain, 0x03).first().mid(9, 3).toHex(), QByteArray("010100"));
}

void TestDispatchNode::portTypeChangeRestarts()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    GET_P4_GENGERAL_INFO page;
    QVERIFY(record(ACCESS_READ_P4_PAGE, {{"readIndex", 1}}, &page));
    QCOMPARE(page.serialType, 0);
    // The wait must outlast the node's restart, or the login finds it deaf.
    d->setRestartTime(200);
    Timing::set(Timing::RebootPause, 600);
    d->clearLog();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    rig->request(ACCESS_WRITE_P4_PAGE, serialPage("RS232", 1));
    QCOMPARE(d->logLines().filter(QRegularExpression("^in ")),
             (QStringList{"in 01 -- 313233343536", "in 04 03 0301", "in 06 --",
                          "in 05 03 " + QString::fromLatin1(setPayloads(d, 0x03).first().toHex().prepend("03")),
                          "in 02 --", "in 01 -- 313233343536"}));
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.last().at(0).toBool(), false);
    QCOMPARE(int(d->param(0x03, index(1)).at(8)), 1);

    // Writing the same type again restarts nothing.
    d->clearLog();
    rig->request(ACCESS_WRITE_P4_PAGE, serialPage("RS232", 1));
    QCOMPARE(d->requestCount(0x02), 0);
    QCOMPARE(d->requestCount(0x01), 1);
}

void TestDispatchNode::restartTooShortReportsConnect()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    // The login after the restart finds the node deaf and waits out the
    // reply time; the connection above kept the rig's bound.
    Timing::set(Timing::LinkReplyWait, 200);
    d->setRestartTime(3000);
    Timing::set(Timing::RebootPause, 10);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    rig->request(ACCESS_WRITE_P4_PAGE, serialPage("RS232", 1));
    QCOMPARE(d->requestCount(0x02), 1);
    QCOMPARE(errors.size(), 1);
    // Left unanswered on a port that stays: the node is there, deaf.
    QCOMPARE(errors.at(0).at(0).toInt(), DISCONNECTED_LOGIN_UNANSWERED);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_CONNECT));
    QCOMPARE(waiting.last().at(0).toBool(), false);
    // The worker keeps the new type: the same write later restarts nothing.
    int type = -1;
    rig->onWorker([this, &type] { type = rig->worker->nodeSerialType; });
    QCOMPARE(type, 1);
}

void TestDispatchNode::unknownPageWritesNothing()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy records(rig, &WorkerRig::getP4GengeralStatus);
    rig->request(ACCESS_WRITE_P4_PAGE, {{"setType", "Basic"}, {"description", "x"}});
    QCOMPARE(requestLines(d), QStringList());
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);
    QCOMPARE(records.size(), 0);
}

QTEST_MAIN(TestDispatchNode)
#include "tst_dispatchnode.moc"
