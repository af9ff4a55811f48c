// The widget-free rules of the application shell: field rules as data, the
// password re-entry table, the reader port and the default password setting,
// the file dialogs' filter lists, the keyboard's reading order.

#include "core/fieldrules.h"
#include "core/filefilters.h"
#include "link/savedfile.h"
#include "core/readingorder.h"
#include "core/wholecounts.h"
#include "core/windowfit.h"
#include "link/serialinfo.h"
#include "core/nfcreaderport.h"
#include "core/reentrytable.h"

#include <QRegExp>
#include <QSet>
#include <QTest>

// Checks the shell's rules that work on plain data, so no window has to be built. Field patterns
// and combo values are read by block and compared by count, first and last entry; the patterns are
// also tried on texts in both of Qt's regular expression classes. The remaining pairs of slots
// each feed one helper: the button table, the port lists, the file filters, the keyboard order,
// the window size and the unbreakable counts. Each test builds its own input, so they can run in
// any order.
class TestShellRules : public QObject
{
    Q_OBJECT

private slots:
    void validatorRows_data();
    void validatorRows();
    void everyFieldHasOneRule();
    void descriptionsHoldTheDevicesBytes_data();
    void descriptionsHoldTheDevicesBytes();
    void comboRows_data();
    void comboRows();
    void patternsMatchWholeText_data();
    void patternsMatchWholeText();

    void reentryLookup_data();
    void reentryLookup();

    void readerPort_data();
    void readerPort();
    void portsOfType_data();
    void portsOfType();

    void dialogFilters_data();
    void dialogFilters();

    void readingOrder_data();
    void readingOrder();

    void windowFit_data();
    void windowFit();

    void wholeCounts_data();
    void wholeCounts();
};

// Needed before a vector of nodes can be a table column and be fetched by the test.
Q_DECLARE_METATYPE(QVector<ReadingOrder::Node>)

void TestShellRules::validatorRows_data()
{
    // A rule is found by its block and its position in the block, so inserting or moving a rule
    // shifts the rows after it. The count and the two end names pin the field list without
    // repeating all of it here.
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    const int third = FieldRules::TimeUnitsAndInputRules;
    QTest::newRow("digits") << third << 0 << "^[0-9]+$" << 25 << "keepAliveInterval_lineedit"
                            << "modbusAliyunKeepAliveInterval_lineEdit";
    // This pattern lists what is forbidden and ends in a star, so an empty text matches it, while
    // the digit patterns need at least one character.
    QTest::newRow("safe text") << third << 1 << "^[^\"<>#'^%{}|!]*$" << 11 << "responseContent_lineEdit"
                               << "mudbusResponseContent_lineEdit";
    QTest::newRow("hex") << third << 2 << "^[0-9a-fA-F]+$" << 7 << "deviceEUI_lineedit" << "appKey_lineEdit";
    QTest::newRow("letters and digits") << third << 3 << "^[0-9a-zA-Z ]+$" << 7 << "deviceName_lineEdit"
                                        << "modbusAliyunDeviceSecret_lineEdit";
    QTest::newRow("apn") << third << 4 << "^[0-9a-zA-Z. -]+$" << 2 << "apn_lineEdit" << "mudbusApn_lineEdit";
    // The passwords the pages set, and the old ones, which the devices hold.
    QTest::newRow("new passwords") << third << 5 << FieldRules::passwordPattern() << 6 << "newPwd_lineEdit"
                                   << "p4ReNewPwd_lineedit";
    QTest::newRow("old passwords") << third << 6 << FieldRules::heldPasswordPattern() << 3 << "oldPwd_lineEdit"
                                   << "p4OldPwd_lineedit";
    // A decimal is either digits alone or a point with at least one digit after it; the digits
    // before the point may be missing.
    QTest::newRow("duty cycle") << third << 7 << "^([0-9]+|[0-9]*[.][0-9]+)$" << 1 << "dutyCycle_lineedit"
                                << "dutyCycle_lineedit";
    QTest::newRow("pin") << third << 8 << "^[0-9]+$" << 1 << "pinNum_lineEdit" << "pinNum_lineEdit";
    QTest::newRow("frequencies") << third << 9 << "^([0-9]+|[0-9]*[.][0-9]+)$" << 8 << "frequency0_lineedit"
                                 << "frequency7_lineedit";
    // The RX2 frequency as the channels' frequencies.
    QTest::newRow("RX2 frequency") << third << 10 << "^([0-9]+|[0-9]*[.][0-9]+)$" << 1 << "rx2ChannelFreq_lineedit"
                                   << "rx2ChannelFreq_lineedit";
    QTest::newRow("command times") << third << 11 << "^([0-9]+|[0-9]*[.][0-9]+)$" << 18 << "continuedSec_lineedit"
                                   << "lowLevelSec3_lineedit";
    // The plus sign is allowed here for international phone numbers, which is why these fields do
    // not share the plain digit rule.
    QTest::newRow("phone numbers") << int(FieldRules::SecretsAndPhoneNumbers) << 0 << "^[0-9+]+$" << 8 << "controlCenterNum1"
                                   << "reportNumber6";
    // The cellular intervals are numbers: no plus.
    QTest::newRow("cellular intervals") << int(FieldRules::SecretsAndPhoneNumbers) << 1 << "^[0-9]+$" << 2
                                        << "cloudKeepAliveInterval_lineedit" << "cloudReportInterval_lineedit";
}

