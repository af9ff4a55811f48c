// The maintenance page through the real window, offscreen: the hidden
// bootloader row and reboot button, and the factory reset's second password
// question. No device is needed: requests are seen on accessDevice, which
// nothing carries to a worker before a connection.

#include "dialogs/filechooser.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/passwordverify.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "shellrig.h"
#include "worker/settingspath.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using ShellRig::child;

namespace {

// Answers the page's file question with a path given beforehand (empty:
// cancelled) and keeps what it was asked.
class ScriptedChooser : public FileChooser
{
public:
    QString answer;
    int asked = 0;
    QWidget *parent = nullptr;
    QString folder;
    QString filter;

    QString openFileName(QWidget *parentWidget, const QString &, const QString &startFolder,
                         const QString &fileFilter) override
    {
        ++asked;
        parent = parentWidget;
        folder = startFolder;
        filter = fileFilter;
        return answer;
    }
};

const char kRememberedFolder[] = "/home/user/bootloaders";

} // namespace

class TestMaintenancePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initKorvenaResources(); }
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

private:
    QTemporaryDir *settingsDir = nullptr;
    korvenaMain *window = nullptr;
    QSignalSpy *requests = nullptr;
    ScriptedChooser chooser;

    QLineEdit *field() { return child<QLineEdit>(window, "browseUboot_lineedit"); }
    QString note() { return ShellRig::labelText(window, "updateStatusUboot_label"); }
    void click(const char *button) { child<QPushButton>(window, button)->click(); }
    // The kinds of the requests emitted so far, in order.
    QList<int> requestKinds();
    QString storedFolder();
};

void TestMaintenancePage::init()
{
    settingsDir = new QTemporaryDir;
    SettingsPath::setDirectory(settingsDir->path());
    {
        QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
        settings.setValue("ImageFilePath/ubootFilePath", kRememberedFolder);
    }
    chooser = ScriptedChooser();
    FileChooser::setCurrent(&chooser);
    window = new korvenaMain;
    window->show();
    requests = new QSignalSpy(window, &korvenaMain::accessDevice);
}

void TestMaintenancePage::cleanup()
{
    delete requests;
    requests = nullptr;
    delete window;
    window = nullptr;
    FileChooser::setCurrent(nullptr);
    SettingsPath::setDirectory(QString());
    delete settingsDir;
    settingsDir = nullptr;
}

QList<int> TestMaintenancePage::requestKinds()
{
    QList<int> kinds;
    for (const QList<QVariant> &request : qAsConst(*requests))
        kinds.append(request.at(0).toInt());
    return kinds;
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
    QVERIFY(requests->isEmpty());
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());
    QCOMPARE(chooser.asked, 0);
}

void TestMaintenancePage::browseFillsTheFieldAndClearsTheNote()
{
    click("upgradeUboot_btn");
    QCOMPARE(note(), QString("Please choose bootloader"));

    chooser.answer = "/home/user/new boot/uboot.bin";
    click("browsUboot_btn");
    QCOMPARE(chooser.asked, 1);
    QCOMPARE(chooser.parent, window);
    QCOMPARE(chooser.folder, QString(kRememberedFolder));
    QCOMPARE(chooser.filter, QString("File (*.bin);"));
    QCOMPARE(field()->text(), QString("/home/user/new boot/uboot.bin"));
    QVERIFY(note().isEmpty());
    QCOMPARE(storedFolder(), QString("/home/user/new boot"));

    // The folder read at start stays the dialog's start folder for this run.
    chooser.answer = "/elsewhere/second.bin";
    click("browsUboot_btn");
    QCOMPARE(chooser.folder, QString(kRememberedFolder));
    QCOMPARE(field()->text(), QString("/elsewhere/second.bin"));
    QCOMPARE(storedFolder(), QString("/elsewhere"));
    QVERIFY(requests->isEmpty());
}

void TestMaintenancePage::browseCancelledChangesNothing()
{
    click("upgradeUboot_btn");
    field()->setText("/typed/boot.bin");
    chooser.answer.clear();
    click("browsUboot_btn");
    QCOMPARE(chooser.asked, 1);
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
    QCOMPARE(chooser.asked, 0);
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
    bool answered = false;
    QTimer answer;
    answer.setInterval(2);
    connect(&answer, &QTimer::timeout, dialog, [&] {
        if (answered || !dialog->isVisible() || !QApplication::activeModalWidget())
            return;
        answered = true;
        if (confirm) {
            child<QLineEdit>(dialog, "pwd_lineedit")->setText("654321");
            QTest::mouseClick(child<QPushButton>(dialog, "enter_btn"), Qt::LeftButton);
        } else {
            QTest::mouseClick(child<QPushButton>(dialog, "close_btn"), Qt::LeftButton);
        }
    });
    answer.start();

    window->onCommandError(3, CMDERR_NFC_WRITE, QString());
    answer.stop();
    QCOMPARE(answered, asking == "reset_btn");
    if (!answered)
        dialog->hide();

    window->sendRequest(ACCESS_READ_STATUS, QVariantList());
    if (!sent) {
        QCOMPARE(requestKinds(), QList<int>{ACCESS_READ_STATUS});
        QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
        return;
    }
    QCOMPARE(requestKinds(), (QList<int>{ACCESS_FACTORY_RESET, ACCESS_READ_STATUS}));
    const QVariantList list = requests->at(0).at(1).toList();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).toMap(), (QVariantMap{{"password", "654321"}}));
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isVisible());
    QVERIFY(!dialog->isVisible());
}

QTEST_MAIN(TestMaintenancePage)
#include "tst_maintenancepage.moc"
