// The settings file through its one class: each group written and read back,
// the exact text each write puts in the file, a file written by an earlier
// version read unchanged, a file edited by hand keeping its keys as they were
// read, the fallbacks of the hand-tuned waits and the private permissions of
// a file that holds the image key.

#include "link/settingsfile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Writer = std::function<void(SettingsFile &)>;
using Reader = std::function<QVariant(const SettingsFile &)>;
// A write that says whether it was made.
using Store = std::function<bool(SettingsFile &)>;
// The tables carry functions as column values, so a row can bring its own write and read. Each
// std::function type has to be known to the meta-type system before addColumn and QFETCH accept
// it.
Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Store)
Q_DECLARE_METATYPE(Reader)

namespace {

// The file is opened without text mode, so "\r\n" stays as it is and comparisons are byte for
// byte. A file that cannot be opened gives the same empty result as an empty one, so existence has
// to be checked separately.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Group and other permission bits.
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
    | QFile::WriteOther | QFile::ExeOther;

// Opening for writing alone empties a file that is already there, so the text replaces the old
// contents. The function returns void because QVERIFY leaves by a plain return.
void writeText(const QString &path, const QByteArray &text, QFile::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes the bytes to disk before a SettingsFile or the settings library reads the
    // path.
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// Mode 0644. Setting it explicitly keeps the tests independent of the umask, and its group and
// other bits are what the privacy test expects to find again when a file holds no secret.
const QFile::Permissions kShared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

// Each test that touches a file works in its own temporary directory, so the tests may run in any
// order. The one state they share is the static directory of SettingsFile, which cleanup() resets.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each row of a table, also when a
    // failed check has left the test early.
    void cleanup();

    void eachGroupWritesItsKeys_data();
    void eachGroupWritesItsKeys();
    void earlierFileReadsBackUnchanged();
    void earlierFileKeepsItsBytesThroughWrites();
    void handEditedFileKeepsItsKeys_data();
    void handEditedFileKeepsItsKeys();
    void linesAreTheLibrarysOwn_data();
    void linesAreTheLibrarysOwn();
    void repeatedWritesReadTheirOwnText();
    void absentKeys();
    void tunedWaits_data();
    void tunedWaits();
    void serialKey_data();
    void serialKey();
    void serialKeyStaysInItsGroup();
    void defaultFileFollowsTheDirectory();
    void imageKeyKeepsTheFilePrivate_data();
    void imageKeyKeepsTheFilePrivate();
};

void TestSettingsFile::cleanup()
{
    // An empty directory restores the default beside the executable. Otherwise the next test could
    // inherit the path of a temporary directory that has already been deleted.
    SettingsFile::setDirectory(QString());
}

void TestSettingsFile::eachGroupWritesItsKeys_data()
{
    // A row holds the write to make, the read that checks it, the value expected from that read
    // and the full text of the file after the write.
    QTest::addColumn<Writer>("write");
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QByteArray>("text");

    SettingsFile::SerialPort port;
    port.baudrate = 9600;
    port.parity = 3;
    port.databits = 5;
    port.stopbits = 1;
    // The trailing blank is deliberate: the file keeps it, in quotes, while savedPortName()
    // returns the name without it.
    port.portName = QStringLiteral("COM10 ");
    port.type = 0;
    // The lambda captures the port by value because it runs only after this function has returned
    // and its locals are gone.
    QTest::newRow("SerialPortInfo: the serial dialog's Save")
        << Writer([port](SettingsFile &s) { s.saveSerialPort(port); })
        << Reader([](const SettingsFile &s) { return s.savedPortName(); }) << QVariant("COM10")
        << QByteArray("[SerialPortInfo]\nbaudrate=9600\nparity=3\ndatabits=5\nstopbits=1\nportName=\"COM10 \"\ntype=0\n");
    QTest::newRow("CloseTipAgain: first run")
        << Writer([](SettingsFile &s) { s.writeFirstRunQuestions(); })
        << Reader([](const SettingsFile &s) {
               return QVariantList{s.askAgain(SettingsFile::CloseQuestion),
                                   s.askAgain(SettingsFile::DeleteCommandQuestion),
                                   s.askAgain(SettingsFile::ResetQuestion)};
           })
        << QVariant(QVariantList{true, true, true})
        << QByteArray("[CloseTipAgain]\nagain=true\ndeleteCommand=true\nreset=true\n");
    // The second write changes one line where it stands; the other answers and the order of the
    // lines stay as the first run left them.
    QTest::newRow("CloseTipAgain: do not ask again")
        << Writer([](SettingsFile &s) {
               s.writeFirstRunQuestions();
               s.setAskAgain(SettingsFile::ResetQuestion, false);
           })
        << Reader([](const SettingsFile &s) {
               return QVariantList{s.askAgain(SettingsFile::CloseQuestion), s.askAgain(SettingsFile::ResetQuestion)};
           })
        << QVariant(QVariantList{true, false})
        << QByteArray("[CloseTipAgain]\nagain=true\ndeleteCommand=true\nreset=false\n");
    // The CA folder is never set: it reads back as empty text and gets no line in the file. Blanks
    // inside a path need no quotes.
    QTest::newRow("ImageFilePath: each folder under its key")
        << Writer([](SettingsFile &s) {
               s.setFolder(SettingsFile::UbootFolder, QStringLiteral("/boot"));
               s.setFolder(SettingsFile::ClientKeyFolder, QStringLiteral("/k e y"));
           })
        << Reader([](const SettingsFile &s) {
               return QStringList{s.folder(SettingsFile::UbootFolder), s.folder(SettingsFile::ClientKeyFolder),
                                  s.folder(SettingsFile::CaFolder)};
           })
        << QVariant(QStringList{"/boot", "/k e y", ""})
        << QByteArray("[ImageFilePath]\nubootFilePath=/boot\ncliKeyFilePath=/k e y\n");
    // Input 1 puts an A before the serial number and input 2 a B, so one device can hold two
    // units. B7000 is never written and reads as empty. The lines stand in the order of the
    // writes, not sorted.
    QTest::newRow("AiUnit: per serial number, both inputs")
        << Writer([](SettingsFile &s) {
               s.setAiUnit(1, QStringLiteral("6123"), QStringLiteral("kPa"));
               s.setAiUnit(2, QStringLiteral("6123"), QStringLiteral("bar"));
               s.setAiUnit(1, QStringLiteral("7000"), QStringLiteral("V"));
           })
        << Reader([](const SettingsFile &s) {
               return QStringList{s.aiUnit(1, QStringLiteral("6123")), s.aiUnit(2, QStringLiteral("6123")),
                                  s.aiUnit(1, QStringLiteral("7000")), s.aiUnit(2, QStringLiteral("7000"))};
           })
        << QVariant(QStringList{"kPa", "bar", "V", ""})
        << QByteArray("[AiUnit]\nA6123=kPa\nB6123=bar\nA7000=V\n");
    // The slash is escaped twice. aiUnitKey() turns "a/b" on input 2 into "Ba%2Fb", then the INI
    // form escapes the percent sign itself as %25, which gives "Ba%252Fb" in the file.
    QTest::newRow("AiUnit: a serial number with a slash")
        << Writer([](SettingsFile &s) { s.setAiUnit(2, QStringLiteral("a/b"), QStringLiteral("mA")); })
        << Reader([](const SettingsFile &s) { return s.aiUnit(2, QStringLiteral("a/b")); }) << QVariant("mA")
        << QByteArray("[AiUnit]\nBa%252Fb=mA\n");
    QTest::newRow("Upgrade: the image key")
        << Writer([](SettingsFile &s) { s.setImageKey(QStringLiteral("0123456789abcdef")); })
        << Reader([](const SettingsFile &s) { return s.imageKey(); }) << QVariant("0123456789abcdef")
        << QByteArray("[Upgrade]\nimageKey=0123456789abcdef\n");
    QTest::newRow("NFCReader: the default password")
        << Writer([](SettingsFile &s) { s.setDefaultPassword(QStringLiteral("408120")); })
        << Reader([](const SettingsFile &s) { return s.defaultPassword(); }) << QVariant("408120")
        << QByteArray("[NFCReader]\ndefaultPassword=408120\n");
    // A group is added at the end when it is first written, hence 0, 7, 3. Within one
    // setCommandUnits() call the keys come out sorted: durationUnit1 stands before
    // outputDelayUnit1 although the call lists them the other way round.
    QTest::newRow("TimeCbx: rows 0 and 7")
        << Writer([](SettingsFile &s) {
               s.setCommandUnit(0, QStringLiteral("locktimeUnit"), 2);
               s.setCommandUnit(7, QStringLiteral("durationUnit1"), 1);
               // QVERIFY returns without a value, which fits here because a Writer returns
               // nothing.
               QVERIFY(s.setCommandUnits(3, {{"outputDelayUnit1", 1}, {"durationUnit1", 2}}));
           })
        << Reader([](const SettingsFile &s) {
               // durationUnit2 was never written for this row, so its lookup in the map must give
               // an invalid QVariant and not a zero.
               const QVariantMap row3 = s.commandUnits(3, {"durationUnit1", "outputDelayUnit1", "durationUnit2"});
               return QVariantList{s.commandUnit(0, QStringLiteral("locktimeUnit")).toInt(),
                                   s.commandUnit(7, QStringLiteral("durationUnit1")).toInt(),
                                   s.commandUnit(1, QStringLiteral("locktimeUnit")).isValid(),
                                   row3.value("durationUnit1").toInt(), row3.value("outputDelayUnit1").toInt(),
                                   row3.value("durationUnit2").isValid()};
           })
        << QVariant(QVariantList{2, 1, false, 2, 1, false})
        << QByteArray("[TimeCbx0]\nlocktimeUnit=2\n\n[TimeCbx7]\ndurationUnit1=1\n\n"
                      "[TimeCbx3]\ndurationUnit1=2\noutputDelayUnit1=1\n");
}

void TestSettingsFile::eachGroupWritesItsKeys()
{
    QFETCH(Writer, write);
    QFETCH(Reader, read);
    QFETCH(QVariant, expected);
    QFETCH(QByteArray, text);

    QTemporaryDir dir;
    // This has to come before the SettingsFile below, which is built without a path and so takes
    // config.ini in this directory.
    SettingsFile::setDirectory(dir.path());
    SettingsFile writer;
    // Building the object must not create the file; only the write may.
    QVERIFY(!writer.exists());
    write(writer);
    QVERIFY(writer.exists());
    // The raw bytes are compared before anything is read back, so a writer and a reader that share
    // the same mistake in a key cannot hide it.
    QCOMPARE(contents(dir.filePath("config.ini")), text);
    // A fresh object on the same file, as the other threads open it.
    QCOMPARE(read(SettingsFile()), expected);
}

void TestSettingsFile::earlierFileReadsBackUnchanged()
{
    // The fixture is the file as the program wrote it before its settings had
    // one class, with the hand-tuned and page keys of that time.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // The test works on a copy, so the fixture stays untouched. The macro must expand to a string
    // literal, since QStringLiteral accepts nothing else.
    QVERIFY(QFile::copy(QStringLiteral(KORVENA_EARLIER_CONFIG), path));
    const SettingsFile settings(path);

    QCOMPARE(settings.savedPortName(), QString("/dev/ttyUSB0"));
    // The arguments here and in the next line are the fallbacks. Results of 50 and 2500 instead of
    // 400 and 1500 show that the values came from the file.
    QCOMPARE(settings.upgradeWaitMs(400), 50);
    QCOMPARE(settings.finalReplyWaitMs(1500), 2500);
    QCOMPARE(settings.askAgain(SettingsFile::CloseQuestion), true);
    QCOMPARE(settings.askAgain(SettingsFile::DeleteCommandQuestion), false);
    QCOMPARE(settings.askAgain(SettingsFile::ResetQuestion), true);
    QCOMPARE(settings.folder(SettingsFile::ImageFolder), QString("/home/user/images"));
    QCOMPARE(settings.folder(SettingsFile::UbootFolder), QString("/home/user/boot loader"));
    QCOMPARE(settings.folder(SettingsFile::CaFolder), QString("/etc/ssl"));
    QCOMPARE(settings.folder(SettingsFile::ClientCertFolder), QString("/home/user/certs"));
    QCOMPARE(settings.folder(SettingsFile::ClientKeyFolder), QString("/home/user/keys"));
    // The literal is split because C is a hexadecimal digit: written in one piece, the escape \xb0
    // would take the C in as well.
    QCOMPARE(settings.aiUnit(1, "6123"), QString::fromUtf8("\xc2\xb0" "C"));
    QCOMPARE(settings.aiUnit(2, "6123"), QString("kPa"));
    QCOMPARE(settings.aiUnit(1, "RK44/1"), QString("bar, abs"));
    // The value contains the characters that have a meaning of their own in an INI file:
    // semicolon, equals sign, comma and quotes. It must come back with none of them lost.
    QCOMPARE(settings.imageKey(), QString("k3y;=,\"x\" 16ch!!"));
    QCOMPARE(settings.defaultPassword(), QString("408120"));
    QCOMPARE(settings.commandUnit(0, "inputContinueUnit").toInt(), 1);
    QCOMPARE(settings.commandUnit(0, "outputDelayUnit1").toInt(), 2);
    // An absent key would also give 0 through toInt(), so isValid() is checked first to tell a
    // stored zero from a missing key.
    QVERIFY(settings.commandUnit(7, "durationUnit2").isValid());
    QCOMPARE(settings.commandUnit(7, "durationUnit2").toInt(), 0);
}

void TestSettingsFile::earlierFileKeepsItsBytesThroughWrites()
{
    // Every writer changes its key and puts the earlier value back: the file
    // ends byte for byte as the earlier version left it, so each writer uses
    // the same group, key and value form, and leaves the other keys alone.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    QVERIFY(QFile::copy(QStringLiteral(KORVENA_EARLIER_CONFIG), path));
    // QFile::copy carries over the permissions of the source, so a read-only fixture would give a
    // copy that cannot be written.
    QVERIFY(QFile::setPermissions(path, kOwnerOnly));
    const QByteArray earlier = contents(path);
    // Guards the test itself: contents() returns empty bytes for a file it cannot read, and two
    // empty results would compare as equal at the end.
    QVERIFY(earlier.contains("imageKey="));
    SettingsFile settings(path);

    SettingsFile::SerialPort port;
    port.baudrate = 115200;
    port.portName = "COM1";
    settings.saveSerialPort(port);
    // Shows that the first save reached the file. Without this check, a saveSerialPort() that does
    // nothing would pass the final comparison.
    QVERIFY(contents(path) != earlier);
    // From here on, the six fields are set back to the fixture's values, so the second save must
    // restore the group exactly.
    port.baudrate = 57600;
    port.parity = 2;
    port.databits = 7;
    port.stopbits = 2;
    port.portName = "/dev/ttyUSB0";
    port.type = 1;
    settings.saveSerialPort(port);

    // This sets all three answers to true. The fixture holds false for the delete question, so the
    // next line has to put that one back.
    settings.writeFirstRunQuestions();
    settings.setAskAgain(SettingsFile::DeleteCommandQuestion, false);
    // The first call of each pair writes a different value and the second the fixture's own. A
    // setter with a wrong group or key would leave an extra line behind, and one with another way
    // of quoting would change the bytes.
    settings.setFolder(SettingsFile::CaFolder, "/tmp");
    settings.setFolder(SettingsFile::CaFolder, "/etc/ssl");
    settings.setAiUnit(1, "RK44/1", "mA");
    settings.setAiUnit(1, "RK44/1", "bar, abs");
    settings.setAiUnit(1, "6123", "mA");
    settings.setAiUnit(1, "6123", QString::fromUtf8("\xc2\xb0" "C"));
    settings.setImageKey("0000000000000000");
    settings.setImageKey("k3y;=,\"x\" 16ch!!");
    settings.setDefaultPassword("1");
    settings.setDefaultPassword("408120");
    settings.setCommandUnit(0, "outputDelayUnit1", 0);
    settings.setCommandUnit(0, "outputDelayUnit1", 2);

    QCOMPARE(contents(path), earlier);
}

void TestSettingsFile::handEditedFileKeepsItsKeys_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Store>("write");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("added");         // keys the file holds that it did not hold before
    QTest::addColumn<QByteArray>("after");  // the whole file once written

