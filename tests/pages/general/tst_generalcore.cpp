// The General and Application pages' widget-free rules: numbers and
// passwords as every save reads them, the order of the General checks, the
// analog scales as sent, the Application map's conversions, and the TLS file
// rows' requests and button states.

#include "pages/general/core/applicationsave.h"
#include "pages/general/core/certificatefiles.h"
#include "pages/general/core/generalsave.h"
#include "pages/general/core/saverules.h"
#include "worker/records.h"

#include <QtTest>

using namespace CertificateFiles;

// Most cases come as a pair: the function ending in _data fills a table and Qt Test runs its
// partner once per row, reading the columns with QFETCH by name and type. A column renamed or
// retyped on one side breaks the other at run time, not at compile time. The cases call free
// functions on plain strings and structs and share no members, so they can run alone or in any
// order.
class TestGeneralCore : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void decimals_data();
    void decimals();
    void passwordChange_data();
    void passwordChange();
    void requests_data();
    void requests();
    void widgetNames();
    void rowStates();
    void savedModeFrames_data();
    void savedModeFrames();
    void generalCheckOrder_data();
    void generalCheckOrder();
    void scales_data();
    void scales();
    void applicationConversions();
    void scalePairJudgesWhatWasTyped_data();
    void scalePairJudgesWhatWasTyped();
};

// The value column counts just where hasValue is true; in the other rows its 0 is filler that the
// test skips.
void TestGeneralCore::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("in1to3600");
    // Empty text is the number 0, not a missing number. It therefore fails 1 to 3600 but passes
    // the second range the test tries, 0 to 65535. The row of blanks shows that the text is
    // trimmed first.
    QTest::newRow("empty reads 0") << "" << true << qint64(0) << false;
    QTest::newRow("blanks read 0") << "   " << true << qint64(0) << false;
    QTest::newRow("lower bound") << "1" << true << qint64(1) << true;
    QTest::newRow("upper bound") << "3600" << true << qint64(3600) << true;
    QTest::newRow("above") << "3601" << true << qint64(3601) << false;
    // One leading plus is part of the number, so "+12" reads 12 and lies in the range, while the
    // plus between digits in "1+2" leaves no number at all. The sum is not worked out to 3.
    QTest::newRow("plus sign") << "+12" << true << qint64(12) << true;
    QTest::newRow("sum a validator lets through") << "1+2" << false << qint64(0) << false;
    QTest::newRow("letters") << "12a" << false << qint64(0) << false;
    QTest::newRow("decimal") << "1.5" << false << qint64(0) << false;
    QTest::newRow("hexadecimal") << "0x10" << false << qint64(0) << false;
    // Twenty digits are more than a qint64 can hold (its maximum is 9223372036854775807, nineteen
    // digits). The result has to be no value, not a wrapped or clamped number that might land
    // inside some range.
    QTest::newRow("huge") << "99999999999999999999" << false << qint64(0) << false;
}

void TestGeneralCore::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, hasValue);
    QFETCH(qint64, value);
    QFETCH(bool, in1to3600);
    const std::optional<qint64> n = SaveRules::number(text);
    QCOMPARE(bool(n), hasValue);
    // An empty optional must not be dereferenced, so the value is compared only after the row's
    // hasValue has been confirmed.
    if (n)
        QCOMPARE(*n, value);
    // The range check takes the text itself and not the parsed number, so "cannot be read" and
    // "out of range" both come back as false. For "3601" the number exists but this is false; for
    // "12a" there is no number and it is false too.
    QCOMPARE(SaveRules::inRange(text, 1, 3600), in1to3600);
    // A text without a value fails even a range that holds 0.
    QCOMPARE(SaveRules::inRange(text, 0, 65535), hasValue && value >= 0 && value <= 65535);
}

// The expected values (0, 20, -4.5) are exact in binary, so comparing doubles here does not depend
// on rounding.
void TestGeneralCore::decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("value");
    QTest::newRow("device's zero") << "0.00" << true << 0.0;
    QTest::newRow("device's scale") << "20.00" << true << 20.0;
    QTest::newRow("negative") << "-4.50" << true << -4.5;
    // Empty text reads as 0 for decimals as it does for whole numbers, while a lone minus sign in
    // the next row has no digit and so gives no value.
    QTest::newRow("empty") << "" << true << 0.0;
    QTest::newRow("dash only") << "-" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
}

