// Every read a user asks for (a page, a tab, one value, the counter) with a
// value the device refuses or leaves unanswered, through the real window and
// the real worker against the simulator: one box names what was not read (a
// page's settings by the value refused, the rest of them read on),
// the busy window goes, the buttons the read took away come back, nothing
// shows the zero of a value that was not read, and once the fault is gone
// the same read fills the page from the device without a word.

#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

const char kPassword[] = "123456";

// What a step does: "click:<button>" (a user's click), "tab:<tab widget>:<index>"
// (a click on the tab bar), "set:<edit>=<text>".
using Steps = QStringList;

// The parameters the rows' faults are put on.
enum Param : quint8 {
    UartConfig = 0x03,
    SensorSettings = 0x06,
    ControlCentreNumber = 0x20,
    Apn = 0x33,
    OutputStatus = 0x10,
    ModbusChannel = 0x2f,
    ModbusSettings = 0x30,
    LoraRegisters = 0x50,
    ModbusValue = 0x57,
    GpioCounter = 0x60,
};

// "refuse": every GET of the parameter answered with a refusal; "silent":
// none answered.
QString fault(const char *kind, quint8 param)
{
    const QString id = QStringLiteral("0x%1").arg(param, 2, 16, QLatin1Char('0'));
    return qstrcmp(kind, "refuse") == 0 ? "refuse-get@" + id : "silent@get:" + id;
}

} // namespace

class TestReadFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedReadSaysWhatWasNotRead_data();
    void failedReadSaysWhatWasNotRead();

private:
    void run(const Steps &steps);

    WindowFixture *f = nullptr;
};

void TestReadFaults::init()
{
    // An unanswered value costs the read one reply wait, the fixture's
    // bound: a shorter one turned a busy machine's late answer into a
    // failed read.
    f = new WindowFixture;
}

void TestReadFaults::cleanup()
{
    delete f;
    f = nullptr;
}

void TestReadFaults::run(const Steps &steps)
{
    for (const QString &step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QString rest = step.section(QLatin1Char(':'), 1);
        if (kind == QLatin1String("click")) {
            QTest::mouseClick(f->child<QPushButton>(qPrintable(rest)), Qt::LeftButton);
        } else if (kind == QLatin1String("tab")) {
            auto *tabs = f->child<QTabWidget>(qPrintable(rest.section(QLatin1Char(':'), 0, 0)));
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              bar->tabRect(rest.section(QLatin1Char(':'), 1).toInt()).center());
        } else if (kind == QLatin1String("set")) {
            f->child<QLineEdit>(qPrintable(rest.section(QLatin1Char('='), 0, 0)))
                ->setText(rest.section(QLatin1Char('='), 1));
            continue;
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
        QVERIFY(f->waitIdle());
    }
}

