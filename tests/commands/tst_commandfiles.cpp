// The ".dat" command file: what the settings library writes for a list,
// what the reader makes of it again, the reader's INI rules against the
// settings library's own, and every file the reader refuses.

#include "pages/commands/core/commandfiles.h"
#include "pages/commands/core/commandini.h"
#include "pages/commands/core/commandmap.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets outputmap and both flags on every command so that the layout test can show that none of the
// three reaches the file.
QVariantMap command(const QVariantMap &condition, const QVariantMap &a1 = {}, const QVariantMap &a2 = {},
                    const QVariantMap &a3 = {}, const QVariantMap &units = {})
{
    return {{"if_cbx", condition}, {"then1_cbx", a1}, {"then2_cbx", a2}, {"then3_cbx", a3},
            {"outputmap", units},  {"saveToDev", true}, {"isOnlyRkp", true}};
}

// Eight commands as the editor and a device read leave them: ints, floats,
// unsigned values and texts, a comma in a text and texts starting with "@".
QVariantList fixture()
{
    // The order matters: tests look up commands by position, and the file numbers them from 1, so
    // the fourth entry here is "4\..." there.
    QVariantList list;
    list << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", QVariant(float(5000))},
                     {"setLockTime", QVariant(float(1200000))}, {"inputContinueUnit", 0}, {"locktimeUnit", 2}},
                    {{"index", 4}, {"level", 0}, {"delay", QVariant(float(0))}, {"duration", QVariant(float(3600000))},
                     {"durationWF", 0}, {"high", QVariant(float(0))}, {"low", QVariant(float(0))}},
                    {{"index", 1}}, {}, {{"durationUnit1", 2}});
    list << command({{"index", 7}, {"ussd", "open, now"}, {"setLockTime", 0}}, {{"index", 2}, {"ussd", "@home"}});
    // 4000000000 only fits an unsigned 32-bit value, and the message both starts and ends with
    // "@", of which only the first is special in an INI value.
    list << command({{"index", 9}, {"analogStatus", 2}, {"aboveValue", "20.5"}, {"belowValue", "3.25"},
                     {"continueForSecAnalog", uint(1500)}, {"setLockTime", uint(4000000000u)}},
                    {{"index", 1}, {"ussd", "@status message@"}});
    list << command({{"index", 11}, {"mudbusChannelStatus", "3"}, {"mudbusStatus", 4}, {"aboveValue", 2},
                     {"belowValue", 1}, {"continueForSecMudbus", QVariant(float(1234.6))}});
    list << command({{"index", 1}, {"timeisDay", 3}, {"timeisTime", "07:05"}}, {{"index", 6}});
    list << QVariantMap();  // an empty slot
    list << command({{"index", 0}});
    list << QVariantMap{{"saveToDev", true}};  // a deleted row
    return list;
}

// Latin-1 maps every byte to one character and back, so toLatin1() on the result gives the file's
// exact bytes.
QString read(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

// The file is opened without the Text flag, so line breaks reach the disk as given on every
// platform. QVERIFY returns from this helper alone; the calling test goes on but counts as failed.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A valid file of one command, with one value of the condition replaced.
QByteArray oneCommand(const QByteArray &conditionLines, const QByteArray &actionLines = "1\\index=4\n")
{
    // The size line is appended directly, so both arguments must end with a line break. The second
    // and third action arrays are left out, which the reader allows.
    return "[If_Action]\n" + conditionLines + "size=1\n[Then1_Action]\n" + actionLines + "size=1\n";
}

} // namespace

// Most tests go through datFileBytes() and parseDat() in memory; those about files use the shared
// temporary folder. The writing side is tested against the settings library's format, the reading
// side against the library itself and against single damaged values.
class TestCommandFiles : public QObject
{
    Q_OBJECT

private slots:
    void datLayout();
    void datReadsBackAsText();
    void lineEndsEitherWay();
    void savingTwiceKeepsOnlyTheSecond();
    void writeFailures();
    void iniRulesAsTheSettingsLibrary_data();
    void iniRulesAsTheSettingsLibrary();
    void textRoundTrip_data();
    void textRoundTrip();
    void fileError_data();
    void fileError();
    void accepted_data();
    void accepted();
    void openedCommands();

private:
    // One folder serves all test functions and is removed with the object. Files stay between
    // functions, so each needs names of its own.
    QTemporaryDir dir;
};

