// The channel page's rules without a window: what each register type does to
// a row, the row maps both ways, laying a list of maps into the rows (the
// suffix a delete skips, exclusive channel numbers), the range checks at their
// boundaries, and the command editor's channel entries.

#include "pages/modbus/core/modbuschannels.h"

#include <QtTest>

using namespace ModbusChannels;

namespace {

// A map as the device read gives it: ints, "num" plain, the rest suffixed.
QVariantMap deviceMap(int suffix, int num, const QString &name, int slave, int addr, int quantity, int type, int sign,
                      int dp)
{
    // The suffix is the row's position counted from 0, not the channel number: deviceMap(1, 5,
    // "Flow", ...) gives "num" 5 beside "name1" and "slaveid1". No "frameid" key is set, which
    // removeRowMapByFrame relies on.
    const QString i = QString::number(suffix);
    return {{"num", num},           {"name" + i, name}, {"slaveid" + i, slave}, {"addr" + i, addr},
            {"quantity" + i, quantity}, {"type" + i, type}, {"sign" + i, sign},   {"dp" + i, dp},
            {"value" + i, QString()}};
}

QVector<bool> rowsInUse(int n)
{
    // One flag for each of the RowCount rows, with the first n set, so the rows in use have no gap
    // between them. n must not exceed RowCount, or the loop writes past the end of the vector.
    QVector<bool> inUse(RowCount, false);
    for (int i = 0; i < n; ++i)
        inUse[i] = true;
    return inUse;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot named like another plus "_data" is
// not a test itself: it fills the table, and the test of that name then runs once for each row and
// takes its columns with QFETCH. The class has no members, so no test depends on what an earlier
// one left behind.
class TestModbusChannels : public QObject
{
    Q_OBJECT

private slots:
    void typeItems_data();
    void typeItems();
    void rowMapKeys();
    void rowFromEitherMap_data();
    void rowFromEitherMap();
    void truthValues_data();
    void truthValues();
    void removeRowMapByFrame();
    void refreshKeepsNumbersExclusive();
    void refreshSkipsTheDeletedSuffix();
    void refreshOddMaps();
    void pollingRanges_data();
    void pollingRanges();
    void rowRanges_data();
    void rowRanges();
    void commandEntries();
};

// The index is the position in registerTypes, the code is the number a row map carries under
// "type". The two part in the middle of the list: index 3 has code 6 and index 5 has code 3, so
// neither can stand in for the other.
void TestModbusChannels::typeItems_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sign");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("singleQuantity");

    // The enumerators are stored as int because the columns are declared int, and QFETCH needs the
    // exact type of its column.
    const int free = TypeRule::SignFree, off = TypeRule::SignOffFixed, on = TypeRule::SignOnFixed;
    const int dFree = TypeRule::DecimalsFree, dOff = TypeRule::DecimalsOffCleared, kept = TypeRule::DecimalsKept;
    QTest::newRow("coil") << 0 << "Coil" << 0 << off << dOff << false;
    QTest::newRow("discrete") << 1 << "Discrete" << 1 << off << dOff << false;
    QTest::newRow("input int16") << 2 << "Input Register(INT16)" << 2 << free << dFree << false;
    QTest::newRow("input int32") << 3 << "Input Register(INT32)" << 6 << free << dFree << true;
    // The float types fix the sign on but keep the decimal places, while coil and discrete fix the
    // sign off and clear them. The integer register types leave both free.
    QTest::newRow("input float") << 4 << "Input Register(Float)" << 7 << on << kept << true;
    QTest::newRow("holding int16") << 5 << "Holding Register(INT16)" << 3 << free << dFree << false;
    QTest::newRow("holding int32") << 6 << "Holding Register(INT32)" << 4 << free << dFree << true;
    QTest::newRow("holding float") << 7 << "Holding Register(Float)" << 5 << on << kept << true;
    // The 32-bit halves follow the full 32-bit types: single quantity is true for each type here
    // except coil, discrete and the two INT16 ones.
    QTest::newRow("input upper") << 8 << "Input Register(INT32 with upper 16 bits)" << 8 << free << dFree << true;
    QTest::newRow("input lower") << 9 << "Input Register(INT32 with lower 16 bits)" << 9 << free << dFree << true;
    QTest::newRow("holding upper") << 10 << "Holding Register(INT32 with upper 16 bits)" << 10 << free << dFree
                                   << true;
    QTest::newRow("holding lower") << 11 << "Holding Register(INT32 with lower 16 bits)" << 11 << free << dFree
                                   << true;
}

void TestModbusChannels::typeItems()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(int, sign);
    QFETCH(int, decimals);
    QFETCH(bool, singleQuantity);

