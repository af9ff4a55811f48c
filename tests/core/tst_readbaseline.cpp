// What a save sends of a part: the device's values as read, with what the
// user changed over them; a derived value follows its source only when the
// user changed the source; the read values are the device's bytes again
// once the worker's encoders take them.

#include "core/readbaseline.h"
#include "core/readledger.h"
#include "link/devicefield.h"
#include "link/parameterids.h"
#include "worker/records.h"
#include "worker/sensorsettings.h"
#include "worker/writtenvalues.h"

#include <QtTest>

#include <algorithm>

// Checks how a save's values are put together from three inputs: the values a read brought, the
// values the page collected, and the set of keys the user changed. The merge tests are tables: a
// data slot fills rows of these inputs with the expected result, and the test slot of the same
// name runs one ReadBaseline call per row. The WrittenValues tests check the lists of derived and
// fixed values that explain where a save may differ from the read. The block tests send random
// sensor bytes through reading and encoding and expect the same bytes back. No state passes from
// one test to the next.
class TestReadBaseline : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots as tests, and a slot whose name ends in _data supplies the
    // rows for the slot named without that ending, so the two must be renamed together.
    void merge_data();
    void merge();
    void keepsPartsApart();
    void everyDerivedValueHasItsSource();
    void sensorBlockValuesAreTheBlockAgain_data();
    void sensorBlockValuesAreTheBlockAgain();
    void fixedSensorBytesAreThePlansSwitches();
    void unreadDeviceValues_data();
    void unreadDeviceValues();
    void rowTextsKeepTheirBytes_data();
    void rowTextsKeepTheirBytes();
};

using Map = QVariantMap;
using Keys = QSet<QString>;

