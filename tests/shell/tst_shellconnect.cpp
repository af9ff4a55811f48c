// The main window's connection flow end to end: the serial dialog's record
// goes to the real worker, which talks to the simulator over a pseudo-terminal,
// and its reports come back to the window's labels and boxes.

#include "tests/support/devicelog.h"
#include "tests/support/shownforms.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"
#include "tests/support/workerrig.h"

#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "pages/page.h"
#include "pages/workerrows.h"
#include "simulator.h"
#include "worker/dvpthread.h"

#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QStackedWidget>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

using namespace TestSupport;

namespace {

const char kRedStatus[] = "color: rgb(255, 0, 0);font-size:16px;font-family:'Arial'";

// A page whose one row of the connection set counts the status records.
class StatusCountingPage : public Page
{
public:
    using Page::Page;
    QStringList models;

    void addWorkerRows(WorkerRows &rows) override
    {
        rows.fromWorker(&dvpThread::getDevStatus, this,
                        [this](const GET_DEVICE_INFO &record) { models.append(record.productName); });
    }
};

} // namespace

class TestShellConnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cabledConnect();
    void connectionFailures_data();
    void connectionFailures();
    void loginPasswordEntered_data();
    void loginPasswordEntered();
    void reconnectDeliversOnce();
    void errorKinds_data();
    void errorKinds();
    void tagLostOnAPageShowsABox();
    void vanishedPortIsNoticed_data();
    void vanishedPortIsNoticed();
    void powerStep_data();
    void powerStep();
    void closeEndsWorker_data();
    void closeEndsWorker();

private:
    WindowFixture *f = nullptr;
    Simulator *sim = nullptr;
    korvenaMain *window = nullptr;
    BoxAnswerer *boxes = nullptr;

    void openWindow() { window = f->open(); }
    // Connects to a simulated controller and waits until its status was read.
    void connectCabled(CabledDevice *device)
    {
        QVERIFY(f->connectCabled(device, QString::fromLatin1(device->password())));
    }
};

void TestShellConnect::init()
{
    f = new WindowFixture;
    sim = f->sim;
    boxes = &f->boxes;
}

void TestShellConnect::cleanup()
{
    delete f;
    f = nullptr;
    window = nullptr;
}

void TestShellConnect::cabledConnect()
{
    openWindow();
    QVERIFY(!f->workerThread()->isRunning());
    // Left from an earlier device: the RS232 link states and a disabled upgrade.
    f->child<QLabel>("rs232ServerStatus1_label")->setText("Connected");
    f->child<QLabel>("rs232ServerStatus2_label")->setText("Connected");
    f->child<QWidget>("upgrade_btn")->setEnabled(false);

    CabledDevice *rk = f->connectCabled("RK4442");
    QVERIFY(rk);
    QCOMPARE(f->labelText("rs232ServerStatus1_label"), QString());
    QCOMPARE(f->labelText("rs232ServerStatus2_label"), QString());
    QVERIFY(f->child<QWidget>("upgrade_btn")->isEnabled());
    QVERIFY(!KorvenaMainProbe::nfcMode(window));
    for (const char *nfcFrame : {"nfcStatus_frame", "nfcLora_frame", "nfcLora_frame_2"})
        QVERIFY2(f->child<QWidget>(nfcFrame)->isHidden(), nfcFrame);
    // The port phase's "Success" came first and stays (the login changes only the label).
    QCOMPARE(f->labelText("actionStatus"), QString("Success"));
    QCOMPARE(f->child<QLabel>("actionStatus")->styleSheet(),
             QString("color: rgb(0, 0, 255);font-size:12px;font-family:'Arial'"));
    QCOMPARE(f->child<QLabel>("serialStatus_label")->styleSheet(),
             QString("color: rgb(0, 0, 0);font-size:16px;font-family:'Arial';"));
    // The status record ended the connection step and took the busy window away.
    QVERIFY(f->waitFor([&] { return !KorvenaMainProbe::deviceConnected(window); }));
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
    QCOMPARE(KorvenaMainProbe::devicePassword(window), QString("123456"));

    // The window asks for the identity and clock, then the status: the
    // connection's login, then kind 1 (identity: name, part number), then
    // kind 0 (status: name, serial number, ...), each after its own login.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_SYNC_TIME, ACCESS_READ_STATUS}));
    const QStringList heads = requestHeads(rk);
    QCOMPARE(heads.mid(0, 7),
             (QStringList{"in 01", "in 01", "in 04 71", "in 04 75", "in 01", "in 04 71", "in 04 72"}));
    QCOMPARE(heads.count("in 04 75"), 2);  // the identity read and the status read
    QCOMPARE(heads.count("in 04 72"), 1);
    QVERIFY(boxes->seen.isEmpty());
}

