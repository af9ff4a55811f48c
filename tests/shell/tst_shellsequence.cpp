// Devices one after the other in one window, as a user changes device without
// restarting: each connection must meet the window as a first connection
// does. Also the window's helper windows over the main window, a close that
// the window system delivers while a request runs, and the device ID fields.

#include "link/nfcimage.h"
#include "link/timingpolicy.h"
#include "tests/support/devicelog.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "worker/records.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

// The menu entries in the order of the left menu: frame and button.
const std::pair<const char *, const char *> kMenu[] = {
    {"status_frame", "status_btn"},        {"general_frame", "general_btn"},
    {"application_frame", "application_btn"}, {"channel_frame", "channel_btn"},
    {"lorawan_frame", "lorawan_btn"},      {"deviceSettings_frame", "deviceSetting_btn"},
    {"setting_frame", "setting_btn"},      {"upgrade_frame", "upgrade_btn"},
};

// Texts that follow the clock, not the device.
bool clockText(const QString &name)
{
    return name.contains(QLatin1String("localTime"), Qt::CaseInsensitive)
        || name.contains(QLatin1String("DeviceTime"), Qt::CaseInsensitive);
}

// What the window shows: every named widget's visibility, enabled state,
// style, and value; each tab widget's tabs; each stack's page. With
// geometry, where each widget on screen lies once the window is laid out.
QStringList windowState(QWidget *window, const QString &step, bool geometry = false)
{
    QStringList out;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || qobject_cast<QTabBar *>(w->parentWidget()))
            continue;
        QString value;
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            QStringList titles;
            for (int i = 0; i < tabs->count(); ++i)
                titles.append(tabs->tabText(i));
            value = titles.join('|') + QStringLiteral(" @") + QString::number(tabs->currentIndex());
        } else if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
            value = QString::number(stack->currentIndex());
        } else if (clockText(name)) {
            value = QStringLiteral("(clock)");
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            value = label->text();
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            value = edit->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            value = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items.append(combo->itemText(i));
            value = items.join('|') + QStringLiteral(" @") + QString::number(combo->currentIndex());
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            value = text->toPlainText();
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            value = group->isChecked() ? QStringLiteral("[x]") : QString();
        }
        out.append(QStringLiteral("%1 %2: %3%4 %5 {%6}")
                       .arg(step, name, w->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"),
                            w->isEnabled() ? QString() : QStringLiteral(" disabled"), value, w->styleSheet()));
        if (geometry && w->isVisible()) {
            const QRect r = w->geometry();
            out.append(QStringLiteral("%1 %2 at %3,%4 %5x%6")
                           .arg(step, name)
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height()));
        }
    }
    // By name: a tab put back is its parent's last child, so the walk's
    // order is no part of what the user sees.
    out.sort();
    return out;
}

// A device of a sequence: a cabled model, or an NFC reader with a sensor
// ("nfc:SV500-VF8").
struct Connected {
    CabledDevice *cabled = nullptr;
    NfcSimPort *reader = nullptr;
};

} // namespace

class TestShellSequence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deviceSequence_data();
    void deviceSequence();
    void saveClickPutsFormBackAsBuilt_data();
    void saveClickPutsFormBackAsBuilt();
    void nextDeviceDuringFirstReadShowsOnlyIt_data();
    void nextDeviceDuringFirstReadShowsOnlyIt();
    void tagSwapMeetsPagesAsFirstConnection_data();
    void tagSwapMeetsPagesAsFirstConnection();
    void tagSwapWritesNothing_data();
    void tagSwapWritesNothing();
    void pageTimersEndWithConnection_data();
    void pageTimersEndWithConnection();
    void helperWindowsOverMainWindow();
    void upgradeWindowStaysWhileUpgrading();
    void busyWindowBlocksInput();
    void closeWhileBusy_data();
    void closeWhileBusy();
    void deviceIdFields_data();
    void deviceIdFields();
    void nfcPasswordNotOfferedToNextDevice();

