// A user's operation is one unit, through the real window and the real
// worker: an import, an export, a save or a page read whose first attempt a
// silent device failed, tried again at once once the device answers, ends
// in one report, the second attempt's; what the first attempt left with the
// worker never speaks, and the device's log agrees with what the window
// said. A firmware upgrade the device or the line cut names the device or
// the line, never the file.

#include "tests/support/devicelog.h"
#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/maintenancepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {


// What a step does: "click:<button>", "set:<edit>=<text>", "tab:<tab
// widget>:<index>" (a click on its tab bar).
using Steps = QStringList;

const QString kDisconnected = QStringLiteral("The device is disconnected from the computer. Please reconnect.");
// The serial page after a refused login, the cable still in.
const QString kWrongPassword = QStringLiteral("The password is wrong. Please enter it again.");
// The serial page once a device that stopped answering ended the connection.
const QString kSilent = QStringLiteral("The device does not answer. Please check that it is on, then reconnect.");
// Added to a failed write's box when its SET reached the device whole and
// got no answer.
const QString kMayHold = QStringLiteral(" The device did not answer that setting, which reached it whole: it may hold "
                                        "the new value. Read the page again to see what the device holds.");
// Runs noted(), once, as the first message box shows.
class AtFirstBox : public QObject
{
public:
    explicit AtFirstBox(std::function<void()> noted) : noted(std::move(noted)) { qApp->installEventFilter(this); }
    ~AtFirstBox() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("Message") && noted)
            std::exchange(noted, nullptr)();
        return false;
    }

private:
    std::function<void()> noted;
};

const QString kResetQuestion = QStringLiteral("Attention: This operation will reset the device to the factory default, "
                                              "please backup and save the configuration before running the reset.");

} // namespace

class TestOperationFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedImportThenAgain_data();
    void failedImportThenAgain();
    void failedExportThenAgain_data();
    void failedExportThenAgain();
    void failedSaveThenAgain_data();
    void failedSaveThenAgain();
    void failedResetThenAgain_data();
    void failedResetThenAgain();
    void loginRefusedThenAgain_data();
    void loginRefusedThenAgain();
    void pulledCableSaysTheOutcomeOnce_data();
    void pulledCableSaysTheOutcomeOnce();
    void failedReadThenAgain_data();
    void failedReadThenAgain();
    void readSilentFromTheLogin_data();
    void readSilentFromTheLogin();
    void readAgainWhileTheFirstWaits_data();
    void readAgainWhileTheFirstWaits();
    void readAgainWhileTheFirstIsLate_data();
    void readAgainWhileTheFirstIsLate();
    void upgradeFailureNamesItsCause_data();
    void upgradeFailureNamesItsCause();
    void upgradeProgressCountsWhatTheDeviceTook_data();
    void upgradeProgressCountsWhatTheDeviceTook();
    void failedPartSendsNothingAfterItsBox_data();
    void failedPartSendsNothingAfterItsBox();

private:
    void run(const Steps &steps);
    // The steps as a user's clicks, without waiting for what they started.
    void press(const Steps &steps);
    // The maintenance page's Factory Reset, its question answered OK.
    void clickReset();
    // The device's log: factory resets it answered (and so took).
    static int resetsTaken(const CabledDevice *d);
    // The device's log: GET requests it heard after its last factory reset.
    static int readsAfterReset(const CabledDevice *d);
    // The device's own export, written to a new file; empty on failure.
    QString exportFile();
    void clickImport(const QString &path);
    // The window takes input again after a failure box: the box was
    // answered and no busy window covers the window.
    bool failureSaid(int boxes);
    QString footer() { return f->labelText("actionStatus"); }

    std::unique_ptr<WindowFixture> f;
    QTemporaryDir dir;
    int files = 0;
};

void TestOperationFaults::init()
{
    // An unanswered request is given up after the fixture's reply wait, a
    // bound that a busy machine's answers stay within.
    f.reset(new WindowFixture);
}

void TestOperationFaults::cleanup()
{
    f.reset();
}

void TestOperationFaults::run(const Steps &steps)
{
    for (const QString &step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("click") || kind == QLatin1String("tab")) {
            press({step});
            QVERIFY(f->waitIdle());
        } else if (kind == QLatin1String("set")) {
            auto *edit = f->child<QLineEdit>(qPrintable(rest.section(QLatin1Char('='), 0, 0)));
            edit->setText(rest.section(QLatin1Char('='), 1));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void TestOperationFaults::press(const Steps &steps)
{
    for (const QString &step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("click")) {
            QTest::mouseClick(f->child<QPushButton>(qPrintable(rest)), Qt::LeftButton);
        } else if (kind == QLatin1String("tab")) {
            QTabBar *bar = f->child<QTabWidget>(qPrintable(rest.section(QLatin1Char(':'), 0, 0)))->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              bar->tabRect(rest.section(QLatin1Char(':'), 1).toInt()).center());
        } else {
            QFAIL(qPrintable("not a press: " + step));
        }
    }
}

QString TestOperationFaults::exportFile()
{
    const QString path = dir.filePath(QStringLiteral("own%1.json").arg(++files));
    f->files.next << path;
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    f->child<QPushButton>("exportConfig_btn")->click();
    if (!f->waitIdle() || !QFile::exists(path))
        return QString();
    return path;
}

void TestOperationFaults::clickImport(const QString &path)
{
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
}

bool TestOperationFaults::failureSaid(int boxes)
{
    if (f->waitFor([&] {
            return f->boxes.seen.size() >= boxes && QApplication::activeModalWidget() == nullptr
                   && KorvenaMainProbe::waitingWnd(f->window)->isHidden();
        }))
        return true;
    qWarning("boxes: %s; busy window %s; footer %s; serial page %s", qPrintable(f->boxes.seen.join(" / ")),
             KorvenaMainProbe::waitingWnd(f->window)->isHidden() ? "hidden" : "shown", qPrintable(footer()),
             qPrintable(f->labelText("serialStatus_label")));
    return false;
}

