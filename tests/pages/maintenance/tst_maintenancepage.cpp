// The maintenance page through the real window, offscreen: the hidden
// bootloader row and reboot button, the firmware upgrade request, the upgrade
// results, and the factory reset with its question and password. Most tests need no device: requests are seen on accessDevice,
// which nothing carries to a worker before a connection; the last one asks
// a simulated sensor.

#include "tests/support/namedpipe.h"
#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "pages/maintenance/core/maintenancerequests.h"
#include "worker/settingspath.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using TestSupport::child;

namespace {

const char kRememberedFolder[] = "/home/user/bootloaders";

// Notes, as each message box appears, whether the upgrade window is up, and
// ticks "Don't display this again" when told to; the fixture's answerer
// answers the box afterwards.
class BoxShowWatcher : public QObject
{
public:
    QList<bool> upgradeWindowUp;
    // The serial page's status line as each box shows, where the page behind
    // is the serial page.
    QStringList serialPageAtBox;

    explicit BoxShowWatcher(QWidget *upgradeWindow, bool tick = false)
        : upgradeWindow(upgradeWindow), tick(tick)
    {
        qApp->installEventFilter(this);
    }
    ~BoxShowWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<Message *>(watched)) {
                upgradeWindowUp.append(upgradeWindow->isVisible());
                QWidget *main = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                auto *stack = main ? main->findChild<QStackedWidget *>(QStringLiteral("stackedWidget")) : nullptr;
                serialPageAtBox.append(stack && stack->currentIndex() == 0
                                           ? main->findChild<QLabel *>(QStringLiteral("serialStatus_label"))->text()
                                           : QStringLiteral("(another page)"));
                if (tick)
                    child<QCheckBox>(box, "displayAgain_cb")->setChecked(true);
            }
        }
        return false;
    }

private:
    QWidget *upgradeWindow;
    bool tick;
};

const QString kLongDone = QStringLiteral("Validation successful! The file starts to programm into the device.When "
                                         "the ACT and System lights flicker out, the device upgrade is complete.  ");
const QString kShortDone = QStringLiteral("Validation successful! The file starts to programm into the device.");
// The serial page behind an upgrade's success, and after it.
const QString kRestarting = QStringLiteral("The device is installing its new firmware and will restart. Please "
                                           "reconnect once it has restarted.");
const QString kDisconnectedNotice = QStringLiteral("The device is disconnected from the computer. Please reconnect.");
const QString kNotAvailable = QStringLiteral("Sorry,update failure:the image file is not available!");
// A transfer the device or the line cut: the image is not the cause.
const QString kTransferFailed =
    QStringLiteral("Sorry,update failure:the device stopped taking the image, or the connection to it was lost.");
const QString kResetQuestion = QStringLiteral("This operation will reset the device to the factory default, please "
                                              "backup and save the configuration before running the reset.");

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
    void menuEntryOpensThePage();
    void browseImage();
    void upgradeRequest_data();
    void upgradeRequest();
    void rejectedUpgradePasswordIsAskedAgain();
    void results_data();
    void results();
    void progressDrivesTheBar_data();
    void progressDrivesTheBar();
    void resetQuestion_data();
    void resetQuestion();
    void cabledUpgradeShowsEveryStep();
    void keyAddedWhileRunningAndTypedPath();
    void namedPipeImageIsRefused();
    void sensorUpgradeAsksForThePassword();
    void tagTakenAwayMidUpgrade();

