// The maintenance page through the real window, offscreen: the hidden
// bootloader row and reboot button, and the factory reset's second password
// question. Most tests need no device: requests are seen on accessDevice,
// which nothing carries to a worker before a connection; the last one asks
// a simulated sensor.

#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "pages/maintenance/core/maintenancerequests.h"
#include "worker/settingspath.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using TestSupport::child;

namespace {

const char kRememberedFolder[] = "/home/user/bootloaders";

} // namespace

class TestMaintenancePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bootloaderRowAndRebootStayHidden();
    void upgradeWithoutAFile_data();
    void upgradeWithoutAFile();
    void browseFillsTheFieldAndClearsTheNote();
    void browseCancelledChangesNothing();
    void rebootSendsNothing();
    void rejectedResetPasswordIsAskedAgain_data();
    void rejectedResetPasswordIsAskedAgain();
    void sensorRefusedResetIsAskedAgain_data();
    void sensorRefusedResetIsAskedAgain();

private:
    WindowFixture *f = nullptr;
    korvenaMain *window = nullptr;

    QLineEdit *field() { return child<QLineEdit>(window, "browseUboot_lineedit"); }
    QString note() { return TestSupport::labelText(window, "updateStatusUboot_label"); }
    void click(const char *button) { child<QPushButton>(window, button)->click(); }
    // The kinds of the requests emitted so far, in order.
    QList<int> requestKinds() { return f->requests.kinds(); }
    QString storedFolder();
};

void TestMaintenancePage::init()
{
    f = new WindowFixture;
    {
        QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
        settings.setValue("ImageFilePath/ubootFilePath", kRememberedFolder);
    }
    window = f->open();
}

void TestMaintenancePage::cleanup()
{
    delete f;
    f = nullptr;
    window = nullptr;
}

QString TestMaintenancePage::storedFolder()
{
    QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
    return settings.value("ImageFilePath/ubootFilePath").toString();
}

void TestMaintenancePage::bootloaderRowAndRebootStayHidden()
{
    QVERIFY(child<QWidget>(window, "upgradeBootloader_frame")->isHidden());
    QVERIFY(child<QWidget>(window, "reboot_btn")->isHidden());
    QVERIFY(child<QWidget>(window, "label_84")->isHidden());
    QVERIFY(field()->text().isEmpty());
    QVERIFY(note().isEmpty());
    // The form binds the buttons by name to the window's slots, which hand
    // over to the page.
    for (const char *slot : {"on_browsUboot_btn_clicked()", "on_upgradeUboot_btn_clicked()", "on_reboot_btn_clicked()"})
        QVERIFY2(window->metaObject()->indexOfSlot(slot) >= 0, slot);
    QVERIFY(KorvenaMainProbe::maintenancePage(window));
}

void TestMaintenancePage::upgradeWithoutAFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "Please choose bootloader";
    QTest::newRow("only blanks") << "   " << "Please choose bootloader";
    QTest::newRow("a file") << "/home/user/boot.bin" << "";
}

void TestMaintenancePage::upgradeWithoutAFile()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    field()->setText(text);
    click("upgradeUboot_btn");
    QCOMPARE(note(), shown);
    QCOMPARE(field()->text(), text);
    // The page offers no bootloader upgrade: nothing goes to the device.
    QCOMPARE(f->requests.size(), 0);
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());
    QVERIFY(f->files.asked.isEmpty());
}

void TestMaintenancePage::browseFillsTheFieldAndClearsTheNote()
{
    click("upgradeUboot_btn");
    QCOMPARE(note(), QString("Please choose bootloader"));

    f->files.next << "/home/user/new boot/uboot.bin";
    click("browsUboot_btn");
    QCOMPARE(f->files.asked.size(), 1);
    QCOMPARE(f->files.asked.at(0).kind, FileAnswerer::Open);
    QCOMPARE(f->files.asked.at(0).parent, window);
    QCOMPARE(f->files.asked.at(0).start, QString(kRememberedFolder));
    QCOMPARE(f->files.asked.at(0).filter, QString("File (*.bin);"));
    QCOMPARE(field()->text(), QString("/home/user/new boot/uboot.bin"));
    QVERIFY(note().isEmpty());
    QCOMPARE(storedFolder(), QString("/home/user/new boot"));

    // The folder read at start stays the dialog's start folder for this run.
    f->files.next << "/elsewhere/second.bin";
    click("browsUboot_btn");
    QCOMPARE(f->files.asked.at(1).start, QString(kRememberedFolder));
    QCOMPARE(field()->text(), QString("/elsewhere/second.bin"));
    QCOMPARE(storedFolder(), QString("/elsewhere"));
    QCOMPARE(f->requests.size(), 0);
}

void TestMaintenancePage::browseCancelledChangesNothing()
{
    click("upgradeUboot_btn");
    field()->setText("/typed/boot.bin");
    // Nothing queued: the question is cancelled.
    click("browsUboot_btn");
    QCOMPARE(f->files.asked.size(), 1);
    QCOMPARE(field()->text(), QString("/typed/boot.bin"));
    QCOMPARE(note(), QString("Please choose bootloader"));
    QCOMPARE(storedFolder(), QString(kRememberedFolder));
}

