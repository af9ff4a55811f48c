// A newcomer's first session with each simulated model: every settings page
// (each of its tabs) opened, saved without an edit, and read again. The save
// must pass its own checks on the device's values, and the read must show
// every value as it was: a save without edits changes nothing on the device.
// And with devices that hold values other than the simulator's defaults in
// their fields (values the lists lack, hidden rows, the widest numbers and
// texts, characters of several bytes): the device's own bytes after the
// saves are the bytes before, but for the rewrites named below.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/parameterids.h"
#include "link/timingpolicy.h"

#include <QtEndian>

#include <cstring>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// The menu entries of the settings pages, in the order a user meets them.
const char *const kEntries[] = {"general_btn", "application_btn", "lorawan_btn", "channel_btn"};

// Fields that show a live reading rather than a setting: a read may change them.
bool liveReading(const QString &name)
{
    return name.contains(QLatin1String("CurVal")) || name.contains(QLatin1String("Status"))
        || (name.contains(QLatin1String("Counter")) && name.startsWith(QLatin1String("p4GPIO")));
}

// What a page holds: every edit's text, combo's text and check box's state,
// by object name; with shownOnly, of the widgets on screen only.
QMap<QString, QString> pageValues(QWidget *page, QWidget *window, bool shownOnly)
{
    QMap<QString, QString> s;
    for (QLineEdit *e : page->findChildren<QLineEdit *>()) {
        const QString name = e->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || (shownOnly && !e->isVisibleTo(window))
            || liveReading(name))
            continue;
        // A combo's own edit is the combo's text.
        if (qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        s.insert(name, e->text());
    }
    for (QComboBox *c : page->findChildren<QComboBox *>()) {
        if (!c->objectName().isEmpty() && (!shownOnly || c->isVisibleTo(window)))
            // By its text and data: the item's place may differ in a list
            // the page builds again.
            s.insert(c->objectName(), c->currentText() + QStringLiteral(" [") + c->currentData().toString()
                                          + QLatin1Char(']'));
    }
    for (QCheckBox *b : page->findChildren<QCheckBox *>()) {
        if (!b->objectName().isEmpty() && (!shownOnly || b->isVisibleTo(window)))
            s.insert(b->objectName(), b->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    return s;
}

QStringList differences(const QString &where, const QMap<QString, QString> &before,
                        const QMap<QString, QString> &after)
{
    QStringList d;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            d << where + QStringLiteral(": ") + it.key() + QStringLiteral(" \"") + it.value() + QStringLiteral("\" -> \"")
                    + after.value(it.key()) + QLatin1Char('"');
    }
    return d;
}

} // namespace

class TestUneditedSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyPageKeepsTheDevicesValues_data();
    void everyPageKeepsTheDevicesValues();
    void everySensorPageKeepsTheSensorsValues_data();
    void everySensorPageKeepsTheSensorsValues();
    void plantedValuesSurviveAnUneditedSave_data();
    void plantedValuesSurviveAnUneditedSave();
    void plantedSensorValuesSurviveAnUneditedSave_data();
    void plantedSensorValuesSurviveAnUneditedSave();
    void sensorTimesBetweenMinutesSurviveAnUneditedSave_data();
    void sensorTimesBetweenMinutesSurviveAnUneditedSave();

private:
    QWidget *currentPage() { return walk.currentPage(); }
    void commandSaved(QStringList *problems);
    // Saves what is shown, reads it again, and notes what changed or why
    // the save did not run.
    void saveAndCompare(const QString &where, const std::function<void()> &readAgain, QStringList *problems);
    // Opens every settings page and tab the device offers and saves each as
    // it shows; what refused or did not end is noted.
    void saveEverything(QStringList *problems);
    // Connects a sensor of the model over the NFC reader, plants values in
    // its image and has the window read them (Device Settings, Read); null
    // when the connection or the read failed.
    NfcSimPort *plantAndRead(const QString &model, const std::function<void(SensorImage &)> &plant);

    WindowFixture *f = nullptr;
    PageWalker walk;
};

