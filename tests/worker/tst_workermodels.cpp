// Every model the simulator plays, read by the real worker: the identity in
// the status record (as given on the simulator's command line or the model's
// own), and the reads of the pages each controller's window offers.

#include "tests/support/workerrig.h"

#include "sensormodel.h"
#include "simulator.h"

#include <QtTest>

namespace {

// The sensor model keys in the order the status page tests them.
const char *const kSensorKeys[] = {"VF8", "WQN", "FJR", "PAR", "CO2", "TYW70", "PM25",
                                   "KD400", "BXH", "JJ", "HB400", "HB407", "D4"};

// Table order decides the result: the first key found anywhere in the name wins, not the longest
// or the leftmost. The search is case-sensitive, so "SV500-VF8" gives "VF8", and a name without a
// key gives a null string.
QString firstSensorKey(const QString &modelName)
{
    for (const char *key : kSensorKeys) {
        if (modelName.contains(QLatin1String(key)))
            return QLatin1String(key);
    }
    return QString();
}

} // namespace

// Qt Test runs init and cleanup around each data row, so every model gets a worker and simulator
// of its own and nothing read from one model can reach the next.
class TestWorkerModels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cabledIdentity_data();
    void cabledIdentity();
    void controllerPages_data();
    void controllerPages();
    void sensorIdentity_data();
    void sensorIdentity();

private:
    WorkerRig *rig = nullptr;

    // A status read without an error report: its record.
    GET_DEVICE_INFO readStatus(bool *ok)
    {
        // The spy lives for this one call, so reports sent before it do not count. The record is
        // good only when the read succeeded and no error came with it.
        QSignalSpy errors(rig, &WorkerRig::commandError);
        *ok = rig->readStatus() && errors.isEmpty();
        // A failed read hands back a default record, so callers check ok before they compare
        // fields.
        return *ok ? rig->lastStatus : GET_DEVICE_INFO();
    }
};

void TestWorkerModels::init()
{
    rig = new WorkerRig;
}

// QVERIFY and QCOMPARE leave a failing test by returning, so the rig is freed here and not at the
// end of each test.
void TestWorkerModels::cleanup()
{
    delete rig;
    rig = nullptr;
}

void TestWorkerModels::cabledIdentity_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("expected");  // productName, serialNumber, pn, swver
    // The name loses its dash on the way: the model is added as RK44-D4 and reads back as RK44D4.
    QTest::newRow("RK44-D4 firmware 01.05")
        << "RK44-D4" << QStringList{"firmware=01.05"}
        << QStringList{"RK44D4", "RK44D40F22050118", "KR920-0000-D4", "01.05"};
    // Version parts are filled up to two digits, so 2.0 reads back as 02.00. The OEM number
    // becomes the last group of the part number, behind a group of zeros.
    QTest::newRow("RK44-D4 firmware 02.00, OEM 0001, own serial")
        << "RK44-D4" << QStringList{"firmware=2.0", "oem=0001", "serial=RK44D40F22057777"}
        << QStringList{"RK44D4", "RK44D40F22057777", "KR920-0000-D4-0000-0001", "02.00"};
    // A pn field replaces the part number as it stands; serial number and version remain the
    // model's.
    QTest::newRow("RK4477 with the whole part number")
        << "RK4477" << QStringList{"pn=X-0F-0000-Y-0001"}
        << QStringList{"RK4477", "RK44770B21030244", "X-0F-0000-Y-0001", "02.05"};
    // Here sw sets the firmware version, as the field firmware does above: 1.44 reads back as
    // 01.44.
    QTest::newRow("RK44-P4 firmware 1.44") << "RK44-P4" << QStringList{"sw=1.44"}
                                           << QStringList{"RK44P4", "RK44P40E22030073", "EU868-0000-0001", "01.44"};
    QTest::newRow("product name of another code")
        << "RK4742" << QStringList{"product=0000"} << QStringList{"RK0000", "RK47420A19040118", "EU868-C000-0000", "01.12"};
    // Every model as it comes.
    for (const SimModel *m : SimModels::all()) {
        // The table holds a controller's product name without its RK, while a sensor's is already
        // whole.
        const bool rk = m->family != SimFamily::Sensor;
        // The version is kept as digits without a dot, so "0205" has to become "02.05" to match
        // the record.
        const QByteArray sw(m->softwareVersion);
        QTest::addRow("%s", m->key)
            << QString::fromLatin1(m->key) << QStringList{}
            << QStringList{(rk ? QStringLiteral("RK") : QString()) + QLatin1String(m->productName),
                           QLatin1String(m->serialNumber), QLatin1String(m->partNumber),
                           QString::fromLatin1(sw.left(2) + '.' + sw.mid(2))};
    }
}

