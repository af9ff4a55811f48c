// The command codec called directly: masks, codes and the requests of one
// command map, and the way back from the device's records.

#include "worker/commandcodec.h"

#include <QtTest>

using namespace CommandCodec;

namespace {

// Builds a command map with one condition and three action slots. Slots not given are present but
// hold an empty map, which stands for no action.
QVariantMap command(const QVariantMap &condition, const QVariantMap &a1 = {}, const QVariantMap &a2 = {},
                    const QVariantMap &a3 = {})
{
    return {{"if_cbx", condition}, {"then1_cbx", a1}, {"then2_cbx", a2}, {"then3_cbx", a3}, {"saveToDev", true}};
}

// The requests as short texts: kind letter, number, and the head's masks.
QStringList summary(const QVector<Request> &requests)
{
    // Requests keep their order in the list, so comparing two summaries checks the order of
    // sending as well as the contents.
    QStringList out;
    for (const Request &r : requests) {
        switch (r.kind) {
        case Request::Time:
            out << QStringLiteral("time %1:%2 day %3").arg(r.time.hour).arg(r.time.minute).arg(r.time.weekday);
            break;
        case Request::Input:
            out << QStringLiteral("input%1 %2 %3 %4").arg(r.number).arg(r.input.level).arg(r.input.continueFor).arg(r.input.lockTime);
            break;
        case Request::TriggerText:
            out << QStringLiteral("trigger %1").arg(QString::fromLatin1(r.text));
            break;
        case Request::Analog:
            out << QStringLiteral("analog%1 %2 lock %3 for %4 %5 %6").arg(r.number).arg(r.analog.status).arg(r.analog.lockTime)
                       .arg(r.analog.continueFor).arg(double(r.analog.above)).arg(double(r.analog.below));
            break;
        case Request::Modbus:
            out << QStringLiteral("modbus%1 %2 for %3 lock %4 %5 %6").arg(r.number).arg(r.modbus.status).arg(r.modbus.continueFor)
                       .arg(r.modbus.lockTime).arg(double(r.modbus.above)).arg(double(r.modbus.below));
            break;
        case Request::Output:
            out << QStringLiteral("output%1 level %2 %3/%4/%5/%6").arg(r.number).arg(r.output.level).arg(r.output.delay)
                       .arg(r.output.duration).arg(r.output.low).arg(r.output.high);
            break;
        case Request::MessageText:
            out << QStringLiteral("message %1").arg(QString::fromLatin1(r.text));
            break;
        case Request::Head:
            // The three masks are printed in hexadecimal without a prefix, so "84" in a row means
            // 0x84. The enable flag is decimal.
            out << QStringLiteral("head %1 %2 %3 %4").arg(r.head.enable).arg(r.head.allMask, 0, 16).arg(r.head.anyMask, 0, 16)
                       .arg(r.head.actionMask, 0, 16);
            break;
        }
    }
    return out;
}

} // namespace

// Checks the codec in both directions without a device. Going out, plan() turns a command map into
// a list of requests, with the head last, or names the setting that does not fit. Coming back,
// matchCondition(), actionSlots() and outputMap() turn masks and records into the indexes and maps
// the command uses. The two directions share their bits and indexes, so a change to one table
// needs rows changed on both sides.
class TestCommandCodec : public QObject
{
    Q_OBJECT

private slots:
    void plan_data();
    void plan();
    void planRefusesWhatDoesNotFit_data();
    void planRefusesWhatDoesNotFit();
    void integerForms_data();
    void integerForms();
    void conditionMatch_data();
    void conditionMatch();
    void actionSlots_data();
    void actionSlots();
    void outputLevels();
    void outputMapOfLevelTwo();
};