void TestShellConnect::connectionFailures_data()
{
    QTest::addColumn<QString>("device");  // RK4442, reader, noTag or a path that is no port
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("connected");

    QTest::newRow("wrongPassword") << "RK4442" << "000000" << ""
                                   << "The password is wrong. Please enter it again." << "Fail" << false;
    QTest::newRow("silentDevice") << "RK4442" << "123456" << "silent"
                                  << "Device failed to connected.Please ensure that the device is on." << "Fail"
                                  << false;
    QTest::newRow("portWillNotOpen") << "/nonexistent/korvena-port" << "123456" << ""
                                     << "This serial port failed to open!" << "Fail" << false;
    QTest::newRow("nfcSensor") << "reader" << "" << "" << " NFC is connected." << "Success" << true;
    QTest::newRow("noTag") << "noTag" << "" << "" << "Please put the NFC antenna close to the NFC reader."
                           << "Fail" << false;
}

void TestShellConnect::connectionFailures()
{
    QFETCH(QString, device);
    QFETCH(QString, password);
    QFETCH(QString, fault);
    QFETCH(QString, label);
    QFETCH(QString, status);
    QFETCH(bool, connected);

    SerialInfo record;
    if (device == "RK4442") {
        CabledDevice *rk = sim->addCabledDevice(device);
        QVERIFY(rk);
        if (!fault.isEmpty()) {
            QVERIFY(rk->addFault(fault));
            Timing::set(Timing::LinkReplyWait, 100);
        }
        record = WorkerRig::cabled(rk->path(), password);
    } else if (device == "reader" || device == "noTag") {
        NfcReaderOptions options;
        options.tagPresent = device == "reader";
        NfcSimPort *reader = sim->addNfcReader(options);
        QVERIFY(reader);
        // Looking for an absent tag waits the reader's whole answer time.
        if (!options.tagPresent)
            Timing::set(Timing::ReaderReadWait, 100);
        record = WorkerRig::nfc(reader->path());
    } else {
        record = WorkerRig::cabled(device, password);
    }
    openWindow();
    emit KorvenaMainProbe::serialSetting(window)->sendSerialInfo(record);

    f->waitFor([&] { return labelText(window, "serialStatus_label") == label; });
    QCOMPARE(labelText(window, "serialStatus_label"), label);
    f->waitFor([&] { return labelText(window, "actionStatus") == status; });
    QCOMPARE(labelText(window, "actionStatus"), status);
    QCOMPARE(child<QLabel>(window, "serialStatus_label")->styleSheet() == kRedStatus, !connected);
    // A sensor's connection step ends with its settings record (below).
    const bool sensorConnected = record.type == CONN_NFC && connected;
    if (!sensorConnected)
        QCOMPARE(KorvenaMainProbe::deviceConnected(window), connected);
    // The NFC controls of the page title bars go with the connection type.
    for (const char *nfcFrame : {"nfcStatus_frame", "nfcLora_frame", "nfcLora_frame_2"})
        QCOMPARE(child<QWidget>(window, nfcFrame)->isHidden(), record.type != CONN_NFC);
    QCOMPARE(KorvenaMainProbe::nfcMode(window), record.type == CONN_NFC);
    if (sensorConnected) {
        // The sensor's status and settings then set the window up for it,
        // show its Status page and end the connection step.
        QVERIFY(f->waitIdle());
        QVERIFY(!KorvenaMainProbe::deviceConnected(window));
        QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
        QCOMPARE(visibleMenuFrames(window),
                 (QStringList{"status_frame", "upgrade_frame", "lorawan_frame", "deviceSettings_frame"}));
        QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), 1);
    } else {
        QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), 0);
        QVERIFY(visibleMenuFrames(window).isEmpty());
    }
    QVERIFY(child<QWidget>(window, "serialInfobtn")->isEnabled());
    if (!connected) {
        QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
        QVERIFY(!KorvenaMainProbe::statusRefreshTimer(window)->isActive());
    }
    // Every outcome is on the serial page; no box.
    QVERIFY(boxes->seen.isEmpty());
}