    QCOMPARE(QString::fromLatin1(registerTypes[index].text), text);
    QCOMPARE(registerTypes[index].code, code);
    // The way back from code to index, which must undo the line above: for "input int32"
    // registerTypes[3].code is 6 and typeIndex(6) is 3. A new type that reused a code would break
    // this for one of the two.
    QCOMPARE(typeIndex(code), index);
    QCOMPARE(int(typeRule(code).sign), sign);
    QCOMPARE(int(typeRule(code).decimals), decimals);
    QCOMPARE(singleQuantityType(code), singleQuantity);
}

void TestModbusChannels::rowMapKeys()
{
    // The number is 3 but the map is made with suffix 2, so a mix-up of channel number and row
    // position shows in the keys.
    Row row;
    row.number = "3";
    row.name = " Pump ";   // sent trimmed
    row.slaveId = "12";
    row.address = "40001";
    row.quantity = "2";
    row.type = 6;
    row.sign = true;
    row.decimals = "1";
    row.value = "7.5";
    row.frameId = "modbusChannelDel3_btn";
    const QVariantMap map = rowMap(row, 2);
    const QVariantMap expected{{"num", 3},           {"name2", "Pump"},   {"slaveid2", "12"},
                               {"addr2", "40001"},   {"quantity2", "2"},  {"type2", 6},
                               {"sign2", "1"},       {"dp2", "1"},        {"value2", "7.5"},
                               {"frameid", "modbusChannelDel3_btn"}};
    QCOMPARE(map, expected);
    // QVariant's comparison may convert between types, so equal maps do not prove what is stored.
    // The number and the type must be ints, while the other fields stay texts.
    QCOMPARE(map.value("num").userType(), int(QMetaType::Int));
    QCOMPARE(map.value("type2").userType(), int(QMetaType::Int));

    // No channel chosen: "num" 0, the sign "0".
    Row empty;
    // Set here so that the expected "0" does not rest on the default of Row.
    empty.sign = false;
    const QVariantMap none = rowMap(empty, 0);
    QCOMPARE(none.value("num"), QVariant(0));
    QCOMPARE(none.value("sign0"), QVariant("0"));
}

void TestModbusChannels::rowFromEitherMap_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<int>("suffix");

    // The same channel in both forms: here slave, address, quantity, sign and decimals are ints,
    // in the row map below they are texts. The suffixes 1 and 4 differ from each other and from
    // channel number 5.
    QTest::newRow("device read") << deviceMap(1, 5, "Flow", 7, 300, 2, 5, 1, 2) << 1;
    Row row;
    row.number = "5";
    row.name = "Flow";
    row.slaveId = "7";
    row.address = "300";
    row.quantity = "2";
    row.type = 5;
    row.sign = true;
    row.decimals = "2";
    QTest::newRow("page's own") << rowMap(row, 4) << 4;
}

