// The LoRaWAN requests (kinds 14 and 15) against the device simulator over
// real pseudo-terminals: the requests on the wire, the record, the endings
// per model, and the round trip through the registers.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "link/timingpolicy.h"
#include "worker/loraregisters.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// A basic setting holding exactly this text is left out of the write. The match is on the whole
// text: the rows of hiddenAndMaskedKeys_data show that lower case, one changed letter or one
// trailing space make it an ordinary value.
const QString kHidden = QStringLiteral("NOT VISIBLE VANTIREELVARONA");

// The SET 0x50 payloads (address, count, bytes) a device received, in hex.
QStringList registerWrites(const CabledDevice *device)
{
    // The logged payload starts with the id byte, which mid(1) drops: a request shown as "in 05 50
    // 505c012a" gives "5c012a", that is address 0x5c (92), count 1, byte 0x2a.
    QStringList out;
    for (const SimLogEntry &e : device->log())
        if (e.direction == SimLogEntry::In && e.type == 0x05 && e.id == 0x50)
            out.append(QString::fromLatin1(e.payload.mid(1).toHex()));
    return out;
}

// Addresses written by SET 0x50, one per request.
QList<int> writtenAddresses(const CabledDevice *device)
{
    // The order of the requests is kept and an address written twice appears twice, so callers can
    // compare both the sequence and the number of writes.
    QList<int> out;
    // The first two hex digits are the address byte: "5c012a" gives 92.
    for (const QString &w : registerWrites(device))
        out.append(w.left(2).toInt(nullptr, 16));
    return out;
}

// Every "loraBasic" key hidden, so that a request writes only what a test names.
QVariantMap hiddenBasic()
{
    QVariantMap basic;
    for (const LoraRegisters::BasicKey &k : LoraRegisters::basicWriteOrder())
        basic.insert(QLatin1String(k.key), kHidden);
    // Set by hand so that the map holds it whether or not the write order lists it; insert
    // replaces a value already there. Tests that need a real join type overwrite this entry
    // afterwards.
    basic.insert("joinType", kHidden);
    return basic;
}

} // namespace

// Each test connects a simulated device or reader through the rig, sends a request with read() or
// write(), and compares what the device logged, what its registers hold and which signals the rig
// emitted. Spies on a request's signals have to exist before it is sent, since QSignalSpy records
// nothing emitted earlier. Tests about a write alone clear the device's log after their first
// read.
class TestDispatchLora : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readRequestsAndRecord_data();
    void readRequestsAndRecord();
    void refusedBlockTwoIsNamedAndTheRestRead();
    void endings_data();
    void endings();
    void rx2FrequencyBytes();
    void nodeAdvancedSettingsLandOnNodeRegisters();
    void channelPlanImages_data();
    void channelPlanImages();
    void regionSetByName();
    void hiddenAndMaskedKeys_data();
    void hiddenAndMaskedKeys();
    void writeChecksTheRegistersItReplaces_data();
    void writeChecksTheRegistersItReplaces();
    void roundTrip_data();
    void roundTrip();
    void nfcReadFromImage();
    void nfcWriteThroughImage_data();
    void nfcWriteThroughImage();
    void nfcWithoutTagEditsNothing();

private:
    // Taken from the rig in init(); cleanup() only resets it and does not delete it.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;

    // Sends the LoRaWAN read and hands back the record it produced. It returns false, with *r
    // untouched, unless exactly one record was emitted, so a missing or doubled record fails the
    // test that called it.
    bool read(GET_LORA_GENGERAL_INFO *r)
    {
        // The spy is made before the request goes out, so the record cannot be missed.
        QSignalSpy spy(rig, &WorkerRig::getLoraGengeralStatus);
        emit rig->accessDevice(ACCESS_READ_LORAWAN, {});
        rig->settle();
        if (spy.size() != 1)
            return false;
        *r = spy.at(0).at(0).value<GET_LORA_GENGERAL_INFO>();
        return true;
    }

    // Null in the tests with a cabled device: only connectReader() sets it, and cleanup() resets
    // it. The NFC tests therefore have to check connectReader() before they use it.
    NfcSimPort *reader = nullptr;

    // The NFC reader with an SV sensor, connected, its image read (kind 0).
    bool connectReader()
    {
        reader = rig->connectedReader(QStringLiteral("SV500-VF8"));
        return reader != nullptr;
    }

    // Sends one save request, its sections and their "...Modify" switches together in a single
    // map. Nothing is returned: the outcome is seen in the device's log, in its registers and in
    // spies set up before the call.
    void write(const QVariantMap &m)
    {
        emit rig->accessDevice(ACCESS_WRITE_LORAWAN, {m});
        rig->settle();
    }
};

// Qt Test calls this before each data row, not once per test function, so each row connects its
// own device on a new rig and expects counts to start there.
void TestDispatchLora::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

// Qt Test runs this after a failed row too, so the rig is released even when a QVERIFY or QCOMPARE
// returned early from the test. The pointers are reset so that no row can reach objects of the one
// before.
void TestDispatchLora::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
    reader = nullptr;
}

