// The main window's decisions as data: connection phases, error reports, the
// port list's order, the settings keys built from a device, and the two text
// helpers.

#include "core/connectphases.h"
#include "core/errorreports.h"
#include "core/portorder.h"
#include "core/shellformat.h"
#include "worker/records.h"

#include <QTest>

using ConnectPhases::Shown;

// Runs rows of inputs and expected results through functions of ShellFormat, PortOrder,
// ConnectPhases and ErrorReports, and opens no window, port or device itself. Qt Test calls a slot
// ending in _data first, then runs the slot of the same name without the suffix once per row, so
// the two must be renamed together. The test slot fetches its cells by column name, so a column's
// name and type have to match its QFETCH. Flags, enums and lists are flattened to short strings,
// which lets one comparison catch a missing, extra or misplaced item. The slots share no state, so
// rows and tests can be added or moved freely.
class TestShellTables : public QObject
{
    Q_OBJECT

private slots:
    void formatTime_data();
    void formatTime();
    void swVerJudge_data();
    void swVerJudge();

    void portOrder_data();
    void portOrder();


    void phases_data();
    void phases();

    void errors_data();
    void errors();
    void boxTexts_data();
    void boxTexts();
    void unansweredByRequest_data();
    void unansweredByRequest();
    void cabledByRequest_data();
    void cabledByRequest();
    void endedConnectionWords_data();
    void endedConnectionWords();
};

// The rows fix the units as 0 for seconds (divide by 1000), 1 for milliseconds (unchanged) and 2
// for minutes (divide by 60000); another unit gives an empty string. Input that is zero, negative
// or not a whole number comes back as it was typed, whatever the valid unit.
void TestShellTables::formatTime_data()
{
    QTest::addColumn<QString>("ms");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("shown");
    QTest::newRow("seconds") << "1500" << 0 << "1.5";
    QTest::newRow("minutes") << "90000" << 2 << "1.5";
    QTest::newRow("milliseconds unchanged") << "1500" << 1 << "1500";
    QTest::newRow("unknown unit") << "1500" << 3 << "";
    QTest::newRow("negative unit") << "1500" << -1 << "";
    QTest::newRow("zero unchanged") << "0" << 0 << "0";
    QTest::newRow("negative unchanged") << "-20" << 2 << "-20";
    QTest::newRow("not a number unchanged") << "abc" << 2 << "abc";
    QTest::newRow("every millisecond in seconds") << "7777777" << 0 << "7777.777";
    // 2000000000 / 1000 is 2000000, which QString::number with its default six significant digits
    // would print as 2e+06. The row holds the output to plain digits without trailing zeros.
    QTest::newRow("no exponent form") << "2000000000" << 0 << "2000000";
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so the text has to be
    // parsed and divided in a wider type.
    QTest::newRow("beyond 32 bits") << "3000000000" << 0 << "3000000";
    QTest::newRow("beyond 2^24 in seconds") << "9876543" << 0 << "9876.543";
    // 9876543 / 60000 is exactly 164.60905. That takes eight significant digits, about one more
    // than a single-precision float can hold, so the division needs double precision.
    QTest::newRow("beyond 2^24 in minutes") << "9876543" << 2 << "164.60905";
    QTest::newRow("whole seconds") << "60000" << 0 << "60";
    // 1 / 60000 is 0.0000166..., which becomes 0.00002 when rounded to five decimals. A small
    // positive time therefore still shows as more than 0.
    QTest::newRow("small minutes") << "1" << 2 << "0.00002";
    // The text is no whole number of milliseconds, so it is passed through. Dividing it would have
    // given 0.0015.
    QTest::newRow("fraction stays") << "1.5" << 0 << "1.5";
}

void TestShellTables::formatTime()
{
    QFETCH(QString, ms);
    QFETCH(int, unit);
    QFETCH(QString, shown);
    QCOMPARE(ShellFormat::formatTime(ms, unit), shown);
}

// The answer says how a stands to b, judged on the first two dot-separated parts only, the major
// before the minor. It is text in each case: ">", "<", "=", or the word "false" when either side
// has fewer than two parts, so a caller has to compare strings and not test a bool.
void TestShellTables::swVerJudge_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("answer");
    QTest::newRow("newer minor") << "1.15" << "1.14" << ">";
    QTest::newRow("third part ignored") << "1.14.9" << "1.14" << "=";
    // As numbers 9 is below 14, so 1.9 is the older version. A comparison as text would put "1.9"
    // after "1.14" and turn the answer round.
    QTest::newRow("parts are numbers") << "1.9" << "1.14" << "<";
    QTest::newRow("one part") << "2" << "1.44" << "false";
    QTest::newRow("other has one part") << "1.44" << "2" << "false";
    // "rc" reads as 0, so this compares 0.5 with 1.44 and the major part decides. Text that is no
    // number is not rejected as long as there are two parts.
    QTest::newRow("not a number reads 0") << "rc.5" << "1.44" << "<";
    QTest::newRow("major wins") << "2.0" << "1.99" << ">";
    QTest::newRow("older major") << "1.99" << "2.0" << "<";
    // Splitting "." gives two empty parts, both read as 0, so it equals 0.0. The empty string in
    // the next row splits into a single part and is answered "false" instead.
    QTest::newRow("empty parts") << "." << "0.0" << "=";
    QTest::newRow("empty") << "" << "1.1" << "false";
}

