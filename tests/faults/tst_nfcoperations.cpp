// A user's operation on a sensor behind the NFC reader is one unit, through
// the real window and the real worker against the simulated reader and tag,
// with the sensor's own state read back:
//
// - the reader pulled during a Write, a factory reset, an export or an
//   upgrade: one box names the lost reader and what it meant for the
//   sensor, beside the serial page's notice, and the sensor agrees;
// - a first attempt failed by a silent reader or tag, then the same
//   operation at once once it answers: one box, the first attempt's, and the
//   sensor holds the second attempt's outcome;
// - a window-system close during a Write, at each of its stages: the program
//   ends once the Write has ended, and the sensor holds the whole Write;
// - a close during a Write's or an Apply's check before writing, on a slow
//   tag: the busy window says the check, and nothing written yet; a check
//   that fails while the title bar's close question waits says so once,
//   after the question, with nothing written and the sensor unchanged;
// - a command the sensor took whole and acted on but never answered, the
//   reader still there (the reset, the power switch, the clock): one box
//   says that it may have acted, the sensor did, and the same operation
//   right after works.
//
// After every failure the status line does not say "Success".

#include "tests/support/testimages.h"
#include "tests/support/topwindows.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/errorreports.h"
#include "dialogs/message.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const char kPassword[] = "123456";
const QString kDisconnected = QStringLiteral("The device is disconnected from the computer. Please reconnect.");
const QString kLost = QStringLiteral("Attention: The connection to the NFC reader was lost. ");
// The reporting interval the Write sends, in minutes; the sensor holds seconds.
const int kNewInterval = 17;

enum Action {
    Write,    // the Device Settings page's Write
    Apply,    // the LoRaWAN page's Write
    Reset,    // the maintenance page's factory reset
    Export,
    Upgrade,  // a sensor image through the maintenance page
    Clock,    // the status page's clock setting
    Power,    // the status page's power switch
};

// Where the operation is when the reader goes, or the window closes: what
// the simulated reader and sensor show of it.
enum Stage {
    ReaderSilent,     // the reader answers nothing: the worker waits at its set-up
    TagDetection,     // the reader's set-up and the tag's detection went out
    IdentityRead,     // the sensor answers the read of who it is late
    DataPart,         // the sensor takes the write's data part slowly
    AwaitingAnswer,   // the sensor has the whole message and answers late
};

// How the user closes the window while a write checks the sensor.
enum CloseWay {
    WindowSystem,     // the window system's close: no question
    QuestionOk,       // the title bar's close button, its question answered OK
    QuestionCancel,   // ... answered Cancel
};

// How the check before writing ends.
enum CheckEnd {
    CheckPasses,
    HoldsAnother,     // the sensor holds another setting than the page read
    TagSilent,        // the sensor posts its answers too late
};

const char kCloseQuestion[] = "Closing the korvena";

// The message boxes open now, by their words.
QList<Message *> openBoxes(const char *words = nullptr)
{
    QList<Message *> open;
    for (QWidget *w : TopWindows::shown()) {
        auto *box = qobject_cast<Message *>(w);
        if (box && box->isVisible()
            && (!words || box->findChild<QLabel *>(QStringLiteral("messageTips"))->text().contains(words)))
            open.append(box);
    }
    return open;
}

// Notes each box that shows while the close question is open.
class OverQuestion : public QObject
{
public:
    OverQuestion() { qApp->installEventFilter(this); }
    ~OverQuestion() override { qApp->removeEventFilter(this); }

    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<Message *>(watched);
        if (event->type() == QEvent::Show && box) {
            for (Message *question : openBoxes(kCloseQuestion)) {
                if (question != box)
                    shown.append(box->findChild<QLabel *>(QStringLiteral("messageTips"))->text());
            }
        }
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(CloseWay)
Q_DECLARE_METATYPE(CheckEnd)

class TestNfcOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pulledReaderSaysTheOutcomeOnce_data();
    void pulledReaderSaysTheOutcomeOnce();
    void failedThenAgainAtOnce_data();
    void failedThenAgainAtOnce();
    void closeLetsAWriteEnd_data();
    void closeLetsAWriteEnd();
    void closeDuringTheCheck_data();
    void closeDuringTheCheck();
    void commandTakenButUnanswered_data();
    void commandTakenButUnanswered();
    void anotherSensorOnTheReader_data();
    void anotherSensorOnTheReader();
    void powerSwitchPulledAtAnyMoment_data();
    void powerSwitchPulledAtAnyMoment();
    void saveRefusedAfterAGoodWrite();

private:
    NfcReaderDevice *sensor() { return reader->device(); }
    // The Device Settings page read, the interval typed and saved: Write shows.
    bool keepSettingsToWrite();
    // The action's page opened, with what its button takes ready.
    bool prepare(Action action);
    // What the user does to start the action, the password typed.
    void start(Action action);
    // Slows the sensor so that the action waits at the stage, and returns
    // what shows that it is there. The sensor's logs start empty.
    std::function<bool()> holdAt(Action action, Stage stage);

