// The command list's widget-free rules: the sentence of a command, the
// packing of frames into SMS lines, the ".txt" text, the base name of a
// chosen file, and the list's own forms (normal form, device read rows).

#include "pages/commands/core/commanddescription.h"
#include "pages/commands/core/commandfiles.h"
#include "pages/commands/core/commandmap.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using Commands::CommandNames;

namespace {

// The editor's lists as it fills them for a cellular controller, fixed here.
CommandNames editorNames()
{
    CommandNames n;
    // The texts are matched to the last blank: the one ending "The device restarts " is why the
    // expected sentences have two blanks before the comma.
    n.conditions = {{1, "Time(0 time zone)"}, {2, "The signal is weak"},
                    {3, "Digital Input1"},    {4, "Digital Input2"},
                    {5, "Digital Input1 or Digital Input2"}, {6, "Digital Input1 and Digital Input2"},
                    {7, "Received an message"}, {8, "The device restarts "},
                    {9, "Analog1"},           {10, "Analog2"},
                    {11, "Channel"}};
    const QHash<int, QString> actions{{1, "Send a status message"}, {2, "Send a custom message"},
                                      {3, "Send an alarm"},         {4, "Output1"},
                                      {5, "Output2"},               {6, "Restart the device"}};
    // The reference matters: a copy would leave the three slots without names.
    for (auto &slot : n.actions)
        slot = actions;
    // Only the first slot gets an entry for code 0, with an empty text; the other two lack the
    // code. Either way "no action" must add no words to the sentence.
    n.actions[0].insert(0, QString());
    // Channel numbers start at 1, so 1 is Lift, 2 is Pump and 5 has no name.
    n.channels = QStringList{"Lift", "Pump"};
    return n;
}

// Parts left out become empty maps, not missing keys. The last argument holds the units of the
// output times, which are stored apart from the actions.
QVariantMap command(const QVariantMap &condition, const QVariantMap &a1 = {}, const QVariantMap &a2 = {},
                    const QVariantMap &a3 = {}, const QVariantMap &units = {})
{
    return {{"if_cbx", condition}, {"then1_cbx", a1}, {"then2_cbx", a2}, {"then3_cbx", a3}, {"outputmap", units}};
}

// n frames of the given lengths, as the command write hands them over:
// "\n" and the frame's bytes in hexadecimal each.
QString hexFrames(const QList<int> &lengths, QList<QByteArray> *frames)
{
    // The same frames leave in two forms: as hexadecimal text for the packer, and as raw bytes in
    // *frames to compare its result with. A frame of 21 bytes adds 1 + 42 characters to the text.
    QString text;
    int seed = 1;
    for (int length : lengths) {
        QByteArray frame(length, '\0');
        // The seed gives each frame its own bytes (the second one starts from 37 for seed 1, from
        // 74 for seed 2), so frames that are swapped or repeated show up in the comparison. The
        // mask keeps the sum within one byte.
        for (int i = 0; i < length; ++i)
            frame[i] = char((seed * 37 + i * 11) & 0xff);
        // The first and last byte are set after the pattern, which would overwrite them otherwise.
        // A length of at least 1 is needed.
        frame[0] = frame[length - 1] = char(0x7e);
        ++seed;
        frames->append(frame);
        text += '\n' + QString::fromLatin1(frame.toHex());
    }
    return text;
}

} // namespace

// Each function with a _data partner runs once per row of it; the others run once. No fixture is
// shared: every test builds its own names, frames, lists or temporary folder, so their order does
// not matter.
class TestCommandCore : public QObject
{
    Q_OBJECT

private slots:
    void description_data();
    void description();
    void descriptionReadsNamesAtRendering();
    void packing_data();
    void packing();
    void eightEmptyCommands();
    void smsFileText_data();
    void smsFileText();
    void baseName_data();
    void baseName();
    void timeText_data();
    void timeText();
    void normalForm_data();
    void normalForm();
    void deviceReadRows();
    void shortDeviceRead_data();
    void shortDeviceRead();
};