// Both kinds of map fill a row alike.
void TestModbusChannels::rowFromEitherMap()
{
    QFETCH(QVariantMap, map);
    QFETCH(int, suffix);
    const Row row = rowFromMap(map, suffix);
    QCOMPARE(row.number, QString("5"));
    QCOMPARE(row.name, QString("Flow"));
    QCOMPARE(row.slaveId, QString("7"));
    QCOMPARE(row.address, QString("300"));
    QCOMPARE(row.quantity, QString("2"));
    QCOMPARE(row.type, 5);
    QCOMPARE(row.sign, true);
    QCOMPARE(row.decimals, QString("2"));
    QCOMPARE(row.value, QString());

    // Under another suffix every key is missing: empty texts, 0, false.
    const Row missing = rowFromMap(map, suffix + 1);
    QCOMPARE(missing.name, QString());
    QCOMPARE(missing.slaveId, QString());
    QCOMPARE(missing.type, 0);
    QCOMPARE(missing.sign, false);
    // "num" has no suffix and is found under any. A number that reads well is therefore no sign
    // that the suffix was right.
    QCOMPARE(missing.number, QString("5"));
}

void TestModbusChannels::truthValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("truth");
    // The sign comes as int 0 or 1 from a device map and as text "0" or "1" from rowMap, so both
    // forms must give the same answer. A plain test for non-empty text would take "0" as true.
    QTest::newRow("text 0") << QVariant("0") << false;
    QTest::newRow("text false") << QVariant("false") << false;
    QTest::newRow("empty text") << QVariant("") << false;
    QTest::newRow("number 0") << QVariant(0) << false;
    QTest::newRow("missing") << QVariant() << false;
    QTest::newRow("text 1") << QVariant("1") << true;
    QTest::newRow("number 1") << QVariant(1) << true;
    QTest::newRow("bool") << QVariant(true) << true;
}

void TestModbusChannels::truthValues()
{
    QFETCH(QVariant, value);
    QFETCH(bool, truth);
    QCOMPARE(truthValue(value), truth);
}

void TestModbusChannels::removeRowMapByFrame()
{
    QVariantList maps;
    for (int r = 1; r <= 3; ++r) {
        Row row;
        row.number = QString::number(r);
        row.frameId = QString("modbusChannelDel%1_btn").arg(r);
        maps.append(rowMap(row, r - 1));
    }
    // The result is the position in the list, 1 for the second map, not the row number in the
    // frame name. The list is changed in place.
    QCOMPARE(removeRowMap(maps, "modbusChannelDel2_btn"), 1);
    QCOMPARE(maps.size(), 2);
    QCOMPARE(maps.at(1).toMap().value("num").toInt(), 3);
    // The device's maps carry no frame name: nothing goes.
    QVariantList read{deviceMap(0, 1, "A", 1, 1, 1, 2, 0, 0)};
    QCOMPARE(removeRowMap(read, "modbusChannelDel1_btn"), -1);
    // A map without "frameid" yields an empty text for it, which would equal an empty name. An
    // empty name must still match nothing, or the first device map would be removed.
    QCOMPARE(removeRowMap(read, QString()), -1);
    QCOMPARE(read.size(), 1);
}

// Channels 1 (row 1), 3 (row 2) and 5 (row 3): each row offers its own number
// and those no other row uses; the rows not in use offer none.
void TestModbusChannels::refreshKeepsNumbersExclusive()
{
    const QVariantList maps{deviceMap(0, 1, "A", 1, 10, 1, 2, 0, 0), deviceMap(1, 3, "B", 2, 20, 1, 3, 1, 1),
                            deviceMap(2, 5, "C", 3, 30, 2, 7, 1, 2)};
    const QVector<RefreshedRow> rows = refreshRows(maps, rowsInUse(3), -1);
    // The result has an entry for each of the RowCount rows, however few maps came in, so it can
    // be read by row position.
    QCOMPARE(rows.size(), RowCount);
    // Of 1 to 8 the other rows hold 3 and 5, which leaves 1, 2, 4, 6, 7 and 8.
    QCOMPARE(rows.at(0).numbers, (QStringList{"1", "2", "4", "6", "7", "8"}));
    QCOMPARE(rows.at(1).numbers, (QStringList{"2", "3", "4", "6", "7", "8"}));
    QCOMPARE(rows.at(2).numbers, (QStringList{"2", "4", "5", "6", "7", "8"}));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(rows.at(i).inUse);
        // current is an index into numbers, not a channel number: row 2 offers 2, 3, 4, 6, 7, 8
        // and has current 1, which is channel 3. value() gives an empty text for an index out of
        // range, so a wrong -1 fails the comparison instead of asserting.
        QCOMPARE(rows.at(i).numbers.value(rows.at(i).current), maps.at(i).toMap().value("num").toString());
    }
    QCOMPARE(rows.at(1).row.name, QString("B"));
    QCOMPARE(rows.at(2).row.type, 7);
    for (int i = 3; i < RowCount; ++i) {
        QVERIFY(!rows.at(i).inUse);
        QVERIFY(rows.at(i).numbers.isEmpty());
        QCOMPARE(rows.at(i).current, -1);
    }
}