private:
    // Connects the device named by entry: a model already connected once in
    // this window is connected again, as a user picks its port again.
    bool connect(const QString &entry, Connected &device);
    // Opens every menu entry the device has and every tab of those pages,
    // and records what the window shows after each.
    QStringList walk(const QString &device);
    // What a user leaves behind on a device before changing to the next:
    // a firmware image the device refuses, a red field, a tab chosen.
    void leaveTraces();
    void clickTab(QTabWidget *tabs, int index);
    // Adds the device named by entry to the simulator and picks it in the
    // serial dialog, as for a connection; false when it is not listed.
    bool pickNew(const QString &entry, Connected *added = nullptr);
    // Compares two walks row by row; fails with the first differences.
    void compareWalks(const QStringList &first, const QStringList &after);

    WindowFixture *f = nullptr;
    QHash<QString, Connected> connected;
};

void TestShellSequence::init()
{
    f = new WindowFixture;
    connected.clear();
}

void TestShellSequence::cleanup()
{
    delete f;
    f = nullptr;
}

bool TestShellSequence::connect(const QString &entry, Connected &device)
{
    device = Connected();
    if (connected.contains(entry)) {
        device = connected.value(entry);
        if (device.cabled)
            return f->connectCabled(device.cabled, QStringLiteral("123456"));
        f->open();
        if (!TestSupport::saveInDialog(f->window, device.reader->name(), CONN_NFC, QString()))
            return false;
        return f->waitFor([&] { return f->labelText("serialStatus_label") == " NFC is connected."; })
            && f->waitIdle();
    }
    if (entry.startsWith(QLatin1String("nfc:"))) {
        NfcReaderOptions options;
        options.model = entry.mid(4);
        device.reader = f->connectNfc(options);
    } else {
        device.cabled = f->connectCabled(entry);
    }
    if (!device.cabled && !device.reader)
        return false;
    connected.insert(entry, device);
    return true;
}

void TestShellSequence::clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

QStringList TestShellSequence::walk(const QString &device)
{
    QStringList out = windowState(f->window, device + QStringLiteral(" connected"));
    for (const auto &entry : kMenu) {
        if (f->child<QWidget>(entry.first)->isHidden())
            continue;
        QTest::mouseClick(f->child<QAbstractButton>(entry.second), Qt::LeftButton);
        if (!f->waitIdle())
            qWarning("%s did not end", entry.second);
        const QString step = device + QLatin1Char(' ') + QLatin1String(entry.second);
        out += windowState(f->window, step, true);
        // Each tab of the page, as a user looks through them.
        const auto *pages = f->child<QStackedWidget>("stackedWidget");
        const QList<QTabWidget *> tabWidgets = pages->currentWidget()->findChildren<QTabWidget *>();
        for (QTabWidget *tabs : tabWidgets) {
            if (!tabs->isVisible())
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                clickTab(tabs, i);
                if (!f->waitIdle())
                    qWarning("tab %d of %s did not end", i, qPrintable(tabs->objectName()));
                out += windowState(f->window, step + QStringLiteral(" tab ") + tabs->tabText(i), true);
            }
        }
    }
    return out;
}

void TestShellSequence::leaveTraces()
{
    if (!f->child<QWidget>("upgrade_frame")->isHidden()) {
        QTest::mouseClick(f->child<QAbstractButton>("upgrade_btn"), Qt::LeftButton);
        f->child<QLineEdit>("browse_lineedit")->setText(QStringLiteral("/tmp/XX9999_V1.0.bin"));
        QTest::mouseClick(f->child<QAbstractButton>("upgradeFirmware_btn"), Qt::LeftButton);
        f->waitIdle();
    }
    // The last tab of the LoRaWAN page chosen.
    if (!f->child<QWidget>("lorawan_frame")->isHidden()) {
        QTest::mouseClick(f->child<QAbstractButton>("lorawan_btn"), Qt::LeftButton);
        f->waitIdle();
        auto *tabs = f->child<QTabWidget>("tabWidget_2");
        clickTab(tabs, tabs->count() - 1);
        f->waitIdle();
    }
}