void TestShellConnect::loginPasswordEntered_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("notice");  // empty: one naming the fault
    // The controller holds the text of a row the field takes: six
    // characters, the field's limit; one more is past it. A blank is a
    // character an earlier page could have stored, so a device may hold it
    // and the login takes it. The password's notice names none of its
    // characters, so that nothing of it shows in the clear.
    for (int entry : {ShownForms::Typed, ShownForms::Pasted}) {
        const char *how = ShownForms::entryName(entry);
        QTest::addRow("%s, at the limit", how) << entry << "a#B!9z" << true << QString();
        QTest::addRow("%s, one past it", how) << entry << "a#B!9z7" << false << QString();
        QTest::addRow("%s, a blank", how) << entry << "a#B 9z" << true << QString();
    }
}

void TestShellConnect::loginPasswordEntered()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QString, notice);
    CabledDevice *rk = sim->addCabledDevice("RK4442");
    QVERIFY(rk);
    rk->setPassword(taken ? text.toLatin1() : QByteArray("a#B!9z"));
    openWindow();
    window->loadConfig();
    // The user's way in: the serial button, the port, the password typed
    // or pasted into the dialog's field, Save.
    QTest::mouseClick(child<QPushButton>(window, "serialInfobtn"), Qt::LeftButton);
    SerialPortSetting *dialog = f->serialDialog();
    QVERIFY(f->waitFor([&] { return dialog->isVisible(); }));
    auto *ports = child<QComboBox>(dialog, "serialPort_cbx");
    child<QComboBox>(dialog, "type_cbx")->setCurrentIndex(CONN_SERIAL);
    ports->setCurrentIndex(ports->findText(rk->name()));
    QCOMPARE(ports->currentText(), rk->name());
    auto *field = child<QLineEdit>(dialog, "loginPwd_lineedit");
    field->setFocus();
    QStringList problems;
    const QString refusal = ShownForms::enter(dialog, field, ShownForms::Entry(entry), text, "serial dialog", &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    if (!taken) {
        // Refused in view, naming what is wrong; what the field holds is
        // not a password the user meant, and is not sent as one.
        QVERIFY2(!refusal.isEmpty(), qPrintable(field->text()));
        if (notice.isEmpty())
            QVERIFY2(ShownForms::namesTheFault(refusal, text, field->maxLength()), qPrintable(refusal));
        else
            QCOMPARE(refusal, notice);
        QVERIFY(field->text() != text);
        QVERIFY(text.startsWith(field->text()) || field->text().isEmpty());
        return;
    }
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    QCOMPARE(field->text(), text);
    QTest::mouseClick(child<QPushButton>(dialog, "save_btn"), Qt::LeftButton);
    // The controller took the login: the bytes it compares are the ones typed.
    f->waitFor([&] { return labelText(window, "serialStatus_label") == QString(" Serial port is connected."); });
    QCOMPARE(labelText(window, "serialStatus_label"), QString(" Serial port is connected."));
    QVERIFY(f->waitIdle());
    QCOMPARE(KorvenaMainProbe::devicePassword(window), text);
    QVERIFY(boxes->seen.isEmpty());
}