// After row 2 of three was deleted the list holds the maps of rows 1 and 3,
// keyed 0 and 2: row 2 finds row 3's channel by skipping suffix 1.
void TestModbusChannels::refreshSkipsTheDeletedSuffix()
{
    Row a, c;
    a.number = "1";
    a.name = "A";
    c.number = "6";
    c.name = "C";
    const QVariantList maps{rowMap(a, 0), rowMap(c, 2)};
    // The third argument is the suffix to skip. Position 0 lies before it and reads suffix 0;
    // position 1 has reached it and reads suffix 2.
    const QVector<RefreshedRow> rows = refreshRows(maps, rowsInUse(2), 1);
    QCOMPARE(rows.at(0).row.name, QString("A"));
    QCOMPARE(rows.at(1).row.name, QString("C"));
    QCOMPARE(rows.at(1).numbers.value(rows.at(1).current), QString("6"));

    // Deleting row 1 of two: the remaining map is keyed 1.
    Row b;
    b.number = "2";
    b.name = "B";
    // With suffix 0 skipped, position 0 already reads suffix 1. The shift starts at the deleted
    // position itself, not after it.
    const QVector<RefreshedRow> first = refreshRows({rowMap(b, 1)}, rowsInUse(1), 0);
    QCOMPARE(first.at(0).row.name, QString("B"));
    // Without the skip the same list reads nothing.
    QCOMPARE(refreshRows({rowMap(b, 1)}, rowsInUse(1), -1).at(0).row.name, QString());
}

void TestModbusChannels::refreshOddMaps()
{
    // Two maps with one number: the first row shows it, the later row none.
    const QVector<RefreshedRow> twice =
        refreshRows({deviceMap(0, 4, "A", 1, 1, 1, 2, 0, 0), deviceMap(1, 4, "B", 1, 1, 1, 2, 0, 0)},
                    rowsInUse(2), -1);
    // The earlier row wins, so the outcome depends on the order of the maps.
    QCOMPARE(twice.at(0).numbers.value(twice.at(0).current), QString("4"));
    QCOMPARE(twice.at(1).current, -1);
    QVERIFY(!twice.at(1).numbers.contains("4"));

    // A later row's number taken from before an earlier row's own.
    const QVector<RefreshedRow> lower =
        refreshRows({deviceMap(0, 6, "A", 1, 1, 1, 2, 0, 0), deviceMap(1, 2, "B", 1, 1, 1, 2, 0, 0)},
                    rowsInUse(2), -1);
    // Without channel 2 the first row offers 1, 3, 4, 5, 6, 7, 8, and 6 sits at index 4. In the
    // full list it was at index 5, where 7 now stands, so current has to fit the list after the
    // other rows' numbers are taken out.
    QCOMPARE(lower.at(0).numbers.value(lower.at(0).current), QString("6"));
    QCOMPARE(lower.at(1).numbers.value(lower.at(1).current), QString("2"));

    // "num" 0: no number shown and no other row loses one.
    const QVector<RefreshedRow> zero =
        refreshRows({deviceMap(0, 0, "A", 1, 1, 1, 2, 0, 0), deviceMap(1, 2, "B", 1, 1, 1, 2, 0, 0)},
                    rowsInUse(2), -1);
    // 0 is not among the numbers 1 to 8, so it has no index to show.
    QCOMPARE(zero.at(0).current, -1);
    QCOMPARE(zero.at(1).numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));

    // A row in use without a map at its position fills with empty values.
    const QVector<RefreshedRow> short_ = refreshRows({}, rowsInUse(1), -1);
    // inUse follows the flags passed in, not the length of the list.
    QVERIFY(short_.at(0).inUse);
    QCOMPARE(short_.at(0).row.name, QString());
    QCOMPARE(short_.at(0).current, -1);
}

