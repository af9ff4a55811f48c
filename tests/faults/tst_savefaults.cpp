// Every save that writes to a device, through the real window and the real
// worker, with the simulated device refusing the save's first SET, leaving
// it unanswered, or losing its line at it: the device's own settings read
// back from the simulator are those it held before (or differ only where a
// row names it), nothing after the failed SET is sent, and the window says
// which setting failed and never shows a good save. One connected window per
// model serves its rows; a lost line is connected again for the next row.
//
// Also the saves of a page whose read failed or still runs, and the NFC
// sensor's Write and the LoRaWAN Apply over the reader when the sensor
// refuses the password, leaves a write unanswered or loses the tag.
//
// And the answers that belong to no request: a frame of another kind where a
// SET's answer belongs, an answer that comes after its read gave up (the
// save after it writes what the user typed), a save that stops after some of
// its writes were taken (the box says so), and noise on the NFC reader's
// line (the Write or Read tried again at once works).

#include "tests/support/devicelog.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/errorreports.h"
#include "dialogs/waitingwnd.h"
#include "sim/sensorimage.h"
#include "link/timingpolicy.h"
#include "link/nfcimage.h"
#include "link/qdvp.h"
#include "worker/dvpthread.h"
#include "pages/commands/core/commandfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kPassword[] = "123456";
const QString kWrittenBefore = QStringLiteral(" The settings before it were written to the device.");
// A SET that reached the device whole and got no answer of its own.
const QString kPasswordMayHold = QStringLiteral(
    "The device did not answer the new password, which reached it whole: it may hold it. If the device refuses the "
    "old password at the next connection, connect with the new one.");
const QString kMayHold = QStringLiteral(" The device did not answer that setting, which reached it whole: it may hold "
                                        "the new value. Read the page again to see what the device holds.");
const QString kUnread = QStringLiteral("Attention: The settings shown were not read from the device: the read failed "
                                       "or has not ended. Nothing was saved. Open the page again to read them.");

// What a step of a row does: "click:<button>", "tab:<tab widget>:<index>",
// "set:<edit>=<text>", "pick:<combo>=<item text>", "check:<box>",
// "open:<command file>" (the commands page's Open, answered with a one-command
// file written for the row).
using Steps = QStringList;

QStringList changedKeys(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList keys;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            keys << it.key();
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            keys << it.key();
    }
    return keys;
}

int setCount(const CabledDevice *device)
{
    return device->requestCount(SimFrame::Set);
}

} // namespace

class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();

    void failedSetIsNeverAGoodSave_data();
    void failedSetIsNeverAGoodSave();

    void connectionClockRefused_data();
    void connectionClockRefused();

    void halfReadTabSendsNothing_data();
    void halfReadTabSendsNothing();
    void readStillRunningSendsNothing();

    void nfcWriteStaysUntilWritten_data();
    void nfcWriteStaysUntilWritten();

    void halfDoneSaveSaysWhatItWrote_data();
    void halfDoneSaveSaysWhatItWrote();
    void lateAnswerCostsOnlyItsRead_data();
    void lateAnswerCostsOnlyItsRead();
    void readerNoiseThenRetryAtOnce_data();
    void readerNoiseThenRetryAtOnce();
    void sensorWriteRefusedByTheHeldImage();
    void gpioSaveWithItsCounterReadRefused();

private:
    // The window connected to a device of the model, kept over the rows of
    // that model; a new one for another model or after a lost line.
    CabledDevice *connectedTo(const QString &model);
    void run(const Steps &steps);
    QWidget *widget(const QString &name) { return TestSupport::child<QWidget>(f->window, qPrintable(name)); }
    void dropWindow();

    std::unique_ptr<WindowFixture> f;
    CabledDevice *device = nullptr;
    QString model;
    // The fault the running row armed.
    QString armedFault;
    QTemporaryDir files;
};

void TestSaveFaults::cleanup()
{
    if (!device)
        return;
    // A row that stopped half-way leaves no fault armed and no line lost for
    // the next one.
    device->clearFaults();
    // A frame of another kind where an answer belongs is a reply no request
    // took: what the line carries is doubtful from then on, and the program
    // asks the device again. The next row starts on a new connection, a
    // clean line.
    const bool strayOnTheLine = armedFault.startsWith(QLatin1String("reply-kind"));
    armedFault.clear();
    if (QTest::currentTestFailed() || strayOnTheLine) {
        device->comeBack();
        if (!f->connectCabled(device, kPassword))
            model.clear();
    }
}

void TestSaveFaults::cleanupTestCase()
{
    dropWindow();
}

void TestSaveFaults::dropWindow()
{
    f.reset();
    device = nullptr;
    model.clear();
}

CabledDevice *TestSaveFaults::connectedTo(const QString &wanted)
{
    if (f && model == wanted && device && f->labelText("serialStatus_label") == " Serial port is connected.")
        return device;
    dropWindow();
    f.reset(new WindowFixture);
    // An unanswered SET is given up after a second, grown with the tests'
    // bounds: 600 ms was outlasted by a busy machine's answers, the
    // fixture's 2 s made the rows' silent and late answers cost the test
    // more than its limit allows on a busy machine.
    f->timing.set(Timing::LinkReplyWait, TestTime::ms(1000));
    device = f->connectCabled(wanted);
    if (device)
        model = wanted;
    return device;
}

