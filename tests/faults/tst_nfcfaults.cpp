// Faults of the NFC reader and the sensor behind it carried through the
// real worker to the real window, offscreen: for each, what the user sees
// (the box or text, the busy and upgrade windows gone, no false "Success",
// no values of a failed read shown), a window that kept handling events
// while the fault held, and the same action working once the fault is
// cleared.

#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::child;

namespace {

const char kPassword[] = "123456";

enum Action {
    StatusRead,  // the status page's Read
    ClockSync,   // the status page's clock button, password typed
    Power,       // the status page's power button, password typed
    Upgrade,     // a sensor image through the maintenance page, password typed
    FactoryReset,  // the maintenance page's reset, question answered, password typed
};

const QString kConnected = QStringLiteral(" NFC is connected.");
const QString kDisconnected = QStringLiteral("The device is disconnected from the computer. Please reconnect.");

const QString kLongDone = QStringLiteral("Validation successful! The file starts to programm into the device.When "
                                         "the ACT and System lights flicker out, the device upgrade is complete.  ");

} // namespace

Q_DECLARE_METATYPE(Action)

class TestNfcFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void faultThroughTheWindow_data();
    void faultThroughTheWindow();
    void upgradeEndAfterItsBox();

private:
    void start(Action action);
    void verifyDone(Action action);
    bool reconnect();

    WindowFixture *f = nullptr;
    korvenaMain *window = nullptr;
    NfcSimPort *reader = nullptr;
    QTemporaryDir imageDir;
    QString imagePath;
    // What the sensor had done before the action.
    int timeSets = 0;
    int firmwares = 0;
    int resets = 0;
    int messages = 0;
    QString serial;
    int serialCount = 0;
};

void TestNfcFaults::init()
{
    f = new WindowFixture;
    SettingsFile().setImageKey(TestImages::testKey());
    imagePath = imageDir.filePath("fw/SV500.bin");
    QVERIFY(TestImages::writeEnciphered(TestImages::sensorImage(), imagePath));
    reader = f->connectNfc();
    QVERIFY(reader);
    window = f->window;
    KorvenaMainProbe::waitingWnd(window)->hide();
    f->boxes.seen.clear();
}

void TestNfcFaults::cleanup()
{
    delete f;
    f = nullptr;
    window = nullptr;
    reader = nullptr;
}

void TestNfcFaults::start(Action action)
{
    NfcReaderDevice *sensor = reader->device();
    timeSets = sensor->timeSetCount();
    firmwares = sensor->firmwareCount();
    resets = sensor->factoryResetCount();
    messages = sensor->messageLog().size();
    switch (action) {
    case StatusRead: {
        // A serial number the sensor did not have before, so that shown
        // values come from this read.
        serial = QStringLiteral("SV5000F2205%1").arg(++serialCount, 5, 10, QLatin1Char('0'));
        SimIdentity id;
        id.set("serial", serial);
        QVERIFY(sensor->setIdentity(id));
        child<QPushButton>(window, "nfcReadStatus_btn")->click();
        break;
    }
    case ClockSync:
        f->password.enter(kPassword);
        child<QPushButton>(window, "nfcDeviceTimeSync_btn")->click();
        break;
    case Power:
        f->password.enter(kPassword);
        child<QPushButton>(window, "nfcStatusPower_btn")->click();
        break;
    case Upgrade:
        f->password.enter(kPassword);
        child<QLineEdit>(window, "browse_lineedit")->setText(imagePath);
        child<QPushButton>(window, "upgradeFirmware_btn")->click();
        break;
    case FactoryReset:
        f->password.enter(kPassword);
        child<QPushButton>(window, "reset_btn")->click();
        break;
    }
}