void TestOperationFaults::failedImportThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firstBox");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("again");   // the import pressed again at once, or not at all

    // The RK44-D4's import reads its LoRaWAN and device settings first.
    const QString loraSilent =
        QStringLiteral("Attention: Read LoRaWAN failed. The device did not answer. Nothing was imported.");
    QTest::newRow("RK44-D4, again at once") << "RK44-D4" << loraSilent << "silent@get" << true;
    QTest::newRow("RK44-D4, not again") << "RK44-D4" << loraSilent << "silent@get" << false;
    // The RK44-P4's connection read its tabs: its import writes at once.
    QTest::newRow("RK44-P4, again at once") << "RK44-P4" << QString() << "silent@set" << true;
    // Silent from the login before the import's first request on: nothing
    // of the import goes out, and the serial page says the device does not
    // answer. The user connects again before the import again.
    // Each names the first read the import sends, by the window's name for it.
    QTest::newRow("RK44-D4, silent from the login, again") << "RK44-D4" << loraSilent << "silent" << true;
    QTest::newRow("RK44-P4, silent from the login, again")
        << "RK44-P4"
        << "Attention: Read Basic, Serial, GPIO and AI failed. The device did not answer. Nothing was imported."
        << "silent" << true;
}

// The device stops answering during the import's first reads: one box says
// which read failed and that nothing was imported. The device answers
// again and the same file is imported at once: the import writes the file
// and says so, and the first attempt's reads say nothing more.
void TestOperationFaults::failedImportThenAgain()
{
    QFETCH(QString, model);
    QFETCH(QString, firstBox);
    QFETCH(QString, fault);
    QFETCH(bool, again);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    const QString path = exportFile();
    QVERIFY(!path.isEmpty());
    const QMap<QString, QByteArray> exported = d->settingsSnapshot();
    // A new connection has read nothing yet: the import reads first. The
    // device's settings then differ from the file's.
    QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    QVERIFY(d->settingsSnapshot() == exported);
    f->boxes.seen.clear();
    QVERIFY(d->addFault(fault));
    const int setsBefore = d->requestCount(SimFrame::Set);

    const bool notSent = fault == QLatin1String("silent");
    const int replyWait = f->timing.ms(Timing::LinkReplyWait);
    if (notSent)
        f->timing.set(Timing::LinkReplyWait, 150);

    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    clickImport(path);
    QVERIFY(failureSaid(1));
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    if (!firstBox.isEmpty())
        QCOMPARE(f->boxes.seen.first(), firstBox);
    // A SET left unanswered may have been taken: the box says so instead
    // of "nothing was written".
    const QString &said = f->boxes.seen.first();
    const bool mayHold = fault == QLatin1String("silent@set");
    QVERIFY2(mayHold ? said.contains(kMayHold) && said.endsWith("the parts after it were not sent.")
                     : said.endsWith("Nothing was imported.") || said.contains("Nothing was written to the device"),
             qPrintable(said));
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
    if (notSent) {
        QVERIFY(f->waitIdle());
        QCOMPARE(f->labelText("serialStatus_label"), kSilent);
        QCOMPARE(f->boxes.seen.size(), 1);
        QCOMPARE(d->requestCount(SimFrame::Set), setsBefore);
        QVERIFY(d->settingsSnapshot() == exported);
        f->timing.set(Timing::LinkReplyWait, replyWait);
    }

    d->clearFaults();
    if (notSent)
        QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    if (!again) {
        // What the first attempt left with the worker ends without a word.
        QVERIFY(f->waitIdle());
        QVERIFY(f->sendMarker());
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
        QCOMPARE(d->requestCount(SimFrame::Set), setsBefore);
        return;
    }
    clickImport(path);
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(footer(), QStringLiteral("Success"));
    QVERIFY(d->requestCount(SimFrame::Set) > setsBefore);
}

void TestOperationFaults::failedExportThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("again");

    QTest::newRow("RK44-D4, again at once") << "RK44-D4" << "silent@get" << true;
    QTest::newRow("RK44-D4, not again") << "RK44-D4" << "silent@get" << false;
    // Silent from the login before the export's first read on: the user
    // connects again before the export again.
    QTest::newRow("RK44-D4, silent from the login, again") << "RK44-D4" << "silent" << true;
    QTest::newRow("RK44-P4, silent from the login, again") << "RK44-P4" << "silent" << true;
}

// The same for the export: one box for the failed first attempt, nothing
// but the file and "Success" for the second.
void TestOperationFaults::failedExportThenAgain()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    QFETCH(bool, again);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    const bool notSent = fault == QLatin1String("silent");
    const int replyWait = f->timing.ms(Timing::LinkReplyWait);
    if (notSent)
        f->timing.set(Timing::LinkReplyWait, 150);
    QVERIFY(d->addFault(fault));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    const QString first = dir.filePath(QStringLiteral("first.json"));
    f->files.next << first;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(failureSaid(1));
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.first().startsWith("Attention: Read ")
                 && f->boxes.seen.first().endsWith(" failed. The device did not answer. Nothing was exported."),
             qPrintable(f->boxes.seen.first()));
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
    QVERIFY(!QFile::exists(first));
    if (notSent) {
        QVERIFY(f->waitIdle());
        QCOMPARE(f->labelText("serialStatus_label"), kSilent);
        QCOMPARE(f->boxes.seen.size(), 1);
        f->timing.set(Timing::LinkReplyWait, replyWait);
    }

    d->clearFaults();
    if (notSent)
        QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    if (!again) {
        QVERIFY(f->waitIdle());
        QVERIFY(f->sendMarker());
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
        QVERIFY(!QFile::exists(first));
        return;
    }
    const QString second = dir.filePath(QStringLiteral("second.json"));
    f->files.next << second;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(footer(), QStringLiteral("Success"));
    QVERIFY(QFile::exists(second));
    QVERIFY(!QFile::exists(first));
}