void TestDispatchLora::readRequestsAndRecord_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("joinType");
    QTest::addColumn<QString>("fre1");
    QTest::addColumn<QString>("frequenceIndex");

    // Report interval, the two blocks, then the single reads, each asked
    // once (registers answered alike are answers each).
    QTest::newRow("controller") << "RK4442"
                                << QStringList{"in 04 28 28",     "in 04 50 500060", "in 04 50 506064",
                                               "in 04 50 50d701", "in 04 50 50d801", "in 04 50 50f808",
                                               "in 04 50 50cc01", "in 04 50 50cd0a"}
                                << "1" << "868300000" << "4";
    // A node splits its blocks at another place. "50006a" is the id, address 0 and count 0x6a, so
    // registers 0 to 105; "506a64" then reads 100 from 106, up to 205. The controller splits at 96
    // and ends at 195. The last two single reads differ as well: 214 and 96 here, 204 and 205 on
    // the controller.
    QTest::newRow("node") << "RK44-P4"
                          << QStringList{"in 04 28 28",     "in 04 50 50006a", "in 04 50 506a64",
                                         "in 04 50 50d701", "in 04 50 50d801", "in 04 50 50f808",
                                         "in 04 50 50d601", "in 04 50 50600a"}
                          << "1" << "868300000" << "4";
    // On a cable the sensor is asked exactly what a node is asked, so the two rows hold the same
    // list.
    QTest::newRow("sensor on a cable") << "SV500"
                                       << QStringList{"in 04 28 28",     "in 04 50 50006a", "in 04 50 506a64",
                                                      "in 04 50 50d701", "in 04 50 50d801", "in 04 50 50f808",
                                                      "in 04 50 50d601", "in 04 50 50600a"}
                                       << "1" << "868300000" << "4";
}

void TestDispatchLora::readRequestsAndRecord()
{
    QFETCH(QString, model);
    QFETCH(QStringList, requests);
    QFETCH(QString, joinType);
    QFETCH(QString, fre1);
    QFETCH(QString, frequenceIndex);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    // The four bytes are little-endian: 58 02 00 00 is 0x0258, the 600 expected in
    // reportingInterval below.
    d->setParam(0x28, QByteArray::fromHex("58020000"));
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    GET_LORA_GENGERAL_INFO r;
    QVERIFY(read(&r));
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);
    // The whole list is compared, so an extra, repeated or reordered request fails as much as a
    // missing one.
    QCOMPARE(requestLines(d), requests);

    // The expected identifiers come from the simulator's own registers, not from constants, so the
    // test holds for whatever values the simulator starts with.
    const QByteArray regs = d->loraRegisters();
    QCOMPARE(r.reportingInterval, QStringLiteral("600"));
    QCOMPARE(r.devEui, QString::fromLatin1(regs.mid(11, 8).toHex()));
    // mid() on a register array that is too short returns fewer bytes, and two short texts would
    // still be equal. The length makes sure that all 8 bytes were there; the key below is checked
    // the same way for its 16.
    QCOMPARE(r.devEui.size(), 16);
    QCOMPARE(r.appKey, QString::fromLatin1(regs.mid(59, 16).toHex()));
    QCOMPARE(r.appKey.size(), 32);
    QCOMPARE(r.networkSessionkey.size(), 32);
    QCOMPARE(r.networkId, QStringLiteral("000013"));
    QCOMPARE(r.joinType, joinType);
    QCOMPARE(r.rx2Fre, QStringLiteral("869525000"));
    QCOMPARE(r.datarate, QStringLiteral("5"));
    QCOMPARE(r.dutyCycle, QStringLiteral("3600"));
    QCOMPARE(r.actTimeout, QStringLiteral("60"));
    QCOMPARE(r.fre0, QStringLiteral("868100000"));
    QCOMPARE(r.fre1, fre1);
    QCOMPARE(r.frequenceIndex, frequenceIndex);
    QCOMPARE(r.channemMask, QStringLiteral("00ff"));
    // EU868 keeps its channels in the list: the fixed plan's words are 0.
    QCOMPARE(r.cm4, QStringLiteral("0000"));
    QCOMPARE(r.cm5, QStringLiteral("0000"));
    QCOMPARE(r.rs232Port, QStringLiteral("10"));
    QCOMPARE(r.loraVersion, QStringLiteral("1"));
    QCOMPARE(r.linkwanFreMode, QStringLiteral("0"));
    QCOMPARE(r.receiveDelay1, QStringLiteral("1000"));
    QCOMPARE(r.str14, QStringLiteral("6000"));
    QCOMPARE(r.appPort, QStringLiteral("85"));
    // The counter is the first four of the eight bytes read from 248 (0xf8) by the "50f808"
    // request, taken as a little-endian signed number.
    QCOMPARE(r.uplinkFrameCounter, QString::number(qFromLittleEndian<qint32>(regs.constData() + 248)));
    QCOMPARE(r.defaultMark, QString());
}