    // The lambda keeps only the pointers to the two texts, which is enough because the rows pass
    // string literals, and these live as long as the program.
    const auto unit = [](int input, const char *serial, const char *text) {
        return Store([=](SettingsFile &s) { return s.setAiUnit(input, serial, text); });
    };
    // An empty serial number on input 2 leaves the bare key B, and an empty unit is written as
    // "B=" rather than left out. The unnamed group stays, and a blank line separates the new group
    // from it.
    QTest::newRow("an empty group and a key with a slash")
        << QByteArray("[]\nD/x=\n") << unit(2, "", "") << true << 1 << QByteArray("[]\nD/x=\n\n[AiUnit]\nB=\n");
    // The write concerns a group the file does not have, so the existing text must stay as typed,
    // down to the blanks around the equals sign and the comment behind the value.
    QTest::newRow("comments, blank lines and spaces around the equals sign")
        << QByteArray("; the lab PC\n[SerialPortInfo]\nportName = COM3 ; the USB one\n\n[Mine]\nx=1\n")
        << Store([](SettingsFile &s) { return s.setFolder(SettingsFile::ImageFolder, "/img"); }) << true << 1
        << QByteArray("; the lab PC\n[SerialPortInfo]\nportName = COM3 ; the USB one\n\n[Mine]\nx=1\n\n"
                      "[ImageFilePath]\nimageFilePath=/img\n");
    // The new line goes before the blank line that ends the group, so the gap between the two
    // groups stays where it was.
    QTest::newRow("a new key goes after its group's last line, comment and all")
        << QByteArray("[CloseTipAgain]\nagain=true ; asked\n\n[Upgrade]\nwait=1\n")
        << Store([](SettingsFile &s) { return s.setAskAgain(SettingsFile::ResetQuestion, false); }) << true << 1
        << QByteArray("[CloseTipAgain]\nagain=true ; asked\nreset=false\n\n[Upgrade]\nwait=1\n");
    // The key stands in the first of the two groups of the same name, so its line there is
    // changed. Appending it to the second group would leave A61 in the file twice.
    QTest::newRow("a group twice: the key is changed where it stands")
        << QByteArray("[AiUnit]\nA61=V\n[X]\ny=2\n[AiUnit]\nB61=mA\n") << unit(1, "61", "kPa") << true << 0
        << QByteArray("[AiUnit]\nA61=kPa\n[X]\ny=2\n[AiUnit]\nB61=mA\n");
    QTest::newRow("a group twice: a new key goes into the last one")
        << QByteArray("[AiUnit]\nA61=V\n[X]\ny=2\n[AiUnit]\nB61=mA\n") << unit(1, "62", "bar") << true << 1
        << QByteArray("[AiUnit]\nA61=V\n[X]\ny=2\n[AiUnit]\nB61=mA\nA62=bar\n");
    // Of two equal keys the later one is the one read, so the 3 becomes 0 and the dead line with 1
    // stays. The library counts both lines as one key, hence nothing added.
    QTest::newRow("a key twice: the one that counts is changed")
        << QByteArray("[TimeCbx2]\nlocktimeUnit=1\nlocktimeUnit=3\n")
        << Store([](SettingsFile &s) { return s.setCommandUnit(2, "locktimeUnit", 0); }) << true << 0
        << QByteArray("[TimeCbx2]\nlocktimeUnit=1\nlocktimeUnit=0\n");
    QTest::newRow("Windows line ends")
        << QByteArray("[CloseTipAgain]\r\nagain=true\r\nreset=true\r\n")
        << Store([](SettingsFile &s) { return s.setAskAgain(SettingsFile::CloseQuestion, false); }) << true << 0
        << QByteArray("[CloseTipAgain]\r\nagain=false\r\nreset=true\r\n");
    // Two writes in a row. The first puts reset= into its group ahead of the blank line; the
    // second finds "x=1" without a line end, completes that line with "\r\n", and then adds a
    // blank line and the new group.
    QTest::newRow("Windows line ends: a new key and a new group end as the file's lines do")
        << QByteArray("; edited on the lab PC\r\n[CloseTipAgain]\r\nagain=true\r\n\r\n[Mine]\r\nx=1")
        << Store([](SettingsFile &s) {
               return s.setAskAgain(SettingsFile::ResetQuestion, false) && s.setDefaultPassword("408120");
           })
        << true << 2
        << QByteArray("; edited on the lab PC\r\n[CloseTipAgain]\r\nagain=true\r\nreset=false\r\n\r\n[Mine]\r\n"
                      "x=1\r\n\r\n[NFCReader]\r\ndefaultPassword=408120\r\n");
    // The file already has portName, so that line changes where it stands and the other five
    // follow in the order of the dialog's save. Fields the test leaves unset are written as 0.
    QTest::newRow("Windows line ends: the serial dialog's six keys into their group")
        << QByteArray("[SerialPortInfo]\r\nportName=COM3\r\n")
        << Store([](SettingsFile &s) {
               SettingsFile::SerialPort port;
               port.baudrate = 9600;
               port.portName = "COM4";
               return s.saveSerialPort(port);
           })
        << true << 5
        << QByteArray("[SerialPortInfo]\r\nportName=COM4\r\nbaudrate=9600\r\nparity=0\r\ndatabits=0\r\n"
                      "stopbits=0\r\ntype=0\r\n");
    // If the mark were taken as part of the first line, the header would not be recognised and a
    // second [SerialPortInfo] would be appended. Two of the six keys exist and are changed in
    // place, so four are added.
    QTest::newRow("a byte-order mark before the first group: kept, and the group found")
        << QByteArray("\xEF\xBB\xBF[SerialPortInfo]\r\nportName=COM3\r\ntype=1\r\n")
        << Store([](SettingsFile &s) {
               SettingsFile::SerialPort port;
               port.baudrate = 115200;
               port.databits = 8;
               port.stopbits = 1;
               port.portName = "COM5";
               port.type = 0;
               return s.saveSerialPort(port);
           })
        << true << 4
        << QByteArray("\xEF\xBB\xBF[SerialPortInfo]\r\nportName=COM5\r\ntype=0\r\nbaudrate=115200\r\nparity=0\r\n"
                      "databits=8\r\nstopbits=1\r\n");
    // A mark alone counts as an empty file: the header follows it directly, with no blank line
    // before it. There is no line end to copy, so a plain "\n" is used.
    QTest::newRow("a byte-order mark and nothing else")
        << QByteArray("\xEF\xBB\xBF")
        << Store([](SettingsFile &s) { return s.setAskAgain(SettingsFile::CloseQuestion, true); }) << true << 1
        << QByteArray("\xEF\xBB\xBF[CloseTipAgain]\nagain=true\n");
    QTest::newRow("a byte-order mark before a comment")
        << QByteArray("\xEF\xBB\xBF; mine\n[AiUnit]\nA61=V\n") << unit(1, "61", "kPa") << true << 0
        << QByteArray("\xEF\xBB\xBF; mine\n[AiUnit]\nA61=kPa\n");
    // The last line must be ended first. Otherwise the text added next would be joined to the
    // value of x.
    QTest::newRow("no line end at the end")
        << QByteArray("[Mine]\nx=1") << Store([](SettingsFile &s) { return s.setDefaultPassword("408120"); }) << true << 1
        << QByteArray("[Mine]\nx=1\n\n[NFCReader]\ndefaultPassword=408120\n");
    // An open quote runs on over the following lines, so an appended group would become part of
    // the value of x. The write is refused: it returns false and the file keeps its bytes.
    QTest::newRow("a quoted value left open would swallow the new lines")
        << QByteArray("[Mine]\nx=\"open") << Store([](SettingsFile &s) { return s.setDefaultPassword("408120"); })
        << false << 0 << QByteArray("[Mine]\nx=\"open");
}