void TestOperationFaults::failedSaveThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");

    // Silent from the save's first SET on.
    const QString set = "silent@set";
    QTest::newRow("RK5277 General") << "RK5277" << Steps{"click:general_btn", "set:dataPollInterval_lineEdit=61"}
                                    << "generalSave_btn" << set << "Attention: Set Data Polling Interval failed." + kMayHold;
    QTest::newRow("RK44-D4 settings") << "RK44-D4"
                                      << Steps{"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=20"}
                                      << "deviceSettingSave_btn" << set << "Attention: Set Reporting Interval failed." + kMayHold;
    QTest::newRow("RK4442 LoRaWAN Basic") << "RK4442"
                                          << Steps{"click:lorawan_btn", "set:ApplicationPort_lineedit=42"}
                                          << "generalBasicSave_btn" << set << "Attention: Set Device EUI failed." + kMayHold;
    QTest::newRow("RK4442 LoRaWAN Advanced") << "RK4442"
                                             << Steps{"click:lorawan_btn", "tab:tabWidget_2:2", "set:txPower_lineedit=10"}
                                             << "generalJTNSave_btn" << set << "Attention: Set TXPower failed." + kMayHold;
    QTest::newRow("RK4442 LoRaWAN channels")
        << "RK4442" << Steps{"click:lorawan_btn", "tab:tabWidget_2:1", "set:frequency3_lineedit=867.1"}
        << "generalChannelSave_btn" << set << "Attention: Set Channel failed." + kMayHold;
    QTest::newRow("RK4742 SMS") << "RK4742" << Steps{"click:application_btn", "set:regularlyReport_lineedit=1000"}
                                << "applicationSave_btn" << set << "Attention: Set Application failed." + kMayHold;
    QTest::newRow("RK5587 gateway Basic")
        << "RK5587"
        << Steps{"click:general_btn", "tab:tabWidget_3:0", "set:mudbusDescription_lineEdit=Energy meters hall 2"}
        << "mudbusBasicSave_btn" << set << "Attention: Set MQTT Settings failed." + kMayHold;
    QTest::newRow("RK5587 gateway RS232")
        << "RK5587" << Steps{"click:general_btn", "tab:tabWidget_3:2", "set:rs232KeepAliveInterval_lineeedit=61"}
        << "rs232Save_btn" << set << "Attention: Set RS232 Settings failed." + kMayHold;
    QTest::newRow("RK5587 Modbus channels") << "RK5587"
                                            << Steps{"click:channel_btn", "set:executionInterval_lineedit=500"}
                                            << "modbusChannelSave_btn" << set << "Attention: Set Modbus Settings failed." + kMayHold;
    QTest::newRow("RK44-P4 Basic") << "RK44-P4"
                                   << Steps{"click:general_btn", "tab:tabWidget_4:0", "set:p4ReportInterval_lineedit=61"}
                                   << "p4BasicSave_btn" << set << "Attention: Set Digital Output failed." + kMayHold;

    // Silent from the login before the save on: nothing of it goes out,
    // and the serial page says the device went.
    const QString silent = "silent";
    const QString notSent = "Attention: The device did not answer. Nothing was written to it.";
    QTest::newRow("RK5277 General, silent from the login")
        << "RK5277" << Steps{"click:general_btn", "set:dataPollInterval_lineEdit=61"} << "generalSave_btn" << silent
        << notSent;
    QTest::newRow("RK44-D4 settings, silent from the login")
        << "RK44-D4" << Steps{"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=20"}
        << "deviceSettingSave_btn" << silent << notSent;
    QTest::newRow("RK4442 LoRaWAN Basic, silent from the login")
        << "RK4442" << Steps{"click:lorawan_btn", "set:ApplicationPort_lineedit=42"} << "generalBasicSave_btn"
        << silent << notSent;
    QTest::newRow("RK5587 gateway Basic, silent from the login")
        << "RK5587"
        << Steps{"click:general_btn", "tab:tabWidget_3:0", "set:mudbusDescription_lineEdit=Energy meters hall 2"}
        << "mudbusBasicSave_btn" << silent << notSent;
    QTest::newRow("RK44-P4 Basic, silent from the login")
        << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:0", "set:p4ReportInterval_lineedit=61"}
        << "p4BasicSave_btn" << silent << notSent;
}

// A save that a silent device failed, saved again at once once it answers:
// the first box stays the only one, and the footer says the second save's
// good end. A device silent from the login on heard nothing of the save,
// as the box says; the user connects again first.
void TestOperationFaults::failedSaveThenAgain()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, save);
    QFETCH(QString, fault);
    QFETCH(QString, box);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    run(open);
    if (QTest::currentTestFailed())
        return;
    f->boxes.seen.clear();
    const QMap<QString, QByteArray> before = d->settingsSnapshot();
    const int setsBefore = d->requestCount(SimFrame::Set);
    const bool notSent = fault == QLatin1String("silent");
    // Only the silent part waits the reply wait out: short.
    const int replyWait = f->timing.ms(Timing::LinkReplyWait);
    if (notSent)
        f->timing.set(Timing::LinkReplyWait, 150);
    QVERIFY(d->addFault(fault));
    QTest::mouseClick(f->child<QPushButton>(qPrintable(save)), Qt::LeftButton);
    QVERIFY(failureSaid(1));
    QCOMPARE(f->boxes.seen, QStringList{box});
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
    if (notSent) {
        QVERIFY(f->waitIdle());
        QCOMPARE(f->labelText("serialStatus_label"), kSilent);
        QCOMPARE(f->boxes.seen, QStringList{box});
        QCOMPARE(d->requestCount(SimFrame::Set), setsBefore);
        QCOMPARE(d->settingsSnapshot(), before);
    }

    d->clearFaults();
    if (notSent) {
        f->timing.set(Timing::LinkReplyWait, replyWait);
        QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
        run(open);
        if (QTest::currentTestFailed())
            return;
    }
    QTest::mouseClick(f->child<QPushButton>(qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(footer(), QStringLiteral("Success"));
    QVERIFY(d->settingsSnapshot() != before);
}

void TestOperationFaults::clickReset()
{
    f->boxes.next << BoxAnswerer::PressOk;
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QTest::mouseClick(f->child<QPushButton>("reset_btn"), Qt::LeftButton);
}

int TestOperationFaults::resetsTaken(const CabledDevice *d)
{
    int taken = 0;
    for (const SimLogEntry &entry : d->log()) {
        if (entry.direction == SimLogEntry::Out && entry.type == (SimFrame::FactoryReset | SimFrame::ReplyFlag))
            ++taken;
    }
    return taken;
}

int TestOperationFaults::readsAfterReset(const CabledDevice *d)
{
    int reads = 0;
    for (const SimLogEntry &entry : d->log()) {
        if (entry.direction != SimLogEntry::In)
            continue;
        if (entry.type == SimFrame::FactoryReset)
            reads = 0;
        else if (entry.type == SimFrame::Get)
            ++reads;
    }
    return reads;
}

void TestOperationFaults::failedResetThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("sent");     // reset frames the device heard
    QTest::addColumn<bool>("taken");   // the device reset

    // A series 5 controller closes and opens its port again through the
    // restart; a node keeps it.
    // Silent from the reset on: the login before it is answered, the reset
    // frame goes out whole and nothing answers it. The device acts on a
    // reset before it answers: the box cannot say it failed.
    const QString unanswered = "Attention: The device did not answer the reset. It had the whole command and may "
                               "have reset: reconnect and read the device again to see what it holds.";
    QTest::newRow("RK5277, the reset unanswered") << "RK5277" << "silent+1" << unanswered << 1 << false;
    QTest::newRow("RK44-D4, the reset unanswered") << "RK44-D4" << "silent+1" << unanswered << 1 << false;
    // It did reset; its answer stays on the device until its next one.
    QTest::newRow("RK5277, the reset taken, its answer held back")
        << "RK5277" << "hold-reply@reset*1" << unanswered << 1 << true;
    // Silent from the first byte: the login before the reset is never
    // answered, and the reset never goes out.
    const QString notSent = "Attention: The device did not answer. The reset was not sent to it, and the device "
                            "was not reset.";
    QTest::newRow("RK5277, silent from the login") << "RK5277" << "silent" << notSent << 0 << false;
    QTest::newRow("RK44-D4, silent from the login") << "RK44-D4" << "silent" << notSent << 0 << false;
}