// The file is written with CR LF, as it travels between users' machines;
// the reader takes LF alone as well.
void TestCommandFiles::lineEndsEitherWay()
{
    const QByteArray crlf = CommandFiles::datFileBytes(fixture());
    QVERIFY(crlf.startsWith("[If_Action]\r\n"));
    // As many line feeds as CR LF pairs means that no line feed stands alone.
    QCOMPARE(crlf.count('\n'), crlf.count("\r\n"));
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    const CommandFiles::Opened a = CommandFiles::parseDat(crlf);
    const CommandFiles::Opened b = CommandFiles::parseDat(lf);
    QVERIFY2(a.ok, qPrintable(a.error));
    QVERIFY2(b.ok, qPrintable(b.error));
    // Checked besides the equality below, which two results with the same loss would also pass.
    QCOMPARE(a.count, 8);
    QCOMPARE(a.commands, b.commands);
}

void TestCommandFiles::datLayout()
{
    const QString path = dir.filePath("layout.dat");
    QVERIFY(CommandFiles::writeDatFile(path, fixture()));
    // Line ends are lineEndsEitherWay's.
    const QString text = read(path).remove(QLatin1Char('\r'));
    for (const char *section : {"[If_Action]", "[Then1_Action]", "[Then2_Action]", "[Then3_Action]"})
        QVERIFY2(text.contains(QLatin1String(section)), section);
    // Every array states its size even where the commands are empty. The line count below adds up
    // as 4 headers and 4 sizes, 3 blank lines between sections, 160 condition keys and 192 action
    // keys: 363 lines.
    QCOMPARE(text.count("size=8"), 4);
    // 8 x 20 condition keys and 3 x 8 x 8 action keys, each once.
    QCOMPARE(text.count('\n'), 4 * (1 + 1) + 3 + 8 * 20 + 3 * 8 * 8);
    QVERIFY(text.contains("1\\index=3\n"));
    QVERIFY(text.contains("1\\inputLevel=0\n"));
    // Times as whole milliseconds, never in exponent form.
    QVERIFY(text.contains("1\\setLockTime=1200000\n"));
    QVERIFY(text.contains("1\\duration=3600000\n"));
    // The unsigned value must not turn negative on its way into the text.
    QVERIFY(text.contains("3\\setLockTime=4000000000\n"));
    // A fraction is kept as it is, never rounded into another time.
    QVERIFY(text.contains("4\\continueForSecMudbus=1234.6\n"));
    QVERIFY(!text.contains("e+"));
    // A comma is quoted; a leading "@" doubled, as the settings library does.
    QVERIFY(text.contains("2\\ussd=\"open, now\"\n"));
    QVERIFY(text.contains("2\\ussd=@@home\n"));
    QVERIFY(text.contains("3\\ussd=@@status message@\n"));
    // QSettings writes an invalid value as @Invalid() and types without a text form as
    // @Variant(...). The reader refuses typed values, so everything has to be turned into text
    // before it is written.
    QVERIFY(!text.contains("@Variant") && !text.contains("@Invalid"));
    // Empty commands keep every key, empty.
    QVERIFY(text.contains("6\\index=\n"));
    // Command 8 is the deleted row, which has no condition at all; its keys are still written.
    QVERIFY(text.contains("8\\locktimeMudbusUnit=\n"));
    // Nothing of the tool's own keys.
    QVERIFY(!text.contains("outputmap") && !text.contains("saveToDev") && !text.contains("isOnlyRkp"));
}