void TestSettingsFile::handEditedFileKeepsItsKeys()
{
    QFETCH(QByteArray, before);
    QFETCH(Store, write);
    QFETCH(bool, stored);
    QFETCH(int, added);
    QFETCH(QByteArray, after);

    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    writeText(path, before, kShared);
    // The settings library serves as an independent reader here. It must list the keys before the
    // write, because the list is the measure for what the file may hold afterwards.
    const QStringList keysBefore = QSettings(path, QSettings::IniFormat).allKeys();
    SettingsFile settings(path);
    QCOMPARE(write(settings), stored);
    QCOMPARE(contents(path), after);
    // Read under another name, which the settings library has not cached.
    const QString copy = dir.filePath("copy.ini");
    QVERIFY(QFile::copy(path, copy));
    QSettings reread(copy, QSettings::IniFormat);
    for (const QString &key : keysBefore)
        QVERIFY2(reread.allKeys().contains(key), qPrintable(key));
    // The exact count also catches keys that appear by accident. In the row with the serial
    // dialog's six keys, 1 key before and 5 added must give 6.
    QCOMPARE(reread.allKeys().size(), keysBefore.size() + added);
}

void TestSettingsFile::linesAreTheLibrarysOwn_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("stored");

    // A row expects to be stored unless it says otherwise; only the last two pass false.
    const auto row = [](const char *name, const QString &key, const QVariant &value, bool stored = true) {
        QTest::newRow(name) << key << value << stored;
    };
    row("plain text", "durationUnit1", QStringLiteral("kPa"));
    row("empty text", "durationUnit1", QString(""));
    row("blanks inside", "durationUnit1", QStringLiteral("/home/user/boot loader"));
    row("blank first and last", "durationUnit1", QStringLiteral(" COM10 "));
    row("comma, semicolon, equals", "durationUnit1", QStringLiteral("a,b;c=d"));
    row("a comma and a blank", "durationUnit1", QStringLiteral("bar, abs"));
    row("quotes and backslashes", "durationUnit1", QStringLiteral("k3y;=,\"x\" C:\\dir\\"));
    // The library reads a leading @ as the start of a typed value such as @Invalid(), so plain
    // text that begins with one is written with the sign doubled. This row and the next check that
    // the doubling is done and undone.
    row("at sign first", "durationUnit1", QStringLiteral("@Invalid()"));
    row("at sign doubled", "durationUnit1", QStringLiteral("@@x"));
    // The literal is split after \x01 because the e that follows is a hexadecimal digit and would
    // be read as part of the escape.
    row("control characters", "durationUnit1", QString::fromLatin1("a\tb\nc\rd\x01" "e\x1f\x7f\a\b\f\v"));
    // The text is joined from pieces because a C string would end at the NUL. The digit behind it
    // checks that the escape written for the NUL does not take in the next character when read.
    row("NUL before a digit", "durationUnit1", QStringLiteral("x") + QChar(0) + QStringLiteral("7z"));
    // The first degree sign stands before a hexadecimal digit and the second before x, which is
    // none, so both ways of following an escape are covered.
    row("Latin-1 before a hex digit", "durationUnit1", QString::fromUtf8("\xc2\xb0" "C" "\xc2\xb0" "x"));
    // The last character lies outside the 16-bit range and takes two QChars, so the pair has to
    // survive being escaped and read back.
    row("beyond Latin-1", "durationUnit1", QString::fromUtf8("\xe2\x82\xac" "1 \xf0\x9f\x98\x80"));
    row("whole number", "durationUnit1", 2);
    row("negative number", "durationUnit1", -40);
    // Larger than a signed 32-bit integer can hold (2147483647), so a detour through int would
    // change the number.
    row("unsigned number", "durationUnit1", 4000000000u);
    row("long number", "durationUnit1", Q_INT64_C(-9000000000));
    row("switch on", "durationUnit1", true);
    row("switch off", "durationUnit1", false);
    row("key with a blank and a percent", "a b%c", QStringLiteral("v"));
    row("key beyond ASCII", QString::fromUtf8("\xc3\xa9\xe2\x82\xac"), QStringLiteral("v"));
    // The library treats a slash in a key as a subgroup and writes it in its own way inside the
    // section, so the line must take that same form.
    row("key with a slash", "sub/key", QStringLiteral("v"));
    // A kind the settings file never holds is not written.
    row("bytes are refused", "durationUnit1", QByteArray("raw"), false);
    row("a list is refused", "durationUnit1", QStringList{"a", "b"}, false);
}

