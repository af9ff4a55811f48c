// A save sends back what its page read, and the values it replaces must
// still be the device's: through the real window and the real worker
// against the simulator, on every page and tab with a Save of the cabled
// models whose pages differ.
//
// - A value the save would send back unedited, changed on the device after
//   the page read it (another program, a user at the device): one box names
//   it, nothing is written (a marker request after the click shows the
//   device heard GETs only), and the device keeps the new value. Read again,
//   the page saves it as the device holds it. The same page as read saves
//   ("Success"): the check blocks no good save. An edit of another field
//   does not let the save through.
// - A device that answers a SET "taken" and keeps the value it held: the box
//   names the setting, and nothing looks like a good save.
// - The RK44-D4's settings read again and that read failed (a device gone
//   silent, a product name answered empty): the save writes nothing. And
//   after the device went back to its factory settings (behind the page, or
//   by the window's own Restore Factory Defaults), an unedited save does not
//   put the earlier read's values back.
// - Over the NFC reader, a sensor whose password another program changed
//   after the page read it: the Write (and the LoRaWAN Apply) does not put
//   the old password back, and one box names it.
// - Over the NFC reader, a sensor that sent uplinks (and joined its network
//   again) after the page read it: the Write and the LoRaWAN Apply of an
//   edit go without a box, and the sensor keeps the frame counters, data
//   rate, address and session keys it moved to; only what the user typed of
//   them (an ABP sensor's device address) is the typed value.
//
// One window a model serves the cabled rows that need no line of their own.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"
#include "sim/sensorimage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const char kPassword[] = "123456";
const char kConnected[] = " Serial port is connected.";

// The box of a save refused because the device holds another value than
// the page read.
QString heldAnother(const QString &name)
{
    return QStringLiteral("Attention: The device holds another %1 than this page read: it was changed since, on the "
                          "device or by another program. Nothing was written. Read the page again to see what the "
                          "device holds.")
        .arg(name);
}

const QString kUnread = QStringLiteral("Attention: The settings shown were not read from the device: the read failed "
                                       "or has not ended. Nothing was saved. Open the page again to read them.");

// A value on the device: a parameter id, its index bytes, and the byte of
// its record that another program changes (the LoRaWAN registers: index
// [register, 1], byte 0).
struct HeldValue {
    int id = -1;
    QByteArray index;
    int at = 0;
};

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

HeldValue held(int id, QByteArray index = {}, int at = 0)
{
    return HeldValue{id, std::move(index), at};
}

HeldValue loraRegister(int address)
{
    return HeldValue{0x50, bytes({address, 1}), 0};
}

// The value as another program leaves it: one bit of the chosen byte
// flipped. Returns what the device holds then.
QByteArray changeOnDevice(CabledDevice *device, const HeldValue &value)
{
    QByteArray record = device->param(quint8(value.id), value.index);
    if (record.size() <= value.at)
        return QByteArray();
    record[value.at] = char(record.at(value.at) ^ 1);
    device->setParam(quint8(value.id), record, value.index);
    return device->param(quint8(value.id), value.index);
}

// The requests the device heard, as "type:id" (a login "1"), with the GETs
// and SETs of an indexed id carrying their first index byte ("4:2f 03").
QStringList heard(const CabledDevice *device)
{
    QStringList out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction != SimLogEntry::In)
            continue;
        if (e.id < 0) {
            out << QString::number(e.type);
            continue;
        }
        QString line = QStringLiteral("%1:%2").arg(e.type).arg(e.id, 2, 16, QLatin1Char('0'));
        if (e.payload.size() > 1)
            line += QStringLiteral(" %1").arg(quint8(e.payload.at(1)), 2, 16, QLatin1Char('0'));
        out << line;
    }
    return out;
}

// The caption a page shows beside a field: the first label with words in
// the field's row (of its own layout, or its row frame's), on one line.
QString shownCaption(QWidget *field)
{
    for (QWidget *inner = field; inner && inner->parentWidget(); inner = inner->parentWidget()) {
        QLayout *layout = inner->parentWidget()->layout();
        const int at = layout ? layout->indexOf(inner) : -1;
        if (at < 0)
            continue;
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            auto *label = qobject_cast<QLabel *>(form->labelForField(inner));
            if (label)
                return label->text().simplified();
            continue;
        }
        int row = -1, column = 0, span = 0;
        auto *grid = qobject_cast<QGridLayout *>(layout);
        if (grid)
            grid->getItemPosition(at, &row, &column, &span, &span);
        for (int i = 0; i < layout->count(); ++i) {
            auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget());
            if (!label || label->text().trimmed().isEmpty() || !label->isVisibleTo(field->window()))
                continue;
            int labelRow = -1;
            if (grid)
                grid->getItemPosition(i, &labelRow, &column, &span, &span);
            if (labelRow == row)
                return label->text().simplified();
        }
    }
    return QString();
}

QString heardName(const HeldValue &value)
{
    QString line = QStringLiteral("4:%1").arg(value.id, 2, 16, QLatin1Char('0'));
    if (!value.index.isEmpty())
        line += QStringLiteral(" %1").arg(quint8(value.index.at(0)), 2, 16, QLatin1Char('0'));
    return line;
}

