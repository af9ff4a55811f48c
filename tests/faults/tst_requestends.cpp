// Every wait of the window ends with its request, through the real window
// and the real worker against the simulator:
//
// - every request kind a page sends, made once its device's line has gone:
//   it ends at once, the window says once that the device is gone and shows
//   its serial page, whatever the page took away until the answer (the busy
//   window, the upgrade window, a button) comes back, and once the device is
//   plugged in again and connected through Connect.., the same action reaches
//   it;
// - the dialogs of a connection (the NFC password dialog of a Write, an
//   Apply or a power switch, the reset question) close when the reader or
//   the cable goes under them, and nothing is sent.

#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

const char kPassword[] = "123456";
const QString kGone = QStringLiteral("Attention: The device is disconnected from the computer. Please reconnect.");
const QString kDisconnectedLabel = QStringLiteral("The device is disconnected from the computer. Please reconnect.");

// What a step does: "click:<button>" (a user's click, the page shown),
// "press:<button>" (the button's click, whether its page shows or not),
// "tab:<tab widget>:<index>" (a click on the tab bar), "set:<edit>=<text>",
// "choose:<button>=<file>" (the button's file question answered with a new
// file), "password" (the next password dialog answered), "tick:rs232" (the
// RS232 link-status timer runs out).
using Steps = QStringList;

// The program's windows on the screen, the main window left out.
QStringList otherWindows(QWidget *main)
{
    QStringList shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != main && w->isVisible() && w->windowType() != Qt::Desktop)
            shown.append(QString::fromLatin1(w->metaObject()->className()));
    }
    return shown;
}

} // namespace

class TestRequestEnds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requestOnAGoneConnection_data();
    void requestOnAGoneConnection();
    void dialogsFollowTheConnection_data();
    void dialogsFollowTheConnection();
    void pulledDuringTheLongestRead_data();
    void pulledDuringTheLongestRead();
    void pulledReadSaysItsPart_data();
    void pulledReadSaysItsPart();
    void readerPulledAfterTheSwitchSaysIt_data();
    void readerPulledAfterTheSwitchSaysIt();

private:
    // The device of the row ("nfc" for the reader with an SV500's tag, else
    // a cabled model), connected.
    SimPort *connectDevice(const QString &device);
    // Plugged in again and connected through Connect.. and the serial dialog.
    bool reconnect(SimPort *port, bool nfc);
    // The line pulled: waits until the window has taken the loss whole.
    bool pullLine(SimPort *port);
    // The device connected and the page opened; a cabled line is pulled at
    // the GET after pullAt of the next read, the reader's at its pullAt-th
    // exchange from now. Null when it did not connect.
    SimPort *connectToPull(const QString &device, const Steps &open, int pullAt);
    void run(const Steps &steps);
    // Runs trigger, which waits in one of the program's dialogs; once open()
    // holds, act runs inside that wait, as a user's session goes on while a
    // dialog shows. False when the wait did not end within the bound (the
    // dialogs are then closed, so that the test goes on and fails).
    bool whileOpen(const std::function<void()> &trigger, const std::function<bool()> &open,
                   const std::function<void()> &act);

    WindowFixture *f = nullptr;
    QTemporaryDir files;
};

void TestRequestEnds::init()
{
    f = new WindowFixture;
}

void TestRequestEnds::cleanup()
{
    delete f;
    f = nullptr;
}

SimPort *TestRequestEnds::connectDevice(const QString &device)
{
    if (device == QLatin1String("nfc"))
        return f->connectNfc();
    return f->connectCabled(device);
}

SimPort *TestRequestEnds::connectToPull(const QString &device, const Steps &open, int pullAt)
{
    SimPort *port = connectDevice(device);
    if (!port)
        return nullptr;
    run(open);
    if (device != QLatin1String("nfc")) {
        QString error;
        if (!qobject_cast<CabledDevice *>(port)->addFault(QStringLiteral("vanish@get+%1*1").arg(pullAt), &error)) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
    } else {
        auto *reader = static_cast<NfcSimPort *>(port);
        reader->device()->clearLogs();
        reader->vanishAtRequest(pullAt);
    }
    return port;
}

bool TestRequestEnds::pullLine(SimPort *port)
{
    port->vanish();
    return f->waitForLineGone();
}