void TestCommandCodec::plan_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QStringList>("requests");

    // Index 4 is output1. Level 0 is the map's numbering and goes out as byte 1, as outputLevels()
    // spells out.
    const QVariantMap out1{{"index", 4}, {"level", 0}, {"delay", 100}, {"duration", 2000}, {"low", 5}, {"high", 6}};
    const QVariantMap status{{"index", 1}};

    // Input 1 high is 0x4 and input 2 high is 0x80, together 0x84 in the any-mask. Output1 adds
    // 0x1 and the message 0x4, which makes the action mask 5. The 10 seconds are dropped because
    // trigger 3 is a level, not an edge.
    QTest::newRow("input 1 or input 2, output1, status message")
        << command({{"index", 5}, {"inputLevel", 3}, {"setLockTime", 60}, {"continueForSec", 10}}, out1, status)
        << QStringList{"input1 3 0 60", "input2 3 0 60", "output1 level 1 100/2000/5/6",
                       "message @status message@", "head 1 0 84 5"};
    // Condition index 0 gives a disabled head alone. The output request is left out too, although
    // the action is filled in.
    QTest::newRow("empty command ignores its actions")
        << command({{"index", 0}}, out1) << QStringList{"head 0 0 0 0"};
    QTest::newRow("no condition map") << QVariantMap{{"saveToDev", true}} << QStringList{"head 0 0 0 0"};
    QTest::newRow("time 07:30 on day 2") << command({{"index", 1}, {"timeisTime", "07:30"}, {"timeisDay", 2}})
                                         << QStringList{"time 7:30 day 2", "head 1 800 0 0"};
    // A missing minute and a missing day both become 0.
    QTest::newRow("time without colon") << command({{"index", 1}, {"timeisTime", "7"}})
                                        << QStringList{"time 7:0 day 0", "head 1 800 0 0"};
    // The duration belongs to edge trigger 0. The next row gives the same 10 seconds with level
    // trigger 3, and they go out as 0.
    QTest::newRow("input1 edge keeps duration") << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", 10}})
                                                << QStringList{"input1 0 10 0", "head 1 2 0 0"};
    QTest::newRow("input1 level drops duration") << command({{"index", 3}, {"inputLevel", 3}, {"continueForSec", 10}})
                                                 << QStringList{"input1 3 0 0", "head 1 4 0 0"};
    // Input 2 uses the bits of input 1 moved up by five: low is 0x8 for input 1 and 0x100 for
    // input 2.
    QTest::newRow("input2 low") << command({{"index", 4}, {"inputLevel", 4}})
                                << QStringList{"input2 4 0 0", "head 1 100 0 0"};
    // "Or" (5) needs one input: the any-mask; "and" (6) needs both: the all-mask.
    QTest::newRow("input 1 or input 2, either edge") << command({{"index", 5}, {"inputLevel", 2}})
                                                     << QStringList{"input1 2 0 0", "input2 2 0 0", "head 1 0 210 0"};
    QTest::newRow("input 1 and input 2, either edge") << command({{"index", 6}, {"inputLevel", 2}})
                                                      << QStringList{"input1 2 0 0", "input2 2 0 0", "head 1 210 0 0"};
    QTest::newRow("input 1 and input 2, high level") << command({{"index", 6}, {"inputLevel", 3}, {"setLockTime", 9}})
                                                     << QStringList{"input1 3 0 9", "input2 3 0 9", "head 1 84 0 0"};
    // The input request still carries the 7 and the head stays enabled, but no condition bit is
    // set.
    QTest::newRow("unknown trigger sets no bit") << command({{"index", 3}, {"inputLevel", 7}})
                                                 << QStringList{"input1 7 0 0", "head 1 0 0 0"};
    // Restart is 0x8 and alarm 0x10, together 0x18. Neither needs a request of its own, so only
    // the head goes out.
    QTest::newRow("signal weak, restart, alarm") << command({{"index", 2}}, {{"index", 6}}, {{"index", 3}})
                                                 << QStringList{"head 1 1000 0 18"};
    QTest::newRow("message received") << command({{"index", 7}, {"ussd", "open"}})
                                      << QStringList{"trigger open", "head 1 400 0 0"};
    QTest::newRow("device restarts") << command({{"index", 8}}) << QStringList{"head 1 2000 0 0"};
    // Status 2 uses both thresholds, and they may come as a number or as text. The next row, with
    // status 0, sends the lower one as 0.
    QTest::newRow("analog within") << command({{"index", 9}, {"analogStatus", 2}, {"aboveValue", 1.5}, {"belowValue", "3.25"},
                                              {"setLockTime", 7}, {"continueForSecAnalog", 9}})
                                   << QStringList{"analog1 2 lock 7 for 9 1.5 3.25", "head 1 4000 0 0"};
    QTest::newRow("analog above drops below") << command({{"index", 10}, {"analogStatus", 0}, {"aboveValue", 1.5},
                                                         {"belowValue", 3.25}})
                                              << QStringList{"analog2 0 lock 0 for 0 1.5 0", "head 1 8000 0 0"};
    // Status 3 uses only the lower threshold, so the upper one goes out as 0. Channels start at
    // 0x10000 for channel 1 and double from there: channel 3 is 0x40000 and channel 8 is 0x800000.
    QTest::newRow("modbus channel 3 below") << command({{"index", 11}, {"mudbusChannelStatus", "3"}, {"mudbusStatus", 3},
                                                       {"aboveValue", 1}, {"belowValue", 2}, {"continueForSecMudbus", 4},
                                                       {"setLockTime", 5}})
                                            << QStringList{"modbus3 3 for 4 lock 5 0 2", "head 1 40000 0 0"};
    // Channel 9 is past the last channel bit. Its request is still made, but the condition mask
    // stays 0.
    QTest::newRow("modbus channel 9 has no bit") << command({{"index", 11}, {"mudbusChannelStatus", 9}, {"mudbusStatus", 1}})
                                                 << QStringList{"modbus9 1 for 0 lock 0 0 0", "head 1 0 0 0"};
    // Output2 is 0x2, restart 0x8 and alarm 0x10, which makes 0x1a. The order of the slots does
    // not matter to the mask.
    QTest::newRow("output2, alarm, restart") << command({{"index", 2}}, {{"index", 5}, {"level", 2}}, {{"index", 3}},
                                                        {{"index", 6}})
                                             << QStringList{"output2 level 4 0/0/0/0", "head 1 1000 0 1a"};
    // Both texts are sent in slot order, but they share the single action bit 0x4.
    QTest::newRow("two messages, the later stays") << command({{"index", 8}}, {{"index", 2}, {"ussd", "A"}},
                                                              {{"index", 2}, {"ussd", "B"}})
                                                   << QStringList{"message A", "message B", "head 1 2000 0 4"};
    // Whole numbers are accepted however they are written, including a text with ".0".
    QTest::newRow("durations as floats and texts") << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", 1234.0},
                                                              {"setLockTime", "1500.0"}})
                                                   << QStringList{"input1 0 1234 1500", "head 1 2 0 0"};
}