int setsIn(const QStringList &requests)
{
    return int(std::count_if(requests.begin(), requests.end(),
                             [](const QString &r) { return r.startsWith(QLatin1String("5:")); }));
}

// A place a user saves: a menu entry's page, and its tab (-1: none).
struct Place {
    const char *model;
    const char *entry;
    int tab;
    const char *name;   // how a row names it
};

} // namespace

Q_DECLARE_METATYPE(HeldValue)

class TestHeldValues : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void cleanupTestCase();

    void saveChecksWhatThePageRead_data();
    void saveChecksWhatThePageRead();

    void setTakenButNotKept_data();
    void setTakenButNotKept();
    void refusedSetNamesItsCaption_data();
    void refusedSetNamesItsCaption();
    void saveWritesNoSettingThePageHides_data();
    void saveWritesNoSettingThePageHides();

    void failedReadAgainWritesNothing_data();
    void failedReadAgainWritesNothing();
    void factorySettingsAreNotUndone_data();
    void factorySettingsAreNotUndone();

    void sensorPasswordChangedElsewhere_data();
    void sensorPasswordChangedElsewhere();

    void sensorKeepsWhatItMovedItself_data();
    void sensorKeepsWhatItMovedItself();

private:
    // The window connected to a device of the model, kept over the rows of
    // that model; a new one for another model or after a failed row.
    CabledDevice *connectedTo(const QString &model);
    void dropWindow();
    // Opens the place as a user does: the menu entry (its page reads), and
    // the tab clicked (it reads).
    void open(const QString &entry, int tab);
    // Types or picks as a user does: "set:<edit>=<text>", "pick:<combo>"
    // (the next item).
    void edit(const QString &step);
    QPushButton *shownSave();
    // Clicks the Save and waits; the boxes it brought.
    QStringList save(QPushButton *button);

    std::unique_ptr<WindowFixture> f;
    PageWalker walk;
    CabledDevice *device = nullptr;
    QString model;
};

void TestHeldValues::cleanup()
{
    if (device)
        device->clearFaults();
    if (QTest::currentTestFailed())
        dropWindow();
}

void TestHeldValues::cleanupTestCase()
{
    dropWindow();
}

void TestHeldValues::dropWindow()
{
    f.reset();
    device = nullptr;
    model.clear();
}

CabledDevice *TestHeldValues::connectedTo(const QString &wanted)
{
    if (f && device && model == wanted && f->labelText("serialStatus_label") == QLatin1String(kConnected))
        return device;
    dropWindow();
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
    device = f->connectCabled(wanted);
    if (device)
        model = wanted;
    return device;
}

void TestHeldValues::open(const QString &entry, int tab)
{
    QVERIFY(walk.open(qPrintable(entry)));
    if (tab < 0)
        return;
    QTabWidget *tabs = walk.shownTabs();
    QVERIFY2(tabs, qPrintable(entry + ": no tabs shown"));
    walk.clickTab(tabs, tab);
    QCOMPARE(tabs->currentIndex(), tab);
}

void TestHeldValues::edit(const QString &step)
{
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    const QString rest = step.section(QLatin1Char(':'), 1);
    const QString name = rest.section(QLatin1Char('='), 0, 0);
    QWidget *widget = TestSupport::child<QWidget>(f->window, qPrintable(name));
    QVERIFY2(widget->isVisibleTo(f->window), qPrintable(step + ": not shown"));
    if (kind == QLatin1String("set")) {
        auto *line = qobject_cast<QLineEdit *>(widget);
        QVERIFY2(line, qPrintable(step));
        const QString typed = rest.section(QLatin1Char('='), 1);
        QVERIFY2(line->text() != typed, qPrintable(step + ": the page shows that already"));
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), typed);
    } else if (kind == QLatin1String("pick")) {
        auto *combo = qobject_cast<QComboBox *>(widget);
        QVERIFY2(combo && combo->count() > 1, qPrintable(step));
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
}

QPushButton *TestHeldValues::shownSave()
{
    return walk.shownSaveButton();
}

QStringList TestHeldValues::save(QPushButton *button)
{
    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!f->waitIdle())
        return {QStringLiteral("the save did not end")};
    const QStringList boxes = f->boxes.seen;
    f->boxes.seen.clear();
    return boxes;
}

// -- A value changed on the device after the page read it ------------------

