// The main window without a device: what a start shows, the settings file's
// first and later runs, the port list, the title bar and close question, the
// action status and the busy window.

#include "tests/support/fullfilesystem.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/korvenaresources.h"
#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "pages/page.h"
#include "simulator.h"
#include "worker/settingspath.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

using namespace TestSupport;

class TestShellWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startShowsSerialPage();
    void bridgeTickShowsItsPort();
    void firstRunWritesQuestions();
    void secondRunShowsDialog();
    void portListSortsAndFilters();
    void twoRunsKeepTheChosenPort();
    void reconnectButton();
    void titleDrag_data();
    void titleDrag();
    void buttonLooks_data();
    void buttonLooks();
    void closeQuestion_data();
    void closeQuestion();
    void actionStatus_data();
    void actionStatus();
    void laterTextKeepsItsTime();
    void busyWindowFollowsDrag();
    void helpers();
    void profileReachesEveryPage();
    void menuEntryOpensItsPage_data();
    void menuEntryOpensItsPage();

    void usbSerialCableConnectsUnderGeneral();
    void dialogComesForwardOnAClick_data();
    void dialogComesForwardOnAClick();
    void wrongPasswordKeepsTheDialogsPlace();
    void goodWriteClearsAFailureText_data();
    void goodWriteClearsAFailureText();
    void menuWordsOpenThePage_data();
    void menuWordsOpenThePage();
    void menuEntryAnswersEveryPixel_data();
    void menuEntryAnswersEveryPixel();
    void disconnectedPageIsWhole();
    void refusedSettingsWriteIsSaid_data();
    void refusedSettingsWriteIsSaid();
    void unwritableSettingsFolderIsSaidAtStart();

private:
    WindowFixture *f = nullptr;
    korvenaMain *window = nullptr;
    BoxAnswerer *boxes = nullptr;

    void openWindow() { window = f->open(); }
    void announce(const QString &name, const QString &manufacturer);
    QString configFile() const { return SettingsPath::filePath(); }
};

void TestShellWindow::init()
{
    f = new WindowFixture;
    boxes = &f->boxes;
}

void TestShellWindow::cleanup()
{
    // A test may make a window of its own, outside the fixture.
    if (window != f->window)
        delete window;
    delete f;
    f = nullptr;
    window = nullptr;
}

void TestShellWindow::announce(const QString &name, const QString &manufacturer)
{
    QFile file(f->portsDir.filePath(name + ".port"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("name=%1\npath=/dev/null\nmanufacturer=%2\ndescription=cable\n").arg(name, manufacturer).toUtf8());
}

void TestShellWindow::startShowsSerialPage()
{
    openWindow();
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window->size(), QSize(1225, 740));
    QCOMPARE(window->minimumSize(), QSize(1225, 740));
    QCOMPARE(window->maximumSize(), QSize(1225, 740));
    QCOMPARE(labelText(window, "label_14"), QString("   Korvena V6.18"));
    QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), 0);
    QVERIFY(!child<QWidget>(window, "serialInfobtn")->isHidden());
    QVERIFY(visibleMenuFrames(window).isEmpty());
    for (const char *hidden : {"reconnect_frame", "min_btn_2", "loraApply_btn", "reboot_btn", "label_84",
                               "azureMode_frame", "mudbusAzureMode_frame", "upgradeBootloader_frame"})
        QVERIFY2(child<QWidget>(window, hidden)->isHidden(), hidden);
    QVERIFY(!KorvenaMainProbe::workerThread(window)->isRunning());
    QVERIFY(!KorvenaMainProbe::statusRefreshTimer(window)->isActive());
    QVERIFY(!KorvenaMainProbe::rs232StatusTimer(window)->isActive());
    // The field rules are in place (one of each kind).
    QCOMPARE(child<QComboBox>(window, "then1_cbx")->itemData(0).isValid(), true);
    QVERIFY(child<QLineEdit>(window, "deviceEUI_lineedit")->validator());
}

void TestShellWindow::bridgeTickShowsItsPort()
{
    openWindow();
    auto *bridge = child<QCheckBox>(window, "rs485Bridge_cb");
    auto *port = child<QWidget>(window, "rs485BridgePort_frame");
    bridge->setChecked(false);
    bridge->click();
    QVERIFY(bridge->isChecked());
    QVERIFY(!port->isHidden());
    bridge->click();
    QVERIFY(port->isHidden());
}