void TestShellSequence::deviceSequence_data()
{
    QTest::addColumn<QStringList>("sequence");
    QTest::newRow("RK4442, SV500 over NFC, RK4442 again") << QStringList{"RK4442", "nfc:SV500-VF8", "RK4442"};
    QTest::newRow("RK4442, RK44-P4") << QStringList{"RK4442", "RK44-P4"};
    QTest::newRow("RK5587, RK4442") << QStringList{"RK5587", "RK4442"};
    QTest::newRow("RK44-P4, RK4487") << QStringList{"RK44-P4", "RK4487"};
    QTest::newRow("SV500 over NFC, RK5277") << QStringList{"nfc:SV500-VF8", "RK5277"};
}

void TestShellSequence::deviceSequence()
{
    QFETCH(QStringList, sequence);
    const QString last = sequence.last();

    // The last device alone, in a window of its own: a first connection.
    Connected device;
    QVERIFY(connect(last, device));
    const QStringList first = walk(last);
    const QStringList firstBoxes = f->boxes.seen;
    cleanup();
    init();

    // The same device after the others, in one window.
    for (int i = 0; i < sequence.size(); ++i) {
        QVERIFY2(connect(sequence.at(i), device), qPrintable(sequence.at(i)));
        if (i + 1 < sequence.size()) {
            walk(sequence.at(i));
            leaveTraces();
        }
    }
    f->boxes.seen.clear();
    const QStringList after = walk(last);

    compareWalks(first, after);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f->boxes.seen, firstBoxes);
}

void TestShellSequence::compareWalks(const QStringList &first, const QStringList &after)
{
    QStringList differences;
    for (int i = 0; i < qMax(first.size(), after.size()); ++i) {
        const QString a = first.value(i);
        const QString b = after.value(i);
        if (a != b)
            differences.append(QStringLiteral("first: %1\n      after: %2").arg(a, b));
    }
    if (!differences.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 differences, the first:\n%2")
                             .arg(differences.size())
                             .arg(differences.mid(0, 15).join('\n'))));
}

bool TestShellSequence::pickNew(const QString &entry, Connected *added)
{
    korvenaMain *window = f->open();
    QString port;
    int type = CONN_SERIAL;
    if (entry.startsWith(QLatin1String("nfc:"))) {
        NfcReaderOptions options;
        options.model = entry.mid(4);
        NfcSimPort *reader = f->sim->addNfcReader(options);
        if (!reader)
            return false;
        port = reader->name();
        type = CONN_NFC;
        if (added)
            added->reader = reader;
    } else {
        CabledDevice *device = f->sim->addCabledDevice(entry);
        if (!device)
            return false;
        device->setPassword("123456");
        port = device->name();
        if (added)
            added->cabled = device;
    }
    // The dialog lists the ports present when the settings were last loaded.
    if (f->serialDialog()->findChild<QComboBox *>(QStringLiteral("serialPort_cbx"))->findText(port) < 0)
        window->loadConfig();
    auto *dialog = KorvenaMainProbe::serialSetting(window);
    TestSupport::child<QComboBox>(dialog, "type_cbx")->setCurrentIndex(type);
    auto *ports = TestSupport::child<QComboBox>(dialog, "serialPort_cbx");
    const int index = ports->findText(port);
    if (index < 0)
        return false;
    ports->setCurrentIndex(index);
    TestSupport::child<QLineEdit>(dialog, "loginPwd_lineedit")->setText(type == CONN_NFC ? QString() : "123456");
    return true;
}

void TestShellSequence::saveClickPutsFormBackAsBuilt_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("next");
    QTest::newRow("RK4442, then SV500 over NFC") << "RK4442" << "nfc:SV500-VF8";
    QTest::newRow("SV500 over NFC, then RK4442") << "nfc:SV500-VF8" << "RK4442";
    QTest::newRow("RK44-P4, then RK4487") << "RK44-P4" << "RK4487";
    QTest::newRow("RK5587, then RK44-P4") << "RK5587" << "RK44-P4";
}