void TestSettingsFile::linesAreTheLibrarysOwn()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, stored);

    // The file edited as text holds the lines the settings library writes
    // for the same key and value, and they read back as the value's text.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // The library writes a group's keys sorted: this one sorts first.
    const QByteArray before = "[TimeCbx3]\nEarlier=1\n";
    writeText(path, before, kShared);
    SettingsFile settings(path);
    // The result must tell the caller whether the value was written; for a refused kind it is
    // false.
    QCOMPARE(settings.setCommandUnits(3, {{key, value}}), stored);
    if (!stored) {
        // A refusal has to leave the file untouched, without so much as an empty line or a new
        // group.
        QCOMPARE(contents(path), before);
        return;
    }
    // The second file starts from the same text and gets the same key and value through QSettings,
    // which makes the library itself the source of the expected bytes.
    const QString libraryPath = dir.filePath("library.ini");
    writeText(libraryPath, before, kShared);
    {
        // The inner block ends the object's life before the files are compared: QSettings may hold
        // changes back and writes them out at the latest in its destructor.
        QSettings library(libraryPath, QSettings::IniFormat);
        library.setValue(SettingsFile::commandUnitsGroup(3) + QLatin1Char('/') + key, value);
    }
    QCOMPARE(contents(path), contents(libraryPath));
    // An INI file keeps only text, so a stored true or 2 comes back as a string. Both sides are
    // therefore compared as text.
    QCOMPARE(settings.commandUnit(3, key).toString(), value.toString());
    QCOMPARE(settings.commandUnit(3, "Earlier").toString(), QString("1"));
}