void TestNfcFaults::verifyDone(Action action)
{
    NfcReaderDevice *sensor = reader->device();
    switch (action) {
    case StatusRead:
        QCOMPARE(KorvenaMainProbe::lastDeviceInfo(window).serialNumber, serial);
        break;
    case ClockSync:
        QCOMPARE(sensor->timeSetCount(), timeSets + 1);
        break;
    case Power: {
        const QList<NfcSensor::Message> log = sensor->messageLog();
        // The switch, then the status read that shows it.
        QVERIFY(log.size() > messages);
        const NfcSensor::Message &sent = log.at(messages);
        QVERIFY(sent.command == NfcSensor::PowerOn || sent.command == NfcSensor::PowerOff);
        QCOMPARE(int(sent.firstStatus), int(NfcSensor::StatusOk));
        break;
    }
    case Upgrade:
        QCOMPARE(sensor->firmwareCount(), firmwares + 1);
        break;
    case FactoryReset:
        QCOMPARE(sensor->factoryResetCount(), resets + 1);
        break;
    }
}

bool TestNfcFaults::reconnect()
{
    if (!TestSupport::saveInDialog(window, reader->name(), CONN_NFC, QString()))
        return false;
    if (!f->waitFor([&] { return f->labelText("serialStatus_label") == kConnected; }))
        return false;
    if (!f->waitIdle())
        return false;
    KorvenaMainProbe::waitingWnd(window)->hide();
    return true;
}