void TestShellWindow::firstRunWritesQuestions()
{
    QVERIFY(!QFile::exists(configFile()));
    openWindow();
    QVERIFY(!KorvenaMainProbe::serialSetting(window)->isVisible());
    QVERIFY(QFile::exists(configFile()));
    QCOMPARE(KorvenaMainProbe::configFilePath(window), configFile());
    QSettings settings(configFile(), QSettings::IniFormat);
    QCOMPARE(settings.childGroups(), QStringList{"CloseTipAgain"});
    settings.beginGroup("CloseTipAgain");
    QCOMPARE(settings.childKeys(), (QStringList{"again", "deleteCommand", "reset"}));
    for (const QString &key : settings.childKeys())
        QCOMPARE(settings.value(key).toString(), QString("true"));
    settings.endGroup();

    // The settings button shows the dialog, with the first port chosen.
    announce("COM4", "Maker");
    QTest::mouseClick(child<QPushButton>(window, "serialInfobtn"), Qt::LeftButton);
    QVERIFY(KorvenaMainProbe::serialSetting(window)->isVisible());
    QCOMPARE(KorvenaMainProbe::serialSetting(window)->windowTitle(), QString("SerialPort Information"));
    auto *ports = child<QComboBox>(KorvenaMainProbe::serialSetting(window), "serialPort_cbx");
    QVERIFY(ports->findText("COM4") >= 0);
    QCOMPARE(ports->currentText(), QString("COM4"));
    // At a place the program chose, over the shown window: its lists open
    // at their boxes by that place, whatever a window manager does.
    const QPoint offset = KorvenaMainProbe::serialSetting(window)->frameGeometry().center() - window->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void TestShellWindow::secondRunShowsDialog()
{
    announce("COM4", "Maker");
    announce("COM6", "Maker");
    {
        QSettings settings(configFile(), QSettings::IniFormat);
        settings.setValue("SerialPortInfo/portName", " COM6 ");
        settings.setValue("ImageFilePath/imageFilePath", "/images");
        settings.setValue("ImageFilePath/ubootFilePath", "/boot");
        settings.setValue("ImageFilePath/caFilePath", "/ca");
        settings.setValue("ImageFilePath/cliCerFilePath", "/cer");
        settings.setValue("ImageFilePath/cliKeyFilePath", "/key");
    }
    openWindow();
    SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(window);
    QVERIFY(dialog->isVisible());
    QCOMPARE(child<QComboBox>(dialog, "serialPort_cbx")->currentText(), QString("COM6"));
    // Over the window, as the window's own dialog: a window manager keeps a
    // dialog over the window it is a transient of. Before, it opened where
    // the window manager put it, apart from the window.
    const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    QCOMPARE(dialog->windowType(), Qt::Dialog);
    QCOMPARE(dialog->windowHandle()->transientParent(), window->windowHandle());
    QCOMPARE((QStringList{KorvenaMainProbe::imageFilePath(window), KorvenaMainProbe::ubootFilePath(window), KorvenaMainProbe::caFilePath(window), KorvenaMainProbe::cliCerFilePath(window),
                          KorvenaMainProbe::cliKeyFilePath(window)}),
             (QStringList{"/images", "/boot", "/ca", "/cer", "/key"}));
    // Nothing is written on a later run: a file without questions asks none.
    QSettings settings(configFile(), QSettings::IniFormat);
    QVERIFY(!settings.childGroups().contains("CloseTipAgain"));
}

void TestShellWindow::portListSortsAndFilters()
{
    CabledDevice *rk = f->sim->addCabledDevice("RK4442");
    NfcSimPort *reader = f->sim->addNfcReader();
    QVERIFY(rk && reader);
    announce("COM10", "Maker");
    announce("COM2", "Maker");
    announce("COM7", "");  // no manufacturer: not a port of ours
    announce("COM3", "Maker");
    openWindow();

    auto *ports = child<QComboBox>(KorvenaMainProbe::serialSetting(window), "serialPort_cbx");
    QStringList listed;
    for (int i = 0; i < ports->count(); ++i)
        listed.append(ports->itemText(i));
    // The simulator's ports by their short names.
    QCOMPARE(rk->name(), QString("RK4442"));
    QCOMPARE(reader->name(), QString("NFC-SV500"));
    QVERIFY(!listed.contains("COM7"));
    // By the number after the third character: "NFC-SV500" has none (0),
    // "RK4442" has 442.
    QStringList ours;
    for (const QString &name : listed) {
        if (name.startsWith("COM") || name == rk->name() || name == reader->name())
            ours.append(name);
    }
    // Under "General" every port, the reader too: a description is only a
    // hint of what is behind a port.
    QCOMPARE(ours, (QStringList{"NFC-SV500", "COM2", "COM3", "COM10", "RK4442"}));
    const int generalCount = ports->count();
    auto *type = child<QComboBox>(KorvenaMainProbe::serialSetting(window), "type_cbx");
    type->setCurrentIndex(CONN_NFC);
    // Under "NFC" the same ports, the likely reader first and chosen.
    QCOMPARE(ports->count(), generalCount);
    QCOMPARE(ports->itemText(0), QString("NFC-SV500"));
    QCOMPARE(ports->currentText(), QString("NFC-SV500"));
    QVERIFY(ports->findText("RK4442") > 0);
    type->setCurrentIndex(CONN_SERIAL);

    // A port announced later is listed at the next settings load.
    announce("COM1", "Maker");
    QCOMPARE(ports->findText("COM1"), -1);
    QTest::mouseClick(child<QPushButton>(window, "serialInfobtn"), Qt::LeftButton);
    QVERIFY(ports->findText("COM1") >= 0);
    QVERIFY(ports->findText("COM1") < ports->findText("COM2"));
}

// Two runs of the program with the simulator, as scripts/run starts them: the
// simulator's ports keep their names and paths, and the port chosen in the
// first run is preselected when the second run opens its serial dialog.
void TestShellWindow::twoRunsKeepTheChosenPort()
{
    QString firstPath;
    for (int run = 1; run <= 2; ++run) {
        // Each run: a new window and a simulator of its own on the same
        // port folder, the window going first as the program ends first.
        delete f->window;
        f->window = window = nullptr;
        delete f->sim;
        f->sim = new Simulator;
        CabledDevice *rk = f->sim->addCabledDevice("RK4442");
        NfcSimPort *reader = f->sim->addNfcReader();
        QVERIFY(rk && reader);
        QCOMPARE(rk->name(), QString("RK4442"));
        QCOMPARE(reader->name(), QString("NFC-SV500"));
        if (run == 1)
            firstPath = rk->path();
        QCOMPARE(rk->path(), firstPath);

        openWindow();
        SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(window);
        auto *ports = child<QComboBox>(dialog, "serialPort_cbx");
        auto *type = child<QComboBox>(dialog, "type_cbx");
        if (run == 1) {
            // The first run only writes the settings file; the settings
            // button opens the dialog, with General's first port chosen:
            // the controller's, not the reader's, which sorts first.
            QVERIFY(!dialog->isVisible());
            QTest::mouseClick(child<QPushButton>(window, "serialInfobtn"), Qt::LeftButton);
            QCOMPARE(ports->currentText(), QString("RK4442"));
            // A look at "NFC" and back: each type keeps its own port. The
            // reader's stayed chosen under "General", and Save waited out
            // a login on the reader's line before it failed.
            type->setCurrentIndex(CONN_NFC);
            QCOMPARE(ports->currentText(), QString("NFC-SV500"));
            type->setCurrentIndex(CONN_SERIAL);
            QCOMPARE(ports->currentText(), QString("RK4442"));
            type->setCurrentIndex(CONN_NFC);
            QCOMPARE(ports->currentText(), QString("NFC-SV500"));
            type->setCurrentIndex(CONN_SERIAL);
            // Save as it stands connects to the controller at its first
            // login.
            child<QLineEdit>(dialog, "loginPwd_lineedit")->setText(QString::fromLatin1(rk->password()));
            QTest::mouseClick(child<QPushButton>(dialog, "save_btn"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(labelText(window, "serialStatus_label"), QString(" Serial port is connected."),
                                      TestTime::ms(10000));
            QCOMPARE(reader->device()->requestSummaries(), QStringList());
            QVERIFY(f->waitIdle());
            continue;
        } else {
            QVERIFY(KorvenaMainProbe::serialSetting(window)->isVisible());
            QCOMPARE(ports->currentText(), QString("RK4442"));
        }
        // The reader is listed too, and the type is the one saved with the
        // port.
        QVERIFY(ports->findText("NFC-SV500") >= 0);
        QCOMPARE(child<QComboBox>(KorvenaMainProbe::serialSetting(window), "type_cbx")->currentIndex(),
                 int(CONN_SERIAL));
        QVERIFY(saveInDialog(window, "RK4442", CONN_SERIAL, QString::fromLatin1(rk->password())));
        // The saved name opens this run's device.
        QTRY_VERIFY_WITH_TIMEOUT(rk->requestCount(0x01) >= 1, TestTime::ms(10000));
        QVERIFY(f->waitIdle());
    }
}

void TestShellWindow::reconnectButton()
{
    QSettings(configFile(), QSettings::IniFormat).setValue("SerialPortInfo/type", 0);
    openWindow();
    KorvenaMainProbe::serialSetting(window)->hide();
    // As after a disconnection.
    child<QWidget>(window, "serialInfobtn")->hide();
    child<QWidget>(window, "reconnect_frame")->show();
    QTest::mouseClick(child<QPushButton>(window, "reconnectSerial_btn"), Qt::LeftButton);
    QVERIFY(!child<QWidget>(window, "serialInfobtn")->isHidden());
    QVERIFY(child<QWidget>(window, "reconnect_frame")->isHidden());
    QVERIFY(KorvenaMainProbe::serialSetting(window)->isVisible());
}

void TestShellWindow::titleDrag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("drags");
    QTest::newRow("top edge") << int(Qt::LeftButton) << QPoint(400, 0) << false;
    QTest::newRow("first row") << int(Qt::LeftButton) << QPoint(400, 1) << true;
    QTest::newRow("last row") << int(Qt::LeftButton) << QPoint(400, 79) << true;
    QTest::newRow("bottom edge") << int(Qt::LeftButton) << QPoint(400, 80) << false;
    QTest::newRow("over the logo") << int(Qt::LeftButton) << QPoint(100, 40) << true;
    QTest::newRow("right button") << int(Qt::RightButton) << QPoint(400, 40) << false;
    QTest::newRow("close button") << int(Qt::LeftButton) << QPoint(220 + 924 + 40, 40) << false;
    QTest::newRow("below the title") << int(Qt::LeftButton) << QPoint(100, 300) << false;
}

void TestShellWindow::titleDrag()
{
    QFETCH(int, button);
    QFETCH(QPoint, press);
    QFETCH(bool, drags);
    openWindow();
    window->move(100, 100);
    QTRY_COMPARE(window->pos(), QPoint(100, 100));
    // Through the window system's window, so the press reaches whatever
    // widget is under the pointer first, as a user's press does.
    QWindow *handle = window->windowHandle();
    QTest::mousePress(handle, Qt::MouseButton(button), Qt::NoModifier, press);
    QCOMPARE(KorvenaMainProbe::dragging(window), drags);
    QTest::mouseMove(handle, press + QPoint(30, 20));
    QTRY_COMPARE(window->pos(), drags ? QPoint(130, 120) : QPoint(100, 100));
    QCOMPARE(KorvenaMainProbe::windowPos(window), drags ? QPoint(130, 120) : QPoint());
    // The pointer has not moved on the screen since: in the moved window it
    // is back where it was pressed.
    const QPoint under = drags ? press : press + QPoint(30, 20);
    QTest::mouseRelease(handle, Qt::MouseButton(button), Qt::NoModifier, under);
    QVERIFY(!KorvenaMainProbe::dragging(window));
    // Released: moving no longer drags (a drag's move notes the new place
    // at once, in the event's handling).
    QTest::mouseMove(handle, under + QPoint(-20, 5));
    QCOMPARE(KorvenaMainProbe::windowPos(window), drags ? QPoint(130, 120) : QPoint());
    QCOMPARE(window->pos(), drags ? QPoint(130, 120) : QPoint(100, 100));
}

void TestShellWindow::buttonLooks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pressedIcon");
    QTest::addColumn<QString>("releasedIcon");
    QTest::newRow("close") << "close_btn" << ":/new/image/20.png" << ":/new/image/19.png";
    QTest::newRow("minimise") << "min_btn" << ":/new/image/22.png" << ":/new/image/21.png";
    QTest::newRow("second minimise") << "min_btn_2" << ":/new/image/26.png" << ":/new/image/23.png";
}

void TestShellWindow::buttonLooks()
{
    QFETCH(QString, button);
    QFETCH(QString, pressedIcon);
    QFETCH(QString, releasedIcon);
    openWindow();
    auto *b = child<QPushButton>(window, qPrintable(button));
    const auto sameIcon = [b](const QString &path) {
        return b->icon().pixmap(b->iconSize()).toImage() == QIcon(path).pixmap(b->iconSize()).toImage();
    };
    emit b->pressed();
    QCOMPARE(b->styleSheet(), QString("QPushButton {border: 1px solid #e9e9e9;background-color: #9ba8b9; "
                                      "border-top:none;border-bottom:none;border-right:none}"));
    QVERIFY(sameIcon(pressedIcon));
    emit b->released();
    QCOMPARE(b->styleSheet(), QString("QPushButton {border: 1px solid #e9e9e9;background-color: #ffffff; "
                                      "border-top:none;border-bottom:none;border-right:none}"));
    QVERIFY(sameIcon(releasedIcon));
}

void TestShellWindow::closeQuestion_data()
{
    QTest::addColumn<QString>("again");      // "" absent
    QTest::addColumn<bool>("upgrading");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<QString>("box");        // "" no box
    QTest::addColumn<bool>("closed");

    const QString question = "Attention: Closing the korvena will disconnect you from device.Are you sure you "
                             "want to disconnect ?";
    QTest::newRow("again absent") << "" << false << true << "" << true;
    QTest::newRow("again false") << "false" << false << true << "" << true;
    QTest::newRow("again true, OK") << "true" << false << true << question << true;
    QTest::newRow("again true, Cancel") << "true" << false << false << question << false;
    // During an upgrade the button closes as the window system's close
    // does: no question (the upgrade window covered it), the window waits
    // for the upgrade's result and the upgrade window says so.
    QTest::newRow("upgrading, asked again") << "true" << true << true << "" << false;
    QTest::newRow("upgrading, not asked") << "false" << true << true << "" << false;
}

void TestShellWindow::closeQuestion()
{
    QFETCH(QString, again);
    QFETCH(bool, upgrading);
    QFETCH(bool, pressOk);
    QFETCH(QString, box);
    QFETCH(bool, closed);
    openWindow();
    {
        QSettings settings(configFile(), QSettings::IniFormat);
        if (again.isEmpty())
            settings.remove("CloseTipAgain/again");
        else
            settings.setValue("CloseTipAgain/again", again == "true");
    }
    if (upgrading)
        KorvenaMainProbe::upgradeWnd(window)->show();
    boxes->answer = pressOk ? BoxAnswerer::PressOk : BoxAnswerer::PressCancel;
    QTest::mouseClick(child<QPushButton>(window, "close_btn"), Qt::LeftButton);
    QCOMPARE(boxes->seen, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(window->isVisible(), !closed);
    QCOMPARE(KorvenaMainProbe::upgradeWnd(window)->findChild<QLabel *>("closeNote_label")->isVisible(), upgrading);
    KorvenaMainProbe::upgradeWnd(window)->hide();
}

void TestShellWindow::actionStatus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    const QString blue = "color: rgb(0, 0, 255);font-size:12px;font-family:'Arial'";
    const QString red = "color: rgb(255, 0, 0);font-size:12px;font-family:'Arial'";
    QTest::newRow("Success") << "Success" << blue;
    QTest::newRow("Fail") << "Fail" << red;
    QTest::newRow("Failed") << "Failed" << red;
    QTest::newRow("lower case") << "success" << red;
}

void TestShellWindow::actionStatus()
{
    QFETCH(QString, text);
    QFETCH(QString, style);
    f->timing.set(Timing::StatusTextClear, 50);
    openWindow();
    window->showActionStatus(text);
    auto *label = child<QLabel>(window, "actionStatus");
    QCOMPARE(label->text(), text);
    QCOMPARE(label->styleSheet(), style);
    QTRY_COMPARE(label->text(), QString());
    // The style stays.
    QCOMPARE(label->styleSheet(), style);
}

void TestShellWindow::laterTextKeepsItsTime()
{
    f->timing.set(Timing::StatusTextClear, 600);
    openWindow();
    auto *label = child<QLabel>(window, "actionStatus");
    QTimer *clearing = KorvenaMainProbe::actionStatusTimer(window);
    QSignalSpy cleared(clearing, &QTimer::timeout);
    window->showActionStatus("Success");
    // Part of the first text's time has run.
    QTRY_VERIFY(clearing->remainingTime() < 450);
    window->showActionStatus("Fail");
    // The second text has its whole time again, on the one timer.
    QVERIFY(clearing->remainingTime() > 450);
    QVERIFY(cleared.wait(TestTime::ms(2000)));
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(label->text(), QString());
}

void TestShellWindow::busyWindowFollowsDrag()
{
    openWindow();
    window->move(50, 60);
    window->hide();
    KorvenaMainProbe::waitingWnd(window)->move(10, 10);
    // Wherever it was, the busy window covers the main window; a hidden main
    // window shows.
    window->onWaitingVisible(true);
    QVERIFY(window->isVisible());
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isVisible());
    QCOMPARE(KorvenaMainProbe::waitingWnd(window)->geometry(), window->geometry());
    window->onWaitingVisible(false);
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());

    // Dragging the busy window takes the main window along.
    emit KorvenaMainProbe::waitingWnd(window)->mouseClickChanged(QPoint(300, 200));
    QCOMPARE(window->pos(), QPoint(300, 200));
    QCOMPARE(KorvenaMainProbe::windowPos(window), QPoint(300, 200));
    window->onWaitingVisible(true);
    QCOMPARE(KorvenaMainProbe::waitingWnd(window)->pos(), QPoint(300, 200));
    window->onWaitingVisible(false);
}