void TestShellSequence::saveClickPutsFormBackAsBuilt()
{
    QFETCH(QString, before);
    QFETCH(QString, next);

    // The window the moment the serial dialog's Save of a first connection
    // has run, before any answer of the device.
    QVERIFY(pickNew(next));
    QTest::mouseClick(TestSupport::child<QPushButton>(f->serialDialog(), "save_btn"), Qt::LeftButton);
    const QStringList firstClick = windowState(f->window, QStringLiteral("Save"));
    QVERIFY(f->waitIdle());
    cleanup();
    init();

    // The same Save after another device was looked through and left with
    // traces: the form is as the first connection's Save left it.
    Connected device;
    QVERIFY(connect(before, device));
    walk(before);
    leaveTraces();
    QVERIFY(pickNew(next));
    QTest::mouseClick(TestSupport::child<QPushButton>(f->serialDialog(), "save_btn"), Qt::LeftButton);
    const QStringList switchClick = windowState(f->window, QStringLiteral("Save"));
    QVERIFY(f->waitIdle());
    compareWalks(firstClick, switchClick);
}

void TestShellSequence::nextDeviceDuringFirstReadShowsOnlyIt_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("next");
    QTest::newRow("SV500 over NFC, RK44-P4 while the tag is read") << "nfc:SV500-VF8" << "RK44-P4";
    QTest::newRow("SV500 over NFC, RK4442 while the tag is read") << "nfc:SV500-VF8" << "RK4442";
}

// The user picks the next device while the worker still reads the one
// before (its connection's status read under way): the window shows the
// next device as a first connection of it does, and nothing of the one
// before.
void TestShellSequence::nextDeviceDuringFirstReadShowsOnlyIt()
{
    QFETCH(QString, before);
    QFETCH(QString, next);
    const bool nextNfc = next.startsWith(QLatin1String("nfc:"));
    const QString connectedText = nextNfc ? QStringLiteral(" NFC is connected.")
                                          : QStringLiteral(" Serial port is connected.");
    const auto connectedAndIdle = [&] {
        return f->waitFor([&] { return f->labelText("serialStatus_label") == connectedText; })
            && f->waitIdle();
    };

    // The next device alone, in a window of its own.
    QVERIFY(pickNew(next));
    QTest::mouseClick(TestSupport::child<QPushButton>(f->serialDialog(), "save_btn"), Qt::LeftButton);
    QVERIFY(connectedAndIdle());
    const QStringList first = windowState(f->window, QStringLiteral("connected"));
    const QStringList firstBoxes = f->boxes.seen;
    cleanup();
    init();

    // The device before answers its status read slowly, so that the user's
    // Save of the next one comes while the worker reads it.
    Connected device;
    QVERIFY(pickNew(before, &device));
    if (device.reader) {
        NfcSensor::Timing slow = device.reader->device()->sensorTiming();
        slow.chunkMs = 20;
        slow.replyMs = 20;
        device.reader->device()->setSensorTiming(slow);
    } else {
        QVERIFY(device.cabled->addFault(QStringLiteral("slow=%1@get:0x72*1").arg(TestTime::ms(300))));
    }
    QTest::mouseClick(TestSupport::child<QPushButton>(f->serialDialog(), "save_btn"), Qt::LeftButton);
    QVERIFY(f->waitFor([&] { return f->requests.kinds().contains(ACCESS_READ_STATUS); }));
    QVERIFY(pickNew(next));
    QTest::mouseClick(TestSupport::child<QPushButton>(f->serialDialog(), "save_btn"), Qt::LeftButton);
    QVERIFY(connectedAndIdle());
    // The read of the device before has ended by now: its reports came, and
    // the window took none of them.
    if (device.reader)
        QVERIFY(!device.reader->device()->requestLog().isEmpty());
    else
        QVERIFY(device.cabled->requestCount(0x04, 0x72) > 0);

    compareWalks(first, windowState(f->window, QStringLiteral("connected")));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f->boxes.seen, firstBoxes);
}

void TestShellSequence::tagSwapMeetsPagesAsFirstConnection_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Both ways: the rows of the one that the other lacks, and those it has.
    QTest::newRow("SV500 then HB400") << "SV500-VF8" << "HB400";
    QTest::newRow("HB400 then SV500") << "HB400" << "SV500-VF8";
}