// The cabled factory reset that a silent device failed: one box with its
// true cause, the port closed, the footer saying the reset failed, and
// the device's log as the box says. The device answers
// again, the user connects again and resets at once: one box more, the
// second reset's, the footer its good end, and the device's log shows the
// resets it took.
void TestOperationFaults::failedResetThenAgain()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(int, sent);
    QFETCH(bool, taken);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    // A setting other than the factory's, which a reset gives back.
    const quint8 reportInterval = 0x28;
    const QByteArray factoryInterval = d->param(reportInterval);
    const QByteArray changed = QByteArray::fromHex("09030000");
    QVERIFY(changed != factoryInterval);
    d->setParam(reportInterval, changed);
    const QMap<QString, QByteArray> before = d->settingsSnapshot();
    f->boxes.seen.clear();
    d->clearLog();
    // The connection's good end is what the footer says before the reset.
    QCOMPARE(footer(), QStringLiteral("Success"));

    // Only the silent part waits the reply wait out: short.
    const int replyWait = f->timing.ms(Timing::LinkReplyWait);
    f->timing.set(Timing::LinkReplyWait, 150);
    QVERIFY(d->addFault(fault));
    clickReset();
    // The question, then the failure.
    QVERIFY(failureSaid(2));
    QVERIFY(f->waitIdle());
    const QStringList first{kResetQuestion, box};
    QCOMPARE(f->boxes.seen, first);
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
    QCOMPARE(f->labelText("serialStatus_label"), kSilent);
    QCOMPARE(d->requestCount(SimFrame::FactoryReset), sent);
    QCOMPARE(resetsTaken(d), taken ? 1 : 0);
    if (taken)
        QCOMPARE(d->param(reportInterval), factoryInterval);
    else
        QCOMPARE(d->settingsSnapshot(), before);

    // The device answers again; the user connects again, as the serial
    // dialog does, and resets at once.
    d->clearFaults();
    f->timing.set(Timing::LinkReplyWait, replyWait);
    d->setParam(reportInterval, changed);
    QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    QCOMPARE(f->boxes.seen, first);
    // The connection's "Success" goes, so that only the reset's shows.
    f->child<QLabel>("actionStatus")->clear();
    clickReset();
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    const QStringList second{kResetQuestion, "Attention: Reset successfully!"};
    QCOMPARE(f->boxes.seen, first + second);
    QCOMPARE(footer(), QStringLiteral("Success"));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QCOMPARE(d->requestCount(SimFrame::FactoryReset), sent + 1);
    QCOMPARE(resetsTaken(d), taken ? 2 : 1);
    QCOMPARE(d->param(reportInterval), factoryInterval);
    // The window read the reset device again, as after a connection.
    QVERIFY(readsAfterReset(d) > 0);
}

void TestOperationFaults::loginRefusedThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");   // the page opened and read, the value typed; none: the factory reset
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("box");

    const QString notWritten = "Attention: The device refused the password. Nothing was written to it.";
    QTest::newRow("RK5277 General") << "RK5277" << Steps{"click:general_btn", "set:dataPollInterval_lineEdit=61"}
                                    << "generalSave_btn" << notWritten;
    QTest::newRow("RK44-D4 settings") << "RK44-D4"
                                      << Steps{"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=20"}
                                      << "deviceSettingSave_btn" << notWritten;
    QTest::newRow("RK4442 LoRaWAN Basic") << "RK4442" << Steps{"click:lorawan_btn", "set:ApplicationPort_lineedit=42"}
                                          << "generalBasicSave_btn" << notWritten;
    QTest::newRow("RK5277 factory reset") << "RK5277" << Steps() << QString()
                                          << "Attention: The device refused the password. The reset was not sent "
                                             "to it, and the device was not reset.";
}

