// The LoRaWAN register map, channel plans and endings, called directly.

#include "worker/loraregisters.h"

#include <QtTest>

using namespace LoraRegisters;

// Each slot whose name ends in _data supplies the rows for the slot of the same name without that
// suffix, and Qt Test runs the latter once per row. The slots call the register functions
// directly, so no device, worker or event loop takes part.
class TestLorawanUnits : public QObject
{
    Q_OBJECT

private slots:
    void layoutByProductName_data();
    void layoutByProductName();
    void listPlanImage_data();
    void listPlanImage();
    void fixedPlanWords();
    void rx2FrequencyInHz_data();
    void rx2FrequencyInHz();
    void fieldRoundTrip_data();
    void fieldRoundTrip();
    void writeRefusesWhatDoesNotFit_data();
    void writeRefusesWhatDoesNotFit();
    void writtenFieldsStayOffOtherRegisters_data();
    void writtenFieldsStayOffOtherRegisters();
    void regionChangeEndings_data();
    void regionChangeEndings();
    void unreadRegistersGiveEmptyFields();
};

// The rows fix which names get the Node layout. The layout decides register addresses, the size of
// the channel plan and the coding of joinType, so a name sorted wrongly would send values to the
// wrong registers.
void TestLorawanUnits::layoutByProductName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("node");
    QTest::newRow("controller") << "RK4442" << false;
    QTest::newRow("cellular") << "RK5277" << false;
    QTest::newRow("d4") << "RK44D4" << true;
    QTest::newRow("p4") << "RK44P4" << true;
    QTest::newRow("sv") << "SV500" << true;
    QTest::newRow("hb") << "HB407" << true;
    // What follows the leading SV does not change the outcome.
    QTest::newRow("sensor named KD400") << "SVKD400" << true;
    // Matching is case sensitive: sv500 does not get the Node layout that SV500 gets.
    QTest::newRow("case matters") << "sv500" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLorawanUnits::layoutByProductName()
{
    QFETCH(QString, name);
    QFETCH(bool, node);
    // Only Node is told apart here; a false row asserts that the name did not select Node.
    QCOMPARE(layoutFor(name) == LoraLayout::Node, node);
}

void TestLorawanUnits::listPlanImage_data()
{
    QTest::addColumn<bool>("node");
    QTest::addColumn<QVariant>("fre0");
    QTest::addColumn<QVariant>("fre3");
    QTest::addColumn<QByteArray>("expected");

    // Mask word 1 reversed, then (node) five zero words, then 16 slots.
    QByteArray controller = QByteArray::fromHex("ff00") + QByteArray::fromHex("a027be3350");
    // The frequency is stored low byte first: 868100000 is 0x33be27a0, giving a0 27 be 33, and a
    // fifth byte completes the slot. Two mask bytes plus 16 slots of 5 bytes make 82; the unused
    // slots stay zero.
    controller = controller.leftJustified(82, '\0');
    QTest::newRow("controller, one channel") << false << QVariant(868100000) << QVariant(0) << controller;
    // The same numbers as text must give the same bytes, so the type held by the QVariant must not
    // matter.
    QTest::newRow("controller, text") << false << QVariant("868100000") << QVariant("0") << controller;

    QByteArray node = QByteArray::fromHex("ff00") + QByteArray(10, '\0') + QByteArray::fromHex("a027be3350");
    // The five extra mask words add 10 bytes, so the image is 92 long and slot 0 begins at byte 12
    // instead of byte 2. The invalid QVariant for fre3 counts as an empty slot, as a zero does.
    node = node.leftJustified(92, '\0');
    QTest::newRow("node, one channel") << true << QVariant(868100000) << QVariant() << node;

    // A zero channel leaves its slot empty; the next one keeps its place.
    QByteArray gap = QByteArray::fromHex("ff00") + QByteArray::fromHex("a027be3350") + QByteArray(10, '\0')
                     + QByteArray::fromHex("a0f2c33350");
    // fre1 and fre2 are absent from the map, so their two slots are the ten zero bytes and fre3
    // starts at byte 17. Packing the channels together would move fre3 into slot 1.
    gap = gap.leftJustified(82, '\0');
    QTest::newRow("controller, gap") << false << QVariant(868100000) << QVariant(868479648) << gap;
}