void TestSettingsFile::repeatedWritesReadTheirOwnText()
{
    // Writes in quick succession, each of the same size as the one before:
    // every write checks the file's text as it is now, not as an earlier
    // check read it.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    SettingsFile settings(path);
    // The value is a single digit, so its length never changes. The first eight rounds create the
    // groups TimeCbx0 to TimeCbx7; from i = 8 on they are overwritten, with 8 replacing 0 in
    // TimeCbx0. The file then keeps its size, so the size alone cannot show that the text has
    // changed.
    for (int i = 0; i < 20; ++i) {
        const QString unit = QString::number(i % 10);
        QVERIFY(settings.setCommandUnits(i % 8, {{"locktimeUnit", i % 10}, {"durationUnit1", unit}}));
        QCOMPARE(settings.commandUnit(i % 8, "locktimeUnit").toString(), unit);
        QCOMPARE(settings.commandUnit(i % 8, "durationUnit1").toString(), unit);
    }
    // A hand edit in between that the next write must keep.
    QByteArray text = contents(path);
    // The new line is placed right below the group's header, as somebody could type it while the
    // SettingsFile object is still alive.
    text.replace("[TimeCbx0]", "[TimeCbx0]\nmine=9");
    writeText(path, text, kShared);
    // The same object writes again. Working from text it remembered would drop the hand-typed
    // line, which the next check looks for.
    QVERIFY(settings.setCommandUnit(0, "locktimeUnit", 7));
    QCOMPARE(settings.commandUnit(0, "mine").toString(), QString("9"));
    QCOMPARE(settings.commandUnit(0, "locktimeUnit").toString(), QString("7"));
}