void TestDispatchLora::refusedBlockTwoIsNamedAndTheRestRead()
{
    CabledDevice *d = rig->connectedDevice("RK4442");
    QVERIFY(d);
    // Block 1 is answered; the fault is armed for the next register read.
    QObject::connect(
        d, &CabledDevice::requestHandled, d,
        [d](int type, int id) {
            // The count is 1 only after the first block and before the second, so later register
            // reads do not arm the fault again. The direct connection runs this while the signal
            // is being emitted; a queued one could arm the fault after block 2 had already been
            // answered.
            if (type == 0x04 && id == 0x50 && d->requestCount(0x04, 0x50) == 1)
                d->addFault("refuse-get@get:0x50*1");
        },
        Qt::DirectConnection);
    QSignalSpy records(rig, &WorkerRig::getLoraGengeralStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    emit rig->accessDevice(ACCESS_READ_LORAWAN, {});
    rig->settle();
    // The refused block is named, the blocks after it are read, and the
    // read has failed all the same.
    QCOMPARE(errorTexts(errors),
             QStringList{"2,18,The device refused the read of LoRaWAN Settings: it may not have it."});
    // Seven is the controller's full list of register reads: two blocks and five single reads. The
    // refused block is thus asked once, and nothing after it is dropped.
    QCOMPARE(d->requestCount(0x04, 0x50), 7);
    // The record is still emitted, once, for the parts that were read. The failure shows in
    // requestDone, whose second argument is the success flag.
    QCOMPARE(records.size(), 1);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toBool(), false);
}

// Which frame ends a write depends on what changed and, for a region change, on the model and its
// firmware. The rows cover the three endings: reload, reboot and reset.
void TestDispatchLora::endings_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("ending");

    QTest::newRow("basic, join unchanged") << "RK4442" << QByteArray() << "basic-same-join" << "reload";
    // On the same controller as the row above, the join type alone turns the reload into a reboot.
    QTest::newRow("basic, join changed") << "RK4442" << QByteArray() << "basic-new-join" << "reboot";
    QTest::newRow("advanced only") << "RK4442" << QByteArray() << "advanced" << "reload";
    QTest::newRow("channel, region unchanged") << "RK4442" << QByteArray() << "channel-same-region" << "reload";
    QTest::newRow("channel, region changed, SV") << "SV500" << QByteArray() << "channel-new-region" << "reboot";
    QTest::newRow("channel, region changed, HB") << "HB407" << QByteArray() << "channel-new-region" << "reboot";
    // This row and the next send the same request to the same model; only the firmware differs.
    // 02.01 ends with a reboot, 01.08 with a reset.
    QTest::newRow("channel, region changed, P4 02.01") << "RK44-P4" << QByteArray("0201") << "channel-new-region"
                                                       << "reboot";
    QTest::newRow("channel, region changed, P4 01.08") << "RK44-P4" << QByteArray("0108") << "channel-new-region"
                                                       << "reset";
    QTest::newRow("channel, region changed, D4 01.08") << "RK44-D4" << QByteArray("0108") << "channel-new-region"
                                                       << "reset";
    QTest::newRow("channel, region changed, controller") << "RK4442" << QByteArray() << "channel-new-region"
                                                         << "reset";
}

void TestDispatchLora::endings()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, firmware);
    QFETCH(QString, request);
    QFETCH(QString, ending);
    CabledDevice *d = rig->connectedDevice(model, firmware);
    QVERIFY(d);
    GET_LORA_GENGERAL_INFO before;
    QVERIFY(read(&before));  // as the page does when it opens
    // The read above has filled the log too. Without this the counts and positions below would not
    // be those of the write alone.
    d->clearLog();

    QVariantMap m;
    if (request.startsWith("basic")) {
        // All keys start hidden, so the request carries just the frequency mode and the join type,
        // and the join type alone decides between the two basic endings.
        QVariantMap basic = hiddenBasic();
        basic.insert("linkwanFreMode", before.linkwanFreMode);
        // The join type is "0" or "1" as text, and 1 minus it gives the other one: "1" becomes
        // "0".
        basic.insert("joinType", request == "basic-same-join" ? before.joinType
                                                              : QString::number(1 - before.joinType.toInt()));
        m = {{"basicModify", true}, {"loraBasic", basic}};
    } else if (request == "advanced") {
        m = {{"advancedModify", true}, {"loraAdvanced", QVariantMap{{"txPower", 12}}}};
    } else {
        // The simulated devices start in EU868 (readRequestsAndRecord expects index 4), so naming
        // EU868 is no change and US915 is one.
        const QString region = request == "channel-same-region" ? QStringLiteral("EU868") : QStringLiteral("US915");
        m = {{"channelModify", true},
             {"loraChannel", QVariantMap{{"fixedFre", true}, {"frequenceName", region}, {"cm1", "00ff"}}}};
    }
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    write(m);

    // The ending is the write's last frame: once it is in the device's log,
    // every frame before it is too.
    const int endingFrame = ending == "reload" ? 0x10 : ending == "reboot" ? 0x02 : 0x07;
    QVERIFY(waitForRequest(d, endingFrame));
    // A write that ends well on a line that never repeated ends with one
    // keep-alive, after the reload or the reboot request. A reset takes the
    // port down and logs in again: that login puts the line in step, and
    // nothing follows it.
    const QStringList requests = typeIds(d);
    // typeIds() gives the frame types in decimal: "16" is the reload 0x10, and "6" the keep-alive
    // 0x06.
    const QStringList last = ending == "reload"   ? QStringList{"16", "6"}
                             : ending == "reboot" ? QStringList{"2", "6"}
                                                  : QStringList{"7", "1"};
    QCOMPARE(requests.mid(requests.size() - 2), last);
    const bool reload = d->requestCount(0x10) > 0;
    const bool reboot = d->requestCount(0x02) > 0;
    const bool reset = d->requestCount(0x07) > 0;
    // All three are compared in each row, so a write that sent two kinds of ending fails even if
    // its last frames are right.
    QCOMPARE(reload, ending == "reload");
    QCOMPARE(reboot, ending == "reboot");
    QCOMPARE(reset, ending == "reset");
    // The region is written by name only when it changed.
    QCOMPARE(d->requestCount(0x05, 0x75), request == "channel-new-region" ? 1 : 0);
    // The busy window is shown first and hidden last.
    QVERIFY(waiting.size() >= 2);
    QCOMPARE(waiting.first().at(0).toBool(), true);
    QCOMPARE(waiting.last().at(0).toBool(), false);
}