// Builds a channel map with just the mask and two frequencies, so absent keys are exercised along
// with the given values. Comparing the hex text covers the length as well as the content and keeps
// a failure readable.
void TestLorawanUnits::listPlanImage()
{
    QFETCH(bool, node);
    QFETCH(QVariant, fre0);
    QFETCH(QVariant, fre3);
    QFETCH(QByteArray, expected);
    QVariantMap channel{{"channemMask", "00ff"}, {"fre0", fre0}, {"fre3", fre3}};
    const QByteArray plan = listPlan(channel, node ? LoraLayout::Node : LoraLayout::Controller);
    QCOMPARE(plan.toHex(), expected.toHex());
}

// A fixed plan is split in two: cm1 goes through maskWord alone, and cm2 to cm6 become one block
// of five words. Each word has its bytes swapped, so 1234 is stored as 34 12.
void TestLorawanUnits::fixedPlanWords()
{
    const QVariantMap channel{{"cm1", "00ff"}, {"cm2", "1234"}, {"cm3", "0000"},
                              {"cm4", "ffff"}, {"cm5", "0100"}, {"cm6", "0002"}};
    QCOMPARE(maskWord(channel.value("cm1")).toHex(), QByteArray("ff00"));
    // The namespace must be spelled out, because inside this class the plain name finds the test
    // slot instead of the register function.
    QCOMPARE(LoraRegisters::fixedPlanWords(channel).toHex(), QByteArray("34120000ffff00010200"));
    QCOMPARE(maskWordsAddress(LoraLayout::Controller), 205);
    QCOMPARE(maskWordsAddress(LoraLayout::Node), 96);
}

void TestLorawanUnits::rx2FrequencyInHz_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant("8695250");
    QTest::newRow("int") << QVariant(8695250);
    QTest::newRow("double") << QVariant(8695250.0);
    // Floating point arithmetic may land slightly off 8695250, so the encoder has to tolerate that
    // tiny error while still refusing a real fraction of a Hz.
    QTest::newRow("double from MHz arithmetic") << QVariant(869.525 * 10000);
}

// Input is in units of 100 Hz while the register holds Hz: 8695250 becomes 869525000, which is
// 0x33d3e608, stored low byte first as 08 e6 d3 33. The register address differs by layout, but
// the bytes are checked for the controller only.
void TestLorawanUnits::rx2FrequencyInHz()
{
    QFETCH(QVariant, value);
    const Field *rx2 = field("rx2Fre");
    QVERIFY(rx2);
    QCOMPARE(encode(*rx2, value, LoraLayout::Controller).toHex(), QByteArray("08e6d333"));
    QCOMPARE(address(*rx2, LoraLayout::Controller), 177);
    QCOMPARE(address(*rx2, LoraLayout::Node), 187);
}

