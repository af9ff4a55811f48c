// What a field shows is what the device keeps, through the real window
// against the simulator, with the device's bytes read back.
//
// A value typed into a row that the page then hides or disables (its switch
// turned off, its channel unticked) is not the user's any more: a save
// sends the device's own value for it. Each row runs twice on a fresh
// device planted alike: once as the user typed, once with the same clicks
// and no typing. The device's bytes must come out the same, so the typed
// value reached the device in no form, checked or not.
//
// A General field is offered for editing only where the General write
// sends it, for every model and every cloud mode its list offers.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"

#include "pages/gateway/core/gatewayrules.h"
#include "pages/general/core/generalsave.h"
#include "pages/useredits.h"
#include "sensorimage.h"
#include "worker/generalwrites.h"
#include "worker/records.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>

#include <functional>

namespace {

const char kPassword[] = "123456";

using CabledPlant = std::function<void(CabledDevice *)>;
using SensorPlant = std::function<void(SensorImage &)>;

} // namespace

Q_DECLARE_METATYPE(CabledPlant)
Q_DECLARE_METATYPE(SensorPlant)

class TestHiddenRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void cabledRowHiddenAfterTyping_data();
    void cabledRowHiddenAfterTyping();
    void sensorRowHiddenAfterTyping_data();
    void sensorRowHiddenAfterTyping();
    void generalOffersOnlyWhatItWrites_data();
    void generalOffersOnlyWhatItWrites();
    void fieldNotWrittenTakesNoTyping_data();
    void fieldNotWrittenTakesNoTyping();

private:
    // Runs the user's steps; with typing false the "type:" steps are left
    // out. Steps: "tab:<tabs>:<index>" clicks a tab, "check:<button>:<0|1>"
    // clicks the button when it is not in that state, "type:<edit>:<text>"
    // selects the edit's text and types over it, "save:<button>" clicks it
    // and notes the boxes it brought, anything else opens that menu entry.
    void act(const QStringList &steps, bool typing, QStringList *problems);
    // The typed edits of the steps: after the steps none is offered for
    // editing (hidden or disabled) nor holds what was typed.
    void expectTypedRowsGone(const QStringList &steps, QStringList *problems);
    QMap<QString, QByteArray> runCabled(const QString &model, const CabledPlant &plant, const QStringList &steps,
                                        bool typing, QStringList *problems);
    QByteArray runSensor(const QString &model, const SensorPlant &plant, const QStringList &steps, bool typing,
                         QStringList *problems);

    WindowFixture *f = nullptr;
    PageWalker walk;
};

void TestHiddenRows::initTestCase()
{
    f = new WindowFixture;
    walk = PageWalker(f);
    f->open();
}

void TestHiddenRows::cleanupTestCase()
{
    delete f;
    f = nullptr;
}

void TestHiddenRows::act(const QStringList &steps, bool typing, QStringList *problems)
{
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(':'));
        const QString kind = parts.first();
        if (kind == QLatin1String("tab")) {
            walk.clickTab(parts.at(1).toLatin1().constData(), parts.at(2).toInt());
        } else if (kind == QLatin1String("check")) {
            auto *button = f->child<QAbstractButton>(parts.at(1).toLatin1().constData());
            if (!button->isVisibleTo(f->window) || !button->isEnabled())
                problems->append(QStringLiteral("%1 cannot be clicked").arg(parts.at(1)));
            else if (button->isChecked() != (parts.at(2) == QLatin1String("1")))
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
        } else if (kind == QLatin1String("type")) {
            if (!typing)
                continue;
            auto *edit = f->child<QLineEdit>(parts.at(1).toLatin1().constData());
            if (!edit->isVisibleTo(f->window) || !edit->isEnabled()) {
                problems->append(QStringLiteral("%1 cannot be typed into").arg(parts.at(1)));
                continue;
            }
            const QString typed = parts.mid(2).join(QLatin1Char(':'));
            edit->setFocus();
            edit->selectAll();
            typeText(edit, typed);
            if (edit->text() != typed)
                problems->append(QStringLiteral("%1 took \"%2\" of \"%3\"").arg(parts.at(1), edit->text(), typed));
        } else if (kind == QLatin1String("waits")) {
            // Said of the typing, not done (expectTypedRowsGone).
        } else if (kind == QLatin1String("save")) {
            f->boxes.seen.clear();
            QTest::mouseClick(f->child<QPushButton>(parts.at(1).toLatin1().constData()), Qt::LeftButton);
            if (!f->waitIdle())
                problems->append(QStringLiteral("the save did not end"));
            *problems += f->boxes.seen;
        } else if (!walk.open(step.toLatin1().constData())) {
            problems->append(QStringLiteral("%1 did not open").arg(step));
        }
    }
}

