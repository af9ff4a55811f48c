// The General page's widget-free rules: numbers and passwords as every save
// reads them, and the TLS file rows' requests and button states.

#include "pages/general/core/certificatefiles.h"
#include "pages/general/core/saverules.h"
#include "worker/records.h"

#include <QtTest>

using namespace CertificateFiles;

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
};

void TestGeneralCore::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("in1to3600");
    QTest::newRow("empty reads 0") << "" << true << qint64(0) << false;
    QTest::newRow("blanks read 0") << "   " << true << qint64(0) << false;
    QTest::newRow("lower bound") << "1" << true << qint64(1) << true;
    QTest::newRow("upper bound") << "3600" << true << qint64(3600) << true;
    QTest::newRow("above") << "3601" << true << qint64(3601) << false;
    QTest::newRow("plus sign") << "+12" << true << qint64(12) << true;
    QTest::newRow("sum a validator lets through") << "1+2" << false << qint64(0) << false;
    QTest::newRow("letters") << "12a" << false << qint64(0) << false;
    QTest::newRow("decimal") << "1.5" << false << qint64(0) << false;
    QTest::newRow("hexadecimal") << "0x10" << false << qint64(0) << false;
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
    if (n)
        QCOMPARE(*n, value);
    QCOMPARE(SaveRules::inRange(text, 1, 3600), in1to3600);
    // A text without a value fails even a range that holds 0.
    QCOMPARE(SaveRules::inRange(text, 0, 65535), hasValue && value >= 0 && value <= 65535);
}

void TestGeneralCore::decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasValue");
    QTest::addColumn<double>("value");
    QTest::newRow("device's zero") << "0.00" << true << 0.0;
    QTest::newRow("device's scale") << "20.00" << true << 20.0;
    QTest::newRow("negative") << "-4.50" << true << -4.5;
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

void TestGeneralCore::passwordChange_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("message");
    const QString six = "Please enter a 6-character password.";
    QTest::newRow("accepted") << "123456" << "654321" << "654321" << int(SaveRules::PasswordAccepted) << "";
    QTest::newRow("old of 5, before the comparison")
        << "12345" << "654321" << "000000" << int(SaveRules::OldPasswordLength) << six;
    QTest::newRow("differ") << "123456" << "654321" << "654320" << int(SaveRules::PasswordsDiffer)
                            << "New Password and Confirm Password do not match.";
    QTest::newRow("differ in case") << "123456" << "abcdef" << "ABCDEF" << int(SaveRules::PasswordsDiffer)
                                    << "New Password and Confirm Password do not match.";
    QTest::newRow("equal of 7") << "123456" << "6543210" << "6543210" << int(SaveRules::NewPasswordLength) << six;
    QTest::newRow("leading blank") << "123456" << " 65432" << " 65432" << int(SaveRules::NewPasswordBlanks)
                                   << "The password cannot start or end with a space.";
    QTest::newRow("trailing blank") << "123456" << "65432 " << "65432 " << int(SaveRules::NewPasswordBlanks)
                                    << "The password cannot start or end with a space.";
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
    QCOMPARE(QString::fromUtf8(SaveRules::passwordMessage(v)), message);
}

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
    QCOMPARE(import, (QVariantMap{{"fileType", fileType}, {"delete", false}, {pathKey, "/certs/a.pem"}}));
    QCOMPARE(import.value("delete").userType(), int(QMetaType::Bool));
    QCOMPARE(import.value("fileType").userType(), int(QMetaType::QString));
    const QVariantMap erase = deleteRequest(Kind(kind));
    QCOMPARE(erase, (QVariantMap{{"fileType", fileType}, {"delete", true}}));
    QCOMPARE(erase.value("delete").userType(), int(QMetaType::Bool));
}

void TestGeneralCore::widgetNames()
{
    QCOMPARE(widgetName(AwsRows, CaFile, LineEdit), QString("awsCAFile_lineEdit"));
    QCOMPARE(widgetName(MqttTlsRows, ClientCertificate, ImportButton), QString("mqttTlsCliCerImportFile_btn"));
    QCOMPARE(widgetName(GatewayAwsRows, ClientKey, DeleteButton), QString("mudbusAwsCliKeyDelFile_btn"));
    QCOMPARE(widgetName(GatewayMqttTlsRows, CaFile, Frame), QString("mudbusMqttTlsCAFile_frame"));
    QCOMPARE(widgetName(AwsRows, ClientKey, SelectButton), QString("awsCliKeySelectFile_btn"));
}

// Select, Import and Delete, with the cancelled choice in between.
void TestGeneralCore::rowStates()
{
    RowState s;
    QString path;
    QVERIFY(!importChosen(s, path));
    QVERIFY(!s.importEnabled && !s.deleteEnabled);

    selected(s, "/c/a.pem");
    QVERIFY(s.importEnabled && !s.deleteEnabled);
    // A second choice cancelled forgets the first; the buttons stay.
    selected(s, QString());
    QVERIFY(s.importEnabled && !s.deleteEnabled);
    QVERIFY(!importChosen(s, path));
    QVERIFY(path.isEmpty());
    QVERIFY(s.importEnabled && !s.deleteEnabled);

    selected(s, "/c/b.pem");
    QVERIFY(importChosen(s, path));
    QCOMPARE(path, QString("/c/b.pem"));
    QVERIFY(!s.importEnabled && s.deleteEnabled);
    // Imported once: a second Import has nothing to send.
    QVERIFY(!importChosen(s, path));

    deleted(s);
    QVERIFY(!s.importEnabled && !s.deleteEnabled);
}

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

QTEST_GUILESS_MAIN(TestGeneralCore)
#include "tst_generalcore.moc"
