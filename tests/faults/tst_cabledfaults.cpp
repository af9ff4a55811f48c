// Faults of a cabled controller's line carried through the real worker to
// the real window, offscreen: for each, what the user sees (the box or
// text, the busy and upgrade windows gone, no false "Success", no values of
// another answer shown), a window that kept handling events while the
// fault held, and the same action working once the fault is cleared.

#include "tests/support/shownvalues.h"
#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/errorreports.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "pages/commands/commandspage.h"
#include "worker/records.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::child;

namespace {

const char kPassword[] = "123456";

// The parameters that say who the controller is.
enum IdentityParam : quint8 { SerialNumber = 0x72, Firmware = 0x74 };
// A setting the factory reset gives back its default.
constexpr quint8 kReportInterval = 0x28;

enum Action {
    StatusRead,    // the status page's entry: one status read
    CommandsRead,  // the command page's Read: the 8 commands
    Upgrade,       // a firmware image through the maintenance page
    FactoryReset,  // the maintenance page's reset, question answered Yes
};


const QString kDisconnected = QStringLiteral("The device is disconnected from the computer. Please reconnect.");
const QString kSilent = QStringLiteral("The device does not answer. Please check that it is on, then reconnect.");
// A device on its cable that refused the connection's login, or the status read.
const QString kWrongPassword = QStringLiteral("The password is wrong. Please enter it again.");
const QString kNotAcquired = QStringLiteral(" Failed to acquire device information, please try again.");
// After the box of a read the device did not answer.
const QString kNoAnswer = QStringLiteral(" The device did not answer.");
// The serial page behind an upgrade the device took, and after it.
const QString kRestarting = QStringLiteral("The device is installing its new firmware and will restart. Please "
                                           "reconnect once it has restarted.");
const QString kLongDone = QStringLiteral("Validation successful! The file starts to programm into the device.When "
                                         "the ACT and System lights flicker out, the device upgrade is complete.  ");

QString text(const QByteArray &param)
{
    const int end = param.indexOf('\0');
    return QString::fromLatin1(end < 0 ? param : param.left(end));
}

// A serial number of the same length that the device did not have before.
QByteArray freshSerial(const QByteArray &old, char tag)
{
    QByteArray s = old;
    const int end = s.indexOf('\0') < 0 ? s.size() : s.indexOf('\0');
    if (end > 0)
        s[end - 1] = tag;
    return s;
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestCabledFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void faultThroughTheWindow_data();
    void faultThroughTheWindow();

private:
    void start(Action action);
    // Whether the action's effect is there: the values, the commands, the
    // image, the reset.
    void verifyDone(Action action);
    bool reconnect();

    WindowFixture *f = nullptr;
    korvenaMain *window = nullptr;
    CabledDevice *device = nullptr;
    QTemporaryDir imageDir;
    QString imagePath;
    QByteArray shownSerial;
};

void TestCabledFaults::init()
{
    f = new WindowFixture;
    // The rows' slow answers are counted in the reply wait ("WAITx0.3":
    // three tenths of it, which fits; "WAITx3", which does not): the
    // fixture's, a bound grown with the tests' own on a slower machine.
    SettingsFile().setImageKey(TestImages::testKey());
    imagePath = imageDir.filePath("5277/RK5X77.bin");
    QVERIFY(TestImages::writeEnciphered(TestImages::controllerImage(4000), imagePath));
    device = f->connectCabled("RK5277");
    QVERIFY(device);
    window = f->window;
    f->boxes.seen.clear();
}

void TestCabledFaults::cleanup()
{
    delete f;
    f = nullptr;
    window = nullptr;
    device = nullptr;
}

void TestCabledFaults::start(Action action)
{
    switch (action) {
    case StatusRead:
        // A new serial number, so shown values come from this read.
        shownSerial = freshSerial(device->param(SerialNumber), shownSerial.endsWith('A') ? 'B' : 'A');
        device->setParam(SerialNumber, shownSerial);
        child<QPushButton>(window, "status_btn")->click();
        break;
    case CommandsRead:
        child<QPushButton>(window, "readFromDevice_btn")->click();
        break;
    case Upgrade:
        child<QLineEdit>(window, "browse_lineedit")->setText(imagePath);
        child<QPushButton>(window, "upgradeFirmware_btn")->click();
        break;
    case FactoryReset:
        f->boxes.next << BoxAnswerer::PressOk;
        child<QPushButton>(window, "reset_btn")->click();
        break;
    }
}

void TestCabledFaults::verifyDone(Action action)
{
    switch (action) {
    case StatusRead:
        QCOMPARE(f->labelText("serialNumberValue_label"), text(shownSerial));
        QCOMPARE(f->labelText("serialNumberValue_label"), text(device->param(SerialNumber)));
        break;
    case CommandsRead:
        QVERIFY(device->requestCount(0x04, 0x05) > 0);
        QCOMPARE(KorvenaMainProbe::commandsPage(window)->commands().size(), 8);
        break;
    case Upgrade:
        QVERIFY(device->imageComplete());
        QCOMPARE(f->boxes.seen.last(), "Attention: " + kLongDone);
        break;
    case FactoryReset:
        QVERIFY(device->requestCount(SimFrame::FactoryReset) > 0);
        break;
    }
}

bool TestCabledFaults::reconnect()
{
    device->clearFaults();
    device->comeBack();
    return f->connectCabled(device, kPassword);
}

void TestCabledFaults::faultThroughTheWindow_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("done");           // the action completed all the same
    QTest::addColumn<QStringList>("boxes");   // the boxes the user sees, in order
    // The serial page once the connection ended, or none when it stays:
    // the disconnection text for a port that went, the silence text for a
    // device that stopped answering.
    QTest::addColumn<QString>("serialPage");