// A key in "changed" takes the collected value and another key takes the read one; "kind" decides
// which derived keys are tied to which sources. The rows make the collected value differ from the
// read one wherever the choice between them matters.
void TestReadBaseline::merge_data()
{
    // The access constants are cast to int in the rows because a row's value must have exactly the
    // type its column was declared with.
    QTest::addColumn<int>("kind");
    QTest::addColumn<Map>("read");
    QTest::addColumn<Map>("collected");
    QTest::addColumn<Keys>("changed");
    QTest::addColumn<Map>("sent");

    // The interval 3000000000 does not fit a signed 32-bit number: read as one it is 3000000000 -
    // 4294967296 = -1294967296, which is what the collected map of the first row holds. Sending
    // that text back would alter a value nobody touched.
    const Map read{{"keepAliveInterval", "3000000000"}, {"reportBySMS", 3}, {"description", "Pumpe S\u00fcd"}};
    QTest::newRow("nothing changed: the device's values")
        << int(ACCESS_WRITE_GENERAL) << read
        << Map{{"keepAliveInterval", "-1294967296"}, {"reportBySMS", 1}, {"description", "Pumpe S\u00fcd"}} << Keys{}
        << read;
    // The collected reportBySMS and description differ from the read too, but they are not in the
    // changed set, so a difference alone does not count as the user's edit.
    QTest::newRow("a changed value is the user's")
        << int(ACCESS_WRITE_GENERAL) << read
        << Map{{"keepAliveInterval", "60"}, {"reportBySMS", 1}, {"description", "x"}} << Keys{"keepAliveInterval"}
        << Map{{"keepAliveInterval", "60"}, {"reportBySMS", 3}, {"description", "Pumpe S\u00fcd"}};
    // merge() is called here without a set of described keys, so a collected key that the read
    // lacks, such as oldPwd, is passed on although it is not marked as changed.
    QTest::newRow("a key the read did not bring is the page's")
        << int(ACCESS_WRITE_GENERAL) << read << Map{{"oldPwd", "123456"}, {"reportBySMS", 1}} << Keys{}
        << Map{{"oldPwd", "123456"}, {"keepAliveInterval", "3000000000"}, {"reportBySMS", 3},
               {"description", "Pumpe S\u00fcd"}};
    QTest::newRow("a read value the page's map lacks goes back too")
        << int(ACCESS_WRITE_GENERAL) << read << Map{{"reportBySMS", 1}} << Keys{} << read;
    // A text the device holds in Latin-1, edited: its bytes in Latin-1
    // where every character typed has one, else as typed; a float held as
    // its four bytes is typed as a number, whatever those bytes are.
    const Map eightBit{{"description", QByteArray(32, char(0xe9))}, {"osh", QByteArray("\x00\x00\xc8\xc2", 4)}};
    // Both values in eightBit are raw bytes. The edited text is 31 times U+00E9 and an "a", which
    // is 32 bytes in Latin-1 but would be 63 in UTF-8. The four bytes of osh are the little-endian
    // float -100; their length is given explicitly because the text constructor would stop at the
    // leading zero byte. As osh is unchanged, its bytes go back and not the text "-100".
    QTest::newRow("a Latin-1 description edited stays Latin-1")
        << int(ACCESS_WRITE_GENERAL) << eightBit
        << Map{{"description", QString(31, QChar(0xe9)) + QLatin1Char('a')}, {"osh", "-100"}} << Keys{"description"}
        << Map{{"description", QByteArray(31, char(0xe9)) + 'a'}, {"osh", QByteArray("\x00\x00\xc8\xc2", 4)}};
    // The euro sign is U+20AC, above the single-byte range, so the whole text stays a string; the
    // letter before it is not converted on its own. The collected map has no osh, and the read's
    // bytes still go.
    QTest::newRow("a Latin-1 description edited with a euro sign goes as typed")
        << int(ACCESS_WRITE_GENERAL) << eightBit << Map{{"description", QString::fromUtf8("\u00e9\u20ac")}}
        << Keys{"description"} << Map{{"description", QString::fromUtf8("\u00e9\u20ac")}, {"osh", eightBit.value("osh")}};
    // Every character of "-101" has a Latin-1 byte, so the rule for edited descriptions would turn
    // it into four text bytes in place of a float. It must stay a string for the encoder to take
    // as a number.
    QTest::newRow("a float's bytes typed over stay a typed number")
        << int(ACCESS_WRITE_GENERAL) << eightBit << Map{{"osh", "-101"}} << Keys{"osh"}
        << Map{{"description", eightBit.value("description")}, {"osh", "-101"}};

    // The two thresholds fit Fahrenheit = Celsius x 1.8 + 320 in tenths of a degree: 300 gives
    // 860, and the 310 used further down gives 878.
    const Map rule{{"thresholdGreater", "300"}, {"thresholdGreater2", "860"}, {"thresholdDataCollectInterval", "300"},
                   {"reportingInterval", "600"}};
    // What a page collects for the same rule with nothing edited: the Fahrenheit copy is one off
    // (861 for 860), and the collecting interval repeats the reporting interval (600 for 300).
    // Taking either would change the device's rule without the user asking.
    const Map shown{{"thresholdGreater", "300"}, {"thresholdGreater2", "861"}, {"thresholdDataCollectInterval", "600"},
                    {"reportingInterval", "600"}};
    QTest::newRow("a Fahrenheit copy goes back as read")
        << int(ACCESS_WRITE_SENSOR_SETTINGS) << rule << shown << Keys{} << rule;
    // Each derived key is judged by its own source. The threshold went from 300 to 310, so its
    // copy takes the collected 878; the reporting interval is unchanged, so the collecting
    // interval stays at the read 300 and not the collected 600.
    QTest::newRow("a Fahrenheit copy follows its changed Celsius value")
        << int(ACCESS_WRITE_SENSOR_SETTINGS) << rule
        << Map{{"thresholdGreater", "310"}, {"thresholdGreater2", "878"}, {"thresholdDataCollectInterval", "600"},
               {"reportingInterval", "600"}}
        << Keys{"thresholdGreater"}
        << Map{{"thresholdGreater", "310"}, {"thresholdGreater2", "878"}, {"thresholdDataCollectInterval", "300"},
               {"reportingInterval", "600"}};
    // Being in the changed set is not enough for a copy to follow: the source's collected value
    // must also differ from the read one. Here both are 300, so the copy stays 860 and the
    // collected 861 is dropped.
    QTest::newRow("a bound changed with its rule but to the same value keeps the device's copy")
        << int(ACCESS_WRITE_SENSOR_SETTINGS) << rule << shown << Keys{"thresholdGreater"} << rule;
    // With no read value to compare against, a changed source counts as different, so the copy
    // takes the collected 878 although the read did bring 860 for it.
    QTest::newRow("a copy follows a source the read did not bring")
        << int(ACCESS_WRITE_SENSOR_SETTINGS) << Map{{"thresholdGreater2", "860"}}
        << Map{{"thresholdGreater", "310"}, {"thresholdGreater2", "878"}} << Keys{"thresholdGreater"}
        << Map{{"thresholdGreater", "310"}, {"thresholdGreater2", "878"}};
    // The comparison of source values must look past the variant's type. If qint64 300 and the
    // text "300" counted as different, regularlyReportTime would follow and turn the device's 7200
    // into 300.
    QTest::newRow("a number read as a number and collected as text is the same value")
        << int(ACCESS_WRITE_SERIAL) << Map{{"reportingInterval", qint64(300)}, {"regularlyReportTime", "7200"}}
        << Map{{"reportingInterval", "300"}, {"regularlyReportTime", "300"}} << Keys{"reportingInterval"}
        << Map{{"reportingInterval", "300"}, {"regularlyReportTime", "7200"}};
    // The mirror of the threshold case: the reporting interval went from 600 to 1200, so the
    // collecting interval takes the collected 1200, while the Fahrenheit copy keeps 860 because
    // its own source is unchanged.
    QTest::newRow("the hidden collecting interval follows a changed reporting interval")
        << int(ACCESS_WRITE_SENSOR_SETTINGS) << rule
        << Map{{"thresholdGreater", "300"}, {"thresholdGreater2", "861"}, {"thresholdDataCollectInterval", "1200"},
               {"reportingInterval", "1200"}}
        << Keys{"reportingInterval"}
        << Map{{"thresholdGreater", "300"}, {"thresholdGreater2", "860"}, {"thresholdDataCollectInterval", "1200"},
               {"reportingInterval", "1200"}};
    QTest::newRow("a source of another kind derives nothing")
        << int(ACCESS_WRITE_GENERAL) << rule << shown << Keys{"thresholdGreater", "reportingInterval"}
        << Map{{"thresholdGreater", "300"}, {"thresholdGreater2", "860"}, {"thresholdDataCollectInterval", "300"},
               {"reportingInterval", "600"}};
    QTest::newRow("a serial gateway's regular report time as read")
        << int(ACCESS_WRITE_SERIAL) << Map{{"reportingInterval", "300"}, {"regularlyReportTime", "7200"}}
        << Map{{"reportingInterval", "300"}, {"regularlyReportTime", "300"}} << Keys{}
        << Map{{"reportingInterval", "300"}, {"regularlyReportTime", "7200"}};
    // The interval went from 300 to 900, so the regular report time gives up the read 7200 and
    // takes the collected 900.
    QTest::newRow("... and the reporting interval the user set")
        << int(ACCESS_WRITE_SERIAL) << Map{{"reportingInterval", "300"}, {"regularlyReportTime", "7200"}}
        << Map{{"reportingInterval", "900"}, {"regularlyReportTime", "900"}} << Keys{"reportingInterval"}
        << Map{{"reportingInterval", "900"}, {"regularlyReportTime", "900"}};
}