void TestShellConnect::reconnectDeliversOnce()
{
    CabledDevice *rk = sim->addCabledDevice("RK4442");
    QVERIFY(rk);
    openWindow();
    // A page's row joins every connection set and goes with it.
    auto *page = new StatusCountingPage(*KorvenaMainProbe::ui(window), *window, window);
    KorvenaMainProbe::addPage(window, page);
    connectCabled(rk);
    f->waitFor([&] { return page->models == QStringList{"RK4442"}; });
    QCOMPARE(page->models, QStringList{"RK4442"});
    QThread *thread = KorvenaMainProbe::workerThread(window);

    // A second Save while connected: the old connection set goes first.
    rk->clearLog();
    connectCabled(rk);
    QVERIFY(requestHeads(rk).contains("in 04 21"));
    QCOMPARE(KorvenaMainProbe::workerThread(window), thread);
    QVERIFY(thread->isRunning());

    // A status read of the window's own: were any signal doubled, the
    // doubles would have been queued before it.
    emit window->accessDevice(ACCESS_READ_STATUS, QVariantList());
    QVERIFY(f->waitIdle());
    const QStringList heads = requestHeads(rk);
    QCOMPARE(heads.count("in 04 21"), 2);  // the connection's status read and ours
    QCOMPARE(heads.count("in 04 72"), 2);
    QCOMPARE(heads.count("in 04 75"), 3);  // identity once, status twice
    QCOMPARE(heads.count("in 01"), 4);     // the connection, then one per request
    // Three status reads, each record once on the page's row.
    QCOMPARE(page->models, (QStringList{"RK4442", "RK4442", "RK4442"}));

    // An error report (no image key: the upgrade names it, with no result
    // box of its own), then a result report (the key set, no image), one
    // box each.
    QVariantMap upgrade;
    upgrade.insert("imageName", "/nonexistent/image.bin");
    emit window->accessDevice(ACCESS_UPGRADE, QVariantList{upgrade});
    QVERIFY(f->waitIdle());
    QVERIFY(SettingsFile().setImageKey(QStringLiteral("0123456789abcdef")));
    emit window->accessDevice(ACCESS_UPGRADE, QVariantList{upgrade});
    QVERIFY(f->waitIdle());
    QCOMPARE(boxes->seen.size(), 2);
    QCOMPARE(boxes->seen.filter("Attention: Sorry,update failure:the image file is not available!").size(), 1);
    QCOMPARE(boxes->seen.filter(QRegularExpression(" failed\\.$")).size(), 1);
}