void TestDispatchLora::rx2FrequencyBytes()
{
    CabledDevice *d = rig->connectedDevice("RK4442");
    QVERIFY(d);
    // The request gives the frequency in units of 100 Hz while the register holds Hz: 8695250
    // becomes 869525000, which is 0x33d3e608 and goes out low byte first as 08 e6 d3 33.
    write({{"advancedModify", true}, {"loraAdvanced", QVariantMap{{"rx2Fre", 8695250}, {"txPower", 12}}}});
    // The whole frame is checked: "b1" is register 177, the controller's place for this setting,
    // and "04" its length in bytes.
    QVERIFY2(requestLines(d).contains(QStringLiteral("in 05 50 50b10408e6d333")), qPrintable(requestLines(d).join('\n')));
    QCOMPARE(d->loraRegisters().mid(177, 4).toHex(), QByteArray("08e6d333"));
    // Every advanced setting is written, in its order, then the reload and
    // the keep-alive of a write that ended well; but the frame counters,
    // which the module moves itself and the request does not hold: the
    // module keeps its own.
    QCOMPARE(writtenAddresses(d), (QList<int>{91, 83, 75, 79, 187, 188, 181, 177, 189, 182, 186}));
    // The reload is the last frame but one, so the log is compared only once the device has
    // received it.
    QVERIFY(waitForRequest(d, 0x10));
    const QStringList requests = requestLines(d);
    // The first of the three is the read-back of register 186 (0xba), the last address written;
    // the reload does not go out before that answer has been asked for.
    QCOMPARE(requests.mid(requests.size() - 3),
             (QStringList{"in 04 50 50ba01", "in 10 --", "in 06 --"}));
}

// From the RX2 frequency on, a node keeps these settings ten registers above the controller: the
// frequency is at 187 instead of 177, the duty cycle at 192 instead of 182. Written at the
// controller's addresses they would land in the node's channel table and data rate, which the
// first comparison guards.
void TestDispatchLora::nodeAdvancedSettingsLandOnNodeRegisters()
{
    CabledDevice *d = rig->connectedDevice("RK44-P4");
    QVERIFY(d);
    // Taken before the write, so the registers that must stay as they were are compared with the
    // device's own earlier contents.
    const QByteArray before = d->loraRegisters();
    write({{"advancedModify", true},
           {"loraAdvanced", QVariantMap{{"txPower", 12}, {"joinDelay1", 5000}, {"receiveDelay1", 1000},
                                        {"receiveDelay2", 2000}, {"joinTrials", 7}, {"retx", 2},
                                        {"rx2Datarate", 3}, {"rx2Fre", 8681000}, {"actTimeout", 90},
                                        {"dutyCycle", 1800}, {"dutyCycleSwitch", 1}, {"uplinkFrameCounter", 10},
                                        {"downlinkFrameCounter", 11}}}});
    const QByteArray after = d->loraRegisters();
    // The channel table (slots 14 and 15 at 176 to 185) and the data rate
    // (186) stay as they were.
    QCOMPARE(after.mid(106, 81).toHex(), before.mid(106, 81).toHex());
    // 8681000 in units of 100 Hz is 868100000 Hz, or 0x33be27a0, stored low byte first.
    QCOMPARE(after.mid(187, 4).toHex(), QByteArray("a027be33"));
    QCOMPARE(int(after.at(191)), 3);
    QCOMPARE(qFromLittleEndian<qint32>(after.constData() + 192), 1800);
    QCOMPARE(int(after.at(196)), 1);
    QCOMPARE(int(after.at(197)), 7);
    QCOMPARE(int(after.at(198)), 2);
    QCOMPARE(qFromLittleEndian<qint32>(after.constData() + 199), 90);

    GET_LORA_GENGERAL_INFO r;
    // Reading back through the program shows that its read uses the node's addresses as well: a
    // read at the controller's places would not return the values just written.
    QVERIFY(read(&r));
    QCOMPARE(r.rx2Fre, QStringLiteral("868100000"));
    QCOMPARE(r.actTimeout, QStringLiteral("90"));
    QCOMPARE(r.datarate, QStringLiteral("5"));
    QCOMPARE(r.fre0, QStringLiteral("868100000"));
}