void TestShellTables::swVerJudge()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, answer);
    QCOMPARE(ShellFormat::swVerJudge(a, b), answer);
}

// Ports without a manufacturer are left out and the others sorted by the number in their name. The
// sort is not stable, and the "equal numbers" row pins that: from COM1, COM01, COM0 the first
// place is compared with COM01 (equal, no exchange) and then with COM0 (smaller, exchange),
// leaving COM0, COM01, COM1. A stable sort would give COM0, COM1, COM01 and fail here.
void TestShellTables::portOrder_data()
{
    // name:manufacturer, in enumeration order.
    QTest::addColumn<QStringList>("enumerated");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("by number") << QStringList{"COM10:m", "COM2:m", "COM3:m"}
                               << QStringList{"COM2", "COM3", "COM10"};
    QTest::newRow("no manufacturer dropped") << QStringList{"COM4:m", "COM1:", "COM2:m"}
                                             << QStringList{"COM2", "COM4"};
    // The path ends in a digit, yet it counts as 0 and comes before COM1. If its 3 were taken as
    // the number, it would be listed between COM1 and COM5.
    QTest::newRow("no number counts 0") << QStringList{"COM5:m", "/dev/pts/3:m", "COM1:m"}
                                        << QStringList{"/dev/pts/3", "COM1", "COM5"};
    // Exchanges reach over the ports between: two equal numbers change
    // places when a smaller one comes after them, as the list always did.
    QTest::newRow("equal numbers") << QStringList{"COM1:m", "COM01:m", "COM0:m"}
                                   << QStringList{"COM0", "COM01", "COM1"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestShellTables::portOrder()
{
    QFETCH(QStringList, enumerated);
    QFETCH(QStringList, listed);
    QList<PortEntry> ports;
    for (const QString &row : enumerated) {
        PortEntry e;
        e.name = row.section(':', 0, 0);
        // The manufacturer is whatever follows the first colon, so it may contain colons itself
        // while the name may not. "COM1:" gives an empty manufacturer, the case that has to be
        // dropped.
        e.manufacturer = row.section(':', 1);
        ports.append(e);
    }
    QStringList names;
    for (const PortEntry &e : PortOrder::listed(ports))
        names.append(e.name);
    // Comparing whole lists checks order and length together, so a port that should have been
    // dropped fails the row as surely as one in the wrong place.
    QCOMPARE(names, listed);
}

namespace {

// Gives the enum the words used in the shown column, so a mismatch prints something readable. A
// value outside the three cases becomes "?", which no row expects, and so fails the test. Leaving
// out a default label lets compilers that check enum switches point at a newly added value.
QString shownName(Shown s)
{
    switch (s) {
    case Shown::Nothing:
        return "-";
    case Shown::Label:
        return "label";
    case Shown::Box:
        return "box";
    }
    return "?";
}

// Joins the request kinds in the order they are to be made, so "1,0" and "0,1" are different
// results. An empty list gives an empty string, which is how a row says that no request follows.
QString requestsText(const QVector<int> &kinds)
{
    QStringList out;
    for (int k : kinds)
        out.append(QString::number(k));
    return out.join(',');
}

} // namespace

// An ok of 0 is success and another value is the failure code of that phase. The connected column
// is an int because it has three states: 1, 0, and -1 in rows that set neither. Texts are compared
// exactly, including the leading space some label texts carry.
void TestShellTables::phases_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("ok");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<bool>("onSerialPage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("connected");
    QTest::addColumn<QString>("requests");
    QTest::addColumn<bool>("closePort");
    QTest::addColumn<bool>("failure");

    // Opening the port shows nothing on success with either kind of link. They differ in the
    // action status alone: "Success" over the cable, empty for NFC, where that word comes with the
    // image read in phase 4.
    QTest::newRow("port cabled") << 0 << 0 << false << true << "" << "-" << false << "Success" << -1 << ""
                                 << false << false;
    QTest::newRow("port nfc") << 0 << 0 << true << true << "" << "-" << false << "" << -1 << "" << false << false;
    QTest::newRow("port failed") << 0 << 6 << false << true << "This serial port failed to open!" << "label"
                                 << true << "" << -1 << "" << false << true;
    // A port that fails to open is reported on the label even when another page is in front. The
    // NFC failures of phases 2, 3 and 4 move to a message box in that situation.
    QTest::newRow("port failed elsewhere") << 0 << 6 << false << false << "This serial port failed to open!"
                                           << "label" << true << "" << -1 << "" << false << true;
    // A cabled login already counts as connected and asks for request 1, then request 0. The NFC
    // login in the next row asks for request 0 alone and leaves connected at -1, since there the
    // connection is announced only by phase 4.
    QTest::newRow("login cabled") << 1 << 0 << false << true << " Serial port is connected." << "label" << false
                                  << "" << 1 << "1,0" << false << false;
    QTest::newRow("login nfc") << 1 << 0 << true << true << "" << "-" << false << "" << -1 << "0" << false
                               << false;
    // Over the cable the code picks the text: 1 is a wrong password, 2 a silent device. With NFC
    // the same code 1 gives the advice to approach the sensor instead. These phase 1 failures are
    // the rows that close the port; failures in other phases leave it as it is.
    QTest::newRow("wrong password") << 1 << 1 << false << true << "The password is wrong. Please enter it again."
                                    << "label" << true << "" << -1 << "" << true << true;
    QTest::newRow("silent device") << 1 << 2 << false << true
                                   << "Device failed to connected.Please ensure that the device is on." << "label"
                                   << true << "" << -1 << "" << true << true;
    QTest::newRow("nfc start failed, any code") << 1 << 1 << true << true
                                                << "Please Approach an Elvarona Sensor With NFC Tag" << "label"
                                                << true << "" << -1 << "" << true << true;
    QTest::newRow("reader ok") << 2 << 0 << true << true << "" << "-" << false << "" << -1 << "" << false << false;
    QTest::newRow("no reader") << 2 << 1 << true << true << "Unable to idendify NFC card reader" << "label" << true
                               << "" << -1 << "" << false << true;
    QTest::newRow("no reader elsewhere") << 2 << 1 << true << false << "Unable to idendify NFC card reader" << "box"
                                         << true << "" << -1 << "" << false << true;
    QTest::newRow("no tag") << 3 << 1 << true << true << "Please put the NFC antenna close to the NFC reader."
                            << "label" << true << "" << -1 << "" << false << true;
    QTest::newRow("tag lost elsewhere") << 3 << 1 << true << false
                                        << "Please put the NFC antenna close to the NFC reader." << "box" << true
                                        << "" << -1 << "" << false << true;
    QTest::newRow("image read") << 4 << 0 << true << false << " NFC is connected." << "label" << false
                                << "Success" << 1 << "" << false << false;
    QTest::newRow("image failed") << 4 << 1 << true << true
                                  << " Failed to acquire device information, please try again." << "label" << true
                                  << "" << 0 << "" << false << true;
    // In a box the text loses the leading space it has on the label one row up, so the two places
    // need separate strings. A failed image also sets connected to 0, where a missing reader or
    // tag leaves it at -1.
    QTest::newRow("image failed elsewhere") << 4 << 1 << true << false
                                            << "Failed to acquire device information, please try again." << "box"
                                            << true << "" << 0 << "" << false << true;
    QTest::newRow("power failed") << 5 << 2 << false << false << "" << "-" << false << "" << 0 << "" << false
                                  << true;
    // A phase outside the known ones must do nothing when it succeeds, but a nonzero code still
    // takes the failure path, without text, so an unexpected failure is not treated as success.
    QTest::newRow("unknown phase ok") << 9 << 0 << false << true << "" << "-" << false << "" << -1 << "" << false
                                      << false;
    QTest::newRow("unknown phase failed") << 9 << 3 << false << true << "" << "-" << false << "" << -1 << ""
                                          << false << true;
}

void TestShellTables::phases()
{
    QFETCH(int, phase);
    QFETCH(int, ok);
    QFETCH(bool, nfc);
    QFETCH(bool, onSerialPage);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, red);
    QFETCH(QString, status);
    QFETCH(int, connected);
    QFETCH(QString, requests);
    QFETCH(bool, closePort);
    QFETCH(bool, failure);

    // QCOMPARE returns from the function at the first mismatch, so a failing row reports one
    // difference and the checks after it are not run.
    const ConnectPhases::Outcome out = ConnectPhases::outcome(phase, ok, nfc, onSerialPage);
    QCOMPARE(QString::fromLatin1(out.text), text);
    QCOMPARE(shownName(out.shown), shown);
    QCOMPARE(out.style == ConnectPhases::LabelStyle::Red, red);
    QCOMPARE(QString::fromLatin1(out.actionStatus), status);
    QCOMPARE(out.connected, connected);
    QCOMPARE(requestsText(out.requests), requests);
    QCOMPARE(out.closePort, closePort);
    QCOMPARE(out.failurePath, failure);
    // These two flags have no column. Their expected value is worked out from phase and ok, so a
    // row with another phase, or with a nonzero code, requires them to be false.
    QCOMPARE(out.powerStep, phase == CONNECT_POWER && ok == 0);
    QCOMPARE(out.clearModelHints, phase == CONNECT_NFC_TAG && ok == 0);
}

// The box column holds the raw template, with %1 still in place, because reactionFor picks the
// text and boxText fills it in. For some types the ret code chooses between several reactions;
// rows where no such code matters pass -1. The step letters must be written in the order errors()
// appends them: "DH" can match, "HD" cannot.
void TestShellTables::errors_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ret");
    QTest::addColumn<QString>("box");
    // D disconnect, S stop refresh, H clear highlight, U close upgrade window,
    // P password again, K keep password, T show time, W a failed write (its
    // box says what the request wrote before it), R the request was stopped
    // before anything reached the device (its page adds no word of its own).
    QTest::addColumn<QString>("steps");

    QTest::newRow("0") << 0 << -1 << "Set command failed." << "W";
    QTest::newRow("1") << 1 << -1 << "Read command failed." << "D";
    QTest::newRow("2") << 2 << -1 << "Device failed to connected." << "DH";
    QTest::newRow("3") << 3 << -1 << "" << "DU";
    QTest::newRow("4") << 4 << -1 << "Set %1 failed." << "W";
    QTest::newRow("5") << 5 << -1 << "Password Error" << "";
    QTest::newRow("6") << 6 << -1 << "Read %1 failed." << "";
    QTest::newRow("7") << 7 << -1 << "Set Application failed." << "W";
    QTest::newRow("8") << 8 << -1 << "Failed to read." << "";
    QTest::newRow("9") << 9 << -1 << "%1 failed." << "W";
    // Types 9, 10 and 12 share the template "%1 failed.", but only 9 is a failed write. That flag
    // decides whether boxText may add words about what the device took, so the types cannot be
    // merged for having equal texts.
    QTest::newRow("10") << 10 << -1 << "%1 failed." << "";
    QTest::newRow("11") << 11 << -1 << "" << "DS";
    QTest::newRow("12") << 12 << -1 << "%1 failed." << "";
    QTest::newRow("13 unused") << 13 << -1 << "" << "";
    // Type 14 is decided by its code. A 3 asks for the password again and closes the upgrade
    // window without a box, 0 hands the password on, 1, 9 and 11 bring a text, and a code such as
    // 5 gives no reaction at all.
    QTest::newRow("14 rejected") << 14 << 3 << "" << "UP";
    QTest::newRow("14 link") << 14 << 1 << "Failed to write." << "";
    QTest::newRow("14 written, unanswered") << 14 << 11
                                            << "The sensor did not answer the write. It had the whole settings and "
                                               "may hold them: read the sensor again to see what it holds."
                                            << "";
    // The template is nothing but %1, so the whole sentence comes from the description sent with
    // the report. An empty description would leave an empty box.
    QTest::newRow("14 other device") << 14 << 9 << "%1" << "R";
    QTest::newRow("14 written") << 14 << 0 << "" << "K";
    QTest::newRow("14 other code") << 14 << 5 << "" << "";
    // Type 15 treats codes 3 and 11 much as type 14 does, but its success shows the time and does
    // not hand on a password.
    QTest::newRow("15 synced") << 15 << 0 << "" << "T";
    QTest::newRow("15 rejected") << 15 << 3 << "" << "UP";
    QTest::newRow("15 taken, unanswered") << 15 << 11
                                          << "The sensor did not answer the clock setting. It had the whole time and "
                                             "may have set its clock: read the sensor again to see its time."
                                          << "";
    QTest::newRow("15 link") << 15 << 1 << "Time sync failed. Please put the NFC antenna close to the NFC reader."
                             << "";
    // The cabled report has no code of its own and passes -1, which must give the same text as
    // code 1.
    QTest::newRow("15 cabled") << 15 << -1
                               << "Time sync failed. Please put the NFC antenna close to the NFC reader." << "";
    // The code tells what the double answer spoiled. With -1 it was a read, so nothing is shown;
    // with 1 it was a write, which may have been carried out in part, so the user is sent back to
    // the page.
    QTest::newRow("16 read") << 16 << -1
                             << "The device answered twice; what was read is not shown. Read the page again." << "";
    QTest::newRow("16 write") << 16 << 1
                              << "The device answered twice; the settings may not all have been written; read the "
                                 "page to see what the device holds."
                              << "";
    // A cabled message taken whole and never answered, no request known:
    // no text of its own, and the connection ends.
    QTest::newRow("17 unanswered") << 17 << 1 << "" << "D";
    // A read answered at a length no form of the value has: the value named.
    // The worker's text names every value of the read the device lacks.
    QTest::newRow("18 empty answers") << 18 << 1 << "%1" << "";
    QTest::newRow("18 answers of no form or refused") << 18 << 2 << "%1" << "";
    QTest::newRow("18 values a unit may lack") << 18 << 3 << "%1" << "";
    // A save that found the device holding another value than its page
    // read, or over values read before the line repeated: nothing written,
    // so no failed write and no "written before" words.
    QTest::newRow("19 changed on the device")
        << 19 << 1
        << "The device holds another %1 than this page read: it was changed since, on the device or by another "
           "program. Nothing was written. Read the page again to see what the device holds."
        << "R";
    QTest::newRow("19 line repeated since the read")
        << 19 << 2
        << "The line has repeated the device's answers since this page was read, so its %1 may not be what the "
           "device holds. Nothing was written. Read the page again, then save."
        << "R";
    // Types past the end of the table and below 0 must yield an empty box and no steps, the same
    // as the unused type 13.
    QTest::newRow("20 unknown") << 20 << 1 << "" << "";
    QTest::newRow("-1 unknown") << -1 << 1 << "" << "";
}