void TestShellWindow::helpers()
{
    // The pages call them through the window.
    QCOMPARE(korvenaMain::formatTime("90000", 2), QString("1.5"));
    QCOMPARE(korvenaMain::swVerJudge("1.9", "1.14"), QString("<"));
}

namespace {

// A page that notes each profile it is handed.
class ProfileNotingPage : public Page
{
public:
    ProfileNotingPage(korvenaMain *window, const QString &name, QList<QPair<QString, DeviceProfile>> &log)
        : Page(*KorvenaMainProbe::ui(window), *window, window), name(name), log(log)
    {
    }
    void applyProfile(const DeviceProfile &profile) override { log.append({name, profile}); }

private:
    QString name;
    QList<QPair<QString, DeviceProfile>> &log;
};

} // namespace

// The window starts with a profile that offers nothing, and hands a new one
// to every page in the order the pages were registered.
void TestShellWindow::profileReachesEveryPage()
{
    window = new korvenaMain;
    const DeviceProfile start = window->profile();
    QCOMPARE(start.ioVariant, 2);
    QCOMPARE(start.deviceApplicationMode, int(CLOUD_MODE_NONE));
    QCOMPARE(start.currentApplicationMode, int(CLOUD_MODE_NONE));
    QCOMPARE(start.modelGroup, DeviceProfile::NoGroup);
    for (bool flag : {start.loraDevice, start.cloudModel, start.aliyunModel, start.analogModel, start.modbusModelA,
                      start.modbusModelB, start.p4Rs232PowerSupported, start.ussdSupported, start.smsSupported,
                      start.dataSupported, start.awsSupported, start.elussdSupported, start.elawsSupported,
                      start.azureSupported})
        QVERIFY(!flag);
    QVERIFY(start.oemVersion.isEmpty() && start.analogLow1.isEmpty() && start.analogHigh2.isEmpty());

    QList<QPair<QString, DeviceProfile>> log;
    KorvenaMainProbe::addPage(window, new ProfileNotingPage(window, "first", log));
    KorvenaMainProbe::addPage(window, new ProfileNotingPage(window, "second", log));
    DeviceProfile next;
    next.modelGroup = DeviceProfile::SerialGatewayGroup;
    next.modbusModelA = true;
    next.ioVariant = 4;
    next.deviceApplicationMode = CLOUD_MODE_MQTT;
    window->setProfile(next);
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).first, QString("first"));
    QCOMPARE(log.at(1).first, QString("second"));
    QVERIFY(log.at(0).second == next && log.at(1).second == next);
    QVERIFY(window->profile() == next);
    QVERIFY(window->profile() != start);
}