void TestReadBaseline::merge()
{
    QFETCH(int, kind);
    QFETCH(Map, read);
    QFETCH(Map, collected);
    QFETCH(Keys, changed);
    QFETCH(Map, sent);
    QCOMPARE(ReadBaseline::merge(read, kind, collected, changed), sent);
}

// Uses a ReadBaseline object, which holds one value map for each ledger part, where merge() gets
// its read values as an argument.
void TestReadBaseline::keepsPartsApart()
{
    ReadBaseline b;
    b.keep(ReadLedger::LoraBasic, {{"datarate", 5}});
    b.keep(ReadLedger::LoraAdvanced, {{"txPower", "22"}});
    // Both parts are written with the same kind, so the part argument alone selects the read
    // values: datarate becomes the 5 kept for LoraBasic, but txPower stays the collected "20",
    // since the "22" belongs to LoraAdvanced. The expected map stands in parentheses because the
    // commas inside its braces would otherwise split the macro's arguments.
    QCOMPARE(b.merged(ReadLedger::LoraBasic, ACCESS_WRITE_LORAWAN, {{"datarate", 0}, {"txPower", "20"}}, {}),
             (Map{{"datarate", 5}, {"txPower", "20"}}));
    QCOMPARE(b.merged(ReadLedger::LoraAdvanced, ACCESS_WRITE_LORAWAN, {{"retx", "3"}}, {}),
             (Map{{"txPower", "22"}, {"retx", "3"}}));
    // add() joins its values to those already kept for the part, while the keep() after it
    // replaces the part's whole map, so adrMode is gone again afterwards.
    b.add(ReadLedger::LoraBasic, {{"adrMode", "2"}});
    QCOMPARE(b.values(ReadLedger::LoraBasic), (Map{{"datarate", 5}, {"adrMode", "2"}}));
    b.keep(ReadLedger::LoraBasic, {{"datarate", 3}});
    QCOMPARE(b.values(ReadLedger::LoraBasic), (Map{{"datarate", 3}}));
    b.forget();
    QVERIFY(!b.holds(ReadLedger::LoraBasic) && !b.holds(ReadLedger::LoraAdvanced));
}