void TestShellTables::errors()
{
    QFETCH(int, type);
    QFETCH(int, ret);
    QFETCH(QString, box);
    QFETCH(QString, steps);
    const ErrorReports::Reaction r = ErrorReports::reactionFor(type, ret);
    QCOMPARE(QString::fromLatin1(r.box), box);
    // Each flag adds its letter in this fixed order, and the finished string is compared whole, so
    // a flag set by mistake fails a row just as a missing one does. The namesRead and noteCause
    // flags get their letters in cabledByRequest().
    QString got;
    if (r.disconnect)
        got += 'D';
    if (r.stopStatusRefresh)
        got += 'S';
    if (r.clearMenuHighlight)
        got += 'H';
    if (r.closeUpgradeWindow)
        got += 'U';
    if (r.reenterPassword)
        got += 'P';
    if (r.handPassword)
        got += 'K';
    if (r.showPcTime)
        got += 'T';
    if (r.failedWrite)
        got += 'W';
    if (r.requestRefused)
        got += 'R';
    QCOMPARE(got, steps);
}

// The expected text is built from up to three pieces in a fixed order: the template with desc in
// place of %1, then the sentence about earlier writes if writesBefore is set, then the sentence
// about a missing answer if ret is SET_UNANSWERED. The last two are added for failed writes only.
void TestShellTables::boxTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<bool>("writesBefore");   // the device took writes of the request before the report
    QTest::addColumn<int>("ret");             // -1, or SET_UNANSWERED: the SET went whole and got no answer
    QTest::addColumn<QString>("text");

    // Both additions start with a space because they are appended straight to the sentence before
    // them.
    const QString written = QStringLiteral(" The settings before it were written to the device.");
    const QString mayHold = QStringLiteral(" The device did not answer that setting, which reached it whole: it may "
                                           "hold the new value. Read the page again to see what the device holds.");
    const int refused = -1;
    const int unanswered = SET_UNANSWERED;
    // The int() casts are needed because Qt Test checks the type of a streamed value against its
    // column, and an enum value is not an int there. The template "Set %1 failed." with "ReTx"
    // gives "Set ReTx failed.".
    QTest::newRow("first write refused") << int(CMDERR_SET_FIELD) << "ReTx" << false << refused << "Set ReTx failed.";
    QTest::newRow("a later write refused") << int(CMDERR_SET_FIELD) << "ReTx" << true << refused
                                           << "Set ReTx failed." + written;
    // For this type the description brings its own verb: "%1 failed." with "Set Channel" reads
    // "Set Channel failed.". Passing the bare item name would lose the word Set.
    QTest::newRow("a channel after the settings") << int(CMDERR_WRITE_ITEM) << "Set Channel" << true << refused
                                                  << "Set Channel failed." + written;
    QTest::newRow("the SMS settings") << int(CMDERR_SET_APPLICATION) << "" << true << refused
                                      << "Set Application failed." + written;
    QTest::newRow("a command after others") << int(CMDERR_SET_COMMAND) << "" << true << refused
                                            << "Set command failed." + written;
    // Every kind of failed write whose SET got no answer says the device
    // may hold it, after what the writes before it did.
    QTest::newRow("first write unanswered") << int(CMDERR_SET_FIELD) << "ReTx" << false << unanswered
                                            << "Set ReTx failed." + mayHold;
    QTest::newRow("a later write unanswered") << int(CMDERR_SET_FIELD) << "ReTx" << true << unanswered
                                              << "Set ReTx failed." + written + mayHold;
    QTest::newRow("a channel unanswered") << int(CMDERR_WRITE_ITEM) << "Set Channel" << false << unanswered
                                          << "Set Channel failed." + mayHold;
    QTest::newRow("the SMS settings unanswered") << int(CMDERR_SET_APPLICATION) << "" << true << unanswered
                                                 << "Set Application failed." + written + mayHold;
    QTest::newRow("a command unanswered") << int(CMDERR_SET_COMMAND) << "" << false << unanswered
                                          << "Set command failed." + mayHold;
    // What failed is no write: nothing to add.
    QTest::newRow("a read after writes") << int(CMDERR_READ_ITEM) << "Read Channel" << true << refused
                                         << "Read Channel failed.";
    // An unanswered password change has a text of its own and takes neither addition, even with
    // writesBefore set. The advice matters because the device may accept either password next
    // time. A refused change, in the next row, stays at the short "Password Error".
    QTest::newRow("a new password unanswered") << int(CMDERR_PASSWORD) << "" << true << unanswered
                                               << "The device did not answer the new password, which reached it "
                                                  "whole: it may hold it. If the device refuses the old password at "
                                                  "the next connection, connect with the new one.";
    QTest::newRow("a new password refused") << int(CMDERR_PASSWORD) << "" << true << refused << "Password Error";
    // SET_UNANSWERED has a meaning for writes only. The same value with a failed read must not add
    // that the device may hold a new value.
    QTest::newRow("a read, whatever its count") << int(CMDERR_READ_ITEM) << "Read Channel" << false << unanswered
                                                << "Read Channel failed.";
    QTest::newRow("a file") << int(CMDERR_FILE) << "File error" << true << refused << "File error failed.";
    // With no template the result stays empty although writesBefore is true. Otherwise a box would
    // open with nothing but the sentence about earlier writes.
    QTest::newRow("no box") << int(CMDERR_DISCONNECTED) << "" << true << refused << "";
}