void TestCommandFiles::datReadsBackAsText()
{
    const QVariantList list = fixture();
    const CommandFiles::Opened opened = CommandFiles::parseDat(CommandFiles::datFileBytes(list));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(opened.count, 8);
    QCOMPARE(opened.commands.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const QVariantMap in = list.at(i).toMap();
        const QVariantMap out = opened.commands.at(i).toMap();
        // A QMap returns its keys sorted, so this compares the full set. The units and flags are
        // missing here; openDatFile() adds what the editor needs.
        QCOMPARE(out.keys(), QStringList({"if_cbx", "then1_cbx", "then2_cbx", "then3_cbx"}));
        const QVariantMap condition = out.value("if_cbx").toMap();
        QCOMPARE(condition.size(), 20);
        for (const QString &key : Commands::conditionKeys()) {
            QCOMPARE(condition.value(key).type(), QVariant::String);
            // A key the fixture leaves out gives an invalid value, whose text is empty, just as
            // the file holds it.
            const QVariant written = in.value("if_cbx").toMap().value(key);
            // Times are compared in the form they were written: a float of 1200000 reads back as
            // "1200000". All other values use their plain text.
            QCOMPARE(condition.value(key).toString(),
                     Commands::isTimeKey(key) ? Commands::timeText(written) : written.toString());
        }
        for (const QString &slot : Commands::actionSlotKeys()) {
            const QVariantMap action = out.value(slot).toMap();
            QCOMPARE(action.size(), 8);
            for (const QString &key : Commands::actionKeys()) {
                const QVariant written = in.value(slot).toMap().value(key);
                QCOMPARE(action.value(key).toString(),
                         Commands::isTimeKey(key) ? Commands::timeText(written) : written.toString());
            }
        }
    }
    // These two are also compared with literal texts, so the result does not rest on the
    // conversion used in the loop.
    const QVariantMap second = opened.commands.at(1).toMap();
    QCOMPARE(second.value("if_cbx").toMap().value("ussd").toString(), QStringLiteral("open, now"));
    QCOMPARE(second.value("then1_cbx").toMap().value("ussd").toString(), QStringLiteral("@home"));
}

void TestCommandFiles::savingTwiceKeepsOnlyTheSecond()
{
    const QString path = dir.filePath("twice.dat");
    QVERIFY(CommandFiles::writeDatFile(path, fixture()));
    // The second list has one short command where the first had long ones, so anything left from
    // the first save would show.
    QVariantList second = Commands::emptyList();
    second[0] = command({{"index", 8}});
    QVERIFY(CommandFiles::writeDatFile(path, second));
    // The whole file must equal the bytes made for the second list. QSettings on an existing file
    // would merge its keys with those already there.
    QCOMPARE(read(path).toLatin1(), CommandFiles::datFileBytes(second));
    QVERIFY(!read(path).contains("open, now"));

    const QString txt = dir.filePath("twice.txt");
    QVERIFY(CommandFiles::writeSmsFile(txt, "QUJD\nREVG\n", "123456"));
    // The second text is shorter than the first; if the file were not cut, old lines would remain
    // behind the line break.
    QVERIFY(CommandFiles::writeSmsFile(txt, "", "123456"));
    QCOMPARE(read(txt), QStringLiteral("\n"));
}

void TestCommandFiles::writeFailures()
{
    // Several folders of this path are missing. Writing has to report failure and must not create
    // them.
    const QString missing = dir.filePath("no/such/folder/cmd");
    QVERIFY(!CommandFiles::writeDatFile(missing + ".dat", fixture()));
    QVERIFY(!CommandFiles::writeSmsFile(missing + ".txt", "QUJD\n", "123456"));
    QVERIFY(!QFile::exists(missing + ".dat"));
    // A folder where the file should be is left alone.
    QVERIFY(QDir(dir.path()).mkpath("folder.dat"));
    // The path exists but is a folder, so a way of saving that removes the old target first would
    // do harm here.
    QVERIFY(!CommandFiles::writeDatFile(dir.filePath("folder.dat"), fixture()));
    QVERIFY(QFileInfo(dir.filePath("folder.dat")).isDir());
}