void TestShellRules::validatorRows()
{
    QFETCH(int, block);
    QFETCH(int, row);
    QFETCH(QString, pattern);
    QFETCH(int, fields);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const auto &rules = FieldRules::validatorRules(FieldRules::Block(block));
    // A failed QVERIFY leaves the test function, so a missing rule ends the row here and at() is
    // not called past the end of the list.
    QVERIFY(row < rules.size());
    const FieldRules::ValidatorRule &rule = rules.at(row);
    QCOMPARE(rule.pattern, pattern);
    QCOMPARE(rule.fields.size(), fields);
    QCOMPARE(rule.fields.first(), first);
    QCOMPARE(rule.fields.last(), last);
}

void TestShellRules::everyFieldHasOneRule()
{
    // One set is kept across all four blocks, so a field named in two different blocks is caught
    // as well as one repeated within a rule. A line edit holds a single validator, so two rules
    // for one field could not both apply.
    QSet<QString> seen;
    int total = 0;
    for (auto block : {FieldRules::CommandAndSmsCodes, FieldRules::SerialLineCodes, FieldRules::TimeUnitsAndInputRules,
                       FieldRules::SecretsAndPhoneNumbers}) {
        for (const auto &rule : FieldRules::validatorRules(block)) {
            for (const QString &field : rule.fields) {
                QVERIFY2(!seen.contains(field), qPrintable(field));
                seen.insert(field);
                ++total;
            }
        }
    }
    // The rows of validatorRows_data() add up to the same number: 90 fields in the third block and
    // 10 in the fourth. The total thus also shows that no rule with fields is missing from that
    // table. Adding a field means changing both places.
    QCOMPARE(total, 100);
    QCOMPARE(FieldRules::validatorRules(FieldRules::CommandAndSmsCodes).size(), 0);
    QCOMPARE(FieldRules::noContextMenuFields(FieldRules::SecretsAndPhoneNumbers).size(), 7);
    QVERIFY(FieldRules::noContextMenuFields(FieldRules::TimeUnitsAndInputRules).isEmpty());
}

void TestShellRules::descriptionsHoldTheDevicesBytes_data()
{
    QTest::addColumn<QString>("field");
    // The limit counts bytes and not characters, and 0 means that there is none.
    QTest::addColumn<int>("bytes");
    QTest::newRow("General description") << "description_lineEdit" << 32;
    QTest::newRow("serial gateway description") << "mudbusDescription_lineEdit" << 32;
    QTest::newRow("broker address, no limit") << "brokerAddr_lineEdit" << 0;
    // A name the rules do not know gets the same answer as a field without a limit, so a caller
    // cannot tell a misspelt field name from an unlimited one.
    QTest::newRow("unknown field") << "nothing_lineEdit" << 0;
}

void TestShellRules::descriptionsHoldTheDevicesBytes()
{
    QFETCH(QString, field);
    QFETCH(int, bytes);
    QCOMPARE(FieldRules::byteLimit(field), bytes);
}