void TestGeneralCore::decimals()
{
    QFETCH(QString, text);
    QFETCH(bool, hasValue);
    QFETCH(double, value);
    const std::optional<double> d = SaveRules::decimal(text);
    QCOMPARE(bool(d), hasValue);
    if (d)
        QCOMPARE(*d, value);
}

// The verdict is stored as an int and the test casts the function's result to match, so the table
// needs no metatype for the enum. In the row with a zero character the literal is split after \0,
// because an octal escape would otherwise swallow the following 4 and 5, and the length 6 is
// passed so that the text does not end at the zero.
void TestGeneralCore::passwordChange_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("message");
    const QString six = "New Password: Please enter a 6-character password.";
    const QString oldSix = "Old Password: Please enter a 6-character password.";
    QTest::newRow("accepted") << "123456" << "654321" << "654321" << int(SaveRules::PasswordAccepted) << "";
    // Two things are wrong at once: the old password has five characters, and the new one differs
    // from its confirmation. The expected verdict names the old password, which pins the order of
    // the two checks.
    QTest::newRow("old of 5, before the comparison")
        << "12345" << "654321" << "000000" << int(SaveRules::OldPasswordLength) << oldSix;
    QTest::newRow("differ") << "123456" << "654321" << "654320" << int(SaveRules::PasswordsDiffer)
                            << "New Password and Confirm Password do not match.";
    QTest::newRow("differ in case") << "123456" << "abcdef" << "ABCDEF" << int(SaveRules::PasswordsDiffer)
                                    << "New Password and Confirm Password do not match.";
    // Both new fields hold the same seven characters, so the comparison passes and the length is
    // what gets refused.
    QTest::newRow("equal of 7") << "123456" << "6543210" << "6543210" << int(SaveRules::NewPasswordLength) << six;
    const QString characters = "New Password: A password holds no blank, no hyphen and no character the device "
                               "cannot keep.";
    // With its blank, " 65432" has exactly six characters, so the length check passes and the
    // character check has to refuse it. If the text were trimmed first, five characters would
    // remain and the verdict would be about the length.
    QTest::newRow("leading blank") << "123456" << " 65432" << " 65432" << int(SaveRules::PasswordCharacters)
                                   << characters;
    QTest::newRow("trailing blank") << "123456" << "65432 " << "65432 " << int(SaveRules::PasswordCharacters)
                                    << characters;
    QTest::newRow("blank inside") << "123456" << "ab cde" << "ab cde" << int(SaveRules::PasswordCharacters)
                                  << characters;
    QTest::newRow("hyphen") << "123456" << "abc-de" << "abc-de" << int(SaveRules::PasswordCharacters) << characters;
    QTest::newRow("tab") << "123456" << "\tabcde" << "\tabcde" << int(SaveRules::PasswordCharacters) << characters;
    // The old password is the device's, entered as the login enters it: a
    // hyphen, a blank, a soft hyphen or a character Latin-1 lacks ('?').
    QTest::newRow("old with a hyphen") << "12-456" << "654321" << "654321" << int(SaveRules::PasswordAccepted) << "";
    // The text is 1, blank, 3, soft hyphen, 5, 6: six characters, two of which a new password
    // might be refused for. The old password is not put through that character rule.
    QTest::newRow("old with a blank and a soft hyphen")
        << QString::fromUtf8("1 3\u00ad56") << "654321" << "654321" << int(SaveRules::PasswordAccepted) << "";
    QTest::newRow("old beyond Latin-1") << QString::fromUtf8("12\u20ac456") << "654321" << "654321"
                                        << int(SaveRules::PasswordAccepted) << "";
    // Counted as the login counts it: a device may hold these as their
    // Latin-1 bytes or as their six of UTF-8.
    QTest::newRow("old of 5, six of UTF-8") << QString::fromUtf8("abcd\u00e9") << "654321" << "654321"
                                            << int(SaveRules::PasswordAccepted) << "";
    // Three characters of two UTF-8 bytes each make 6, so the byte count alone is enough for the
    // old password to be accepted.
    QTest::newRow("old of 3, six of UTF-8") << QString::fromUtf8("\u00e9\u00e9\u00e9") << "654321" << "654321"
                                            << int(SaveRules::PasswordAccepted) << "";
    QTest::newRow("old with a line break") << "ab\ncd1" << "654321" << "654321" << int(SaveRules::PasswordAccepted)
                                           << "";
    // Here neither count is six: five characters, and 3 + 2 x 2 = 7 bytes in UTF-8. The length is
    // refused only when both ways of counting miss.
    QTest::newRow("old of 5, seven of UTF-8") << QString::fromUtf8("abc\u00e9\u00e9") << "654321" << "654321"
                                              << int(SaveRules::OldPasswordLength) << oldSix;
    // No device holds a zero character: the old password's field is named.
    QTest::newRow("old with a zero character") << QString::fromLatin1("12\0""456", 6) << "654321" << "654321"
                                               << int(SaveRules::OldPasswordCharacters)
                                               << "Old Password: The field does not take the zero character.";
    // Both new fields are equal and six characters long, so what is left to refuse is the one
    // letter (U+0142) that has no Latin-1 byte.
    QTest::newRow("beyond Latin-1") << "123456" << QString::fromUtf8("ab\u0142cde") << QString::fromUtf8("ab\u0142cde")
                                    << int(SaveRules::PasswordCharacters) << characters;
    // Both special characters have a Latin-1 byte (E9 and A0), so they pass. The non-breaking
    // space does not count as the blank that the rule forbids.
    QTest::newRow("non-breaking space and 8-bit letter") << "123456" << QString::fromUtf8("abcd\u00e9\u00a0")
                                                          << QString::fromUtf8("abcd\u00e9\u00a0")
                                                          << int(SaveRules::PasswordAccepted) << "";
}