// A controller on a cable whose USB bridge describes itself as the reader's
// does ("USB-SERIAL CH340"): it is listed under "General", where it is
// connected as any controller is; it was listed only under "NFC".
void TestShellWindow::usbSerialCableConnectsUnderGeneral()
{
    CabledDevice *rk = f->sim->addCabledDevice("RK4442");
    QVERIFY(rk);
    rk->setPassword("123456");
    // The port as such a cable announces it.
    QDir ports(f->portsDir.path());
    bool rewritten = false;
    for (const QString &name : ports.entryList({"*.port"}, QDir::Files)) {
        QFile file(ports.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        if (!text.contains("name=RK4442\n"))
            continue;
        text.replace(QRegularExpression("description=[^\n]*"), "description=USB-SERIAL CH340");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        rewritten = true;
    }
    QVERIFY(rewritten);
    announce("COM3", "Maker");
    openWindow();
    auto *ports_ = child<QComboBox>(KorvenaMainProbe::serialSetting(window), "serialPort_cbx");
    QCOMPARE(child<QComboBox>(KorvenaMainProbe::serialSetting(window), "type_cbx")->currentIndex(), int(CONN_SERIAL));
    QVERIFY(ports_->findText("RK4442") >= 0);
    QVERIFY(saveInDialog(window, "RK4442", CONN_SERIAL, "123456"));
    f->waitFor([&] { return labelText(window, "serialStatus_label") == QString(" Serial port is connected."); });
    QCOMPARE(labelText(window, "serialStatus_label"), QString(" Serial port is connected."));
    QVERIFY(f->waitIdle());
    QCOMPARE(KorvenaMainProbe::lastDeviceInfo(window).productName, QString("RK4442"));

    // The next start offers it under "General" again: the type is saved with
    // the port, and wins over the description's guess.
    delete f->window;
    f->window = window = nullptr;
    openWindow();
    QCOMPARE(child<QComboBox>(KorvenaMainProbe::serialSetting(window), "type_cbx")->currentIndex(), int(CONN_SERIAL));
    QCOMPARE(child<QComboBox>(KorvenaMainProbe::serialSetting(window), "serialPort_cbx")->currentText(),
             QString("RK4442"));
}

void TestShellWindow::dialogComesForwardOnAClick_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("serial dialog at start") << "serial at start";
    QTest::newRow("serial dialog from its button") << "serial from its button";
    QTest::newRow("password dialog") << "password";
}