void TestShellRules::comboRows_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("combos");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("first") << int(FieldRules::CommandAndSmsCodes) << 11 << "inputLevel_cbx" << "contentFormat_cbx";
    QTest::newRow("second") << int(FieldRules::SerialLineCodes) << 8 << "mudbusStatus_cbx" << "rs232Protocol_cbx";
    QTest::newRow("third") << int(FieldRules::TimeUnitsAndInputRules) << 18 << "continueTime_cbx" << "lowLevelSec3_cbx";
    // The fourth block has no combos; the two empty names are fillers that comboRows() does not
    // compare.
    QTest::newRow("fourth") << int(FieldRules::SecretsAndPhoneNumbers) << 0 << "" << "";
}

void TestShellRules::comboRows()
{
    QFETCH(int, block);
    QFETCH(int, combos);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const auto &rows = FieldRules::comboValues(FieldRules::Block(block));
    QCOMPARE(rows.size(), combos);
    // first() and last() must not be called on an empty list.
    if (combos) {
        QCOMPARE(rows.first().combo, first);
        QCOMPARE(rows.last().combo, last);
    }
    for (const auto &row : rows) {
        // Only the three level combos are reset to their first item and translated.
        const bool level = row.combo.startsWith("level");
        // Both flags are compared for each row, so a combo of another name that gains either flag
        // fails, and so does a level combo that loses one.
        QCOMPARE(row.showFirstItem, level);
        QCOMPARE(row.translated, level);
    }
}

void TestShellRules::patternsMatchWholeText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    // Leading zeros are accepted: the pattern judges characters, not the number's form or size.
    QTest::newRow("digits") << FieldRules::digitsPattern() << "0042" << true;
    QTest::newRow("digits, sign") << FieldRules::digitsPattern() << "-42" << false;
    QTest::newRow("decimal") << FieldRules::decimalPattern() << "868.1" << true;
    QTest::newRow("decimal, two points") << FieldRules::decimalPattern() << "8.6.1" << false;
    // A leading point is a decimal point.
    QTest::newRow("decimal, a leading point") << FieldRules::decimalPattern() << ".5" << true;
    // A point needs a digit after it, so "." and the "5." in the next row both fail, while ".5"
    // passes.
    QTest::newRow("decimal, a point alone") << FieldRules::decimalPattern() << "." << false;
    QTest::newRow("decimal, a trailing point") << FieldRules::decimalPattern() << "5." << false;
    QTest::newRow("password") << FieldRules::passwordPattern() << "Ab#123" << true;
    // These bytes are the UTF-8 form of U+9FA5, and the next row's are U+9FA6. Both are refused,
    // so the pattern has no range of ideographs that ends between them.
    QTest::newRow("password, ideograph") << FieldRules::passwordPattern() << QString::fromUtf8("\xe9\xbe\xa5") << false;
    QTest::newRow("password, past the ideographs") << FieldRules::passwordPattern()
                                                   << QString::fromUtf8("\xe9\xbe\xa6") << false;
    // The accepted characters go beyond ASCII: letters from the upper half of Latin-1 pass, and so
    // does the non-breaking space, although the ordinary blank two rows down does not.
    QTest::newRow("password, 8-bit letters and a non-breaking space")
        << FieldRules::passwordPattern() << QString::fromUtf8("\u00e9\u00ff\u00a0!~,.") << true;
    QTest::newRow("password, blank") << FieldRules::passwordPattern() << "ab cd" << false;
    QTest::newRow("password, hyphen") << FieldRules::passwordPattern() << "ab-cd" << false;
    QTest::newRow("password, tab") << FieldRules::passwordPattern() << "ab\tcd" << false;
    // U+00AD lies between the accepted U+00A0 and U+00E9, so the upper half of Latin-1 is not
    // accepted as one unbroken range.
    QTest::newRow("password, soft hyphen") << FieldRules::passwordPattern() << QString::fromUtf8("ab\u00adcd")
                                           << false;
    // U+0142 is a letter but lies above U+00FF, the last code point that fits one byte.
    QTest::newRow("password, beyond Latin-1") << FieldRules::passwordPattern() << QString::fromUtf8("\u0142")
                                              << false;
    // A password a device holds: any character at all, in either syntax.
    for (const QString &held : {QStringLiteral("ab cd-"), QStringLiteral("\tab\ncd\r"), QString::fromUtf8("ab\u00adcd\u0085"),
                                QString::fromUtf8("\u20ac\u6cf5\u200f\x7f"), QString()})
        QTest::addRow("held password %s", qPrintable(held.toUtf8().toHex())) << FieldRules::heldPasswordPattern() << held
                                                                             << true;
    QTest::newRow("safe text") << FieldRules::safeTextPattern() << "topic/a-b_c" << true;
    QTest::newRow("safe text, bar") << FieldRules::safeTextPattern() << "a|b" << false;
}