void TestShellTables::boxTexts()
{
    QFETCH(int, type);
    QFETCH(QString, desc);
    QFETCH(bool, writesBefore);
    QFETCH(int, ret);
    QFETCH(QString, text);
    QCOMPARE(ErrorReports::boxText(ErrorReports::reactionFor(type, ret), desc, writesBefore), text);
}

// The running request chooses the wording, since the same type 14 report can end a settings write,
// a reset or a power switch. If the request is unknown (-1) or is one that writes nothing, the
// text falls back to the wording of the report type.
void TestShellTables::unansweredByRequest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");   // the running request
    QTest::addColumn<QString>("box");

    const QString write = QStringLiteral("The sensor did not answer the write. It had the whole settings and may hold "
                                         "them: read the sensor again to see what it holds.");
    const QString reset = QStringLiteral("The sensor did not answer the reset. It had the whole command and may have "
                                         "reset: read the sensor again to see what it holds.");
    const QString power = QStringLiteral("The sensor did not answer the power switch. It had the whole command and "
                                         "may have switched: read the sensor again to see whether it is on or off.");
    const QString clock = QStringLiteral("The sensor did not answer the clock setting. It had the whole time and may "
                                         "have set its clock: read the sensor again to see its time.");
    const int write14 = CMDERR_NFC_WRITE;
    QTest::newRow("Device Settings Write") << write14 << int(ACCESS_WRITE_SENSOR_SETTINGS) << write;
    QTest::newRow("LoRaWAN Write") << write14 << int(ACCESS_WRITE_LORAWAN) << write;
    QTest::newRow("factory reset") << write14 << int(ACCESS_FACTORY_RESET) << reset;
    QTest::newRow("power switch") << write14 << int(ACCESS_POWER) << power;
    QTest::newRow("clock") << int(CMDERR_NFC_TIME_SYNC) << int(ACCESS_SYNC_TIME) << clock;
    // No request known: what the report's own kind says.
    QTest::newRow("a write, no request") << write14 << -1 << write;
    QTest::newRow("a read running") << write14 << int(ACCESS_READ_STATUS) << write;
    QTest::newRow("the clock, no request") << int(CMDERR_NFC_TIME_SYNC) << -1 << clock;
}