void TestCommandCodec::plan()
{
    QFETCH(QVariantMap, map);
    QFETCH(QStringList, requests);
    // Starts as a non-null text, so the check below proves that plan() clears the pointer when
    // everything fits.
    const char *misfit = "none";
    QCOMPARE(summary(CommandCodec::plan(map, &misfit)), requests);
    QVERIFY(!misfit);
}

// A value the device cannot hold as given names its setting, and the
// command is not to be sent: nothing is rounded, cut or re-encoded.
void TestCommandCodec::planRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("setting");
    QTest::newRow("duration with a fraction") << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", 1234.6}})
                                              << "Continue Time";
    // This is 2 to the power of 32, one more than the largest value 32 bits can hold.
    QTest::newRow("lockout past 32 bits") << command({{"index", 3}, {"inputLevel", 0}, {"setLockTime", "4294967296"}})
                                          << "Lockout Time";
    QTest::newRow("trigger text in Chinese") << command({{"index", 7}, {"ussd", QString::fromUtf8("\u6cf5\u7ad9")}})
                                             << "Message Text";
    // Every character fits Latin-1 here, so the length alone is the reason for the refusal.
    QTest::newRow("trigger text of 254 bytes") << command({{"index", 7}, {"ussd", QString(254, QLatin1Char('t'))}})
                                               << "Message Text";
    QTest::newRow("message text in Chinese") << command({{"index", 8}}, {{"index", 2}, {"ussd", QString::fromUtf8("\u6cf5")}})
                                             << "Message Text";
    QTest::newRow("output delay as text") << command({{"index", 8}}, {{"index", 4}, {"level", 0}, {"delay", "ten"}})
                                          << "Delay Time";
    QTest::newRow("hour 25") << command({{"index", 1}, {"timeisTime", "25:00"}}) << "Time";
    QTest::newRow("minute 60") << command({{"index", 1}, {"timeisTime", "12:60"}}) << "Time";
    QTest::newRow("threshold not a number") << command({{"index", 9}, {"analogStatus", 0}, {"aboveValue", "high"}})
                                            << "Threshold";
    // Unlike channel 9 in plan_data(), which is sent without a bit, 256 no longer fits in one byte
    // and is refused.
    QTest::newRow("Modbus channel 256") << command({{"index", 11}, {"mudbusChannelStatus", 256}}) << "Modbus Channel";
}