void TestDispatchLora::channelPlanImages_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QStringList>("writes");

    // One entry of the channel list takes five bytes: 868100000 Hz as a0 27 be 33, then the byte
    // 0x50.
    const QString slot = QStringLiteral("a027be3350");
    // Address 0x5e (94) with 0x52 (82) bytes: the mask 00ff low byte first, the one channel in
    // use, and 75 zero bytes that clear the other 15 entries, 2 + 5 + 75 in all.
    QTest::newRow("controller list") << "RK4442" << false
                                     << QStringList{"5e52ff00" + slot + QString(75 * 2, '0')};
    // A node's list starts at 106, not at 96. The single write from 94 covers the gap with ten
    // zero bytes, which clears the registers where a node keeps its fixed plan's words, and so has
    // 0x5c (92) bytes.
    QTest::newRow("node list") << "RK44-P4" << false
                               << QStringList{"5e5cff00" + QString(20, '0') + slot + QString(75 * 2, '0')};
    // A fixed plan goes out in two writes: cm1 at 94, then cm2 to cm6 together at 205 (0xcd). Each
    // word is sent low byte first, so "1234" becomes 34 12 and "0100" becomes 00 01.
    QTest::newRow("controller fixed") << "RK4442" << true << QStringList{"5e02ff00", "cd0a34120000ffff00010200"};
    // The same words as on the controller, but the second write goes to 96 (0x60), where a node
    // keeps them.
    QTest::newRow("node fixed") << "RK44-P4" << true << QStringList{"5e02ff00", "600a34120000ffff00010200"};
}

void TestDispatchLora::channelPlanImages()
{
    QFETCH(QString, model);
    QFETCH(bool, fixed);
    QFETCH(QStringList, writes);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    // The map carries both the list and the fixed words, and fixedFre alone picks which of them is
    // written. The mask and cm1 are equal, so both forms start with the same two bytes at 94.
    QVariantMap channel{{"fixedFre", fixed}, {"frequenceName", "EU868"}, {"channemMask", "00ff"},
                        {"fre0", 868100000}, {"cm1", "00ff"}, {"cm2", "1234"}, {"cm3", "0000"},
                        {"cm4", "ffff"}, {"cm5", "0100"}, {"cm6", "0002"}};
    // Only fre1 to fre7 are named, as 0. The entries after them are missing from the request, and
    // the expected bytes show that they are written as zeros too.
    for (int i = 1; i < 8; ++i)
        channel.insert(QStringLiteral("fre%1").arg(i), 0);
    write({{"channelModify", true}, {"loraChannel", channel}});
    // The list is compared whole, so the plan that was not chosen must leave no write behind.
    QCOMPARE(registerWrites(d), writes);
    // The region is unchanged: no region write; the reload, then the
    // keep-alive of a write that ended well.
    QCOMPARE(d->requestCount(0x05, 0x75), 0);
    QVERIFY(waitForRequest(d, 0x10));
    const QStringList requests = requestLines(d);
    QCOMPARE(requests.mid(requests.size() - 2), (QStringList{"in 10 --", "in 06 --"}));
}

void TestDispatchLora::regionSetByName()
{
    // A sensor keeps its settings over the reboot that ends a region change.
    CabledDevice *d = rig->connectedDevice("SV500");
    QVERIFY(d);
    write({{"channelModify", true},
           {"loraChannel", QVariantMap{{"fixedFre", true}, {"frequenceName", "US915"}, {"cm1", "ff00"}}}});
    const QStringList log = requestLines(d);
    const int region = log.indexOf(QStringLiteral("in 05 75 75") + QString::fromLatin1(QByteArray("US915").toHex()));
    // indexOf gives -1 when the region was not written. 0 fails as well, since the mask words have
    // to come before it.
    QVERIFY2(region > 0, qPrintable(log.join('\n')));
    // The mask words go first, the region name after them.
    QVERIFY(log.indexOf(QStringLiteral("in 05 50 505e0200ff")) < region);
    QVERIFY(d->param(0x75).startsWith("US915"));
    // Register 205 holds the region's number on a sensor, and 7 is US915.
    QCOMPARE(int(d->loraRegisters().at(205)), 7);
    QCOMPARE(d->requestCount(0x02), 1);
}

// A value containing "***" is skipped for the five keys of the masked rows. The address column is
// the controller's register for the key, and written tells whether a request for it may appear.
void TestDispatchLora::hiddenAndMaskedKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("refusal");  // the setting a refused write names

    QTest::newRow("devEui masked") << "devEui" << "24e124***0017" << 11 << false << "";
    QTest::newRow("appKey masked") << "appKey" << "***" << 59 << false << "";
    QTest::newRow("devAddr masked") << "devAddr" << "26***" << 7 << false << "";
    QTest::newRow("networkSessionkey masked") << "networkSessionkey" << "***" << 27 << false << "";
    QTest::newRow("appSessionKey masked") << "appSessionKey" << "***" << 43 << false << "";
    QTest::newRow("devEui plain") << "devEui" << "24e1246415090017" << 11 << true << "";
    QTest::newRow("sentinel") << "appPort" << "NOT VISIBLE VANTIREELVARONA" << 92 << false << "";
    // Not skipped either: taken as values, which the registers cannot hold,
    // so the write is refused whole rather than sent as zeros.
    QTest::newRow("appEui is not a masked key") << "appEui" << "70b3***" << 19 << false << "App EUI";
    QTest::newRow("sentinel in lower case") << "appPort" << "not visible vantireelvarona" << 92 << false
                                            << "Application Port";
    QTest::newRow("sentinel one character off") << "appPort" << "NOT VISIBLE VANTIREELVARONB" << 92 << false
                                                << "Application Port";
    QTest::newRow("sentinel inside a longer text") << "appPort" << "NOT VISIBLE VANTIREELVARONA " << 92 << false
                                                   << "Application Port";
}