// The rows hold no expected values, since QSettings supplies them. A new rule is added as one line
// of INI text.
void TestCommandFiles::iniRulesAsTheSettingsLibrary_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QByteArray("v=plain text");
    QTest::newRow("blanks around") << QByteArray("v =   padded   ");
    QTest::newRow("quoted blanks kept") << QByteArray("v=\"  padded  \"");
    QTest::newRow("quoted comma") << QByteArray("v=\"a, b\"");
    QTest::newRow("escaped quote and backslash") << QByteArray("v=say \\\"hi\\\" \\\\ there");
    // A hex escape runs as long as hex digits follow, so the C belongs to the second escape and is
    // not a letter behind it.
    QTest::newRow("hex escape") << QByteArray("v=\\x41\\x42C");
    QTest::newRow("octal escape") << QByteArray("v=\\101\\102");
    QTest::newRow("control escapes") << QByteArray("v=a\\tb\\nc");
    // The backslash and the unknown letter both go, leaving "ab". The refusal of typed values
    // depends on this rule too.
    QTest::newRow("unknown escape dropped") << QByteArray("v=a\\qb");
    QTest::newRow("doubled at") << QByteArray("v=@@status message@");
    QTest::newRow("single at without a type") << QByteArray("v=@home");
    QTest::newRow("comment after the value") << QByteArray("v=abc ;comment");
    QTest::newRow("semicolon in quotes") << QByteArray("v=\"a;b\"");
    QTest::newRow("equals in the value") << QByteArray("v=a=b");
    // A backslash at the end of a line joins it with the next, giving "abcd".
    QTest::newRow("line continued") << QByteArray("v=ab\\\ncd");
    QTest::newRow("quote spanning the line end") << QByteArray("v=\"ab\ncd\"");
    QTest::newRow("high byte as Latin-1") << QByteArray("v=caf\xe9");
    QTest::newRow("high escape") << QByteArray("v=caf\\xe9");
    QTest::newRow("percent-encoded key") << QByteArray("v%20x=keyed");
    QTest::newRow("empty") << QByteArray("v=");
    // Two keys, so a CR left in a value and a lost second line would both be noticed.
    QTest::newRow("CR LF line ends") << QByteArray("v=crlf\r\nw=next");
}

void TestCommandFiles::iniRulesAsTheSettingsLibrary()
{
    // The same text through the settings library and through the reader.
    QFETCH(QByteArray, line);
    // Each row gets a file of its own, as QSettings shares what it has read of a path within the
    // process and could answer with an earlier row's values.
    const QString path = dir.filePath(QStringLiteral("rules-%1.ini").arg(QTest::currentDataTag()).replace(' ', '_'));
    writeText(path, "[S]\n" + line + "\n");
    QSettings settings(path, QSettings::IniFormat);
    const CommandIni::Parsed parsed = CommandIni::parse("[S]\n" + line + "\n");
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    settings.beginGroup("S");
    // Equal counts rule out extra keys in the reader; the loop then finds every key of the library
    // in it.
    QCOMPARE(QStringList(parsed.values.keys()).size(), settings.childKeys().size());
    for (const QString &key : settings.childKeys()) {
        QVERIFY2(parsed.values.contains("S/" + key), qPrintable(key));
        QCOMPARE(parsed.values.value("S/" + key).text, settings.value(key).toString());
    }
}

void TestCommandFiles::textRoundTrip_data()
{
    QTest::addColumn<QString>("ussd");
    QTest::newRow("comma") << "open, now";
    QTest::newRow("leading at") << "@home";
    QTest::newRow("status marker") << "@status message@";
    // A message may look like a typed value. It must be written with "@@" so that it comes back as
    // text and is not refused.
    QTest::newRow("text of a typed value") << "@Variant(abc)";
    QTest::newRow("quotes and backslash") << "say \"hi\" \\ now";
    QTest::newRow("semicolon and equals") << "a;b=c";
    // Blanks at the ends survive only in quotes, since the reader trims an unquoted value.
    QTest::newRow("blanks at both ends") << "  padded  ";
    QTest::newRow("Latin-1") << QString::fromLatin1("caf\xe9 \xfc\xdf");
    // The tab is stored as an escape, and the hex digits behind it must remain text.
    QTest::newRow("digits after a control character") << QString("a\t1f");
}

void TestCommandFiles::textRoundTrip()
{
    // Written by the settings library, read by the reader: the same text.
    QFETCH(QString, ussd);
    QVariantList list = Commands::emptyList();
    // The text goes through a condition and an action, which are stored in different arrays.
    list[0] = command({{"index", 7}, {"ussd", ussd}}, {{"index", 2}, {"ussd", ussd}});
    const CommandFiles::Opened opened = CommandFiles::parseDat(CommandFiles::datFileBytes(list));
    QVERIFY2(opened.ok, qPrintable(opened.error));
    const QVariantMap first = opened.commands.at(0).toMap();
    QCOMPARE(first.value("if_cbx").toMap().value("ussd").toString(), ussd);
    QCOMPARE(first.value("then1_cbx").toMap().value("ussd").toString(), ussd);
}