void TestCommandCore::description_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("text");

    // Times are in milliseconds and a unit code picks how they show: 0 is seconds, 1 milliseconds,
    // 2 minutes. So 5000 with 0 gives 5s and 60000 with 2 gives 1min. Slot three holds code 0 and
    // adds no line.
    QTest::newRow("the worked example, four lines")
        << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", 5000}, {"inputContinueUnit", 0},
                    {"setLockTime", 60000}, {"locktimeUnit", 2}},
                   {{"index", 4}, {"level", 0}, {"duration", 10000}}, {{"index", 1}}, {{"index", 0}},
                   {{"durationUnit1", 0}})
        << "If digital input1 goes active (rising edge-triggered)and remaining active for longer than 5s,\n"
           "then output1 will be activate and it will last for 10s.\n"
           "and send a status message\n"
           "and it will not allowed to trigger again until 1min has elapsed.";
    // The condition decides alone: with code 0 the valid output action is not described either.
    QTest::newRow("no condition: empty, whatever the actions")
        << command({{"index", 0}}, {{"index", 4}, {"level", 0}}) << QString();
    QTest::newRow("no condition map at all") << QVariantMap() << QString();
    QTest::newRow("no action, no lock-out: two lines, no period")
        << command({{"index", 3}, {"inputLevel", 0}}, {{"index", 0}}, {{"index", 0}}, {{"index", 0}})
        << "If digital input1 goes active (rising edge-triggered),\nthen  ";
    QTest::newRow("time on every day")
        << command({{"index", 1}, {"timeisDay", 0}, {"timeisTime", "07:30"}}, {{"index", 6}})
        << "If time(0 time zone) is every day at 07:30,\nthen restart the device ";
    // Day 9 has no word, so the sentence keeps a gap of two blanks. Describing a command never
    // refuses it; that belongs to the checks made elsewhere.
    QTest::newRow("time on a day the list lacks")
        << command({{"index", 1}, {"timeisDay", 9}, {"timeisTime", "23:59"}}, {{"index", 3}})
        << "If time(0 time zone) is  at 23:59,\nthen send an alarm ";
    QTest::newRow("signal weak keeps its blank before the comma")
        << command({{"index", 2}}, {{"index", 2}, {"ussd", "not shown"}})
        << "If the signal is weak ,\nthen send a custom message ";
    // The values are texts here and must read like numbers. Unit 1 leaves 250 as it is.
    QTest::newRow("or of two inputs, falling edge held in milliseconds")
        << command({{"index", 5}, {"inputLevel", 1}, {"continueForSec", "250"}, {"inputContinueUnit", "1"}},
                   {{"index", 1}})
        << "If digital input1 or digital input2 goes inactive (falling edge-triggered)and remaining inactive for "
           "longer than 250ms,\nthen send a status message ";
    QTest::newRow("and of two inputs, level trigger")
        << command({{"index", 6}, {"inputLevel", 4}}, {{"index", 3}})
        << "If digital input1 and digital input2 is inactive (low level triggered),\nthen send an alarm ";
    // No unit is stored with the hold time, which then counts as unit 0: 3000 shows as 3s.
    QTest::newRow("any edge keeps the state word inactive")
        << command({{"index", 4}, {"inputLevel", 2}, {"continueForSec", 3000}}, {{"index", 3}})
        << "If digital input2 changes state(trigger on rising or falling edge)and remaining inactive for longer "
           "than 3s,\nthen send an alarm ";
    // Each family of conditions has its own hold time and unit keys; this one uses the analog
    // pair. 1500 / 1000 gives 1.5, so the division must keep its fraction.
    QTest::newRow("analog within, held 1.5 s")
        << command({{"index", 9}, {"analogStatus", 2}, {"belowValue", "10"}, {"aboveValue", "20"},
                    {"continueForSecAnalog", 1500}, {"inputContinueAnalogUnit", 0}},
                   {{"index", 3}})
        << "If the value of the analog1 within 10 to 20 for longer than 1.5s,\nthen send an alarm ";
    // Comparison 1 uses the lower threshold alone; the stored upper value of 9 must not appear.
    QTest::newRow("analog below")
        << command({{"index", 10}, {"analogStatus", 1}, {"belowValue", "3.25"}, {"aboveValue", "9"}}, {{"index", 3}})
        << "If the value of the analog2 below 3.25,\nthen send an alarm ";
    QTest::newRow("analog of an unknown comparison")
        << command({{"index", 10}, {"analogStatus", 7}}, {{"index", 3}})
        << "If analog2 ,\nthen send an alarm ";
    QTest::newRow("Modbus false with a hold: two blanks, and Lift shows as lIft")
        << command({{"index", 11}, {"mudbusChannelStatus", "1"}, {"mudbusStatus", 0}, {"continueForSecMudbus", 5000},
                    {"inputContinueMudbusUnit", 0}},
                   {{"index", 3}})
        << "If the value of lIft is false  continuing for 5s,\nthen send an alarm ";
    // The channel is a number here and a text in the row before, and both must find the name. The
    // thresholds show as spelled, so 1.00 does not become 1.
    QTest::newRow("Modbus between on channel 2")
        << command({{"index", 11}, {"mudbusChannelStatus", 2}, {"mudbusStatus", 4}, {"belowValue", "1.00"},
                    {"aboveValue", "2.50"}},
                   {{"index", 3}})
        << "If the value of pump is between 1.00 and 2.50,\nthen send an alarm ";
    QTest::newRow("Modbus on a channel the list lacks")
        << command({{"index", 11}, {"mudbusChannelStatus", 5}, {"mudbusStatus", 1}}, {{"index", 3}})
        << "If the value of  is true ,\nthen send an alarm ";
    QTest::newRow("output following the input with a counter")
        << command({{"index", 8}}, {{"index", 4}, {"level", 3}, {"durationWF", 2000}})
        << "If the device restarts  ,\nthen output1 will follow the input to change2s ";
    // The two outputs take their units from different keys: 2000 with outputDelayUnit1 at 0 gives
    // 2s, and 90000 with durationUnit2 at 2 gives 90000 / 60000 = 1.5min. The third action starts
    // a new line without "and".
    QTest::newRow("three actions: delay, duration in minutes, alarm")
        << command({{"index", 8}}, {{"index", 4}, {"level", 1}, {"delay", 2000}},
                   {{"index", 5}, {"level", 2}, {"duration", 90000}}, {{"index", 3}},
                   {{"outputDelayUnit1", 0}, {"durationUnit2", 2}})
        << "If the device restarts  ,\nthen output1 will be de-activate  in 2s.\n"
           "and output2 will change stateand it will last for 1.5min.\nsend an alarm.";
    // Output2 stands in the first slot and still takes its unit from outputDelayUnit2: the number
    // in a unit key follows the output, not the slot. The two waveform times have no unit key here
    // and show in seconds.
    QTest::newRow("delay of 90000 ms in minutes, waveform")
        << command({{"index", 8}}, {{"index", 5}, {"level", 0}, {"delay", 90000}, {"high", 500}, {"low", 1500}},
                   {}, {}, {{"outputDelayUnit2", 2}})
        << "If the device restarts  ,\nthen output2 will be activate  in 1.5min with activate 0.5s and de-activate 1.5s ";
    QTest::newRow("lock-out in milliseconds")
        << command({{"index", 8}, {"setLockTime", 5000}, {"locktimeUnit", 1}}, {{"index", 3}})
        << "If the device restarts  ,\nthen send an alarm \nand it will not allowed to trigger again until 5000ms has elapsed.";
    // The two lock-out units disagree on purpose. A set analog hold time selects
    // locktimeAnalogUnit even though the condition is a digital input, so 120000 shows as 2min and
    // not as 120000ms.
    QTest::newRow("lock-out unit of the analog family when an analog hold is set")
        << command({{"index", 3}, {"setLockTime", 120000}, {"locktimeUnit", 1}, {"locktimeAnalogUnit", 2},
                    {"continueForSecAnalog", 1}},
                   {{"index", 3}})
        << "If digital input1 goes active (rising edge-triggered),\nthen send an alarm \n"
           "and it will not allowed to trigger again until 2min has elapsed.";
    // Unit 7 is none of the three, so both the number and its word are left out instead of showing
    // 5000 in a guessed unit.
    QTest::newRow("unknown unit gives an empty value and word")
        << command({{"index", 8}, {"setLockTime", 5000}, {"locktimeUnit", 7}}, {{"index", 3}})
        << "If the device restarts  ,\nthen send an alarm \nand it will not allowed to trigger again until  has elapsed.";
    // The editor stores times as floats: 20 minutes must not show as 1.2e+06.
    QTest::newRow("times stored as floats of a million and more")
        << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", QVariant(float(1200000))},
                    {"inputContinueUnit", 2}, {"setLockTime", QVariant(float(3600000))}, {"locktimeUnit", 2}},
                   {{"index", 4}, {"level", 0}, {"duration", QVariant(float(1500000))}}, {}, {}, {{"durationUnit1", 0}})
        << "If digital input1 goes active (rising edge-triggered)and remaining active for longer than 20min,\n"
           "then output1 will be activate and it will last for 1500s \n"
           "and it will not allowed to trigger again until 60min has elapsed.";
    // A command file gives back nothing but texts, so codes, times and units must all be converted
    // on use. The message texts never enter the sentence.
    QTest::newRow("values as a command file holds them: all text")
        << command({{"index", "7"}, {"ussd", "a, b"}, {"setLockTime", "1200000"}, {"locktimeUnit", "2"}},
                   {{"index", "2"}, {"ussd", "@home"}})
        << "If received an message ,\nthen send a custom message \n"
           "and it will not allowed to trigger again until 20min has elapsed.";
}