void TestHiddenRows::expectTypedRowsGone(const QStringList &steps, QStringList *problems)
{
    for (const QString &step : steps) {
        const QStringList parts = step.split(QLatin1Char(':'));
        if (parts.first() != QLatin1String("type"))
            continue;
        auto *edit = f->child<QLineEdit>(parts.at(1).toLatin1().constData());
        // Shown again, the row shows what the device holds; an edit whose
        // value does not depend on the switch keeps the typing waiting.
        const QString typed = parts.mid(2).join(QLatin1Char(':'));
        const bool waits = steps.contains(QStringLiteral("waits:") + parts.at(1));
        if (!waits && edit->text() == typed)
            problems->append(QStringLiteral("%1 still holds the typed \"%2\"").arg(parts.at(1), typed));
        if (waits && edit->text() != typed)
            problems->append(QStringLiteral("%1 lost the typed \"%2\"").arg(parts.at(1), typed));
        if (edit->isVisibleTo(f->window) && edit->isEnabled())
            problems->append(QStringLiteral("%1 is still offered for editing").arg(parts.at(1)));
    }
}

QMap<QString, QByteArray> TestHiddenRows::runCabled(const QString &model, const CabledPlant &plant,
                                                    const QStringList &steps, bool typing, QStringList *problems)
{
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d) {
        problems->append(QStringLiteral("no device %1").arg(model));
        return {};
    }
    d->setPassword(kPassword);
    plant(d);
    if (!f->connectCabled(d, QLatin1String(kPassword))) {
        problems->append(QStringLiteral("not connected"));
        return {};
    }
    const int save = steps.size() - 1;
    act(steps.mid(0, save), typing, problems);
    if (typing)
        expectTypedRowsGone(steps, problems);
    act(steps.mid(save), typing, problems);
    return d->storedValues();
}

QByteArray TestHiddenRows::runSensor(const QString &model, const SensorPlant &plant, const QStringList &steps,
                                     bool typing, QStringList *problems)
{
    NfcSimPort *reader = f->connectNfc(model);
    if (!reader) {
        problems->append(QStringLiteral("no sensor %1").arg(model));
        return {};
    }
    reader->device()->editImage([&plant](SensorImage &image) {
        plant(image);
        image.updateCrc();
    });
    if (!walk.open("deviceSetting_btn")) {
        problems->append(QStringLiteral("Device Settings did not open"));
        return {};
    }
    f->child<QPushButton>("nfcReadDevSetting_btn")->click();
    if (!f->waitIdle())
        problems->append(QStringLiteral("the read did not end"));
    const int save = steps.size() - 1;
    act(steps.mid(0, save), typing, problems);
    if (typing)
        expectTypedRowsGone(steps, problems);
    act(steps.mid(save), typing, problems);
    if (problems->isEmpty()) {
        f->password.enter(QLatin1String(kPassword));
        f->child<QPushButton>("nfcWriteDevSetting_btn")->click();
        if (!f->waitIdle())
            problems->append(QStringLiteral("the write did not end"));
        *problems += f->boxes.seen;
    }
    return reader->device()->image().paramBlock();
}

void TestHiddenRows::cabledRowHiddenAfterTyping_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<CabledPlant>("plant");
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("RK5777 General TCP: heartbeat interval 3601, then custom heartbeat off")
        << "RK5777" << CabledPlant([](CabledDevice *d) { d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_TCP))); })
        << QStringList{"general_btn", "check:customHeartbeat_cb:1", "type:heartbeatInterval_lineEdit:3601",
                       "check:customHeartbeat_cb:0", "save:generalSave_btn"};
    QTest::newRow("RK5587 gateway Basic TCP: heartbeat interval 3601, then custom heartbeat off")
        << "RK5587" << CabledPlant([](CabledDevice *d) { d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_TCP))); })
        << QStringList{"general_btn", "tab:tabWidget_3:0", "check:mudbusCustomHeartbeat_cb:1",
                       "type:mudbusHeartbeatInterval_lineEdit:3601", "check:mudbusCustomHeartbeat_cb:0",
                       "save:mudbusBasicSave_btn"};
    QTest::newRow("RK4442 LoRaWAN list channel: 999.9 MHz, then the channel unticked")
        << "RK4442" << CabledPlant([](CabledDevice *) {})
        << QStringList{"lorawan_btn", "tab:tabWidget_2:1", "check:channel5_cb:1", "type:frequency5_lineedit:999.9",
                       "check:channel5_cb:0", "save:generalChannelSave_btn"};
    QTest::newRow("RK5587 RS232: packet length 0, then RS232 off")
        << "RK5587" << CabledPlant([](CabledDevice *) {})
        << QStringList{"general_btn", "tab:tabWidget_3:2", "check:rs232Enable_cb:1",
                       "type:rs232PacketLength_lineedit:0", "check:rs232Enable_cb:0",
                       "waits:rs232PacketLength_lineedit", "save:rs232Save_btn"};
    QTest::newRow("RK44-D4 threshold: -999 and 999 °C, 999 min, then the rule off")
        << "RK44-D4" << CabledPlant([](CabledDevice *d) {
               // Below 10.0 and over 30.0 °C, on; the node's layout: less,
               // greater, lock, continue.
               d->setParam(0x52, QByteArray::fromHex("0464002c0100000000"), QByteArray(1, 1));
           })
        << QStringList{"deviceSetting_btn", "check:thresholdSettingTemp_cb:1",
                       "type:thresholdTempGrater_lineedit:999", "type:thresholdTempLess_lineedit:-999",
                       "type:thresholdTempLockTime_lineedit:999", "check:thresholdSettingTemp_cb:0",
                       "save:deviceSettingSave_btn"};
}