void TestDispatchLora::hiddenAndMaskedKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, address);
    QFETCH(bool, written);
    QFETCH(QString, refusal);
    CabledDevice *d = rig->connectedDevice("RK4442");
    QVERIFY(d);
    GET_LORA_GENGERAL_INFO before;
    QVERIFY(read(&before));
    d->clearLog();
    QVariantMap basic = hiddenBasic();
    // The frequency mode goes back as it was read, so each accepted request has one write of its
    // own, whatever happens to the key under test.
    basic.insert("linkwanFreMode", before.linkwanFreMode);
    // This replaces the hidden entry of the same key; it comes last so that the row's value
    // stands.
    basic.insert(key, value);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    write({{"basicModify", true}, {"loraBasic", basic}});
    QCOMPARE(errors.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty()) {
        QCOMPARE(errors.at(0).at(2).toString(), refusal);
        // Refused before the first byte: the request's login alone, no
        // check, no keep-alive.
        QCOMPARE(typeIds(d), QStringList{"1"});
    }
    QCOMPARE(writtenAddresses(d).contains(address), written);
    // Nothing else is written but the frequency mode, which goes back as
    // read whatever was written last: every other key is hidden. A refused
    // write sends nothing.
    const int mode = LoraRegisters::address(*LoraRegisters::field(QStringLiteral("linkwanFreMode")),
                                            LoraLayout::Controller);
    QCOMPARE(writtenAddresses(d).contains(mode), refusal.isEmpty());
    // An accepted plain value gives two writes, itself and the frequency mode. A skipped one
    // leaves the mode alone, and a refused request gives none.
    QCOMPARE(writtenAddresses(d).size(), refusal.isEmpty() ? (written ? 2 : 1) : 0);
}

void TestDispatchLora::writeChecksTheRegistersItReplaces_data()
{
    QTest::addColumn<int>("changedAt");  // the register another program changed after the read; -1: none
    QTest::addColumn<QString>("report");  // empty: written
    QTest::newRow("nothing changed since the read") << -1 << "";
    // With -1 no register is touched between the read and the write, so the checks find what the
    // page read and the write goes through.
    QTest::newRow("the device EUI changed, which the write leaves") << 11 << "";
    // Address 92 is the one register changed here that the request also replaces, so the check
    // finds a difference and the write stops with this setting's name.
    QTest::newRow("the application port changed, which the write replaces") << 92 << "1,19,Application Port";
}

// The page reads the registers in blocks and the save writes them one by
// one: the check before it asks for each register range it replaces and
// compares it with that part of the blocks the page read.
void TestDispatchLora::writeChecksTheRegistersItReplaces()
{
    QFETCH(int, changedAt);
    QFETCH(QString, report);
    CabledDevice *d = rig->connectedDevice("RK4442");
    QVERIFY(d);
    GET_LORA_GENGERAL_INFO before;
    QVERIFY(read(&before));
    // The test for -1 also keeps at() within its range. The exclusive or with 0x5a gives a
    // different byte whatever the register held, so the change is real for any starting value.
    if (changedAt >= 0)
        plantLoraRegisters(d, changedAt, QByteArray(1, char(d->loraRegisters().at(changedAt) ^ 0x5a)));
    // Taken after the change was planted: a refused write must leave the other program's value in
    // place, not bring back the one the page had read.
    const QByteArray held = d->loraRegisters();
    d->clearLog();
    QVariantMap basic = hiddenBasic();
    basic.insert("linkwanFreMode", before.linkwanFreMode);
    basic.insert("joinType", before.joinType);
    basic.insert("appPort", "42");
    QSignalSpy errors(rig, &WorkerRig::commandError);
    write({{"basicModify", true}, {"loraBasic", basic}});
    QCOMPARE(errorTexts(errors), report.isEmpty() ? QStringList() : QStringList{report});
    if (!report.isEmpty()) {
        // The check of the application port alone: nothing written.
        QCOMPARE(requestLines(d), QStringList{"in 04 50 505c01"});
        QCOMPARE(d->loraRegisters().toHex(), held.toHex());
    } else {
        // The application port (92), the frequency mode (215) and the join
        // type (1) checked, and one keep-alive that says the checks took
        // their own answers; then each written and read back; the join type
        // unchanged, the reload, and the keep-alive of a write that ended
        // well.
        QVERIFY(waitForRequest(d, 0x10));
        // The frequency mode and the join type are sent back with the values they already had, so
        // the expected frames are built from the device's bytes and not from constants.
        const QString mode = QString::fromLatin1(held.mid(215, 1).toHex());
        const QString join = QString::fromLatin1(held.mid(1, 1).toHex());
        QCOMPARE(requestLines(d), (QStringList{"in 04 50 505c01", "in 04 50 50d701", "in 04 50 500101", "in 06 --",
                                               "in 05 50 505c012a", "in 04 50 505c01", "in 05 50 50d701" + mode,
                                               "in 04 50 50d701", "in 05 50 500101" + join, "in 04 50 500101",
                                               "in 10 --", "in 06 --"}));
        // The 0x2a of the frame above, now in the register.
        QCOMPARE(int(d->loraRegisters().at(92)), 42);
    }
}