void TestGeneralCore::passwordChange()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(int, verdict);
    QFETCH(QString, message);
    const SaveRules::PasswordVerdict v = SaveRules::checkPasswordChange(oldPassword, newPassword, confirmation);
    QCOMPARE(int(v), verdict);
    // The verdict and its message are checked together, so a message attached to the wrong verdict
    // fails. The accepted verdict has to give an empty text.
    QCOMPARE(QString::fromUtf8(SaveRules::passwordMessage(v)), message);
}

// The path travels under a different key for each kind of file, while the type is a readable text
// under one common key. The receiver tells the kinds apart by these strings, so their spelling,
// blanks and capitals count.
void TestGeneralCore::requests_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("pathKey");
    QTest::newRow("CA") << int(CaFile) << "CA" << "caFilePath";
    QTest::newRow("client certificate") << int(ClientCertificate) << "Client Certificate" << "cliCerFilePath";
    QTest::newRow("client key") << int(ClientKey) << "Client Key" << "cliKeyFilePath";
}

void TestGeneralCore::requests()
{
    QFETCH(int, kind);
    QFETCH(QString, fileType);
    QFETCH(QString, pathKey);
    const QVariantMap import = importRequest(Kind(kind), "/certs/a.pem");
    // The whole map is compared, so a surplus key fails as well as a wrong value. The extra
    // parentheses keep the commas inside the braces from being taken as further arguments of the
    // macro.
    QCOMPARE(import, (QVariantMap{{"fileType", fileType}, {"delete", false}, {pathKey, "/certs/a.pem"}}));
    // The type is checked on its own because QVariant's comparison may convert: a 0 would compare
    // equal to false and slip through the map comparison above.
    QCOMPARE(import.value("delete").userType(), int(QMetaType::Bool));
    QCOMPARE(import.value("fileType").userType(), int(QMetaType::QString));
    const QVariantMap erase = deleteRequest(Kind(kind));
    // A delete request names the type alone. It carries no path key, not even an empty one, which
    // the comparison of whole maps enforces.
    QCOMPARE(erase, (QVariantMap{{"fileType", fileType}, {"delete", true}}));
    QCOMPARE(erase.value("delete").userType(), int(QMetaType::Bool));
}

// A name is put together from the group of rows, the kind of file and the part of the row: "aws" +
// "CliKey" + "SelectFile_btn". The "mudbus" spelling belongs to the names and has to stay, since a
// lookup by name is not checked by the compiler.
void TestGeneralCore::widgetNames()
{
    QCOMPARE(widgetName(AwsRows, CaFile, LineEdit), QString("awsCAFile_lineEdit"));
    QCOMPARE(widgetName(MqttTlsRows, ClientCertificate, ImportButton), QString("mqttTlsCliCerImportFile_btn"));
    QCOMPARE(widgetName(GatewayAwsRows, ClientKey, DeleteButton), QString("mudbusAwsCliKeyDelFile_btn"));
    QCOMPARE(widgetName(GatewayMqttTlsRows, CaFile, Frame), QString("mudbusMqttTlsCAFile_frame"));
    QCOMPARE(widgetName(AwsRows, ClientKey, SelectButton), QString("awsCliKeySelectFile_btn"));
}