    std::unique_ptr<WindowFixture> f;
    NfcSimPort *reader = nullptr;
    QTemporaryDir dir;
    QString imagePath;
    QString exportPath;
};

void TestNfcOperations::init()
{
    f.reset(new WindowFixture);
    // The sensor's answers are polled for long enough to wait for a late one.
    f->timing.set(Timing::TagReadStep, 10);
    SettingsFile().setImageKey(TestImages::testKey());
    imagePath = dir.filePath(QStringLiteral("fw/SV500.bin"));
    QVERIFY(TestImages::writeEnciphered(TestImages::sensorImage(), imagePath));
    exportPath = dir.filePath(QStringLiteral("sensor.json"));
    QFile::remove(exportPath);
    reader = f->connectNfc();
    QVERIFY(reader);
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    f->boxes.seen.clear();
}

void TestNfcOperations::cleanup()
{
    f.reset();
    reader = nullptr;
}

bool TestNfcOperations::keepSettingsToWrite()
{
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    if (!f->waitIdle())
        return false;
    f->child<QLineEdit>("loraReportingInterval_lineedit")->setText(QString::number(kNewInterval));
    QTest::mouseClick(f->child<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    return f->waitIdle() && !f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden();
}

bool TestNfcOperations::prepare(Action action)
{
    const char *menu = "upgrade_btn";
    switch (action) {
    case Write:
        return keepSettingsToWrite();
    case Apply:
        QTest::mouseClick(f->child<QPushButton>("lorawan_btn"), Qt::LeftButton);
        if (!f->waitIdle())
            return false;
        QTest::mouseClick(f->child<QPushButton>("generalBasicSave_btn"), Qt::LeftButton);
        return f->waitIdle() && !f->child<QPushButton>("loraApply_btn")->isHidden();
    case Clock:
    case Power:
        menu = "status_btn";
        break;
    default:
        break;
    }
    QTest::mouseClick(f->child<QPushButton>(menu), Qt::LeftButton);
    return f->waitIdle();
}

void TestNfcOperations::start(Action action)
{
    switch (action) {
    case Apply:
        f->password.enter(QString::fromLatin1(kPassword));
        QTest::mouseClick(f->child<QPushButton>("loraApply_btn"), Qt::LeftButton);
        break;
    case Clock:
        f->password.enter(QString::fromLatin1(kPassword));
        f->child<QPushButton>("nfcDeviceTimeSync_btn")->click();
        break;
    case Power:
        f->password.enter(QString::fromLatin1(kPassword));
        f->child<QPushButton>("nfcStatusPower_btn")->click();
        break;
    case Write:
        f->password.enter(QString::fromLatin1(kPassword));
        QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
        break;
    case Reset:
        f->password.enter(QString::fromLatin1(kPassword));
        f->child<QPushButton>("reset_btn")->click();
        break;
    case Export:
        f->files.next << exportPath;
        f->child<QPushButton>("exportConfig_btn")->click();
        break;
    case Upgrade:
        f->password.enter(QString::fromLatin1(kPassword));
        f->child<QLineEdit>("browse_lineedit")->setText(imagePath);
        f->child<QPushButton>("upgradeFirmware_btn")->click();
        break;
    }
}

std::function<bool()> TestNfcOperations::holdAt(Action action, Stage stage)
{
    NfcReaderDevice *device = sensor();
    device->clearLogs();
    NfcSensor::Timing timing = device->sensorTiming();
    // The message that makes the action's change (the parameters, the reset
    // command, the image after its header), as the sensor logs it.
    const auto changeMessage = [device, action](NfcSensor::Message *out) {
        const QList<NfcSensor::Message> log = device->messageLog();
        for (int i = log.size() - 1; i >= 0; --i) {
            const NfcSensor::Message &m = log.at(i);
            const bool change = action == Write   ? m.command == NfcSensor::WriteParams
                                : action == Reset ? m.command == NfcSensor::FactoryReset
                                : action == Power ? m.command == NfcSensor::PowerOff
                                : action == Clock ? m.command == NfcSensor::SetTime
                                                  : m.command == NfcSensor::Firmware && m.length > 32;
            if (m.direction == NfcSensor::DirWrite && change) {
                *out = m;
                return true;
            }
        }
        return false;
    };
    switch (stage) {
    case ReaderSilent:
        // The worker waits for the reader's first answer.
        device->setFault(QStringLiteral("silentReader"));
        return [this] { return f->worker()->isBusy(); };
    case TagDetection:
        return [device] { return device->requestLog().size() >= 2; };
    case IdentityRead:
        timing.replyMs = 400;
        device->setSensorTiming(timing);
        return [device] {
            const QList<NfcSensor::Message> log = device->messageLog();
            return !log.isEmpty() && log.last().direction == NfcSensor::DirRead;
        };
    case DataPart:
        timing.pickupMs = 40;
        device->setSensorTiming(timing);
        return [changeMessage] {
            NfcSensor::Message m;
            return changeMessage(&m) && m.data.isEmpty();
        };
    case AwaitingAnswer:
        // A message without data is acted on as it comes, and its first
        // answer is the late one; a write's final answer is.
        timing.replyMs = 400;
        timing.processMs = 400;
        device->setSensorTiming(timing);
        // A message without data is logged as the sensor acts on it.
        return [changeMessage] {
            NfcSensor::Message m;
            if (!changeMessage(&m))
                return false;
            return m.length > 0 ? !m.data.isEmpty() : true;
        };
    }
    return [] { return false; };
}

void TestNfcOperations::pulledReaderSaysTheOutcomeOnce_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("sensorActed");   // the sensor holds the operation's outcome

    const QString notWritten = kLost + "Nothing was written to the sensor.";
    const QString mayHold = kLost + "The sensor had the whole settings but did not answer: it may hold them. Connect "
                                    "again and read the sensor to see what it holds.";
    QTest::newRow("Write, reader silent") << Write << ReaderSilent << notWritten << false;
    QTest::newRow("Write, identity read") << Write << IdentityRead << notWritten << false;
    QTest::newRow("Write, data part") << Write << DataPart << notWritten << false;
    QTest::newRow("Write, awaiting the sensor's answer") << Write << AwaitingAnswer << mayHold << true;

    QTest::newRow("reset, reader silent") << Reset << ReaderSilent << kLost + "The sensor was not reset." << false;
    QTest::newRow("reset, identity read") << Reset << IdentityRead << kLost + "The sensor was not reset." << false;
    QTest::newRow("reset, awaiting the sensor's answer")
        << Reset << AwaitingAnswer
        << kLost + "The sensor had the reset command but did not answer: it may have been reset. Connect again and "
                   "read the sensor to see what it holds."
        << true;

    QTest::newRow("export, reader silent") << Export << ReaderSilent << kLost + "Nothing was exported." << false;
    QTest::newRow("export, identity read") << Export << IdentityRead << kLost + "Nothing was exported." << false;

    // The other operations that change the sensor say the same of their own.
    QTest::newRow("LoRaWAN Write, reader silent") << Apply << ReaderSilent << notWritten << false;
    QTest::newRow("clock, reader silent") << Clock << ReaderSilent << kLost + "The sensor's clock was not set."
                                          << false;
    QTest::newRow("power switch, reader silent") << Power << ReaderSilent
                                                 << kLost + "The sensor was not switched on or off." << false;
    // A command the sensor acted on: the lost reader is said, not the
    // unanswered command.
    QTest::newRow("power switch, awaiting the sensor's answer")
        << Power << AwaitingAnswer
        << kLost + "The sensor had the switch command but did not answer: it may have switched. Connect again and "
                   "read the sensor to see its state."
        << true;
    QTest::newRow("clock, awaiting the sensor's answer")
        << Clock << AwaitingAnswer << kLost + "The sensor had the time but did not answer: its clock may have been set."
        << true;

    QTest::newRow("upgrade, reader silent") << Upgrade << ReaderSilent << kLost + "The sensor was not upgraded."
                                            << false;
    QTest::newRow("upgrade, image part") << Upgrade << DataPart << kLost + "The sensor was not upgraded." << false;
    QTest::newRow("upgrade, awaiting the sensor's answer")
        << Upgrade << AwaitingAnswer
        << kLost + "The sensor had the image but did not answer: it may be upgrading. Connect again and read the "
                   "sensor to see its version."
        << true;
}