void TestHeldValues::saveChecksWhatThePageRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<HeldValue>("changed");  // invalid id: the device holds what the page read
    QTest::addColumn<QString>("name");       // how the box names it
    QTest::addColumn<QString>("edit");       // a field of the page the user edits first, or empty

    struct Row {
        Place place;
        HeldValue value;
        const char *name;
    };
    // Each page and tab with a Save, on every model whose pages differ, and
    // a value of it the save sends back unedited.
    const QList<Row> rows = {
        {{"RK4442", "general_btn", -1, "General"}, held(0x28), "Reporting Interval"},
        {{"RK4442", "lorawan_btn", 0, "LoRaWAN Basic"}, loraRegister(0x5c), "Application Port"},
        {{"RK4442", "lorawan_btn", 1, "LoRaWAN Channel"}, loraRegister(0x5e), "Channel Mask"},
        {{"RK4442", "lorawan_btn", 2, "LoRaWAN Advanced"}, loraRegister(0xbb), "Join Trials"},
        {{"RK4742", "general_btn", -1, "General"}, held(0x12), "Network Type"},
        {{"RK4742", "application_btn", -1, "SMS"}, held(0x17), "Regular Report Interval"},
        {{"RK5277", "general_btn", -1, "General"}, held(0x29), "Data Collecting Interval"},
        {{"RK5777", "general_btn", -1, "General"}, held(0x2a, bytes({2}), 3), "Analog Scale High 2"},
        {{"RK4477", "general_btn", -1, "General"}, held(0x2b, bytes({1}), 3), "Analog Scale Low 1"},
        {{"RK5587", "general_btn", 0, "Basic"}, held(0x17), "Regular Report Interval"},
        {{"RK5587", "general_btn", 1, "RS485"}, held(0x03, bytes({1})), "Serial Port Settings"},
        {{"RK5587", "general_btn", 2, "RS232"}, held(0x03, bytes({2})), "Serial Port Settings"},
        {{"RK5587", "channel_btn", -1, "Modbus channels"}, held(0x2f, bytes({2}), 1), "Channel 2"},
        {{"RK5787", "general_btn", 0, "Basic"}, held(0x37), "Server Settings"},
        {{"RK4487", "general_btn", 0, "Basic"}, held(0x29), "Data Collecting Interval"},
        {{"RK4487", "general_btn", 1, "RS485"}, held(0x03, bytes({1})), "Serial Port Settings"},
        {{"RK4487", "general_btn", 2, "RS232"}, held(0x03, bytes({2})), "Serial Port Settings"},
        {{"RK4487", "lorawan_btn", 0, "LoRaWAN Basic"}, loraRegister(0x03), "Network ID"},
        {{"RK4487", "lorawan_btn", 1, "LoRaWAN Channel"}, loraRegister(0xcd), "Channel Mask"},
        {{"RK4487", "lorawan_btn", 2, "LoRaWAN Advanced"}, loraRegister(0xbc), "ReTx"},
        {{"RK4487", "channel_btn", -1, "Modbus channels"}, held(0x30), "Modbus Settings"},
        {{"RK44-P4", "general_btn", 0, "Basic"}, held(0x58), "Output Enable"},
        {{"RK44-P4", "general_btn", 1, "Serial"}, held(0x2f, bytes({1}), 1), "Channel 1"},
        {{"RK44-P4", "general_btn", 2, "GPIO"}, held(0x53, bytes({2}), 1), "GPIO 2"},
        {{"RK44-P4", "general_btn", 3, "AI"}, held(0x54, bytes({1}), 1), "Analog Input 1"},
        {{"RK44-P4", "lorawan_btn", 0, "LoRaWAN Basic"}, loraRegister(0xd6), "RS232 Port"},
        {{"RK44-P4", "lorawan_btn", 1, "LoRaWAN Channel"}, loraRegister(0x5e), "Channel Mask"},
        {{"RK44-D4", "lorawan_btn", 0, "LoRaWAN Basic"}, loraRegister(0x5c), "Application Port"},
        {{"RK44-D4", "lorawan_btn", 1, "LoRaWAN Channel"}, loraRegister(0x5e), "Channel Mask"},
        {{"RK44-D4", "deviceSetting_btn", -1, "Device Settings"}, held(0x28), "Reporting Interval"},
    };
    for (const Row &r : rows) {
        const QString where = QStringLiteral("%1 %2").arg(QLatin1String(r.place.model), QLatin1String(r.place.name));
        QTest::newRow(qPrintable(where + QStringLiteral(", as read")))
            << r.place.model << r.place.entry << r.place.tab << HeldValue() << QString() << QString();
        QTest::newRow(qPrintable(where + QStringLiteral(", ") + QLatin1String(r.name) + QStringLiteral(" changed on the device")))
            << r.place.model << r.place.entry << r.place.tab << r.value << r.name << QString();
    }

    // The user edited another field of the page: the value changed on the
    // device still stops the save.
    const struct {
        Place place;
        HeldValue value;
        const char *name;
        const char *edit;
    } edited[] = {
        {{"RK5277", "general_btn", -1, "General"}, held(0x28), "Reporting Interval", "set:apn_lineEdit=internet.m2m"},
        {{"RK4742", "application_btn", -1, "SMS"}, held(0x1d), "Controlled By SMS", "set:regularlyReport_lineedit=1000"},
        {{"RK5587", "channel_btn", -1, "Modbus channels"}, held(0x2f, bytes({2}), 1), "Channel 2",
         "set:executionInterval_lineedit=500"},
        {{"RK44-P4", "general_btn", 0, "Basic"}, held(0x5a), "The device returns to the power supply state",
         "set:p4ReportInterval_lineedit=61"},
        {{"RK4442", "lorawan_btn", 0, "LoRaWAN Basic"}, loraRegister(0x03), "Network ID",
         "set:ApplicationPort_lineedit=42"},
        {{"RK44-D4", "deviceSetting_btn", -1, "Device Settings"}, held(0x61), "Calibration",
         "set:loraReportingInterval_lineedit=20"},
    };
    for (const auto &r : edited) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3 changed on the device, another field edited")
                                     .arg(QLatin1String(r.place.model), QLatin1String(r.place.name),
                                          QLatin1String(r.name))))
            << r.place.model << r.place.entry << r.place.tab << r.value << r.name << r.edit;
    }
}