bool TestRequestEnds::reconnect(SimPort *port, bool nfc)
{
    port->comeBack();
    QTest::mouseClick(f->child<QPushButton>("reconnectSerial_btn"), Qt::LeftButton);
    if (!f->serialDialog()->isVisible())
        return false;
    if (!TestSupport::saveInDialog(f->window, port->name(), nfc ? CONN_NFC : CONN_SERIAL,
                                   nfc ? QString() : QString::fromLatin1(kPassword)))
        return false;
    const QString want = nfc ? QStringLiteral(" NFC is connected.") : QStringLiteral(" Serial port is connected.");
    if (!QTest::qWaitFor([&] { return f->labelText("serialStatus_label") == want; }, TestTime::ms(15000)))
        return false;
    return f->waitIdle();
}

void TestRequestEnds::run(const Steps &steps)
{
    for (const QString &step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("click")) {
            QTest::mouseClick(f->child<QPushButton>(qPrintable(rest)), Qt::LeftButton);
        } else if (kind == QLatin1String("press")) {
            f->child<QAbstractButton>(qPrintable(rest))->click();
        } else if (kind == QLatin1String("tab")) {
            auto *tabs = f->child<QTabWidget>(qPrintable(rest.section(QLatin1Char(':'), 0, 0)));
            const int index = rest.section(QLatin1Char(':'), 1).toInt();
            if (tabs->isVisible()) {
                QTabBar *bar = tabs->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
            } else {
                // What a click on the bar sends, its page hidden.
                emit tabs->tabBarClicked(index);
                tabs->setCurrentIndex(index);
            }
        } else if (kind == QLatin1String("set")) {
            f->child<QLineEdit>(qPrintable(rest.section(QLatin1Char('='), 0, 0)))
                ->setText(rest.section(QLatin1Char('='), 1));
        } else if (kind == QLatin1String("choose")) {
            const QString path = files.filePath(rest.section(QLatin1Char('='), 1));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
            file.close();
            f->files.next << path;
            f->child<QAbstractButton>(qPrintable(rest.section(QLatin1Char('='), 0, 0)))->click();
        } else if (kind == QLatin1String("password")) {
            f->password.enter(QString::fromLatin1(kPassword));
        } else if (kind == QLatin1String("tick")) {
            QVERIFY(QMetaObject::invokeMethod(KorvenaMainProbe::rs232StatusTimer(f->window), "timeout"));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
        if (kind != QLatin1String("set") && kind != QLatin1String("password"))
            QVERIFY(f->waitIdle());
    }
}

bool TestRequestEnds::whileOpen(const std::function<void()> &trigger, const std::function<bool()> &open,
                                const std::function<void()> &act)
{
    bool acted = false;
    bool timedOut = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!acted && open()) {
            acted = true;
            act();
        }
    });
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, this, [&] {
        timedOut = true;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                dialog->reject();
        }
    });
    poll.start();
    bound.start(20000);
    trigger();
    return acted && !timedOut;
}