void TestModbusChannels::pollingRanges_data()
{
    QTest::addColumn<QString>("execution");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("retries");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");

    // A failure of -1 means that all three fields pass, and its message is empty.
    QTest::newRow("lowest") << "0" << "10" << "0" << -1 << "";
    QTest::newRow("highest") << "600" << "1000" << "5" << -1 << "";
    // Empty execution and retries pass because 0 lies in their ranges. The response range starts
    // at 10, so an empty response fails further down.
    QTest::newRow("empty execution reads 0") << "" << "10" << "" << -1 << "";
    // The expected messages hold a full-width colon, which has to survive any edit or re-encoding
    // of this source.
    QTest::newRow("execution 601") << "601" << "10" << "0" << int(ExecutionInterval) << "Valid Range：0-600.";
    QTest::newRow("response 9") << "0" << "9" << "0" << int(MaxResponseTime) << "Valid Range：10-1000.";
    QTest::newRow("response 1001") << "0" << "1001" << "0" << int(MaxResponseTime) << "Valid Range：10-1000.";
    QTest::newRow("empty response") << "0" << "" << "0" << int(MaxResponseTime) << "Valid Range：10-1000.";
    QTest::newRow("retries 6") << "0" << "10" << "6" << int(MaxRetries) << "Valid Range：0-5.";
    // All three values are out of range here, and the one reported is the first in argument order:
    // execution, response, retries.
    QTest::newRow("first failure wins") << "700" << "9" << "6" << int(ExecutionInterval) << "Valid Range：0-600.";
    // Text that is no number fails instead of passing as 0.
    QTest::newRow("execution not a number") << "1+" << "10" << "0" << int(ExecutionInterval)
                                            << "Valid Range：0-600.";
    QTest::newRow("retries not a number") << "0" << "10" << "+" << int(MaxRetries) << "Valid Range：0-5.";
}

void TestModbusChannels::pollingRanges()
{
    QFETCH(QString, execution);
    QFETCH(QString, response);
    QFETCH(QString, retries);
    QFETCH(int, failure);
    QFETCH(QString, message);
    const int got = firstPollingFailure(execution, response, retries);
    QCOMPARE(got, failure);
    QCOMPARE(pollingMessage(got), message);
}