// Each row gives the value to write, the exact register bytes and the text read back. The text
// need not equal the input: hex digits come back in lower case, and a network id comes back with
// six digits.
void TestLorawanUnits::fieldRoundTrip_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("node");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("devEui") << "devEui" << false << QVariant("24e1246415090017")
                            << QByteArray::fromHex("24e1246415090017") << "24e1246415090017";
    QTest::newRow("appKey") << "appKey" << true << QVariant("55F4FDDE981F580B51D34A922307BE46")
                            << QByteArray::fromHex("5572404c696e6b4c6f52613230313823")
                            << "5572404c696e6b4c6f52613230313823";
    // The digits are taken as hex, not converted from decimal: 123 is padded to 00000123 and its
    // bytes reversed to 23 01 00 00. Reading back shows six digits, 000123.
    QTest::newRow("network id of three digits") << "networkId" << false << QVariant("123")
                                                << QByteArray::fromHex("23010000") << "000123";
    QTest::newRow("network id of five digits") << "networkId" << true << QVariant("12345")
                                               << QByteArray::fromHex("45230100") << "012345";
    QTest::newRow("networkId reversed") << "networkId" << false << QVariant("000013")
                                        << QByteArray::fromHex("13000000") << "000013";
    QTest::newRow("devAddr reversed") << "devAddr" << false << QVariant("260b1234")
                                      << QByteArray::fromHex("34120b26") << "260b1234";
    QTest::newRow("joinType controller") << "joinType" << false << QVariant("1") << QByteArray::fromHex("01") << "1";
    // The node stores joinType inverted, so 0 is written as 01 and 1 as 00. Encoding and decoding
    // must both apply the inversion, or the setting would flip on each round trip.
    QTest::newRow("joinType node 0") << "joinType" << true << QVariant("0") << QByteArray::fromHex("01") << "0";
    QTest::newRow("joinType node 1") << "joinType" << true << QVariant("1") << QByteArray::fromHex("00") << "1";
    // A missing value counts as 0 before the inversion, so it is written as 01 and not as a zero
    // byte.
    QTest::newRow("joinType node missing") << "joinType" << true << QVariant() << QByteArray::fromHex("01") << "0";
    QTest::newRow("delay 4 bytes") << "receiveDelay1" << false << QVariant(1000) << QByteArray::fromHex("e8030000")
                                   << "1000";
    // The largest 32-bit value must survive as unsigned; a signed read would turn ffffffff into
    // -1.
    QTest::newRow("unsigned 4 bytes") << "dutyCycle" << true << QVariant("4294967295") << QByteArray::fromHex("ffffffff")
                                      << "4294967295";
    QTest::newRow("byte") << "txPower" << false << QVariant("14") << QByteArray::fromHex("0e") << "14";
    QTest::newRow("missing decimal") << "appPort" << false << QVariant() << QByteArray::fromHex("00") << "0";
    QTest::newRow("mask word") << "channemMask" << false << QVariant("00ff") << QByteArray::fromHex("ff00") << "00ff";
    // The two directions use different units: 8681000 goes in as steps of 100 Hz and 868100000
    // comes back in Hz. Feeding the text read back into the encoder unchanged would scale it by
    // 100 again.
    QTest::newRow("rx2 node") << "rx2Fre" << true << QVariant(8681000) << QByteArray::fromHex("a027be33") << "868100000";
}

void TestLorawanUnits::fieldRoundTrip()
{
    QFETCH(QString, key);
    QFETCH(bool, node);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readBack);
    const LoraLayout layout = node ? LoraLayout::Node : LoraLayout::Controller;
    const Field *f = field(key);
    QVERIFY(f);
    const QByteArray written = encode(*f, value, layout);
    QCOMPARE(written.toHex(), bytes.toHex());
    // decode gets a bare pointer without a length, so the byte comparison must come first: it ends
    // the row when the encoded length is wrong, before anything is read from the buffer.
    QCOMPARE(decode(*f, reinterpret_cast<const uint8_t *>(written.constData()), layout), readBack);
}