// Checks the table of derived values against its own lookup: each entry must be found by its kind
// and key and must give a reason. sourceOf() returns null for a key that derives from nothing.
void TestReadBaseline::everyDerivedValueHasItsSource()
{
    for (const WrittenValues::Derived &d : WrittenValues::derived()) {
        // The pointers are tested before the reason is dereferenced; the order of the conditions
        // matters.
        QVERIFY(d.key && d.source && d.reason && *d.reason);
        QCOMPARE(QString::fromLatin1(WrittenValues::sourceOf(d.kind, QLatin1String(d.key))), QLatin1String(d.source));
        // A source that derives from another would hide a change.
        QVERIFY(!WrittenValues::sourceOf(d.kind, QLatin1String(d.source)));
    }
    QVERIFY(!WrittenValues::sourceOf(ACCESS_WRITE_SENSOR_SETTINGS, QStringLiteral("reportingInterval")));
}

void TestReadBaseline::sensorBlockValuesAreTheBlockAgain_data()
{
    QTest::addColumn<QString>("productpn");
    // Takes the rows from the plan list itself, so a newly added plan is tested without editing
    // this function. A plan with an empty "contains" list has no name to offer and is run as an
    // SV500-VF8.
    for (const SensorSettings::ModelPlan &plan : SensorSettings::modelPlans()) {
        const QString name = plan.contains.isEmpty() ? QStringLiteral("SV500-VF8") : QLatin1String(plan.contains.first());
        QTest::newRow(plan.name) << name;
    }
}