void TestSaveFaults::run(const Steps &steps)
{
    for (const QString &step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("click")) {
            QTest::mouseClick(TestSupport::child<QPushButton>(f->window, qPrintable(rest)), Qt::LeftButton);
            QVERIFY(f->waitIdle());
        } else if (kind == QLatin1String("tab")) {
            auto *tabs = TestSupport::child<QTabWidget>(f->window, qPrintable(rest.section(QLatin1Char(':'), 0, 0)));
            const int index = rest.section(QLatin1Char(':'), 1).toInt();
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
            QVERIFY(f->waitIdle());
            QCOMPARE(tabs->currentIndex(), index);
        } else if (kind == QLatin1String("tabof")) {
            // The tab that holds a widget, wherever the model put it.
            auto *tabs = TestSupport::child<QTabWidget>(f->window, qPrintable(rest.section(QLatin1Char(':'), 0, 0)));
            QWidget *inside = widget(rest.section(QLatin1Char(':'), 1));
            int index = -1;
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(inside))
                    index = i;
            }
            QVERIFY2(index >= 0, qPrintable(step));
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
            QVERIFY(f->waitIdle());
            QCOMPARE(tabs->currentIndex(), index);
        } else if (kind == QLatin1String("set")) {
            auto *edit = qobject_cast<QLineEdit *>(widget(rest.section(QLatin1Char('='), 0, 0)));
            QVERIFY2(edit, qPrintable(step));
            edit->setText(rest.section(QLatin1Char('='), 1));
        } else if (kind == QLatin1String("pick")) {
            auto *combo = qobject_cast<QComboBox *>(widget(rest.section(QLatin1Char('='), 0, 0)));
            QVERIFY2(combo, qPrintable(step));
            const int index = combo->findText(rest.section(QLatin1Char('='), 1));
            QVERIFY2(index >= 0, qPrintable(step));
            combo->setCurrentIndex(index);
        } else if (kind == QLatin1String("check")) {
            auto *box = qobject_cast<QCheckBox *>(widget(rest));
            QVERIFY2(box, qPrintable(step));
            box->click();
        } else if (kind == QLatin1String("open")) {
            // A plan of one command, as a user keeps it in a file.
            QVariantList plan;
            for (int row = 0; row < 8; ++row)
                plan << QVariantMap();
            plan[0] = QVariantMap{{"if_cbx", QVariantMap{{"index", 3}, {"inputLevel", 1}, {"continueForSec", "0"}}},
                                  {"then1_cbx", QVariantMap{{"index", 4}, {"level", 0}, {"duration", "1000"}}}};
            const QString path = files.filePath(rest);
            QVERIFY(CommandFiles::writeDatFile(path, plan));
            f->files.next << path;
            QTest::mouseClick(TestSupport::child<QPushButton>(f->window, "openFromFile_btn"), Qt::LeftButton);
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
}