// The device's password changed after the connection (another tool set
// it): the login before a save or the reset is refused. One box says so and
// that nothing went out; the serial page takes the user to connect again,
// saying that the password is wrong (the device is on its cable).
// Connected with the device's new password, the same operation goes at
// once, and no box of the first attempt comes back.
void TestOperationFaults::loginRefusedThenAgain()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, save);
    QFETCH(QString, box);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    const bool reset = save.isEmpty();
    const quint8 reportInterval = 0x28;
    if (reset)
        d->setParam(reportInterval, QByteArray::fromHex("09030000"));
    run(open);
    if (QTest::currentTestFailed())
        return;
    f->boxes.seen.clear();
    const QString newPassword = QStringLiteral("654321");
    d->setPassword(newPassword.toLatin1());
    const QMap<QString, QByteArray> before = d->settingsSnapshot();
    const int setsBefore = d->requestCount(SimFrame::Set);
    const auto go = [&] {
        if (reset)
            clickReset();
        else
            QTest::mouseClick(f->child<QPushButton>(qPrintable(save)), Qt::LeftButton);
    };
    go();
    QVERIFY(failureSaid(reset ? 2 : 1));
    QVERIFY(f->waitIdle());
    const QStringList first = reset ? QStringList{kResetQuestion, box} : QStringList{box};
    QCOMPARE(f->boxes.seen, first);
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
    QCOMPARE(f->labelText("serialStatus_label"), kWrongPassword);
    QCOMPARE(d->requestCount(SimFrame::Set), setsBefore);
    QCOMPARE(d->requestCount(SimFrame::FactoryReset), 0);
    QCOMPARE(d->settingsSnapshot(), before);

    QVERIFY(f->connectCabled(d, newPassword));
    run(open);
    if (QTest::currentTestFailed())
        return;
    f->child<QLabel>("actionStatus")->clear();
    go();
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    const QStringList second = reset ? QStringList{kResetQuestion, "Attention: Reset successfully!"} : QStringList();
    QCOMPARE(f->boxes.seen, first + second);
    QCOMPARE(footer(), QStringLiteral("Success"));
    if (reset)
        QCOMPARE(d->requestCount(SimFrame::FactoryReset), 1);
    else
        QVERIFY(d->settingsSnapshot() != before);
}

void TestOperationFaults::pulledCableSaysTheOutcomeOnce_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("action");   // "import" or "export"
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");      // how the one box begins

    // The read's own failure says it, with the outcome.
    QTest::newRow("RK44-D4 import, at its first read")
        << "RK44-D4" << "import" << "vanish@get*1" << "Attention: Read Lora Information failed. Nothing was imported.";
    QTest::newRow("RK44-P4 import, at its first write")
        << "RK44-P4" << "import" << "vanish@set*1" << "Attention: Set Digital Output failed. Import stopped: ";
    // Cut between the requests of the import's reads.
    QTest::newRow("RK44-D4 import, at its second read")
        << "RK44-D4" << "import" << "vanish@get+8*1"
        << "Attention: The connection to the device was lost. Nothing was imported.";
    QTest::newRow("RK44-D4 export, at its first read")
        << "RK44-D4" << "export" << "vanish@get*1" << "Attention: Read Lora Information failed. Nothing was exported.";
}

// The cable pulled during an import or an export: the serial page says the
// device went away, and one box says what that meant for the operation.
void TestOperationFaults::pulledCableSaysTheOutcomeOnce()
{
    QFETCH(QString, model);
    QFETCH(QString, action);
    QFETCH(QString, fault);
    QFETCH(QString, box);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    QString path;
    if (action == "import") {
        path = exportFile();
        QVERIFY(!path.isEmpty());
        QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    }
    f->boxes.seen.clear();
    QVERIFY(d->addFault(fault));
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    if (action == "import") {
        clickImport(path);
    } else {
        f->files.next << dir.filePath(QStringLiteral("pulled.json"));
        f->child<QPushButton>("exportConfig_btn")->click();
    }
    QVERIFY(failureSaid(1));
    QVERIFY(f->waitIdle());
    const QString gone = QStringLiteral("The device is disconnected from the computer. Please reconnect.");
    f->waitFor([&] { return f->labelText("serialStatus_label") == gone; });
    QCOMPARE(f->labelText("serialStatus_label"), gone);
    QVERIFY2(f->boxes.seen.size() == 1, qPrintable(f->boxes.seen.join(" / ")));
    QVERIFY2(f->boxes.seen.first().startsWith(box), qPrintable(f->boxes.seen.first()));
    QVERIFY2(f->boxes.seen.first().contains(action == "import" ? "Nothing was imported" : "Nothing was exported")
                 || f->boxes.seen.first().contains("Import stopped"),
             qPrintable(f->boxes.seen.first()));
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pulled.json"))));
}

void TestOperationFaults::failedReadThenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("read");    // the read the user asks for, which also opens its page
    QTest::addColumn<QString>("edit");  // a field the read fills
    QTest::addColumn<QString>("saved"); // a value saved to the device before
    QTest::addColumn<QString>("typed"); // typed after that, not saved
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("fault"); // the first attempt's silent device

    QTest::newRow("RK5277 General") << "RK5277" << Steps{"click:general_btn"} << "dataPollInterval_lineEdit"
                                    << "61" << "75" << "generalSave_btn" << "silent@get*1";
    QTest::newRow("RK4742 Application") << "RK4742" << Steps{"click:application_btn"} << "controlCenterNum1"
                                        << "+4915112345678" << "+4915199999999" << "applicationSave_btn"
                                        << "silent@get*1";
    QTest::newRow("RK5587 gateway Basic") << "RK5587" << Steps{"click:general_btn"} << "mudbusDescription_lineEdit"
                                          << "Energy meters hall 2" << "Pumps" << "mudbusBasicSave_btn"
                                          << "silent@get*1";
    // The LoRaWAN read's first register block, which the read cannot do
    // without.
    QTest::newRow("RK4442 LoRaWAN") << "RK4442" << Steps{"click:lorawan_btn"} << "ApplicationPort_lineedit" << "42"
                                    << "43" << "generalBasicSave_btn" << "silent@get:0x50*1";
    // Its page's read is a status read and then the settings read.
    QTest::newRow("RK44-D4 settings") << "RK44-D4" << Steps{"click:deviceSetting_btn"}
                                      << "loraReportingInterval_lineedit" << "20" << "25" << "deviceSettingSave_btn"
                                      << "silent@get:0x06*1";
}

