// The maintenance page's widget-free rules.

#include "pages/maintenance/core/maintenancerequests.h"

#include <QTest>

class TestMaintenanceCore : public QObject
{
    Q_OBJECT

private slots:
    void factoryResetRequest();
    void folderOf_data();
    void folderOf();
    void noFileChosen_data();
    void noFileChosen();
};

void TestMaintenanceCore::factoryResetRequest()
{
    const QVariantList request = MaintenanceRequests::factoryReset("123456");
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
    QTest::newRow("a path among blanks") << "  /boot.bin " << false;
}

void TestMaintenanceCore::noFileChosen()
{
    QFETCH(QString, text);
    QFETCH(bool, none);
    QCOMPARE(MaintenanceRequests::noFileChosen(text), none);
}

QTEST_GUILESS_MAIN(TestMaintenanceCore)
#include "tst_maintenancecore.moc"
