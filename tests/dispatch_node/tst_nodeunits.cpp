// The channel table and the sensor settings as data: the order of the
// channel writes, the value texts, the calibration scales both ways, and the
// settings block and write order per sensor model.

#include "tests/support/channelreplies.h"

#include "worker/channeltable.h"
#include "worker/sensorsettings.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {

// Builds one table row in the shape planWrites takes: every key but "num" ends in the row's
// position, so position 1 gives "slaveid1" and "addr1". The channel number is a QVariant so that a
// case can pass it as a number or as text. Quantity 2, type 3, sign 1 and dp 2 are fixed, and the
// tests below expect exactly these.
QVariantMap row(int position, const QVariant &num, int slave = 1, int addr = 0, const QString &name = QString())
{
    const QString i = QString::number(position);
    QVariantMap r;
    r.insert("num", num);
    r.insert("name" + i, name);
    r.insert("slaveid" + i, slave);
    r.insert("addr" + i, addr);
    r.insert("quantity" + i, 2);
    r.insert("type" + i, 3);
    r.insert("sign" + i, 1);
    r.insert("dp" + i, 2);
    return r;
}

QList<int> channelsOf(const QVector<ChannelTable::ChannelWrite> &writes)
{
    QList<int> out;
    // The planned order is kept, not sorted, because the order of the writes is what the tests
    // compare.
    for (const auto &w : writes)
        out.append(w.channel);
    return out;
}

QList<int> inUseOf(const QVector<ChannelTable::ChannelWrite> &writes)
{
    QList<int> out;
    for (const auto &w : writes)
        out.append(w.definition.inUse);
    return out;
}