// The reader pulled while the operation waits at the stage.
void TestNfcOperations::pulledReaderSaysTheOutcomeOnce()
{
    QFETCH(Action, action);
    QFETCH(Stage, stage);
    QFETCH(QString, box);
    QFETCH(bool, sensorActed);

    QVERIFY(prepare(action));
    f->boxes.seen.clear();
    const QByteArray before = sensor()->image().paramBlock();
    const int resets = sensor()->factoryResetCount();
    const int firmwares = sensor()->firmwareCount();
    const int timeSets = sensor()->timeSetCount();
    const bool powerOn = sensor()->powerOn();
    const std::function<bool()> there = holdAt(action, stage);

    start(action);
    QVERIFY(f->waitFor(there));
    reader->vanish();
    f->waitFor([&] { return f->labelText("serialStatus_label") == kDisconnected; });
    QCOMPARE(f->labelText("serialStatus_label"), kDisconnected);
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QVERIFY(f->waitIdle());

    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("serialStatus_label"), kDisconnected);
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QVERIFY(KorvenaMainProbe::upgradeWnd(f->window)->isHidden());

    // The sensor agrees with the box.
    switch (action) {
    case Write:
        if (sensorActed)
            QCOMPARE(int(sensor()->image().reportInterval()), kNewInterval * 60);
        else
            QCOMPARE(sensor()->image().paramBlock(), before);
        break;
    case Reset:
        QCOMPARE(sensor()->factoryResetCount(), resets + (sensorActed ? 1 : 0));
        break;
    case Export:
        QVERIFY(!QFile::exists(exportPath));
        QCOMPARE(sensor()->image().paramBlock(), before);
        break;
    case Upgrade:
        QCOMPARE(sensor()->firmwareCount(), firmwares + (sensorActed ? 1 : 0));
        break;
    case Apply:
        QCOMPARE(sensor()->image().paramBlock(), before);
        break;
    case Clock:
        QCOMPARE(sensor()->timeSetCount(), timeSets + (sensorActed ? 1 : 0));
        break;
    case Power:
        QCOMPARE(sensor()->powerOn(), sensorActed ? !powerOn : powerOn);
        break;
    }
}