private:
    WindowFixture *f = nullptr;
    korvenaMain *window = nullptr;

    QLineEdit *field() { return child<QLineEdit>(window, "browseUboot_lineedit"); }
    QString note() { return TestSupport::labelText(window, "updateStatusUboot_label"); }
    void click(const char *button) { child<QPushButton>(window, button)->click(); }
    // The kinds of the requests emitted so far, in order.
    QList<int> requestKinds() { return f->requests.kinds(); }
    QString storedFolder();
    QTemporaryDir imageDir;
    // The plain image enciphered with the test key into dir/name.bin.
    QString writeEnciphered(const QByteArray &plain, const QString &dir, const QString &name)
    {
        const QString path = imageDir.filePath(dir + "/" + name + ".bin");
        return TestImages::writeEnciphered(plain, path) ? path : QString();
    }
    QSettings settings() { return QSettings(SettingsPath::filePath(), QSettings::IniFormat); }
    UpgradeWnd *upgradeWindow() { return KorvenaMainProbe::upgradeWnd(window); }
    int bar() { return child<QProgressBar>(upgradeWindow(), "bar1")->value(); }
    void setNfc(bool nfc)
    {
        KorvenaMainProbe::connectionType(window) = nfc ? CONN_NFC : CONN_SERIAL;
        KorvenaMainProbe::nfcMode(window) = nfc;
    }
    // As a status record leaves it: the model, LoRaWAN and the hardware label.
    void showDevice(const QString &model, bool lora)
    {
        KorvenaMainProbe::lastDeviceInfo(window).productName = model;
        DeviceProfile profile = window->profile();
        profile.loraDevice = lora;
        window->setProfile(profile);
        child<QLabel>(window, "hwver")->setText("0103");
    }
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
    const QStringList names = KorvenaMainProbe::reentryOperations(window).names();
    QVERIFY(names.contains("reset_btn"));
    QVERIFY(names.contains("upgradeFirmware_btn"));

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

void TestMaintenancePage::menuEntryOpensThePage()
{
    auto *stack = child<QStackedWidget>(window, "stackedWidget");
    stack->setCurrentIndex(0);
    KorvenaMainProbe::statusRefreshTimer(window)->start(100000);
    KorvenaMainProbe::rs232StatusTimer(window)->start(100000);
    QVERIFY(window->metaObject()->indexOfSlot("on_upgrade_btn_clicked()") >= 0);
    QMetaObject::invokeMethod(window, "on_upgrade_btn_clicked");
    QCOMPARE(stack->currentIndex(), 9);
    QCOMPARE(stack->currentWidget()->objectName(), QString("upgrade_page"));
    QVERIFY(!KorvenaMainProbe::statusRefreshTimer(window)->isActive());
    QVERIFY(!KorvenaMainProbe::rs232StatusTimer(window)->isActive());
    QCOMPARE(child<QWidget>(window, "upgrade_frame")->styleSheet(),
             QString("color: rgb(255, 255, 255);border:0px;background-color: #313a49;"));
    QCOMPARE(child<QWidget>(window, "status_frame")->styleSheet(), QString("color: rgb(255, 255, 255);border:0px;"));
    QCOMPARE(f->requests.size(), 0);
}

void TestMaintenancePage::browseImage()
{
    // The folder read at start is the dialog's start folder for the run.
    delete f;
    f = new WindowFixture;
    {
        QSettings s = settings();
        s.setValue("ImageFilePath/imageFilePath", "/home/user/images");
    }
    window = f->open();

    click("upgradeFirmware_btn");
    QCOMPARE(TestSupport::labelText(window, "updateStatus_label"), QString("Please choose image"));
    f->files.next << "/home/user/fw 2/RK5X77.bin";
    click("brows_btn");
    QCOMPARE(f->files.asked.size(), 1);
    QCOMPARE(f->files.asked.at(0).start, QString("/home/user/images"));
    QCOMPARE(f->files.asked.at(0).filter, QString("File (*.bin);"));
    QCOMPARE(child<QLineEdit>(window, "browse_lineedit")->text(), QString("/home/user/fw 2/RK5X77.bin"));
    QVERIFY(TestSupport::labelText(window, "updateStatus_label").isEmpty());
    QCOMPARE(settings().value("ImageFilePath/imageFilePath").toString(), QString("/home/user/fw 2"));
    // Cancelled: nothing changes; the start folder is still the one read at start.
    click("brows_btn");
    QCOMPARE(f->files.asked.size(), 2);
    QCOMPARE(f->files.asked.at(1).start, QString("/home/user/images"));
    QCOMPARE(child<QLineEdit>(window, "browse_lineedit")->text(), QString("/home/user/fw 2/RK5X77.bin"));
    QCOMPARE(f->requests.size(), 0);
}