// The plan's slots as read, written back unchanged: every byte the plan
// writes is the sensor's own again, but for its fixed switches, and every
// byte it does not write stays.
void TestReadBaseline::sensorBlockValuesAreTheBlockAgain()
{
    QFETCH(QString, productpn);
    // The fixed seed gives the same 50 blocks on each run, so a failing block can be reproduced.
    QRandomGenerator random(62);
    for (int n = 0; n < 50; ++n) {
        QByteArray block(SensorSettingsBlock::Size, '\0');
        for (char &c : block)
            c = char(random.bounded(256));
        GET_DEVICE_SETTING_INFO record;
        record.settingsBlock = block;
        const QVariantMap values = SensorSettings::readValues(record, productpn);
        // The original block is passed in as the base, which is what lets the bytes outside the
        // plan's slots keep their values.
        QByteArray written = SensorSettings::encodeBlock(values, SensorSettings::planFor(productpn), block);
        QVERIFY(!written.isEmpty());
        // The fixed bytes are checked first and then overwritten with the original ones, so that
        // the comparison below can cover the whole block with no exceptions. The cast to quint8 is
        // needed where char is signed: a byte 0xFF would otherwise compare as -1 and not 255.
        for (const WrittenValues::Fixed &f : WrittenValues::fixedSensorBytes(productpn)) {
            QCOMPARE(int(quint8(written.at(f.offset))), f.value);
            written[f.offset] = block.at(f.offset);
        }
        QCOMPARE(written.toHex(), block.toHex());
    }
}

void TestReadBaseline::fixedSensorBytesAreThePlansSwitches()
{
    // The plans that switch a slot on whatever the sensor held: the D4 probes
    // (an SV800-KD400 among them) both slots, the other SV sensors slot 0,
    // the HB and CO2 sensors the activity slot's calibration switch (and its
    // value, which takes no calibration).
    auto offsets = [](const char *productpn) {
        // Collects the offsets in the order the list gives them, so the comparisons below fix that
        // order as well.
        QList<int> out;
        for (const WrittenValues::Fixed &f : WrittenValues::fixedSensorBytes(QLatin1String(productpn)))
            out.append(f.offset);
        return out;
    };
    QCOMPARE(offsets("SV800-KD400-0001"), (QList<int>{0, 16}));
    QCOMPARE(offsets("SV500-VF8"), (QList<int>{0}));
    QCOMPARE(offsets("HB400"), (QList<int>{34, 36, 37}));
    // Without this check an empty list would let the loop after it pass with nothing tested.
    QVERIFY(!WrittenValues::fixed().isEmpty());
    for (const WrittenValues::Fixed &f : WrittenValues::fixed())
        QVERIFY(f.where && f.reason && *f.reason);
    // The record lists every fixed byte of every record, even where two
    // records fix the same offset (the automatic report and a D4 probe's
    // first switch both at 0).
    auto listed = [](const WrittenValues::Fixed &f) {
        // An offset alone does not identify an entry, so value and place must match too. The place
        // is compared as text, since equal literals need not share one address.
        const QVector<WrittenValues::Fixed> &all = WrittenValues::fixed();
        return std::any_of(all.begin(), all.end(), [&f](const WrittenValues::Fixed &r) {
            return r.offset == f.offset && r.value == f.value && qstrcmp(r.where, f.where) == 0;
        });
    };
    // Gathers the fixed bytes from the functions that supply them one record at a time; each must
    // also stand in the common list. A byte added to one of these lists but not to fixed() fails
    // here, and the message names its place.
    QVector<WrittenValues::Fixed> every = WrittenValues::autoReportOn();
    every.append(WrittenValues::nodeChannelDecimalPlaces());
    for (const char *productpn : {"SV800-KD400-0001", "SV500-VF8", "HB400"})
        every += WrittenValues::fixedSensorBytes(QLatin1String(productpn));
    for (const WrittenValues::Fixed &f : every)
        QVERIFY2(listed(f), f.where);
}