void TestRequestEnds::requestOnAGoneConnection_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<Steps>("open");      // while connected: the page opened and read
    QTest::addColumn<Steps>("action");    // the request's own action
    QTest::addColumn<QList<int>>("kinds");  // the requests it makes
    QTest::addColumn<QStringList>("givenBack");  // buttons that are enabled again after its end

    const QString image = files.filePath(QStringLiteral("4442/RK4442.bin"));
    const QStringList counter{"p4GPIOCounterRefresh2_btn", "p4GPIOCounterStart2_btn", "p4GPIOCounterClear2_btn"};

    // Every kind a page sends, by the kind's number. The reconnect (5), the
    // empty request (6), the reboot (7) and the server status read (16) are
    // sent by no page.
    QTest::newRow("0 status read, sensor") << "nfc" << Steps{} << Steps{"press:nfcReadStatus_btn"}
                                           << QList<int>{ACCESS_READ_STATUS} << QStringList();
    QTest::newRow("0 status page with its refresh") << "RK4442" << Steps{} << Steps{"press:status_btn"}
                                                    << QList<int>{ACCESS_READ_STATUS} << QStringList();
    QTest::newRow("1 clock") << "nfc" << Steps{"click:status_btn"} << Steps{"password", "press:nfcDeviceTimeSync_btn"}
                             << QList<int>{ACCESS_SYNC_TIME} << QStringList();
    QTest::newRow("2 upgrade") << "RK4442" << Steps{"click:upgrade_btn", "set:browse_lineedit=" + image}
                               << Steps{"press:upgradeFirmware_btn"} << QList<int>{ACCESS_UPGRADE} << QStringList();
    QTest::newRow("3 commands write") << "RK4442" << Steps{"click:setting_btn", "click:readFromDevice_btn"}
                                      << Steps{"press:saveToDevice_btn"} << QList<int>{ACCESS_WRITE_COMMANDS}
                                      << QStringList();
    QTest::newRow("4 commands read") << "RK4442" << Steps{"click:setting_btn"} << Steps{"press:readFromDevice_btn"}
                                     << QList<int>{ACCESS_READ_COMMANDS} << QStringList();
    QTest::newRow("8 factory reset") << "RK4442" << Steps{"click:upgrade_btn"} << Steps{"press:reset_btn"}
                                     << QList<int>{ACCESS_FACTORY_RESET} << QStringList();
    QTest::newRow("9 general write") << "RK5277" << Steps{"click:general_btn"} << Steps{"press:generalSave_btn"}
                                     << QList<int>{ACCESS_WRITE_GENERAL} << QStringList();
    QTest::newRow("10 general read") << "RK5277" << Steps{} << Steps{"press:general_btn"}
                                     << QList<int>{ACCESS_READ_GENERAL} << QStringList();
    QTest::newRow("11 counter clear") << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:2"}
                                      << Steps{"press:p4GPIOCounterClear2_btn"} << QList<int>{ACCESS_READ_P4_ITEM}
                                      << counter;
    QTest::newRow("11 counter start or stop") << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:2"}
                                              << Steps{"press:p4GPIOCounterStart2_btn"} << QList<int>{ACCESS_READ_P4_ITEM}
                                              << counter;
    QTest::newRow("11 GPIO level") << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:2"}
                                   << Steps{"press:p4GPIOFetch1_btn"} << QList<int>{ACCESS_READ_P4_ITEM} << QStringList();
    QTest::newRow("12 RK44-P4 tab read") << "RK44-P4" << Steps{"click:general_btn"} << Steps{"tab:tabWidget_4:3"}
                                         << QList<int>{ACCESS_READ_P4_PAGE} << QStringList();
    QTest::newRow("13 RK44-P4 Basic save") << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:0"}
                                           << Steps{"press:p4BasicSave_btn"} << QList<int>{ACCESS_WRITE_P4_PAGE}
                                           << QStringList();
    QTest::newRow("14 LoRaWAN Basic save") << "RK4442" << Steps{"click:lorawan_btn"}
                                           << Steps{"press:generalBasicSave_btn"} << QList<int>{ACCESS_WRITE_LORAWAN}
                                           << QStringList();
    QTest::newRow("14 LoRaWAN Apply, sensor") << "nfc" << Steps{"click:lorawan_btn", "click:generalBasicSave_btn"}
                                              << Steps{"password", "press:loraApply_btn"}
                                              << QList<int>{ACCESS_WRITE_LORAWAN} << QStringList();
    QTest::newRow("15 LoRaWAN read") << "RK4442" << Steps{} << Steps{"press:lorawan_btn"}
                                     << QList<int>{ACCESS_READ_LORAWAN} << QStringList();
    QTest::newRow("17 gateway Basic save") << "RK5587" << Steps{"click:general_btn", "tab:tabWidget_3:0"}
                                           << Steps{"press:mudbusBasicSave_btn"} << QList<int>{ACCESS_WRITE_SERIAL}
                                           << QStringList();
    QTest::newRow("18 gateway tab read") << "RK5587" << Steps{"click:general_btn"} << Steps{"tab:tabWidget_3:1"}
                                         << QList<int>{ACCESS_READ_SERIAL} << QStringList();
    QTest::newRow("19 RS232 link status") << "RK5587" << Steps{"click:general_btn", "tab:tabWidget_3:2"}
                                          << Steps{"tick:rs232"} << QList<int>{ACCESS_READ_DTU_STATUS} << QStringList();
    QTest::newRow("20 Modbus channels save") << "RK5587" << Steps{"click:channel_btn"}
                                             << Steps{"press:modbusChannelSave_btn"} << QList<int>{ACCESS_WRITE_CHANNELS}
                                             << QStringList();
    QTest::newRow("21 Modbus channels read") << "RK5587" << Steps{} << Steps{"press:channel_btn"}
                                             << QList<int>{ACCESS_READ_CHANNELS} << QStringList();
    QTest::newRow("22 Modbus channel value") << "RK5587" << Steps{"click:channel_btn"}
                                             << Steps{"press:modbusChannelFetch1_btn"}
                                             << QList<int>{ACCESS_READ_CHANNEL_VALUE} << QStringList();
    QTest::newRow("23 SMS write") << "RK4742" << Steps{"click:application_btn"} << Steps{"press:applicationSave_btn"}
                                  << QList<int>{ACCESS_WRITE_APPLICATION} << QStringList();
    QTest::newRow("24 SMS read") << "RK4742" << Steps{} << Steps{"press:application_btn"}
                                 << QList<int>{ACCESS_READ_APPLICATION} << QStringList();
    QTest::newRow("25 certificate import") << "RK5777" << Steps{"choose:awsCASelectFile_btn=ca.pem"}
                                           << Steps{"press:awsCAImportFile_btn"} << QList<int>{ACCESS_CERT_FILE}
                                           << QStringList{"awsCAImportFile_btn"};
    QTest::newRow("26 power switch, sensor") << "nfc" << Steps{"click:status_btn"}
                                             << Steps{"password", "press:nfcStatusPower_btn"} << QList<int>{ACCESS_POWER}
                                             << QStringList();
    // The page of a cabled RK44-D4 reads the status first, then the settings.
    QTest::newRow("27 sensor settings read, RK44-D4")
        << "RK44-D4" << Steps{} << Steps{"press:deviceSetting_btn"}
        << QList<int>{ACCESS_READ_STATUS, ACCESS_READ_SENSOR_SETTINGS} << QStringList();
    QTest::newRow("28 sensor Write") << "nfc"
                                     << Steps{"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=17",
                                              "click:deviceSettingSave_btn"}
                                     << Steps{"password", "press:nfcWriteDevSetting_btn"}
                                     << QList<int>{ACCESS_WRITE_SENSOR_SETTINGS} << QStringList();
    QTest::newRow("28 RK44-D4 settings save") << "RK44-D4" << Steps{"click:deviceSetting_btn"}
                                              << Steps{"press:deviceSettingSave_btn"}
                                              << QList<int>{ACCESS_WRITE_SENSOR_SETTINGS} << QStringList();
}