// Each row has one fault, most of them put into an otherwise valid file, so a refusal points to
// that rule. New limits need a row here and, at their edge, one among the accepted files.
void TestCommandFiles::fileError_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray good = oneCommand("1\\index=3\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("blank lines only") << QByteArray("\n\n  \n");
    QTest::newRow("no If_Action array") << QByteArray("[Then1_Action]\n1\\index=4\nsize=1\n");
    QTest::newRow("If_Action without size") << QByteArray("[If_Action]\n1\\index=3\n");
    QTest::newRow("size 0") << QByteArray("[If_Action]\nsize=0\n");
    QTest::newRow("negative size") << QByteArray("[If_Action]\n1\\index=3\nsize=-1\n");
    QTest::newRow("size not a number") << QByteArray("[If_Action]\n1\\index=3\nsize=eight\n");
    QTest::newRow("more than 8 commands") << QByteArray("[If_Action]\nsize=9\n");
    // This is the largest signed 32-bit number; a check that adds to it before comparing would
    // overflow and could let it pass.
    QTest::newRow("a huge size") << QByteArray("[If_Action]\nsize=2147483647\n");
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end.
    QTest::newRow("not INI text") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("unclosed section") << QByteArray("[If_Action\n1\\index=3\nsize=1\n");
    QTest::newRow("the command text file") << QByteArray("123456;fgUVAAUBAAAAAAAAAAAAAAAAAAB+\n\n");
    QTest::newRow("a configuration file") << QByteArray("[{\"deviceName\":\"RK44-P4\",\"deviceSetting\":{}}]");
    QTest::newRow("variant value") << oneCommand("1\\index=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n");
    QTest::newRow("byte array value") << oneCommand("1\\index=3\n1\\ussd=@ByteArray(abc)\n");
    // 0x40 is "@", as is octal 100 in the next row. The marker only appears once escapes are
    // resolved, so a search through the raw text would not find it.
    QTest::newRow("variant made by an escape") << oneCommand("1\\index=3\n1\\ussd=\\x40Variant(abc)\n");
    QTest::newRow("variant made by an octal escape") << oneCommand("1\\index=3\n1\\ussd=\\100Variant(abc)\n");
    // Dropping the unknown escape moves the "@" to the front of the value, where it becomes a type
    // marker.
    QTest::newRow("variant behind a dropped escape") << oneCommand("1\\index=3\n1\\ussd=\\q@Variant(abc)\n");
    QTest::newRow("variant in quotes") << oneCommand("1\\index=3\n1\\ussd=\"@Variant(abc)\"\n");
    // The marker is in the second item, so every item of a list has to be examined.
    QTest::newRow("variant in a list") << oneCommand("1\\index=3\n1\\ussd=a, @Variant(abc)\n");
    // The command itself is valid. A typed value is refused even in a section the command reader
    // does not use.
    QTest::newRow("variant under another key") << good + "[Notes]\nx=@Variant(abc)\n";
    QTest::newRow("date value") << oneCommand("1\\index=3\n1\\ussd=@DateTime(abc)\n");
    // An unquoted comma makes a list of two values; taking only the first would silently shorten
    // the message.
    QTest::newRow("a list where a text belongs") << oneCommand("1\\index=3\n1\\ussd=a, b\n");
    QTest::newRow("condition 12") << oneCommand("1\\index=12\n");
    QTest::newRow("condition in letters") << oneCommand("1\\index=three\n");
    QTest::newRow("negative condition") << oneCommand("1\\index=-1\n");
    QTest::newRow("day 8") << oneCommand("1\\index=1\n1\\timeisDay=8\n1\\timeisTime=07:30\n");
    QTest::newRow("hour 25") << oneCommand("1\\index=1\n1\\timeisTime=25:00\n");
    QTest::newRow("time of day in letters") << oneCommand("1\\index=1\n1\\timeisTime=noon\n");
    QTest::newRow("trigger 5") << oneCommand("1\\index=3\n1\\inputLevel=5\n");
    QTest::newRow("analog comparison 3") << oneCommand("1\\index=9\n1\\analogStatus=3\n");
    QTest::newRow("channel comparison 5") << oneCommand("1\\index=11\n1\\mudbusChannelStatus=1\n1\\mudbusStatus=5\n");
    QTest::newRow("channel 9") << oneCommand("1\\index=11\n1\\mudbusChannelStatus=9\n");
    QTest::newRow("channel 0") << oneCommand("1\\index=11\n1\\mudbusChannelStatus=0\n");
    QTest::newRow("channel condition without a channel") << oneCommand("1\\index=11\n1\\mudbusStatus=1\n");
    QTest::newRow("threshold in letters") << oneCommand("1\\index=9\n1\\aboveValue=high\n");
    // A float ends near 3.4e38, so 1e39 is a valid double that would become infinite as a float.
    QTest::newRow("threshold beyond a float") << oneCommand("1\\index=9\n1\\aboveValue=1e39\n");
    QTest::newRow("negative time") << oneCommand("1\\index=3\n1\\setLockTime=-1\n");
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit time can hold.
    QTest::newRow("time beyond 32 bits") << oneCommand("1\\index=3\n1\\setLockTime=4294967296\n");
    QTest::newRow("time in letters") << oneCommand("1\\index=3\n1\\continueForSec=soon\n");
    // The number conversion accepts "inf", so its success alone does not prove a usable time.
    QTest::newRow("infinite time") << oneCommand("1\\index=3\n1\\continueForSec=inf\n");
    QTest::newRow("unit 3") << oneCommand("1\\index=3\n1\\locktimeUnit=3\n");
    QTest::newRow("action 7") << oneCommand("1\\index=3\n", "1\\index=7\n");
    QTest::newRow("output level 4") << oneCommand("1\\index=3\n", "1\\index=4\n1\\level=4\n");
    QTest::newRow("negative delay") << oneCommand("1\\index=3\n", "1\\index=4\n1\\delay=-5\n");
    // The escape stands for the single character U+20AC, which has no Latin-1 byte.
    QTest::newRow("message beyond Latin-1") << oneCommand("1\\index=3\n", "1\\index=2\n1\\ussd=\\x20ac\n");
    QTest::newRow("message of 254 bytes")
        << oneCommand("1\\index=3\n", "1\\index=2\n1\\ussd=" + QByteArray(254, 'a') + "\n");
    // The first command is valid, so the check has to run through all of them. The next row does
    // the same for the last action array.
    QTest::newRow("bad value in a later command")
        << QByteArray("[If_Action]\n1\\index=3\n2\\index=3\n2\\inputLevel=9\nsize=2\n");
    QTest::newRow("bad value in the third action array")
        << QByteArray("[If_Action]\n1\\index=3\nsize=1\n[Then3_Action]\n1\\index=9\nsize=1\n");
}