void TestShellConnect::errorKinds_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ret");
    QTest::addColumn<QString>("box");         // empty: no box
    QTest::addColumn<QString>("status");      // the action status afterwards
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<bool>("upgradeClosed");
    QTest::addColumn<bool>("refreshStopped");
    QTest::addColumn<bool>("passwordAsked");

    QTest::newRow("0 set command") << 0 << -1 << "Set command failed." << "" << false << false << false << false;
    QTest::newRow("1 read command") << 1 << -1 << "Read command failed." << "" << true << false << false << false;
    QTest::newRow("2 connect") << 2 << -1 << "Device failed to connected." << "" << true << false << false << false;
    QTest::newRow("3 disconnected") << 3 << -1 << "" << "" << true << true << false << false;
    QTest::newRow("4 set field") << 4 << -1 << "Set APN failed." << "" << false << false << false << false;
    QTest::newRow("5 password") << 5 << -1 << "Password Error" << "" << false << false << false << false;
    QTest::newRow("6 read field") << 6 << -1 << "Read APN failed." << "" << false << false << false << false;
    QTest::newRow("7 application") << 7 << -1 << "Set Application failed." << "" << false << false << false
                                   << false;
    QTest::newRow("8 read") << 8 << -1 << "Failed to read." << "" << false << false << false << false;
    QTest::newRow("9 write item") << 9 << -1 << "APN failed." << "" << false << false << false << false;
    QTest::newRow("10 read item") << 10 << -1 << "APN failed." << "" << false << false << false << false;
    QTest::newRow("11 link lost") << 11 << -1 << "" << "" << true << false << true << false;
    QTest::newRow("12 file") << 12 << -1 << "APN failed." << "" << false << false << false << false;
    QTest::newRow("13 unused") << 13 << -1 << "" << "" << false << false << false << false;
    QTest::newRow("14 sensorWrongPassword") << 14 << 3 << "" << "Failed" << false << true << false << true;
    QTest::newRow("14 link") << 14 << 1 << "Failed to write." << "Failed" << false << false << false << false;
    QTest::newRow("14 other device") << 14 << 9 << "APN" << "Failed" << false << false << false << false;
    QTest::newRow("14 written") << 14 << 0 << "" << "" << false << false << false << false;
    QTest::newRow("15 synced") << 15 << 0 << "" << "" << false << false << false << false;
    QTest::newRow("15 sensorWrongPassword") << 15 << 3 << "" << "Failed" << false << true << false << true;
    QTest::newRow("15 link") << 15 << 1 << "Time sync failed. Please put the NFC antenna close to the NFC reader."
                             << "Failed" << false << false << false << false;
    QTest::newRow("99 unknown") << 99 << 2 << "" << "Failed" << false << false << false << false;
}