void TestSettingsFile::absentKeys()
{
    QTemporaryDir dir;
    const SettingsFile settings(dir.filePath("config.ini"));
    QVERIFY(!settings.exists());
    QCOMPARE(settings.savedPortName(), QString());
    // A missing answer reads as false, so the questions are asked only once
    // writeFirstRunQuestions() has put the keys into the file.
    QCOMPARE(settings.askAgain(SettingsFile::CloseQuestion), false);
    QCOMPARE(settings.folder(SettingsFile::ImageFolder), QString());
    QCOMPARE(settings.aiUnit(2, "6123"), QString());
    QCOMPARE(settings.imageKey(), QString());        // no built-in key
    QCOMPARE(settings.defaultPassword(), QString());  // no built-in password
    // An invalid QVariant lets the caller tell a unit that was never saved from unit 0.
    QVERIFY(!settings.commandUnit(3, "locktimeUnit").isValid());
    // Reading creates nothing.
    QVERIFY(!settings.exists());
}

void TestSettingsFile::tunedWaits_data()
{
    QTest::addColumn<QByteArray>("stored");  // empty: the key is absent
    QTest::addColumn<int>("upgradeWait");
    QTest::addColumn<int>("finalReplyWait");

    // The fallbacks of 400 and 1500 apply to a missing key as well as to zero, a negative number
    // and text that is no number. The smallest wait taken from the file is 1.
    QTest::newRow("absent") << QByteArray() << 400 << 1500;
    QTest::newRow("zero") << QByteArray("0") << 400 << 1500;
    QTest::newRow("negative") << QByteArray("-20") << 400 << 1500;
    QTest::newRow("not a number") << QByteArray("fast") << 400 << 1500;
    QTest::newRow("one") << QByteArray("1") << 1 << 1;
    QTest::newRow("fifty") << QByteArray("50") << 50 << 50;
}