// While the window waits for a dialog, a click on the window (which it
// drops) brings the dialog forward with the keyboard; the dialog is a
// transient of the window, which a window manager keeps above it. Before,
// the window came to the front over the dialog and dropped every click.
void TestShellWindow::dialogComesForwardOnAClick()
{
    QFETCH(QString, dialog);
    if (dialog == "serial at start")
        QSettings(configFile(), QSettings::IniFormat).setValue("SerialPortInfo/portName", "COM4");
    openWindow();
    QWidget *shown = nullptr;
    bool checked = false;
    auto check = [&] {
        QVERIFY(QTest::qWaitFor([&] { return shown->isVisible(); }, TestTime::ms(5000)));
        QCOMPARE(shown->windowType(), Qt::Dialog);
        QCOMPARE(shown->windowHandle()->transientParent(), window->windowHandle());
        // It opens with the keyboard.
        QTRY_COMPARE(QApplication::activeWindow(), shown);
        // The window gets the keyboard, as after a click on it: the dialog
        // takes it back.
        qRegisterMetaType<QWindow *>();
        QSignalSpy focus(qApp, &QGuiApplication::focusWindowChanged);
        window->activateWindow();
        QTRY_VERIFY(std::any_of(focus.cbegin(), focus.cend(), [this](const QList<QVariant> &change) {
            return change.at(0).value<QWindow *>() == window->windowHandle();
        }));
        QTRY_COMPARE(QApplication::activeWindow(), shown);
        // A click on the window reaches nothing of it, and brings the dialog
        // forward again.
        window->activateWindow();
        QSignalSpy clicked(child<QPushButton>(window, "serialInfobtn"), &QPushButton::clicked);
        auto *button = child<QPushButton>(window, "serialInfobtn");
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          button->mapTo(window, button->rect().center()));
        QTRY_COMPARE(QApplication::activeWindow(), shown);
        QCOMPARE(clicked.size(), 0);
        checked = true;
    };
    if (dialog == "password") {
        shown = KorvenaMainProbe::passwordVerify(window);
        f->password.leaveOpen();
        QTimer::singleShot(0, this, [&] {
            check();
            QTest::mouseClick(child<QPushButton>(shown, "close_btn"), Qt::LeftButton);
        });
        QString password;
        QVERIFY(!window->askNfcPassword("nfcWriteDevSetting_btn", password));
    } else {
        shown = KorvenaMainProbe::serialSetting(window);
        if (dialog == "serial from its button")
            QTest::mouseClick(child<QPushButton>(window, "serialInfobtn"), Qt::LeftButton);
        check();
    }
    QVERIFY(checked);
}