void TestDispatchLora::roundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("controller") << "RK4442";
    QTest::newRow("node") << "RK44-P4";
}

void TestDispatchLora::roundTrip()
{
    QFETCH(QString, model);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    GET_LORA_GENGERAL_INFO before;
    QVERIFY(read(&before));

    // The basic values are texts, as the record holds them, so they can be compared unchanged
    // after the second read. The join type is kept as read, which leaves that cause of a reboot
    // out of this write.
    const QVariantMap basic{{"devEui", "0011223344556677"},
                            {"appEui", "8899aabbccddeeff"},
                            {"appPort", "42"},
                            {"rs232Port", "9"},
                            {"workingMode", "2"},
                            {"loraVersion", "3"},
                            {"appKey", "009e604a6e419cd6a010ed980eea3d8a"},
                            {"networkId", "00abcd"},
                            {"devAddr", "01020304"},
                            {"networkSessionkey", "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"},
                            {"appSessionKey", "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"},
                            {"datarate", "4"},
                            {"adrMode", "0"},
                            {"comfirmMode", "1"},
                            {"linkwanFreMode", "1"},
                            {"joinType", before.joinType}};
    // These are numbers, compared later as text. rx2Fre is in units of 100 Hz and is the one that
    // comes back in another form.
    const QVariantMap advanced{{"txPower", 10}, {"joinDelay1", 6000}, {"receiveDelay1", 1100},
                               {"receiveDelay2", 2100}, {"joinTrials", 8}, {"retx", 4},
                               {"rx2Datarate", 2}, {"rx2Fre", 8694250}, {"actTimeout", 120},
                               {"dutyCycle", 900}, {"dutyCycleSwitch", 1}, {"uplinkFrameCounter", 77},
                               {"downlinkFrameCounter", 78}};
    // The three frequencies come as an integer, a text and a floating-point number on purpose:
    // each has to end as the same kind of whole Hz value in the registers.
    QVariantMap channel{{"fixedFre", false}, {"frequenceName", "EU868"}, {"channemMask", "0007"},
                        {"fre0", 868100000}, {"fre1", "868300000"}, {"fre2", 868500000.0}};
    // All three sections go in one request, so none of them may overwrite registers that another
    // has set.
    write({{"basicModify", true}, {"advancedModify", true}, {"channelModify", true},
           {"loraBasic", basic}, {"loraAdvanced", advanced}, {"loraChannel", channel}});

    GET_LORA_GENGERAL_INFO r;
    QVERIFY(read(&r));
    // field() gives the record member that belongs to a key, and one loop covers the whole
    // section. The pointer is used at once, so each key in the map has to be one that field()
    // knows.
    for (auto it = basic.begin(); it != basic.end(); ++it)
        QCOMPARE(r.*(LoraRegisters::field(it.key())->member), it.value().toString());
    for (auto it = advanced.begin(); it != advanced.end(); ++it) {
        // Written as 8694250 in units of 100 Hz, read back in Hz: 869425000.
        const QString expected = it.key() == "rx2Fre" ? QStringLiteral("869425000") : it.value().toString();
        QCOMPARE(r.*(LoraRegisters::field(it.key())->member), expected);
    }
    QCOMPARE(r.channemMask, QStringLiteral("0007"));
    QCOMPARE(r.fre0, QStringLiteral("868100000"));
    QCOMPARE(r.fre1, QStringLiteral("868300000"));
    QCOMPARE(r.fre2, QStringLiteral("868500000"));
    // The request does not name fre3. Its entry is written as zeros with the rest of the list and
    // reads back as "0".
    QCOMPARE(r.fre3, QStringLiteral("0"));
}

void TestDispatchLora::nfcReadFromImage()
{
    QVERIFY(connectReader());
    // Connecting has already exchanged requests with the sensor, so the count is taken after it
    // and only what the read adds would show.
    const int exchanges = reader->device()->requestLog().size();
    GET_LORA_GENGERAL_INFO r;
    QVERIFY(read(&r));
    // Answered from the image: the sensor is not asked.
    QCOMPARE(reader->device()->requestLog().size(), exchanges);
    const SensorImage image = reader->device()->image();
    QByteArray devEui;
    for (int i = 0; i < 8; ++i)
        devEui.append(char(image.loraRegister(11 + i)));
    QCOMPARE(r.devEui, QString::fromLatin1(devEui.toHex()));
    QCOMPARE(r.frequenceIndex, QString::number(image.regionIndex()));
    // The image holds the join type the other way round from the record: a register of 0 reads as
    // "1", and 1 as "0".
    QCOMPARE(r.joinType, QString::number(1 - image.loraRegister(1)));
    QCOMPARE(r.appPort, QString::number(image.loraRegister(92)));
}

// The command byte tells the sensor what the write changed: 1 for settings alone, 2 for the join
// type, 3 for the region. With writeToFlash off the row expects -1, as no write reached the
// sensor.
void TestDispatchLora::nfcWriteThroughImage_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("writeToFlash");
    QTest::addColumn<int>("commandByte");
    QTest::newRow("settings, same region") << "same-region" << true << 1;
    QTest::newRow("join type changed") << "join" << true << 2;
    QTest::newRow("region changed") << "region" << true << 3;
    // The sensor took the region with the first write; the second one
    // changes nothing though the status read still names the old region.
    QTest::newRow("same new region written twice") << "region-twice" << true << 1;
    QTest::newRow("not written to the sensor") << "same-region" << false << -1;
}