void TestCommandFiles::fileError()
{
    QFETCH(QByteArray, text);
    const CommandFiles::Opened parsed = CommandFiles::parseDat(text);
    QVERIFY(!parsed.ok);
    // One fault refuses the whole file; the commands read before it are not handed out.
    QVERIFY(parsed.commands.isEmpty());

    // The same through the file: refused, and the file untouched.
    const QString path = dir.filePath("refused.dat");
    // The second pass goes through the disk, and reading the bytes back shows that opening a file
    // neither repairs nor rewrites it.
    writeText(path, text);
    QVERIFY(!CommandFiles::openDatFile(path, SettingsFile(dir.filePath("config.ini"))).ok);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), text);
}

void TestCommandFiles::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("doubled at is text") << oneCommand("1\\index=7\n1\\ussd=@@Variant(abc)\n") << 1 << "if_cbx/ussd"
                                        << "@Variant(abc)";
    // The reader checks the time but keeps its spelling; turning it into 1200000 is left to
    // timeText().
    QTest::newRow("exponent time of an older file")
        << oneCommand("1\\index=3\n1\\setLockTime=1.2e+06\n") << 1 << "if_cbx/setLockTime" << "1.2e+06";
    QTest::newRow("leading zero kept as the file spells it") << oneCommand("1\\index=03\n") << 1 << "if_cbx/index"
                                                             << "03";
    QTest::newRow("missing key is empty text") << oneCommand("1\\index=9\n") << 1 << "if_cbx/aboveValue" << "";
    QTest::newRow("missing second action array") << oneCommand("1\\index=3\n") << 1 << "then2_cbx/index" << "";
    // If_Action alone sets the number of commands, so the second action has no condition and is
    // dropped without an error.
    QTest::newRow("longer action array ignored beyond If_Action")
        << QByteArray("[If_Action]\n1\\index=3\nsize=1\n[Then1_Action]\n1\\index=4\n2\\index=5\nsize=2\n") << 1
        << "then1_cbx/index" << "4";
    // Unknown sections do no harm as long as their values are plain, unlike the typed value among
    // the refused files.
    QTest::newRow("a section of other keys ignored") << oneCommand("1\\index=3\n") + "[TimeCbx0]\ndurationUnit1=2\n"
                                                     << 1 << "if_cbx/index" << "3";
    QTest::newRow("comments and CR LF") << QByteArray("; saved\r\n[If_Action]\r\n1\\index=2\r\nsize=1\r\n") << 1
                                        << "if_cbx/index" << "2";
    QTest::newRow("a byte order mark") << QByteArray("\xef\xbb\xbf[If_Action]\n1\\index=2\nsize=1\n") << 1
                                       << "if_cbx/index" << "2";
    // Only command 8 has a key. The count still is 8, and the first command exists with empty
    // texts.
    QTest::newRow("eight commands") << QByteArray("[If_Action]\n8\\index=8\nsize=8\n") << 8 << "if_cbx/index" << "";
}