void TestReadFaults::failedReadSaysWhatWasNotRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Steps>("open");     // the page the read belongs to, read well
    QTest::addColumn<Steps>("action");   // the read
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    // A widget that shows a value of the read, and what it showed before
    // the failed read ("" : not looked at).
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("keptText");

    const Steps p4{"click:general_btn"};
    QTest::newRow("RK44-P4 Serial tab, its port settings refused")
        << "RK44-P4" << p4 << Steps{"tab:tabWidget_4:1"} << fault("refuse", UartConfig)
        << "The device refused the read of Serial Port Settings: it may not have it."
        << "" << "";
    QTest::newRow("RK44-P4 Serial tab, its Modbus settings unanswered")
        << "RK44-P4" << p4 << Steps{"tab:tabWidget_4:1"} << fault("silent", ModbusSettings) + "*1"
        << "Read Serial failed. The device did not answer." << "" << "";
    QTest::newRow("RK44-P4 counter Refresh refused")
        << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:2", "set:p4GPIOCounterKeepLast2_lineedit=4321"}
        << Steps{"click:p4GPIOCounterRefresh2_btn"} << fault("refuse", GpioCounter) << "Read Counter failed."
        << "p4GPIOCounterKeepLast2_lineedit" << "4321";
    QTest::newRow("RK44-P4 GPIO1 status unanswered")
        << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:2", "set:p4GPIOStatus1_lineedit=High"}
        << Steps{"click:p4GPIOFetch1_btn"} << fault("silent", OutputStatus) + "*1"
        << "Read GPIO1 Status failed. The device did not answer."
        << "p4GPIOStatus1_lineedit" << "High";
    QTest::newRow("RK44-P4 channel value refused")
        << "RK44-P4" << Steps{"click:general_btn", "tab:tabWidget_4:1"} << Steps{"click:p4ChannelFetch1_btn"}
        << fault("refuse", ModbusValue) << "Read Channel Value failed." << "" << "";
    QTest::newRow("gateway RS485 tab, its port settings refused")
        << "RK5587" << Steps{"click:general_btn"} << Steps{"tab:tabWidget_3:1"} << fault("refuse", UartConfig)
        << "The device refused the read of Serial Port Settings: it may not have it." << "" << "";
    QTest::newRow("gateway RS485 tab, its port settings unanswered")
        << "RK4487" << Steps{"click:general_btn"} << Steps{"tab:tabWidget_3:1"} << fault("silent", UartConfig) + "*1"
        << "Read RS485 failed. The device did not answer." << "" << "";
    // The first two register blocks say their own failure ("Lora
    // Information"); the version, the counters and the masks come after.
    QTest::newRow("RK4442 LoRaWAN, a later register read unanswered")
        << "RK4442" << Steps{} << Steps{"click:lorawan_btn"} << fault("silent", LoraRegisters) + "+2*1"
        << "Read LoRaWAN failed. The device did not answer." << "" << "";
    QTest::newRow("RK4442 LoRaWAN, its first block refused")
        << "RK4442" << Steps{} << Steps{"click:lorawan_btn"} << fault("refuse", LoraRegisters)
        << "The device refused the read of LoRaWAN Settings: it may not have it." << "" << "";
    QTest::newRow("General, the APN refused")
        << "RK5277" << Steps{} << Steps{"click:general_btn"} << fault("refuse", Apn)
        << "The device refused the read of APN: it may not have it."
        << "" << "";
    QTest::newRow("Application, a control number unanswered")
        << "RK4742" << Steps{} << Steps{"click:application_btn"} << fault("silent", ControlCentreNumber) + "*1"
        << "Read Application failed. The device did not answer." << "" << "";
    QTest::newRow("RK44-D4 device settings, the sensor block refused")
        << "RK44-D4" << Steps{} << Steps{"click:deviceSetting_btn"} << fault("refuse", SensorSettings)
        << "The device refused the read of Sensor Settings: it may not have it." << "" << "";
    QTest::newRow("Modbus channels, the polling settings refused")
        << "RK5587" << Steps{} << Steps{"click:channel_btn"} << fault("refuse", ModbusSettings)
        << "The device refused the read of Modbus Settings: it may not have it." << "" << "";
    // A read cut at its first value still names its part. A value left
    // unanswered ends the read there, and the box says the device did not
    // answer.
    QTest::newRow("gateway Basic, its first value unanswered")
        << "RK5587" << Steps{} << Steps{"click:general_btn"} << QStringLiteral("silent@get*1")
        << "Read Basic failed. The device did not answer."
        << "" << "";
    QTest::newRow("gateway Basic, its first value refused")
        << "RK5587" << Steps{} << Steps{"click:general_btn"} << QStringLiteral("refuse-get*1")
        << "The device refused the read of Application Mode: it may not have it."
        << "" << "";
    QTest::newRow("Application, its first value unanswered")
        << "RK4742" << Steps{} << Steps{"click:application_btn"} << QStringLiteral("silent@get*1")
        << "Read Application failed. The device did not answer." << "" << "";
    QTest::newRow("Application, its first value refused")
        << "RK4742" << Steps{} << Steps{"click:application_btn"} << QStringLiteral("refuse-get*1")
        << "The device refused the read of Application Mode: it may not have it." << "" << "";
    QTest::newRow("Modbus channel value unanswered")
        << "RK5587" << Steps{"click:channel_btn"} << Steps{"click:modbusChannelFetch1_btn"}
        << fault("silent", ModbusValue) + "*1" << "Read Channel Value failed. The device did not answer." << "" << "";
}

void TestReadFaults::failedReadSaysWhatWasNotRead()
{
    QFETCH(QString, model);
    QFETCH(Steps, open);
    QFETCH(Steps, action);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(QString, kept);
    QFETCH(QString, keptText);
    korvenaMain *window = f->open();
    CabledDevice *device = f->sim->addCabledDevice(model);
    QVERIFY(device);
    device->setPassword(kPassword);
    QVERIFY(f->connectCabled(device, QLatin1String(kPassword)));
    run(open);
    KorvenaMainProbe::waitingWnd(window)->hide();
    f->boxes.seen.clear();
    QString error;
    QVERIFY2(device->addFault(fault, &error), qPrintable(error));

    run(action);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + box});
    QVERIFY(!KorvenaMainProbe::waitingWnd(window)->isVisible());
    if (!kept.isEmpty())
        QCOMPARE(f->child<QLineEdit>(qPrintable(kept))->text(), keptText);
    // What the read took away until its end is back.
    for (const char *button : {"p4GPIOCounterRefresh2_btn", "p4GPIOCounterStart2_btn", "p4GPIOCounterClear2_btn"})
        QVERIFY2(f->child<QPushButton>(button)->isEnabled(), button);

    device->clearFaults();
    f->boxes.seen.clear();
    run(action);
    QCOMPARE(f->boxes.seen, QStringList());
    if (!kept.isEmpty())
        QVERIFY(f->child<QLineEdit>(qPrintable(kept))->text() != keptText);
}

QTEST_MAIN(TestReadFaults)
#include "tst_readfaults.moc"
