// The maintenance page's widget-free rules.

#include "pages/maintenance/core/imagecode.h"
#include "pages/maintenance/core/maintenancerequests.h"

#include <QTest>

// Checks the maintenance page's rules as plain functions: the reset request, the folder of a path,
// the test for an empty file field, and the match between a firmware image and a model. The image
// rule has two stages: codeFor derives a short code from the model name and the LoRaWAN flag, and
// check looks for it in the chosen path. The tables follow that order, so a failure in imageCode
// usually explains one in imageCheck.
class TestMaintenanceCore : public QObject
{
    Q_OBJECT

private slots:
    void factoryResetRequest();
    void folderOf_data();
    void folderOf();
    void noFileChosen_data();
    void noFileChosen();
    void imageCode_data();
    void imageCode();
    void imageCheck_data();
    void imageCheck();
};

void TestMaintenanceCore::factoryResetRequest()
{
    const QVariantList request = MaintenanceRequests::factoryReset("123456");
    // The request is a list holding a single map; the password sits under its key there, not
    // directly in the list.
    QCOMPARE(request.size(), 1);
    QCOMPARE(request.at(0).toMap(), (QVariantMap{{"password", "123456"}}));
}

void TestMaintenanceCore::folderOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("file in a folder") << "/home/user/images/boot.bin" << "/home/user/images";
    QTest::newRow("drive letter") << "C:/images/boot.bin" << "C:/images";
    QTest::newRow("blank in a name") << "/my images/uboot v2.bin" << "/my images";
    // The folder is what stands before the last slash, here nothing, so the result is empty and
    // not "/". A path without a slash gives the same.
    QTest::newRow("top folder") << "/boot.bin" << "";
    QTest::newRow("no slash") << "boot.bin" << "";
}

void TestMaintenanceCore::folderOf()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QCOMPARE(MaintenanceRequests::folderOf(path), folder);
}

void TestMaintenanceCore::noFileChosen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("none");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("tab and newline") << "\t\n" << true;
    QTest::newRow("a path") << "/boot.bin" << false;
    // Blanks count as no file only when nothing else is there.
    QTest::newRow("a path among blanks") << "  /boot.bin " << false;
}

void TestMaintenanceCore::noFileChosen()
{
    QFETCH(QString, text);
    QFETCH(bool, none);
    QCOMPARE(MaintenanceRequests::noFileChosen(text), none);
}

void TestMaintenanceCore::imageCode_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("lora");
    QTest::addColumn<QString>("code");
    // Without LoRaWAN the code is the third character, an X, then the fifth and sixth: RK5277
    // gives 5, X, 77. With LoRaWAN the four characters from the third on are taken unchanged, as
    // RK4442 gives 4442.
    QTest::newRow("RK5277 without LoRaWAN") << "RK5277" << false << "5X77";
    QTest::newRow("RK4442 with LoRaWAN") << "RK4442" << true << "4442";
    QTest::newRow("RK4442 without LoRaWAN") << "RK4442" << false << "4X42";
    QTest::newRow("RK44-P4") << "RK44-P4" << true << "44-P";
    QTest::newRow("HB407") << "HB407" << true << "HB";
    QTest::newRow("HB407 without LoRaWAN") << "HB407" << false << "HB";
    QTest::newRow("SV500") << "SV500" << false << "SV";
    // The family letters anywhere in the name, case-sensitively.
    QTest::newRow("SV inside") << "XSV12" << true << "XS";
    QTest::newRow("sv in lower case") << "RKsv11" << true << "sv11";
    // Too short for the positions the rule reads: no code, so no image fits.
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("empty without LoRaWAN") << "" << false << "";
    QTest::newRow("three characters") << "RK5" << false << "";
    // One character short: the rule reads up to the sixth, and a partial code such as "527" would
    // match images it shouldn't.
    QTest::newRow("five characters") << "RK527" << true << "";
    QTest::newRow("one sensor letter") << "S" << false << "";
    // Two characters are enough here, since a sensor's code needs no more.
    QTest::newRow("bare family") << "SV" << false << "SV";
}

void TestMaintenanceCore::imageCode()
{
    QFETCH(QString, model);
    QFETCH(bool, lora);
    QFETCH(QString, code);
    QCOMPARE(ImageCode::codeFor(model, lora), code);
}

void TestMaintenanceCore::imageCheck_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("lora");
    QTest::addColumn<bool>("statusShown");
    QTest::addColumn<QString>("refusal");
    const QString none = "Please choose image";
    const QString wrong = "The image file is not available!";
    QTest::newRow("empty") << "" << "RK5277" << false << true << none;
    QTest::newRow("blanks") << "   " << "RK5277" << false << true << none;
    // The blank field is tested before the missing status; in the other order this row would be
    // accepted unchecked.
    QTest::newRow("blanks before any status") << " \t" << "" << false << false << none;
    QTest::newRow("5X77 in the file name") << "/img/RK5X77_v2.bin" << "RK5277" << false << true << "";
    // The model's own number isn't enough: the code is 5X77, and "RK5277_v2" doesn't contain it.
    QTest::newRow("only 5277") << "/img/RK5277_v2.bin" << "RK5277" << false << true << wrong;
    // The search covers the whole path, so a folder name can satisfy it too.
    QTest::newRow("code in a folder name") << "/fw/5X77/image.bin" << "RK5277" << false << true << "";
    QTest::newRow("4442 needed") << "/fw/RK4442.bin" << "RK4442" << true << true << "";
    QTest::newRow("4X42 refused with LoRaWAN") << "/fw/RK4X42.bin" << "RK4442" << true << true << wrong;
    QTest::newRow("HB anywhere") << "/HB/a.bin" << "HB407" << true << true << "";
    QTest::newRow("hb in lower case") << "/fw/hb407.bin" << "HB407" << true << true << wrong;
    QTest::newRow("SV for a sensor") << "/fw/SV500.bin" << "SV500" << false << true << "";
    QTest::newRow("blanks around the path") << "  /fw/SV500.bin  " << "SV500" << false << true << "";
    QTest::newRow("no status yet: unchecked") << "/fw/anything.bin" << "" << false << false << "";
    // The code is empty for this name, and an empty string is found in every path, so it has to be
    // refused explicitly.
    QTest::newRow("short model name") << "/fw/RK5.bin" << "RK5" << false << true << wrong;
    // The model is as empty as two rows above, but a status has been shown, so the check applies
    // and refuses.
    QTest::newRow("empty model name after a status") << "/fw/a.bin" << "" << true << true << wrong;
}

void TestMaintenanceCore::imageCheck()
{
    QFETCH(QString, field);
    QFETCH(QString, model);
    QFETCH(bool, lora);
    QFETCH(bool, statusShown);
    QFETCH(QString, refusal);
    const ImageCode::Verdict verdict = ImageCode::check(field, model, lora, statusShown);
    QCOMPARE(ImageCode::refusalText(verdict), refusal);
    // Ties the verdict to its text both ways: Accepted has no message, and a refusal can't go
    // without one.
    QCOMPARE(verdict == ImageCode::Accepted, refusal.isEmpty());
}

QTEST_GUILESS_MAIN(TestMaintenanceCore)
#include "tst_maintenancecore.moc"