void TestRequestEnds::requestOnAGoneConnection()
{
    QFETCH(QString, device);
    QFETCH(Steps, open);
    QFETCH(Steps, action);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, givenBack);
    const bool nfc = device == QLatin1String("nfc");
    korvenaMain *window = f->open();
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    UpgradeWnd *upgrade = KorvenaMainProbe::upgradeWnd(window);
    auto *stack = f->child<QStackedWidget>("stackedWidget");

    SimPort *port = connectDevice(device);
    QVERIFY(port);
    run(open);
    QVERIFY(pullLine(port));
    f->requests.clear();
    f->boxes.seen.clear();

    run(action);
    // Made, and ended at once, with one word that the device is gone.
    QCOMPARE(f->requests.kinds(), kinds);
    QCOMPARE(f->boxes.seen.count(kGone), 1);
    QVERIFY(!busy->isVisible());
    QVERIFY(!upgrade->isVisible());
    QCOMPARE(otherWindows(window), QStringList());
    for (const QString &button : givenBack)
        QVERIFY2(f->child<QWidget>(qPrintable(button))->isEnabled(), qPrintable(button));
    // Nothing is left to ask again by itself.
    QVERIFY(!KorvenaMainProbe::statusRefreshTimer(window)->isActive());
    QVERIFY(!KorvenaMainProbe::rs232StatusTimer(window)->isActive());
    // The serial page, where Connect.. goes on.
    QCOMPARE(stack->currentIndex(), 0);
    QVERIFY(f->child<QWidget>("reconnect_frame")->isVisible());

    // Plugged in again and connected: the same action reaches the device.
    QVERIFY(reconnect(port, nfc));
    run(open);
    f->requests.clear();
    f->boxes.seen.clear();
    run(action);
    QVERIFY(f->waitIdle());
    for (int kind : kinds)
        QVERIFY(f->requests.kinds().contains(kind));
    QVERIFY2(!f->boxes.seen.contains(kGone), qPrintable(f->boxes.seen.join('|')));
    QVERIFY(!busy->isVisible());
    QVERIFY(!upgrade->isVisible());
}