void TestNfcOperations::failedThenAgainAtOnce_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("footer");   // what the footer says of the first attempt

    // A reader or tag that failed the check before writing: nothing was written.
    const QString noReader = "Attention: Unable to idendify NFC card reader. Nothing was written to the sensor.";
    const QString noTag = "Attention: Please put the NFC antenna close to the NFC reader. Nothing was written to the "
                          "sensor.";
    // A reader or tag that failed its phase is said by the phase's cause.
    const QString failed = QStringLiteral("Fail");
    QTest::newRow("Write, reader silent") << Write << "silentReader" << noReader << failed;
    QTest::newRow("Write, tag silent on the identity read") << Write << "slowPosting" << noTag << failed;
    // The sensor took the whole Write: no failure.
    QTest::newRow("Write, tag silent after the data")
        << Write << "noFinalReply"
        << "Attention: The sensor did not answer the write. It had the whole settings and may hold them: read the "
           "sensor again to see what it holds."
        << QString(ErrorReports::kTakenUnansweredStatus);
    QTest::newRow("reset, reader silent") << Reset << "silentReader" << noReader << failed;
    QTest::newRow("reset, tag silent on the identity read") << Reset << "slowPosting" << noTag << failed;
}

// A first attempt that a silent reader or tag failed, then the same
// operation at once once it answers: the first attempt's box is the only
// one, and the sensor holds the second attempt's outcome.
void TestNfcOperations::failedThenAgainAtOnce()
{
    QFETCH(Action, action);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(QString, footer);

    QVERIFY(prepare(action));
    f->boxes.seen.clear();
    const int resets = sensor()->factoryResetCount();
    QVERIFY(sensor()->setFault(fault));

    start(action);
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("actionStatus"), footer);
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());

    sensor()->clearFaults();
    start(action);
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral(" NFC is connected."));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    if (action == Write) {
        QCOMPARE(int(sensor()->image().reportInterval()), kNewInterval * 60);
        QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    } else {
        QCOMPARE(sensor()->factoryResetCount(), resets + 1);
    }
}

void TestNfcOperations::closeLetsAWriteEnd_data()
{
    QTest::addColumn<Stage>("stage");
    // The sensor takes the whole Write and never answers it.
    QTest::addColumn<bool>("silentSensor");

    QTest::newRow("at the tag's detection") << TagDetection << false;
    QTest::newRow("during the identity read") << IdentityRead << false;
    QTest::newRow("during the data part") << DataPart << false;
    QTest::newRow("awaiting the sensor's answer") << AwaitingAnswer << false;
    QTest::newRow("during the data part, the sensor silent after it") << DataPart << true;
    QTest::newRow("awaiting the sensor's answer, which never comes") << AwaitingAnswer << true;
}