// The rows hold values that a careless conversion would alter without notice. For a one-byte
// register, 300 would wrap to 300 - 256 = 44 and 256 to 0. The last column is the setting name the
// refusal must report.
void TestLorawanUnits::writeRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("setting");
    QTest::newRow("ReTx 300 is not 44") << "loraAdvanced" << "retx" << QVariant("300") << "ReTx";
    QTest::newRow("ReTx 256 is not 0") << "loraAdvanced" << "retx" << QVariant("256") << "ReTx";
    QTest::newRow("duty cycle 1.5 is not 2") << "loraAdvanced" << "dutyCycle" << QVariant("1.5") << "Duty Cycle";
    QTest::newRow("duty cycle 2^32 is not 0") << "loraAdvanced" << "dutyCycle" << QVariant("4294967296") << "Duty Cycle";
    QTest::newRow("join trials 256") << "loraAdvanced" << "joinTrials" << QVariant(256) << "Join Trials";
    // Scaled by 100 this is 868100000.1 Hz, which a whole-number register cannot hold.
    QTest::newRow("RX2 finer than a Hz") << "loraAdvanced" << "rx2Fre" << QVariant("8681000.001") << "RX2 Channel Frequency";
    QTest::newRow("short App EUI is not padded") << "loraBasic" << "appEui" << QVariant("70b3") << "App EUI";
    QTest::newRow("network id of nine digits") << "loraBasic" << "networkId" << QVariant("123456789") << "Network ID";
    QTest::newRow("port 256") << "loraBasic" << "appPort" << QVariant("256") << "Application Port";
    // 4294967296 is 2^32 and would wrap to 0, turning the channel into an empty slot.
    QTest::newRow("list channel past 32 bits") << "loraChannel" << "fre3" << QVariant("4294967296") << "Channel";
    QTest::newRow("mask word of five digits") << "loraChannel" << "channemMask" << QVariant("1ffff") << "Channel";
}

// Checks refusal at two levels for both layouts: misfit names the offending setting of a whole
// request, and encode rejects the single field.
void TestLorawanUnits::writeRefusesWhatDoesNotFit()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, setting);
    for (const LoraLayout layout : {LoraLayout::Controller, LoraLayout::Node}) {
        // Every other value of the section fits.
        QVariantMap part;
        // A full basic section is needed so that the reported name can come only from the bad
        // value. The advanced section starts empty, which also requires that absent settings are
        // not reported.
        if (section == QLatin1String("loraBasic"))
            part = QVariantMap{{"devEui", "24e1246415090017"}, {"appEui", "70b3d57ed0000001"}, {"appPort", "85"},
                               {"rs232Port", "10"}, {"workingMode", "2"}, {"loraVersion", 1},
                               {"appKey", QString(32, QLatin1Char('a'))}, {"networkId", "13"},
                               {"devAddr", "260b1234"}, {"networkSessionkey", QString(32, QLatin1Char('b'))},
                               {"appSessionKey", QString(32, QLatin1Char('c'))}, {"datarate", 5},
                               {"adrMode", "01"}, {"comfirmMode", "0"}, {"linkwanFreMode", 2}, {"joinType", "0"}};
        if (section == QLatin1String("loraChannel"))
            part = QVariantMap{{"channemMask", "00ff"}, {"frequenceName", "EU868"}, {"fre0", "868100000"}};
        // Inserting replaces any good value already stored under the same key, so this must follow
        // the filling of the section.
        part.insert(key, value);
        const QVariantMap request{{"basicModify", section == QLatin1String("loraBasic")},
                                  {"advancedModify", section == QLatin1String("loraAdvanced")},
                                  {"channelModify", section == QLatin1String("loraChannel")},
                                  {section, part}};
        const char *bad = misfit(request, layout);
        QVERIFY(bad);
        QCOMPARE(QString::fromLatin1(bad), setting);
        // Only keys with an entry in the field table can be tried through encode; for others the
        // misfit check stands alone.
        if (const Field *f = field(key)) {
            QByteArray out("kept");
            QVERIFY(!encode(*f, value, layout, &out));
            // A refused encode must leave the caller's buffer as it was, with no partial bytes.
            QCOMPARE(out, QByteArray("kept"));
        }
    }
}

void TestLorawanUnits::writtenFieldsStayOffOtherRegisters_data()
{
    QTest::addColumn<bool>("node");
    QTest::newRow("controller") << false;
    QTest::newRow("node") << true;
}