// A rejected password shakes the dialog where it was: it opens over the
// window at a place the program knows, and comes to rest there, try after
// try. It came to rest at the screen's corner before, and later 3 pixels up
// and left of its place on every try.
void TestShellWindow::wrongPasswordKeepsTheDialogsPlace()
{
    openWindow();
    window->move(200, 100);
    PasswordVerify *dialog = KorvenaMainProbe::passwordVerify(window);
    f->password.enter("123456");
    QString password;
    QVERIFY(window->askNfcPassword("noOperationOfThisName", password));
    const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    const QPoint before = dialog->pos();

    for (int attempt = 1; attempt <= 5; ++attempt) {
        window->nfcReinputPwd();
        QVERIFY(dialog->isVisible());
        auto *shake = dialog->findChild<QPropertyAnimation *>();
        QVERIFY(shake);
        shake->setCurrentTime(shake->duration());
        QCOMPARE(dialog->pos(), before);
    }
    QTest::mouseClick(child<QPushButton>(dialog, "close_btn"), Qt::LeftButton);
}

void TestShellWindow::goodWriteClearsAFailureText_data()
{
    QTest::addColumn<QString>("button");  // what the user does after the failure
    QTest::addColumn<QString>("status");  // the action status after it
    // The save says its own good end.
    QTest::newRow("a General save") << "generalSave_btn" << "Success";
    // A page the user opens is a read of its own, whose start clears the
    // strip: it says the outcome of the last operation, and a read says none.
    QTest::newRow("a status read clears it") << "status_btn" << "";
}

// A failure's text in the status strip goes at once when a write the user
// makes next ends well, which says "Success", or when the user reads a page.
void TestShellWindow::goodWriteClearsAFailureText()
{
    QFETCH(QString, button);
    QFETCH(QString, status);
    QVERIFY(f->connectCabled("RK4442"));
    QTest::mouseClick(child<QPushButton>(window = f->window, "general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    window->showActionStatus("Failed");
    QTest::mouseClick(child<QPushButton>(window, button.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('\n')));
    QCOMPARE(labelText(window, "actionStatus"), status);
}

void TestShellWindow::menuWordsOpenThePage_data()
{
    QTest::addColumn<QString>("model");  // one whose menu has the entry
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("words");
    QTest::newRow("Status") << "RK4442" << "status_btn" << "status_label";
    QTest::newRow("General") << "RK4442" << "general_btn" << "general_label";
    QTest::newRow("LoRaWAN Settings") << "RK4442" << "lorawan_btn" << "lorawan_label";
    QTest::newRow("Device Settings") << "RK44-D4" << "deviceSetting_btn" << "deviceSetting_label";
    QTest::newRow("Channel") << "RK5587" << "channel_btn" << "channel_label_2";
    QTest::newRow("Command") << "RK4442" << "setting_btn" << "command_label";
    QTest::newRow("Application") << "RK4742" << "application_btn" << "application_label";
    QTest::newRow("Maintenance") << "RK4442" << "upgrade_btn" << "upgrade_label";
    QTest::newRow("General of an RK44-P4") << "RK44-P4" << "general_btn" << "general_label";
}

// A click on a menu entry's words opens its page as a click on its icon does.
// The words opened nothing before.
void TestShellWindow::menuWordsOpenThePage()
{
    QFETCH(QString, model);
    QFETCH(QString, icon);
    QFETCH(QString, words);
    QVERIFY(f->connectCabled(model));
    window = f->window;
    auto *iconButton = child<QPushButton>(window, icon.toLatin1().constData());
    auto *wordsButton = child<QPushButton>(window, words.toLatin1().constData());
    QVERIFY2(!iconButton->parentWidget()->isHidden(), "the model's menu has no such entry");
    auto *stack = child<QStackedWidget>(window, "stackedWidget");
    QPushButton *elsewhere = child<QPushButton>(window, icon == "status_btn" ? "upgrade_btn" : "status_btn");
    // Each opened once already: a page may read only when first opened.
    QTest::mouseClick(iconButton, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    const int page = stack->currentIndex();
    QList<QList<int>> sent;
    for (QPushButton *opener : {iconButton, wordsButton}) {
        QTest::mouseClick(elsewhere, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QVERIFY(stack->currentIndex() != page);
        f->requests.clear();
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QCOMPARE(stack->currentIndex(), page);
        sent.append(f->requests.kinds());
    }
    // The words asked the device for what the icon asks.
    QCOMPARE(sent.at(1), sent.at(0));
}

void TestShellWindow::menuEntryAnswersEveryPixel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");  // a sensor's tag on the reader
    QTest::newRow("RK4442") << "RK4442" << false;
    QTest::newRow("RK44-P4") << "RK44-P4" << false;
    QTest::newRow("SV500 over NFC") << "SV500-VF8" << true;
}

// A menu entry is highlighted whole (its frame), and a click on any pixel of
// it opens its page: on the icon, on the words, and between and around them.
// Before, the 3 pixels between icon and words, the space right of the words
// and the margin above the icon did nothing, some 28 of an entry's 88 pixel
// rows. Every pixel of every entry the model shows is clicked (every third
// row and column, and every edge pixel) through the window as the window
// system delivers a click, and counted on the entry's icon; where the pixel
// lands is checked for every pixel, and a click on the frame itself opens
// the page.
void TestShellWindow::menuEntryAnswersEveryPixel()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    if (nfc)
        QVERIFY(f->connectNfc(model));
    else
        QVERIFY(f->connectCabled(model));
    window = f->window;
    auto *stack = child<QStackedWidget>(window, "stackedWidget");
    const QStringList frames = visibleMenuFrames(window);
    QVERIFY(frames.size() >= 4);

    struct Entry {
        QWidget *frame;
        QPushButton *icon;
        QPushButton *words;
    };
    QVector<Entry> entries;
    // Each entry's frame, its icon (bound to the page) and its words.
    const QHash<QString, QPair<const char *, const char *>> buttonsOf = {
        {"status_frame", {"status_btn", "status_label"}},
        {"general_frame", {"general_btn", "general_label"}},
        {"lorawan_frame", {"lorawan_btn", "lorawan_label"}},
        {"deviceSettings_frame", {"deviceSetting_btn", "deviceSetting_label"}},
        {"channel_frame", {"channel_btn", "channel_label_2"}},
        {"setting_frame", {"setting_btn", "command_label"}},
        {"application_frame", {"application_btn", "application_label"}},
        {"upgrade_frame", {"upgrade_btn", "upgrade_label"}},
    };
    for (const QString &name : frames) {
        auto *frame = child<QWidget>(window, name.toLatin1().constData());
        entries.append({frame, child<QPushButton>(frame, buttonsOf.value(name).first),
                        child<QPushButton>(frame, buttonsOf.value(name).second)});
    }

    // The frame's own pixels (none of a button's) open the page: a click in
    // the gap between the icon and the words, from another page.
    for (const Entry &e : qAsConst(entries)) {
        const Entry &other = e.frame == entries.first().frame ? entries.last() : entries.first();
        QTest::mouseClick(other.icon, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        const int otherPage = stack->currentIndex();
        const QRect iconAt = e.icon->geometry();
        const QRect wordsAt = e.words->geometry();
        const QPoint gap((iconAt.left() + iconAt.right()) / 2, (iconAt.bottom() + wordsAt.top()) / 2 + 1);
        QVERIFY2(e.frame->childAt(gap) == nullptr, qPrintable(e.frame->objectName()));
        f->requests.clear();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, e.frame->mapTo(window, gap));
        QVERIFY(f->waitIdle());
        QVERIFY2(stack->currentIndex() != otherPage, qPrintable(e.frame->objectName()));
        QCOMPARE(e.frame->styleSheet(), QString("color: rgb(255, 255, 255);border:0px;background-color: #313a49;"));
    }

    // Every pixel: the page slots let go, each click counted on the icons.
    QHash<QWidget *, QSignalSpy *> clicks;
    for (const Entry &e : qAsConst(entries)) {
        QObject::disconnect(e.icon, &QAbstractButton::clicked, window, nullptr);
        clicks.insert(e.frame, new QSignalSpy(e.icon, &QAbstractButton::clicked));
    }
    QStringList dead;
    int made = 0;
    for (const Entry &e : qAsConst(entries)) {
        const QRect area = e.frame->rect();
        QVERIFY(area.height() >= 80);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                // The pixel belongs to the entry: to one of its buttons or
                // to the frame, nothing else.
                QWidget *at = e.frame->childAt(x, y);
                QVERIFY(!at || at == e.icon || at == e.words);
                const bool edge = x == 0 || y == 0 || x == area.width() - 1 || y == area.height() - 1;
                if (!edge && (x % 3 || y % 3))
                    continue;
                const int before = clicks.value(e.frame)->size();
                ++made;
                QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                                  e.frame->mapTo(window, QPoint(x, y)));
                if (clicks.value(e.frame)->size() != before + 1 && dead.size() < 20)
                    dead << QStringLiteral("%1 at %2,%3").arg(e.frame->objectName()).arg(x).arg(y);
            }
        }
    }
    // Each click pressed its own entry's icon once, and no other.
    int clicked = 0;
    for (QSignalSpy *spy : qAsConst(clicks))
        clicked += spy->size();
    qDeleteAll(clicks);
    QVERIFY2(dead.isEmpty(), qPrintable(dead.join('\n')));
    QCOMPARE(clicked, made);
}