void TestUneditedSave::init()
{
    f = new WindowFixture;
    walk = PageWalker(f);
}

void TestUneditedSave::cleanup()
{
    delete f;
    f = nullptr;
}

void TestUneditedSave::saveAndCompare(const QString &where, const std::function<void()> &readAgain,
                                      QStringList *problems)
{
    QPushButton *save = walk.shownSaveButton();
    if (!save) {
        problems->append(where + QStringLiteral(": no Save button shown"));
        return;
    }
    const QMap<QString, QString> before = pageValues(currentPage(), f->window, true);
    f->requests.clear();
    f->boxes.seen.clear();
    QTest::mouseClick(save, Qt::LeftButton);
    if (!f->waitIdle()) {
        problems->append(where + QStringLiteral(": the save did not end"));
        return;
    }
    if (!f->boxes.seen.isEmpty()) {
        problems->append(where + QStringLiteral(" (") + save->objectName() + QStringLiteral("): ")
                         + f->boxes.seen.join(QStringLiteral(" / ")));
        return;
    }
    if (f->requests.size() == 0) {
        problems->append(where + QStringLiteral(" (") + save->objectName() + QStringLiteral("): nothing sent"));
        return;
    }
    readAgain();
    if (!f->waitIdle()) {
        problems->append(where + QStringLiteral(": the read did not end"));
        return;
    }
    // Every value shown before the save, as the read shows it again (a row
    // the read happens to lay out differently still counts by its value).
    *problems += differences(where, before, pageValues(currentPage(), f->window, false));
}

void TestUneditedSave::everyPageKeepsTheDevicesValues_data()
{
    QTest::addColumn<QString>("model");
    for (const char *model : {"RK5777", "RK5577", "RK5277", "RK4477", "RK5877", "RK4742", "RK4542", "RK4242",
                              "RK5742", "RK5542", "RK5242", "RK4442", "RK5842", "RK5787", "RK5587", "RK5287",
                              "RK4487", "RK5887", "RK44-P4", "RK44-D4"})
        QTest::newRow(model) << model;
}