void TestMaintenancePage::upgradeRequest_data()
{
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QString>("model");  // empty: no status shown yet
    QTest::addColumn<bool>("lora");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");  // the answer to the password dialog; empty: closed
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("sent");
    QTest::newRow("cabled, code present") << false << "RK5277" << false << " /fw/RK5X77.bin " << "" << "" << true;
    QTest::newRow("cabled, code missing") << false << "RK5277" << false << "/fw/RK5277.bin" << ""
                                          << "The image file is not available!" << false;
    QTest::newRow("blanks") << false << "RK5277" << false << "   " << "" << "Please choose image" << false;
    QTest::newRow("no status yet") << false << "" << false << "/fw/any.bin" << "" << "" << true;
    QTest::newRow("short model name") << false << "RK5" << false << "/fw/RK5.bin" << ""
                                      << "The image file is not available!" << false;
    QTest::newRow("nfc, password given") << true << "SV500" << true << "/fw/SV500.bin" << "123456" << "" << true;
    QTest::newRow("nfc, password dialog closed") << true << "SV500" << true << "/fw/SV500.bin" << "" << "" << false;
}

void TestMaintenancePage::upgradeRequest()
{
    QFETCH(bool, nfc);
    QFETCH(QString, model);
    QFETCH(bool, lora);
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(QString, note);
    QFETCH(bool, sent);
    setNfc(nfc);
    if (!model.isEmpty())
        showDevice(model, lora);
    if (password.isEmpty())
        f->password.pressClose();
    else
        f->password.enter(password);
    child<QLineEdit>(window, "browse_lineedit")->setText(path);
    // As an earlier refused click left it: a click that passes takes the
    // note away, where it stayed (in black) beside the upgrade.
    auto *label = child<QLabel>(window, "updateStatus_label");
    label->setText("The image file is not available!");
    label->setStyleSheet("color: rgb(255, 0, 0);font-size:13px;font-family:'Arial'");
    click("upgradeFirmware_btn");

    QCOMPARE(label->text(), note);
    QCOMPARE(label->styleSheet(), QString(note.isEmpty() ? "font-size:13px;font-family:'Arial'"
                                                          : "color: rgb(255, 0, 0);font-size:13px;font-family:'Arial'"));
    QCOMPARE(f->password.asked.size(), nfc && note.isEmpty() ? 1 : 0);
    if (nfc && note.isEmpty())
        QCOMPARE(f->password.asked.at(0).operation, QString("upgradeFirmware_btn"));
    f->password.steps.clear();
    QCOMPARE(upgradeWindow()->isVisible(), sent);
    window->sendRequest(ACCESS_READ_STATUS, QVariantList());
    if (!sent) {
        QCOMPARE(requestKinds(), QList<int>{ACCESS_READ_STATUS});
        return;
    }
    QCOMPARE(requestKinds(), (QList<int>{ACCESS_UPGRADE, ACCESS_READ_STATUS}));
    const QVariantList list = f->requests.requests.at(0).list;
    QCOMPARE(list.size(), 1);
    QVariantMap expected{{"imageName", path.trimmed()}};
    if (nfc)
        expected.insert("password", password);
    QCOMPARE(list.at(0).toMap(), expected);
    const QString text = child<QLabel>(upgradeWindow(), "label")->text();
    QVERIFY2(text.startsWith(nfc ? "Upgrading. Please keep the device close to the NFC reader"
                                 : "Upgrading, please do not power off the device"),
             qPrintable(text));
    upgradeWindow()->close();
}

// The sensor rejected the upgrade's password: the window closes, the
// dialog asks again and the same upgrade goes out with the new password.
void TestMaintenancePage::rejectedUpgradePasswordIsAskedAgain()
{
    setNfc(true);
    showDevice("SV500", true);
    f->password.enter("111111");
    f->password.enter("222222");
    child<QLineEdit>(window, "browse_lineedit")->setText("/fw/SV500.bin");
    click("upgradeFirmware_btn");
    QVERIFY(upgradeWindow()->isVisible());
    // The answerer takes each showing once: let it see the dialog closed
    // before the sensor's refusal opens it again.
    QTRY_VERIFY(!KorvenaMainProbe::passwordVerify(window)->property("answeredByTest").toBool());
    window->onCommandError(3, CMDERR_NFC_WRITE, QString());
    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(requestKinds(), (QList<int>{ACCESS_UPGRADE, ACCESS_UPGRADE}));
    QCOMPARE(f->requests.map(1),
             (QVariantMap{{"imageName", "/fw/SV500.bin"}, {"password", "222222"}}));
    QVERIFY(upgradeWindow()->isVisible());
    upgradeWindow()->close();
}