void TestRequestEnds::dialogsFollowTheConnection_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<Steps>("open");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("question");  // the reset question, not the password dialog, is open
    QTest::addColumn<int>("kind");       // what the action sends once connected again

    QTest::newRow("NFC Write, reader pulled")
        << "nfc"
        << Steps{"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=17", "click:deviceSettingSave_btn"}
        << "nfcWriteDevSetting_btn" << false << int(ACCESS_WRITE_SENSOR_SETTINGS);
    QTest::newRow("NFC Power Off, reader pulled") << "nfc" << Steps{"click:status_btn"} << "nfcStatusPower_btn"
                                                  << false << int(ACCESS_POWER);
    QTest::newRow("NFC LoRaWAN Apply, reader pulled") << "nfc" << Steps{"click:lorawan_btn", "click:generalBasicSave_btn"}
                                                      << "loraApply_btn" << false << int(ACCESS_WRITE_LORAWAN);
    QTest::newRow("NFC reset question, reader pulled") << "nfc" << Steps{"click:upgrade_btn"} << "reset_btn" << true
                                                       << int(ACCESS_FACTORY_RESET);
    QTest::newRow("reset question, cable pulled") << "RK4442" << Steps{"click:upgrade_btn"} << "reset_btn" << true
                                                  << int(ACCESS_FACTORY_RESET);
}

void TestRequestEnds::dialogsFollowTheConnection()
{
    QFETCH(QString, device);
    QFETCH(Steps, open);
    QFETCH(QString, button);
    QFETCH(bool, question);
    QFETCH(int, kind);
    const bool nfc = device == QLatin1String("nfc");
    korvenaMain *window = f->open();
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    PasswordVerify *dialog = KorvenaMainProbe::passwordVerify(window);

    SimPort *port = connectDevice(device);
    QVERIFY(port);
    run(open);
    f->requests.clear();
    f->boxes.seen.clear();
    if (question)
        f->boxes.next << BoxAnswerer::LeaveOpen;
    else
        f->password.leaveOpen();

    // The line goes while the dialog waits for the user.
    const auto isOpen = [&] {
        return question ? f->boxes.seen.size() == 1 : dialog->isVisible() && f->password.asked.size() == 1;
    };
    QVERIFY(whileOpen([&] { f->child<QAbstractButton>(qPrintable(button))->click(); }, isOpen,
                      [&] { port->vanish(); }));
    QTRY_COMPARE(f->labelText("serialStatus_label"), kDisconnectedLabel);
    QVERIFY(f->waitIdle());

    // The dialog went with the connection; nothing was sent, nothing more
    // asked or said, and the window takes input.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(f->password.asked.size(), question ? 0 : 1);
    QCOMPARE(f->boxes.seen.size(), question ? 1 : 0);
    QCOMPARE(f->requests.kinds(), QList<int>());
    QVERIFY(!busy->isVisible());
    QCOMPARE(otherWindows(window), QStringList());
    QVERIFY(f->child<QWidget>("reconnect_frame")->isVisible());

    // Plugged in again: Connect.. connects, and the action works.
    QVERIFY(reconnect(port, nfc));
    run(open);
    f->requests.clear();
    f->password.enter(QString::fromLatin1(kPassword));
    f->child<QAbstractButton>(qPrintable(button))->click();
    QVERIFY(f->waitIdle());
    QVERIFY(f->requests.kinds().contains(kind));
    QVERIFY(!busy->isVisible());
}

void TestRequestEnds::pulledDuringTheLongestRead_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<Steps>("open");      // the page opened and read, connected
    QTest::addColumn<QString>("button");  // starts the page's longest read
    QTest::addColumn<int>("pullAt");      // the GET of that read the cable goes at

    // The longest read of each page, the cable pulled a few answers into it.
    QTest::newRow("status page, RK4442") << "RK4442" << Steps{} << "status_btn" << 2;
    QTest::newRow("General, RK5277") << "RK5277" << Steps{} << "general_btn" << 3;
    QTest::newRow("General, RK44-P4") << "RK44-P4" << Steps{} << "general_btn" << 3;
    QTest::newRow("gateway, RK5587") << "RK5587" << Steps{} << "general_btn" << 2;
    QTest::newRow("Modbus channels, RK5587") << "RK5587" << Steps{} << "channel_btn" << 3;
    QTest::newRow("LoRaWAN, RK4487") << "RK4487" << Steps{} << "lorawan_btn" << 2;
    QTest::newRow("SMS, RK4742") << "RK4742" << Steps{} << "application_btn" << 3;
    QTest::newRow("commands, RK4442") << "RK4442" << Steps{"click:setting_btn"} << "readFromDevice_btn" << 5;
    QTest::newRow("Device Settings, RK44-D4") << "RK44-D4" << Steps{} << "deviceSetting_btn" << 2;
    QTest::newRow("Export, RK44-P4") << "RK44-P4" << Steps{"click:upgrade_btn"} << "exportConfig_btn" << 3;
    // The reader pulled during a sensor's read (its status and whole image):
    // after that many of the reader's exchanges.
    QTest::newRow("Read, sensor") << "nfc" << Steps{} << "nfcReadStatus_btn" << 6;
}