    const QString readCommandFailed = "Attention: Read command failed.";
    const QString readStatusFailed = "Attention: Read Status failed.";
    // A reply that no request took: the line repeats. Said once, before
    // the action's own outcome.
    const QString lineRepeats = QStringLiteral("Attention: ") + QLatin1String(ErrorReports::kLineRepeatsText);

    // The status read the user opened the page for: a reply the link cannot
    // take as the answer ends the connection, and its box says that the
    // Status was not read; the refresh stops. A device that leaves it
    // unanswered, its port still there, is said as silent in the box and
    // keeps its connection for the next click, as every read the user
    // named does.
    QTest::newRow("status: answers split in two writes") << StatusRead << "split-reply=30@get" << true
                                                         << QStringList() << QString();
    QTest::newRow("status: answers late within the wait") << StatusRead << "slow=WAITx0.3@get" << true
                                                           << QStringList() << QString();
    // Each frame is judged alone: an answer followed by another frame or a
    // stray byte in the same read is still the answer. The second answer is
    // one no request took: the line repeats, and the user is told so once.
    // The values are asked again, come back the same, and the read shows.
    QTest::newRow("status: two answers in one write") << StatusRead << "concat-replies@get:0x72*1" << true
                                                      << QStringList{lineRepeats} << QString();
    QTest::newRow("status: an answer held back until the next") << StatusRead << "hold-reply@get:0x72*1" << false
                                                                << QStringList{readStatusFailed + kNoAnswer}
                                                                << QString();
    // A byte is no reply: the line is clean, nothing said.
    QTest::newRow("status: a stray byte after an answer") << StatusRead << "stray-byte@get:0x72*1" << true
                                                          << QStringList() << QString();
    QTest::newRow("status: a 0xF6 frame instead of the answer") << StatusRead << "reply-f6@get:0x72*1" << false
                                                               << QStringList{readStatusFailed} << kNotAcquired;
    QTest::newRow("status: an answer three waits late") << StatusRead << "slow=WAITx3@get:0x72*1" << false
                                                        << QStringList{readStatusFailed + kNoAnswer} << QString();
    QTest::newRow("status: an answer 1.3 waits late") << StatusRead << "slow=WAITx1.3@get:0x72*1" << false
                                                      << QStringList{readStatusFailed + kNoAnswer} << QString();
    // A reply of another kind where the answer belongs is one no request
    // took, and copies no answer the line carried: the read that failed is
    // said, never that the line repeats.
    QTest::newRow("status: a SET reply instead of the answer") << StatusRead << "reply-kind=0x85@get:0x72*1" << false
                                                              << QStringList{readStatusFailed} << kNotAcquired;
    QTest::newRow("status: a login reply instead of the answer") << StatusRead << "reply-kind=0x81@get:0x72*1"
                                                                << false << QStringList{readStatusFailed}
                                                                << kNotAcquired;
    QTest::newRow("status: noise before an answer") << StatusRead << "garbage@get:0x72*1" << false
                                                    << QStringList{readStatusFailed} << kNotAcquired;
    QTest::newRow("status: no answer") << StatusRead << "silent@get:0x72" << false
                                       << QStringList{readStatusFailed + kNoAnswer} << QString();
    // The device refused the read (or answered it with what is no answer of
    // it, above), or its login, its cable still in: the serial page says so,
    // not that it is disconnected.
    QTest::newRow("status: a GET refused") << StatusRead << "refuse-get@get:0x72*1" << false
                                           << QStringList{readStatusFailed} << kNotAcquired;
    QTest::newRow("status: its login refused") << StatusRead << "refuse-login*1" << false
                                               << QStringList{readStatusFailed} << kWrongPassword;
    QTest::newRow("status: the port pulled") << StatusRead << "vanish@get:0x72*1" << false
                                             << QStringList{readStatusFailed} << kDisconnected;