void TestCommandCore::description()
{
    QFETCH(QVariantMap, map);
    QFETCH(QString, text);
    // The comparison is exact, so blanks, line breaks and the closing period are part of what is
    // tested.
    QCOMPARE(Commands::describeCommand(map, editorNames()), text);
}

void TestCommandCore::descriptionReadsNamesAtRendering()
{
    // Another model's lists give other names for the same codes.
    CommandNames names = editorNames();
    // Only the names change between the two renderings, not the map. A command stores codes, so a
    // sentence kept from one model would be wrong for another and has to be built anew.
    names.conditions.insert(3, "DI1");
    // The command has its output in the first slot, so only that slot's names need the change.
    names.actions[0].insert(4, "Relay");
    const QVariantMap map = command({{"index", 3}, {"inputLevel", 3}}, {{"index", 4}, {"level", 0}});
    QCOMPARE(Commands::describeCommand(map, names),
             QStringLiteral("If di1 is active (high level triggered),\nthen relay will be activate "));
    // With no names at all the lookups must give empty text; the sentence keeps its shape with
    // gaps.
    QCOMPARE(Commands::describeCommand(map, CommandNames()),
             QStringLiteral("If  is active (high level triggered),\nthen  will be activate "));
}

// Base64 turns n bytes into 4 characters for every 3 begun: 93 bytes give 124 and 94 give 128.
// With a limit of 126 characters, a line of several frames therefore holds 93 bytes at most.
void TestCommandCore::packing_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<int>>("framesPerLine");
    QTest::addColumn<QList<int>>("lineLengths");
    QTest::newRow("no frame") << QList<int>{} << QList<int>{} << QList<int>{};
    // Four frames are 84 bytes or 112 characters; a fifth would make 105 bytes or 140 characters.
    QTest::newRow("ten frames of 21 bytes: 4, 4, 2") << QList<int>{21, 21, 21, 21, 21, 21, 21, 21, 21, 21}
                                                     << QList<int>{4, 4, 2} << QList<int>{112, 112, 56};
    QTest::newRow("three frames of 31 bytes fill one line") << QList<int>{31, 31, 31} << QList<int>{3}
                                                            << QList<int>{124};
    QTest::newRow("one frame of 93 bytes") << QList<int>{93} << QList<int>{1} << QList<int>{124};
    // A frame is never split, so one that is too long alone still goes out as a line of 128
    // characters, and nothing is added to it.
    QTest::newRow("a frame of 94 bytes has its own line") << QList<int>{94, 21} << QList<int>{1, 1}
                                                          << QList<int>{128, 28};
    QTest::newRow("a long frame between two short ones") << QList<int>{21, 94, 21} << QList<int>{1, 1, 1}
                                                         << QList<int>{28, 128, 28};
    // 90 + 5 = 95 bytes would need 128 characters, so the short frame moves on to a line of its
    // own.
    QTest::newRow("a frame that would pass 126 starts the next line") << QList<int>{90, 5} << QList<int>{1, 1}
                                                                      << QList<int>{120, 8};
    // 47 + 47 = 94 bytes need 128 characters, one group too many, while 47 + 46 = 93 need 124. The
    // second frame therefore joins the third and not the first.
    QTest::newRow("94 bytes of two frames do not fit") << QList<int>{47, 47, 46} << QList<int>{1, 2}
                                                       << QList<int>{64, 124};
}