// A message the sensor took whole and never answered is said as what the
// running request may have done, never as a failure.
void TestShellTables::unansweredByRequest()
{
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(QString, box);
    const ErrorReports::Reaction r = ErrorReports::reactionFor(type, NFC_WRITE_UNANSWERED, kind);
    // The description is empty and writesBefore false because these texts have no %1 and make no
    // mention of earlier writes. The checks after this keep an unanswered message from being
    // handled as a failed write, a lost connection or a wrong password.
    QCOMPARE(ErrorReports::boxText(r, QString(), false), box);
    QVERIFY(!r.failedWrite);
    QVERIFY(!r.disconnect);
    QVERIFY(!r.reenterPassword);
}

// Two report types are covered. With CMDERR_UNANSWERED the frame went out, so the text says what
// the device may have done; with CMDERR_DISCONNECTED the ret code tells an unanswered login, a
// refused login and a vanished port (-1) apart. The first type only disconnects, the second also
// closes the upgrade window.
void TestShellTables::cabledByRequest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("kind");   // the running request
    QTest::addColumn<QString>("box");
    // D disconnect, U close upgrade window, N the read's name says it,
    // C the cause alone before an operation's note.
    QTest::addColumn<QString>("steps");

    const int unanswered = CMDERR_UNANSWERED;
    const int disconnected = CMDERR_DISCONNECTED;
    const int notSent = DISCONNECTED_LOGIN_UNANSWERED;
    // The reset frame went out whole: the device may have reset.
    QTest::newRow("reset unanswered") << unanswered << 1 << int(ACCESS_FACTORY_RESET)
                                      << "The device did not answer the reset. It had the whole command and may have "
                                         "reset: reconnect and read the device again to see what it holds."
                                      << "D";
    QTest::newRow("a save unanswered has no such text") << unanswered << 1 << int(ACCESS_WRITE_GENERAL) << ""
                                                        << "D";
    // The reset that ends a LoRaWAN region change: the region was taken.
    QTest::newRow("region change's reset unanswered")
        << unanswered << 1 << int(ACCESS_WRITE_LORAWAN)
        << "The new region was written to the device, but the device did not answer the reset that puts it in force. "
           "It had the whole command and may have reset: reconnect and read the device again to see what it holds."
        << "D";
    // The login before the request went unanswered: nothing of it went out.
    const QString nothingWritten = QStringLiteral("The device did not answer. Nothing was written to it.");
    // A reset gets its own sentence and no C, while the saves and the upgrade share one text and
    // carry C, so their cause can be put before an operation's note. Reads have no box at all and
    // carry N instead.
    QTest::newRow("reset not sent") << disconnected << notSent << int(ACCESS_FACTORY_RESET)
                                    << "The device did not answer. The reset was not sent to it, and the device "
                                       "was not reset."
                                    << "DU";
    QTest::newRow("General save not sent") << disconnected << notSent << int(ACCESS_WRITE_GENERAL) << nothingWritten
                                           << "DUC";
    QTest::newRow("import part not sent") << disconnected << notSent << int(ACCESS_WRITE_P4_PAGE) << nothingWritten
                                          << "DUC";
    QTest::newRow("LoRaWAN save not sent") << disconnected << notSent << int(ACCESS_WRITE_LORAWAN) << nothingWritten
                                           << "DUC";
    QTest::newRow("upgrade not sent") << disconnected << notSent << int(ACCESS_UPGRADE) << nothingWritten << "DUC";
    QTest::newRow("a read not sent") << disconnected << notSent << int(ACCESS_READ_GENERAL) << "" << "DUN";
    QTest::newRow("the status read not sent") << disconnected << notSent << int(ACCESS_READ_STATUS) << "" << "DUN";
    // The login before the request refused: nothing went out either.
    const int refused = DISCONNECTED_LOGIN_REFUSED;
    // The split between reset, save and read is the same as for an unanswered login; only the
    // opening sentence changes from the missing answer to the refused password.
    QTest::newRow("reset, login refused") << disconnected << refused << int(ACCESS_FACTORY_RESET)
                                          << "The device refused the password. The reset was not sent to it, and "
                                             "the device was not reset."
                                          << "DU";
    QTest::newRow("General save, login refused") << disconnected << refused << int(ACCESS_WRITE_GENERAL)
                                                 << "The device refused the password. Nothing was written to it."
                                                 << "DUC";
    QTest::newRow("a read, login refused") << disconnected << refused << int(ACCESS_READ_GENERAL) << "" << "DUN";
    // A port that went: the serial page's notice alone, as before.
    QTest::newRow("a save, the port gone") << disconnected << -1 << int(ACCESS_WRITE_GENERAL) << "" << "DU";
    // When the port is gone the kind of request makes no difference: a save and a reset both give
    // an empty box, with neither N nor C.
    QTest::newRow("a reset, the port gone") << disconnected << -1 << int(ACCESS_FACTORY_RESET) << "" << "DU";
}