// After a pulled cable the serial page says so inside its reconnect panel:
// the red line within the panel's frame, the Connect button under it, and
// no empty box that looks like a button. The line ran out of the panel on
// both sides, and the panel's blank picture showed above it. The status
// strip below draws one border: the action status drew a stray copy of the
// strip's top line a pixel lower, over its own width.
void TestShellWindow::disconnectedPageIsWhole()
{
    qApp->setStyleSheet(applicationStyleSheet());
    CabledDevice *rk = f->connectCabled("RK4442");
    QVERIFY(rk);
    window = f->window;
    window->showActionStatus("Failed");
    rk->vanish();
    QVERIFY(f->waitForLineGone());
    auto *panel = child<QFrame>(window, "reconnect_frame");
    auto *line = child<QLabel>(window, "serialStatus_label");
    auto *connectButton = child<QPushButton>(window, "reconnectSerial_btn");
    QVERIFY(panel->isVisible());
    QVERIFY(connectButton->isVisible());
    // The words as the label lays them out: centred in its width.
    const QFontMetrics metrics = line->fontMetrics();
    const int width = metrics.horizontalAdvance(line->text());
    const QRect words(line->x() + (line->width() - width) / 2, line->y() + (line->height() - metrics.height()) / 2,
                      width, metrics.height());
    QVERIFY2(panel->geometry().adjusted(8, 8, -8, -8).contains(words),
             qPrintable(QStringLiteral("panel %1,%2 %3x%4, words %5,%6 %7x%8")
                            .arg(panel->x()).arg(panel->y()).arg(panel->width()).arg(panel->height())
                            .arg(words.x()).arg(words.y()).arg(words.width()).arg(words.height())));
    const QRect buttonAt(connectButton->mapTo(panel->parentWidget(), QPoint(0, 0)), connectButton->size());
    QVERIFY(buttonAt.top() > words.bottom());
    QVERIFY(panel->geometry().contains(buttonAt));
    QCOMPARE(buttonAt.center().x(), words.center().x());
    // Nothing else in the panel: the only button there is the one that acts.
    for (QAbstractButton *b : panel->findChildren<QAbstractButton *>())
        QVERIFY2(b == connectButton || !b->isVisible(), qPrintable(b->objectName()));

    // The strip: below its top border, its background all along, over the
    // action status too.
    QWidget *strip = child<QWidget>(window, "frame_6");
    auto *status = child<QLabel>(window, "actionStatus");
    QVERIFY(status->isVisible());
    const QImage picture = strip->grab().toImage();
    const QColor background = picture.pixelColor(strip->width() - 5, strip->height() / 2);
    for (int x = status->x(); x < status->x() + status->width(); ++x) {
        for (int y = 2; y < 4; ++y)
            QVERIFY2(picture.pixelColor(x, y) == background,
                     qPrintable(QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(picture.pixelColor(x, y).name())));
    }
    qApp->setStyleSheet(QString());
}