void TestShellSequence::tagSwapMeetsPagesAsFirstConnection()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    // The second sensor alone, in a window of its own: a first connection.
    Connected device;
    QVERIFY(connect(QStringLiteral("nfc:") + second, device));
    const QStringList firstConnection = walk(second);
    const QStringList firstBoxes = f->boxes.seen;
    cleanup();
    init();

    // One NFC connection: the first sensor, looked through and left with
    // traces; its tag swapped for the second sensor's, then Status Read.
    QVERIFY(connect(QStringLiteral("nfc:") + first, device));
    walk(first);
    leaveTraces();
    QVERIFY(device.reader->device()->swapSensor(second, SimIdentity()));
    QTest::mouseClick(f->child<QAbstractButton>("status_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QAbstractButton>("nfcReadStatus_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());

    compareWalks(firstConnection, walk(second));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f->boxes.seen, firstBoxes);
}

void TestShellSequence::tagSwapWritesNothing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");   // a model: another sensor's tag; empty: the first with another serial
    QTest::addColumn<QString>("action");
    QTest::newRow("Save, swap, Write") << "SV500-VF8" << "HB400" << "save swap write";
    QTest::newRow("swap, Save + Write without Read") << "SV500-VF8" << "" << "swap save write";
    QTest::newRow("swap, LoRaWAN Basic Save + Apply") << "HB400" << "SV500-VF8" << "swap apply";
}

void TestShellSequence::tagSwapWritesNothing()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, action);
    const QString secondSerial = QStringLiteral("BBBB000000000002");

    NfcReaderOptions options;
    options.model = first;
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    NfcReaderDevice *sensor = reader->device();
    const bool lorawan = action.contains(QLatin1String("apply"));
    QTest::mouseClick(f->child<QAbstractButton>(lorawan ? "lorawan_btn" : "deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());

    const auto swap = [&] {
        SimIdentity identity;
        QVERIFY(identity.set(QStringLiteral("serial"), secondSerial));
        if (second.isEmpty())
            QVERIFY(sensor->setIdentity(identity));
        else
            QVERIFY(sensor->swapSensor(second, identity));
    };
    const auto save = [&] {
        if (lorawan) {
            QTest::mouseClick(f->child<QAbstractButton>("generalBasicSave_btn"), Qt::LeftButton);
        } else {
            auto *interval = f->child<QLineEdit>("loraReportingInterval_lineedit");
            interval->clear();
            QTest::keyClicks(interval, QStringLiteral("17"));
            QTest::mouseClick(f->child<QAbstractButton>("deviceSettingSave_btn"), Qt::LeftButton);
        }
    };
    if (action.startsWith(QLatin1String("save"))) {
        save();
        swap();
    } else {
        swap();
        save();
    }
    QVERIFY(f->boxes.seen.isEmpty());
    auto *write = f->child<QAbstractButton>(lorawan ? "loraApply_btn" : "nfcWriteDevSetting_btn");
    QVERIFY(write->isVisible());

    const QByteArray before = sensor->image().bytes().mid(NFC_PARAM_OFFSET, NFC_PARAM_SIZE + 4);
    sensor->clearLogs();
    f->password.enter(QStringLiteral("123456"));
    QTest::mouseClick(write, Qt::LeftButton);
    QVERIFY(f->waitIdle());

    // Nothing written to the sensor on the reader, and the user told so.
    for (const NfcSensor::Message &m : sensor->messageLog())
        QCOMPARE(int(m.direction), int(NfcSensor::DirRead));
    QCOMPARE(sensor->image().bytes().mid(NFC_PARAM_OFFSET, NFC_PARAM_SIZE + 4), before);
    QCOMPARE(f->boxes.seen,
             QStringList{"Attention: The sensor on the NFC reader has changed. Nothing was written to it; the new "
                         "sensor is read now."});
    // The sensor on the reader is the one the pages show now.
    QCOMPARE(KorvenaMainProbe::lastDeviceInfo(f->window).serialNumber, secondSerial);
    QCOMPARE(f->labelText("serialNumberValue_label_2"), secondSerial);
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral(" NFC is connected."));
}