void TestCommandCore::packing()
{
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, framesPerLine);
    QFETCH(QList<int>, lineLengths);
    QList<QByteArray> frames;
    const QString hex = hexFrames(lengths, &frames);

    const QString chunks = CommandFiles::packSmsChunks(hex);
    QStringList lines = chunks.split('\n');
    // Splitting behind the last line break leaves one empty piece, which is taken off here.
    // Without frames the text is empty and that piece is the only one, so no line remains.
    QCOMPARE(lines.takeLast(), QString());  // every chunk ends with "\n"
    // This has to come before the loop, which indexes the expected values by line.
    QCOMPARE(lines.size(), framesPerLine.size());
    int next = 0;
    for (int l = 0; l < lines.size(); ++l) {
        QCOMPARE(lines.at(l).size(), lineLengths.at(l));
        QByteArray expected;
        // The frames of a line are joined as raw bytes and encoded once. Encoding each one alone
        // would give other lengths: 47 and 46 bytes would take 64 + 64 characters instead of 124.
        for (int f = 0; f < framesPerLine.at(l); ++f)
            expected += frames.at(next++);
        QCOMPARE(QByteArray::fromBase64(lines.at(l).toLatin1()), expected);
        // The semicolon divides password and chunk in the SMS text, so a chunk must not contain
        // one.
        QVERIFY(!lines.at(l).contains(';'));
    }
    // Every frame was used, none lost at the end.
    QCOMPARE(next, frames.size());
}