void TestCommandCodec::planRefusesWhatDoesNotFit()
{
    QFETCH(QVariantMap, map);
    QFETCH(QString, setting);
    // Starts as null, the reverse of plan(), so that a name found afterwards was set by the call.
    const char *misfit = nullptr;
    CommandCodec::plan(map, &misfit);
    QVERIFY(misfit);
    QCOMPARE(QString::fromLatin1(misfit), setting);
    // Latin-1 texts that fit go as their Latin-1 bytes.
    const QVariantMap accented = command({{"index", 7}, {"ussd", QString::fromUtf8("Pumpe S\u00fcd")}});
    // Reuses the pointer that still names the last refusal, so a successful call has to clear it.
    const QVector<CommandCodec::Request> r = CommandCodec::plan(accented, &misfit);
    QVERIFY(!misfit);
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // the "d" would become part of it.
    QCOMPARE(r.first().text, QByteArray("Pumpe S\xfc" "d"));
}

void TestCommandCodec::integerForms_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<uint>("expected");
    QTest::newRow("int") << QVariant(60) << 60u;
    QTest::newRow("text") << QVariant("60") << 60u;
    // Nothing is rounded: a fraction has no value.
    QTest::newRow("float with a fraction") << QVariant(1234.6) << 0u;
    QTest::newRow("text with fraction") << QVariant("1234.6") << 0u;
    QTest::newRow("whole float") << QVariant(1234.0) << 1234u;
    // The point in the text does not matter, only the value: 1.5e3 is 1500 and therefore whole.
    QTest::newRow("exponent text") << QVariant("1.5e3") << 1500u;
    QTest::newRow("not a number") << QVariant("abc") << 0u;
    // A missing value gives 0, just as unreadable text and fractions do, so the result alone does
    // not tell them from a real 0.
    QTest::newRow("missing") << QVariant() << 0u;
    // Larger than a signed 32-bit integer can hold (2147483647), so the conversion must not pass
    // through int.
    QTest::newRow("unsigned from a read") << QVariant(uint(4000000000u)) << 4000000000u;
}

void TestCommandCodec::integerForms()
{
    QFETCH(QVariant, value);
    QFETCH(uint, expected);
    QCOMPARE(uint(integer(value)), expected);
}