// A pulled cable ends every request queued behind the one that noticed it
// at once: the busy window goes and the serial page says so within one
// reply wait and a second of the pull, however many requests were queued.
void TestRequestEnds::pulledDuringTheLongestRead()
{
    QFETCH(QString, device);
    QFETCH(Steps, open);
    QFETCH(QString, button);
    QFETCH(int, pullAt);
    korvenaMain *window = f->open();
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    const bool nfc = device == QLatin1String("nfc");
    SimPort *port = connectToPull(device, open, pullAt);
    QVERIFY(port);
    if (button == QLatin1String("exportConfig_btn"))
        f->files.next << files.filePath(QStringLiteral("pulled.json"));
    f->boxes.seen.clear();
    f->child<QAbstractButton>(qPrintable(button))->click();

    QVERIFY(QTest::qWaitFor([&] { return !port->isPresent(); }, TestTime::ms(15000)));
    QElapsedTimer sincePulled;
    sincePulled.start();
    // One wait for an answer (the reader's, over NFC) and a second.
    const int bound = Timing::ms(nfc ? Timing::ReaderReadWait : Timing::LinkReplyWait) + TestTime::ms(1000);
    const bool told = QTest::qWaitFor(
        [&] { return !busy->isVisible() && f->labelText("serialStatus_label") == kDisconnectedLabel; }, bound);
    const qint64 ms = sincePulled.elapsed();
    QVERIFY2(told, qPrintable(QStringLiteral("still busy %1 ms after the pull").arg(ms)));
    // Every request queued behind it has ended as well.
    QVERIFY(f->waitIdle(qMax(1, bound - int(sincePulled.elapsed()))));
    QVERIFY(!busy->isVisible());
    QVERIFY(f->child<QWidget>("reconnect_frame")->isVisible());
    // The read the user asked for failed, and the footer says so.
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    qInfo("the serial page said so %lld ms after the pull", ms);
}

void TestRequestEnds::pulledReadSaysItsPart_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<Steps>("open");    // the page opened and read, connected
    QTest::addColumn<Steps>("read");    // the read the user asks for
    QTest::addColumn<int>("pullAt");    // the GET (the reader's exchange, over NFC) the line goes at
    QTest::addColumn<QString>("said");

    const QString lostReader = QStringLiteral("Attention: The connection to the NFC reader was lost. ");
    // Where the worker's report names the value it could not read, that
    // is the read's one box.
    QTest::newRow("General, RK5277") << "RK5277" << Steps{} << Steps{"press:general_btn"} << 2
                                     << "Attention: Read Reporting Interval failed.";
    QTest::newRow("RS232 tab, RK5587") << "RK5587" << Steps{"click:general_btn"} << Steps{"tab:tabWidget_3:2"} << 1
                                       << "Attention: Read RS232 failed.";
    QTest::newRow("General, RK44-P4") << "RK44-P4" << Steps{} << Steps{"press:general_btn"} << 2
                                      << "Attention: Read Basic, Serial, GPIO and AI failed.";
    QTest::newRow("GPIO tab, RK44-P4") << "RK44-P4" << Steps{"click:general_btn"} << Steps{"tab:tabWidget_4:2"} << 1
                                       << "Attention: Read GPIO failed.";
    QTest::newRow("AI tab, RK44-P4") << "RK44-P4" << Steps{"click:general_btn"} << Steps{"tab:tabWidget_4:3"} << 1
                                     << "Attention: Read AI failed.";
    QTest::newRow("Device Settings, RK44-D4") << "RK44-D4" << Steps{} << Steps{"press:deviceSetting_btn"} << 2
                                              << "Attention: Read Device Settings failed.";
    QTest::newRow("LoRaWAN, RK4442") << "RK4442" << Steps{} << Steps{"press:lorawan_btn"} << 4
                                     << "Attention: Read LoRaWAN failed.";
    QTest::newRow("Status, sensor") << "nfc" << Steps{"click:status_btn"} << Steps{"press:nfcReadStatus_btn"} << 6
                                    << lostReader + "Read Status failed.";
    QTest::newRow("Status, RK4442") << "RK4442" << Steps{"click:general_btn"} << Steps{"press:status_btn"} << 2
                                    << "Attention: Read Status failed.";
    QTest::newRow("Status, RK5277") << "RK5277" << Steps{"click:general_btn"} << Steps{"press:status_btn"} << 7
                                    << "Attention: Read Status failed.";
    QTest::newRow("Device Settings, sensor") << "nfc" << Steps{"click:deviceSetting_btn"}
                                             << Steps{"press:nfcReadDevSetting_btn"} << 6
                                             << lostReader + "Read Device Settings failed.";
}