void TestShellRules::patternsMatchWholeText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    // exactMatch() requires the whole text to match. The second check gets the same from
    // QRegularExpression through anchoredPattern(); a bare match would search inside the text, and
    // there "$" also accepts a line break at the end. A pattern therefore has to mean the same in
    // both syntaxes.
    QCOMPARE(QRegExp(pattern, Qt::CaseSensitive).exactMatch(text), matches);
    // Alike where an edit's rule becomes a byte-limited one.
    QCOMPARE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch(), matches);
}

// Operations are found by their button's exact name; a name is taken once.
void TestShellRules::reentryLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    // The text that the operation found under the name leaves behind; empty means that no
    // operation may be found.
    QTest::newRow("first") << "nfcStatusPower_btn" << "power";
    QTest::newRow("second") << "reset_btn" << "reset";
    QTest::newRow("case matters") << "Reset_btn" << "";
    QTest::newRow("other") << "generalSave_btn" << "";
    QTest::newRow("empty") << "" << "";
}

void TestShellRules::reentryLookup()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    // Each operation writes its own word here, so the test sees which one ran and not just that
    // one was found.
    QString ran;
    ReentryTable table;
    QVERIFY(table.add("nfcStatusPower_btn", [&] { ran = "power"; }));
    QVERIFY(table.add("reset_btn", [&] { ran = "reset"; }));
    // Refused: a taken name (the first stays), no name, no operation.
    QVERIFY(!table.add("reset_btn", [&] { ran = "second reset"; }));
    // A table that took an empty name would return this operation for the row that looks up "",
    // where nothing may be found.
    QVERIFY(!table.add("", [&] { ran = "nameless"; }));
    QVERIFY(!table.add("loraApply_btn", ReentryTable::Operation()));
    // The three refused calls must leave no trace, so just the two accepted names are listed.
    QCOMPARE(table.names(), (QStringList{"nfcStatusPower_btn", "reset_btn"}));

    // A name that is not in the table gives an empty operation, which has to be tested before it
    // is called.
    const ReentryTable::Operation operation = table.find(name);
    QCOMPARE(bool(operation), !found.isEmpty());
    if (operation)
        operation();
    // The "reset" row also proves that the first registration survived: a table that replaced it
    // would leave "second reset".
    QCOMPARE(ran, found);
}

void TestShellRules::readerPort_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("reader");
    // A port is recognised by the text "USB-SERIAL" anywhere in its description, with case and
    // hyphen as written; the lower-case and the spaced spellings below fail.
    QTest::newRow("bridge") << "USB-SERIAL CH340" << true;
    QTest::newRow("inside the text") << "Simulated USB-SERIAL NFC reader" << true;
    QTest::newRow("lower case") << "usb-serial ch340" << false;
    QTest::newRow("cable") << "FTDI USB Serial" << false;
    QTest::newRow("empty") << "" << false;
}

void TestShellRules::readerPort()
{
    QFETCH(QString, description);
    QFETCH(bool, reader);
    // The other fields are the same for each row, so the answer can depend on the description
    // alone.
    const PortEntry entry{"COM7", "/dev/ttyUSB0", "Maker", description};
    QCOMPARE(NfcReaderPort::isReader(entry), reader);
    // The tested port stands between a plain cable and a certain reader, so the search returns
    // index 1 when the port counts as a reader and otherwise goes on to index 2.
    const QList<PortEntry> ports = {PortEntry{"COM1", "", "", "cable"}, entry, PortEntry{"COM9", "", "", "USB-SERIAL"}};
    QCOMPARE(NfcReaderPort::firstReader(ports), reader ? 1 : 2);
}