void TestUneditedSave::everyPageKeepsTheDevicesValues()
{
    QFETCH(QString, model);
    QVERIFY(f->connectCabled(model));
    QStringList problems;
    int saved = 0;
    for (const char *entry : kEntries) {
        auto *button = f->child<QPushButton>(entry);
        if (!button->isVisibleTo(f->window))
            continue;
        QVERIFY(walk.open(entry));
        walk.eachTab([&](QTabWidget *tabs, int t) {
            const QString where = tabs ? QLatin1String(entry) + QStringLiteral(" tab ") + QString::number(t)
                    + QStringLiteral(" \"") + tabs->tabText(t) + QLatin1Char('"')
                                       : QString(QLatin1String(entry));
            saveAndCompare(where, walk.readAgain(entry, tabs, t), &problems);
            ++saved;
        });
    }
    QVERIFY(saved > 0);
    commandSaved(&problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The command editor: the device's first command opened and saved unchanged,
// the list written to the device, read again and the command opened again.
void TestUneditedSave::commandSaved(QStringList *problems)
{
    auto *entry = f->child<QPushButton>("setting_btn");
    if (!entry->isVisibleTo(f->window))
        return;
    QTest::mouseClick(entry, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *table = f->child<QTableView>("tableView");
    auto openFirst = [this, table] {
        emit table->clicked(table->model()->index(0, 2));
        return f->child<QStackedWidget>("stackedWidget")->currentIndex() == 7;
    };
    if (!openFirst()) {
        problems->append(QStringLiteral("command editor: the first command does not open"));
        return;
    }
    const QMap<QString, QString> before = pageValues(currentPage(), f->window, true);
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("settingEditSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (!f->boxes.seen.isEmpty()) {
        problems->append(QStringLiteral("command editor: ") + f->boxes.seen.join(QStringLiteral(" / ")));
        return;
    }
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("saveToDevice_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (f->requests.size() == 0 || !f->boxes.seen.isEmpty()) {
        problems->append(QStringLiteral("command list write: ") + f->boxes.seen.join(QStringLiteral(" / ")));
        return;
    }
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("readFromDevice_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY(openFirst());
    *problems += differences(QStringLiteral("command editor"), before, pageValues(currentPage(), f->window, false));
    QTest::mouseClick(f->child<QPushButton>("settingEditCancel_btn"), Qt::LeftButton);
}

void TestUneditedSave::everySensorPageKeepsTheSensorsValues_data()
{
    QTest::addColumn<QString>("model");
    for (const char *model : {"SV500-VF8", "SV500-WQN", "SV500-FJR", "SV500-PAR", "SV500-CO2", "SV500-TYW70",
                              "SV500-PM25", "SV800-KD400", "SV500-BXH", "SV500-JJ", "SV800-D4", "HB400", "HB407"})
        QTest::newRow(model) << model;
}

// Over the NFC reader the saves collect and the write button sends, with the
// sensor's password; a read of the tag then shows what the sensor holds.
void TestUneditedSave::everySensorPageKeepsTheSensorsValues()
{
    QFETCH(QString, model);
    QVERIFY(f->connectNfc(model));
    QStringList problems;

    // The device settings page.
    QVERIFY(walk.open("deviceSetting_btn"));
    QMap<QString, QString> before = pageValues(currentPage(), f->window, true);
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    auto *write = f->child<QPushButton>("nfcWriteDevSetting_btn");
    if (!f->boxes.seen.isEmpty() || !write->isVisibleTo(f->window)) {
        problems << QStringLiteral("settings: ") + f->boxes.seen.join(QStringLiteral(" / "));
    } else {
        f->password.enter(QStringLiteral("123456"));
        f->requests.clear();
        QTest::mouseClick(write, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_SENSOR_SETTINGS});
        if (!f->boxes.seen.isEmpty())
            problems << QStringLiteral("settings write: ") + f->boxes.seen.join(QStringLiteral(" / "));
        QTest::mouseClick(f->child<QPushButton>("nfcReadDevSetting_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        problems += differences(QStringLiteral("settings"), before, pageValues(currentPage(), f->window, false));
    }

    // The LoRaWAN page: each tab saved, then one Apply for them all.
    QVERIFY(walk.open("lorawan_btn"));
    QTabWidget *tabs = f->child<QTabWidget>("tabWidget_2");
    before.clear();
    for (int t = 0; t < tabs->count(); ++t) {
        walk.clickTab(tabs, t);
        const QMap<QString, QString> shown = pageValues(currentPage(), f->window, true);
        for (auto it = shown.begin(); it != shown.end(); ++it)
            before.insert(it.key(), it.value());
        f->boxes.seen.clear();
        QPushButton *save = walk.shownSaveButton();
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        if (!f->boxes.seen.isEmpty())
            problems << QStringLiteral("LoRaWAN tab ") + QString::number(t) + QStringLiteral(": ")
                    + f->boxes.seen.join(QStringLiteral(" / "));
    }
    auto *apply = f->child<QPushButton>("loraApply_btn");
    if (apply->isVisibleTo(f->window)) {
        f->password.enter(QStringLiteral("123456"));
        f->requests.clear();
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
        if (!f->boxes.seen.isEmpty())
            problems << QStringLiteral("LoRaWAN apply: ") + f->boxes.seen.join(QStringLiteral(" / "));
        QVERIFY(walk.open("lorawan_btn"));
        problems += differences(QStringLiteral("LoRaWAN"), before, pageValues(currentPage(), f->window, false));
    } else if (problems.isEmpty()) {
        problems << QStringLiteral("LoRaWAN: no Apply after the saves");
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

namespace {

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

QByteArray u16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

// A field's text at an offset of a zeroed block.
void put(QByteArray &block, int offset, const QByteArray &bytes)
{
    block.replace(offset, bytes.size(), bytes);
}

// What an unedited save may change besides: the command slots the device
// never held, which it writes empty.
const DeviceState::Rewrites kUnheldWrittenEmpty{{}, true};

const QByteArray kChinese21 = QString::fromUtf8("\u6cf5\u7ad9\u4e00").repeated(7).toUtf8();  // 63 bytes
const QByteArray kHost63 = QByteArray("gateway-") + QByteArray(43, 'h') + ".example.net";   // 63 bytes

// The LoRaWAN registers set to values other than the factory's: a class the
// list lacks (B), a confirm mode and ADR byte no box stands for, the version
// the controllers' hidden row holds, an RX2 frequency off the 100 Hz steps,
// the widest numbers.
void plantLora(CabledDevice *d, bool node)
{
    const int shift = node ? 10 : 0;
    auto set = [d](int address, const QByteArray &bytes) {
        QByteArray index(1, char(address));
        index.append(char(bytes.size()));
        d->setParam(0x50, bytes, index);
    };
    set(0, QByteArray(1, node ? 0 : 1));   // the nodes offer class A alone
    set(2, QByteArray(1, 2));
    set(3, u32(0xfedcba98));
    set(83, u32(4294967295u));
    set(91, QByteArray(1, 20));
    set(93, QByteArray(1, 7));
    set(177 + shift, u32(869525050));
    set(182 + shift, u32(4294967295u));
    set(186 + shift, QByteArray(1, 2));
    set(187 + shift, QByteArray(1, char(255)));
    set(188 + shift, QByteArray(1, char(255)));
    set(189 + shift, u32(4294967295u));
    set(216, QByteArray(1, 3));
    set(248, u32(4294967295u));
    set(252, u32(4000000000u));
}

void plantCloud(CabledDevice *d, bool textForm, int mode)
{
    d->setParam(0x15, QByteArray(1, char(mode)));
    d->setParam(0x36, QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7\u6cf5\u7ad9\u4e00\u53f7\u6cf5\u7ad9").toUtf8());
    QByteArray apn(93, '\0');
    put(apn, 0, "internet.m2m.example");
    put(apn, 31, QString::fromUtf8("\u5bc6\u7801abc").toUtf8());
    // The APN password written by an 8-bit client: no UTF-8.
    put(apn, 62, QByteArray("b\xe9n\xe9" "dicte"));
    d->setParam(0x33, apn);
    QByteArray server(274, '\0');
    server[0] = 1;
    server[1] = 1;
    server[2] = 1;
    put(server, 3, kChinese21);
    put(server, 67, QByteArray(63, 'r'));
    put(server, 132, u16(3600));
    put(server, 134, u16(65535));
    put(server, 136, u16(1));
    if (textForm) {
        put(server, 146, kHost63);
        put(server, 210, "203.0.113.254");
    } else {
        put(server, 138, QByteArray::fromHex("cb0071fe"));
        put(server, 142, QByteArray::fromHex("c63364fe"));
    }
    d->setParam(0x37, server);
    QByteArray mqtt(176, '\0');
    mqtt[0] = 1;
    mqtt[1] = 1;
    put(mqtt, 2, "mqtt-" + QByteArray(46, 'b') + ".example.net");
    // A client ID in Latin-1 that fills its field to the last byte before
    // the terminator.
    put(mqtt, 66, QByteArray(31, 'c') + QByteArray(1, char(0xe9)));
    put(mqtt, 99, QString::fromUtf8("\u64cd\u4f5c\u5458").toUtf8() + QByteArray(23, 'u'));
    put(mqtt, 132, QByteArray(32, 'p'));
    put(mqtt, 166, u16(65535));
    put(mqtt, 168, u32(9999));
    put(mqtt, 172, u32(9999));
    d->setParam(0x35, mqtt);
}

void plantSerialGateway(CabledDevice *d, bool textForm)
{
    QByteArray port = d->param(0x03, QByteArray(1, 2));
    // A register string filling its 32 bytes, with Latin-1 among them.
    put(port, 21, QByteArray("Pumpe-S\xfc" "d-Register-0001-ABCDEFGHIJ"));
    if (textForm) {
        put(port, 53, QByteArray(64, '\0'));
        put(port, 53, kHost63);
        put(port, 117, u16(65535));
    } else {
        put(port, 53, QByteArray::fromHex("cb0071fe"));
        put(port, 57, u16(65535));
    }
    d->setParam(0x03, port, QByteArray(1, 2));
}

// The analog inputs' scales as floats that two decimals do not show, and
// as no typed number gives them.
void plantAnalogScales(CabledDevice *d)
{
    auto f32 = [](float v) {
        quint32 raw = 0;
        std::memcpy(&raw, &v, sizeof raw);
        return u32(raw);
    };
    d->setParam(0x2a, f32(20.123f), QByteArray(1, 1));
    d->setParam(0x2b, f32(4.0051f), QByteArray(1, 1));
    // Erased flash (NaN) and -0.0 on the second input: no typed number.
    d->setParam(0x2a, u32(0xffffffffu), QByteArray(1, 2));
    d->setParam(0x2b, u32(0x80000000u), QByteArray(1, 2));
}

// Command 1 also sends a message longer than the editor lets a user type.
void plantCommand(CabledDevice *d)
{
    QByteArray head = d->param(0x05, QByteArray(1, 1));
    head.replace(10, 4, u32(0x1 | 0x4));
    d->setParam(0x05, head, QByteArray(1, 1));
    d->setParam(0x0a, QByteArray("Input 1 went high at the north pump house, the operator on call is asked to look at it"),
                QByteArray(1, 1));
}

// The keep-last byte of both GPIO records, where the page shows no box for
// it: GPIO 1 never, GPIO 2 while it is not a counter (type 1, an input).
void plantGpio(CabledDevice *d)
{
    d->setParam(0x53, QByteArray::fromHex("01000101"), QByteArray(1, 1));
    d->setParam(0x53, QByteArray::fromHex("01010001"), QByteArray(1, 2));
}

void plantChannels(CabledDevice *d)
{
    QByteArray channel = d->param(0x2f, QByteArray(1, 1));
    put(channel, 8, QByteArray(16, '\0'));
    put(channel, 8, QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7\u6cf5").toUtf8());  // 15 bytes
    d->setParam(0x2f, channel, QByteArray(1, 1));
    // A name filling the whole 16-byte field, no terminator.
    QByteArray second = d->param(0x2f, QByteArray(1, 2));
    put(second, 8, QByteArray("Druckleitung-Ost"));
    d->setParam(0x2f, second, QByteArray(1, 2));
}

} // namespace

void TestUneditedSave::saveEverything(QStringList *problems)
{
    for (const char *entry : kEntries) {
        if (!f->child<QPushButton>(entry)->isVisibleTo(f->window))
            continue;
        QVERIFY(walk.open(entry));
        walk.eachTab([&](QTabWidget *tabs, int t) { walk.saveShown(PageWalker::place(entry, tabs, t), problems); });
    }
}

void TestUneditedSave::plantedValuesSurviveAnUneditedSave_data()
{
    QTest::addColumn<QString>("model");
    // Analog controller, addresses as text, in TCP mode; cellular controller,
    // addresses as bytes, in a mode the list lacks (Azure); the serial
    // gateways in both forms; a LoRaWAN controller; the two RK44 nodes.
    for (const char *model : {"RK5777", "RK5277", "RK5587", "RK5787", "RK4442", "RK44-P4", "RK44-D4"})
        QTest::newRow(model) << model;
}

void TestUneditedSave::plantedValuesSurviveAnUneditedSave()
{
    QFETCH(QString, model);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword("123456");
    const bool textForm = d->model().protocolVersion > 18;
    const bool node = model.startsWith(QLatin1String("RK44-"));
    if (model.at(3) == QLatin1Char('4') || node)
        plantLora(d, node);
    if (model.at(2) == QLatin1Char('5'))
        plantCloud(d, textForm, model == QLatin1String("RK5277") ? CLOUD_MODE_AZURE : CLOUD_MODE_TCP);
    if (model.endsWith(QLatin1String("87")))
        plantSerialGateway(d, textForm);
    plantChannels(d);
    if (model == QLatin1String("RK44-P4"))
        plantGpio(d);
    if (model.at(4) == QLatin1Char('7'))
        plantAnalogScales(d);
    const bool commands = model.at(3) != QLatin1Char('4') && !node;
    if (commands)
        plantCommand(d);
    QVERIFY(f->connectCabled(d, QStringLiteral("123456")));
    const QMap<QString, QByteArray> before = d->storedValues();

    QStringList problems;
    saveEverything(&problems);
    QVERIFY(f->waitIdle());
    auto *editor = f->child<QPushButton>("setting_btn");
    if (editor->isVisibleTo(f->window)) {
        // The command editor: the device's first command opened, saved
        // unchanged, and the list written to the device.
        QTest::mouseClick(editor, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        auto *table = f->child<QTableView>("tableView");
        emit table->clicked(table->model()->index(0, 2));
        f->boxes.seen.clear();
        QTest::mouseClick(f->child<QPushButton>("settingEditSave_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QTest::mouseClick(f->child<QPushButton>("saveToDevice_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        if (!f->boxes.seen.isEmpty())
            problems << QStringLiteral("command editor: ") + f->boxes.seen.join(QStringLiteral(" / "));
    }

    // Rewrites the saves make by design, each with its reason.
    DeviceState::Rewrites rewrites = kUnheldWrittenEmpty;
    if (model.endsWith(QLatin1String("87")))
        rewrites.records.insert(QStringLiteral("17"),
                                QStringLiteral("the serial gateways' Basic save writes the reporting interval to the "
                                               "regular report time as well"));
    problems += DeviceState::differences(before, d->storedValues(), {}, rewrites);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

NfcSimPort *TestUneditedSave::plantAndRead(const QString &model, const std::function<void(SensorImage &)> &plant)
{
    NfcSimPort *reader = f->connectNfc(model);
    if (!reader)
        return nullptr;
    reader->device()->editImage([&plant](SensorImage &image) {
        plant(image);
        image.updateCrc();
    });
    // The window reads the planted image.
    if (!walk.open("deviceSetting_btn"))
        return nullptr;
    QTest::mouseClick(f->child<QPushButton>("nfcReadDevSetting_btn"), Qt::LeftButton);
    return f->waitIdle() ? reader : nullptr;
}

void TestUneditedSave::plantedSensorValuesSurviveAnUneditedSave_data()
{
    QTest::addColumn<QString>("model");
    for (const char *model : {"SV500-VF8", "HB400"})
        QTest::newRow(model) << model;
}

// Over the NFC reader: the LoRaWAN registers of the sensor's image planted,
// every page saved and applied, the image's parameter block compared.
void TestUneditedSave::plantedSensorValuesSurviveAnUneditedSave()
{
    QFETCH(QString, model);
    NfcSimPort *reader = plantAndRead(model, [](SensorImage &image) {
        const int regs = SensorImage::ParamOffset + SensorImage::BlockLoraRegisters;
        QByteArray bytes = image.bytes();
        auto set = [&bytes, regs](int address, const QByteArray &value) { bytes.replace(regs + address, value.size(), value); };
        set(2, QByteArray(1, 2));
        set(3, u32(0x00a1b2c3));
        set(93, QByteArray(1, 7));
        set(187, u32(869525050));
        set(196, QByteArray(1, 2));
        set(216, QByteArray(1, 3));
        image.setBytes(bytes);
    });
    QVERIFY(reader);
    const QByteArray before = reader->device()->image().paramBlock();

    QStringList problems;
    QVERIFY(walk.open("lorawan_btn"));
    QTabWidget *tabs = f->child<QTabWidget>("tabWidget_2");
    for (int t = 0; t < tabs->count(); ++t) {
        walk.clickTab(tabs, t);
        f->boxes.seen.clear();
        QPushButton *save = walk.shownSaveButton();
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        if (!f->boxes.seen.isEmpty())
            problems << QStringLiteral("LoRaWAN tab %1: ").arg(t) + f->boxes.seen.join(QStringLiteral(" / "));
    }
    auto *apply = f->child<QPushButton>("loraApply_btn");
    QVERIFY(apply->isVisibleTo(f->window));
    f->password.enter(QStringLiteral("123456"));
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (!f->boxes.seen.isEmpty())
        problems << QStringLiteral("LoRaWAN apply: ") + f->boxes.seen.join(QStringLiteral(" / "));

    const QMap<QString, QByteArray> blockBefore{{QStringLiteral("parameter block"), before}};
    const QMap<QString, QByteArray> blockAfter{{QStringLiteral("parameter block"), reader->device()->image().paramBlock()}};
    problems += DeviceState::differences(blockBefore, blockAfter, {}, kUnheldWrittenEmpty);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestUneditedSave::sensorTimesBetweenMinutesSurviveAnUneditedSave_data()
{
    QTest::addColumn<QString>("model");
    // The SV500 hides the continue and lock times, the SV800 and the HB
    // sensors show them; the HB sensors keep no collecting interval of their
    // own.
    for (const char *model : {"SV500-VF8", "SV800-KD400", "HB400"})
        QTest::newRow(model) << model;
}

// The sensor keeps its report and collecting intervals and the threshold's
// continue and lock times in seconds; the page shows them in minutes. Planted
// as seconds that are no whole number of minutes, they are the sensor's
// after a save and write with no edit.
void TestUneditedSave::sensorTimesBetweenMinutesSurviveAnUneditedSave()
{
    QFETCH(QString, model);
    NfcSimPort *reader = plantAndRead(model, [](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockReportInterval, 90);
        image.setBlockU16(SensorImage::BlockCollectInterval, 90);
        // The rule: over 6.0 and below 2.0 °C (mode 4; 30 and 10 % on the
        // humidity row) with their Fahrenheit twins, on, 90 s continue and
        // 150 s lock.
        const int rule = SensorImage::BlockThreshold;
        image.setBlockByte(rule, 4);
        image.setBlockU16(rule + 1, 60);
        image.setBlockU16(rule + 3, 20);
        image.setBlockU16(rule + 5, 90);
        image.setBlockU16(rule + 7, 150);
        image.setBlockByte(rule + 9, 1);
        image.setBlockU16(rule + 10, 428);
        image.setBlockU16(rule + 12, 356);
    });
    QVERIFY(reader);
    const QByteArray before = reader->device()->image().paramBlock();

    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *write = f->child<QPushButton>("nfcWriteDevSetting_btn");
    QVERIFY2(f->boxes.seen.isEmpty() && write->isVisibleTo(f->window), qPrintable(f->boxes.seen.join(" / ")));
    f->password.enter(QStringLiteral("123456"));
    QTest::mouseClick(write, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));

    // The rule and the two intervals; the settings block's fixed switches
    // are the plans' own and not this test's.
    const QByteArray after = reader->device()->image().paramBlock();
    auto times = [](const QByteArray &block) {
        return QMap<QString, QByteArray>{
            {QStringLiteral("threshold rule"), block.mid(SensorImage::BlockThreshold, THRESHOLD_RULE_SIZE)},
            {QStringLiteral("collecting interval"), block.mid(SensorImage::BlockCollectInterval, 2)},
            {QStringLiteral("report interval"), block.mid(SensorImage::BlockReportInterval, 2)}};
    };
    const QStringList problems = DeviceState::differences(times(before), times(after), {}, kUnheldWrittenEmpty);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestUneditedSave)
#include "tst_uneditedsave.moc"