// Select and Import, with the cancelled choice in between.
void TestGeneralCore::rowStates()
{
    RowState s;
    QString path;
    QVERIFY(!importChosen(s, path));

    // An empty path stands for a cancelled choice. It replaces the path stored here, so a later
    // Import cannot send a file the user has backed away from.
    selected(s, "/c/a.pem");
    // A second choice cancelled forgets the first.
    selected(s, QString());
    QVERIFY(!importChosen(s, path));
    // The out parameter must stay untouched when there is nothing to import. No call has filled it
    // yet, so it is still empty here.
    QVERIFY(path.isEmpty());

    selected(s, "/c/b.pem");
    // A successful call hands the path over and clears the choice in one step. That is why the
    // same call straight afterwards returns false.
    QVERIFY(importChosen(s, path));
    QCOMPARE(path, QString("/c/b.pem"));
    // Imported once: a second Import has nothing to send.
    QVERIFY(!importChosen(s, path));
}

// The tls column is the state of the TLS box, and it matters in MQTT mode alone. The AWS, TCP and
// "none" rows set it to true on purpose, to show that it does not switch the TLS frames on there.
void TestGeneralCore::savedModeFrames_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("aws");
    QTest::addColumn<bool>("tlsFrames");
    QTest::newRow("AWS") << int(CLOUD_MODE_AWS) << true << true << false;
    QTest::newRow("MQTT with TLS") << int(CLOUD_MODE_MQTT) << true << false << true;
    QTest::newRow("MQTT without TLS") << int(CLOUD_MODE_MQTT) << false << false << false;
    QTest::newRow("TCP") << int(CLOUD_MODE_TCP) << true << false << false;
    QTest::newRow("none") << int(CLOUD_MODE_NONE) << true << false << false;
}

void TestGeneralCore::savedModeFrames()
{
    QFETCH(int, mode);
    QFETCH(bool, tls);
    QFETCH(bool, aws);
    QFETCH(bool, tlsFrames);
    const SavedFrames f = framesForSavedMode(mode, tls);
    QCOMPARE(f.awsEnabled, aws);
    QCOMPARE(f.tlsEnabled, tlsFrames);
}