void TestShellWindow::refusedSettingsWriteIsSaid_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("file");  // "open quote": edited by hand; "read-only": on a read-only disk
    QTest::addColumn<QString>("box");
    QTest::newRow("the serial dialog's Save, a quote left open")
        << "serial" << "open quote"
        << "Attention: The serial port chosen is not remembered: config.ini refused the change (a quote left open, or "
           "a full disk).";
    QTest::newRow("the serial dialog's Save, a read-only disk")
        << "serial" << "read-only" << "Attention: The serial port chosen is not remembered: config.ini may not be written.";
    QTest::newRow("Don't display this again, a read-only disk")
        << "question" << "read-only"
        << "Attention: Your choice not to be asked again is not remembered: config.ini may not be written.";
}

// A settings write the file refuses (a hand edit it would change, a file
// that may not be written): the file stays as it was, and a box says what is
// not remembered. Nothing was said before.
void TestShellWindow::refusedSettingsWriteIsSaid()
{
    QFETCH(QString, what);
    QFETCH(QString, file);
    QFETCH(QString, box);
    CabledDevice *rk = f->sim->addCabledDevice("RK4442");
    QVERIFY(rk);
    rk->setPassword("123456");
    SmallFileSystem disk;
    if (file == "read-only") {
        if (!disk.mounted())
            QSKIP(qPrintable(disk.reason()));
        SettingsPath::setDirectory(disk.path());
    }
    {
        QFile config(configFile());
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[CloseTipAgain]\nagain=true\ndeleteCommand=true\n");
        if (file == "open quote")
            config.write("\n[Notes]\nremark=\"left open\n");
    }
    if (file == "read-only")
        QVERIFY(disk.makeReadOnly());
    const QByteArray before = [this] {
        QFile config(configFile());
        return config.open(QIODevice::ReadOnly) ? config.readAll() : QByteArray();
    }();
    openWindow();
    if (what == "serial") {
        QVERIFY(saveInDialog(window, "RK4442", CONN_SERIAL, "123456"));
        // The connection goes ahead all the same.
        f->waitFor([&] { return labelText(window, "serialStatus_label") == QString(" Serial port is connected."); });
        QCOMPARE(labelText(window, "serialStatus_label"), QString(" Serial port is connected."));
        QVERIFY(f->waitIdle());
    } else {
        // A question with its "Don't display this again" row, ticked.
        auto *question = new Message(window, "Attention", "Delete the command?", MESSAGE_CONFIRM_DELETE,
                                     MESSAGE_BUTTONS_OK_CANCEL);
        question->show();
        child<QCheckBox>(question, "displayAgain_cb")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(question, "question_okBtn"), Qt::LeftButton);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(boxes->seen.contains(box), qPrintable(boxes->seen.join('\n')), TestTime::ms(5000));
    QFile config(configFile());
    QVERIFY(config.open(QIODevice::ReadOnly));
    QCOMPARE(config.readAll(), before);
    config.close();
    delete f->window;
    f->window = window = nullptr;
    SettingsPath::setDirectory(f->settingsDir.path());
}

// A program installed where its settings file cannot be written: the first
// start says so once, over the window.
void TestShellWindow::unwritableSettingsFolderIsSaidAtStart()
{
    SmallFileSystem disk;
    if (!disk.mounted())
        QSKIP(qPrintable(disk.reason()));
    QVERIFY(disk.makeReadOnly());
    SettingsPath::setDirectory(disk.path());
    openWindow();
    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen,
                              QStringList{"Attention: No choice is remembered from one start to the next: the folder "
                                          "of config.ini may not be written."},
                              5000);
    delete f->window;
    f->window = window = nullptr;
    SettingsPath::setDirectory(f->settingsDir.path());
}

void TestShellWindow::menuEntryOpensItsPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("frame");
    QTest::newRow("maintenance") << 9 << "upgrade_frame";
    QTest::newRow("status") << 1 << "status_frame";
    QTest::newRow("device settings") << 4 << "deviceSettings_frame";
}

// A menu entry's common steps: both page timers stop, its page shows, its
// frame alone has the chosen look.
void TestShellWindow::menuEntryOpensItsPage()
{
    QFETCH(int, page);
    QFETCH(QString, frame);
    openWindow();
    KorvenaMainProbe::statusRefreshTimer(window)->start(60000);
    KorvenaMainProbe::rs232StatusTimer(window)->start(60000);
    child<QWidget>(window, "application_frame")->setStyleSheet("color: red;");

    window->openMenuPage(page, frame);
    QVERIFY(!KorvenaMainProbe::statusRefreshTimer(window)->isActive());
    QVERIFY(!KorvenaMainProbe::rs232StatusTimer(window)->isActive());
    QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), page);
    const char *const frames[] = {"application_frame", "status_frame",  "general_frame", "setting_frame",
                                  "upgrade_frame",     "channel_frame", "lorawan_frame", "deviceSettings_frame"};
    for (const char *name : frames) {
        const QString expected = frame == name
            ? "color: rgb(255, 255, 255);border:0px;background-color: #313a49;"
            : "color: rgb(255, 255, 255);border:0px;";
        QCOMPARE(child<QWidget>(window, name)->styleSheet(), expected);
    }
}

QTEST_MAIN(TestShellWindow)
#include "tst_shellwindow.moc"