// A window-system close while a Write runs, at each of its stages: the
// program ends once the Write has ended, with the sensor holding the whole
// Write and its answer given, and nothing said after the close. A sensor
// that never answers the Write ends it: its one box, said before the
// program ends, says that the sensor may hold the settings, which it does.
void TestNfcOperations::closeLetsAWriteEnd()
{
    QFETCH(Stage, stage);
    QFETCH(bool, silentSensor);
    korvenaMain *window = f->window;
    QVERIFY(keepSettingsToWrite());
    f->boxes.seen.clear();
    const std::function<bool()> there = holdAt(Write, stage);
    if (silentSensor)
        QVERIFY(sensor()->setFault(QStringLiteral("noFinalReply")));

    int boxesAtClose = -1;
    bool writeRunsAtClose = false;
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (!there())
            return;
        closer.stop();
        boxesAtClose = f->boxes.seen.size();
        writeRunsAtClose = f->worker()->isBusy();
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window->windowHandle());
    });
    // The bound follows the work the session asks of the devices.
    WindowFixture::LoopBound bound(f.get());
    QTimer::singleShot(0, this, [&] {
        closer.start();
        start(Write);
    });
    const int code = QApplication::exec();

    QCOMPARE(code, 0);
    QVERIFY(boxesAtClose >= 0);
    QVERIFY(writeRunsAtClose);
    QVERIFY(window->isHidden());
    const QList<NfcSensor::Message> log = sensor()->messageLog();
    QVERIFY(!log.isEmpty());
    QCOMPARE(int(log.last().command), int(NfcSensor::WriteParams));
    QCOMPARE(int(sensor()->image().reportInterval()), kNewInterval * 60);
    if (silentSensor) {
        // Said while the program still ran (no box shows once it has
        // ended), and the Write stays for another try.
        QCOMPARE(f->boxes.seen.mid(boxesAtClose),
                 QStringList{"Attention: The sensor did not answer the write. It had the whole settings and may "
                             "hold them: read the sensor again to see what it holds."});
        QVERIFY(!f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
        return;
    }
    // The Write ended well before the program did: its Write button went
    // with its good end. The sensor answered it, and holds it.
    QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    QCOMPARE(log.last().finalStatus, int(NfcSensor::StatusOk));
    QCOMPARE(f->boxes.seen.size(), boxesAtClose);
}

void TestNfcOperations::closeDuringTheCheck_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<CloseWay>("way");
    QTest::addColumn<CheckEnd>("end");
    // What the one box after the close says of the cause; empty: no box.
    QTest::addColumn<QString>("cause");

    const QString another = QStringLiteral("holds another Reporting Interval than this page read");
    const QString noTag = QStringLiteral("Please put the NFC antenna close to the NFC reader.");
    QTest::newRow("Write, window system, the check passes") << Write << WindowSystem << CheckPasses << QString();
    QTest::newRow("Apply, window system, the check passes") << Apply << WindowSystem << CheckPasses << QString();
    QTest::newRow("Write, window system, another setting") << Write << WindowSystem << HoldsAnother << another;
    QTest::newRow("Write, question OK, another setting") << Write << QuestionOk << HoldsAnother << another;
    QTest::newRow("Write, question OK, tag silent") << Write << QuestionOk << TagSilent << noTag;
    QTest::newRow("Write, question Cancel, another setting") << Write << QuestionCancel << HoldsAnother << another;
    QTest::newRow("Apply, question OK, another setting") << Apply << QuestionOk << HoldsAnother << another;
    QTest::newRow("Apply, question Cancel, tag silent") << Apply << QuestionCancel << TagSilent << noTag;
}