// A field is judged only if its name, or that of its frame, is listed under "shown" where the
// check depends on it. Rows with two bad fields fix the order, since the first failing check is
// the one reported. The range messages use the full-width colon, so an ASCII colon typed here
// would not match.
void TestGeneralCore::generalCheckOrder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("texts");   // "field=text"
    QTest::addColumn<bool>("changePassword");
    QTest::addColumn<QString>("message");     // empty: passes
    QTest::addColumn<QStringList>("red");

    // 29 is one below the lower bound, and 1200 in the next row is the upper bound itself.
    // Together they pin the Aliyun limits of 30 to 1200.
    QTest::newRow("Aliyun keep-alive 29 with its frame shown")
        << int(CLOUD_MODE_ALIYUN) << QStringList{"generalKeepAliveInterval_frame"}
        << QStringList{"cloudKeepAliveInterval_lineedit=29"} << false << "Keep Alive Interval Range：30-1200."
        << QStringList{"cloudKeepAliveInterval_lineedit"};
    QTest::newRow("Aliyun keep-alive 1200") << int(CLOUD_MODE_ALIYUN) << QStringList{"generalKeepAliveInterval_frame"}
                                            << QStringList{"cloudKeepAliveInterval_lineedit=1200"} << false << ""
                                            << QStringList();
    // The field holds 0, which the range would refuse, yet the save passes: no frame is listed as
    // shown, so the value is not looked at.
    QTest::newRow("keep-alive frame hidden: not checked") << int(CLOUD_MODE_AWS) << QStringList()
                                                          << QStringList{"cloudKeepAliveInterval_lineedit=0"} << false
                                                          << "" << QStringList();
    QTest::newRow("empty reporting fails check 5, not 4")
        << 0 << QStringList{"cloudReportInterval_lineedit", "dataPollInterval_lineEdit"}
        << QStringList{"cloudReportInterval_lineedit=", "dataPollInterval_lineEdit=100"} << false
        << "Report Interval Range：1-86400." << QStringList{"cloudReportInterval_lineedit"};
    // "6e2" would be 600 to a parser that takes exponents. The whole-number reader does not, so
    // the text has no value and fails the range check.
    QTest::newRow("reporting not a number fails check 5")
        << 0 << QStringList{"cloudReportInterval_lineedit", "dataPollInterval_lineEdit"}
        << QStringList{"cloudReportInterval_lineedit=6e2", "dataPollInterval_lineEdit=100"} << false
        << "Report Interval Range：1-86400." << QStringList{"cloudReportInterval_lineedit"};
    // The port is one above 65535 and the old password has a single character, so both would fail.
    // The port's message is expected, which puts its check ahead of the password's.
    QTest::newRow("the port before the password") << int(CLOUD_MODE_TCP) << QStringList{"serverPort1_lineedit"}
                                                  << QStringList{"serverPort1_lineedit=65536", "oldPwd_lineEdit=1"}
                                                  << true << "Valid Range：1-65535."
                                                  << QStringList{"serverPort1_lineedit"};
    // Five characters in the old password and one in the PIN are both wrong, and the password is
    // reported first. Its failure marks no field red, hence the empty list.
    QTest::newRow("the password before the PIN")
        << 0 << QStringList() << QStringList{"oldPwd_lineEdit=12345", "pinNum_lineEdit=1"} << true
        << "Old Password: Please enter a 6-character password." << QStringList();
    QTest::newRow("hidden heartbeat not checked") << int(CLOUD_MODE_TCP) << QStringList()
                                                  << QStringList{"heartbeatInterval_lineEdit="} << false << ""
                                                  << QStringList();
}

void TestGeneralCore::generalCheckOrder()
{
    QFETCH(int, mode);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, texts);
    QFETCH(bool, changePassword);
    QFETCH(QString, message);
    QFETCH(QStringList, red);
    GeneralSave::Fields f;
    f.mode = mode;
    f.productName = "RK5777";
    for (const QString &name : shown)
        f.visible.insert(name);
    // Section 0 is the field name and everything after the first '=' is its text.
    // "cloudReportInterval_lineedit=" therefore enters an empty text, which is not the same as
    // leaving the field out.
    for (const QString &t : texts)
        f.text.insert(t.section('=', 0, 0), t.section('=', 1));
    f.changePassword = changePassword;
    const std::optional<GeneralSave::Failure> failure = GeneralSave::validate(f);
    // A failure must exist exactly when the row names a message. An unexpected failure is caught
    // here even though the message and the marks are compared only below.
    QCOMPARE(bool(failure), !message.isEmpty());
    if (failure) {
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->red, red);
    }
}

void TestGeneralCore::scales_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("sentLow");
    QTest::addColumn<QString>("sentHigh");
    // One zero in the pair is an ordinary scale and goes out as it is. The default of 4 and 20
    // replaces the pair only when both ends are zero, as the next two rows show.
    QTest::newRow("as the device sends them") << "0.00" << "10.00" << "0.00" << "10.00";
    QTest::newRow("both zero as decimals") << "0.00" << "0.00" << "4" << "20";
    QTest::newRow("both empty") << "" << "" << "4" << "20";
    // Trimming leaves the digits alone: "4.5" is sent as typed and not reformatted to two
    // decimals.
    QTest::newRow("trimmed") << " 4.5 " << " 20 " << "4.5" << "20";
}

void TestGeneralCore::scales()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, sentLow);
    QFETCH(QString, sentHigh);
    const GeneralSave::Scale s = GeneralSave::scale(low, high);
    QCOMPARE(s.low, sentLow);
    QCOMPARE(s.high, sentHigh);
}