void TestHeldValues::saveChecksWhatThePageRead()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(HeldValue, changed);
    QFETCH(QString, name);
    QFETCH(QString, edit);

    QVERIFY(connectedTo(model));
    const bool change = changed.id >= 0;
    // A LoRaWAN device's module sends uplinks between the page's read and
    // its save (with ADR on, its data rate moves too): what it moves by
    // itself is no change behind the page, and the save leaves it as moved.
    const bool lorawan = !change && device->uplink();
    if (lorawan)
        device->setParam(0x50, QByteArray(1, 1), QByteArray::fromHex("0201"));
    open(entry, tab);
    if (QTest::currentTestFailed())
        return;
    if (!edit.isEmpty()) {
        this->edit(edit);
        if (QTest::currentTestFailed())
            return;
    }
    QPushButton *button = shownSave();
    QVERIFY(button);
    if (lorawan) {
        for (int i = 0; i < 3; ++i)
            QVERIFY(device->uplink());
    }
    QByteArray heldNow;
    if (change) {
        const QByteArray before = device->param(quint8(changed.id), changed.index);
        heldNow = changeOnDevice(device, changed);
        QVERIFY2(!heldNow.isEmpty() && heldNow != before, "premise: the device took the changed value");
    }
    const QMap<QString, QByteArray> settingsBefore = device->settingsSnapshot();
    device->clearLog();

    const QStringList boxes = save(button);
    QVERIFY(f->sendMarker());
    const QStringList requests = heard(device);
    const QString footer = f->labelText("actionStatus");

    if (!change) {
        // As read: the save goes, and the device holds what it held.
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
        QCOMPARE(footer, QStringLiteral("Success"));
        QVERIFY2(setsIn(requests) > 0, qPrintable(requests.join(QStringLiteral(", "))));
        const QStringList differences = DeviceState::differences(settingsBefore, device->settingsSnapshot());
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
        return;
    }

    // Changed: one box names the value; the device heard the check's GETs,
    // the changed value's last, and then the marker's login: nothing
    // written.
    QCOMPARE(boxes, QStringList{heldAnother(name)});
    QVERIFY2(footer != QLatin1String("Success"), "the footer says Success");
    QVERIFY2(requests.size() >= 3, qPrintable(requests.join(QStringLiteral(", "))));
    QCOMPARE(requests.last(), QStringLiteral("1"));
    QCOMPARE(requests.at(requests.size() - 2), heardName(changed));
    for (const QString &r : requests)
        QVERIFY2(r == QLatin1String("1") || r.startsWith(QLatin1String("4:")),
                 qPrintable(QStringLiteral("sent after the click: ") + requests.join(QStringLiteral(", "))));
    QCOMPARE(device->param(quint8(changed.id), changed.index), heldNow);
    QCOMPARE(device->settingsSnapshot(), settingsBefore);
    if (!edit.isEmpty())
        return;

    // Read again, the page saves what the device holds now.
    open(entry, tab);
    if (QTest::currentTestFailed())
        return;
    button = shownSave();
    QVERIFY(button);
    const QStringList again = save(button);
    QVERIFY2(again.isEmpty(), qPrintable(again.join(QStringLiteral(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QCOMPARE(device->param(quint8(changed.id), changed.index), heldNow);
}

// -- A SET taken that the device does not keep -----------------------------

void TestHeldValues::setTakenButNotKept_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("box");   // the first box, up to its first sentence

    // Each page with a Save whose settings are read back after they are
    // written, a value of it edited. (The serial-port block of the
    // gateways' RS485 and RS232 tabs is written with no read after it: a
    // device that drops it is not told, nor is it a case here.)
    QTest::newRow("RK4442 General") << "RK4442" << "general_btn" << -1 << "set:cloudReportInterval_lineedit=610"
                                    << "Set Reporting Interval failed.";
    QTest::newRow("RK4442 LoRaWAN Basic") << "RK4442" << "lorawan_btn" << 0 << "set:ApplicationPort_lineedit=42"
                                          << "Set Application Port failed.";
    QTest::newRow("RK4442 LoRaWAN Channel") << "RK4442" << "lorawan_btn" << 1 << "set:frequency3_lineedit=867.1"
                                            << "Set Channel failed.";
    QTest::newRow("RK4442 LoRaWAN Advanced") << "RK4442" << "lorawan_btn" << 2 << "set:txPower_lineedit=10"
                                             << "Set TXPower failed.";
    QTest::newRow("RK4742 General") << "RK4742" << "general_btn" << -1 << "set:msgCenterNum_lineEdit=+8613800100501"
                                    << "Set SMS Center Number failed.";
    QTest::newRow("RK4742 SMS") << "RK4742" << "application_btn" << -1 << "set:regularlyReport_lineedit=1000"
                                << "Set Regular Report Interval failed.";
    QTest::newRow("RK5277 General") << "RK5277" << "general_btn" << -1 << "set:apn_lineEdit=internet.m2m"
                                    << "Set APN failed.";
    QTest::newRow("RK5587 Basic") << "RK5587" << "general_btn" << 0
                                  << "set:mudbusDescription_lineEdit=Energy meters hall 2" << "Set Description failed.";
    QTest::newRow("RK5587 Modbus channels") << "RK5587" << "channel_btn" << -1 << "set:executionInterval_lineedit=500"
                                            << "Set Modbus Settings failed.";
    QTest::newRow("RK4487 LoRaWAN Channel") << "RK4487" << "lorawan_btn" << 1 << "set:fixedLoraChannelEnableIndex_lineedit=0-7"
                                            << "Set Channel failed.";
    QTest::newRow("RK44-P4 Basic") << "RK44-P4" << "general_btn" << 0 << "set:p4ReportInterval_lineedit=61"
                                   << "Set Reporting Interval failed.";
    QTest::newRow("RK44-P4 Serial") << "RK44-P4" << "general_btn" << 1
                                    << "set:p4MaxRespTime_lineedit=600" << "Set Modbus Settings failed.";
    QTest::newRow("RK44-P4 GPIO") << "RK44-P4" << "general_btn" << 2 << "pick:p4GPIOType1_cbx" << "Set GPIO 1 failed.";
    QTest::newRow("RK44-P4 AI") << "RK44-P4" << "general_btn" << 3 << "set:p4AIPowerTime_lineedit=6"
                                << "Set Analog Input failed.";
    QTest::newRow("RK44-D4 Device Settings") << "RK44-D4" << "deviceSetting_btn" << -1
                                             << "set:loraReportingInterval_lineedit=20"
                                             << "Set Reporting Interval failed.";
}

void TestHeldValues::setTakenButNotKept()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, box);

    QVERIFY(connectedTo(model));
    open(entry, tab);
    if (QTest::currentTestFailed())
        return;
    this->edit(edit);
    if (QTest::currentTestFailed())
        return;
    QPushButton *button = shownSave();
    QVERIFY(button);
    const QMap<QString, QByteArray> before = device->settingsSnapshot();
    device->clearLog();
    // Every SET answered "taken", and none kept: the save's unedited values
    // are the device's already, the edited one it does not take.
    QVERIFY(device->addFault(QStringLiteral("ignore-set")));
    const QStringList boxes = save(button);
    device->clearFaults();

    QVERIFY2(boxes.size() == 1 && boxes.first().startsWith(QStringLiteral("Attention: ") + box),
             qPrintable(boxes.join(QStringLiteral(" / "))));
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    QVERIFY2(device->requestCount(SimFrame::Set) > 0, "premise: the save wrote");
    QCOMPARE(device->settingsSnapshot(), before);
}