void TestCommandCore::eightEmptyCommands()
{
    // The frames of a command write of 8 empty commands: each a head record
    // with enable 0 and every mask 0.
    QString hex;
    // Each frame has 5 fixed bytes, the command number, 14 zero bytes and the closing 7e, 21 in
    // all. The number is written in decimal, which equals hexadecimal only up to 9; 8 commands
    // stay below that.
    for (int n = 1; n <= 8; ++n)
        hex += QStringLiteral("\n7e05150005%1").arg(n, 2, 10, QLatin1Char('0')) + QString(28, '0') + "7e";
    const QString chunks = CommandFiles::packSmsChunks(hex);
    QCOMPARE(chunks, QStringLiteral("fgUVAAUBAAAAAAAAAAAAAAAAAAB+fgUVAAUCAAAAAAAAAAAAAAAAAAB+"
                                    "fgUVAAUDAAAAAAAAAAAAAAAAAAB+fgUVAAUEAAAAAAAAAAAAAAAAAAB+\n"
                                    "fgUVAAUFAAAAAAAAAAAAAAAAAAB+fgUVAAUGAAAAAAAAAAAAAAAAAAB+"
                                    "fgUVAAUHAAAAAAAAAAAAAAAAAAB+fgUVAAUIAAAAAAAAAAAAAAAAAAB+\n"));
    // Two lines follow from 4 x 28 = 112 characters each. The text ends with two line breaks, so
    // splitting it gives two empty pieces more.
    const QStringList lines = CommandFiles::smsFileText(chunks, "123456").split('\n');
    QCOMPARE(lines.size(), 4);
    // Seven characters are the six of the password and the semicolon.
    QCOMPARE(lines.at(0).size(), 7 + 112);
    QVERIFY(lines.at(0).startsWith("123456;fgUVAAUB"));
    QVERIFY(lines.at(1).startsWith("123456;fgUVAAUF"));
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(3), QString());
}