    // The command read: its box, then the serial page.
    QTest::newRow("commands: answers split in two writes") << CommandsRead << "split-reply=30@get" << true
                                                           << QStringList() << QString();
    QTest::newRow("commands: answers late within the wait") << CommandsRead << "slow=WAITx0.3@get" << true
                                                             << QStringList() << QString();
    QTest::newRow("commands: two answers in one write") << CommandsRead << "concat-replies@get*1" << true
                                                        << QStringList{lineRepeats} << QString();
    QTest::newRow("commands: an answer held back until the next") << CommandsRead << "hold-reply@get*1" << false
                                                                  << QStringList{readCommandFailed + kNoAnswer}
                                                                  << kSilent;
    QTest::newRow("commands: a stray byte after an answer") << CommandsRead << "stray-byte@get*1" << true
                                                            << QStringList() << QString();
    QTest::newRow("commands: a 0xF6 frame instead of the answer") << CommandsRead << "reply-f6@get*1" << false
                                                                 << QStringList{readCommandFailed} << kDisconnected;
    QTest::newRow("commands: an answer three waits late") << CommandsRead << "slow=WAITx3@get*1" << false
                                                          << QStringList{readCommandFailed + kNoAnswer} << kSilent;
    // A reply of another kind, or noise, where the answer belongs: the read
    // says so, and the device, which is on the line, stays connected.
    QTest::newRow("commands: a SET reply instead of the answer")
        << CommandsRead << "reply-kind=0x85@get*1" << false
        << QStringList{readCommandFailed + QLatin1Char(' ') + QLatin1String(ErrorReports::kOtherKindText)}
        << QString();
    QTest::newRow("commands: noise before an answer")
        << CommandsRead << "garbage@get*1" << false
        << QStringList{readCommandFailed + QLatin1Char(' ') + QLatin1String(ErrorReports::kNoiseText)} << QString();
    QTest::newRow("commands: no answer") << CommandsRead << "silent@get" << false
                                         << QStringList{readCommandFailed + kNoAnswer} << kSilent;
    // A refused part is named, the other commands are read, and the
    // connection stays.
    QTest::newRow("commands: a GET refused")
        << CommandsRead << "refuse-get@0x05*1" << false
        << QStringList{"Attention: The device refused the read of Command 1: it may not have it."} << QString();
    QTest::newRow("commands: the port pulled") << CommandsRead << "vanish@get*1" << false
                                               << QStringList{readCommandFailed} << kDisconnected;

    // The upgrade.
    // A data or end frame not taken: the box, then the reconnect notice. The
    // begin marker not taken: the box alone.
    const QString imageFailed = "Attention: Sorry,update failure:the device stopped taking the image, or the "
                                "connection to it was lost.";
    QTest::newRow("upgrade: the port pulled during the image") << Upgrade << "vanish@image+3*1" << false
                                                               << QStringList{imageFailed} << kDisconnected;
    QTest::newRow("upgrade: no answer to an image frame") << Upgrade << "silent@image+2" << false
                                                          << QStringList{imageFailed} << kDisconnected;
    QTest::newRow("upgrade: an image frame refused with 0xF6") << Upgrade << "reply-f6@image+2*1" << false
                                                               << QStringList{imageFailed} << kDisconnected;
    // A port that went away takes the window back to the serial page once
    // the action's own box has said what failed.
    QTest::newRow("upgrade: the port pulled at the begin marker")
        << Upgrade << "vanish@image*1" << false
        << QStringList{"Attention: Sorry,update failure:the device did not start the upgrade, or the connection to "
                       "it was lost."}
        << kDisconnected;
    QTest::newRow("upgrade: image answers split in two writes") << Upgrade << "split-reply=30@image" << true
                                                                << QStringList{"Attention: " + kLongDone}
                                                                << kRestarting;