// A close while a Write or an Apply checks, on a slow tag, that the sensor
// still holds what the page read. Closed by the window system, the busy
// window says the check and that nothing has been written yet, never
// "Writing"; a check that passes lets the write end before the program
// does. A check that fails while the title bar's close question waits puts
// no box over the question: its one report comes once the question is
// answered, names its cause and says that nothing was written, and the
// close goes on as answered. The sensor holds what it held.
void TestNfcOperations::closeDuringTheCheck()
{
    QFETCH(Action, action);
    QFETCH(CloseWay, way);
    QFETCH(CheckEnd, end);
    QFETCH(QString, cause);
    korvenaMain *window = f->window;
    const int writeKind = action == Write ? ACCESS_WRITE_SENSOR_SETTINGS : ACCESS_WRITE_LORAWAN;
    QVERIFY(prepare(action));
    // The title bar's close asks its question.
    QVERIFY(SettingsFile().setAskAgain(SettingsFile::CloseQuestion, true));
    QVERIFY(SettingsFile().askAgain(SettingsFile::CloseQuestion));
    f->boxes.seen.clear();
    if (end == HoldsAnother)
        sensor()->editImage([](SensorImage &image) { image.setBlockU16(SensorImage::BlockReportInterval, 45 * 60); });
    const QByteArray held = sensor()->image().paramBlock();
    // The sensor answers the check's read of who it is late.
    const std::function<bool()> inCheck = holdAt(action, IdentityRead);
    if (end == TagSilent)
        QVERIFY(sensor()->setFault(QStringLiteral("slowPosting")));
    if (way != WindowSystem)
        f->boxes.next << BoxAnswerer::LeaveOpen;
    f->requests.clear();
    const auto written = [this] {
        const QList<NfcSensor::Message> log = sensor()->messageLog();
        return std::any_of(log.cbegin(), log.cend(), [](const NfcSensor::Message &m) {
            return m.direction == NfcSensor::DirWrite && m.command == NfcSensor::WriteParams;
        });
    };

    // The request's end as the window has heard it (the window's own row
    // runs first: it was connected first).
    bool checkEnded = false;
    const QMetaObject::Connection heard =
        connect(f->worker(), &dvpThread::requestDone, this, [&](int kind, bool) { checkEnded |= kind == writeKind; });
    OverQuestion over;
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    int boxesAtClose = -1;
    QString checkWords;
    QStringList whileAsked;
    bool answered = false;
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (!inCheck())
            return;
        closer.stop();
        boxesAtClose = f->boxes.seen.size();
        QWindow *own = window->windowHandle();
        if (way == WindowSystem) {
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(own);
            return;
        }
        // The title bar's close button, through the busy window, as a user clicks it.
        QWidget *button = f->child<QWidget>("close_btn");
        const QPoint local = button->mapTo(window, button->rect().center());
        const QPoint global = own->mapToGlobal(local);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            own, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            own, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    });
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (boxesAtClose < 0)
            return;
        // What the busy window says while the check runs and nothing went.
        if (checkWords.isEmpty() && busy->isVisible() && !written() && !checkEnded)
            checkWords = busy->taskText();
        if (way == WindowSystem)
            return;
        const QList<Message *> question = openBoxes(kCloseQuestion);
        if (!answered && checkEnded && !question.isEmpty()) {
            // The check has ended while the question waits.
            answered = true;
            whileAsked = f->boxes.seen.mid(boxesAtClose);
            const QString button = way == QuestionOk ? QStringLiteral("question_okBtn")
                                                     : QStringLiteral("question_cancelBtn");
            QTest::mouseClick(question.first()->findChild<QPushButton *>(button), Qt::LeftButton);
            return;
        }
        // Cancelled: the window stays, once the report has been answered.
        if (answered && way == QuestionCancel && openBoxes().isEmpty() && f->boxes.seen.size() > boxesAtClose + 1)
            QCoreApplication::exit(2);
    });
    // The bound follows the work the session asks of the devices.
    WindowFixture::LoopBound bound(f.get());
    QTimer::singleShot(0, this, [&] {
        closer.start();
        watch.start();
        start(action);
    });
    const int code = QApplication::exec();
    // Nothing of the session acts on what follows.
    closer.stop();
    watch.stop();
    bound.stop();
    disconnect(heard);
    sensor()->clearFaults();

    QCOMPARE(code, way == QuestionCancel ? 2 : 0);
    QVERIFY(boxesAtClose >= 0);
    QCOMPARE(over.shown, QStringList());
    if (way == WindowSystem) {
        // The words say the check, not a write, and nothing written yet.
        QVERIFY2(checkWords.contains("reading the sensor to check it before writing")
                     && checkWords.contains("Nothing has been written to the sensor yet.")
                     && checkWords.contains("closes once the check has ended")
                     && !checkWords.contains("Writing"),
                 qPrintable(checkWords));
    } else {
        // Nothing stood over the question: it alone was open when the check ended.
        QCOMPARE(whileAsked, QStringList{f->boxes.seen.value(boxesAtClose)});
        QVERIFY2(whileAsked.value(0).contains(kCloseQuestion), qPrintable(whileAsked.join(" / ")));
    }
    const QStringList after = f->boxes.seen.mid(boxesAtClose + (way == WindowSystem ? 0 : 1));
    if (end == CheckPasses) {
        QCOMPARE(after, QStringList());
        QVERIFY(window->isHidden());
        QVERIFY(written());
        QCOMPARE(sensor()->messageLog().last().finalStatus, int(NfcSensor::StatusOk));
        return;
    }
    // One report, its cause, and nothing written.
    QCOMPARE(after.size(), 1);
    QVERIFY2(after.first().contains(cause) && after.first().contains("Nothing was written"), qPrintable(after.first()));
    QVERIFY(!written());
    QCOMPARE(sensor()->image().paramBlock(), held);
    if (way != QuestionCancel) {
        QVERIFY(window->isHidden());
        return;
    }
    // The window stays: a request after it goes on its own, and nothing of
    // the Write was sent before it.
    QVERIFY(window->isVisible());
    QVERIFY(f->sendMarker());
    const QList<int> kinds = f->requests.kinds();
    QCOMPARE(kinds.count(writeKind), 1);
    QCOMPARE(kinds.last(), int(ACCESS_NONE));
    QVERIFY(!written());
    QCOMPARE(sensor()->image().paramBlock(), held);
}

void TestNfcOperations::commandTakenButUnanswered_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("command");   // the message the sensor acts on, as it logs it
    QTest::addColumn<QString>("box");

    QTest::newRow("reset") << Reset << int(NfcSensor::FactoryReset)
                           << "Attention: The sensor did not answer the reset. It had the whole command and may have "
                              "reset: read the sensor again to see what it holds.";
    QTest::newRow("power switch") << Power << int(NfcSensor::PowerOff)
                                  << "Attention: The sensor did not answer the power switch. It had the whole "
                                     "command and may have switched: read the sensor again to see whether it is on "
                                     "or off.";
    QTest::newRow("clock") << Clock << int(NfcSensor::SetTime)
                           << "Attention: The sensor did not answer the clock setting. It had the whole time and may "
                              "have set its clock: read the sensor again to see its time.";
}