// A page read that a silent device failed, read again at once once the
// device answers: one box, the first attempt's; the field shows what the
// device holds, from the second; and the status line, which said the save
// before, says that the first read failed, and no longer "Success" once the
// second has begun.
void TestOperationFaults::failedReadThenAgain()
{
    QFETCH(QString, model);
    QFETCH(Steps, read);
    QFETCH(QString, edit);
    QFETCH(QString, saved);
    QFETCH(QString, typed);
    QFETCH(QString, save);
    QFETCH(QString, fault);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    run(read);
    if (QTest::currentTestFailed())
        return;
    auto *field = f->child<QLineEdit>(qPrintable(edit));
    field->setText(saved);
    QTest::mouseClick(f->child<QPushButton>(qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(footer(), QStringLiteral("Success"));
    field->setText(typed);

    QVERIFY(d->addFault(fault));
    const int getsBefore = d->requestCount(SimFrame::Get);
    press(read);
    QVERIFY(failureSaid(1));
    QCOMPARE(f->boxes.seen.size(), 1);
    const QString box = f->boxes.seen.first();
    QVERIFY2(box.startsWith("Attention: Read ") && box.endsWith(" failed. The device did not answer."),
             qPrintable(box));
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));

    // At once: nothing waited for between the box and the press.
    d->clearFaults();
    const int getsFirst = d->requestCount(SimFrame::Get);
    press(read);
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(field->text(), saved);
    QVERIFY(footer() != "Success");
    // The device was asked by both attempts, the second after the first.
    QVERIFY(getsFirst > getsBefore);
    QVERIFY(d->requestCount(SimFrame::Get) > getsFirst);
}

void TestOperationFaults::readSilentFromTheLogin_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("read");   // the read the user asks for, which also opens its page
    QTest::addColumn<QString>("box");

    QTest::newRow("RK5277 General") << "RK5277" << Steps{"click:general_btn"}
                                    << "Attention: Read General failed. The device did not answer.";
    QTest::newRow("RK4442 LoRaWAN") << "RK4442" << Steps{"click:lorawan_btn"}
                                    << "Attention: Read LoRaWAN failed. The device did not answer.";
    QTest::newRow("RK5587 gateway") << "RK5587" << Steps{"click:general_btn"}
                                    << "Attention: Read Basic failed. The device did not answer.";
}

// A page read of a device silent from the login on: nothing of the read
// went out, and one box names the part that was not read, beside the
// serial page's notice.
void TestOperationFaults::readSilentFromTheLogin()
{
    QFETCH(QString, model);
    QFETCH(Steps, read);
    QFETCH(QString, box);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    f->boxes.seen.clear();
    const int getsBefore = d->requestCount(SimFrame::Get);
    f->timing.set(Timing::LinkReplyWait, 150);
    QVERIFY(d->addFault(QStringLiteral("silent")));
    press(read);
    QVERIFY(failureSaid(1));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("serialStatus_label"), kSilent);
    QCOMPARE(d->requestCount(SimFrame::Get), getsBefore);
}

void TestOperationFaults::readAgainWhileTheFirstWaits_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");
    QTest::addColumn<QString>("fetch");
    QTest::addColumn<int>("param");     // what the fetch asks the device for
    QTest::addColumn<QString>("edit");  // the field it fills ("": none looked at)

    const Steps p4{"click:general_btn"};
    QTest::newRow("RK44-P4 GPIO1 status") << "RK44-P4" << (p4 + Steps{"tab:tabWidget_4:2"}) << "p4GPIOFetch1_btn"
                                          << 0x10 << "p4GPIOStatus1_lineedit";
    QTest::newRow("RK44-P4 AI1 value") << "RK44-P4" << (p4 + Steps{"tab:tabWidget_4:3"}) << "p4AIFetch1_btn" << 0x2d
                                       << "p4AIStatus1_lineedit";
    QTest::newRow("RK44-P4 channel value") << "RK44-P4" << (p4 + Steps{"tab:tabWidget_4:1"}) << "p4ChannelFetch1_btn"
                                           << 0x57 << "";
    QTest::newRow("RK5587 channel value") << "RK5587" << Steps{"click:channel_btn"} << "modbusChannelFetch1_btn"
                                          << 0x57 << "";
}

// A value fetched with no busy window in the way, pressed again while the
// first fetch still waits for a silent device: the second press is the
// read the user wants. The first one's end says nothing, and the field
// shows the second's value.
void TestOperationFaults::readAgainWhileTheFirstWaits()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, fetch);
    QFETCH(int, param);
    QFETCH(QString, edit);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    run(open);
    if (QTest::currentTestFailed())
        return;
    f->boxes.seen.clear();
    const QString marker = QStringLiteral("not read");
    if (!edit.isEmpty())
        f->child<QLineEdit>(qPrintable(edit))->setText(marker);
    const int asked = d->requestCount(SimFrame::Get, param);
    QVERIFY(d->addFault(QStringLiteral("silent@get:0x%1*1").arg(param, 2, 16, QLatin1Char('0'))));
    press({"click:" + fetch});
    // The first fetch's request has reached the device, which keeps silent.
    QVERIFY(f->waitFor([&] { return d->requestCount(SimFrame::Get, param) > asked; }));
    press({"click:" + fetch});
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    QVERIFY(d->requestCount(SimFrame::Get, param) >= asked + 2);
    if (!edit.isEmpty())
        QVERIFY(f->child<QLineEdit>(qPrintable(edit))->text() != marker);
    QVERIFY(footer() != "Success");
}

void TestOperationFaults::readAgainWhileTheFirstIsLate_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");
    QTest::addColumn<QString>("fetch");
    QTest::addColumn<int>("param");       // what the fetch asks the device for
    QTest::addColumn<int>("index");       // its index byte
    QTest::addColumn<int>("otherIndex");  // an index whose value differs
    QTest::addColumn<QString>("edit");    // the field it fills

    const Steps p4{"click:general_btn"};
    QTest::newRow("RK44-P4 AI1 value") << "RK44-P4" << (p4 + Steps{"tab:tabWidget_4:3"}) << "p4AIFetch1_btn" << 0x2d
                                       << 1 << 2 << "p4AIStatus1_lineedit";
    QTest::newRow("RK44-P4 GPIO1 status") << "RK44-P4" << (p4 + Steps{"tab:tabWidget_4:2"}) << "p4GPIOFetch1_btn"
                                          << 0x10 << 1 << -1 << "p4GPIOStatus1_lineedit";
}