void TestCommandCodec::conditionMatch_data()
{
    QTest::addColumn<uint>("all");
    QTest::addColumn<uint>("any");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("channel");
    QTest::newRow("time") << 0x800u << 0u << 1 << 0;
    QTest::newRow("message") << 0x400u << 0u << 7 << 0;
    QTest::newRow("input1 high") << 0x4u << 0u << 3 << 0;
    QTest::newRow("input2 change") << 0x200u << 0u << 4 << 0;
    // Low is 0x8 for input 1 and 0x100 for input 2. Both bits in the all-mask mean "and", index 6,
    // while the same kind of pair in the any-mask means "or", index 5.
    QTest::newRow("input 1 and input 2 low") << 0x108u << 0u << 6 << 0;
    QTest::newRow("input 1 and input 2 rising") << 0x42u << 0u << 6 << 0;
    QTest::newRow("signal") << 0x1000u << 0u << 2 << 0;
    QTest::newRow("restart") << 0x2000u << 0u << 8 << 0;
    QTest::newRow("analog2") << 0x8000u << 0u << 10 << 0;
    // The channel is worked out from the position of the bit. In the rows for other conditions it
    // is 0.
    QTest::newRow("channel 3") << 0x40000u << 0u << 11 << 3;
    QTest::newRow("channel 8") << 0x800000u << 0u << 11 << 8;
    QTest::newRow("input 1 or input 2 high") << 0u << 0x84u << 5 << 0;
    QTest::newRow("input 1 or input 2 change") << 0u << 0x210u << 5 << 0;
    // Two triggers of the same input have no counterpart among the conditions, so the index falls
    // back to 0, the empty command.
    QTest::newRow("two input1 bits") << 0x3u << 0u << 0 << 0;
    // A single bit in the any-mask is not matched either, because "or" needs one bit from each
    // input.
    QTest::newRow("any mask not a pair") << 0u << 0x4u << 0 << 0;
}

void TestCommandCodec::conditionMatch()
{
    QFETCH(uint, all);
    QFETCH(uint, any);
    QFETCH(int, index);
    QFETCH(int, channel);
    const ConditionMatch m = matchCondition(all, any);
    QCOMPARE(m.index, index);
    QCOMPARE(m.channel, channel);
}

void TestCommandCodec::actionSlots_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("none") << 0u << QVector<int>{};
    // Bits are read from the lowest up: 0x2 is output2 (5), 0x8 restart (6) and 0x10 alarm (3).
    QTest::newRow("0x1a") << 0x1Au << QVector<int>{5, 6, 3};
    // All five actions are set but a command has three slots, so the lowest three bits win:
    // output1, output2 and the message.
    QTest::newRow("0x1f keeps three") << 0x1Fu << QVector<int>{4, 5, 2};
    // The mask does not record which slot an action came from, so output1 comes before the alarm
    // whatever the order was when sent.
    QTest::newRow("alarm and output1 in fixed order") << 0x11u << QVector<int>{4, 3};
}

void TestCommandCodec::actionSlots()
{
    QFETCH(uint, mask);
    QFETCH(QVector<int>, expected);
    QCOMPARE(CommandCodec::actionSlots(mask), expected);
}

void TestCommandCodec::outputLevels()
{
    // The map's level is the position and the device's byte the entry. Levels 0 and 1 are swapped
    // and level 2 is byte 4.
    const uint8_t bytes[] = {1, 0, 4, 3};
    for (int level = 0; level < 4; ++level) {
        QCOMPARE(levelByte(level), bytes[level]);
        QCOMPARE(levelFromByte(bytes[level]), level);
    }
    // Bytes without a level give -1, which callers must check before using the result as an index.
    QCOMPARE(levelFromByte(2), -1);
    QCOMPARE(levelFromByte(9), -1);
}

void TestCommandCodec::outputMapOfLevelTwo()
{
    OutputAction v;
    // This is the device's byte, not the map's level. Byte 2 has no level, so the map leaves that
    // key out and files the duration under "durationWF" instead.
    v.level = 2;
    v.duration = 5;
    v.delay = 0;
    const QVariantMap map = outputMap(ACTION_OUTPUT1, v);
    QVERIFY(!map.contains("level"));
    QVERIFY(!map.contains("duration"));
    QCOMPARE(map.value("durationWF").toUInt(), 5u);
    // Byte 1 is level 0 in the map, and the duration is back under its usual key.
    v.level = 1;
    const QVariantMap plain = outputMap(ACTION_OUTPUT2, v);
    QCOMPARE(plain.value("level").toInt(), 0);
    QCOMPARE(plain.value("duration").toUInt(), 5u);
    QCOMPARE(plain.value("index").toInt(), int(ACTION_OUTPUT2));
}

// No application object is created, so the codec functions tested here have to work without one.
QTEST_APPLESS_MAIN(TestCommandCodec)
#include "tst_commandcodec.moc"