void TestSaveFaults::failedSetIsNeverAGoodSave_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");      // the page opened and read, the value typed
    QTest::addColumn<QString>("save");    // the save button
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("boxes");  // what the window says, in order
    QTest::addColumn<QStringList>("mayChange");  // settings the SETs before the failed one may write

    struct Save {
        const char *name;
        const char *model;
        Steps open;
        const char *save;
        const char *box;           // on a failed first SET
        const char *refusedSet;    // the SET whose refusal is this row's (empty: the first)
        QStringList changedBefore; // what the SETs before that one wrote
        QStringList asked = {};    // the page's question before it writes, answered OK
    };
    const QList<Save> saves = {
        {"General", "RK5277", {"click:general_btn", "set:dataPollInterval_lineEdit=61"}, "generalSave_btn",
         "Set Data Polling Interval failed.", "", {}},
        {"General password", "RK5277",
         {"click:general_btn", "check:changePwd_cb", "set:oldPwd_lineEdit=123456", "set:newPwd_lineEdit=654321",
          "set:reNewPwd_lineEdit=654321"},
         "generalSave_btn", "Password Error", "@0x11", {}},
        {"SMS", "RK4742", {"click:application_btn", "set:regularlyReport_lineedit=1000"}, "applicationSave_btn",
         "Set Application failed.", "", {}},
        {"gateway Basic", "RK5587", {"click:general_btn", "tab:tabWidget_3:0", "set:mudbusDescription_lineEdit=Energy meters hall 2"},
         "mudbusBasicSave_btn", "Set MQTT Settings failed.", "", {}},
        {"gateway RS485", "RK5587", {"click:general_btn", "tab:tabWidget_3:1", "pick:rs485BaudRate_cbx=19200"},
         "rs485Save_btn", "Set RS485 Settings failed.", "", {}},
        {"gateway RS232", "RK5587",
         {"click:general_btn", "tab:tabWidget_3:2", "set:rs232KeepAliveInterval_lineeedit=61"}, "rs232Save_btn",
         "Set RS232 Settings failed.", "", {}},
        {"Modbus channels", "RK5587", {"click:channel_btn", "set:executionInterval_lineedit=500"},
         "modbusChannelSave_btn", "Set Modbus Settings failed.", "", {}},
        {"RK44-P4 Basic", "RK44-P4", {"click:general_btn", "tab:tabWidget_4:0", "set:p4ReportInterval_lineedit=61"},
         "p4BasicSave_btn", "Set Digital Output failed.", "", {}},
        {"RK44-P4 GPIO", "RK44-P4", {"click:general_btn", "tab:tabWidget_4:2"}, "p4GPIOSave_btn",
         "Set GPIO 1 failed.", "", {}},
        {"RK44-P4 serial", "RK44-P4", {"click:general_btn", "tab:tabWidget_4:1"}, "modbusChannelSave_btn_2",
         "Set Serial failed.", "", {}},
        {"RK44-P4 AI", "RK44-P4", {"click:general_btn", "tab:tabWidget_4:3"}, "p4AISave_btn",
         "Set Analog Input failed.", "", {}},
        {"LoRaWAN Basic", "RK4442", {"click:lorawan_btn", "tab:tabWidget_2:0", "set:ApplicationPort_lineedit=42"},
         "generalBasicSave_btn", "Set Device EUI failed.", "", {}},
        {"LoRaWAN Advanced", "RK4442", {"click:lorawan_btn", "tab:tabWidget_2:2", "set:txPower_lineedit=10"},
         "generalJTNSave_btn", "Set TXPower failed.", "", {}},
        {"LoRaWAN channels", "RK4442", {"click:lorawan_btn", "tab:tabWidget_2:1", "set:frequency3_lineedit=867.1"},
         "generalChannelSave_btn", "Set Channel failed.", "", {}},
        {"LoRaWAN region", "RK4442", {"click:lorawan_btn", "tab:tabWidget_2:1", "pick:supportFre_cbx=IN865"},
         "generalChannelSave_btn", "Set Support Frequency failed.", "@0x75", {"lora"},
         {"Attention: To make changes of frequency take effect，the module will automatically reset."}},
        {"RK44-D4 settings", "RK44-D4", {"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=20"},
         "deviceSettingSave_btn", "Set Reporting Interval failed.", "", {}},
        {"commands", "RK4742", {"click:setting_btn", "click:readFromDevice_btn", "open:plan.dat"},
         "saveToDevice_btn", "Set command failed.", "", {}},
    };
    const struct {
        const char *name;
        const char *fault;
        bool unanswered;   // the SET went whole on a port that stayed, and no answer of it came
        bool stray;        // a reply of another kind came where its answer belongs
    } faults[] = {
        {"refused", "refuse-set%1*1", false, false},
        {"unanswered", "silent@set%1", true, false},
        {"cable pulled", "vanish@set%1*1", false, false},
        // The device does not take the SET and a frame of another kind
        // comes where its answer belongs: for all the line tells, it may
        // have taken it. That frame copies no answer the line carried: the
        // box says what came, right after its own text, and never that the
        // line repeats.
        {"a login reply instead", "reply-kind=0x81@set%1*1", true, true},
        {"a GET reply instead", "reply-kind=0x84@set%1*1", true, true},
    };
    for (const Save &s : saves) {
        for (const auto &fault : faults) {
            QString faultText = QLatin1String(fault.fault);
            // A refusal takes a bare id; the other faults a request.
            QString at = QLatin1String(s.refusedSet);
            if (!at.isEmpty() && faultText.startsWith(QLatin1String("refuse-set")))
                faultText = faultText.arg(at);
            else if (!at.isEmpty())
                faultText = faultText.arg(QStringLiteral(":") + at.mid(1));
            else
                faultText = faultText.arg(QString());
            QString box = QString::fromLatin1(s.box);
            if (fault.stray && box != QLatin1String("Password Error"))
                box += QLatin1Char(' ') + QLatin1String(ErrorReports::kOtherKindText);
            // Writes the device took before the failed one are said.
            box += s.changedBefore.isEmpty() ? QString() : kWrittenBefore;
            // A new password the device may hold is said as such.
            if (fault.unanswered)
                box = box == QLatin1String("Password Error") ? kPasswordMayHold : box + kMayHold;
            QStringList boxes = s.asked;
            boxes << QStringLiteral("Attention: ") + box;
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(s.name), QLatin1String(fault.name))))
                << s.model << s.open << s.save << faultText << boxes << s.changedBefore;
        }
    }
}

void TestSaveFaults::failedSetIsNeverAGoodSave()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, save);
    QFETCH(QString, fault);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, mayChange);

    QVERIFY(connectedTo(model));
    run(open);
    if (QTest::currentTestFailed())
        return;
    f->boxes.seen.clear();
    // The footer as an earlier good save left it: the failure takes it away.
    TestSupport::child<QLabel>(f->window, "actionStatus")->setText(QStringLiteral("Success"));
    const QMap<QString, QByteArray> before = device->settingsSnapshot();
    const int setsBefore = setCount(device);
    armedFault = fault;
    QVERIFY(device->addFault(fault));

    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitIdle());

    // The failed setting is named, last; nothing looks like a good save.
    QCOMPARE(f->boxes.seen, boxes);
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    // The device holds what it held, but what the SETs before the failed one
    // wrote; none after it was sent.
    device->clearFaults();
    const QStringList changed = changedKeys(before, device->settingsSnapshot());
    for (const QString &key : changed)
        QVERIFY2(mayChange.contains(key), qPrintable("changed: " + changed.join(", ")));
    QCOMPARE(device->requestCount(SimFrame::FactoryReset), 0);
    if (mayChange.isEmpty())
        QCOMPARE(setCount(device) - setsBefore, 1);

    if (fault.startsWith(QLatin1String("vanish"))) {
        // The line comes back, and the user connects again.
        device->comeBack();
        QVERIFY(f->connectCabled(device, kPassword));
    }
}

void TestSaveFaults::connectionClockRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    QTest::newRow("refused") << "refuse-set@0x0b*1" << "Attention: Set Device Time failed.";
    QTest::newRow("unanswered") << "silent@set:0x0b*1" << "Attention: Set Device Time failed." + kMayHold;
}