// -- A SET the device refuses ----------------------------------------------

void TestHeldValues::refusedSetNamesItsCaption_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("fault");

    // A field of each kind whose setting is a SET of its own, the device
    // refusing that SET: the box names the caption the page shows beside it.
    QTest::newRow("RK4742 General, SMS center") << "RK4742" << "general_btn" << -1
                                                << "set:msgCenterNum_lineEdit=+8613800100501" << "refuse-set@0x13";
    QTest::newRow("RK4742 General, SMS encoding") << "RK4742" << "general_btn" << -1 << "pick:smsCodeType_cbx"
                                                  << "refuse-set@0x1b";
    QTest::newRow("RK4742 General, PIN") << "RK4742" << "general_btn" << -1 << "set:pinNum_lineEdit=4321"
                                         << "refuse-set@0x14";
    QTest::newRow("RK44-P4 Basic, power supply state") << "RK44-P4" << "general_btn" << 0 << "pick:p4keepPower_cbx"
                                                       << "refuse-set@0x5a";
}

void TestHeldValues::refusedSetNamesItsCaption()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, fault);

    QVERIFY(connectedTo(model));
    open(entry, tab);
    if (QTest::currentTestFailed())
        return;
    this->edit(edit);
    if (QTest::currentTestFailed())
        return;
    const QString field = edit.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0);
    const QString caption = shownCaption(TestSupport::child<QWidget>(f->window, qPrintable(field)));
    QVERIFY2(!caption.isEmpty(), qPrintable(field + ": no caption beside it"));
    QPushButton *button = shownSave();
    QVERIFY(button);
    QVERIFY(device->addFault(fault));
    const QStringList boxes = save(button);
    device->clearFaults();
    const QString box = QStringLiteral("Attention: Set %1 failed.").arg(caption);
    QVERIFY2(boxes.size() == 1 && boxes.first().startsWith(box),
             qPrintable(boxes.join(QStringLiteral(" / ")) + QStringLiteral(" (the page shows ") + caption + ")"));
    QVERIFY2(f->footerSaysFailure(), qPrintable(f->labelText("actionStatus")));
    // The next row reads the page again.
    dropWindow();
}

void TestHeldValues::saveWritesNoSettingThePageHides_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("hidden");  // a field the page does not show
    QTest::addColumn<int>("id");          // the setting the device would refuse

    // The RK4442 answers the worker as an SMS device, but its status names
    // no SMS: its General page shows neither SMS field.
    QTest::newRow("RK4442 SMS center") << "RK4442" << "msgCenterNum_lineEdit" << 0x13;
    QTest::newRow("RK4442 SMS encoding") << "RK4442" << "smsCodeType_cbx" << 0x1b;
}