// A device value no read brought (described: the keys the part's read
// brings) is not taken from a widget the user left alone; one the user set
// goes; a request's own key goes whatever the read.
void TestReadBaseline::unreadDeviceValues_data()
{
    // There is no "kind" column: the test uses the application write for each row, together with
    // one fixed set of described keys.
    QTest::addColumn<Map>("read");
    QTest::addColumn<Map>("collected");
    QTest::addColumn<Keys>("changed");
    QTest::addColumn<Map>("sent");
    // Both switches are described but missing from the read, so their collected zeros are only
    // what the widgets happened to show. Sending them could switch off what the device has on.
    QTest::newRow("SMS switches the read did not bring stay the device's")
        << Map{{"applicationMode", 0}} << Map{{"applicationMode", 0}, {"ControlledBySMS", 0}, {"reportBySMS", 0}}
        << Keys{} << Map{{"applicationMode", 0}};
    // Marking one switch as changed releases that one alone; reportBySMS is still left out.
    QTest::newRow("one the user ticked goes")
        << Map{{"applicationMode", 0}} << Map{{"applicationMode", 0}, {"ControlledBySMS", 1}, {"reportBySMS", 0}}
        << Keys{"ControlledBySMS"} << Map{{"applicationMode", 0}, {"ControlledBySMS", 1}};
    // aliyunQoS is described and was not read, so it is dropped; oldPwd is not among the described
    // keys, so it goes out without being read or changed.
    QTest::newRow("a request's own key goes")
        << Map{{"applicationMode", 7}} << Map{{"applicationMode", 7}, {"aliyunQoS", "0"}, {"oldPwd", "123456"}}
        << Keys{} << Map{{"applicationMode", 7}, {"oldPwd", "123456"}};
    // The literal is split after \xfc because a hex escape takes as many hex digits as follow, and
    // the "d" would become part of it.
    QTest::newRow("a text held as bytes goes back as bytes")
        << Map{{"reportBySMS", QByteArray("S\xfc" "d")}} << Map{{"reportBySMS", QStringLiteral("S\u00fcd")}}
        << Keys{} << Map{{"reportBySMS", QByteArray("S\xfc" "d")}};
}

void TestReadBaseline::unreadDeviceValues()
{
    QFETCH(Map, read);
    QFETCH(Map, collected);
    QFETCH(Keys, changed);
    QFETCH(Map, sent);
    // The keys a read of this part can bring. Passing them is what separates a device value that
    // went unread from a key that belongs to the request; the rows of merge() run without such a
    // set.
    const Keys described{"applicationMode", "ControlledBySMS", "reportBySMS", "aliyunQoS"};
    const Map out = ReadBaseline::merge(read, ACCESS_WRITE_APPLICATION, collected, changed, described);
    // The key lists are compared first, so a key wrongly sent or left out shows up by name. A QMap
    // returns its keys sorted, which makes the lists comparable.
    QCOMPARE(out.keys(), sent.keys());
    for (const QString &key : sent.keys()) {
        // The type is checked before the value because a variant comparison may convert between
        // bytes and text, which would hide a value sent in the wrong form.
        QCOMPARE(out.value(key).userType(), sent.value(key).userType());
        QCOMPARE(out.value(key), sent.value(key));
    }
}