// The clock of a controller that keeps one is set as the connection starts:
// a refused or unanswered clock is said, and the device keeps its own.
void TestSaveFaults::connectionClockRefused()
{
    QFETCH(QString, fault);
    QFETCH(QString, box);
    dropWindow();
    f.reset(new WindowFixture);
    f->timing.set(Timing::LinkReplyWait, TestTime::ms(1000));
    CabledDevice *rk = f->sim->addCabledDevice("RK4742");
    QVERIFY(rk);
    rk->setPassword(kPassword);
    QVERIFY(rk->addFault(fault));
    const QByteArray clockBefore = rk->settingsSnapshot().value("clock");
    QVERIFY(f->connectCabled(rk, kPassword));
    QVERIFY(f->waitIdle());
    QCOMPARE(rk->requestCount(SimFrame::Set, 0x0b), 1);
    QCOMPARE(rk->settingsSnapshot().value("clock"), clockBefore);
    QCOMPARE(f->boxes.seen, QStringList{box});
    dropWindow();
}

void TestSaveFaults::halfReadTabSendsNothing_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");
    QTest::addColumn<QString>("fault");   // the read's fault
    QTest::addColumn<QString>("save");
    QTest::addColumn<Steps>("again");     // the read that ends well
    QTest::addColumn<Steps>("typed");     // after the failed read, before the save

    QTest::newRow("gateway RS485, its read refused") << "RK5587" << Steps{"click:general_btn"}
                                                      << "refuse-get@0x03*1" << "rs485Save_btn"
                                                      << Steps{"tab:tabWidget_3:1"} << Steps{};
    QTest::newRow("gateway RS232, its read unanswered") << "RK5587" << Steps{"click:general_btn"}
                                                         << "silent@get:0x03*1" << "rs232Save_btn"
                                                         << Steps{"tab:tabWidget_3:2"} << Steps{};
    QTest::newRow("RK44-P4 serial, its read refused") << "RK44-P4" << Steps{"click:general_btn"}
                                                       << "refuse-get@0x03*1" << "modbusChannelSave_btn_2"
                                                       << Steps{"tab:tabWidget_4:1"} << Steps{};
    // What was not read is said before the typing is judged.
    QTest::newRow("RK44-P4 serial, its read refused, a poll interval no rule takes typed")
        << "RK44-P4" << Steps{"click:general_btn"} << "refuse-get@0x03*1" << "modbusChannelSave_btn_2"
        << Steps{"tab:tabWidget_4:1"} << Steps{"set:p4SerialDataPollInterval_lineedit=x"};
    QTest::newRow("RK44-P4 basic, its read refused, a report interval no rule takes typed")
        << "RK44-P4" << Steps{"click:general_btn"} << "refuse-get@0x28*1" << "p4BasicSave_btn"
        << Steps{"tab:tabWidget_4:0"} << Steps{"set:p4ReportInterval_lineedit=x"};
    QTest::newRow("Modbus channels, polling read refused") << "RK5587" << Steps{} << "refuse-get@0x30*1"
                                                            << "modbusChannelSave_btn" << Steps{"click:channel_btn"}
                                                            << Steps{};
    QTest::newRow("RK44-D4 settings, a read refused") << "RK44-D4" << Steps{} << "refuse-get@0x52*1"
                                                       << "deviceSettingSave_btn" << Steps{"click:deviceSetting_btn"}
                                                       << Steps{};
    QTest::newRow("General, APN read refused") << "RK5277" << Steps{} << "refuse-get@0x33*1" << "generalSave_btn"
                                               << Steps{"click:general_btn"} << Steps{};
}

// A read that failed on the way leaves its tab showing zeros or the form's
// own values: its Save says so and sends nothing; once a read ends well the
// same Save writes.
void TestSaveFaults::halfReadTabSendsNothing()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, fault);
    QFETCH(QString, save);
    QFETCH(Steps, again);
    QFETCH(Steps, typed);

    QVERIFY(connectedTo(model));
    run(open);
    QVERIFY(device->addFault(fault));
    run(again);
    device->clearFaults();
    run(typed);
    f->boxes.seen.clear();
    f->requests.clear();
    const int setsBefore = setCount(device);
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QCOMPARE(f->boxes.seen, QStringList{kUnread});
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(setCount(device), setsBefore);

    // Read again, and the save goes out.
    f->boxes.seen.clear();
    run(again);
    f->requests.clear();
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QVERIFY(setCount(device) > setsBefore);
}

// The serial gateway is slow: while the RS485 tab's read still runs the tab
// shows the form's own values, and a save then (should the busy window not
// hold the user back) sends nothing.
void TestSaveFaults::readStillRunningSendsNothing()
{
    QVERIFY(connectedTo("RK5587"));
    run({"click:general_btn"});
    QVERIFY(device->addFault("slow=1500@get:0x03*1"));
    QTabBar *bar = TestSupport::child<QTabWidget>(f->window, "tabWidget_3")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    QVERIFY(f->waitFor([&] { return f->worker()->isBusy(); }));
    f->boxes.seen.clear();
    const int setsBefore = setCount(device);
    QVERIFY(QMetaObject::invokeMethod(f->window, "on_rs485Save_btn_clicked"));
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QCOMPARE(f->boxes.seen.last(), kUnread);
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QCOMPARE(setCount(device), setsBefore);
    device->clearFaults();
}