void TestWorkerModels::cabledIdentity()
{
    QFETCH(QString, model);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, expected);
    SimIdentity id;
    QString error;
    // Starting at false makes the check fail if take never sets it; readStatus uses the same
    // variable later.
    bool ok = false;
    QVERIFY(id.take(fields, &error, &ok).isEmpty());
    QVERIFY2(ok, qPrintable(error));
    CabledDevice *d = rig->sim->addCabledDevice(model, id);
    QVERIFY(d);
    QVERIFY(rig->connectTo(d));
    const GET_DEVICE_INFO gdi = readStatus(&ok);
    QVERIFY(ok);
    // The parentheses keep the commas between the braces from being taken as macro arguments. The
    // order has to be that of the expected column.
    QCOMPARE((QStringList{gdi.productName, gdi.serialNumber, gdi.pn, gdi.swver}), expected);
}

// The reads behind the menu entries each controller's window shows: General
// (or the serial-gateway tabs and the channel table), the command list, the
// Application page of the SMS models and the LoRaWAN page of the radio models.
void TestWorkerModels::controllerPages_data()
{
    QTest::addColumn<QString>("model");
    for (const SimModel *m : SimModels::all()) {
        // Sensors are left out, as the pages below belong to the two controller families.
        if (m->family == SimFamily::LoraController || m->family == SimFamily::CellularController)
            QTest::newRow(m->key) << QString::fromLatin1(m->key);
    }
}

void TestWorkerModels::controllerPages()
{
    QFETCH(QString, model);
    CabledDevice *d = rig->sim->addCabledDevice(model);
    QVERIFY(d);
    QVERIFY(rig->connectTo(d));
    bool ok = false;
    const GET_DEVICE_INFO gdi = readStatus(&ok);
    QVERIFY(ok);
    // Dropping RK leaves the four-character code that picks the pages, for example 4477. Its size
    // is checked before single characters are looked at.
    const QString code = gdi.productName.mid(2);
    QCOMPARE(code.size(), 4);

    // Each record signal adds its name, so the comparison below also catches a record sent twice
    // or one of another page.
    QStringList got;
    connect(rig, &WorkerRig::getGengeralStatus, this, [&got] { got << "general"; });
    connect(rig, &WorkerRig::getMudbusGengeralStatus, this, [&got] { got << "serial"; });
    connect(rig, &WorkerRig::getMudbusChannelStatus, this, [&got] { got << "channels"; });
    connect(rig, &WorkerRig::getApplicationStatus, this, [&got] { got << "application"; });
    connect(rig, &WorkerRig::getLoraGengeralStatus, this, [&got] { got << "lorawan"; });
    connect(rig, &WorkerRig::getDevCommand, this, [&got] { got << "commands"; });
    QSignalSpy errors(rig, &WorkerRig::commandError);

    // The third character tells a serial gateway: 4477 has a 7 there and gets the general read,
    // while a 5, 2 or 8 gets the serial and channel reads instead.
    const bool gateway = code.at(2) == QLatin1Char('5') || code.at(2) == QLatin1Char('2') || code.at(2) == QLatin1Char('8');
    // One request: its kind, its arguments, and the name its record must leave in got.
    struct Read {
        int kind;
        QVariantList list;
        QString record;
    };
    QList<Read> reads;
    if (gateway) {
        reads.append({ACCESS_READ_SERIAL, {QVariantMap{{"readIndex", -1}}}, "serial"});
        reads.append({ACCESS_READ_CHANNELS, {QVariantMap{{"closeWaitPage", false}}}, "channels"});
    } else {
        reads.append({ACCESS_READ_GENERAL, {}, "general"});
    }
    reads.append({ACCESS_READ_COMMANDS, {}, "commands"});
    // 4742 has a 7 in second place and gets the application read; 4477 has a 4 there and gets the
    // LoRaWAN read below. No code gets both.
    if (code.at(0) == QLatin1Char('4') && code.at(1) != QLatin1Char('4'))
        reads.append({ACCESS_READ_APPLICATION, {}, "application"});
    if (code.at(1) == QLatin1Char('4'))
        reads.append({ACCESS_READ_LORAWAN, {}, "lorawan"});
    for (const Read &r : reads) {
        // Emptied for each read, so that a name belongs to the request just made. The error spy is
        // not, since a single report already ends the test.
        got.clear();
        emit rig->accessDevice(r.kind, r.list);
        rig->settle();
        QCOMPARE(got, QStringList{r.record});
        // value() gives empty defaults where at() would need an entry, so the message can be built
        // even when there is no report.
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("kind %1: error %2 %3")
                                                  .arg(r.kind)
                                                  .arg(errors.value(0).value(1).toInt())
                                                  .arg(errors.value(0).value(2).toString())));
    }
}