void TestMaintenancePage::results_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");      // the box; empty: none
    QTest::addColumn<bool>("windowAtBox");  // the upgrade window is up while the box shows
    QTest::addColumn<bool>("windowAfter");
    QTest::addColumn<bool>("detached");     // serial page, menu hidden
    QTest::addColumn<bool>("notice");       // the reconnect notice
    QTest::addColumn<bool>("cloudReset");
    QTest::addColumn<bool>("unitsCleared");
    QTest::addColumn<QString>("serialPage");  // the serial page's line at the box and after; empty: not shown
    QTest::newRow("-1") << "RK5277" << -1
                        << "Sorry,update failure:the device did not start the upgrade, or the connection to it was lost."
                        << false << false << false << false << false << false << QString();
    QTest::newRow("-2 RK44-D4") << "RK44-D4" << -2 << kShortDone << false << false << true << true << true << false << kRestarting;
    QTest::newRow("-2 RK44-P4") << "RK44-P4" << -2 << kShortDone << false << false << true << true << true << false << kRestarting;
    QTest::newRow("-2 RK5277") << "RK5277" << -2 << kLongDone << false << false << true << true << true << false << kRestarting;
    QTest::newRow("-2 SV500") << "SV500" << -2 << kLongDone << false << false << true << true << true << false << kRestarting;
    QTest::newRow("-3") << "RK5277" << -3 << kTransferFailed << true << false << true << true << false << false << kDisconnectedNotice;
    QTest::newRow("-4") << "RK5277" << -4 << "Sorry,update failure:Insufficient space,please clear the data."
                        << false << false << false << false << false << false << QString();
    QTest::newRow("-5") << "RK5277" << -5 << kNotAvailable << false << false << false << false << false << false << QString();
    QTest::newRow("-6") << "RK5277" << -6 << "Reset successfully!" << true << true << false << false << true << true << QString();
    QTest::newRow("-7") << "RK5277" << -7 << "Fail to reset!" << true << true << true << false << true << false << QString();
    QTest::newRow("-8") << "SV500" << -8 << "" << true << true << false << false << false << false << QString();
    // The whole image taken and never answered: the sensor may be upgrading.
    QTest::newRow("-10") << "SV500" << -10
                         << "The sensor had the whole image but did not answer: it may be upgrading. Connect again "
                            "once it has restarted and read the sensor to see its version."
                         << true << false << true << true << false << false << kDisconnectedNotice;
}

void TestMaintenancePage::results()
{
    QFETCH(QString, model);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(bool, windowAtBox);
    QFETCH(bool, windowAfter);
    QFETCH(bool, detached);
    QFETCH(bool, notice);
    QFETCH(bool, cloudReset);
    QFETCH(bool, unitsCleared);
    QFETCH(QString, serialPage);
    GET_DEVICE_INFO &info = KorvenaMainProbe::lastDeviceInfo(window);
    info.productName = model;
    info.serialNumber = "SN0001";
    {
        QSettings s = settings();
        s.setValue("AiUnit/ASN0001", "mA");
        s.setValue("AiUnit/BSN0001", "V");
        s.setValue("AiUnit/ASN0002", "bar");
        s.setValue("AiUnit/BSN0002", "kPa");
    }
    auto *stack = child<QStackedWidget>(window, "stackedWidget");
    stack->setCurrentIndex(9);
    child<QWidget>(window, "status_frame")->show();
    child<QLabel>(window, "checkUpdateTip_label")->setText("A new version is available");
    child<QPushButton>(window, "checkForUpdate_btn")->setText("Upgrade");
    // A window already up (a reset never shows it: it stays as it was).
    upgradeWindow()->show();
    upgradeWindow()->onProgressChanged(57);
    // Shown as the program shows it: a box stands it aside, and it comes
    // back once the box is answered unless the result hid it.
    window->onWaitingVisible(true);

    BoxShowWatcher shown(upgradeWindow());
    window->onUpgradePregressChanged(value);

    QCOMPARE(f->boxes.seen, text.isEmpty() ? QStringList() : QStringList{"Attention: " + text});
    if (!text.isEmpty())
        QCOMPARE(shown.upgradeWindowUp, QList<bool>{windowAtBox});
    // An upgrade taken: the page behind its box says that the device
    // restarts, not that its port is connected.
    if (value == UPGRADE_DONE)
        QCOMPARE(shown.serialPageAtBox, QStringList{serialPage});
    QCOMPARE(upgradeWindow()->isVisible(), windowAfter);
    QCOMPARE(stack->currentIndex() == 0, detached);
    QCOMPARE(child<QWidget>(window, "status_frame")->isHidden(), detached);
    QCOMPARE(child<QWidget>(window, "reconnect_frame")->isVisible(), notice);
    if (notice) {
        QVERIFY(child<QWidget>(window, "serialInfobtn")->isHidden());
        QCOMPARE(TestSupport::labelText(window, "serialStatus_label"), serialPage);
        QCOMPARE(child<QLabel>(window, "serialStatus_label")->styleSheet(),
                 QString("color: rgb(255, 0, 0);font-size:13px;font-family:'Arial'"));
    }
    QCOMPARE(TestSupport::labelText(window, "checkUpdateTip_label").isEmpty(), cloudReset);
    QCOMPARE(child<QPushButton>(window, "checkForUpdate_btn")->text(), QString(cloudReset ? "Up to date" : "Upgrade"));
    QSettings s = settings();
    QCOMPARE(s.value("AiUnit/ASN0001").toString(), QString(unitsCleared ? "" : "mA"));
    QCOMPARE(s.value("AiUnit/BSN0001").toString(), QString(unitsCleared ? "" : "V"));
    QCOMPARE(s.value("AiUnit/ASN0002").toString(), QString("bar"));
    QCOMPARE(s.value("AiUnit/BSN0002").toString(), QString("kPa"));
    // -7 and -8 hide the busy window; the others leave it as it was.
    QCOMPARE(KorvenaMainProbe::waitingWnd(window)->isVisible(), value != -7 && value != -8);
    if (value == -2 || value == -8)
        QCOMPARE(bar(), 0);
    else if (windowAfter)
        QCOMPARE(bar(), 57);
    window->onWaitingVisible(false);
    upgradeWindow()->close();
    QCOMPARE(f->requests.size(), 0);
}