void TestModbusChannels::rowRanges_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");

    const QString names = "Only 0-9, a-z, A-Z, Chinese characters, hyphen (-), uderscore (_) and blanks are allowed.";
    // Error 0 stands for a valid field and goes with an empty message. The field and error columns
    // are ints, so the enumerators are cast here and the field is cast back in rowRanges.
    QTest::newRow("channel 1") << int(ChannelNumberField) << "1" << 0 << "";
    QTest::newRow("channel 8") << int(ChannelNumberField) << "8" << 0 << "";
    QTest::newRow("no channel") << int(ChannelNumberField) << "" << int(ChannelNumberError) << "Valid Range：1-8.";
    QTest::newRow("name") << int(NameField) << "Pump 1" << 0 << "";
    QTest::newRow("no name") << int(NameField) << "" << int(NameError) << names;
    // Blanks count as no name, in line with rowMap, which trims the name it sends: three blanks
    // would reach the device as an empty name.
    QTest::newRow("blanks only") << int(NameField) << "   " << int(NameError) << names;
    QTest::newRow("blanks around") << int(NameField) << " Pump " << 0 << "";
    QTest::newRow("slave 0") << int(SlaveIdField) << "0" << 0 << "";
    QTest::newRow("slave 255") << int(SlaveIdField) << "255" << 0 << "";
    QTest::newRow("slave 256") << int(SlaveIdField) << "256" << int(SlaveIdError) << "Valid Range：0-255.";
    QTest::newRow("slave empty") << int(SlaveIdField) << "" << int(SlaveIdError) << "Valid Range：0-255.";
    QTest::newRow("slave plus only") << int(SlaveIdField) << "+" << int(SlaveIdError) << "Valid Range：0-255.";
    QTest::newRow("slave 1+2") << int(SlaveIdField) << "1+2" << int(SlaveIdError) << "Valid Range：0-255.";
    QTest::newRow("address 0") << int(AddressField) << "0" << 0 << "";
    QTest::newRow("address 65534") << int(AddressField) << "65534" << 0 << "";
    QTest::newRow("address 65535") << int(AddressField) << "65535" << int(AddressError) << "Valid Range：0-65534.";
    // Quantity starts at 1, so the 0 that passes for slave, address and decimals fails here.
    QTest::newRow("quantity 0") << int(QuantityField) << "0" << int(QuantityError) << "Valid Range：1-9.";
    QTest::newRow("quantity 1") << int(QuantityField) << "1" << 0 << "";
    QTest::newRow("quantity 9") << int(QuantityField) << "9" << 0 << "";
    QTest::newRow("quantity 10") << int(QuantityField) << "10" << int(QuantityError) << "Valid Range：1-9.";
    QTest::newRow("dp 0") << int(DecimalsField) << "0" << 0 << "";
    QTest::newRow("dp 5") << int(DecimalsField) << "5" << 0 << "";
    QTest::newRow("dp 6") << int(DecimalsField) << "6" << int(DecimalsError) << "Valid Range：0-5.";
    // Empty decimals fail although 0 is valid, unlike the empty polling interval. The check gets
    // just the field and its text, not the register type, so a caller has to leave the field out
    // for types that have no decimal places.
    QTest::newRow("dp empty") << int(DecimalsField) << "" << int(DecimalsError) << "Valid Range：0-5.";
}

void TestModbusChannels::rowRanges()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(QString, message);
    const RowError got = rowFieldError(RowField(field), text);
    QCOMPARE(int(got), error);
    QCOMPARE(rowErrorMessage(got), message);
}

void TestModbusChannels::commandEntries()
{
    // Each entry is name, number and type. The types 2 and 0 differ, yet nothing of them shows in
    // the texts below.
    const QVector<ChannelEntry> channels{{"Pump", "3", 2}, {"Flow rate", "7", 0}};
    const QVector<ComboEntry> entries = comboEntries(channels);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).text, QString("Pump(3)"));
    // The number is kept as the entry's data, so it need not be cut out of a text in which the
    // name may hold brackets too.
    QCOMPARE(entries.at(0).data, QString("3"));
    QCOMPARE(entries.at(1).text, QString("Flow rate(7)"));
    QCOMPARE(channelNamesText(channels), QString("Pump,Flow rate"));
    QCOMPARE(channelNamesText({}), QString());
    // A name may look like a placeholder. Chained arg() calls on "%1(%2)" would first give
    // "%2(%2)" and then "1(1)", so name and number must go in together.
    QCOMPARE(comboText("%2", "1"), QString("%2(1)"));
}

// This main creates no application object, so the functions tested here must do without widgets
// and an event loop. The moc file is included below because the Q_OBJECT class is declared in this
// source and not in a header.
QTEST_APPLESS_MAIN(TestModbusChannels)
#include "tst_modbuschannels.moc"