void TestNfcFaults::faultThroughTheWindow_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");         // the boxes the user sees, one a line, or none
    QTest::addColumn<QString>("serialPage");  // the serial page's text after it
    QTest::addColumn<QString>("status");      // the action status after it
    QTest::addColumn<bool>("askedAgain");     // the password dialog opened again, "Wrong Password"

    // Once connected, what the reader or the tag failed says a box; the
    // serial page keeps its text.
    const QString notRead = "Attention: Failed to acquire device information, please try again.";
    const QString noReader = "Attention: Unable to idendify NFC card reader";
    const QString noTag = "Attention: Please put the NFC antenna close to the NFC reader.";
    // A write whose check before writing failed wrote nothing, and says so.
    const QString noReaderWrote = noReader + ". Nothing was written to the sensor.";
    const QString noTagWrote = noTag + " Nothing was written to the sensor.";
    const QString imageFailed = "Attention: Sorry,update failure:the device stopped taking the image, or the connection to it was lost.";
    const QString mayBeUpgrading = "Attention: The sensor had the whole image but did not answer: it may be "
                                   "upgrading. Connect again once it has restarted and read the sensor to see its "
                                   "version.";

    // The status read: the serial page says what failed.
    QTest::newRow("status: image CRC wrong") << StatusRead << "badCrc" << notRead << kConnected << "Fail" << false;
    QTest::newRow("status: tag removed mid-read") << StatusRead << "tagRemovedMidRead" << notRead << kConnected << "Fail"
                                                  << false;
    QTest::newRow("status: slow posting") << StatusRead << "slowPosting" << notRead << kConnected << "Fail" << false;
    QTest::newRow("status: read refused") << StatusRead << "refuseRead" << notRead << kConnected << "Fail" << false;
    QTest::newRow("status: reader silent") << StatusRead << "silentReader" << noReader << kConnected << "Fail" << false;
    QTest::newRow("status: no tag") << StatusRead << "noTag" << noTag << kConnected << "Fail" << false;

    // Every write first reads who the sensor on the reader is: a sensor whose
    // reads fail (a wrong first-reply length, late postings) cannot show it
    // is the one the pages were read from, so nothing is written, and the
    // user is told as for a tag that left.

    // The clock.
    QTest::newRow("clock: password refused") << ClockSync << "wrongPassword" << "" << kConnected << "Failed" << true;
    QTest::newRow("clock: wrong first-reply length") << ClockSync << "wrongFirstReplyLength" << noTagWrote << kConnected
                                                     << "Fail" << false;
    QTest::newRow("clock: slow posting") << ClockSync << "slowPosting" << noTagWrote << kConnected << "Fail" << false;
    QTest::newRow("clock: reader silent")
        << ClockSync << "silentReader" << noReaderWrote << kConnected << "Fail" << false;
    QTest::newRow("clock: no tag") << ClockSync << "noTag" << noTagWrote << kConnected << "Fail" << false;

    // The power switch.
    QTest::newRow("power: password refused") << Power << "wrongPassword" << "" << kConnected << "Failed" << true;
    QTest::newRow("power: wrong first-reply length") << Power << "wrongFirstReplyLength" << noTagWrote << kConnected
                                                     << "Fail" << false;
    QTest::newRow("power: slow posting") << Power << "slowPosting" << noTagWrote << kConnected << "Fail" << false;
    QTest::newRow("power: reader silent") << Power << "silentReader" << noReaderWrote << kConnected << "Fail" << false;
    QTest::newRow("power: no tag") << Power << "noTag" << noTagWrote << kConnected << "Fail" << false;

    // The upgrade: a transfer that fails ends with the reconnect notice; a
    // missing reader or tag, found before anything is sent, says so in one
    // box, and the sensor stays connected for another try.
    QTest::newRow("upgrade: password refused") << Upgrade << "wrongPassword" << "" << kConnected << "Failed" << true;
    QTest::newRow("upgrade: wrong first-reply length") << Upgrade << "wrongFirstReplyLength" << noTagWrote << kConnected
                                                       << "Fail" << false;
    QTest::newRow("upgrade: tag removed mid-write") << Upgrade << "tagRemovedMidWrite" << imageFailed
                                                    << kDisconnected << "Failed" << false;
    // The sensor answers no message: the image's header went unanswered,
    // and the image itself never went.
    QTest::newRow("upgrade: no final reply") << Upgrade << "noFinalReply" << imageFailed << kDisconnected
                                             << "Failed" << false;
    // The header answered, the whole image taken and never answered: the
    // sensor may be installing it, which is no failed transfer.
    QTest::newRow("upgrade: the image taken, never answered")
        << Upgrade << "noImageReply" << mayBeUpgrading << kDisconnected << "Failed" << false;
    QTest::newRow("upgrade: slow posting") << Upgrade << "slowPosting" << noTagWrote << kConnected << "Fail" << false;
    QTest::newRow("upgrade: reader silent")
        << Upgrade << "silentReader" << noReaderWrote << kConnected << "Fail" << false;
    QTest::newRow("upgrade: no tag") << Upgrade << "noTag" << noTagWrote << kConnected << "Fail" << false;

    // The factory reset.
    QTest::newRow("reset: password refused") << FactoryReset << "wrongPassword" << "" << kConnected << "Failed"
                                             << true;
    QTest::newRow("reset: slow posting")
        << FactoryReset << "slowPosting" << noTagWrote << kConnected << "Fail" << false;
    QTest::newRow("reset: reader silent")
        << FactoryReset << "silentReader" << noReaderWrote << kConnected << "Fail" << false;
    QTest::newRow("reset: no tag") << FactoryReset << "noTag" << noTagWrote << kConnected << "Fail" << false;
}