void TestMaintenancePage::progressDrivesTheBar_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("bar");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("50") << 50 << 50;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("not a result code") << -11 << 30;
    QTest::newRow("above 100") << 101 << 30;
}

void TestMaintenancePage::progressDrivesTheBar()
{
    QFETCH(int, value);
    QFETCH(int, bar);
    upgradeWindow()->show();
    upgradeWindow()->onProgressChanged(30);
    window->onUpgradePregressChanged(value);
    QCOMPARE(this->bar(), bar);
    QVERIFY(upgradeWindow()->isVisible());
    QVERIFY(f->boxes.seen.isEmpty());
    upgradeWindow()->close();
}

void TestMaintenancePage::resetQuestion_data()
{
    QTest::addColumn<QString>("flag");  // "CloseTipAgain"/"reset"; empty: absent
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("flagAfter");
    QTest::newRow("true, OK") << "true" << false << false << false << true << true << "true";
    QTest::newRow("true, ticked and OK") << "true" << false << true << false << true << true << "false";
    QTest::newRow("true, ticked and Cancel") << "true" << true << true << false << true << false << "true";
    QTest::newRow("false") << "false" << false << false << false << false << true << "false";
    QTest::newRow("absent") << "" << false << false << false << false << true << "";
    QTest::newRow("zero") << "0" << false << false << false << false << true << "0";
    QTest::newRow("nfc, true, OK") << "true" << false << false << true << true << true << "true";
    QTest::newRow("nfc, false") << "false" << false << false << true << false << true << "false";
}

void TestMaintenancePage::resetQuestion()
{
    QFETCH(QString, flag);
    QFETCH(bool, cancel);
    QFETCH(bool, tick);
    QFETCH(bool, nfc);
    QFETCH(bool, asked);
    QFETCH(bool, sent);
    QFETCH(QString, flagAfter);
    {
        QSettings s = settings();
        if (flag.isEmpty())
            s.remove("CloseTipAgain/reset");
        else
            s.setValue("CloseTipAgain/reset", flag);
    }
    setNfc(nfc);
    f->boxes.answer = cancel ? BoxAnswerer::PressCancel : BoxAnswerer::PressOk;
    BoxShowWatcher shown(upgradeWindow(), tick);
    f->password.enter("123456");
    // The button on the Upgrade tab clicks the one on the other tab.
    click(flag == "true" && !cancel ? "reset_btn_2" : "reset_btn");

    QCOMPARE(f->boxes.seen, asked ? QStringList{"Attention: " + kResetQuestion} : QStringList());
    QCOMPARE(f->password.asked.size(), nfc && sent ? 1 : 0);
    f->password.steps.clear();
    QCOMPARE(settings().value("CloseTipAgain/reset").toString(), flagAfter);
    window->sendRequest(ACCESS_READ_STATUS, QVariantList());
    if (!sent) {
        QCOMPARE(requestKinds(), QList<int>{ACCESS_READ_STATUS});
        return;
    }
    QCOMPARE(requestKinds(), (QList<int>{ACCESS_FACTORY_RESET, ACCESS_READ_STATUS}));
    const QVariantList list = f->requests.requests.at(0).list;
    if (nfc)
        QCOMPARE(list, (QVariantList{QVariantMap{{"password", "123456"}}}));
    else
        QVERIFY(list.isEmpty());
    // Over NFC the page shows the busy window; on the cable the worker does.
    QCOMPARE(KorvenaMainProbe::waitingWnd(window)->isVisible(), nfc);
    KorvenaMainProbe::waitingWnd(window)->hide();
    QVERIFY(upgradeWindow()->isHidden());
}