void TestShellRules::portsOfType_data()
{
    QTest::addColumn<QStringList>("descriptions");  // of COM1, COM2, ... in order
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("first");              // the port the type starts on
    const QStringList mixed = {"cable", "USB-SERIAL CH340", "FTDI cable", "USB-SERIAL"};
    // A cable whose bridge says "USB-SERIAL" (COM2, a CH340 cable) is a
    // controller's as likely as a reader's: no type hides a port.
    QTest::newRow("General: every port, in order") << mixed << int(CONN_SERIAL)
                                                   << QStringList{"COM1", "COM2", "COM3", "COM4"}
                                                   << "COM1";
    // The list is split without sorting inside either group: the readers COM2 and COM4 keep their
    // order, and COM1 and COM3 follow in theirs.
    QTest::newRow("NFC: the likely readers first, then the others")
        << mixed << int(CONN_NFC) << QStringList{"COM2", "COM4", "COM1", "COM3"} << "COM2";
    // The reader's port sorts first (the simulator's "NFC-SV500" has no
    // number): General starts on the cable's all the same.
    QTest::newRow("General, the reader listed first: the cable's port")
        << QStringList{"USB-SERIAL", "cable"} << int(CONN_SERIAL) << QStringList{"COM1", "COM2"} << "COM2";
    // With no likely reader present the NFC type neither empties the list nor leaves the choice
    // blank; it starts on the first port.
    QTest::newRow("NFC without a reader: every port") << QStringList{"cable", "FTDI"} << int(CONN_NFC)
                                                      << QStringList{"COM1", "COM2"} << "COM1";
    // The general type prefers a port that is not a reader, but takes the first one when there is
    // no other.
    QTest::newRow("General with readers only: every port") << QStringList{"USB-SERIAL"} << int(CONN_SERIAL)
                                                           << QStringList{"COM1"} << "COM1";
    QTest::newRow("no ports") << QStringList() << int(CONN_NFC) << QStringList() << "";
}

void TestShellRules::portsOfType()
{
    QFETCH(QStringList, descriptions);
    QFETCH(int, type);
    QFETCH(QStringList, listed);
    QFETCH(QString, first);
    QList<PortEntry> ports;
    // The name comes from the position in the input, so COM2 in an expected list means the second
    // description even after the ports were reordered.
    for (int i = 0; i < descriptions.size(); ++i)
        ports.append(PortEntry{QString("COM%1").arg(i + 1), "", "Maker", descriptions.at(i)});
    QStringList names;
    const QList<PortEntry> ofType = NfcReaderPort::portsOfType(ports, type);
    for (const PortEntry &p : ofType)
        names << p.name;
    QCOMPARE(names, listed);
    // The index refers to the reordered list and not to the input, and it is negative when there
    // is no port to choose.
    const int firstChoice = NfcReaderPort::firstChoice(ofType, type);
    QCOMPARE(firstChoice < 0 ? QString() : ofType.at(firstChoice).name, first);
}

void TestShellRules::dialogFilters_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("patternsRead");  // Qt's dialog finds each filter's patterns
    QTest::addColumn<QString>("ending");     // what a save under the first filter adds
    // The program's own lists: the images' list ends with a separator that
    // made Qt's dialog match nothing; the others reach it as they are, but
    // for the blank after each separator.
    QTest::newRow("image") << "File (*.bin);" << "File (*.bin)" << true << "bin";
    // The blank after a separator would become part of the next filter's name, so it is removed;
    // the blanks between patterns inside the parentheses stay.
    QTest::newRow("CA certificate") << "File (*.pem *.crt);; File(*.*)" << "File (*.pem *.crt);;File(*.*)" << true
                                    << "pem";
    QTest::newRow("client key") << "File (*.key);; File(*.*)" << "File (*.key);;File(*.*)" << true << "key";
    QTest::newRow("configuration") << "File (*.json);; File (*.dat);; ALL (*.*)"
                                   << "File (*.json);;File (*.dat);;ALL (*.*)" << true << "json";
    QTest::newRow("command text") << "File (*.txt)" << "File (*.txt)" << true << "txt";
    QTest::newRow("command file") << "File (*.dat);; ALL (*.*)" << "File (*.dat);;ALL (*.*)" << true << "dat";
    // The pattern *.* names no particular ending, so nothing is added to a saved name.
    QTest::newRow("every file") << "ALL (*.*)" << "ALL (*.*)" << true << "";
    // The same kind of slip elsewhere in a list.
    QTest::newRow("separators and blanks") << "File (*.bin) ; ;" << "File (*.bin)" << true << "bin";
    // Empty filters are dropped from the middle and the end of the list, so the dialog shows no
    // blank entry.
    QTest::newRow("empty filter between") << "File (*.bin);;;;ALL (*.*);;" << "File (*.bin);;ALL (*.*)" << true
                                          << "bin";
    // Without parentheses the filter reaches the dialog without its separator, and the ending
    // still comes from the first pattern, "bin", even though patternsRead is false.
    QTest::newRow("bare patterns") << "*.bin *.hex;" << "*.bin *.hex" << false << "bin";
    // Words are the list's own: nothing but separators is taken away.
    QTest::newRow("text after the patterns kept") << "File (*.bin) new" << "File (*.bin) new" << false << "bin";
    QTest::newRow("empty") << "" << "" << false << "";
}