void TestNfcFaults::faultThroughTheWindow()
{
    QFETCH(Action, action);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(QString, serialPage);
    QFETCH(QString, status);
    QFETCH(bool, askedAgain);

    QVERIFY(reader->device()->setFault(fault));
    // The connection's "Success" goes, so that only this action's shows.
    child<QLabel>(window, "actionStatus")->clear();
    const QString serialShownBefore = KorvenaMainProbe::lastDeviceInfo(window).serialNumber;
    // Set when the window handled an event of its own after the action went
    // out: the outcome, box included, must come after it.
    int boxesWhenResponsive = -1;
    QTimer::singleShot(0, window, [&] { boxesWhenResponsive = f->boxes.seen.size(); });
    start(action);
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return boxesWhenResponsive >= 0; }));
    if (!box.isEmpty())
        f->waitFor([&] { return !f->boxes.seen.isEmpty(); });
    f->waitFor([&] { return f->labelText("serialStatus_label") == serialPage; });
    QCOMPARE(boxesWhenResponsive, 0);

    // Two boxes of one failure may open in either order.
    QStringList seen = f->boxes.seen;
    QStringList expected = box.isEmpty() ? QStringList() : box.split('\n');
    seen.sort();
    expected.sort();
    QCOMPARE(seen, expected);
    QCOMPARE(f->labelText("serialStatus_label"), serialPage);
    QCOMPARE(f->labelText("actionStatus"), status);
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());
    QCOMPARE(f->password.asked.size(), action == StatusRead ? 0 : askedAgain ? 2 : 1);
    if (askedAgain)
        QVERIFY(f->password.asked.at(1).wrongPassword);
    // Nothing of a failed read is shown or kept.
    if (action == StatusRead)
        QCOMPARE(KorvenaMainProbe::lastDeviceInfo(window).serialNumber, serialShownBefore);

    // Cleared, the same action works; a tag taken away is back.
    reader->device()->clearFaults();
    reader->device()->setTagPresent(true);
    // Back on the serial page without a menu, the user connects again.
    if (serialPage != kConnected || TestSupport::visibleMenuFrames(window).isEmpty())
        QVERIFY(reconnect());
    f->boxes.seen.clear();
    f->password.asked.clear();
    child<QLabel>(window, "actionStatus")->clear();
    start(action);
    QVERIFY(f->waitIdle());
    QStringList doneBoxes;
    // A sensor's reset says nothing when it worked.
    if (action == Upgrade)
        doneBoxes << "Attention: " + kLongDone;
    f->waitFor([&] { return f->boxes.seen == doneBoxes; });
    QCOMPARE(f->boxes.seen, doneBoxes);
    verifyDone(action);
    QVERIFY(f->labelText("actionStatus") != QLatin1String("Fail"));
    QVERIFY(f->labelText("actionStatus") != QLatin1String("Failed"));
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isHidden());
}

// An upgrade that found no tag ends only once its failure has been said:
// the box answered, and the footer saying the cause ("Fail"). The end's
// own "Failed" does not take the cause's place.
void TestNfcFaults::upgradeEndAfterItsBox()
{
    QVERIFY(reader->device()->setFault(QStringLiteral("noTag")));
    child<QLabel>(window, "actionStatus")->clear();
    // The worker waits on its own thread once it has said that the upgrade
    // did not start, before the upgrade's end goes out.
    dvpThread *worker = KorvenaMainProbe::dvpWorker(window);
    QSemaphore release;
    QAtomicInt held = 0;
    const QMetaObject::Connection hold = connect(
        worker, &dvpThread::upgradeProgress, worker,
        [&](int progress) {
            if (progress != UPGRADE_NOT_STARTED || held.loadAcquire() == 1)
                return;
            held.storeRelease(1);
            // Let go below once the test's wait has ended, whichever way.
            release.acquire();
        },
        Qt::DirectConnection);
    start(Upgrade);
    const bool said = f->waitFor([&] {
            return held.loadAcquire() == 1 && !f->boxes.seen.isEmpty()
                   && KorvenaMainProbe::upgradeWnd(window)->isHidden() && f->labelText("actionStatus") == "Fail";
        });
    release.release();
    const bool idle = f->waitIdle();
    // Gone before any check can return: it refers to this function's own.
    disconnect(hold);
    QVERIFY(said);
    QVERIFY(idle);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Please put the NFC antenna close to the NFC reader. Nothing was "
                                        "written to the sensor."});
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Fail"));
    QCOMPARE(reader->device()->firmwareCount(), firmwares);
}

QTEST_MAIN(TestNfcFaults)
#include "tst_nfcfaults.moc"