// End to end: a cabled upgrade through the simulator shows every step in
// the upgrade window, then the success text and the reconnect notice.
void TestMaintenancePage::cabledUpgradeShowsEveryStep()
{
    SettingsFile().setImageKey(TestImages::testKey());
    CabledDevice *rk = f->connectCabled("RK5277");
    QVERIFY(rk);
    // The code with and without LoRaWAN, in the folder and the file name.
    const QString path = writeEnciphered(TestImages::controllerImage(20000), "5277", "RK5X77");
    QVERIFY(!path.isEmpty());
    QList<int> shown;
    connect(child<QProgressBar>(upgradeWindow(), "bar1"), &QProgressBar::valueChanged, this,
            [&shown](int v) { shown.append(v); });
    child<QLineEdit>(window, "browse_lineedit")->setText(path);
    f->requests.clear();
    click("upgradeFirmware_btn");
    QVERIFY(upgradeWindow()->isVisible());
    QVERIFY(f->waitIdle(TestTime::ms(60000)));
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.seen.size(), 1, TestTime::ms(30000));

    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_UPGRADE});
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + kLongDone});
    QVERIFY2(shown.size() > 7, qPrintable(QString::number(shown.size())));
    QCOMPARE(shown.mid(0, 3), (QList<int>{1, 2, 3}));
    QCOMPARE(shown.mid(shown.size() - 3), (QList<int>{99, 100, 0}));
    const QList<int> data = shown.mid(3, shown.size() - 6);
    QVERIFY(!data.isEmpty());
    for (int i = 0; i < data.size(); ++i) {
        QVERIFY2(data.at(i) >= 4 && data.at(i) <= 98, qPrintable(QString::number(data.at(i))));
        if (i > 0)
            QVERIFY(data.at(i) > data.at(i - 1));
    }
    QVERIFY(upgradeWindow()->isHidden());
    QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), 0);
    QVERIFY(child<QWidget>(window, "reconnect_frame")->isVisible());
    QCOMPARE(TestSupport::labelText(window, "serialStatus_label"), kRestarting);
}

// As the guide tells a newcomer: the image key put into config.ini while the
// program runs is taken by the next upgrade, and a path typed into the image
// field (blanks around it) is the image.
void TestMaintenancePage::keyAddedWhileRunningAndTypedPath()
{
    CabledDevice *rk = f->connectCabled("RK5277");
    QVERIFY(rk);
    const QString path = writeEnciphered(TestImages::controllerImage(4000), "images", "RK5X77");
    QVERIFY(!path.isEmpty());
    auto *field = child<QLineEdit>(window, "browse_lineedit");
    field->clear();
    QTest::keyClicks(field, "  " + path + " ");

    // No key yet: refused, nothing of the image sent, and one box that names
    // the missing key (the file itself is there).
    QVERIFY(settings().value("Upgrade/imageKey").toString().isEmpty());
    click("upgradeFirmware_btn");
    QVERIFY(f->waitIdle(TestTime::ms(60000)));
    QTRY_VERIFY_WITH_TIMEOUT(!f->boxes.seen.isEmpty(), TestTime::ms(30000));
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.at(0).contains("No firmware image key is set")
                 && f->boxes.seen.at(0).contains("imageKey"),
             qPrintable(f->boxes.seen.join('\n')));
    QVERIFY(!f->boxes.seen.at(0).contains("not available"));
    QVERIFY(upgradeWindow()->isHidden());
    QCOMPARE(rk->imageDataFrames(), 0);

    // The key written into the file by hand, the program still running.
    settings().setValue("Upgrade/imageKey", TestImages::testKey());
    f->boxes.seen.clear();
    f->requests.clear();
    click("upgradeFirmware_btn");
    QVERIFY(f->waitIdle(TestTime::ms(60000)));
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.seen.size(), 1, TestTime::ms(30000));
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + kLongDone});
    QCOMPARE(f->requests.map(0).value("imageName").toString(), path);
    QVERIFY(rk->imageComplete());
}