// The line pulled during a read the user asked for, on every page and tab:
// beside the serial page's notice, one box says which part was not read,
// as a read that fails otherwise does.
void TestRequestEnds::pulledReadSaysItsPart()
{
    QFETCH(QString, device);
    QFETCH(Steps, open);
    QFETCH(Steps, read);
    QFETCH(int, pullAt);
    QFETCH(QString, said);
    SimPort *port = connectToPull(device, open, pullAt);
    QVERIFY(port);
    f->boxes.seen.clear();
    // Pressed, without waiting for what it starts.
    for (const QString &step : read) {
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("press:"))) {
            f->child<QAbstractButton>(qPrintable(rest))->click();
        } else {
            QTabBar *bar = f->child<QTabWidget>(qPrintable(rest.section(QLatin1Char(':'), 0, 0)))->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              bar->tabRect(rest.section(QLatin1Char(':'), 1).toInt()).center());
        }
    }
    QVERIFY(QTest::qWaitFor([&] { return !port->isPresent(); }, TestTime::ms(15000)));
    QVERIFY(f->waitForLineGone());
    QTRY_VERIFY_WITH_TIMEOUT(!f->boxes.seen.isEmpty(), TestTime::ms(5000));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{said});
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
}

void TestRequestEnds::readerPulledAfterTheSwitchSaysIt_data()
{
    QTest::addColumn<QString>("button");   // the power button's caption before
    QTest::addColumn<bool>("onAfter");

    QTest::newRow("Power Off") << "Power Off" << false;
    QTest::newRow("Power On") << "Power On" << true;
}

// The reader pulled once the sensor has answered a power switch, before the
// switch's request has ended: one box says the pull and that the sensor was
// switched, as it was.
void TestRequestEnds::readerPulledAfterTheSwitchSaysIt()
{
    QFETCH(QString, button);
    QFETCH(bool, onAfter);
    auto *reader = static_cast<NfcSimPort *>(connectDevice(QStringLiteral("nfc")));
    QVERIFY(reader);
    run({"click:status_btn"});
    auto *power = f->child<QPushButton>("nfcStatusPower_btn");
    if (power->text() != button) {
        f->password.enter(QString::fromLatin1(kPassword));
        power->click();
        QVERIFY(f->waitIdle());
    }
    QCOMPARE(power->text(), button);
    QCOMPARE(reader->device()->powerOn(), !onAfter);
    f->boxes.seen.clear();

    QVERIFY(reader->device()->setFault(QStringLiteral("readerPulledAfterReply")));
    f->password.enter(QString::fromLatin1(kPassword));
    power->click();
    QVERIFY(QTest::qWaitFor([&] { return !reader->isPresent(); }, TestTime::ms(15000)));
    QTRY_COMPARE_WITH_TIMEOUT(f->labelText("serialStatus_label"), kDisconnectedLabel, TestTime::ms(15000));
    QVERIFY(f->waitIdle());
    QTRY_VERIFY_WITH_TIMEOUT(!f->boxes.seen.isEmpty(), TestTime::ms(5000));
    QVERIFY(f->waitIdle());
    QCOMPARE(reader->device()->powerOn(), onAfter);
    QCOMPARE(f->boxes.seen, QStringList{QStringLiteral("Attention: The connection to the NFC reader was lost. The "
                                                       "sensor answered the switch: its power was switched.")});
    QVERIFY(f->child<QWidget>("reconnect_frame")->isVisible());
}

QTEST_MAIN(TestRequestEnds)
#include "tst_requestends.moc"