void TestWorkerModels::sensorIdentity_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("key");
    // An empty last entry means that the hardware version is not compared.
    QTest::addColumn<QStringList>("expected");  // productName, serialNumber, pn, swver, hwver
    QTest::newRow("HB400 firmware 1.10 OEM 0001")
        << "HB400" << QStringList{"firmware=1.10", "oem=0001"} << "HB400"
        << QStringList{"HB400", "7C35E1A2D4860012", "EU868-0000-0000-0000-0001", "01.10", "1.1"};
    QTest::newRow("HB407 firmware 1.14 OEM 0000")
        << "HB407" << QStringList{"firmware=1.14"} << "HB407"
        << QStringList{"HB407", "7C35E1A2D4860023", "EU868-0000-0000-0000-0000", "01.14", "1.2"};
    // The product name SV500 does not tell the probe; that comes from the model name, which the
    // key column checks.
    QTest::newRow("SV500 whole identity")
        << "SV500-VF8" << QStringList{"serial=6A21C0F4B5939999", "hw=2.0", "sw=1.10", "pn=US915-VF8-915"} << "VF8"
        << QStringList{"SV500", "6A21C0F4B5939999", "US915-VF8-915", "01.10", "2.0"};
    QTest::newRow("long product name") << "SV800-KD400" << QStringList{"product=SV800LX"} << "KD400"
                                       << QStringList{"SV800LX", "6A21C0F4B593008E", "EU868-KD400-868", "02.03", ""};
    // Every model key of the status page, each from its own sensor.
    for (const SensorModel &m : SensorModel::all()) {
        const QByteArray sw(m.software);
        // An SV sensor is known by its probe, another sensor by its product name, so the expected
        // key comes from different fields.
        QTest::addRow("%s", m.name) << QString::fromLatin1(m.name) << QStringList{}
                                    << (m.isSv() ? QString::fromLatin1(m.probe) : QString::fromLatin1(m.productName))
                                    << QStringList{QLatin1String(m.productName), QLatin1String(m.serialNumber),
                                                   m.partNumber(), QString::fromLatin1(sw.left(2) + '.' + sw.mid(2)),
                                                   QString()};
    }
}

void TestWorkerModels::sensorIdentity()
{
    QFETCH(QString, model);
    QFETCH(QStringList, fields);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    NfcReaderOptions options;
    options.model = model;
    QString error;
    bool ok = false;
    QVERIFY(options.identity.take(fields, &error, &ok).isEmpty());
    QVERIFY2(ok, qPrintable(error));
    NfcSimPort *reader = rig->sim->addNfcReader(options);
    QVERIFY(reader);
    QVERIFY(rig->connectTo(reader));
    const GET_DEVICE_INFO gdi = readStatus(&ok);
    QVERIFY(ok);
    // The fifth entry is cut off here because it may be empty, and is compared separately below.
    QCOMPARE((QStringList{gdi.productName, gdi.serialNumber, gdi.pn, gdi.swver}), expected.mid(0, 4));
    if (!expected.at(4).isEmpty())
        QCOMPARE(gdi.hwver, expected.at(4));
    // Checks the model name the worker made of the image, through the same search by table order,
    // so an earlier key that also occurs in the name would fail here.
    QCOMPARE(firstSensorKey(gdi.modelName), key);
}

// A QCoreApplication is enough: the test needs an event loop for its signals, but no display.
QTEST_GUILESS_MAIN(TestWorkerModels)
#include "tst_workermodels.moc"