void TestShellSequence::pageTimersEndWithConnection_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("another device connected") << "RK4442";
    QTest::newRow("the device pulled") << "vanish";
}

void TestShellSequence::pageTimersEndWithConnection()
{
    QFETCH(QString, then);
    CabledDevice *gateway = f->connectCabled(QStringLiteral("RK5587"));
    QVERIFY(gateway);
    QTest::mouseClick(f->child<QAbstractButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *tabs = f->child<QTabWidget>("tabWidget_3");
    clickTab(tabs, 2);
    QVERIFY(f->waitIdle());
    QTimer *rs232 = KorvenaMainProbe::rs232StatusTimer(f->window);
    QVERIFY(rs232->isActive());

    CabledDevice *next = nullptr;
    if (then == QLatin1String("vanish")) {
        // The port goes during the status read; the window reports the loss.
        QVERIFY(gateway->addFault(QStringLiteral("vanish@get:0x72*1")));
        QTest::mouseClick(f->child<QAbstractButton>("status_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        const QString gone = QStringLiteral("The device is disconnected from the computer. Please reconnect.");
        f->waitFor([&] { return f->labelText("serialStatus_label") == gone; });
        QCOMPARE(f->labelText("serialStatus_label"), gone);
    } else {
        next = f->connectCabled(then);
        QVERIFY(next);
    }
    QVERIFY(!rs232->isActive());
    QVERIFY(!KorvenaMainProbe::statusRefreshTimer(f->window)->isActive());

    if (next) {
        // Should the timer ever run on another model, its read does not go:
        // a known request after it is the first the device hears.
        next->clearLog();
        f->requests.clear();
        QSignalSpy fired(rs232, &QTimer::timeout);
        rs232->start(1);
        QTRY_VERIFY(fired.count() > 0);
        QVERIFY(f->sendMarker());
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
        QVERIFY(!requestHeads(next).contains(QStringLiteral("in 04 21")));
    }
}

void TestShellSequence::helperWindowsOverMainWindow()
{
    korvenaMain *window = f->open();
    QVERIFY(f->connectCabled(QStringLiteral("RK4442")));
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    UpgradeWnd *upgrade = KorvenaMainProbe::upgradeWnd(window);
    for (const QPoint &at : {QPoint(37, 21), QPoint(211, 143)}) {
        window->move(at);
        window->onWaitingVisible(true);
        QVERIFY(busy->isVisible());
        QCOMPARE(busy->geometry(), window->geometry());
        QCOMPARE(busy->windowHandle()->transientParent(), window->windowHandle());
        // Moved by the window manager while it shows: it follows.
        window->move(at + QPoint(90, 40));
        QCOMPARE(busy->geometry(), window->geometry());
        window->onWaitingVisible(false);

        upgrade->show();
        QCOMPARE(upgrade->frameGeometry().center(), window->frameGeometry().center());
        QCOMPARE(upgrade->windowHandle()->transientParent(), window->windowHandle());
        upgrade->hide();
    }
}

void TestShellSequence::upgradeWindowStaysWhileUpgrading()
{
    korvenaMain *window = f->open();
    UpgradeWnd *upgrade = KorvenaMainProbe::upgradeWnd(window);
    upgrade->show();
    QVERIFY(QTest::qWaitForWindowExposed(upgrade));
    // A close from the window manager (Alt+F4) and Escape: still up.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(upgrade->windowHandle());
    QVERIFY(upgrade->isVisible());
    QTest::keyClick(upgrade, Qt::Key_Escape);
    QVERIFY(upgrade->isVisible());
    // The program's own close at the upgrade's end still closes it.
    upgrade->onProgressChanged(-1);
    QVERIFY(upgrade->isHidden());
}

void TestShellSequence::busyWindowBlocksInput()
{
    korvenaMain *window = f->open();
    CabledDevice *rk = f->connectCabled(QStringLiteral("RK4442"));
    QVERIFY(rk);
    f->requests.clear();
    window->onWaitingVisible(true);
    // A press through the window system on the Status entry reaches nothing.
    QWidget *status = f->child<QWidget>("status_btn");
    const QPoint at = status->mapTo(window, status->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    window->onWaitingVisible(false);
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    // The same press without the busy window opens the page.
    f->requests.clear();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds().value(0), int(ACCESS_READ_STATUS));
}

void TestShellSequence::closeWhileBusy_data()
{
    QTest::addColumn<QString>("during");
    QTest::newRow("silent device's reply wait") << "silent";
    QTest::newRow("status read") << "statusRead";
    QTest::newRow("NFC exchange") << "nfc";
}

void TestShellSequence::closeWhileBusy()
{
    QFETCH(QString, during);
    // Each exchange waits far beyond the close's bound: only waits that look
    // at the stop request end it in time.
    const int tenMinutes = 600000;
    korvenaMain *window = f->open();
    if (during == QLatin1String("nfc")) {
        QVERIFY(f->connectNfc());
        Timing::set(Timing::NfcFirstReplyPause, tenMinutes);
        QTest::mouseClick(f->child<QAbstractButton>("nfcReadStatus_btn"), Qt::LeftButton);
    } else {
        CabledDevice *rk = f->connectCabled(QStringLiteral("RK4442"));
        QVERIFY(rk);
        Timing::set(Timing::LinkReplyWait, tenMinutes);
        QVERIFY(rk->addFault(during == QLatin1String("silent") ? QStringLiteral("silent")
                                                                 : QStringLiteral("slow=300@get")));
        rk->clearLog();
        QTest::mouseClick(f->child<QAbstractButton>("general_btn"), Qt::LeftButton);
        QTRY_VERIFY(!requestHeads(rk).isEmpty());
    }
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    QTRY_VERIFY(busy->isVisible());
    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);
    QVERIFY(thread && thread->isRunning());

    // The window manager's close, as the platform delivers it.
    Timing::set(Timing::WorkerShutdownWait, 5000);
    QElapsedTimer clock;
    clock.start();
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window->windowHandle());
    const qint64 ms = clock.elapsed();
    QVERIFY(window->isHidden());
    QVERIFY(busy->isHidden());
    QVERIFY(thread.isNull());
    // The figure, for the record: the goal is 300 ms.
    qInfo("worker thread ended %lld ms after the close", ms);
}

void TestShellSequence::deviceIdFields_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("field");
    QTest::newRow("RK5777 General") << "RK5777" << "deviceName_lineEdit";
    QTest::newRow("RK5277 General") << "RK5277" << "deviceName_lineEdit";
    QTest::newRow("RK5587 Basic tab") << "RK5587" << "mudbusDeviceName_lineEdit";
}