void TestShellConnect::errorKinds()
{
    QFETCH(int, type);
    QFETCH(int, ret);
    QFETCH(QString, box);
    QFETCH(QString, status);
    QFETCH(bool, disconnect);
    QFETCH(bool, upgradeClosed);
    QFETCH(bool, refreshStopped);
    QFETCH(bool, passwordAsked);

    CabledDevice *rk = sim->addCabledDevice("RK4442");
    QVERIFY(rk);
    openWindow();
    connectCabled(rk);
    // As a connected window with a page open, its menu entries shown and
    // chosen, the upgrade window up and both page timers running.
    auto *pages = child<QStackedWidget>(window, "stackedWidget");
    pages->setCurrentIndex(2);
    // The model's own entries go first: the record showed those it has.
    for (const QString &frame : visibleMenuFrames(window))
        child<QWidget>(window, qPrintable(frame))->hide();
    for (const char *frame : {"status_frame", "general_frame", "upgrade_frame"}) {
        child<QWidget>(window, frame)->show();
        child<QWidget>(window, frame)->setStyleSheet("background-color: #313a49;");
    }
    KorvenaMainProbe::upgradeWnd(window)->show();
    KorvenaMainProbe::statusRefreshTimer(window)->start(60000);
    KorvenaMainProbe::rs232StatusTimer(window)->start(60000);
    child<QLabel>(window, "actionStatus")->clear();
    child<QLabel>(window, "nfcDeviceTime_label")->clear();
    KorvenaMainProbe::waitingWnd(window)->show();

    // As the worker reports it: the signal reaches the window's slot.
    emit KorvenaMainProbe::dvpWorker(window)->commandError(ret, type, QStringLiteral("APN"));

    QTRY_COMPARE_WITH_TIMEOUT(boxes->seen, box.isEmpty() ? QStringList() : QStringList{"Attention: " + box}, TestTime::ms(2000));
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
    QCOMPARE(labelText(window, "actionStatus"), status);
    if (!status.isEmpty())
        QCOMPARE(child<QLabel>(window, "actionStatus")->styleSheet(),
                 QString("color: rgb(255, 0, 0);font-size:12px;font-family:'Arial'"));
    QCOMPARE(KorvenaMainProbe::upgradeWnd(window)->isHidden(), upgradeClosed);
    // A lost connection stops both page timers; other reports leave them.
    QCOMPARE(!KorvenaMainProbe::statusRefreshTimer(window)->isActive(), refreshStopped || disconnect);
    QCOMPARE(KorvenaMainProbe::rs232StatusTimer(window)->isActive(), !disconnect);
    // The password dialog opened (shown, or already closed by the answerer).
    QCOMPARE(KorvenaMainProbe::passwordVerify(window)->isVisible() || !f->password.asked.isEmpty(), passwordAsked);

    if (disconnect) {
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(visibleMenuFrames(window).isEmpty());
        QVERIFY(child<QWidget>(window, "serialInfobtn")->isHidden());
        QVERIFY(!child<QWidget>(window, "reconnect_frame")->isHidden());
        QCOMPARE(labelText(window, "serialStatus_label"),
                 QString("The device is disconnected from the computer. Please reconnect."));
        QCOMPARE(child<QLabel>(window, "serialStatus_label")->styleSheet(), QString(kRedStatus));
        // The footer shows no versions of the device that is gone.
        QCOMPARE(labelText(window, "swver"), QString());
        QCOMPARE(labelText(window, "hwver"), QString());
        // The connection set is gone: the worker's reports reach nothing.
        boxes->seen.clear();
        emit KorvenaMainProbe::dvpWorker(window)->commandError(-1, CMDERR_SET_COMMAND, QString());
        QVERIFY(f->waitIdle());
        QVERIFY(boxes->seen.isEmpty());
    } else {
        QCOMPARE(pages->currentIndex(), 2);
        QCOMPARE(visibleMenuFrames(window), (QStringList{"status_frame", "general_frame", "upgrade_frame"}));
        // The device's versions stay in the footer.
        QVERIFY(!labelText(window, "swver").isEmpty());
        QVERIFY(!labelText(window, "hwver").isEmpty());
        QVERIFY(child<QWidget>(window, "reconnect_frame")->isHidden());
    }
    // Kind 2 also takes the highlight off the chosen menu entry.
    QCOMPARE(child<QWidget>(window, "status_frame")->styleSheet(),
             type == CMDERR_CONNECT ? QString("color: rgb(255, 255, 255);border:0px;")
                                    : QString("background-color: #313a49;"));

    if (type == CMDERR_NFC_WRITE && ret == 0)
        QCOMPARE(child<QLineEdit>(KorvenaMainProbe::passwordVerify(window), "pwd_lineedit")->text(), KorvenaMainProbe::devicePassword(window));
    const QString shownTime = labelText(window, "nfcDeviceTime_label");
    if (type == CMDERR_NFC_TIME_SYNC && ret == 0) {
        const QDateTime shown = QDateTime::fromString(shownTime, "yyyy-MM-dd hh:mm:ss");
        QVERIFY(shown.isValid());
        QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) <= 2);
    } else {
        QVERIFY(shownTime.isEmpty());
    }
}

void TestShellConnect::tagLostOnAPageShowsABox()
{
    NfcSimPort *reader = sim->addNfcReader();
    QVERIFY(reader);
    openWindow();
    emit KorvenaMainProbe::serialSetting(window)->sendSerialInfo(WorkerRig::nfc(reader->path()));
    f->waitFor([&] { return labelText(window, "serialStatus_label") == QString(" NFC is connected."); });
    QCOMPARE(labelText(window, "serialStatus_label"), QString(" NFC is connected."));

    // The sensor settings page is open when the tag is taken away.
    child<QStackedWidget>(window, "stackedWidget")->setCurrentIndex(4);
    Timing::set(Timing::ReaderReadWait, 100);
    reader->device()->setTagPresent(false);
    emit window->accessDevice(ACCESS_READ_STATUS, QVariantList());
    const QStringList antenna{"Attention: Please put the NFC antenna close to the NFC reader."};
    f->waitFor([&] { return boxes->seen == antenna; });
    QCOMPARE(boxes->seen, antenna);
    QCOMPARE(labelText(window, "serialStatus_label"), QString(" NFC is connected."));
    QCOMPARE(labelText(window, "actionStatus"), QString("Fail"));
    QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), 4);
}