// One set of fields is changed step by step, so each block relies on what the blocks before it
// left behind.
void TestGeneralCore::applicationConversions()
{
    ApplicationSave::Fields f;
    f.mode = CLOUD_MODE_USSD;
    f.ussdPrefix = "*1#";
    f.ackRequest = true;
    f.ackTimeout = "10";
    f.ackTimeoutShown = true;
    f.maxRetries = "2";
    f.maxRetriesShown = true;
    f.regularReport = false;
    f.regularReportTime = "30";
    QVERIFY(!ApplicationSave::validate(f));
    QVariantMap m = ApplicationSave::request(f);
    // The typed "10" goes out as the integer 10000, a thousand times the text.
    QCOMPARE(m.value("ackTimeout"), QVariant(10000));
    QCOMPARE(m.value("ackEnable"), QVariant(QString("1")));
    // The report is switched off, so its time goes out as 0 although the field still holds "30".
    QCOMPARE(m.value("regularlyReportTime"), QVariant(0));

    // No current mode item: sent as 0, and only checks 5 to 7 apply.
    f.mode.reset();
    f.ussdPrefix.clear();
    QVERIFY(!ApplicationSave::validate(f));
    QCOMPARE(ApplicationSave::request(f).value("applicationMode"), QVariant(0));

    // A regular report that is no number fails its range check.
    f.regularReport = true;
    f.regularReportShown = true;
    f.regularReportTime = "1+2";
    const std::optional<ApplicationSave::Failure> failure = ApplicationSave::validate(f);
    // This has to stop the test before the two lines below read through the optional, which would
    // be undefined if it were empty.
    QVERIFY(failure);
    QCOMPARE(failure->message, QString("Failed to save. Valid value: 1 - 1400."));
    QCOMPARE(failure->red, QString("regularlyReport_lineedit"));
    f.regularReportTime = "1400";
    QVERIFY(!ApplicationSave::validate(f));
    QCOMPARE(ApplicationSave::request(f).value("regularlyReportTime"), QVariant(1400));
}

// An analog scale pair: the typing rules judge the value the user typed;
// the other is the device's (NaN from erased flash, say), and the order of
// the pair is checked only between two numbers.
void TestGeneralCore::scalePairJudgesWhatWasTyped_data()
{
    // The untouched column lists the fields that still hold the device's value. It is what lets
    // "nan" pass in a field where the same text, if typed, would be judged.
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QStringList>("untouched");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("red");
    const QString order = QStringLiteral("The value of Osh must be bigger than the value of Osl.");
    QTest::newRow("typed high, held NaN low") << "30" << "nan" << QStringList{"osl_lineEdit"} << "" << QStringList();
    QTest::newRow("typed high, held inf low") << "30" << "inf" << QStringList{"osl_lineEdit"} << "" << QStringList();
    QTest::newRow("typed high not a number") << "3o" << "nan" << QStringList{"osl_lineEdit"}
                                             << "Only numbers and decimal point are allowed." << QStringList{"osh_lineEdit"};
    // The low end was not typed, but it is a number, so the order still applies: 5 is not bigger
    // than 10.00. Both ends are marked, the untouched one included.
    QTest::newRow("typed high below the held low")
        << "5" << "10.00" << QStringList{"osl_lineEdit"} << order << QStringList{"osl_lineEdit", "osh_lineEdit"};
    QTest::newRow("both typed in order") << "20" << "4" << QStringList() << "" << QStringList();
    QTest::newRow("both typed out of order")
        << "4" << "20" << QStringList() << order << QStringList{"osl_lineEdit", "osh_lineEdit"};
}

void TestGeneralCore::scalePairJudgesWhatWasTyped()
{
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(QStringList, untouched);
    QFETCH(QString, message);
    QFETCH(QStringList, red);
    GeneralSave::Fields f;
    f.productName = QStringLiteral("RK5277");
    f.analogModel = true;
    f.text.insert(QStringLiteral("osh_lineEdit"), high);
    f.text.insert(QStringLiteral("osl_lineEdit"), low);
    // The second pair and the units as read.
    for (const char *name : {"osh2_lineEdit", "osl2_lineEdit", "unit_lineEdit", "unit2_lineEdit"})
        f.untouched.insert(QLatin1String(name));
    for (const QString &name : untouched)
        f.untouched.insert(name);
    f.text.insert(QStringLiteral("unit_lineEdit"), QStringLiteral("mA"));
    const std::optional<GeneralSave::Failure> failure = GeneralSave::validate(f);
    // An absent failure is compared as an empty text, so an unexpected failure prints its own
    // message in the test log.
    QCOMPARE(failure ? failure->message : QString(), message);
    if (failure)
        QCOMPARE(failure->red, red);
}

// The guiless main creates no GUI application, so nothing in these cases may construct a widget.
// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestGeneralCore)
#include "tst_generalcore.moc"