void TestSaveFaults::nfcWriteStaysUntilWritten_data()
{
    QTest::addColumn<QString>("write");    // "sensor" (the settings' Write) or "lorawan" (the LoRaWAN page's Write)
    QTest::addColumn<QString>("fault");    // the reader's or sensor's fault; "dialog closed": none typed
    QTest::addColumn<QString>("box");      // the last box, or empty
    QTest::addColumn<bool>("untouched");   // the sensor surely kept its settings
    QTest::addColumn<bool>("closedLate");  // the dialog asked again is closed once the window has the write's end

    const QString notWritten = "Attention: The settings were not written to the sensor. Press Write to write them.";
    const QString loraNotWritten =
        "Attention: The LoRaWAN settings were not written to the sensor. Press Write to write them.";
    const QString failed = "Attention: Failed to write.";
    // The sensor stores the settings before it answers.
    const QString unanswered = "Attention: The sensor did not answer the write. It had the whole settings and may "
                               "hold them: read the sensor again to see what it holds.";
    // The check before writing found no tag: nothing was written.
    const QString noTag =
        "Attention: Please put the NFC antenna close to the NFC reader. Nothing was written to the sensor.";
    QTest::newRow("sensor: wrong password, then the dialog closed") << "sensor" << "wrongPassword" << notWritten
                                                                    << true << false;
    // The user takes a while: the rejected write's end comes while the
    // dialog asked again shows.
    QTest::newRow("sensor: wrong password, then the dialog closed late")
        << "sensor" << "wrongPassword" << notWritten << true << true;
    QTest::newRow("sensor: the dialog closed") << "sensor" << "dialog closed" << notWritten << true << false;
    // The sensor may have taken the data part it never confirmed: the
    // outcome is unknown, and it is not shown as a good one.
    QTest::newRow("sensor: no final reply") << "sensor" << "noFinalReply" << unanswered << false << false;
    QTest::newRow("sensor: tag removed mid-write") << "sensor" << "tagRemovedMidWrite" << failed << true << false;
    QTest::newRow("sensor: no tag") << "sensor" << "noTag" << noTag << true << false;
    QTest::newRow("LoRaWAN: wrong password, then the dialog closed") << "lorawan" << "wrongPassword"
                                                                     << loraNotWritten << true << false;
    QTest::newRow("LoRaWAN: wrong password, then the dialog closed late")
        << "lorawan" << "wrongPassword" << loraNotWritten << true << true;
    QTest::newRow("LoRaWAN: the dialog closed") << "lorawan" << "dialog closed" << loraNotWritten << true << false;
    QTest::newRow("LoRaWAN: no final reply") << "lorawan" << "noFinalReply" << unanswered << false << false;
    QTest::newRow("LoRaWAN: no tag") << "lorawan" << "noTag" << noTag << true << false;
}

// Over the reader, Save keeps the settings and Write (on either page) writes
// them.
// A write that did not reach the sensor leaves the button and the settings
// for the next try, and says so; a good write then takes the button away.
void TestSaveFaults::nfcWriteStaysUntilWritten()
{
    QFETCH(QString, write);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(bool, untouched);
    QFETCH(bool, closedLate);

    dropWindow();
    f.reset(new WindowFixture);
    // The reader's answer time, which a tag taken away runs out at every
    // look for it: a second, grown with the tests' bounds.
    f->timing.set(Timing::ReaderReadWait, TestTime::ms(1000));
    const bool sensor = write == QLatin1String("sensor");
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    const char *button = sensor ? "nfcWriteDevSetting_btn" : "loraApply_btn";
    if (sensor) {
        run({"click:deviceSetting_btn", "set:loraReportingInterval_lineedit=20"});
        QTest::mouseClick(TestSupport::child<QPushButton>(f->window, "deviceSettingSave_btn"), Qt::LeftButton);
    } else {
        run({"click:lorawan_btn", "tabof:tabWidget_2:ApplicationPort_lineedit", "set:ApplicationPort_lineedit=42"});
        QTest::mouseClick(TestSupport::child<QPushButton>(f->window, "generalBasicSave_btn"), Qt::LeftButton);
    }
    QVERIFY(f->waitIdle());
    QVERIFY(!TestSupport::child<QPushButton>(f->window, button)->isHidden());
    f->boxes.seen.clear();
    // The footer as an earlier good save left it: the failure takes it away.
    TestSupport::child<QLabel>(f->window, "actionStatus")->setText(QStringLiteral("Success"));
    const QByteArray before = reader->device()->image().paramBlock();
    // The worker's ends of the write, heard after the window's own row.
    int writesEnded = 0;
    const QMetaObject::Connection ends = connect(f->worker(), &dvpThread::requestDone, this, [&](int kind, bool) {
        if (kind == ACCESS_WRITE_SENSOR_SETTINGS || kind == ACCESS_WRITE_LORAWAN)
            ++writesEnded;
    });

    if (fault == QLatin1String("dialog closed")) {
        f->password.pressClose();
    } else {
        QVERIFY(reader->device()->setFault(fault));
        f->password.enter(kPassword);
        // A rejected password brings the dialog back: closed then, at once
        // or once the window has had the rejected write's end.
        if (fault == QLatin1String("wrongPassword") && closedLate)
            f->password.pressCloseWhen([&] { return writesEnded > 0; });
        else if (fault == QLatin1String("wrongPassword"))
            f->password.pressClose();
    }
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, button), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QCOMPARE(f->boxes.seen.last(), box);
    // A box that names the button names it by its caption.
    const QString caption = TestSupport::child<QPushButton>(f->window, button)->text();
    if (box.contains("Press "))
        QVERIFY2(box.contains("Press " + caption + " "), qPrintable(caption));
    QVERIFY(!TestSupport::child<QPushButton>(f->window, button)->isHidden());
    disconnect(ends);
    if (closedLate)
        QCOMPARE(writesEnded, 1);
    // A write the user called off did not fail; one the sensor or the
    // reader failed says so, however late the dialog asked again closed.
    // One the sensor took whole and never answered did not fail either: the
    // footer says that.
    if (fault == QLatin1String("dialog closed"))
        QVERIFY(f->labelText("actionStatus").isEmpty());
    else if (fault == QLatin1String("noFinalReply"))
        QCOMPARE(f->labelText("actionStatus"), QString(ErrorReports::kTakenUnansweredStatus));
    else
        QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    reader->device()->clearFaults();
    reader->device()->setTagPresent(true);
    if (untouched)
        QCOMPARE(reader->device()->image().paramBlock(), before);
    // A sensor that had the whole settings and never answered stored them,
    // as its box says it may have.
    if (box.contains("may hold them")) {
        if (sensor)
            QCOMPARE(reader->device()->image().reportInterval(), quint16(20 * 60));
        else
            QCOMPARE(reader->device()->image().loraRegister(92), quint8(42));
    }

    // The next Write takes them, and the button goes.
    f->boxes.seen.clear();
    f->password.enter(kPassword);
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, button), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QVERIFY(f->waitFor([&] { return TestSupport::child<QPushButton>(f->window, button)->isHidden(); }));
    if (sensor)
        QCOMPARE(reader->device()->image().reportInterval(), quint16(20 * 60));
    else
        QCOMPARE(reader->device()->image().loraRegister(92), quint8(42));
    dropWindow();
}