// The same, the first fetch's answer late but within the reply wait, and
// the value changed on the device meanwhile: the first fetch's value never
// shows, not even for a moment before the second's replaces it.
void TestOperationFaults::readAgainWhileTheFirstIsLate()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, fetch);
    QFETCH(int, param);
    QFETCH(int, index);
    QFETCH(int, otherIndex);
    QFETCH(QString, edit);

    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    run(open);
    if (QTest::currentTestFailed())
        return;
    auto *field = f->child<QLineEdit>(qPrintable(edit));
    // What the device holds now, fetched as a user does.
    field->clear();
    press({"click:" + fetch});
    QVERIFY(f->waitIdle());
    const QString first = field->text();
    QVERIFY(!first.isEmpty());
    f->boxes.seen.clear();
    // Emptied, so that whatever a fetch shows changes it.
    field->clear();
    QStringList shown;
    connect(field, &QLineEdit::textChanged, this, [&](const QString &text) { shown.append(text); });

    const QByteArray at(1, char(index));
    const QByteArray before = d->param(quint8(param), at);
    QByteArray after = otherIndex >= 0 ? d->param(quint8(param), QByteArray(1, char(otherIndex))) : before;
    if (otherIndex < 0)
        after[after.size() - 1] = char(after.at(after.size() - 1) ^ 1);
    QVERIFY(after != before);
    const int asked = d->requestCount(SimFrame::Get, param);
    // Late, and well within the reply wait.
    QVERIFY(d->addFault(QStringLiteral("slow=%1@get:0x%2*1")
                            .arg(Timing::ms(Timing::LinkReplyWait) / 3)
                            .arg(param, 2, 16, QLatin1Char('0'))));
    press({"click:" + fetch});
    // The first fetch's request has reached the device, which has its
    // answer ready; then the value changes, and the user asks again.
    QVERIFY(f->waitFor([&] { return d->requestCount(SimFrame::Get, param) > asked; }));
    d->setParam(quint8(param), after, at);
    press({"click:" + fetch});
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    // Both fetches were answered, the first one late.
    QCOMPARE(d->requestCount(SimFrame::Get, param), asked + 2);
    QCOMPARE(d->param(quint8(param), at), after);
    // The field went from empty to the second fetch's value at once.
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.last() != first);
    QVERIFY(!shown.last().isEmpty());
    QCOMPARE(field->text(), shown.last());
}

void TestOperationFaults::upgradeFailureNamesItsCause_data()
{
    QTest::addColumn<QString>("fault");  // "" none; "pull" the cable pulled once the begin was answered
    QTest::addColumn<bool>("badFile");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("gone");      // the serial page says the device is disconnected

    const QString begin =
        "Attention: Sorry,update failure:the device did not start the upgrade, or the connection to it was lost.";
    const QString transfer =
        "Attention: Sorry,update failure:the device stopped taking the image, or the connection to it was lost.";
    // The image's frames: the begin marker (+0), the image info (+1), its
    // one data frame (+2), the end marker (+3).
    QTest::newRow("device silent at the begin marker") << "silent@image*1" << false << begin << false;
    QTest::newRow("cable pulled at the begin marker") << "vanish@image*1" << false << begin << true;
    QTest::newRow("cable pulled while the port reopens") << "pull" << false << transfer << true;
    QTest::newRow("device silent at the image info") << "silent@image+1*1" << false << transfer << true;
    QTest::newRow("cable pulled at the image info") << "vanish@image+1*1" << false << transfer << true;
    // A data frame not answered is sent again: the device stays silent.
    QTest::newRow("device silent from the data frame on") << "silent@image+2" << false << transfer << true;
    QTest::newRow("cable pulled at the data frame") << "vanish@image+2*1" << false << transfer << true;
    QTest::newRow("device silent at the end marker") << "silent@image+3*1" << false << transfer << true;
    QTest::newRow("cable pulled at the end marker") << "vanish@image+3*1" << false << transfer << true;
    QTest::newRow("a file that is no image") << "" << true
                                             << "Attention: Sorry,update failure:the image file is not available!"
                                             << false;
}

// A cabled upgrade cut at each of its stages by a silent device or a pulled
// cable: one box, naming the device or the line; the device holds no whole
// image; the status line says that the upgrade failed. A file that is no image
// still names the file, and nothing reaches the device.
void TestOperationFaults::upgradeFailureNamesItsCause()
{
    QFETCH(QString, fault);
    QFETCH(bool, badFile);
    QFETCH(QString, box);
    QFETCH(bool, gone);

    // The pauses of a transfer, short; the port stays closed long enough
    // after the begin marker for the cable to be pulled then.
    f->timing.set(Timing::UpgradeReopenPause, 1000);
    f->timing.set(Timing::UpgradeEndPause, 50);
    f->timing.set(Timing::UpgradeDonePause, 50);
    f->timing.set(Timing::UpgradeFrameGap, 20);
    SettingsFile().setImageKey(TestImages::testKey());
    const QString image = dir.filePath(QStringLiteral("5277/RK5X77.bin"));
    if (badFile) {
        QDir().mkpath(QFileInfo(image).path());
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        file.close();
    } else {
        QVERIFY(TestImages::writeEnciphered(TestImages::controllerImage(100), image));
    }
    CabledDevice *d = f->connectCabled(QStringLiteral("RK5277"));
    QVERIFY(d);
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    f->boxes.seen.clear();
    if (!fault.isEmpty() && fault != "pull")
        QVERIFY(d->addFault(fault));

    // What the serial page says as the box shows.
    QString serialPageAtBox;
    AtFirstBox atBox([&] { serialPageAtBox = f->labelText("serialStatus_label"); });
    f->child<QLineEdit>("browse_lineedit")->setText(image);
    QTest::mouseClick(f->child<QPushButton>("upgradeFirmware_btn"), Qt::LeftButton);
    if (fault == "pull") {
        // Pulled once the begin marker was taken (the window's bar moves
        // on), in the pause while the port is closed to reopen.
        const auto *bar = KorvenaMainProbe::upgradeWnd(f->window)->findChild<QProgressBar *>("bar1");
        QVERIFY(bar);
        QVERIFY(f->waitFor([&] { return bar->value() >= 2; }));
        d->vanish();
    }
    QVERIFY(failureSaid(1));
    QVERIFY(f->waitIdle());
    if (gone) {
        f->waitFor([&] { return f->labelText("serialStatus_label") == kDisconnected; });
        QCOMPARE(f->labelText("serialStatus_label"), kDisconnected);
    }
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("serialStatus_label") == kDisconnected, gone);
    // The box and the serial page say the same: a line gone is not shown
    // as connected beside the box that says so.
    if (fault.startsWith("vanish") || fault == "pull")
        QVERIFY2(serialPageAtBox == kDisconnected, qPrintable(serialPageAtBox));
    QVERIFY(KorvenaMainProbe::upgradeWnd(f->window)->isHidden());
    QVERIFY2(f->footerSaysFailure(), qPrintable(footer()));
    // The device's own state: no whole image.
    QVERIFY(!d->imageComplete());
    if (badFile)
        QCOMPARE(d->requestCount(SimFrame::Image), 0);
    else
        QVERIFY(d->requestCount(SimFrame::Image) >= 1);
    if (fault.contains("@image*1") || fault.contains("+1*1") || fault == "pull")
        QCOMPARE(d->imageDataFrames(), 0);
}