// A named pipe typed as the image is no image: the worker read it, waiting
// for something to write to it, and the upgrade window stayed for ever.
void TestMaintenancePage::namedPipeImageIsRefused()
{
    SettingsFile().setImageKey(TestImages::testKey());
    CabledDevice *rk = f->connectCabled("RK5277");
    QVERIFY(rk);
    NamedPipe pipe(QStringLiteral("RK5X77.bin"));
    QVERIFY(pipe.made());
    child<QLineEdit>(window, "browse_lineedit")->setText(pipe.path());
    click("upgradeFirmware_btn");
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.seen, QStringList{"Attention: " + kNotAvailable}, TestTime::ms(30000));
    QVERIFY(f->waitIdle());
    QVERIFY2(!pipe.writerWasNeeded(), "the upgrade waited for something to write to the pipe");
    QVERIFY(upgradeWindow()->isHidden());
    QCOMPARE(rk->imageDataFrames(), 0);
}

// Through the reader: the password is asked before anything goes out; the
// sensor refuses the first, the dialog asks again (no other question) and
// the upgrade goes out again with the new one and completes.
void TestMaintenancePage::sensorUpgradeAsksForThePassword()
{
    SettingsFile().setImageKey(TestImages::testKey());
    NfcReaderOptions sensor;
    sensor.password = "654321";
    NfcSimPort *reader = f->connectNfc(sensor);
    QVERIFY(reader);
    const QString path = writeEnciphered(TestImages::sensorImage(), "fw", "SV500");
    QVERIFY(!path.isEmpty());
    child<QLineEdit>(window, "browse_lineedit")->setText(path);
    f->requests.clear();
    f->password.enter("111111");
    f->password.enter("654321");
    click("upgradeFirmware_btn");
    QVERIFY(f->waitIdle(TestTime::ms(60000)));
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.seen.size(), 1, TestTime::ms(30000));

    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(f->password.asked.at(0).operation, QString("upgradeFirmware_btn"));
    QVERIFY(!f->password.asked.at(0).wrongPassword);
    QCOMPARE(f->password.asked.at(1).operation, QString("upgradeFirmware_btn"));
    QVERIFY(f->password.asked.at(1).wrongPassword);
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_UPGRADE, ACCESS_UPGRADE}));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"imageName", path}, {"password", "111111"}}));
    QCOMPARE(f->requests.map(1), (QVariantMap{{"imageName", path}, {"password", "654321"}}));
    QCOMPARE(reader->device()->firmwareCount(), 1);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + kLongDone});
    QVERIFY(upgradeWindow()->isHidden());
}

// The tag leaves the reader while the image goes out: the window closes and
// the failure is shown, with the reconnect notice.
void TestMaintenancePage::tagTakenAwayMidUpgrade()
{
    SettingsFile().setImageKey(TestImages::testKey());
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    const QString path = writeEnciphered(TestImages::sensorImage(), "fw", "SV500");
    QVERIFY(!path.isEmpty());
    QVERIFY(reader->device()->setFault("tagRemovedMidWrite"));
    child<QLineEdit>(window, "browse_lineedit")->setText(path);
    f->requests.clear();
    f->password.enter("123456");
    click("upgradeFirmware_btn");
    QVERIFY(upgradeWindow()->isVisible());
    QVERIFY(f->waitIdle(TestTime::ms(60000)));
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.seen.size(), 1, TestTime::ms(30000));

    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + kTransferFailed});
    QVERIFY(upgradeWindow()->isHidden());
    QVERIFY(child<QWidget>(window, "reconnect_frame")->isVisible());
    QCOMPARE(reader->device()->firmwareCount(), 0);
}

QTEST_MAIN(TestMaintenancePage)
#include "tst_maintenancepage.moc"