void TestMaintenancePage::rebootSendsNothing()
{
    field()->setText("/home/user/boot.bin");
    click("reboot_btn");
    // A known request afterwards is the only one.
    window->sendRequest(ACCESS_READ_STATUS, QVariantList());
    QCOMPARE(requestKinds(), QList<int>{ACCESS_READ_STATUS});
    QCOMPARE(field()->text(), QString("/home/user/boot.bin"));
    QVERIFY(note().isEmpty());
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());
    QVERIFY(f->files.asked.isEmpty());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<Message *>(w), "a box opened");
}

void TestMaintenancePage::rejectedResetPasswordIsAskedAgain_data()
{
    QTest::addColumn<QString>("asking");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("sent");
    QTest::newRow("reset, new password entered") << "reset_btn" << true << true;
    QTest::newRow("reset, dialog closed") << "reset_btn" << false << false;
    QTest::newRow("no page's operation") << "generalSave_btn" << true << false;
}

// The sensor rejected the password of a factory reset (error kind 14, count
// 3): the dialog shakes and asks again, without the reset question, and the
// reset goes out with the new password.
void TestMaintenancePage::rejectedResetPasswordIsAskedAgain()
{
    QFETCH(QString, asking);
    QFETCH(bool, confirm);
    QFETCH(bool, sent);
    QCOMPARE(KorvenaMainProbe::reentryOperations(window).names(), QStringList{"reset_btn"});

    PasswordVerify *dialog = KorvenaMainProbe::passwordVerify(window);
    dialog->setOperation(asking);
    if (confirm)
        f->password.enter("654321");
    else
        f->password.pressClose();

    window->onCommandError(3, CMDERR_NFC_WRITE, QString());
    // Only a page's operation asks (and waits for the answer); otherwise the
    // dialog is only shown.
    QCOMPARE(f->password.asked.size(), asking == "reset_btn" ? 1 : 0);
    if (asking != "reset_btn") {
        QVERIFY(dialog->isVisible());
        dialog->hide();
        f->password.steps.clear();
    }

    window->sendRequest(ACCESS_READ_STATUS, QVariantList());
    if (!sent) {
        QCOMPARE(requestKinds(), QList<int>{ACCESS_READ_STATUS});
        QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
        return;
    }
    QCOMPARE(requestKinds(), (QList<int>{ACCESS_FACTORY_RESET, ACCESS_READ_STATUS}));
    const QVariantList list = f->requests.requests.at(0).list;
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).toMap(), (QVariantMap{{"password", "654321"}}));
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isVisible());
    QVERIFY(!dialog->isVisible());
}

void TestMaintenancePage::sensorRefusedResetIsAskedAgain_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("after");  // the requests after the first try
    QTest::addColumn<int>("resets");        // factory resets the sensor did

    QTest::newRow("typed") << int(PasswordAnswerer::Enter) << QList<int>{ACCESS_FACTORY_RESET} << 1;
    QTest::newRow("close button") << int(PasswordAnswerer::PressClose) << QList<int>{ACCESS_NONE} << 0;
    QTest::newRow("window closed") << int(PasswordAnswerer::CloseWindow) << QList<int>{ACCESS_NONE} << 0;
}

// End to end: a sensor behind the reader refuses the reset's password, the
// worker reports it, the window shakes the dialog open again with "Wrong
// Password", and the page sends the reset with what is typed there, which
// the sensor takes; closed instead, nothing more goes out.
void TestMaintenancePage::sensorRefusedResetIsAskedAgain()
{
    QFETCH(int, answer);
    QFETCH(QList<int>, after);
    QFETCH(int, resets);

    NfcReaderOptions sensor;
    sensor.password = "654321";
    NfcSimPort *reader = f->connectNfc(sensor);
    QVERIFY(reader);
    f->requests.clear();
    f->password.steps.append({PasswordAnswerer::Action(answer), QStringLiteral("654321")});

    // The reset button's first try: it names its operation in the dialog and
    // sends the reset with the password the dialog held.
    KorvenaMainProbe::passwordVerify(window)->setOperation(QStringLiteral("reset_btn"));
    window->sendRequest(ACCESS_FACTORY_RESET, MaintenanceRequests::factoryReset(QStringLiteral("123456")));
    QVERIFY(f->waitIdle());

    // Asked once, for the reset, with the refusal shown and the field empty.
    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(f->password.asked.at(0).operation, QString("reset_btn"));
    QVERIFY(f->password.asked.at(0).wrongPassword);
    QCOMPARE(f->password.asked.at(0).field, QString());
    QVERIFY(KorvenaMainProbe::passwordVerify(window)->isHidden());

    // Whatever the answer sent went out before this known request.
    if (answer != PasswordAnswerer::Enter)
        QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_FACTORY_RESET} + after);
    QCOMPARE(f->requests.map(0).value("password").toString(), QString("123456"));
    if (answer == PasswordAnswerer::Enter)
        QCOMPARE(f->requests.map(1), (QVariantMap{{"password", "654321"}}));
    QCOMPARE(reader->device()->factoryResetCount(), resets);
    QVERIFY(f->boxes.seen.isEmpty());
}

QTEST_MAIN(TestMaintenancePage)
#include "tst_maintenancepage.moc"