void TestSaveFaults::halfDoneSaveSaysWhatItWrote_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("sets");              // the SETs sent, the failed one last
    QTest::addColumn<QStringList>("written");   // settings the SETs before it changed

    // ReTx is the 6th of the 13 register writes: TX power, the join delay,
    // both receive delays and the join trials are on the device then.
    QTest::newRow("LoRaWAN Advanced, ReTx refused") << "RK4442"
                                                    << Steps{"click:lorawan_btn", "tab:tabWidget_2:2",
                                                             "set:txPower_lineedit=10"}
                                                    << "generalJTNSave_btn" << "refuse-set+5*1"
                                                    << "Set ReTx failed." + kWrittenBefore << 6
                                                    << QStringList{"lora"};
    QTest::newRow("LoRaWAN Advanced, ReTx unanswered") << "RK4442"
                                                       << Steps{"click:lorawan_btn", "tab:tabWidget_2:2",
                                                                "set:txPower_lineedit=11"}
                                                       << "generalJTNSave_btn" << "silent@set+5*1"
                                                       << "Set ReTx failed." + kWrittenBefore + kMayHold << 6
                                                       << QStringList{"lora"};
    // The calibration is the 3rd of the RK44-D4's 4 SETs, after the
    // reporting interval and the auto report.
    QTest::newRow("RK44-D4 settings, calibration refused") << "RK44-D4"
                                                           << Steps{"click:deviceSetting_btn",
                                                                    "set:loraReportingInterval_lineedit=25"}
                                                           << "deviceSettingSave_btn" << "refuse-set+2*1"
                                                           << "Set Calibration failed." + kWrittenBefore << 3
                                                           << QStringList{"28"};
    // The first write failing: nothing before it to tell.
    QTest::newRow("RK44-D4 settings, the first refused") << "RK44-D4"
                                                         << Steps{"click:deviceSetting_btn",
                                                                  "set:loraReportingInterval_lineedit=15"}
                                                         << "deviceSettingSave_btn" << "refuse-set*1"
                                                         << "Set Reporting Interval failed." << 1 << QStringList();
}

// A save that stops after the device took some of its writes leaves those
// on the device: the box names the failed setting and says so.
void TestSaveFaults::halfDoneSaveSaysWhatItWrote()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(QString, save);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(int, sets);
    QFETCH(QStringList, written);

    QVERIFY(connectedTo(model));
    run(open);
    if (QTest::currentTestFailed())
        return;
    f->boxes.seen.clear();
    // The footer as an earlier good save left it: the failure takes it away.
    TestSupport::child<QLabel>(f->window, "actionStatus")->setText(QStringLiteral("Success"));
    const QMap<QString, QByteArray> before = device->settingsSnapshot();
    const int setsBefore = setCount(device);
    armedFault = fault;
    QVERIFY(device->addFault(fault));
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + box});
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    device->clearFaults();
    QCOMPARE(setCount(device) - setsBefore, sets);
    QStringList changed = changedKeys(before, device->settingsSnapshot());
    changed.sort();
    QCOMPARE(changed, written);
}

