// The checks a command list passes before it is written to a controller,
// against the core: the editor's rules on commands it never saw (opened from
// a file), and what the connected model offers.

#include "pages/commands/core/commandcheck.h"
#include "tests/commands/commandfixture.h"

#include <QtTest>

using CommandFixture::command;

// QVariant can only carry a type it knows, and the "profile" column and QFETCH both pass
// DeviceProfile through one. The macro has to stand at global scope, ahead of that first use.
Q_DECLARE_METATYPE(DeviceProfile)

namespace {

DeviceProfile analogCellular()
{
    DeviceProfile p;
    p.modelGroup = DeviceProfile::AnalogGroup;
    p.cloudModel = true;
    p.smsSupported = true;
    p.dataSupported = true;
    return p;
}

DeviceProfile serialGateway()
{
    DeviceProfile p;
    p.modelGroup = DeviceProfile::SerialGatewayGroup;
    p.smsSupported = true;
    return p;
}

// Without its mark a command counts as already on the device. The rows below use it to show that
// such a command is not judged itself but still takes part in the comparison of triggers.
QVariantMap read(const QVariantMap &condition, const QVariantMap &a1)
{
    QVariantMap c = command(condition, a1);
    c.remove("saveToDev");  // as a device read leaves it: not sent again
    return c;
}

} // namespace

// Qt Test calls firstRefused() once for each row of firstRefused_data(), which it finds by the
// _data suffix. A row that should pass expects row -1 and an empty message.
class TestCommandCheck : public QObject
{
    Q_OBJECT

private slots:
    void firstRefused_data();
    void firstRefused();
};

void TestCommandCheck::firstRefused_data()
{
    QTest::addColumn<DeviceProfile>("profile");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");
    // A plain valid action, so that in the rows using it the condition or another slot decides the
    // result.
    const QVariantMap output1{{"index", 4}, {"level", 0}, {"duration", 1000.0}};
    DeviceProfile scaled = analogCellular();
    scaled.analogLow1 = "8";
    scaled.analogHigh1 = "16.5";

    // The restart sits in the last slot behind a valid output action, so a check that stops at the
    // first action would miss it.
    QTest::newRow("restart in slot 3 on restart")
        << analogCellular() << QStringList() << QVariantList{command({{"index", 8}}, output1, {}, {{"index", 6}})}
        << 0 << "Failed to save,Improper operation.";
    // Both ends belong to the scale: 4 and 20 pass here, while 20.01 in the next row does not.
    QTest::newRow("threshold at the default scale's ends passes")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 9}, {"analogStatus", 2}, {"belowValue", "4"}, {"aboveValue", "20"}},
                                output1)}
        << -1 << QString();
    QTest::newRow("threshold past the default scale")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 9}, {"analogStatus", 0}, {"aboveValue", "20.01"}}, output1)} << 0
        << "Invalid value: the input's scale is 4 to 20 mA. Valid Range: 4 - 20.";
    // 12 and 6 both lie within 4 to 20, so only their order can cause the refusal.
    QTest::newRow("range that runs downwards")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 10}, {"analogStatus", 2}, {"belowValue", "12"}, {"aboveValue", "6"}},
                                output1)}
        << 0 << "Invalid value: the lower threshold must be below the upper one.";
    // 7.9 would pass on the default scale starting at 4. It fails only if the profile's own lower
    // end of 8 is used.
    QTest::newRow("threshold below the device's own scale")
        << scaled << QStringList()
        << QVariantList{command({{"index", 9}, {"analogStatus", 1}, {"belowValue", "7.9"}}, output1)} << 0
        << "Invalid value: the input's scale is 8 to 16.5 mA. Valid Range: 8 - 16.5.";
    // 24 x 60 x 60 x 1000 = 86400000 ms is the last value allowed; the next row goes one
    // millisecond further, on the lock-out instead of the hold time.
    QTest::newRow("a hold time of one day passes")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", "86400000"}}, output1)} << -1
        << QString();
    QTest::newRow("a lock-out of a day and a millisecond")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 3}, {"inputLevel", 0}, {"setLockTime", "86400001"}}, output1)} << 0
        << "Invalid value. Valid Range: 0 - 86400000 ms.";
    QTest::newRow("a time that is no number")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 8}}, {{"index", 4}, {"level", 0}, {"delay", "soon"}})} << 0
        << "Invalid value: \"soon\" is not a time in ms.";
    QTest::newRow("an input the analog model lacks")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 4}, {"inputLevel", 0}}, output1)} << 0
        << "This device does not support the condition of this command.";
    QTest::newRow("a second output the analog model lacks")
        << analogCellular() << QStringList() << QVariantList{command({{"index", 8}}, {{"index", 5}})} << 0
        << "This device does not support an action of this command.";
    QTest::newRow("a message action, offered once the editor rebuilds its lists")
        << analogCellular() << QStringList()
        << QVariantList{command({{"index", 8}}, {{"index", 2}, {"ussd", "gate open"}})} << -1 << QString();
    // Channels count from 1 in the condition. The names here equal the numbers, so 2 is found and
    // 3 in the next row is not.
    QTest::newRow("a channel the gateway has")
        << serialGateway() << QStringList{"1", "2"}
        << QVariantList{command({{"index", 11}, {"mudbusChannelStatus", "2"}, {"mudbusStatus", 1}}, output1)} << -1
        << QString();
    QTest::newRow("a channel the gateway does not have")
        << serialGateway() << QStringList{"1", "2"}
        << QVariantList{command({{"index", 11}, {"mudbusChannelStatus", "3"}, {"mudbusStatus", 1}}, output1)} << 0
        << "Please add channels.";
    QTest::newRow("a command read from the device is not judged")
        << analogCellular() << QStringList() << QVariantList{read({{"index", 8}}, {{"index", 6}})} << -1 << QString();
    // The empty slot between the two commands is skipped but keeps its number, so the refusal
    // names row 2, the later of the pair, and not the one read from the device.
    QTest::newRow("the same trigger as a command read from the device")
        << analogCellular() << QStringList()
        << QVariantList{read({{"index", 2}}, output1), QVariantMap(), command({{"index", 2}}, {{"index", 1}})} << 2
        << "You have already created a command with the same trigger condition.";
    QTest::newRow("a deleted command clears the device's")
        << analogCellular() << QStringList() << QVariantList{QVariantMap{{"saveToDev", true}}} << -1 << QString();
}

// The profile and channels become an offer through offeredBy(), and the whole list is checked
// against it. The message is compared first, so a wrong refusal shows its text.
void TestCommandCheck::firstRefused()
{
    QFETCH(DeviceProfile, profile);
    QFETCH(QStringList, channels);
    QFETCH(QVariantList, list);
    QFETCH(int, row);
    QFETCH(QString, message);
    const CommandCheck::Refusal refusal = CommandCheck::firstRefused(list, CommandCheck::offeredBy(profile, channels));
    QCOMPARE(refusal.message, message);
    QCOMPARE(refusal.row, row);
    // Rows count from 0 but the user sees them from 1: row 2 is reported as "Command NO.3: ...". A
    // passing list has no row to name.
    if (row >= 0)
        QCOMPARE(CommandCheck::refusalText(refusal), QStringLiteral("Command NO.%1: %2").arg(row + 1).arg(message));
}

QTEST_GUILESS_MAIN(TestCommandCheck)
#include "tst_commandcheck.moc"