void TestHiddenRows::cabledRowHiddenAfterTyping()
{
    QFETCH(QString, model);
    QFETCH(CabledPlant, plant);
    QFETCH(QStringList, steps);

    QStringList problems;
    const QMap<QString, QByteArray> untyped = runCabled(model, plant, steps, false, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("without typing: ") + problems.join(QStringLiteral(" / "))));
    const QMap<QString, QByteArray> typed = runCabled(model, plant, steps, true, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("typed: ") + problems.join(QStringLiteral(" / "))));
    problems = DeviceState::differences(untyped, typed);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(typed.keys(), untyped.keys());
}

void TestHiddenRows::sensorRowHiddenAfterTyping_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<SensorPlant>("plant");
    QTest::addColumn<QStringList>("steps");

    const SensorPlant temperatureRule = [](SensorImage &image) {
        // The rule on, over 30.0 and below 10.0 °C, 60 s and 120 s.
        const int rule = SensorImage::BlockThreshold;
        image.setBlockByte(rule, 4);
        image.setBlockU16(rule + 1, 300);
        image.setBlockU16(rule + 3, 100);
        image.setBlockU16(rule + 5, 60);
        image.setBlockU16(rule + 7, 120);
        image.setBlockByte(rule + 9, 1);
        image.setBlockU16(rule + 10, 860);
        image.setBlockU16(rule + 12, 500);
    };
    QTest::newRow("HB400 threshold: 999 and -999 °C, 999 min, then the rule off")
        << "HB400" << temperatureRule
        << QStringList{"check:thresholdSettingTemp_cb:1", "type:thresholdTempGrater_lineedit:999",
                       "type:thresholdTempLess_lineedit:-999", "type:thresholdTempContinueTime_lineedit:999",
                       "type:thresholdTempLockTime_lineedit:999", "check:thresholdSettingTemp_cb:0",
                       "save:deviceSettingSave_btn"};
}

void TestHiddenRows::sensorRowHiddenAfterTyping()
{
    QFETCH(QString, model);
    QFETCH(SensorPlant, plant);
    QFETCH(QStringList, steps);

    QStringList problems;
    const QByteArray untyped = runSensor(model, plant, steps, false, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("without typing: ") + problems.join(QStringLiteral(" / "))));
    const QByteArray typed = runSensor(model, plant, steps, true, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("typed: ") + problems.join(QStringLiteral(" / "))));
    const QString key = QStringLiteral("image");
    problems = DeviceState::differences({{key, untyped}}, {{key, typed}});
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestHiddenRows::generalOffersOnlyWhatItWrites_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("gateway");  // the serial gateways' Basic tab, else the General page
    // Every controller model with a General page of its own, and every
    // serial gateway (the RK44 nodes have pages of their own).
    for (const char *model : {"RK4242", "RK4442", "RK4477", "RK4542", "RK4742", "RK5242", "RK5277", "RK5542",
                              "RK5577", "RK5742", "RK5777", "RK5842", "RK5877"})
        QTest::newRow(model) << model << false;
    for (const char *model : {"RK4487", "RK5287", "RK5587", "RK5787", "RK5887"})
        QTest::newRow(qPrintable(QStringLiteral("%1 Basic").arg(QLatin1String(model)))) << model << true;
}