void TestShellRules::dialogFilters()
{
    QFETCH(QString, given);
    QFETCH(QString, dialog);
    QFETCH(bool, patternsRead);
    QFETCH(QString, ending);
    QCOMPARE(FileFilters::forDialog(given), dialog);
    // Everything before the first ";;" is the first filter, the one a save is assumed to have
    // selected here.
    const QString first = dialog.section(QStringLiteral(";;"), 0, 0);
    // The path used in the next check has a dot in its directory "a.b" but none in the file name,
    // so looking for an ending in the whole path would wrongly find one. With "bin" the expected
    // result is /tmp/a.b/backup.bin.
    QCOMPARE(FileFilters::suffixOf(first), ending);
    // The name the save writes takes that ending, as the dialog shows it.
    QCOMPARE(SavedFile::withFilterSuffix(QStringLiteral("/tmp/a.b/backup"), dialog, first),
             ending.isEmpty() ? QStringLiteral("/tmp/a.b/backup") : QStringLiteral("/tmp/a.b/backup.") + ending);
    // How Qt's dialog reads a filter: the patterns inside the parentheses
    // that close it; otherwise the whole filter is taken as patterns.
    const QRegExp named(QStringLiteral(R"(^(.*)\(([a-zA-Z0-9_.,*? +;#\-\[\]@\{\}/!<>\$%&=^~:\|]*)\)$)"));
    // For the empty list the split gives no filter, so patternsRead is not compared in that row.
    for (const QString &filter : dialog.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        QCOMPARE(named.exactMatch(filter), patternsRead);
}

void TestShellRules::readingOrder_data()
{
    using ReadingOrder::Node;
    // "order" holds indexes into "nodes". Containers take part in the sorting but do not appear in
    // the result, since they take no focus.
    QTest::addColumn<QVector<Node>>("nodes");
    QTest::addColumn<QVector<int>>("order");
    // The parent is an index into the same vector, with -1 for the top level, and a place is
    // measured from the parent's corner and not from the window's.
    const auto field = [](int parent, QRect place) { return Node{parent, place, ReadingOrder::Field}; };
    const auto box = [](int parent, QRect place) { return Node{parent, place, ReadingOrder::Container}; };

    // Created in another order than they are shown, as a form's widgets are.
    QTest::newRow("rows top to bottom, each left to right")
        << QVector<Node>{field(-1, {0, 40, 100, 20}), field(-1, {200, 2, 100, 20}), field(-1, {0, 0, 100, 20})}
        << QVector<int>{2, 1, 0};
    // The tops are 0, 6 and 3, close enough to count as one row, so the left edges decide: 0, 150,
    // 300. Sorting by height alone would give 0, 2, 1.
    QTest::newRow("a row's fields a few pixels apart in height")
        << QVector<Node>{field(-1, {300, 0, 100, 30}), field(-1, {0, 6, 100, 20}), field(-1, {150, 3, 100, 24})}
        << QVector<int>{1, 2, 0};
    // The second field starts at 15, while the first still reaches to 20, so a small overlap does
    // not join two fields into one row.
    QTest::newRow("a field below the row's first is the next row")
        << QVector<Node>{field(-1, {0, 0, 100, 20}), field(-1, {200, 15, 100, 20})} << QVector<int>{0, 1};
    // A box is read to its end before the next one begins. The left box is node 3, so its fields 5
    // and 4 come first; sorting all fields by height would jump between the boxes and give 5, 1,
    // 4, 2.
    QTest::newRow("two boxes side by side, one after the other")
        << QVector<Node>{box(-1, {210, 0, 200, 300}), field(0, {10, 10, 100, 20}), field(0, {10, 50, 100, 20}),
                         box(-1, {0, 0, 200, 300}), field(3, {10, 50, 100, 20}), field(3, {10, 10, 100, 20})}
        << QVector<int>{5, 4, 1, 2};
    // The box's field has y 0 inside a box that starts at 100, so it comes after node 2. Comparing
    // the stored places without the parent's would put it first.
    QTest::newRow("a box below a field, read after it")
        << QVector<Node>{box(-1, {0, 100, 400, 100}), field(0, {0, 0, 50, 20}), field(-1, {300, 0, 100, 20})}
        << QVector<int>{2, 1};
    // Unlike a container, a field that holds others is itself a stop, and it precedes what it
    // holds.
    QTest::newRow("a field that holds fields comes first")
        << QVector<Node>{field(-1, {0, 0, 400, 200}), field(0, {10, 30, 100, 20})} << QVector<int>{0, 1};
    // The Save button stands in the top row but goes behind all fields, including the one in the
    // box below it.
    QTest::newRow("Save after every field, wherever it stands")
        << QVector<Node>{Node{-1, {300, 0, 80, 20}, ReadingOrder::Save}, field(-1, {0, 40, 100, 20}),
                         box(-1, {0, 100, 400, 100}), field(2, {0, 0, 100, 20})}
        << QVector<int>{1, 3, 0};
    // The tab bar has the highest place of all and is still last. The two Save buttons keep their
    // order from left to right between the fields and the bar.
    QTest::newRow("the tab bar after the Save buttons")
        << QVector<Node>{Node{-1, {0, 0, 300, 30}, ReadingOrder::TabBar}, box(-1, {0, 30, 400, 300}),
                         Node{1, {0, 250, 80, 20}, ReadingOrder::Save}, field(1, {0, 10, 100, 20}),
                         Node{1, {100, 250, 80, 20}, ReadingOrder::Save}}
        << QVector<int>{3, 2, 4, 0};
    QTest::newRow("frames alone take no stop") << QVector<Node>{box(-1, {0, 0, 10, 10}), box(0, {0, 0, 5, 5})}
                                               << QVector<int>{};
    // Parent 7 does not exist among three nodes, so node 1 is left out, and node 2 goes with it
    // because it hangs from node 1.
    QTest::newRow("a node that names no parent in the tree is left out")
        << QVector<Node>{field(-1, {0, 0, 10, 10}), field(7, {0, 0, 10, 10}), field(1, {0, 0, 10, 10})}
        << QVector<int>{0};
}

void TestShellRules::readingOrder()
{
    QFETCH(QVector<ReadingOrder::Node>, nodes);
    QFETCH(QVector<int>, order);
    QCOMPARE(ReadingOrder::order(nodes), order);
}

void TestShellRules::windowFit_data()
{
    QTest::addColumn<QRect>("available");  // the screen's free area, in scaled pixels
    QTest::addColumn<bool>("reduced");
    QTest::addColumn<QRect>("window");      // where it opens when reduced, its size in any case
    // Must be the same width that windowFit() passes to the plan, since the expected sizes are
    // computed with it.
    const int bar = 14;
    QTest::newRow("1600 x 1000: the form's size") << QRect(0, 0, 1600, 1000) << false << QRect(0, 0, 1225, 740);
    QTest::newRow("just the form") << QRect(0, 0, 1225, 740) << false << QRect(0, 0, 1225, 740);
    // An empty area means that the screen is unknown, which is treated like one with enough room.
    QTest::newRow("no screen") << QRect() << false << QRect(0, 0, 1225, 740);
    // Only lower: as wide as the form and its page area's scroll bar.
    QTest::newRow("1280 x 720") << QRect(0, 0, 1280, 720) << true << QRect(20, 0, 1225 + bar, 720);
    // The width is 1225 + 14 = 1239, and the spare 1280 - 1239 = 41 pixels are halved to a left
    // edge of 20. The height uses all 688 available, so the window starts right under the panel at
    // 32.
    QTest::newRow("1280 x 720, a panel above") << QRect(0, 32, 1280, 688) << true << QRect(20, 32, 1239, 688);
    // The form with its bar needs 1239 pixels and just 1230 are free, so the window takes the full
    // width and has no margin left to share out.
    QTest::newRow("only lower, no room for the bar") << QRect(0, 0, 1230, 700) << true << QRect(0, 0, 1230, 700);
    // The bar now lies along the bottom and adds to the height: 740 + 14 = 754, and (1000 - 754) /
    // 2 = 123 gives the top edge.
    QTest::newRow("only narrower") << QRect(0, 0, 1100, 1000) << true << QRect(0, 123, 1100, 740 + bar);
    // With too little room in both directions the window simply fills the area; the bar's width is
    // not added to either side.
    QTest::newRow("1600 x 1000 at 150 %") << QRect(0, 0, 1066, 666) << true << QRect(0, 0, 1066, 666);
    QTest::newRow("1600 x 1000 at 200 %") << QRect(0, 0, 800, 500) << true << QRect(0, 0, 800, 500);
    // The position is counted from the area's own corner, so the window opens on the second screen
    // and not at 0.
    QTest::newRow("a second screen at 200 %") << QRect(1600, 0, 800, 500) << true << QRect(1600, 0, 800, 500);
    // The window does not shrink below 480 x 360, even on an area of 400 x 300. It is placed at
    // the area's corner and not centred, so the part that does not fit hangs over on the right and
    // at the bottom.
    QTest::newRow("below the smallest: its title bar at the top left")
        << QRect(100, 50, 400, 300) << true << QRect(100, 50, 480, 360);
}

void TestShellRules::windowFit()
{
    QFETCH(QRect, available);
    QFETCH(bool, reduced);
    QFETCH(QRect, window);
    const WindowFit::Plan plan = WindowFit::plan(available, 14);
    QCOMPARE(plan.reduced, reduced);
    QCOMPARE(plan.size, window.size());
    // The difference may be negative: a window widened for the scroll bar gives 1225 - 1239 = -14.
    // A caller must not take it for a plain amount of shrinking.
    QCOMPARE(plan.narrower, 1225 - window.width());
    QCOMPARE(plan.shorter, 740 - window.height());
    // The position is compared for a reduced window only, as the table gives no meaningful place
    // for the others.
    if (reduced)
        QCOMPARE(plan.topLeft, window.topLeft());
}

void TestShellRules::wholeCounts_data()
{
    // "_" stands for a non-breaking space in the expected text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    // Both blanks around "of" are bound, so a line break cannot separate "1" from "of 2"; the
    // blanks between ordinary words stay breakable.
    QTest::newRow("a count") << "Reading the Basic, Serial, GPIO and AI tabs from the device for the export (1 of 2)..."
                             << "Reading the Basic, Serial, GPIO and AI tabs from the device for the export (1_of_2)...";
    QTest::newRow("a larger count") << "part 12 of 130" << "part 12_of_130";
    // Each number is tied to its unit, and "of" ties the two sizes into one piece; the blank
    // before the parenthesis stays open.
    QTest::newRow("sizes and a share") << "Downloading v2.0: 3.0 MB of 8.0 MB (37 %)"
                                       << "Downloading v2.0: 3.0_MB_of_8.0_MB (37_%)";
    // A unit may be followed by a comma, and "byte" and "bytes" are both known, so the match has
    // to end at the end of the word.
    QTest::newRow("binary units and bytes") << "1 MiB, 900 bytes, 1 byte, 64 kB"
                                            << "1_MiB, 900_bytes, 1_byte, 64_kB";
    // Short units such as "s" and "m"-words need care: "2 s" is bound here, while "2 seconds" and
    // "3 months" in the next row are left alone.
    QTest::newRow("times") << "wait 500 ms or 2 s, at most 3 min" << "wait 500_ms or 2_s, at most 3_min";
    // Words that only begin like a unit, and "of" without numbers, stay.
    QTest::newRow("not units") << "3 months, 2 seconds, 5 steps, 1 Basic" << "3 months, 2 seconds, 5 steps, 1 Basic";
    // "7 of EU868" has a number before "of" but none directly after it, so nothing is bound.
    QTest::newRow("of without numbers") << "channels 0 to 7 of EU868, one of them" << "channels 0 to 7 of EU868, one of them";
    QTest::newRow("nothing to keep") << "Set Reporting Interval failed." << "Set Reporting Interval failed.";
    QTest::newRow("empty") << "" << "";
}

void TestShellRules::wholeCounts()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    // A non-breaking space looks like a blank in the source, so the table writes "_" for it. A
    // real underscore can therefore not appear in an expected text.
    kept.replace(QLatin1Char('_'), QChar(0x00A0));
    QCOMPARE(WholeCounts::keepWhole(text), kept);
}

QTEST_MAIN(TestShellRules)
#include "tst_shellrules.moc"