// The sensor takes the whole command, acts on it and never answers, with the
// reader still there: the one box says that it may have acted (it did), not
// that the command failed, and the same operation at once works.
void TestNfcOperations::commandTakenButUnanswered()
{
    QFETCH(Action, action);
    QFETCH(int, command);
    QFETCH(QString, box);

    QVERIFY(prepare(action));
    f->boxes.seen.clear();
    const int resets = sensor()->factoryResetCount();
    const int timeSets = sensor()->timeSetCount();
    QVERIFY(sensor()->powerOn());
    // The answer that never comes is waited for in polls of the tag: a
    // short step keeps the row short.
    f->timing.set(Timing::TagReadStep, 1);
    sensor()->clearLogs();
    QVERIFY(sensor()->setFault(QStringLiteral("noCommandReply")));

    start(action);
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{box});
    // What the sensor did, not a failure.
    QCOMPARE(f->labelText("actionStatus"), QString(ErrorReports::kTakenUnansweredStatus));
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral(" NFC is connected."));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());

    // The sensor acted on it, and said nothing.
    QList<NfcSensor::Message> log = sensor()->messageLog();
    QVERIFY(!log.isEmpty());
    QCOMPARE(int(log.last().command), command);
    QVERIFY(log.last().unanswered);
    QCOMPARE(sensor()->factoryResetCount(), resets + (action == Reset ? 1 : 0));
    QCOMPARE(sensor()->timeSetCount(), timeSets + (action == Clock ? 1 : 0));
    QCOMPARE(sensor()->powerOn(), action != Power);

    // The same operation on the same tag, answered this time.
    sensor()->clearFaults();
    sensor()->clearLogs();
    f->boxes.seen.clear();
    start(action);
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList());
    log = sensor()->messageLog();
    const auto answered = std::find_if(log.cbegin(), log.cend(), [command](const NfcSensor::Message &m) {
        return m.direction == NfcSensor::DirWrite && m.command == command;
    });
    QVERIFY(answered != log.cend());
    QVERIFY(!answered->unanswered);
    QCOMPARE(int(answered->firstStatus), int(NfcSensor::StatusOk));
    QCOMPARE(sensor()->factoryResetCount(), resets + (action == Reset ? 2 : 0));
    QCOMPARE(sensor()->timeSetCount(), timeSets + (action == Clock ? 2 : 0));
    QCOMPARE(sensor()->powerOn(), action != Power);
    QVERIFY(f->labelText("actionStatus") != QLatin1String(ErrorReports::kFailedStatus));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
}

void TestNfcOperations::anotherSensorOnTheReader_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("box");
    const QString changed = QStringLiteral("Attention: The sensor on the NFC reader has changed. Nothing was written to "
                                           "it; the new sensor is read now.");
    QTest::newRow("import") << Write << changed;
    QTest::newRow("export") << Export << changed + " Nothing was exported.";
}

// Another sensor put on the reader before an import or an export: one box
// says so, answered at once, as a quick user does; the window then shows
// the new sensor as on a new connection, and the footer keeps the
// operation's failure, which the window's own read of the new sensor does
// not overwrite.
void TestNfcOperations::anotherSensorOnTheReader()
{
    QFETCH(Action, action);
    QFETCH(QString, box);
    QVERIFY(prepare(Export));
    if (action == Write) {
        // The sensor's own export, to import.
        start(Export);
        QVERIFY(f->waitIdle());
        QVERIFY(QFile::exists(exportPath));
        f->child<QLineEdit>("importConfigFile_lineEdit")->setText(exportPath);
    }
    const QStringList menus = TestSupport::visibleMenuFrames(f->window);
    QVERIFY(!menus.isEmpty());
    SimIdentity other;
    QVERIFY(other.set(QStringLiteral("serial"), QStringLiteral("BBBB000000000002")));
    QVERIFY(sensor()->swapSensor(QStringLiteral("SV500-VF8"), other));
    f->boxes.seen.clear();
    if (action == Write) {
        f->password.enter(QString::fromLatin1(kPassword));
        f->child<QPushButton>("importConfig_btn")->click();
    } else {
        QFile::remove(exportPath);
        start(Export);
    }
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());

    QCOMPARE(f->boxes.seen, QStringList{box});
    const GET_DEVICE_INFO now = KorvenaMainProbe::lastDeviceInfo(f->window);
    QCOMPARE(now.serialNumber, QStringLiteral("BBBB000000000002"));
    QCOMPARE(TestSupport::visibleMenuFrames(f->window), menus);
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral(" NFC is connected."));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Failed"));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
}