void TestSettingsFile::tunedWaits()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, upgradeWait);
    QFETCH(int, finalReplyWait);

    // Both keys are only ever typed in by hand.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // Without a stored value the serial group still exists but lacks the wait, so the fallback is
    // tested on a real file and not on a missing one.
    QByteArray text = "[SerialPortInfo]\nportName=COM1\n";
    if (!stored.isEmpty())
        text = "[NFCDelay]\nrecvLastAck=" + stored + "\n\n[SerialPortInfo]\nupgradeWait=" + stored + "\n";
    writeText(path, text, kShared);
    const SettingsFile settings(path);
    QCOMPARE(settings.upgradeWaitMs(400), upgradeWait);
    QCOMPARE(settings.finalReplyWaitMs(1500), finalReplyWait);
}

void TestSettingsFile::serialKey_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << 1 << "6123" << "A6123";
    QTest::newRow("input 2") << 2 << "6123" << "B6123";
    QTest::newRow("letters kept") << 1 << "RK44ab9" << "ARK44ab9";
    // Letters and digits pass unchanged, while a slash would open a subgroup in the settings
    // library and is therefore written as its hexadecimal code.
    QTest::newRow("slash") << 1 << "61/23" << "A61%2F23";
    // The dots are escaped too, so nothing of a relative path is left in the key.
    QTest::newRow("other group") << 2 << "../CloseTipAgain/again" << "B%2E%2E%2FCloseTipAgain%2Fagain";
    // The percent sign must be escaped itself; otherwise the serial numbers "/" and "%2F" would
    // share one key.
    QTest::newRow("percent") << 1 << "5%" << "A5%25";
    QTest::newRow("blank and equals") << 1 << "a b=c" << "Aa%20b%3Dc";
    // The escape works on UTF-8 bytes, so this one character becomes two codes, C3 and A9.
    QTest::newRow("non-ASCII as UTF-8") << 1 << QString::fromUtf8("\xc3\xa9") << "A%C3%A9";
    QTest::newRow("empty") << 1 << "" << "A";
}

void TestSettingsFile::serialKey()
{
    QFETCH(int, input);
    QFETCH(QString, serial);
    QFETCH(QString, key);
    // aiUnitKey() is static and needs no file. The key is checked here before the INI form adds
    // its own escapes.
    QCOMPARE(SettingsFile::aiUnitKey(input, serial), key);
}

void TestSettingsFile::serialKeyStaysInItsGroup()
{
    // A device's serial number that looks like a path cannot reach another
    // group of the file through the key built from it.
    QTemporaryDir dir;
    SettingsFile settings(dir.filePath("config.ini"));
    // This sets the close answer to true, which gives the path-like serial number below something
    // to damage: if it reached that key, the answer would become "V".
    settings.writeFirstRunQuestions();
    settings.setAiUnit(1, "/../CloseTipAgain/again", "V");
    settings.setAiUnit(2, "x/y", "kPa");

    QCOMPARE(settings.askAgain(SettingsFile::CloseQuestion), true);
    QCOMPARE(settings.aiUnit(1, "/../CloseTipAgain/again"), QString("V"));
    QCOMPARE(settings.aiUnit(2, "x/y"), QString("kPa"));
    // The file is opened with the library directly, because SettingsFile would apply the same
    // escapes again and could not show the groups that are really there.
    QSettings raw(settings.filePath(), QSettings::IniFormat);
    QCOMPARE(raw.childGroups(), (QStringList{"AiUnit", "CloseTipAgain"}));
    raw.beginGroup("AiUnit");
    // An unescaped slash would show up here as a child group. None may exist, and the two units
    // must be two plain keys of the group.
    QVERIFY(raw.childGroups().isEmpty());
    QCOMPARE(raw.childKeys().size(), 2);
}