void TestShellConnect::vanishedPortIsNoticed_data()
{
    QTest::addColumn<QString>("model");  // empty: the NFC reader with a sensor's tag
    // The RK4442 (hardware 1.x) has no port monitor: its port's own hang-up
    // tells; the RK4487's monitor runs as well.
    QTest::newRow("RK4442, no monitor") << "RK4442";
    QTest::newRow("RK4487, monitor running") << "RK4487";
    QTest::newRow("NFC reader") << "";
}

void TestShellConnect::vanishedPortIsNoticed()
{
    QFETCH(QString, model);
    SimPort *port = nullptr;
    if (model.isEmpty()) {
        port = f->connectNfc();
    } else {
        port = f->connectCabled(model);
    }
    QVERIFY(port);
    window = f->window;
    // The maintenance page asks nothing of the device while it is open.
    QTest::mouseClick(child<QPushButton>(window, "upgrade_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), 9);
    f->requests.clear();

    port->vanish();
    // At once from the port's own error; the bound is for a busy machine.
    QVERIFY(f->waitForLineGone(TestTime::ms(5000)));
    QCOMPARE(child<QStackedWidget>(window, "stackedWidget")->currentIndex(), 0);
    QVERIFY(!child<QWidget>(window, "reconnect_frame")->isHidden());
    QVERIFY(visibleMenuFrames(window).isEmpty());
    QVERIFY(boxes->seen.isEmpty());
    // Noticed without asking the device anything.
    QCOMPARE(f->requests.kinds(), QList<int>());
}

void TestShellConnect::powerStep_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("caption");     // of nfcStatusPower_btn before the step
    QTest::addColumn<int>("ok");
    QTest::addColumn<int>("statusReads");
    QTest::addColumn<bool>("refresh");        // the status refresh runs at the power-on interval
    QTest::addColumn<QString>("captionAfter");

    QTest::newRow("RK44-P4 on") << "RK44-P4" << "Power On" << 0 << 1 << true << "Power Off";
    QTest::newRow("RK44-D4 on") << "RK44-D4" << "Power On" << 0 << 1 << true << "Power Off";
    QTest::newRow("RK4442 on") << "RK4442" << "Power On" << 0 << 0 << false << "Power Off";
    QTest::newRow("RK44-P4 off") << "RK44-P4" << "Power Off" << 0 << 2 << false << "Power Off";
    QTest::newRow("RK4442 off") << "RK4442" << "Power Off" << 0 << 1 << false << "Power Off";
    QTest::newRow("failed") << "RK44-P4" << "Power On" << 3 << 0 << false << "Power On";
}

void TestShellConnect::powerStep()
{
    QFETCH(QString, model);
    QFETCH(QString, caption);
    QFETCH(int, ok);
    QFETCH(int, statusReads);
    QFETCH(bool, refresh);
    QFETCH(QString, captionAfter);
    CabledDevice *device = sim->addCabledDevice(model);
    QVERIFY(device);
    openWindow();
    connectCabled(device);
    // As the status page keeps it from the status read.
    KorvenaMainProbe::lastDeviceInfo(window).productName = QString::fromLatin1(device->param(0x71)).remove(QChar(0));
    auto *power = child<QPushButton>(window, "nfcStatusPower_btn");
    power->setText(caption);
    KorvenaMainProbe::waitingWnd(window)->show();
    device->clearLog();

    // As the worker reports the end of a power step.
    emit KorvenaMainProbe::dvpWorker(window)->retConnect(CONNECT_POWER, ok);

    QCOMPARE(power->text(), captionAfter);
    QCOMPARE(KorvenaMainProbe::statusRefreshTimer(window)->isActive(), refresh);
    if (refresh)
        QCOMPARE(KorvenaMainProbe::statusRefreshTimer(window)->interval(), Timing::ms(Timing::StatusRefreshAfterPowerOn));
    QCOMPARE(KorvenaMainProbe::deviceConnected(window), ok == 0);
    if (ok == 0 && caption == "Power On") {
        QCOMPARE(labelText(window, "nfcDevStatus_label"), QString("On"));
        QCOMPARE(child<QLabel>(window, "nfcDevStatus_label")->styleSheet(),
                 QString("font-size:13px;font-family:\"Arial\";color: rgb(0, 255, 0);"));
        QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
    }
    if (ok != 0) {
        QCOMPARE(labelText(window, "actionStatus"), QString("Fail"));
        QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
    }
    QVERIFY(f->waitIdle());
    QCOMPARE(requestHeads(device).count("in 04 72"), statusReads);
}

void TestShellConnect::closeEndsWorker_data()
{
    QTest::addColumn<QString>("during");
    QTest::newRow("idle worker") << "idle";
    QTest::newRow("silent device") << "silent";
    QTest::newRow("status read") << "statusRead";
    QTest::newRow("NFC tag selection") << "nfcTag";
    QTest::newRow("NFC message") << "nfcMessage";
}

void TestShellConnect::closeEndsWorker()
{
    QFETCH(QString, during);
    // Each running exchange is made to wait ten minutes, far beyond the
    // window's bounded wait: only waits that look at the stop request let
    // the thread end within it.
    const int tenMinutes = 600000;
    CabledDevice *rk = nullptr;
    NfcSimPort *reader = nullptr;
    if (during.startsWith("nfc")) {
        reader = sim->addNfcReader();
        QVERIFY(reader);
        openWindow();
        Timing::set(during == "nfcTag" ? Timing::ReaderTagSettle : Timing::NfcFirstReplyPause, tenMinutes);
        emit KorvenaMainProbe::serialSetting(window)->sendSerialInfo(WorkerRig::nfc(reader->path()));
        // The connection's status read is inside that pause.
        if (during == "nfcTag")
            QVERIFY(f->waitFor(
                [&] { return reader->device()->requestSummaries().join('\n').contains("InListPassiveTarget"); }));
        else
            QVERIFY(f->waitFor([&] { return !reader->device()->messageLog().isEmpty(); }));
    } else {
        rk = sim->addCabledDevice("RK4442");
        QVERIFY(rk);
        openWindow();
        connectCabled(rk);
        if (during != "idle") {
            Timing::set(Timing::LinkReplyWait, tenMinutes);
            // Silent: no answer at all. Status read: every answer comes, late.
            QVERIFY(rk->addFault(during == "silent" ? QStringLiteral("silent") : QStringLiteral("slow=300@get")));
            rk->clearLog();
            emit window->accessDevice(ACCESS_READ_STATUS, QVariantList());
            QVERIFY(f->waitFor([&] { return requestHeads(rk).size() >= (during == "silent" ? 1 : 3); }));
        }
    }
    QPointer<dvpThread> worker = KorvenaMainProbe::dvpWorker(window);
    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);
    QVERIFY(thread && thread->isRunning());
    // The window's bounded wait at its full value, generous for a busy
    // machine: it returned with the thread ended, and the thread took the
    // worker and its port with it.
    Timing::set(Timing::WorkerShutdownWait, 5000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(KorvenaMainProbe::stopWorker(window));
    const qint64 ms = clock.elapsed();
    QVERIFY(thread.isNull());
    QVERIFY(worker.isNull());
    // The figure, for the record: the goal is 300 ms.
    qInfo("worker thread ended %lld ms after the close", ms);
    delete f->window;
    f->window = nullptr;
    window = nullptr;
}

QTEST_MAIN(TestShellConnect)
#include "tst_shellconnect.moc"