void TestOperationFaults::upgradeProgressCountsWhatTheDeviceTook_data()
{
    QTest::addColumn<int>("pulledAt");   // the data frame the cable goes at
    // Before the first keep-alive, which would notice the line otherwise,
    // and after it.
    QTest::newRow("cable pulled at the 10th data frame") << 10;
    QTest::newRow("cable pulled at the 33rd data frame") << 33;
}

// The cable pulled during the image's data frames, which the device does
// not answer: the percentage counts the frames the device took, and the
// failure comes with the first frame that finds the line gone, not with a
// keep-alive the device cannot answer.
void TestOperationFaults::upgradeProgressCountsWhatTheDeviceTook()
{
    QFETCH(int, pulledAt);
    constexpr int kFrames = 40;
    constexpr int kChunk = 1000;  // the RK5277's data frame
    f->timing.set(Timing::UpgradeEndPause, 50);
    f->timing.set(Timing::UpgradeDonePause, 50);
    f->timing.set(Timing::UpgradeFrameGap, 5);
    SettingsFile().setImageKey(TestImages::testKey());
    const QString image = dir.filePath(QStringLiteral("5277/RK5X77.bin"));
    QVERIFY(TestImages::writeEnciphered(TestImages::controllerImage(kFrames * kChunk), image));
    CabledDevice *d = f->connectCabled(QStringLiteral("RK5277"));
    QVERIFY(d);
    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    f->boxes.seen.clear();
    // The begin marker and the image info come first.
    QVERIFY(d->addFault(QStringLiteral("vanish@image+%1*1").arg(pulledAt + 1)));

    auto *bar = KorvenaMainProbe::upgradeWnd(f->window)->findChild<QProgressBar *>("bar1");
    QVERIFY(bar);
    int shownMost = 0;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { shownMost = qMax(shownMost, value); });
    f->child<QLineEdit>("browse_lineedit")->setText(image);
    QTest::mouseClick(f->child<QPushButton>("upgradeFirmware_btn"), Qt::LeftButton);
    QVERIFY(failureSaid(1));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Sorry,update failure:the device stopped taking the image, or the "
                                        "connection to it was lost."});
    const int taken = d->imageDataFrames();
    QCOMPARE(taken, pulledAt - 1);
    // A frame written before the simulator closed the line left on a line
    // that was there and may count (the frame it went at, and on a loaded
    // machine one or two more); the keep-alive thirty frames on, which
    // noticed a line gone before, is far beyond that.
    QVERIFY2(shownMost <= (taken + 3) * 100 / kFrames,
             qPrintable(QStringLiteral("%1 %, the device took %2 of %3 frames").arg(shownMost).arg(taken).arg(kFrames)));
    QVERIFY(!d->imageComplete());
}

void TestOperationFaults::failedPartSendsNothingAfterItsBox_data()
{
    QTest::addColumn<bool>("import");
    QTest::newRow("RK44-D4 import, the device silent from a GET on") << true;
    QTest::newRow("RK44-D4 export, the device silent from a GET on") << false;
}

// An import or an export whose first reads a silent device fails: the box
// says so, and the device hears nothing more of the operation after the GET
// it left unanswered, not even of the read queued behind it: the worker took
// the operation back as the GET failed. The marker sent afterwards is the
// next thing the device hears.
void TestOperationFaults::failedPartSendsNothingAfterItsBox()
{
    QFETCH(bool, import);
    CabledDevice *d = f->connectCabled(QStringLiteral("RK44-D4"));
    QVERIFY(d);
    QString path;
    if (import) {
        path = exportFile();
        QVERIFY(!path.isEmpty());
        // A new connection has read nothing yet: the import reads first.
        QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    }
    f->boxes.seen.clear();
    // A silent device's wait, run out soon.
    f->timing.set(Timing::LinkReplyWait, 300);
    d->clearLog();
    QVERIFY(d->addFault(QStringLiteral("silent@get")));

    QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
    if (import) {
        clickImport(path);
    } else {
        f->files.next << dir.filePath(QStringLiteral("silent.json"));
        f->child<QPushButton>("exportConfig_btn")->click();
    }
    QVERIFY(failureSaid(1));
    d->clearFaults();
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.first().endsWith(import ? "Nothing was imported." : "Nothing was exported."),
             qPrintable(f->boxes.seen.first()));
    // The first read's login and its first GET, unanswered; then the
    // marker's login alone.
    const QStringList heads = requestHeads(d);
    QCOMPARE(heads.size(), 3);
    QCOMPARE(heads.at(0), QStringLiteral("in 01"));
    QVERIFY2(heads.at(1).startsWith(QLatin1String("in 04")), qPrintable(heads.join(", ")));
    QCOMPARE(heads.at(2), QStringLiteral("in 01"));
}

QTEST_MAIN(TestOperationFaults)
#include "tst_operationfaults.moc"