void TestSaveFaults::lateAnswerCostsOnlyItsRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");     // the page opened and read
    QTest::addColumn<Steps>("read");     // the read that meets the late answer, and reads again later
    QTest::addColumn<QString>("late");   // the GET of that read the device answers late
    QTest::addColumn<QString>("edit");   // "<edit>=<text>", typed once the page was read again
    QTest::addColumn<QString>("save");
    QTest::addColumn<QStringList>("mayChange");   // settings the save may change on the device

    QTest::newRow("RK4487 LoRaWAN Advanced") << "RK4487" << Steps{"click:lorawan_btn"}
                                             << Steps{"tab:tabWidget_2:0", "tab:tabWidget_2:2"} << "get:0x50"
                                             << "txPower_lineedit=12" << "generalJTNSave_btn"
                                             << QStringList{"lora"};
    // The save writes every channel row back, those the table leaves empty too.
    QTest::newRow("RK5587 Modbus channels") << "RK5587" << Steps{} << Steps{"click:channel_btn"} << "get:0x30"
                                            << "executionInterval_lineedit=450" << "modbusChannelSave_btn"
                                            << QStringList{"30", "2f01", "2f02", "2f03", "2f04", "2f05", "2f06",
                                                           "2f07", "2f08"};
    QTest::newRow("RK44-D4 settings") << "RK44-D4" << Steps{} << Steps{"click:deviceSetting_btn"} << "get:0x52"
                                      << "loraReportingInterval_lineedit=10" << "deviceSettingSave_btn"
                                      << QStringList{"28", "5201"};   // the threshold rule goes whole
}

// The device answers one GET of a page's read later than the link waits
// (a slow device, a busy USB bridge): that read fails, and nothing after it
// takes the late answer for its own. Read again, the page saves what the
// user typed, the device holds it, and the next status read keeps the
// connection.
void TestSaveFaults::lateAnswerCostsOnlyItsRead()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(Steps, read);
    QFETCH(QString, late);
    QFETCH(QString, edit);
    QFETCH(QString, save);
    QFETCH(QStringList, mayChange);

    QVERIFY(connectedTo(model));
    run(open);
    // 1.3 times the link's wait for an answer.
    const int lateMs = Timing::ms(Timing::LinkReplyWait) * 13 / 10;
    QVERIFY(device->addFault(QStringLiteral("slow=%1@%2*1").arg(lateMs).arg(late)));
    f->boxes.seen.clear();
    f->requests.clear();
    run(read);
    // That read failed; the connection stays.
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral(" Serial port is connected."));
    QVERIFY(device->faults().isEmpty());
    // The late answer reaches the line before the user reads the page again.
    f->waitFor([&] { return device->queuedWrites() == 0; });
    QCOMPARE(device->queuedWrites(), 0);

    f->boxes.seen.clear();
    f->requests.clear();
    run(read);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    const QString name = edit.section(QLatin1Char('='), 0, 0);
    const QString typed = edit.section(QLatin1Char('='), 1);
    auto *field = qobject_cast<QLineEdit *>(widget(name));
    QVERIFY(field);
    QVERIFY2(field->text() != typed, "the row types a value the device does not hold yet");
    field->setText(typed);
    const QMap<QString, QByteArray> before = device->settingsSnapshot();
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, qPrintable(save)), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    const QStringList changed = changedKeys(before, device->settingsSnapshot());
    QVERIFY2(!changed.isEmpty(), "the save changed nothing");
    for (const QString &key : changed)
        QVERIFY2(mayChange.contains(key), qPrintable("changed: " + changed.join(", ")));

    // Read back through the page, the value typed.
    field->setText(QStringLiteral("-"));
    run(read);
    QCOMPARE(field->text(), typed);
    // The status read keeps the connection.
    run({"click:status_btn"});
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral(" Serial port is connected."));
}

void TestSaveFaults::readerNoiseThenRetryAtOnce_data()
{
    QTest::addColumn<QString>("action");   // "write": the sensor settings' Write; "read": the page's Read
    QTest::newRow("Write, noise on the reader's line, Write again") << "write";
    QTest::newRow("Read, noise on the reader's line, Read again") << "read";
}

// 16 bytes of noise on the reader's line during an exchange garble the
// reader's answer; the action fails. Tried again at once, it works: the next
// exchange starts on an empty line.
void TestSaveFaults::readerNoiseThenRetryAtOnce()
{
    QFETCH(QString, action);
    dropWindow();
    f.reset(new WindowFixture);
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    NfcReaderDevice *sensor = reader->device();
    run({"click:deviceSetting_btn"});
    auto *interval = qobject_cast<QLineEdit *>(widget("loraReportingInterval_lineedit"));
    QVERIFY(interval);
    const bool write = action == QLatin1String("write");
    const char *button = write ? "nfcWriteDevSetting_btn" : "nfcReadDevSetting_btn";
    if (write) {
        interval->setText(QStringLiteral("20"));
        QTest::mouseClick(TestSupport::child<QPushButton>(f->window, "deviceSettingSave_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QVERIFY(!TestSupport::child<QPushButton>(f->window, button)->isHidden());
    } else {
        // The sensor holds another interval than the page shows.
        sensor->editImage([](SensorImage &image) { image.setBlockU16(SensorImage::BlockReportInterval, 45 * 60); });
    }
    const QByteArray paramsBefore = sensor->image().paramBlock();
    f->boxes.seen.clear();

    QVERIFY(sensor->setFault(QStringLiteral("lineNoise")));
    if (write)
        f->password.enter(kPassword);
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, button), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    // The noise went out, and the action failed.
    QVERIFY(!sensor->activeFaults().contains(QStringLiteral("lineNoise")));
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty()
                                 || f->labelText("serialStatus_label") != QStringLiteral(" NFC is connected."); }));
    QCOMPARE(sensor->image().paramBlock(), paramsBefore);
    if (!write)
        QVERIFY(interval->text() != QStringLiteral("45"));
    const QStringList failure = f->boxes.seen;
    // The reader's own answer, which came after the noise, has reached the
    // line; the user tries again at once, without a new connection.
    f->waitFor([&] { return reader->queuedWrites() == 0; });
    QCOMPARE(reader->queuedWrites(), 0);

    // Again: it works.
    f->boxes.seen.clear();
    if (write)
        f->password.enter(kPassword);
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, button), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable("first: " + failure.join('|') + " again: " + f->boxes.seen.join('|')));
    if (write) {
        QVERIFY(f->waitFor([&] { return TestSupport::child<QPushButton>(f->window, button)->isHidden(); }));
        QCOMPARE(sensor->image().reportInterval(), quint16(20 * 60));
    } else {
        QCOMPARE(interval->text(), QStringLiteral("45"));
    }
    dropWindow();
}