void TestSettingsFile::defaultFileFollowsTheDirectory()
{
    QTemporaryDir dir;
    SettingsFile::setDirectory(dir.path());
    QCOMPARE(SettingsFile::defaultPath(), dir.filePath("config.ini"));
    SettingsFile().setDefaultPassword("1234");
    // The value is written through the default path and read through an explicit one, which proves
    // that both objects mean the same file.
    QCOMPARE(SettingsFile(dir.filePath("config.ini")).defaultPassword(), QString("1234"));
    SettingsFile::setDirectory(QString());
    // With the directory cleared, the file belongs beside the executable again.
    // applicationDirPath() needs a running application object, which the main macro at the end of
    // the file provides.
    QCOMPARE(SettingsFile::defaultPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini"));
}

void TestSettingsFile::imageKeyKeepsTheFilePrivate_data()
{
    QTest::addColumn<QByteArray>("before");  // empty: no file yet
    QTest::addColumn<Writer>("touch");
    QTest::addColumn<bool>("ownerOnly");

    // The starting texts stand for a file with a secret and one without. A non-empty one is
    // written readable for group and others, so any tightening seen later was done by
    // SettingsFile.
    const QByteArray withKey = "[Upgrade]\nimageKey=0123456789abcdef\n";
    const QByteArray withoutKey = "[CloseTipAgain]\nagain=true\n";
    QTest::newRow("key written into a new file")
        << QByteArray() << Writer([](SettingsFile &s) { s.setImageKey("0123456789abcdef"); }) << true;
    QTest::newRow("key written into a shared file")
        << withoutKey << Writer([](SettingsFile &s) { s.setImageKey("0123456789abcdef"); }) << true;
    // The write concerns an unrelated key, yet the file holds a secret, so it must become private
    // all the same.
    QTest::newRow("key typed in by hand, then another key written")
        << withKey << Writer([](SettingsFile &s) { s.setAskAgain(SettingsFile::ResetQuestion, false); }) << true;
    // Reading alone has to tighten the permissions, since a key typed in by hand never passes
    // through a setter.
    QTest::newRow("key typed in by hand, then read for an upgrade")
        << withKey << Writer([](SettingsFile &s) { QCOMPARE(s.imageKey(), QString("0123456789abcdef")); }) << true;
    const QByteArray withPassword = "[NFCReader]\ndefaultPassword=408120\n";
    QTest::newRow("NFC password written into a shared file")
        << withoutKey << Writer([](SettingsFile &s) { s.setDefaultPassword("408120"); }) << true;
    QTest::newRow("NFC password typed in by hand, then read")
        << withPassword << Writer([](SettingsFile &s) { QCOMPARE(s.defaultPassword(), QString("408120")); })
        << true;
    // keepSecretsPrivate() does it without a value being read or written.
    QTest::newRow("NFC password typed in by hand, then the settings loaded")
        << withPassword << Writer([](SettingsFile &s) { s.keepSecretsPrivate(); }) << true;
    // The counter-check: without a secret in the file, a write must leave its permissions as the
    // user set them.
    QTest::newRow("no key: a shared file stays as it is")
        << withoutKey << Writer([](SettingsFile &s) { s.setAskAgain(SettingsFile::ResetQuestion, false); })
        << false;
}

void TestSettingsFile::imageKeyKeepsTheFilePrivate()
{
    QFETCH(QByteArray, before);
    QFETCH(Writer, touch);
    QFETCH(bool, ownerOnly);

    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // An empty text means that no file is created, so the first write has to make one that is
    // private from the start of the check.
    if (!before.isEmpty())
        writeText(path, before, kShared);
    SettingsFile settings(path);
    touch(settings);
    QVERIFY(QFile::exists(path));
    // Asked for after the touch and straight from the file system, so the check does not depend on
    // what SettingsFile reports.
    const QFile::Permissions permissions = QFile::permissions(path);
    if (ownerOnly) {
        // Only the group and other bits are compared. Qt also reports bits for the current user,
        // so comparing the whole value with a fixed set would fail. The owner must still be able
        // to read and write.
        QCOMPARE(permissions & kOthers, QFile::Permissions());
        QVERIFY(permissions & QFile::ReadOwner);
        QVERIFY(permissions & QFile::WriteOwner);
    } else {
        // Masking 0644 leaves the read bits of group and others, and exactly these must still be
        // set.
        QCOMPARE(permissions & kOthers, kShared & kOthers);
    }
    // The file still holds what was there.
    if (before.contains("imageKey"))
        QCOMPARE(settings.imageKey(), QString("0123456789abcdef"));
}

// The macro creates a core application without a window system, so the tests also run on a machine
// without a display.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