// Every field the write sends lands on the registers the read takes it
// from, and never on another field's register or on the channel table.
void TestLorawanUnits::writtenFieldsStayOffOtherRegisters()
{
    QFETCH(bool, node);
    const LoraLayout layout = node ? LoraLayout::Node : LoraLayout::Controller;
    // One entry per register, holding the name of whatever claims it; an empty string means the
    // register is still free.
    QVector<QString> owner(RegisterCount);
    const int table = channelTableAddress(layout);
    for (int r = table; r < table + ChannelSlots * ChannelSlotSize; ++r)
        owner[r] = QStringLiteral("channel table");
    // Ten registers for the five words cm2 to cm6 at two bytes each. The table and these words are
    // claimed before the fields, so a field that reaches into them fails below.
    for (int r = maskWordsAddress(layout); r < maskWordsAddress(layout) + 10; ++r)
        owner[r] = QStringLiteral("mask words");
    for (const Field &f : fields()) {
        const int at = address(f, layout);
        // The range is checked before the inner loop, since that loop indexes the owner list with
        // these addresses.
        QVERIFY2(at >= 0 && at + f.size <= RegisterCount, f.key);
        for (int r = at; r < at + f.size; ++r) {
            QVERIFY2(owner[r].isEmpty(), qPrintable(QStringLiteral("%1 overlaps %2 at %3").arg(f.key, owner[r]).arg(r)));
            owner[r] = QLatin1String(f.key);
        }
    }
    // The node's own addresses of the fields the controller layout has lower.
    if (node) {
        QCOMPARE(address(*field("rx2Datarate"), layout), 191);
        QCOMPARE(address(*field("actTimeout"), layout), 199);
        QCOMPARE(address(*field("rs232Port"), layout), 214);
    }
}

// The rows show what the ending depends on. For the P4, firmware 02.01 needs only a reboot while
// 01.08 needs a factory reset. An unknown firmware gets the factory reset, and so does the
// controller even at 02.03.
void TestLorawanUnits::regionChangeEndings_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("cabled");
    QTest::addColumn<int>("ending");
    QTest::newRow("SV cabled") << "SV500" << "01.05" << true << int(Ending::Reboot);
    // Without the cable the region change asks for no ending at all, though the same kind of
    // product on the cable reboots.
    QTest::newRow("HB through NFC") << "HB407" << "01.12" << false << int(Ending::None);
    QTest::newRow("P4 02.01") << "RK44P4" << "02.01" << true << int(Ending::Reboot);
    QTest::newRow("P4 01.08") << "RK44P4" << "01.08" << true << int(Ending::FactoryReset);
    QTest::newRow("D4 no status read") << "RK44D4" << "" << true << int(Ending::FactoryReset);
    QTest::newRow("controller") << "RK4442" << "02.03" << true << int(Ending::FactoryReset);
}

void TestLorawanUnits::regionChangeEndings()
{
    QFETCH(QString, product);
    QFETCH(QString, firmware);
    QFETCH(bool, cabled);
    QFETCH(int, ending);
    EndingFlags flags;
    applyRegionChange(flags, product, firmware, cabled);
    QCOMPARE(int(endingFor(flags)), ending);
    // A reload asked for by other settings gives way to the region's ending.
    flags.reload = true;
    // Reload has the lowest rank: it takes effect only where the region change left no ending, and
    // a reboot or factory reset stays in force.
    QCOMPARE(int(endingFor(flags)), ending == int(Ending::None) ? int(Ending::Reload) : ending);
}

// Two buffers run in parallel, register values and a marker for each register that was read.
// Register 215 holds 1 but is marked unread, so linkwanFreMode stays empty instead of showing 1.
// devEui was read as zeros, so it must appear as sixteen zeros, not as empty.
void TestLorawanUnits::unreadRegistersGiveEmptyFields()
{
    QByteArray image(RegisterCount, '\0');
    image[215] = 1;
    image[216] = 2;
    QByteArray valid(RegisterCount, '\1');
    valid[215] = 0;
    GET_LORA_GENGERAL_INFO r;
    fillRecord(r, image, valid, LoraLayout::Controller);
    QCOMPARE(r.linkwanFreMode, QString());
    QCOMPARE(r.loraVersion, QStringLiteral("2"));
    QCOMPARE(r.devEui, QStringLiteral("0000000000000000"));
}

// The tests call plain functions, so the main function made here creates no application object.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_APPLESS_MAIN(TestLorawanUnits)
#include "tst_lorawanunits.moc"