    // The factory reset went out whole and was not answered: the device
    // acts on it before it answers, so the box says that it may have reset
    // and sends the user to connect again.
    const QString resetUnanswered = "Attention: The device did not answer the reset. It had the whole command and "
                                    "may have reset: reconnect and read the device again to see what it holds.";
    QTest::newRow("reset: no answer") << FactoryReset << "silent@reset" << false << QStringList{resetUnanswered}
                                      << kSilent;
    QTest::newRow("reset: the port pulled") << FactoryReset << "vanish@reset*1" << false
                                            << QStringList{"Attention: Fail to reset!"} << kDisconnected;
    // A frame of another kind in place of the reset's answer is no answer
    // of it (this device did not reset), and one no request took that
    // copies nothing: the reset's own box, never that the line repeats.
    QTest::newRow("reset: a login reply instead of its answer") << FactoryReset << "reply-kind=0x81@reset*1"
                                                                << false << QStringList{resetUnanswered} << kSilent;
    QTest::newRow("reset: a GET reply instead of its answer") << FactoryReset << "reply-kind=0x84@reset*1"
                                                              << false << QStringList{resetUnanswered} << kSilent;
    // The device reset and then refused the connection's password (the
    // reset brought back another): it is there, on its cable.
    QTest::newRow("reset: the login after it refused") << FactoryReset << "refuse-login+1*1" << true
                                                       << QStringList{"Attention: Device failed to connected."}
                                                       << kWrongPassword;
}

void TestCabledFaults::faultThroughTheWindow()
{
    QFETCH(Action, action);
    QFETCH(QString, fault);
    QFETCH(bool, done);
    QFETCH(QStringList, boxes);
    QFETCH(QString, serialPage);
    const bool disconnected = !serialPage.isEmpty();

    // Slow answers are counted in the link's wait for them.
    const QRegularExpression waits(QStringLiteral("WAITx([0-9.]+)"));
    const QRegularExpressionMatch m = waits.match(fault);
    if (m.hasMatch())
        fault.replace(m.captured(0), QString::number(qRound(Timing::ms(Timing::LinkReplyWait) * m.captured(1).toDouble())));
    // A setting other than the factory's, which a reset would undo.
    if (action == FactoryReset)
        device->setParam(kReportInterval, QByteArray::fromHex("09030000"));
    const QMap<QString, QByteArray> settingsBefore = device->settingsSnapshot();
    QVERIFY2(device->addFault(fault), qPrintable(fault));
    const QString serialShownBefore = f->labelText("serialNumberValue_label");
    // The connection's "Success" goes, so that only this action's shows.
    child<QLabel>(window, "actionStatus")->clear();
    f->requests.clear();
    // Set when the window handled an event of its own after the action went
    // out: the outcome, box included, must come after it.
    int boxesWhenResponsive = -1;
    QTimer::singleShot(0, window, [&] { boxesWhenResponsive = f->boxes.seen.size(); });
    start(action);
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return boxesWhenResponsive >= 0; }));
    f->waitFor([&] { return f->boxes.seen.size() >= boxes.size(); });
    if (disconnected)
        f->waitFor([&] { return f->labelText("serialStatus_label") == serialPage; });
    QCOMPARE(boxesWhenResponsive, 0);

    QCOMPARE(f->boxes.seen, boxes);
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());
    if (disconnected)
        QCOMPARE(f->labelText("serialStatus_label"), serialPage);
    else
        QVERIFY(f->labelText("serialStatus_label") != kDisconnected && f->labelText("serialStatus_label") != kSilent);
    // A silent device's Status read stops the refresh, which would only
    // wait the silence out again; the connection stays.
    if (disconnected || (action == StatusRead && !boxes.isEmpty() && boxes.last().endsWith(kNoAnswer)))
        QVERIFY(!KorvenaMainProbe::statusRefreshTimer(window)->isActive());
    if (done) {
        verifyDone(action);
    } else {
        // No false success, and none of the failed read's values.
        QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
        if (action == StatusRead)
            QCOMPARE(f->labelText("serialNumberValue_label"), serialShownBefore);
        // Not reset, nor anything else written.
        QCOMPARE(device->settingsSnapshot(), settingsBefore);
    }

    // Cleared, the same action works. A late answer has come by then.
    f->waitFor([&] { return device->queuedWrites() == 0; });
    QCOMPARE(device->queuedWrites(), 0);
    device->clearFaults();
    if (!done || disconnected)
        QVERIFY(reconnect());
    f->boxes.seen.clear();
    start(action);
    QVERIFY(f->waitIdle());
    QStringList doneBoxes;
    if (action == Upgrade)
        doneBoxes << "Attention: " + kLongDone;
    else if (action == FactoryReset)
        doneBoxes << "Attention: Reset successfully!";
    f->waitFor([&] { return f->boxes.seen == doneBoxes; });
    QCOMPARE(f->boxes.seen, doneBoxes);
    verifyDone(action);
}

QTEST_MAIN(TestCabledFaults)
#include "tst_cabledfaults.moc"