// Over the reader a sensor's Write puts the kept settings into the image the
// program holds, through the same SETs a cabled sensor takes, each answered
// by the held image as the sensor would, and then writes the image to the
// tag. A SET the image refuses is a refused setting, as on a cable: the box
// names it, the footer says "Failed", nothing is written to the sensor and
// Write stays. Here the held image is let go of on the worker's side (as
// before the sensor was first read), so it refuses every SET.
void TestSaveFaults::sensorWriteRefusedByTheHeldImage()
{
    dropWindow();
    f.reset(new WindowFixture);
    NfcSimPort *reader = f->connectNfc(QStringLiteral("SV500-VF8"));
    QVERIFY(reader);
    NfcReaderDevice *sensor = reader->device();
    run({"click:deviceSetting_btn"});
    auto *interval = qobject_cast<QLineEdit *>(widget("loraReportingInterval_lineedit"));
    QVERIFY(interval);
    auto *write = TestSupport::child<QPushButton>(f->window, "nfcWriteDevSetting_btn");
    const QString typed = interval->text() == QLatin1String("20") ? QStringLiteral("25") : QStringLiteral("20");
    interval->setFocus();
    interval->selectAll();
    QTest::keyClicks(interval, typed);
    QCOMPARE(interval->text(), typed);
    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, "deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY(!write->isHidden());

    const QByteArray paramsBefore = sensor->image().paramBlock();
    dvpThread *worker = f->worker();
    auto holdImage = [worker](bool held) {
        QMetaObject::invokeMethod(
            worker,
            [worker, held] { worker->qdvp->nfc_map_param_image(held ? worker->nfcImage + NFC_PARAM_OFFSET : nullptr); },
            Qt::BlockingQueuedConnection);
    };
    holdImage(false);
    f->boxes.seen.clear();
    TestSupport::child<QLabel>(f->window, "actionStatus")->clear();
    f->password.enter(kPassword);
    QTest::mouseClick(write, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{QStringLiteral("Attention: Set Reporting Interval failed.")});
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    QVERIFY(!write->isHidden());
    // Nothing reached the sensor.
    QCOMPARE(sensor->image().paramBlock(), paramsBefore);

    // With the image held again, the same Write sends the typed value.
    holdImage(true);
    f->boxes.seen.clear();
    f->password.enter(kPassword);
    QTest::mouseClick(write, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList());
    QVERIFY(f->waitFor([&] { return write->isHidden(); }));
    QCOMPARE(int(sensor->image().reportInterval()), typed.toInt() * 60);
    dropWindow();
}

void TestSaveFaults::gpioSaveWithItsCounterReadRefused()
{
    // The device refuses the counter's read that follows a GPIO save (the
    // page does not test that read's result). On a line that never
    // repeated, a GET's refusal is that GET's own answer, whatever went
    // before it: each record the save wrote was read back right after its
    // SET and held what it wrote, so this is a good save, as before the
    // line was judged at all, and the refusal costs nothing more.
    QVERIFY(connectedTo(QStringLiteral("RK44-P4")));
    run({QStringLiteral("click:general_btn"), QStringLiteral("tab:tabWidget_4:2")});
    if (QTest::currentTestFailed())
        return;
    f->boxes.seen.clear();
    TestSupport::child<QLabel>(f->window, "actionStatus")->clear();
    const QMap<QString, QByteArray> before = device->settingsSnapshot();
    device->clearLog();
    armedFault = QStringLiteral("refuse-get@0x60*1");
    QVERIFY(device->addFault(armedFault));

    QTest::mouseClick(TestSupport::child<QPushButton>(f->window, "p4GPIOSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());

    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    device->clearFaults();
    QCOMPARE(changedKeys(before, device->settingsSnapshot()), QStringList());
    // The two GPIO records checked against the page's read, the keep-alive
    // that says those checks took their own answers, each record written
    // and read back, then the refused counter read and the keep-alive of a
    // write that ended well; the marker's login follows it at once: nothing
    // was asked again, nothing written.
    QVERIFY(f->sendMarker());
    QCOMPARE(requestOrder(device, true),
             QStringList({QStringLiteral("get 53 01"), QStringLiteral("get 53 02"), QStringLiteral("type 06"),
                          QStringLiteral("set 53 01"), QStringLiteral("get 53 01"), QStringLiteral("set 53 02"),
                          QStringLiteral("get 53 02"), QStringLiteral("get 60 02"), QStringLiteral("type 06")}));
    const QStringList requests = typeIds(device);
    QCOMPARE(requests.mid(requests.size() - 3),
             QStringList({QStringLiteral("4:60"), QStringLiteral("6"), QStringLiteral("1")}));
}

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