void TestCommandFiles::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const CommandFiles::Opened opened = CommandFiles::parseDat(text);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(opened.count, count);
    // The list always has eight rows, whatever the file's count, so the editor's slots can be
    // filled without a length check.
    QCOMPARE(opened.commands.size(), 8);
    const QStringList path = key.split('/');
    // Comparing with a QVariant of text also checks the type: "03" must not have become the number
    // 3.
    QCOMPARE(opened.commands.at(0).toMap().value(path.at(0)).toMap().value(path.at(1)), QVariant(value));
    // Rows beyond the file's commands are empty slots.
    for (int i = count; i < 8; ++i)
        QCOMPARE(opened.commands.at(i).toMap(), QVariantMap());
}

void TestCommandFiles::openedCommands()
{
    // Output units come from the settings file, never from the command file.
    const QString path = dir.filePath("opened.dat");
    QVERIFY(CommandFiles::writeDatFile(path, fixture()));
    const QByteArray before = read(path).toLatin1();
    QSettings settings(dir.filePath("units.ini"), QSettings::IniFormat);
    // The three settings are a number, a number as text and a word. They should come out as 2, 1
    // and 0, all as int.
    settings.setValue("TimeCbx0/durationUnit1", 2);
    settings.setValue("TimeCbx2/outputDelayUnit2", "1");
    settings.setValue("TimeCbx3/durationUnit2", "minutes");
    // Written out now, because SettingsFile is pointed at the same file below.
    settings.sync();
    const SettingsFile units(dir.filePath("units.ini"));

    const CommandFiles::Opened opened = CommandFiles::openDatFile(path, units);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    for (int i = 0; i < 8; ++i) {
        const QVariantMap map = opened.commands.at(i).toMap();
        // Unlike rows read from the device, opened commands are marked for sending, empty slots
        // included, so that they replace what the controller holds.
        QCOMPARE(map.value("saveToDev"), QVariant(true));
        QVERIFY(!map.contains("isOnlyRkp"));
        // Four maps from the file, the units and the mark.
        QCOMPARE(map.size(), 6);
        const QVariantMap units = map.value("outputmap").toMap();
        QCOMPARE(units.keys(), QStringList({"durationUnit1", "durationUnit2", "outputDelayUnit1", "outputDelayUnit2"}));
        for (const QVariant &u : units)
            QCOMPARE(u.type(), QVariant::Int);
    }
    QCOMPARE(opened.commands.at(0).toMap().value("outputmap").toMap().value("durationUnit1"), QVariant(2));
    QCOMPARE(opened.commands.at(2).toMap().value("outputmap").toMap().value("outputDelayUnit2"), QVariant(1));
    // A unit that is no number falls back to 0, which is seconds.
    QCOMPARE(opened.commands.at(3).toMap().value("outputmap").toMap().value("durationUnit2"), QVariant(0));
    QCOMPARE(read(path).toLatin1(), before);

    // A file beyond any command file's size is refused unread.
    const QString big = dir.filePath("big.dat");
    // The padding is one long comment behind a valid command, so only the size can be the reason
    // for the refusal. The padding alone has the full limit, and the rest takes the file over it.
    writeText(big, oneCommand("1\\index=3\n") + "[Pad]\n" + QByteArray(CommandFiles::MaxDatFileSize, ';'));
    QVERIFY(!CommandFiles::openDatFile(big, units).ok);
    QVERIFY(!CommandFiles::openDatFile(dir.filePath("missing.dat"), units).ok);
}

// No widget is involved, so a main without a GUI is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestCommandFiles)
#include "tst_commandfiles.moc"