// A save of what the page shows: a setting it hides is not written, so the
// device's refusal of it cannot stop the save with a box naming a field the
// user cannot find.
void TestHeldValues::saveWritesNoSettingThePageHides()
{
    QFETCH(QString, model);
    QFETCH(QString, hidden);
    QFETCH(int, id);

    QVERIFY(connectedTo(model));
    open(QStringLiteral("general_btn"), -1);
    QVERIFY(!TestSupport::child<QWidget>(f->window, qPrintable(hidden))->isVisibleTo(f->window));
    edit(QStringLiteral("set:cloudReportInterval_lineedit=610"));
    QPushButton *button = shownSave();
    QVERIFY(button);
    const QByteArray held = device->param(quint8(id));
    QVERIFY(device->addFault(QStringLiteral("refuse-set@0x%1").arg(id, 2, 16, QLatin1Char('0'))));
    device->clearLog();
    const QStringList boxes = save(button);
    device->clearFaults();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QVERIFY(!heard(device).contains(QStringLiteral("5:%1").arg(id, 2, 16, QLatin1Char('0'))));
    QCOMPARE(device->param(quint8(id)), held);
    dropWindow();
}

// -- The RK44-D4's settings: a failed read again, factory settings ----------

void TestHeldValues::failedReadAgainWritesNothing_data()
{
    QTest::addColumn<QString>("fault");   // on the second read
    QTest::addColumn<QString>("box");     // what that read brought

    QTest::newRow("silent from its 3rd GET") << "off@get+2"
                                             << "Attention: Read Device Settings failed. The device did not answer.";
    QTest::newRow("product name answered empty")
        << "reply-length=0@get:0x71*1"
        << "Attention: The device does not have Product Name: it answered the read of it empty.";
}

// The page was read whole and shows the device's settings; read again, that
// read fails. What the page shows is no longer what the device was read to
// hold: an unedited save writes nothing.
void TestHeldValues::failedReadAgainWritesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, box);

    dropWindow();
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
    // The silent device's GET is given up after a second, grown with the
    // tests' bounds.
    f->timing.set(Timing::LinkReplyWait, TestTime::ms(1000));
    device = f->connectCabled(QStringLiteral("RK44-D4"));
    QVERIFY(device);
    model = QStringLiteral("RK44-D4");
    open(QStringLiteral("deviceSetting_btn"), -1);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QPushButton *button = shownSave();
    QVERIFY(button);

    QVERIFY(device->addFault(fault));
    f->boxes.seen.clear();
    QVERIFY(walk.open("deviceSetting_btn"));
    QVERIFY2(f->boxes.seen.contains(box), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QCOMPARE(f->labelText("serialStatus_label"), QLatin1String(kConnected));
    const QMap<QString, QByteArray> before = device->settingsSnapshot();
    device->clearLog();

    const QStringList boxes = save(button);
    device->clearFaults();
    QVERIFY(f->sendMarker());
    QCOMPARE(boxes, QStringList{kUnread});
    QVERIFY2(f->labelText("actionStatus") != QLatin1String("Success"), "the footer says Success");
    // Nothing reached the device but the marker's login.
    QCOMPARE(heard(device), QStringList{QStringLiteral("1")});
    QCOMPARE(device->settingsSnapshot(), before);
}

void TestHeldValues::factorySettingsAreNotUndone_data()
{
    QTest::addColumn<bool>("byTheWindow");   // the window's Restore Factory Defaults, or behind it
    QTest::newRow("reset behind the page") << false;
    QTest::newRow("reset by Restore Factory Defaults") << true;
}