// Over the cable, a request whose frame went out whole and was never
// answered says what it may have done; one whose login went unanswered
// says what did not happen; a port that went is said as before.
void TestShellTables::cabledByRequest()
{
    QFETCH(int, type);
    QFETCH(int, ret);
    QFETCH(int, kind);
    QFETCH(QString, box);
    QFETCH(QString, steps);
    const ErrorReports::Reaction r = ErrorReports::reactionFor(type, ret, kind);
    QCOMPARE(ErrorReports::boxText(r, QString(), false), box);
    QString got;
    if (r.disconnect)
        got += 'D';
    if (r.closeUpgradeWindow)
        got += 'U';
    if (r.namesRead)
        got += 'N';
    if (r.noteCause)
        got += 'C';
    // Steps are compared before the cause is looked at, so the check below runs only for a row
    // whose C matched. It asks for the cause followed by a space, which means the box must go on
    // with a second sentence: "The device did not answer." and then "Nothing was written to it."
    QCOMPARE(got, steps);
    // The cause is the box's first sentence.
    if (r.noteCause)
        QVERIFY(box.startsWith(QString::fromLatin1(r.noteCause) + QLatin1Char(' ')));
    QVERIFY(!r.failedWrite);
    QVERIFY(!r.reenterPassword);
}