void TestShellSequence::deviceIdFields()
{
    QFETCH(QString, model);
    QFETCH(QString, field);
    CabledDevice *rk = f->connectCabled(model);
    QVERIFY(rk);
    QTest::mouseClick(f->child<QAbstractButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *edit = f->child<QLineEdit>(qPrintable(field));
    QVERIFY(edit->isVisibleTo(f->window));
    // The serial number the device holds (GET 0x72), up to its first zero.
    const QByteArray held = rk->param(0x72);
    const QString serial = QString::fromLatin1(held.left(held.indexOf('\0') < 0 ? held.size() : held.indexOf('\0')));
    QVERIFY(!serial.isEmpty());
    QCOMPARE(edit->text(), serial);
}

void TestShellSequence::nfcPasswordNotOfferedToNextDevice()
{
    QVERIFY(f->connectNfc());
    // As after a write the sensor accepted with a new password.
    KorvenaMainProbe::passwordVerify(f->window)->setPassword(QStringLiteral("654321"));
    QVERIFY(f->connectCabled(QStringLiteral("RK4442")));
    QVERIFY(f->connectNfc());
    // The dialog offers what it offers on a first connection: no default
    // password is set in this settings file.
    QCOMPARE(KorvenaMainProbe::passwordVerify(f->window)->findChild<QLineEdit *>("pwd_lineedit")->text(), QString());
}

QTEST_MAIN(TestShellSequence)
#include "tst_shellsequence.moc"