namespace {

// When the reader goes during a power switch.
enum PullMoment {
    AtReaderSetUp,        // its first request, the reader's set-up
    AtIdentityRead,       // the sensor answers the read of who it is late
    AsSwitchArrives,      // in place of the answer to the transfer that hands the sensor the switch
    InPauseAfterAnswer,   // the sensor answered; the program lets it switch before the release
    AtRelease,            // the first request after the answer: the release
};

} // namespace

Q_DECLARE_METATYPE(PullMoment)

void TestNfcOperations::powerSwitchPulledAtAnyMoment_data()
{
    QTest::addColumn<PullMoment>("moment");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("switched");   // the sensor's power as the simulator holds it after
    QTest::addColumn<QString>("footer");  // what the footer says beside the box

    const QString answered = kLost + "The sensor answered the switch: its power was switched.";
    const QString notSwitched = kLost + "The sensor was not switched on or off.";
    const QString failed = QString::fromLatin1(ErrorReports::kFailedStatus);
    const QString success = QStringLiteral("Success");
    QTest::newRow("at the reader's set-up") << AtReaderSetUp << notSwitched << false << failed;
    QTest::newRow("at the identity read") << AtIdentityRead << notSwitched << false << failed;
    QTest::newRow("as the switch reaches the sensor")
        << AsSwitchArrives
        << kLost + "The switch command was on its way to the sensor as the reader went: whether its power was "
                   "switched cannot be told. Connect again and read the sensor to see whether it is on or off."
        << true << failed;
    QTest::newRow("in the pause after the answer") << InPauseAfterAnswer << answered << true << success;
    QTest::newRow("at the release") << AtRelease << answered << true << success;
}

// The reader pulled at a moment of a power switch: one box says whether the
// sensor switched, or that it cannot be told and how to see it, beside the
// serial page's notice; the footer says the same (never "Failed" beside a
// switch the sensor answered), and the sensor agrees with both.
void TestNfcOperations::powerSwitchPulledAtAnyMoment()
{
    QFETCH(PullMoment, moment);
    QFETCH(QString, box);
    QFETCH(bool, switched);
    QFETCH(QString, footer);

    QVERIFY(prepare(Power));
    f->boxes.seen.clear();
    const bool powerOn = sensor()->powerOn();
    QVERIFY(powerOn);
    // The pause after the answer outlasts the test's bounds: the pull meets
    // it, and the program's end of it is not waited out.
    f->timing.set(Timing::NfcPowerPause, 10 * TestTime::ms(WindowFixture::kIdleBaseMs));
    std::function<bool()> there;
    switch (moment) {
    case AtReaderSetUp:
        sensor()->clearLogs();
        reader->vanishAtRequest(1);
        break;
    case AtIdentityRead:
        there = holdAt(Power, IdentityRead);
        break;
    case AsSwitchArrives:
        QVERIFY(sensor()->setFault(QStringLiteral("readerPulledAtWriteMessage")));
        break;
    case InPauseAfterAnswer:
        // The busy window says what the program waits for: the sensor has
        // answered by then.
        there = [this] {
            return KorvenaMainProbe::waitingWnd(f->window)->taskText()
                   == QLatin1String("Waiting for the sensor to switch off...");
        };
        break;
    case AtRelease:
        f->timing.set(Timing::NfcPowerPause, 0);
        QVERIFY(sensor()->setFault(QStringLiteral("readerPulledAfterReply")));
        break;
    }

    start(Power);
    if (there) {
        QVERIFY(f->waitFor(there));
        reader->vanish();
    }
    QVERIFY(f->waitFor([&] { return !reader->isPresent(); }));
    f->waitFor([&] { return f->labelText("serialStatus_label") == kDisconnected; });
    QCOMPARE(f->labelText("serialStatus_label"), kDisconnected);
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QVERIFY(f->waitIdle());

    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("actionStatus"), footer);
    QCOMPARE(f->labelText("serialStatus_label"), kDisconnected);
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QCOMPARE(sensor()->powerOn(), switched ? !powerOn : powerOn);
}

// A Write the sensor took, then a Save the page refuses at once: the
// refusal is its own end, with its own box and footer, not said beside the
// Write's "Success".
void TestNfcOperations::saveRefusedAfterAGoodWrite()
{
    QVERIFY(keepSettingsToWrite());
    f->boxes.seen.clear();
    start(Write);
    QVERIFY(f->waitIdle());
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QCOMPARE(int(sensor()->image().reportInterval()), kNewInterval * 60);

    f->child<QLineEdit>("loraReportingInterval_lineedit")->setText(QStringLiteral("0"));
    QTest::mouseClick(f->child<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen.size(), 1);
    QCOMPARE(f->labelText("actionStatus"), QString(ErrorReports::kFailedStatus));
    // Nothing of the refused Save is kept to write.
    QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    QCOMPARE(int(sensor()->image().reportInterval()), kNewInterval * 60);
}

QTEST_MAIN(TestNfcOperations)
#include "tst_nfcoperations.moc"