// Four outcomes are told apart: no answer, a refused login, a refused status read, and a port that
// went, which is the empty string. The ret code decides between them within a report type, so a
// caller that passes -1 for a silent device would have it shown as disconnected.
void TestShellTables::endedConnectionWords_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ret");
    QTest::addColumn<int>("kind");   // the running request
    // What the serial page says once the connection ended (a read the user
    // named ends it only when the window made it on its own); empty: the
    // disconnection text of a port that went.
    QTest::addColumn<QString>("serialPage");

    const QString silent = QStringLiteral("The device does not answer. Please check that it is on, then reconnect.");
    const QString wrongPassword = QStringLiteral("The password is wrong. Please enter it again.");
    // The leading space belongs to the text and is compared, as in the label text for a failed
    // image in phases_data().
    const QString notAcquired = QStringLiteral(" Failed to acquire device information, please try again.");
    const int status = ACCESS_READ_STATUS;
    QTest::newRow("login before a request unanswered") << int(CMDERR_DISCONNECTED) << DISCONNECTED_LOGIN_UNANSWERED
                                                       << status << silent;
    QTest::newRow("login before a request refused") << int(CMDERR_DISCONNECTED) << DISCONNECTED_LOGIN_REFUSED
                                                    << status << wrongPassword;
    // The wording follows the refusal and not the request: a save and a status read both end with
    // the password text, and so does the login after a reset.
    QTest::newRow("login before a save refused") << int(CMDERR_DISCONNECTED) << DISCONNECTED_LOGIN_REFUSED
                                                 << int(ACCESS_WRITE_GENERAL) << wrongPassword;
    QTest::newRow("port gone before a request") << int(CMDERR_DISCONNECTED) << -1 << status << QString();
    QTest::newRow("login after a reset refused") << int(CMDERR_CONNECT) << DISCONNECTED_LOGIN_REFUSED
                                                 << int(ACCESS_FACTORY_RESET) << wrongPassword;
    QTest::newRow("login after a reset unanswered") << int(CMDERR_CONNECT) << DISCONNECTED_LOGIN_UNANSWERED
                                                    << int(ACCESS_FACTORY_RESET) << silent;
    QTest::newRow("login after a reset, port gone") << int(CMDERR_CONNECT) << -1 << int(ACCESS_FACTORY_RESET)
                                                    << QString();
    // The same report type gives two results. READ_REFUSED means the device is there but would not
    // give its status; -1 means the port went, and the text stays empty.
    QTest::newRow("status read refused") << int(CMDERR_LINK_LOST) << READ_REFUSED << status << notAcquired;
    QTest::newRow("status read, port gone") << int(CMDERR_LINK_LOST) << -1 << status << QString();
    QTest::newRow("a read unanswered") << int(CMDERR_READ_FIELD) << READ_UNANSWERED << status << silent;
    QTest::newRow("command read unanswered") << int(CMDERR_READ_COMMAND) << READ_UNANSWERED
                                             << int(ACCESS_READ_COMMANDS) << silent;
    QTest::newRow("reset unanswered") << int(CMDERR_UNANSWERED) << 1 << int(ACCESS_FACTORY_RESET) << silent;
}

// The serial page says "disconnected" only for a port that went: a device
// still on its cable that did not answer, refused the login or refused the
// status read is said as that.
void TestShellTables::endedConnectionWords()
{
    QFETCH(int, type);
    QFETCH(int, ret);
    QFETCH(int, kind);
    QFETCH(QString, serialPage);
    // Only the words for the serial page are checked here. They are a field apart from the box
    // text, so one report can fill both: an unanswered reset has a box in cabledByRequest() and
    // the silent-device words in this table.
    const ErrorReports::Reaction r = ErrorReports::reactionFor(type, ret, kind);
    QCOMPARE(QString::fromLatin1(r.ended), serialPage);
}

// The guiless main creates a QCoreApplication, which is enough because nothing here needs a widget
// or a display. The moc include after it is required since a class with Q_OBJECT is defined in a
// .cpp file; without it the meta-object code would not be linked in.
QTEST_GUILESS_MAIN(TestShellTables)
#include "tst_shelltables.moc"