void TestCommandCore::smsFileText_data()
{
    QTest::addColumn<QString>("chunks");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    // The closing empty line is written even without chunks, so the text is never quite empty.
    QTest::newRow("no chunk: one empty line") << "" << "123456" << "\n";
    QTest::newRow("two chunks") << "QUJD\nREVG\n" << "123456" << "123456;QUJD\n123456;REVG\n\n";
    // The semicolon stays without a password; the line keeps its two fields.
    QTest::newRow("empty password") << "QUJD\n" << "" << ";QUJD\n\n";
}

void TestCommandCore::smsFileText()
{
    QFETCH(QString, chunks);
    QFETCH(QString, password);
    QFETCH(QString, text);
    QCOMPARE(CommandFiles::smsFileText(chunks, password), text);
}

// Only one ".txt" at the very end goes, and only in lower case. Folder names must survive, so
// cutting at the first ".txt" or replacing all of them would point to another place.
void TestCommandCore::baseName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("base");
    QTest::newRow("trailing .txt") << "cmd.txt" << "cmd";
    QTest::newRow(".txt inside the name stays") << "a.txt.b" << "a.txt.b";
    QTest::newRow("upper case stays") << "CMD.TXT" << "CMD.TXT";
    QTest::newRow("another ending stays") << "x.dat" << "x.dat";
    QTest::newRow("a folder named .txt keeps its name") << "/home/u/plans.txt/cmd.txt" << "/home/u/plans.txt/cmd";
    QTest::newRow("folder .txt, no ending") << "/home/u/plans.txt/cmd" << "/home/u/plans.txt/cmd";
    QTest::newRow("only one ending goes") << "cmd.txt.txt" << "cmd.txt";
    QTest::newRow("cancelled") << "" << "";
}

void TestCommandCore::baseName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, base);
    QCOMPARE(CommandFiles::baseName(chosen), base);
}

void TestCommandCore::timeText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // A float of this size prints as 1.2e+06 in the usual six digits, hence the need for a
    // conversion of its own.
    QTest::newRow("float of 20 minutes") << QVariant(float(1200000)) << "1200000";
    QTest::newRow("double of an hour") << QVariant(3600000.0) << "3600000";
    // The nearest float to 1234.6 is about 1234.599976. The text must be formed with a float's
    // precision, or those extra digits would show.
    QTest::newRow("float with a fraction is not rounded") << QVariant(float(1234.6)) << "1234.6";
    QTest::newRow("text with a fraction is not rounded") << QVariant("1234.6") << "1234.6";
    QTest::newRow("int") << QVariant(60) << "60";
    // This is beyond the signed 32-bit limit of 2147483647, so a detour through int would spoil
    // it.
    QTest::newRow("unsigned from a device read") << QVariant(uint(4000000000u)) << "4000000000";
    QTest::newRow("exponent text of an older file") << QVariant("1.2e+06") << "1200000";
    QTest::newRow("decimal text") << QVariant("5000") << "5000";
    QTest::newRow("absent") << QVariant() << "";
    QTest::newRow("empty text") << QVariant("") << "";
    // What cannot be read as a number is handed back unchanged, so a later check can still quote
    // it.
    QTest::newRow("text that is no number stays") << QVariant("soon") << "soon";
}

void TestCommandCore::timeText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(Commands::timeText(value), text);
}

// The two forms differ in their marks: for the device a row keeps the mark it had, for a file
// every row gets one, even a row that said false.
void TestCommandCore::normalForm_data()
{
    QTest::addColumn<bool>("forFile");
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<bool>("saveToDev");
    QTest::newRow("device: an empty slot stays unmarked") << false << QVariantMap() << false;
    QTest::newRow("device: a deleted row stays marked") << false << QVariantMap{{"saveToDev", true}} << true;
    // A flag read from a file is text; it must come out as a real bool with the same meaning.
    QTest::newRow("device: text form of the flag") << false << QVariantMap{{"saveToDev", "true"}} << true;
    QTest::newRow("file: every row marked") << true << QVariantMap() << true;
    QTest::newRow("file: an unmarked read row marked") << true << QVariantMap{{"saveToDev", false}} << true;
}