void TestDispatchLora::nfcWriteThroughImage()
{
    QFETCH(QString, change);
    QFETCH(bool, writeToFlash);
    QFETCH(int, commandByte);
    QVERIFY(connectReader());
    GET_LORA_GENGERAL_INFO before;
    QVERIFY(read(&before));
    // The position in this list is the region's number in the image, with EU868 at 4 and US915 at
    // 7. The order therefore matters, both for names.at() and for the indexOf() near the end.
    const QStringList names = {"CN470", "EU433", "AS923", "AU915", "EU868", "KR920",
                               "IN865", "US915", "US915_HYBRID", "CN779", "RU864"};
    const int sensorRegion = reader->device()->image().regionIndex();
    // This keeps names.at() below within the list.
    QVERIFY(sensorRegion >= 0 && sensorRegion < names.size() && sensorRegion != 8);
    // A changed region has to differ from the one the sensor holds: US915, or EU868 when the
    // sensor is already at 7.
    const QString region = change.startsWith("region") ? (sensorRegion == 7 ? QStringLiteral("EU868") : QStringLiteral("US915"))
                                              : names.at(sensorRegion);

    QVariantMap basic = hiddenBasic();
    basic.insert("appPort", "42");
    basic.insert("linkwanFreMode", before.linkwanFreMode);
    basic.insert("joinType", change == "join" ? QString::number(1 - before.joinType.toInt()) : before.joinType);
    QVariantMap m{{"basicModify", true}, {"loraBasic", basic}, {"writeToFlash", writeToFlash},
                  {"password", "123456"}};
    // The join row leaves the channel section out, so that its command byte comes from the join
    // type alone.
    if (change != "join") {
        m.insert("channelModify", true);
        m.insert("loraChannel", QVariantMap{{"fixedFre", true}, {"frequenceName", region}, {"cm1", "ff00"}});
    }
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    write(m);
    // The first write must count as a region change. Sending the same map again must then give 1,
    // the value compared further down.
    if (change == "region-twice") {
        QCOMPARE(reader->device()->lastCommandByte(), 3);
        write(m);
    }
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting.last().at(0).toBool(), false);

    const SensorImage image = reader->device()->image();
    QCOMPARE(reader->device()->lastCommandByte(), commandByte);
    if (!writeToFlash) {
        // Only the image held by the program changed.
        QVERIFY(image.loraRegister(92) != 42);
        uint8_t held = 0;
        // The image belongs to the worker, so it is read through onWorker() and not from the
        // test's thread. The offset is the start of the register field in the image plus the
        // register address 92.
        rig->onWorker([&] { held = rig->worker->nfcImage[NfcImage::imageOffset(NfcImage::field(NfcImage::LoraRegisters)) + 92]; });
        QCOMPARE(int(held), 42);
        return;
    }
    QCOMPARE(int(image.loraRegister(92)), 42);
    // cm1 "ff00" is stored low byte first from 94, which puts 0xff at 95. The join row sent no
    // channel section, so it has nothing to compare here.
    if (change != "join")
        QCOMPARE(int(image.loraRegister(95)), 0xff);
    QCOMPARE(int(image.regionIndex()), int(names.indexOf(region)));
    // Read back through the image, the written values show.
    GET_LORA_GENGERAL_INFO after;
    // This read shows that the image held by the program took the same changes as the sensor did.
    QVERIFY(read(&after));
    QCOMPARE(after.appPort, QStringLiteral("42"));
    QCOMPARE(after.joinType, basic.value("joinType").toString());
}

void TestDispatchLora::nfcWithoutTagEditsNothing()
{
    QVERIFY(connectReader());
    // The tag goes away after connecting has read the image, so the write starts with valid data
    // and finds the sensor gone.
    reader->device()->setTagPresent(false);
    QByteArray before;
    // The bytes are copied out on the worker. A view of its buffer would show later changes too,
    // and the comparison at the end could not fail.
    rig->onWorker([&] { before = QByteArray(reinterpret_cast<const char *>(rig->worker->nfcImage), NFC_IMAGE_SIZE); });
    QVariantMap basic = hiddenBasic();
    basic.insert("appPort", "42");
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    write({{"basicModify", true}, {"loraBasic", basic}, {"writeToFlash", true}, {"password", "123456"}});
    // The global helper needs the "::" because the spy here has the same name. The reader is
    // reported first with 0, then the tag with 1, and the attempt ends there.
    QCOMPARE(::phases(phases), (QList<QPair<int, int>>{{CONNECT_NFC_READER, 0}, {CONNECT_NFC_TAG, 1}}));
    // One signal shows the busy window and one hides it, so a write that finds no tag does not
    // leave it open.
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.last().at(0).toBool(), false);
    QByteArray after;
    rig->onWorker([&] { after = QByteArray(reinterpret_cast<const char *>(rig->worker->nfcImage), NFC_IMAGE_SIZE); });
    QCOMPARE(after.toHex(), before.toHex());
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included here, after the class, for its slots to be found.
QTEST_MAIN(TestDispatchLora)
#include "tst_dispatchlora.moc"