// The page read settings other than the factory's; the device then went
// back to its factory settings. An unedited save of the page must not put
// the earlier read's values back: the device keeps its factory settings.
void TestHeldValues::factorySettingsAreNotUndone()
{
    QFETCH(bool, byTheWindow);

    dropWindow();
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK44-D4"));
    QVERIFY(d);
    d->setPassword(kPassword);
    // Settings other than the factory's: a reporting interval of 25 min,
    // the automatic report off, the calibration switched.
    d->setParam(0x28, QByteArray::fromHex("dc050000"));
    d->setParam(0x56, QByteArray(1, '\0'));
    QByteArray calibration = d->param(0x61);
    calibration[0] = char(calibration.at(0) ^ 1);
    d->setParam(0x61, calibration);
    const QMap<QString, QByteArray> planted = d->storedValues();
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    device = d;
    model = QStringLiteral("RK44-D4");
    open(QStringLiteral("deviceSetting_btn"), -1);
    QCOMPARE(f->child<QLineEdit>("loraReportingInterval_lineedit")->text(), QStringLiteral("25"));

    if (byTheWindow) {
        QVERIFY(walk.open("upgrade_btn"));
        f->boxes.next << BoxAnswerer::PressOk;
        f->boxes.seen.clear();
        QTest::mouseClick(f->child<QPushButton>("reset_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QVERIFY(d->requestCount(SimFrame::FactoryReset) > 0);
        QTRY_VERIFY(!d->isRestarting());
        // Back to the page, as the user goes: it reads the factory settings.
        QVERIFY(walk.open("deviceSetting_btn"));
        QVERIFY(f->child<QLineEdit>("loraReportingInterval_lineedit")->text() != QLatin1String("25"));
    } else {
        d->restoreFactorySettings();
    }
    const QMap<QString, QByteArray> factory = d->storedValues();
    QVERIFY2(!DeviceState::differences(planted, factory).isEmpty(), "premise: the reset changed the settings");

    QPushButton *button = shownSave();
    QVERIFY(button);
    const QStringList boxes = save(button);
    QVERIFY(f->sendMarker());
    const QStringList differences = DeviceState::differences(factory, d->storedValues());
    QVERIFY2(differences.isEmpty(), qPrintable(QStringLiteral("the save brought: ") + boxes.join(QStringLiteral(" / "))
                                               + QLatin1Char('\n') + differences.join(QLatin1Char('\n'))));
    // Behind the page, the save is refused and says why; by the window's own
    // reset, the page read the factory settings, and they are saved.
    if (!byTheWindow) {
        QCOMPARE(boxes, QStringList{heldAnother(QStringLiteral("Reporting Interval"))});
        QCOMPARE(d->requestCount(SimFrame::Set), 0);
    }
}

// -- A sensor's password changed after the page read it --------------------

void TestHeldValues::sensorPasswordChangedElsewhere_data()
{
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QString>("write");   // "settings": Device Settings' Write; "lorawan": the LoRaWAN Apply
    QTest::addColumn<QString>("typed");   // the password the user types for the Write

    for (const char *sensor : {"SV500-VF8", "HB400"}) {
        for (const char *write : {"settings", "lorawan"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, the new password typed").arg(sensor, write)))
                << sensor << write << "654321";
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, the old password typed").arg(sensor, write)))
                << sensor << write << kPassword;
        }
    }
}

void TestHeldValues::sensorPasswordChangedElsewhere()
{
    QFETCH(QString, sensor);
    QFETCH(QString, write);
    QFETCH(QString, typed);

    dropWindow();
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
    NfcSimPort *reader = f->connectNfc(sensor);
    QVERIFY(reader);
    NfcReaderDevice *tag = reader->device();
    QCOMPARE(tag->image().password(), QByteArray(kPassword));

    // The page read, a value edited and kept for the Write.
    const bool settings = write == QLatin1String("settings");
    const char *button = settings ? "nfcWriteDevSetting_btn" : "loraApply_btn";
    if (settings) {
        open(QStringLiteral("deviceSetting_btn"), -1);
        edit(QStringLiteral("set:loraReportingInterval_lineedit=20"));
    } else {
        open(QStringLiteral("lorawan_btn"), 0);
        edit(QStringLiteral("set:ApplicationPort_lineedit=42"));
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(save(shownSave()).isEmpty(), "premise: the page kept the edit");
    QVERIFY(f->child<QPushButton>(button)->isVisibleTo(f->window));

    // Another program gives the sensor a new password.
    tag->editImage([](SensorImage &image) {
        image.setPassword("654321");
        image.updateCrc();
    });
    const QByteArray held = tag->image().paramBlock();

    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    f->password.enter(typed);
    QTest::mouseClick(f->child<QPushButton>(button), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{heldAnother(QStringLiteral("Password"))});
    QVERIFY2(f->labelText("actionStatus") != QLatin1String("Success"), "the footer says Success");
    // Nothing written: the new password, and the edit not taken.
    QCOMPARE(tag->image().password(), QByteArray("654321"));
    QCOMPARE(tag->image().paramBlock(), held);
}

// -- What the sensor moves by itself, after the page read it ----------------

namespace {

// The sensor's LoRaWAN values that it moves by itself, as the registers of
// its parameter block hold them.
struct MovingValue {
    const char *name;
    int reg;
    int size;
};

const MovingValue kMovingValues[] = {
    {"device address", SensorImage::RegisterDevAddr, 4},
    {"network session key", SensorImage::RegisterSessionKeys, 16},
    {"application session key", SensorImage::RegisterSessionKeys + 16, 16},
    {"data rate", SensorImage::RegisterDataRate, 1},
    {"uplink frame counter", SensorImage::RegisterUplinks, 4},
    {"downlink frame counter", SensorImage::RegisterDownlinks, 4},
};

QByteArray movingValue(const SensorImage &image, const MovingValue &value)
{
    return image.paramBlock().mid(SensorImage::BlockLoraRegisters + value.reg, value.size);
}

// The LoRaWAN registers that differ, as "register: expected -> actual".
QStringList registerDifferences(const SensorImage &expected, const SensorImage &actual)
{
    QStringList out;
    for (int reg = 0; reg < SensorImage::ParamSize - SensorImage::BlockLoraRegisters; ++reg) {
        if (expected.loraRegister(reg) != actual.loraRegister(reg))
            out << QStringLiteral("%1: %2 -> %3").arg(reg).arg(expected.loraRegister(reg)).arg(actual.loraRegister(reg));
    }
    return out;
}

} // namespace

void TestHeldValues::sensorKeepsWhatItMovedItself_data()
{
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<QString>("write");    // "settings": Device Settings' Write; "lorawan": the LoRaWAN Apply
    QTest::addColumn<bool>("joined");      // the sensor joined its network again before its uplinks
    QTest::addColumn<QString>("address");  // an ABP sensor: the device address the user types

    for (const char *sensor : {"SV500-VF8", "HB400"}) {
        for (const char *write : {"settings", "lorawan"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, uplinks behind the page").arg(sensor, write)))
                << sensor << write << false << QString();
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, a join and uplinks behind the page").arg(sensor, write)))
                << sensor << write << true << QString();
        }
    }
    // A sensor's page has no Advanced tab, and so no frame counters to
    // type: what the user types of the values the sensor moves is an ABP
    // sensor's device address on the Basic tab.
    QTest::newRow("SV500-VF8 lorawan, ABP, uplinks behind the page, the device address typed")
        << "SV500-VF8" << "lorawan" << false << "26011234";
    QTest::newRow("HB400 lorawan, ABP, uplinks behind the page, the device address typed")
        << "HB400" << "lorawan" << false << "2601ABCD";
}

// The page read the sensor; the sensor then sent uplinks (and joined again)
// on its own, and the user wrote an edit. The Write goes, and what the
// sensor moved stays as it moved it: a counter rolled back makes the
// network drop the sensor's frames as replays, an old address or session
// key cuts it off its network. What the user typed goes as typed.
void TestHeldValues::sensorKeepsWhatItMovedItself()
{
    QFETCH(QString, sensor);
    QFETCH(QString, write);
    QFETCH(bool, joined);
    QFETCH(QString, address);

    dropWindow();
    f.reset(new WindowFixture);
    walk = PageWalker(f.get(), PageWalker::SaveScope::CurrentPage);
    NfcSimPort *reader = f->connectNfc(sensor);
    QVERIFY(reader);
    NfcReaderDevice *tag = reader->device();
    const bool typed = !address.isEmpty();
    if (typed) {
        // An ABP sensor (the register holds 1 - join type): its address
        // shows for the user to set. The tag read again.
        tag->editImage([](SensorImage &image) {
            image.setLoraRegister(1, 0);
            image.updateCrc();
        });
        QTest::mouseClick(f->child<QPushButton>("nfcReadStatus_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
    }

    // The page read, a value edited and kept for the Write.
    const bool settings = write == QLatin1String("settings");
    const char *button = settings ? "nfcWriteDevSetting_btn" : "loraApply_btn";
    if (settings) {
        open(QStringLiteral("deviceSetting_btn"), -1);
        edit(QStringLiteral("set:loraReportingInterval_lineedit=20"));
    } else {
        open(QStringLiteral("lorawan_btn"), 0);
        edit(typed ? QStringLiteral("set:devAddr_lineEdit=") + address : QStringLiteral("set:ApplicationPort_lineedit=42"));
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(save(shownSave()).isEmpty(), "premise: the page kept the edit");
    QVERIFY(f->child<QPushButton>(button)->isVisibleTo(f->window));

    // The sensor on its network, behind the page: every value it moves
    // itself moves (the downlink counter on the second uplink, the data
    // rate under ADR; the address and keys at the join).
    const SensorImage read = tag->image();
    if (joined)
        QVERIFY(reader->join());
    for (int i = 0; i < 3; ++i)
        QVERIFY(reader->uplink());
    const SensorImage moved = tag->image();
    for (const MovingValue &value : kMovingValues) {
        if (joined || value.reg == SensorImage::RegisterUplinks || value.reg == SensorImage::RegisterDownlinks
            || value.reg == SensorImage::RegisterDataRate)
            QVERIFY2(movingValue(moved, value) != movingValue(read, value),
                     qPrintable(QStringLiteral("premise: the sensor moved its %1").arg(QLatin1String(value.name))));
    }

    f->boxes.seen.clear();
    f->child<QLabel>("actionStatus")->clear();
    f->password.enter(QString::fromLatin1(kPassword));
    QTest::mouseClick(f->child<QPushButton>(button), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));

    // The edit is the sensor's, and what it moved itself is as it moved it
    // (but the address the user typed); the rest of its LoRaWAN registers as
    // it held them.
    const SensorImage now = tag->image();
    SensorImage expected = moved;
    if (settings) {
        QCOMPARE(int(now.reportInterval()), 20 * 60);
        expected.setBlockU16(SensorImage::BlockReportInterval, 20 * 60);
    } else if (!typed) {
        QCOMPARE(int(now.loraRegister(92)), 42);
        expected.setLoraRegister(92, 42);
    } else {
        expected.setBlockU32(SensorImage::BlockLoraRegisters + SensorImage::RegisterDevAddr, address.toUInt(nullptr, 16));
    }
    for (const MovingValue &value : kMovingValues) {
        const QByteArray wanted = movingValue(expected, value);
        if (movingValue(now, value) != wanted)
            QFAIL(qPrintable(QStringLiteral("the sensor's %1 is %2, not %3 (the page read %4)")
                                 .arg(QLatin1String(value.name), QString::fromLatin1(movingValue(now, value).toHex()),
                                      QString::fromLatin1(wanted.toHex()),
                                      QString::fromLatin1(movingValue(read, value).toHex()))));
    }
    const QStringList differences = registerDifferences(expected, now);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestHeldValues)
#include "tst_heldvalues.moc"