// A table sent from its rows: a name that still shows what the device held
// for the same channel goes back as its bytes; an edited one as typed.
void TestReadBaseline::rowTextsKeepTheirBytes_data()
{
    QTest::addColumn<QVariantList>("rows");
    QTest::addColumn<QVariantList>("read");
    QTest::addColumn<QVariantList>("sent");
    const QByteArray latin1("Pumpe S\xfc" "d");
    // The number at the end of a name key is not the channel: channel 3 has its name under name1
    // here, so a row has to find its held text through "num".
    const QVariantList read{Map{{"num", 1}, {"name0", latin1}}, Map{{"num", 3}, {"name1", QByteArray("Druck")}}};
    QTest::newRow("shown as held")
        << QVariantList{Map{{"num", 1}, {"name0", QString::fromLatin1(latin1)}}}
        << read << QVariantList{Map{{"num", 1}, {"name0", latin1}}};
    // Edited, a name keeps the held name's 8-bit encoding where every
    // character has a byte there; one that has not goes as typed.
    QTest::newRow("edited")
        << QVariantList{Map{{"num", 1}, {"name0", QStringLiteral("Pumpe Nord")}}}
        << read << QVariantList{Map{{"num", 1}, {"name0", QByteArray("Pumpe Nord")}}};
    // The held name contains the byte 0xfc, so it is taken as 8-bit text, and the added U+00E9
    // becomes the single byte 0xe9.
    QTest::newRow("edited, a Latin-1 letter added")
        << QVariantList{Map{{"num", 1}, {"name0", QString::fromUtf8("Pumpe S\u00fcd \u00e9")}}}
        << read << QVariantList{Map{{"num", 1}, {"name0", QByteArray("Pumpe S\xfc" "d \xe9")}}};
    // U+6CF5 has no Latin-1 byte, so the name goes as a string although the held one was 8-bit.
    QTest::newRow("edited, a character Latin-1 lacks")
        << QVariantList{Map{{"num", 1}, {"name0", QString::fromUtf8("Pumpe \u6cf5")}}}
        << read << QVariantList{Map{{"num", 1}, {"name0", QString::fromUtf8("Pumpe \u6cf5")}}};
    // Here the held name is plain "Druck", with no byte that marks it as Latin-1, so the same
    // added letter is not turned into 0xe9 and the text goes as typed.
    QTest::newRow("a UTF-8 name edited")
        << QVariantList{Map{{"num", 3}, {"name0", QString::fromUtf8("Druck \u00e9")}}}
        << read << QVariantList{Map{{"num", 3}, {"name0", QString::fromUtf8("Druck \u00e9")}}};
    // A blank counts as an edit. A comparison that trimmed the texts would find "Druck" unchanged
    // and lose what the user typed.
    QTest::newRow("a blank typed after it")
        << QVariantList{Map{{"num", 3}, {"name1", QStringLiteral("Druck ")}}}
        << read << QVariantList{Map{{"num", 3}, {"name1", QStringLiteral("Druck ")}}};
    QTest::newRow("a blank typed before it")
        << QVariantList{Map{{"num", 3}, {"name1", QStringLiteral(" Druck")}}}
        << read << QVariantList{Map{{"num", 3}, {"name1", QStringLiteral(" Druck")}}};
    // The row shows channel 3 under name0 while the read has it under name1. The match by channel
    // still finds the held bytes, and the result keeps the row's own key.
    QTest::newRow("moved up a row after a delete")
        << QVariantList{Map{{"num", 3}, {"name0", QStringLiteral("Druck")}}}
        << read << QVariantList{Map{{"num", 3}, {"name0", QByteArray("Druck")}}};
    // The text equals the name held for channel 1, but this row is channel 5, so it must not
    // borrow those bytes.
    QTest::newRow("a channel the read did not hold")
        << QVariantList{Map{{"num", 5}, {"name0", QString::fromLatin1(latin1)}}}
        << read << QVariantList{Map{{"num", 5}, {"name0", QString::fromLatin1(latin1)}}};
}

void TestReadBaseline::rowTextsKeepTheirBytes()
{
    QFETCH(QVariantList, rows);
    QFETCH(QVariantList, read);
    QFETCH(QVariantList, sent);
    // The last argument is the common beginning of the text keys, here of name0 and name1.
    const QVariantList out = ReadBaseline::withHeldRowTexts(rows, read, QStringLiteral("name"));
    QCOMPARE(out, sent);
    // Bytes and typed text compare alike as variants: the types too.
    for (int i = 0; i < sent.size(); ++i)
        QCOMPARE(out.at(i).toMap().value("name0").userType(), sent.at(i).toMap().value("name0").userType());
}

// The include after this is needed because a Q_OBJECT class defined in a .cpp file has to have its
// moc output compiled into that same file.
QTEST_MAIN(TestReadBaseline)
#include "tst_readbaseline.moc"