void TestCommandCore::normalForm()
{
    QFETCH(bool, forFile);
    QFETCH(QVariantMap, before);
    QFETCH(bool, saveToDev);
    QVariantList list{before};
    // The list is changed in place, so the row is fetched again afterwards.
    Commands::toNormalForm(list, forFile);
    const QVariantMap after = list.at(0).toMap();
    for (const char *key : {"if_cbx", "then1_cbx", "then2_cbx", "then3_cbx", "outputmap"})
        QCOMPARE(after.value(key).type(), QVariant::Map);
    QCOMPARE(after.value("saveToDev").type(), QVariant::Bool);
    QCOMPARE(after.value("saveToDev").toBool(), saveToDev);
    QCOMPARE(after.value("isOnlyRkp").toBool(), forFile);
    // Five maps and two flags: the missing parts are filled in and nothing else is added.
    QCOMPARE(after.size(), 7);
}

void TestCommandCore::deviceReadRows()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("config.ini"), QSettings::IniFormat);
    // The group number is the row counted from 0, so these units belong to the second row and the
    // first has none.
    settings.setValue("TimeCbx1/locktimeUnit", 2);
    settings.setValue("TimeCbx1/durationUnit1", 1);
    // The values must reach the disk before SettingsFile is given the same path.
    settings.sync();
    const QVariantList received{
        QVariantMap{{"if_cbx", QVariantMap{{"index", 0}}}},
        QVariantMap{{"if_cbx", QVariantMap{{"index", 3}, {"setLockTime", uint(1200000)}}},
                    {"then1_cbx", QVariantMap{{"index", 4}}}, {"then2_cbx", QVariantMap()}, {"then3_cbx", QVariantMap()}},
    };
    const QVariantList rows = Commands::fromDeviceRead(received, SettingsFile(dir.filePath("config.ini")));
    QCOMPARE(rows.size(), 2);
    const QVariantMap first = rows.at(0).toMap();
    // A unit missing from the settings becomes an empty text, neither an absent key nor 0, which
    // would mean seconds.
    QCOMPARE(first.value("if_cbx").toMap().value("inputContinueUnit"), QVariant(QString()));
    QCOMPARE(first.value("outputmap").toMap().value("durationUnit1"), QVariant(QString()));
    const QVariantMap second = rows.at(1).toMap();
    QCOMPARE(second.value("if_cbx").toMap().value("locktimeUnit"), QVariant(QString("2")));
    QCOMPARE(second.value("if_cbx").toMap().value("setLockTime").toUInt(), 1200000u);
    QCOMPARE(second.value("outputmap").toMap().value("durationUnit1"), QVariant(QString("1")));
    QCOMPARE(second.value("then1_cbx").toMap().value("index").toInt(), 4);
    // Neither flag may appear: the row came from the device, and a mark would have it sent back
    // there.
    QVERIFY(!second.contains("saveToDev"));
    QVERIFY(!second.contains("isOnlyRkp"));
    // Two keys from the device and six units, a hold and a lock-out unit for each of the digital,
    // analog and Modbus families.
    QCOMPARE(second.value("if_cbx").toMap().size(), 2 + 6);
    QCOMPARE(second.value("outputmap").toMap().size(), 4);
}

void TestCommandCore::shortDeviceRead_data()
{
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("replaced");
    QTest::newRow("nothing") << 0 << 0;
    QTest::newRow("three rows") << 3 << 3;
    QTest::newRow("eight rows") << 8 << 8;
    // The list has eight slots; rows nine and ten have no place and must not make it grow.
    QTest::newRow("ten rows: the first eight") << 10 << 8;
}

void TestCommandCore::shortDeviceRead()
{
    QFETCH(int, received);
    QFETCH(int, replaced);
    // Old rows carry the key "row" and new ones "read", so each slot shows where its content came
    // from. With 3 rows received, slots 0 to 2 change and 3 to 7 keep theirs.
    QVariantList list;
    for (int i = 0; i < 8; ++i)
        list.append(QVariantMap{{"row", i}});
    QVariantList rows;
    for (int i = 0; i < received; ++i)
        rows.append(QVariantMap{{"read", i}});
    Commands::replaceReadRows(list, rows);
    QCOMPARE(list.size(), 8);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(list.at(i).toMap(), (i < replaced ? QVariantMap{{"read", i}} : QVariantMap{{"row", i}}));
}

// This main creates a QCoreApplication, so the test needs no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCommandCore)
#include "tst_commandcore.moc"