// For each cloud mode the model's list offers (picked as a user does), every
// widget of the save's values that is offered for editing sends its value
// in that mode; and some are offered, so the check is not empty.
void TestHiddenRows::generalOffersOnlyWhatItWrites()
{
    QFETCH(QString, model);
    QFETCH(bool, gateway);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(walk.open("general_btn"));
    if (gateway)
        walk.clickTab("tabWidget_3", 0);

    const QWidget *pages = f->child<QStackedWidget>("stackedWidget");
    const GeneralWrites::Device device =
        GeneralWrites::deviceOf(f->window->shared().lastDeviceInfo.productName, f->window->profile().smsSupported);
    const GeneralWrites::Write write = gateway ? GeneralWrites::Write::SerialBasic : GeneralWrites::Write::General;
    const QVector<ReadBaseline::Source> &sources =
        gateway ? GatewayRules::sources(GatewayRules::SERIAL_TAB_BASIC) : GeneralSave::sources();
    auto *modes = f->child<QComboBox>(gateway ? "mudbusApplicationMode_cbx" : "cloudApplicationMode_cbx");
    QList<int> picks{-1};  // -1: the mode as read
    if (UserEdits::offered(modes, pages)) {
        for (int i = 0; i < modes->count(); ++i)
            picks << i;
    }
    QStringList problems;
    int offeredCount = 0;
    for (int pick : picks) {
        if (pick >= 0)
            modes->setCurrentIndex(pick);
        const int mode = modes->currentIndex() >= 0 ? modes->currentData().toInt() : int(CLOUD_MODE_NONE);
        // A widget may set several keys: it is offered while the mode writes one.
        QHash<QString, QStringList> keysOf;
        for (const ReadBaseline::Source &source : sources) {
            for (const QString &name : source.widgets)
                keysOf[name] << QLatin1String(source.key);
        }
        for (auto it = keysOf.begin(); it != keysOf.end(); ++it) {
            const QWidget *w = f->child<QWidget>(it.key().toLatin1().constData());
            if (!UserEdits::offered(w, pages))
                continue;
            ++offeredCount;
            bool written = false;
            for (const QString &key : it.value())
                written = written || GeneralWrites::writes(key, device, mode, write);
            if (!written)
                problems << QStringLiteral("mode %1: %2 (%3) is offered, the write does not send it")
                                .arg(mode)
                                .arg(it.key(), it.value().join(QLatin1Char(',')));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(offeredCount > 0);
}

void TestHiddenRows::fieldNotWrittenTakesNoTyping_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("mode");       // the cloud mode picked, -1 for none
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("param");      // where the device keeps the value
    QTest::addColumn<bool>("written");   // whether the model writes it in the mode

    QTest::newRow("RK5777 AWS: Description")
        << "RK5777" << int(CLOUD_MODE_AWS) << "description_lineEdit" << "pump house" << 0x36 << false;
    QTest::newRow("RK5777 TCP: Description") << "RK5777" << int(CLOUD_MODE_TCP) << "description_lineEdit"
                                             << "pump house" << 0x36 << true;
    QTest::newRow("RK4442: Data Polling Interval")
        << "RK4442" << -1 << "dataPollInterval_lineEdit" << "300" << 0x29 << false;
    QTest::newRow("RK4477: Data Polling Interval")
        << "RK4477" << -1 << "dataPollInterval_lineEdit" << "300" << 0x29 << true;
}

// A field the save does not write takes no typing and the save leaves the
// device's value; where the save writes it, the typed value arrives.
void TestHiddenRows::fieldNotWrittenTakesNoTyping()
{
    QFETCH(QString, model);
    QFETCH(int, mode);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, param);
    QFETCH(bool, written);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    if (mode >= 0)
        d->setParam(0x15, QByteArray(1, char(mode)));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(walk.open("general_btn"));
    const QByteArray before = d->param(param);

    auto *line = f->child<QLineEdit>(edit.toLatin1().constData());
    QVERIFY(line->isVisibleTo(f->window));
    QCOMPARE(UserEdits::offered(line, f->child<QStackedWidget>("stackedWidget")), written);
    const QString shown = line->text();
    line->setFocus();
    line->selectAll();
    typeText(line, typed);
    QCOMPARE(line->text(), written ? typed : shown);

    QStringList problems;
    act({QStringLiteral("save:generalSave_btn")}, true, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(" / "))));
    if (written)
        QVERIFY2(d->param(param) != before, qPrintable(QString::fromLatin1(d->param(param).toHex(' '))));
    else
        QCOMPARE(d->param(param).toHex(' '), before.toHex(' '));
}

QTEST_MAIN(TestHiddenRows)
#include "tst_hiddenrows.moc"