// Copies the bytes rather than converting the value, so a float can be put where a raw 32-bit
// register value is expected: 1.0f becomes 0x3F800000, which is 1065353216. Copying with memcpy
// also avoids reading a float through an integer pointer.
quint32 floatBits(float f)
{
    quint32 v = 0;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

// Stores the low byte first, whatever the byte order of the host: -15 is 0xFFF1 and is stored as
// F1 FF. The array must already reach offset + 1; the callers here pass 112-byte blocks.
void putI16(QByteArray &b, int offset, int v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

// Reads back what putI16 writes, as a signed little-endian value. There is no bounds check, so the
// tests check the block's size before they call it. The offset need not be aligned.
int16_t i16(const QByteArray &b, int offset)
{
    return qFromLittleEndian<qint16>(b.constData() + offset);
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Each test builds its own input, so no
// state passes from one to another.
class TestNodeUnits : public QObject
{
    Q_OBJECT

private slots:
    void channelWriteOrder_data();
    void channelWriteOrder();
    void freeChannelsRepeatLastDefinition();
    void channelDefinitionFromRow_data();
    void channelDefinitionFromRow();
    void rowMapKeys();
    void rawValueText_data();
    void rawValueText();
    void scaledValues_data();
    void scaledValues();
    void calibrationScales_data();
    void calibrationScales();
    void scaleToRawBounds();
    void planForModel_data();
    void planForModel();
    void blockFromRequest();
    void unknownSensorBlockHoldsOnlySlotZero();
    void singleProbeBlocks_data();
    void singleProbeBlocks();
    void decodeBlockByModel();
};

void TestNodeUnits::channelWriteOrder_data()
{
    // The column names and types here must match the QFETCH lines of the test, since Qt Test looks
    // the values up by name and checks the type when it runs.
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QList<int>>("inUse");

    // With no rows, all eight channels are still written, in ascending order and with inUse 0, so
    // that a channel missing from the table is switched off.
    QTest::newRow("empty table") << QVariantList{} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
    // Channels named by rows come first with inUse 1, then the remaining ones of 1 to 8 in
    // ascending order with inUse 0. Here 3 and 5 lead and 1, 2, 4, 6, 7, 8 follow.
    QTest::newRow("rows for 3 and 5") << QVariantList{row(0, 3), row(1, 5)} << QList<int>{3, 5, 1, 2, 4, 6, 7, 8}
                                      << QList<int>{1, 1, 0, 0, 0, 0, 0, 0};
    // The rows are 7 and then 2, and they are written that way round; only the free channels are
    // sorted.
    QTest::newRow("row order kept") << QVariantList{row(0, 7), row(1, 2)} << QList<int>{7, 2, 1, 3, 4, 5, 6, 8}
                                    << QList<int>{1, 1, 0, 0, 0, 0, 0, 0};
    QTest::newRow("number as text") << QVariantList{row(0, QStringLiteral("4"))}
                                    << QList<int>{4, 1, 2, 3, 5, 6, 7, 8} << QList<int>{1, 0, 0, 0, 0, 0, 0, 0};
    // The text "03" has to count as channel 3 when the free channels are worked out too. If it
    // were compared as text with "3", channel 3 would come a second time, with inUse 0, and undo
    // the row.
    QTest::newRow("number as text with a leading zero") << QVariantList{row(0, QStringLiteral("03"))}
                                                        << QList<int>{3, 1, 2, 4, 5, 6, 7, 8}
                                                        << QList<int>{1, 0, 0, 0, 0, 0, 0, 0};
    // A repeated number is neither merged nor refused: both rows are written in turn, which makes
    // nine writes, and the seven other channels follow.
    QTest::newRow("same number twice") << QVariantList{row(0, 2), row(1, 2)} << QList<int>{2, 2, 1, 3, 4, 5, 6, 7, 8}
                                       << QList<int>{1, 1, 0, 0, 0, 0, 0, 0, 0};
    // The page's empty table is one empty map: no channel 0.
    QTest::newRow("one empty map") << QVariantList{QVariantMap()} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                   << QList<int>{0, 0, 0, 0, 0, 0, 0, 0};
    // A row numbered 0 is left out, and the rows after it still count. Channel 6 therefore comes
    // first, and the total stays at eight.
    QTest::newRow("first row numbered 0") << QVariantList{row(0, 0), row(1, 6)}
                                          << QList<int>{6, 1, 2, 3, 4, 5, 7, 8} << QList<int>{1, 0, 0, 0, 0, 0, 0, 0};
}

void TestNodeUnits::channelWriteOrder()
{
    QFETCH(QVariantList, rows);
    QFETCH(QList<int>, channels);
    QFETCH(QList<int>, inUse);
    const auto writes = ChannelTable::planWrites(rows, ChannelTable::DecimalPlaces::FromRow);
    // A refused table gives a result that tests false. QVERIFY leaves the function at that point,
    // so the dereferences below are not reached without a plan.
    QVERIFY(writes);
    QCOMPARE(channelsOf(*writes), channels);
    QCOMPARE(inUseOf(*writes), inUse);
}

// Free channels carry the content of the last written row with inUse set to 0, not a blank
// definition. The two rows differ in slave, address and name, so a copy of the first row would
// show.
void TestNodeUnits::freeChannelsRepeatLastDefinition()
{
    const auto planned = ChannelTable::planWrites({row(0, 2, 9, 40, "A"), row(1, 5, 17, 300, "Last")},
                                                  ChannelTable::DecimalPlaces::FromRow);
    QVERIFY(planned);
    const QVector<ChannelTable::ChannelWrite> &writes = *planned;
    QCOMPARE(writes.size(), 8);
    // Indexes 0 and 1 are the two rows themselves, and the six free channels start at index 2.
    for (int k = 2; k < writes.size(); ++k) {
        const ModbusChannel &d = writes.at(k).definition;
        QCOMPARE(int(d.inUse), 0);
        QCOMPARE(int(d.slaveId), 17);
        QCOMPARE(int(d.address), 300);
        QCOMPARE(QByteArray(d.name), QByteArray("Last"));
    }
    // A skipped row is not "the last one written".
    const auto skipped = ChannelTable::planWrites({row(0, 3, 9, 40), QVariantMap()}, ChannelTable::DecimalPlaces::FromRow);
    QVERIFY(skipped);
    // The last write is free channel 8. Its slave 9 comes from the row for channel 3, which shows
    // that the empty map after that row did not replace the definition being repeated.
    QCOMPARE(int(skipped->last().definition.slaveId), 9);
}

void TestNodeUnits::channelDefinitionFromRow_data()
{
    // The enum travels as an int, which Qt Test can store without a metatype registration for it;
    // the test casts it back.
    QTest::addColumn<int>("dpMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("decimalPlaces");
    // A null array here means that the row must be refused, and the test branches on that.
    QTest::addColumn<QByteArray>("storedName");

    // The row carries dp 2 in both modes. FromRow keeps the 2, while Zero ignores it and stores 0,
    // as the next case shows.
    QTest::newRow("gateway keeps dp") << int(ChannelTable::DecimalPlaces::FromRow) << "Flow" << 2 << QByteArray("Flow");
    QTest::newRow("node sends dp 0") << int(ChannelTable::DecimalPlaces::Zero) << "Flow" << 0 << QByteArray("Flow");
    // Fifteen bytes is the longest name accepted, and the full fifteen must come back; the case
    // with sixteen below is refused.
    QTest::newRow("15-character name") << int(ChannelTable::DecimalPlaces::FromRow) << "ABCDEFGHIJKLMNO" << 2
                                       << QByteArray("ABCDEFGHIJKLMNO");
    // In UTF-8, as the read takes it.
    QTest::newRow("accented name") << int(ChannelTable::DecimalPlaces::FromRow) << QString::fromUtf8("Dr\u00fcck") << 2
                                   << QByteArray("Dr\xc3\xbc" "ck");
    // The limit counts UTF-8 bytes, not characters: five characters of three bytes each make
    // exactly 15.
    QTest::newRow("Chinese name of 15 bytes") << int(ChannelTable::DecimalPlaces::FromRow)
                                              << QString::fromUtf8("泵站一号泵") << 2
                                              << QString::fromUtf8("泵站一号泵").toUtf8();
    // A name the device cannot hold is refused, never cut.
    QTest::newRow("16-character name") << int(ChannelTable::DecimalPlaces::FromRow) << "ABCDEFGHIJKLMNOP" << 2
                                       << QByteArray();
    QTest::newRow("200-character name") << int(ChannelTable::DecimalPlaces::Zero) << QString(200, QLatin1Char('n'))
                                        << 0 << QByteArray();
    // One byte for the letter and 15 for the five characters make 16. These are only six
    // characters, so a limit on characters would let the name through, and a cut at byte 15 would
    // split the last character.
    QTest::newRow("Chinese name straddling the 15th byte") << int(ChannelTable::DecimalPlaces::FromRow)
                                                           << QString::fromUtf8("a泵站一号泵") << 2 << QByteArray();
}

void TestNodeUnits::channelDefinitionFromRow()
{
    QFETCH(int, dpMode);
    QFETCH(QString, name);
    QFETCH(int, decimalPlaces);
    QFETCH(QByteArray, storedName);
    // The address 40001 is above 32767, so it also shows that the field is unsigned: held as a
    // signed 16-bit number it would read -25535. It already fits 16 bits, so the mask leaves it as
    // it is.
    const QVariantList rows{row(0, 1, 12, 40001 & 0xFFFF, name)};
    const auto writes = ChannelTable::planWrites(rows, ChannelTable::DecimalPlaces(dpMode));
    // isNull is the right question here, as an empty but non-null array would stand for a stored
    // name of no characters.
    if (storedName.isNull()) {
        QVERIFY(!writes);
        // planWrites only says that the table was refused; misfit, given the same rows and mode,
        // names the setting at fault.
        QCOMPARE(QString::fromLatin1(ChannelTable::misfit(rows, ChannelTable::DecimalPlaces(dpMode))),
                 QStringLiteral("Channel Name"));
        return;
    }
    QVERIFY(writes);
    // The two functions have to agree: when planWrites gives a plan, misfit returns null.
    QVERIFY(!ChannelTable::misfit(rows, ChannelTable::DecimalPlaces(dpMode)));
    const ModbusChannel &d = writes->first().definition;
    QCOMPARE(int(d.inUse), 1);
    QCOMPARE(int(d.slaveId), 12);
    QCOMPARE(int(d.address), 40001);
    QCOMPARE(int(d.quantity), 2);
    QCOMPARE(d.dataType, 3);
    QCOMPARE(int(d.isSigned), 1);
    QCOMPARE(int(d.decimalPlaces), decimalPlaces);
    QCOMPARE(QByteArray(d.name), storedName);
}

// The opposite direction to planWrites: a definition becomes a page row. Position 1 and channel 7
// differ on purpose, so that mixing up the key suffix and the "num" value would fail.
void TestNodeUnits::rowMapKeys()
{
    ModbusChannel def;
    def.inUse = 1;
    def.slaveId = 4;
    def.address = 513;
    def.quantity = 3;
    def.dataType = 7;
    def.isSigned = 1;
    def.decimalPlaces = 2;
    // Five bytes, because the terminating zero has to be copied with the four letters.
    std::memcpy(def.name, "Tank", 5);
    const QVariantMap gateway = ChannelTable::rowMap(1, 7, def, ChannelTable::DecimalPlaces::FromRow);
    QCOMPARE(gateway.value("num").toInt(), 7);
    QCOMPARE(gateway.value("name1").toString(), QStringLiteral("Tank"));
    QCOMPARE(gateway.value("slaveid1").toInt(), 4);
    QCOMPARE(gateway.value("addr1").toInt(), 513);
    QCOMPARE(gateway.value("quantity1").toInt(), 3);
    QCOMPARE(gateway.value("type1").toInt(), 7);
    QCOMPARE(gateway.value("sign1").toInt(), 1);
    QCOMPARE(gateway.value("dp1").toInt(), 2);
    // A missing key would also read as an empty string, so the next comparison alone could not
    // tell whether "value1" is there.
    QVERIFY(gateway.contains("value1"));
    QCOMPARE(gateway.value("value1").toString(), QString());
    // The count catches extra keys, which the lookups above would not notice. It is the eight keys
    // checked by value plus the empty "value1".
    QCOMPARE(gateway.size(), 9);
    const QVariantMap node = ChannelTable::rowMap(0, 7, def, ChannelTable::DecimalPlaces::Zero);
    // In Zero mode the key is left out altogether rather than set to 0, which brings the count
    // down to eight.
    QVERIFY(!node.contains("dp0"));
    QCOMPARE(node.size(), 8);
}

void TestNodeUnits::rawValueText_data()
{
    QTest::addColumn<int>("sign");
    QTest::addColumn<int>("type");
    QTest::addColumn<quint32>("raw");
    QTest::addColumn<QString>("text");

    // The sign byte and the type together choose how the same 32 bits are read. With sign 1, types
    // 4 and 6 are 32-bit integers, type 2 is a 16-bit integer, and types 5 and 7 are floats.
    QTest::newRow("signed int32 -1") << 1 << 6 << 0xFFFFFFFFu << "-1";
    QTest::newRow("signed int32 holding") << 1 << 4 << quint32(-70000) << "-70000";
    // The upper half 0x0001 is dropped and 0xFFFE is read as -2. Read at full width, the value
    // would be 131070.
    QTest::newRow("signed int16 uses low 16 bits") << 1 << 2 << 0x0001FFFEu << "-2";
    QTest::newRow("unsigned all ones") << 0 << 6 << 0xFFFFFFFFu << "4294967295";
    // Only the sign value 1 means signed. With 2, the bits 0xFFFF stay 65535 instead of becoming
    // -1.
    QTest::newRow("sign byte 2 is unsigned") << 2 << 2 << 0xFFFFu << "65535";
    QTest::newRow("float two decimals") << 1 << 5 << floatBits(12.345f) << "12.35";
    QTest::newRow("input float") << 1 << 7 << floatBits(-0.5f) << "-0.50";
    // The sign is looked at before the type, so a float type without sign 1 prints its bit pattern
    // as an integer.
    QTest::newRow("unsigned float type") << 0 << 5 << floatBits(1.0f) << "1065353216";
}

void TestNodeUnits::rawValueText()
{
    QFETCH(int, sign);
    QFETCH(int, type);
    QFETCH(quint32, raw);
    QFETCH(QString, text);
    QCOMPARE(ChannelTable::rawValueText(uint8_t(sign), uint8_t(type), raw), text);
}

void TestNodeUnits::scaledValues_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");

    // The arguments are the sign, the type, the decimal places and the values. Each value is
    // divided by 10 to the power of dp, so 1234 and 5 become 12.34 and 0.05, joined by a comma.
    QTest::newRow("unsigned, dp 2") << valueReply(0, 4, 2, {1234, 5}) << "12.34,0.05";
    QTest::newRow("signed int16, dp 1") << valueReply(1, 3, 1, {quint32(-10)}) << "-1";
    // Floats are rounded to two decimals even when dp is 0, so 3.1415927 gives 3.14.
    QTest::newRow("float, dp 0") << valueReply(1, 7, 0, {floatBits(3.1415927f)}) << "3.14";
    // The text keeps six significant digits, so the seven-digit 2000000 changes to exponent form.
    QTest::newRow("six significant digits") << valueReply(0, 3, 0, {2000000}) << "2e+06";
    QTest::newRow("small value") << valueReply(0, 3, 3, {8}) << "0.008";
    // The order matters: 12.345 is first rounded to 12.35 and then divided by 10, which gives
    // 1.235. Dividing first and printing six digits would give 1.2345.
    QTest::newRow("float rounded before the division") << valueReply(1, 5, 1, {floatBits(12.345f)}) << "1.235";
    // A quantity beyond the reply reads only the values that came.
    QTest::newRow("quantity beyond the reply") << valueReply(0, 3, 0, {1, 2}).replace(3, 1, "\x05") << "1,2";
    QTest::newRow("header only") << valueReply(0, 3, 0, {}) << "";
}

void TestNodeUnits::scaledValues()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QCOMPARE(ChannelTable::scaledValues(reply), text);
}

void TestNodeUnits::calibrationScales_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("temperature tenths") << "calibrationTemp" << -15 << "-1.5";
    // Halves are stored as a count of 0.5 steps: raw 7 is 3.5. The soil scale works the same way,
    // where -15 is -7.5.
    QTest::newRow("humidity halves") << "calibrationHumi" << 7 << "3.5";
    QTest::newRow("soil halves") << "calibrationSoil" << -15 << "-7.5";
    QTest::newRow("liquid hundredths") << "calibrationLiquid" << -15 << "-0.15";
    QTest::newRow("distance thousandths") << "calibrationDistance" << -15 << "-0.015";
    QTest::newRow("pressure as is") << "calibrationPressure" << -15 << "-15";
    QTest::newRow("CO2 as is") << "calibrationCo2" << 40 << "40";
    QTest::newRow("barometric tenths") << "calibrationBarometric" << 235 << "23.5";
    QTest::newRow("PAR tenths") << "calibrationPAR" << 1 << "0.1";
    // The lowest and, in the next case, the highest 16-bit value go through both directions, so
    // neither may be lost at the limits.
    QTest::newRow("TVOC as is") << "calibrationTVOC" << -32768 << "-32768";
    QTest::newRow("conductivity as is") << "calibrationConductivity" << 32767 << "32767";
    QTest::newRow("illuminance as is") << "calibrationIllumi" << 0 << "0";
}

void TestNodeUnits::calibrationScales()
{
    QFETCH(QString, member);
    QFETCH(int, raw);
    QFETCH(QString, text);
    const SensorSettings::CalibrationRead *read = nullptr;
    for (const auto &c : SensorSettings::calibrationReads()) {
        // The pointer is used after the loop, so calibrationReads() must give entries that outlive
        // it. An unknown name leaves it null, and the QVERIFY below then ends the test before it
        // is dereferenced.
        if (member == QLatin1String(c.name))
            read = &c;
    }
    QVERIFY(read);
    QCOMPARE(read->scale.text(int16_t(raw)), text);
    // And back: the page's number gives the raw value again.
    QCOMPARE(int(read->scale.toRaw(text.toDouble())), raw);
}

void TestNodeUnits::scaleToRawBounds()
{
    const SensorSettings::Scale tenths{SensorSettings::Scale::Divide, 10};
    QCOMPARE(int(tenths.toRaw(0.55)), 6);
    QCOMPARE(int(tenths.toRaw(-0.55)), -6);
    // 5000 in tenths would be 50000, which is more than 16 bits hold. It stops at 32767; a plain
    // narrowing would wrap it to -15536.
    QCOMPARE(int(tenths.toRaw(5000)), 32767);
    QCOMPARE(int(tenths.toRaw(-5000)), -32768);
    const SensorSettings::Scale halves{SensorSettings::Scale::Multiply, 0.5};
    // For a Multiply scale the way back divides by the factor: -7.5 / 0.5 is -15.
    QCOMPARE(int(halves.toRaw(-7.5)), -15);
}

void TestNodeUnits::planForModel_data()
{
    using S = SensorSettings::Step;
    // Steps are compared as ints, so that the column type needs no metatype of its own and a
    // failure needs no text form of the enum.
    auto ints = [](const QVector<S> &v) {
        QVector<int> out;
        for (S s : v)
            out.append(int(s));
        return out;
    };
    QTest::addColumn<QString>("productpn");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QVector<int>>("steps");

    // The order is part of the expectation, not only the set of steps: the intervals come before
    // the settings block, and the threshold rule comes last.
    const QVector<int> usual = ints({S::ReportInterval, S::CollectInterval, S::SettingsBlock, S::ThresholdRule});
    // The model is found as a part of the product number, so the region prefix does not matter.
    // This plan has the screen step in place of the collection interval.
    QTest::newRow("HB400") << "EU868-HB400" << "HB400/HB407"
                           << ints({S::ReportInterval, S::ScreenAutoSleep, S::SettingsBlock, S::ThresholdRule});
    QTest::newRow("HB407") << "HB407" << "HB400/HB407"
                           << ints({S::ReportInterval, S::ScreenAutoSleep, S::SettingsBlock, S::ThresholdRule});
    QTest::newRow("CO2 sensor") << "EU868-CO2-868" << "CO2" << usual;
    QTest::newRow("soil sensor") << "EU868-TYW70-868" << "TYW70" << usual;
    QTest::newRow("light sensor") << "EU868-BXH-868" << "BXH" << usual;
    QTest::newRow("pressure sensor") << "EU868-JJ-868" << "JJ" << usual;
    QTest::newRow("D4 probe") << "EU868-D4-868" << "D4" << usual;
    // The number contains two model names, and the HB plan has to win. The order in which the
    // plans are tried therefore matters.
    QTest::newRow("HB before CO2") << "HB407-CO2" << "HB400/HB407"
                                   << ints({S::ReportInterval, S::ScreenAutoSleep, S::SettingsBlock, S::ThresholdRule});
    // Lower-case "co2" does not match, so the number falls to the "other" plan, which adds the
    // abnormal filter just before the settings block.
    QTest::newRow("case-sensitive") << "eu868-co2" << "other"
                                    << ints({S::ReportInterval, S::CollectInterval, S::AbnormalFilter,
                                                  S::SettingsBlock, S::ThresholdRule});
    QTest::newRow("temperature sensor") << "EU868-VF8-868" << "other"
                                        << ints({S::ReportInterval, S::CollectInterval, S::AbnormalFilter,
                                                      S::SettingsBlock, S::ThresholdRule});
}

void TestNodeUnits::planForModel()
{
    QFETCH(QString, productpn);
    QFETCH(QString, plan);
    QFETCH(QVector<int>, steps);
    const SensorSettings::ModelPlan &p = SensorSettings::planFor(productpn);
    QCOMPARE(QString::fromLatin1(p.name), plan);
    QVector<int> got;
    for (SensorSettings::Step s : p.steps)
        got.append(int(s));
    QCOMPARE(got, steps);
}

// The HB block fills all seven slots of 16 bytes, 112 in total. Within a slot, offset 0 is the
// collection switch, 2 the calibration switch and 4 the value; slot 0 also has the unit at 1 and a
// second value at 8. Values go in raw: -15 is stored as -15, with no scale applied.
void TestNodeUnits::blockFromRequest()
{
    QVariantMap m;
    m.insert("tempUint", 1);
    m.insert("dataCollectionTemp", 1);
    // The switches and values come as bool, int, double and text on purpose. A double is accepted
    // when it is whole, like the 6.0 below, and so is the text "7".
    m.insert("calibrationTempEnable", true);
    m.insert("calibrationTempValue", -15);
    m.insert("calibrationTempValue2", 6.0);
    m.insert("dataCollectionHumi", 0);
    m.insert("calibrationHumiEnable", 1);
    m.insert("calibrationHumiValue", "7");
    m.insert("dataCollectionActivity", 1);
    m.insert("dataCollectionIllumi", 1);
    m.insert("calibrationIllumiEnable", 0);
    m.insert("calibrationIllumiValue", 300);
    m.insert("dataCollectionCo2", 1);
    m.insert("calibrationCo2Enable", 1);
    m.insert("calibrationCo2Value", -40);
    m.insert("dataCollectionBarometric", 1);
    m.insert("calibrationBarometricEnable", 1);
    m.insert("calibrationBarometricValue", 12);
    m.insert("dataCollectionTVOC", 0);
    m.insert("calibrationTVOCEnable", 1);
    m.insert("calibrationTVOCValue", -1);
    const QByteArray b = SensorSettings::encodeBlock(m, SensorSettings::planFor("HB407"));
    QCOMPARE(b.size(), 112);
    QCOMPARE(int(b.at(0)), 1);
    QCOMPARE(int(b.at(1)), 1);
    QCOMPARE(int(b.at(2)), 1);
    QCOMPARE(i16(b, 4), int16_t(-15));
    QCOMPARE(i16(b, 8), int16_t(6));
    QCOMPARE(int(b.at(16)), 0);
    QCOMPARE(int(b.at(18)), 1);
    QCOMPARE(i16(b, 20), int16_t(7));
    QCOMPARE(i16(b, 24), int16_t(0));   // no second value past slot 0
    QCOMPARE(int(b.at(32)), 1);
    QCOMPARE(int(b.at(34)), 1);         // activity: calibration switch 1, value 0
    QCOMPARE(i16(b, 36), int16_t(0));
    QCOMPARE(int(b.at(48)), 1);
    // Illuminance is switched off for calibration, yet its value 300 is still written: the switch
    // does not blank the number.
    QCOMPARE(int(b.at(50)), 0);
    QCOMPARE(i16(b, 52), int16_t(300));
    QCOMPARE(i16(b, 68), int16_t(-40));
    QCOMPARE(i16(b, 84), int16_t(12));
    QCOMPARE(int(b.at(96)), 0);
    QCOMPARE(i16(b, 100), int16_t(-1));
    // A raw value is never rounded or held to the 16 bits: no block then,
    // and the write names the setting before anything is sent.
    const SensorSettings::ModelPlan &hb = SensorSettings::planFor("HB407");
    // One bad value of each kind: a fraction, one past each end of the 16-bit range, and text that
    // is no number.
    for (const QVariant &bad : {QVariant(5.556), QVariant("32768"), QVariant("-32769"), QVariant("x")}) {
        // A fresh copy for each round, so that only this one value is wrong and m stays valid for
        // the check after the loop.
        QVariantMap wrong = m;
        wrong.insert("calibrationTempValue2", bad);
        QVERIFY(SensorSettings::encodeBlock(wrong, hb).isEmpty());
        QCOMPARE(QString::fromLatin1(SensorSettings::misfit(wrong, hb.steps, hb)), QStringLiteral("Calibration"));
    }
    QVERIFY(!SensorSettings::misfit(m, hb.steps, hb));
    // Reserved bytes stay 0.
    for (int s = 0; s < 7; ++s) {
        // A slot's base is 16 times its number, so slot 3 starts at 48 and its byte 3 is at 51.
        QCOMPARE(int(b.at(16 * s + 3)), 0);
        QCOMPARE(int(b.at(16 * s + 6)), 0);
        for (int k = 10; k < 16; ++k)
            QCOMPARE(int(b.at(16 * s + k)), 0);
    }
}

// A model without a plan of its own uses the SV keys and slot 0 alone. Comparing the whole block,
// not single offsets, shows that the humidity and CO2 values present in the request leave no trace
// in the other slots.
void TestNodeUnits::unknownSensorBlockHoldsOnlySlotZero()
{
    QVariantMap m;
    m.insert("tempUint", 0);
    m.insert("dataCollectionTemp", 0);   // not read: slot 0 collects always
    m.insert("calibrationSVEnable", true);
    m.insert("calibrationSVValue", -30);
    m.insert("calibrationSVValue2", -54);
    m.insert("calibrationHumiValue", 99);   // not this model's
    m.insert("calibrationCo2Value", 99);
    QByteArray expected(112, '\0');
    expected[0] = 1;
    expected[2] = 1;
    putI16(expected, 4, -30);
    putI16(expected, 8, -54);
    QCOMPARE(SensorSettings::encodeBlock(m, SensorSettings::planFor("EU868-VF8-868")).toHex(), expected.toHex());

    // The light sensor keeps its calibration in slot 0 too, without a second value.
    m.insert("calibrationIllumiEnable", 1);
    m.insert("calibrationIllumiValue", 250);
    QByteArray light(112, '\0');
    light[0] = 1;
    light[2] = 1;
    putI16(light, 4, 250);
    QCOMPARE(SensorSettings::encodeBlock(m, SensorSettings::planFor("BXH")).toHex(), light.toHex());
}

// Slot contents as (slot, collection switch, calibration switch, value, second value).
using SlotBytes = QList<QList<int>>;

void TestNodeUnits::singleProbeBlocks_data()
{
    QTest::addColumn<QString>("productpn");
    QTest::addColumn<SlotBytes>("fills");
    // The keys' values below: collection switches 0 unless named, so a
    // fixed switch 1 shows; every calibration value its own.
    QTest::newRow("soil: temperature, humidity, conductivity")
        << "EU868-TYW70-868" << SlotBytes{{0, 0, 1, -12, -34}, {1, 0, 1, 56, 0}, {2, 1, 1, 78, 0}};
    // The request has no collection switch for pressure, so the 1 in slot 0 is fixed by the model.
    QTest::newRow("pressure: slot 0 only") << "EU868-JJ-868" << SlotBytes{{0, 1, 1, -90, 0}};
    // Both collection switches are 1 although the request says 0 for temperature and humidity, so
    // this model sets them itself.
    QTest::newRow("D4 probe: temperature and humidity, collecting")
        << "EU868-D4-868" << SlotBytes{{0, 1, 1, -12, -34}, {1, 1, 1, 56, 0}};
}

void TestNodeUnits::singleProbeBlocks()
{
    QFETCH(QString, productpn);
    QFETCH(SlotBytes, fills);
    // One request serves all three models and also holds keys that none of them uses, such as 111,
    // 222 and 333. If one of these reached the block, the value itself would tell which key was
    // read.
    const QVariantMap m{{"tempUint", 1},
                        {"dataCollectionTemp", 0},
                        {"calibrationTempEnable", 1},
                        {"calibrationTempValue", -12},
                        {"calibrationTempValue2", -34},
                        {"dataCollectionHumi", 0},
                        {"calibrationHumiEnable", 1},
                        {"calibrationHumiValue", 56},
                        {"dataCollectionActivity", 0},
                        {"dataCollectionConductivity", 1},
                        {"calibrationConductivityEnable", 1},
                        {"calibrationConductivityValue", 78},
                        {"calibrationPressureEnable", 1},
                        {"calibrationPressureValue", -90},
                        {"dataCollectionIllumi", 1},
                        {"calibrationIllumiEnable", 1},
                        {"calibrationIllumiValue", 111},
                        {"calibrationCo2Value", 222},
                        {"calibrationSVEnable", 1},
                        {"calibrationSVValue", 333}};
    QByteArray expected(112, '\0');
    // The unit byte is expected for each of the three models, the pressure one included, so it is
    // set outside the slot loop.
    expected[1] = 1;
    for (const QList<int> &slot : fills) {
        // Slot 2 starts at 32, so its value goes to 36 and its second value to 40. Bytes not named
        // by a fill stay 0 and are compared too.
        const int base = 16 * slot.at(0);
        expected[base] = char(slot.at(1));
        expected[base + 2] = char(slot.at(2));
        putI16(expected, base + 4, slot.at(3));
        putI16(expected, base + 8, slot.at(4));
    }
    QCOMPARE(SensorSettings::encodeBlock(m, SensorSettings::planFor(productpn)).toHex(), expected.toHex());
}

// The flag tells decodeBlock whether the block has the HB layout. The same bytes are decoded both
// ways, and slots 0 and 3 hold different switches and values, so reading the wrong slot would
// show.
void TestNodeUnits::decodeBlockByModel()
{
    QByteArray b(112, '\0');
    b[0] = 1;      // slot 0 collection
    b[1] = 1;      // unit
    b[2] = 1;
    putI16(b, 4, -15);
    putI16(b, 8, -27);
    b[48] = 0;     // HB illuminance collection off
    b[50] = 1;
    putI16(b, 52, 400);
    GET_DEVICE_SETTING_INFO sv;
    SensorSettings::decodeBlock(b, false, &sv);
    QCOMPARE(sv.tempUint, QStringLiteral("1"));
    // Without the HB layout, the one raw value in slot 0 is given to several members, each with
    // its own scale: -15 reads as -1.5 for temperature, -7.5 for soil and -15 for illuminance.
    QCOMPARE(sv.calibrationTemp.value, QStringLiteral("-1.5"));
    QCOMPARE(sv.calibrationTemp.value2, QStringLiteral("-2.7"));
    QCOMPARE(sv.calibrationSoil.value, QStringLiteral("-7.5"));
    QCOMPARE(sv.calibrationSoil.value2, QString());
    QCOMPARE(sv.calibrationIllumi.value, QStringLiteral("-15"));
    QCOMPARE(sv.dataCollectionIllumi, QStringLiteral("1"));
    GET_DEVICE_SETTING_INFO hb;
    SensorSettings::decodeBlock(b, true, &hb);
    // With the HB layout, illuminance comes from slot 3: the switches at 48 and 50 and the value
    // at 52.
    QCOMPARE(hb.calibrationIllumi.value, QStringLiteral("400"));
    QCOMPARE(hb.calibrationIllumi.enable, QStringLiteral("1"));
    QCOMPARE(hb.dataCollectionIllumi, QStringLiteral("0"));
    // A short block reads zeros past its end.
    GET_DEVICE_SETTING_INFO shortBlock;
    // Four bytes hold the switches but end just before the first value at offset 4, so both
    // temperature values must come out as "0" and not as empty text.
    SensorSettings::decodeBlock(b.left(4), false, &shortBlock);
    QCOMPARE(shortBlock.calibrationTemp.value, QStringLiteral("0"));
    QCOMPARE(shortBlock.calibrationTemp.value2, QStringLiteral("0"));
}

// No application object is created, as these tests handle only data and need no event loop. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_APPLESS_MAIN(TestNodeUnits)
#include "tst_nodeunits.moc"
