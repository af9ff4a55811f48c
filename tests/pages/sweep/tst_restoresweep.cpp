// A configuration backup restores onto any unit of its model. Every model
// with a backup, each holding a random state within the descriptions of
// what it holds (devicestate.h), is exported through the real window, and
// the file is imported into
//  (a) the same unit after a factory reset (over the NFC reader: a
//      replacement sensor of the model, as it comes from the factory), and
//  (b) another unit of the model holding another random state (over the NFC
//      reader: another sensor's tag put on the reader).
// The file's values are not typed by anyone: the device can hold them all,
// so nothing is refused. Where they hold values that the pages do not offer,
// the user is asked once; answered no, the unit's bytes stay as they were
// and nothing is sent; answered yes, the unit holds every value of the file
// that its model's writes carry: its own export then equals the file key by
// key (a value read back through the descriptions the worker writes by is
// the device's bytes: equal values are equal bytes). The keys a write
// carries are the worker's own: those whose value its check of the write
// looks at. Every export holds each key in the file format's type.
//
// One seed per model (every model once, the RK44-P4 on firmware 1.44 and
// 2.01); KORVENA_RESTORE_SEED moves them all. A failure names the model, the
// seed and what differed.

#include "tests/support/devicestate.h"
#include "tests/support/importwrites.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/core/configformat.h"
#include "pages/maintenance/maintenancepage.h"
#include "sensorimage.h"
#include "simidentity.h"
#include "worker/loraregisters.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const char kQuestion[] = "Attention: This file holds values that the pages do not offer.";

int seedBase()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("KORVENA_RESTORE_SEED", &ok);
    return ok ? s : 73;
}

// The keys of a map (and of its inner maps and rows, as "a/b" and "a/2/b")
// that a write sends: those whose value the write's check looks at, found
// by giving each in turn a value no description takes.
using Refuses = std::function<bool(const QVariantMap &)>;

void sentKeys(const QVariantMap &map, const Refuses &refuses, const QString &at, QSet<QString> *out)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString path = at + it.key();
        if (it.value().userType() == QMetaType::QVariantMap) {
            const QString key = it.key();
            sentKeys(it.value().toMap(), [&](const QVariantMap &inner) {
                QVariantMap whole = map;
                whole.insert(key, inner);
                return refuses(whole);
            }, path + QLatin1Char('/'), out);
            continue;
        }
        if (it.value().userType() == QMetaType::QVariantList) {
            const QVariantList rows = it.value().toList();
            for (int r = 0; r < rows.size(); ++r) {
                const QString key = it.key();
                sentKeys(rows.at(r).toMap(), [&](const QVariantMap &row) {
                    QVariantList changed = rows;
                    changed[r] = row;
                    QVariantMap whole = map;
                    whole.insert(key, changed);
                    return refuses(whole);
                }, path + QStringLiteral("/%1/").arg(r), out);
            }
            continue;
        }
        QVariantMap probe = map;
        // No number, and longer than any text a device holds.
        probe.insert(it.key(), QString(4096, QLatin1Char('x')));
        if (refuses(probe))
            out->insert(path);
    }
}

// The keys of the file that the connected model's writes send.
QSet<QString> writtenKeys(const QVariantMap &file, const QString &productName)
{
    QSet<QString> keys{QStringLiteral("deviceName"), QStringLiteral("pn")};
    for (auto it = file.begin(); it != file.end(); ++it) {
        const QVariantMap map = it.value().toMap();
        const QString at = it.key() + QLatin1Char('/');
        if (it.key().startsWith(QLatin1String("44P4_"))) {
            sentKeys(map, [](const QVariantMap &m) { return SettingFields::p4Misfit(m, true) != nullptr; }, at, &keys);
        } else if (it.key() == QLatin1String("deviceSetting")) {
            const SensorSettings::ModelPlan &plan = SensorSettings::planFor(map.value("productpn").toString());
            const QVector<SensorSettings::Step> steps =
                productName.contains(QLatin1String("44D4")) ? SensorSettings::d4Steps() : plan.steps;
            sentKeys(map, [&](const QVariantMap &m) { return SensorSettings::misfit(m, steps, plan) != nullptr; }, at,
                     &keys);
        } else if (it.key() == QLatin1String("lorawan_apply")) {
            const LoraLayout layout = LoraRegisters::layoutFor(productName);
            sentKeys(map, [layout](const QVariantMap &m) {
                return LoraRegisters::misfit(ConfigFile::sentApply(m), layout) != nullptr;
            }, at, &keys);
        }
    }
    return keys;
}

// The written keys where two device objects differ, with both values.
QStringList writtenDifferences(const QVariantMap &file, const QVariantMap &unit, const QSet<QString> &written,
                               const QString &at = QString())
{
    QStringList out;
    for (auto it = file.begin(); it != file.end(); ++it) {
        const QString path = at + it.key();
        const QVariant x = it.value();
        const QVariant y = unit.value(it.key());
        if (x.userType() == QMetaType::QVariantMap) {
            out += writtenDifferences(x.toMap(), y.toMap(), written, path + QLatin1Char('/'));
        } else if (x.userType() == QMetaType::QVariantList) {
            const QVariantList rows = x.toList();
            const QVariantList other = y.toList();
            for (int r = 0; r < rows.size(); ++r)
                out += writtenDifferences(rows.at(r).toMap(), other.value(r).toMap(), written,
                                          path + QStringLiteral("/%1/").arg(r));
        } else if (written.contains(path) && x != y) {
            out << QStringLiteral("%1: file %2, unit %3")
                       .arg(path, QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{x}).toJson(QJsonDocument::Compact)),
                            QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{y}).toJson(QJsonDocument::Compact)));
        }
    }
    return out;
}

} // namespace

class TestRestoreSweep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cabledModels_data();
    void cabledModels();
    void sensorModels_data();
    void sensorModels();

private:
    QString exportFile();
    QVariantMap fileObject(const QString &path);
    // Imports path answering the question with answer; the boxes it showed.
    QStringList importFile(const QString &path, bool nfc, BoxAnswerer::Answer answer);
    // The import answered no, then yes; problems gets what went wrong.
    // snapshot: the unit's bytes now. True when the question was asked.
    bool restore(const QString &path, bool nfc, const QVariantMap &file, const QString &unit,
                 const std::function<QMap<QString, QByteArray>()> &snapshot, QStringList *problems);
    void readTag();

    WindowFixture *f = nullptr;
    QTemporaryDir dir;
    int files = 0;
    // Keys of an export whose values are not of the file format's type.
    QStringList formatProblems;
};

void TestRestoreSweep::init()
{
    formatProblems.clear();
    f = new WindowFixture;
    f->open();
    QVERIFY(dir.isValid());
}

void TestRestoreSweep::cleanup()
{
    delete f;
    f = nullptr;
}

QString TestRestoreSweep::exportFile()
{
    const QString path = dir.filePath(QStringLiteral("restore%1.json").arg(++files));
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f->window)->configExport();
    f->boxes.seen.clear();
    f->files.next << path;
    f->child<QPushButton>("exportConfig_btn")->click();
    if (!f->waitIdle() || exporter->lastOutcome() != ConfigExport::Written) {
        qWarning("export: outcome %d, %s", int(exporter->lastOutcome()), qPrintable(f->boxes.seen.join(" / ")));
        return QString();
    }
    // Every key in the file format's type, as any reader of these files
    // (an earlier build of this program among them) takes it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).array().at(0).toObject();
    for (const QString &m : ConfigFormat::mismatches(object))
        formatProblems << QFileInfo(path).fileName() + QStringLiteral(": ") + m;
    return path;
}

QVariantMap TestRestoreSweep::fileObject(const QString &path)
{
    QVariantMap device;
    if (!ConfigFile::readFile(path, &device))
        qWarning("%s does not read back", qPrintable(path));
    return device;
}

void TestRestoreSweep::readTag()
{
    f->child<QPushButton>("status_btn")->click();
    QVERIFY(f->waitIdle());
    f->child<QPushButton>("nfcReadStatus_btn")->click();
    QVERIFY(f->waitIdle());
    KorvenaMainProbe::waitingWnd(f->window)->hide();
}

QStringList TestRestoreSweep::importFile(const QString &path, bool nfc, BoxAnswerer::Answer answer)
{
    f->boxes.seen.clear();
    f->boxes.next = {answer};
    if (nfc && answer == BoxAnswerer::PressOk)
        f->password.enter(QLatin1String(kPassword));
    f->requests.clear();
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
    if (!f->waitIdle())
        return {QStringLiteral("the import did not end")};
    f->boxes.next.clear();
    return f->boxes.seen;
}

bool TestRestoreSweep::restore(const QString &path, bool nfc, const QVariantMap &file, const QString &unit,
                               const std::function<QMap<QString, QByteArray>()> &snapshot, QStringList *problems)
{
    const QMap<QString, QByteArray> own = snapshot();
    const QStringList asked = importFile(path, nfc, BoxAnswerer::PressCancel);
    const bool question = asked.size() == 1 && asked.first().startsWith(QLatin1String(kQuestion));
    if (!asked.isEmpty() && !question)
        problems->append(unit + QStringLiteral(": the import said ") + asked.join(QStringLiteral(" / ")));
    if (question) {
        // No: nothing sent, nothing changed.
        if (!f->sendMarker() || writeKinds(f->requests) != QList<int>{ACCESS_NONE})
            problems->append(unit + QStringLiteral(": answered no, the import still wrote"));
        const QStringList changed = DeviceState::differences(own, snapshot());
        if (!changed.isEmpty())
            problems->append(unit + QStringLiteral(" changed though answered no: ") + changed.join(QStringLiteral("; ")));
        // Yes.
        const QStringList seen = importFile(path, nfc, BoxAnswerer::PressOk);
        if (seen.size() != 1 || seen.first() != asked.first())
            problems->append(unit + QStringLiteral(": answered yes, the import said ") + seen.join(QStringLiteral(" / ")));
    }
    if (writeKinds(f->requests).isEmpty())
        problems->append(unit + QStringLiteral(": nothing was written"));
    const QString again = exportFile();
    if (again.isEmpty()) {
        problems->append(unit + QStringLiteral(": no export after the import"));
        return question;
    }
    const QSet<QString> written = writtenKeys(file, f->window->shared().lastDeviceInfo.productName);
    const QStringList differ = writtenDifferences(file, fileObject(again), written);
    if (!differ.isEmpty())
        problems->append(unit + QStringLiteral(" holds other values than the file: ") + differ.join(QStringLiteral("; ")));
    return question;
}

void TestRestoreSweep::cabledModels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("seed");
    int seed = seedBase();
    QTest::newRow("RK44-P4 1.44") << "RK44-P4" << "01.44" << seed++;
    QTest::newRow("RK44-P4 2.01") << "RK44-P4" << "02.01" << seed++;
    QTest::newRow("RK44-D4") << "RK44-D4" << QString() << seed++;
    QTest::newRow("SV500 on a cable") << "SV500" << QString() << seed++;
    QTest::newRow("HB407 on a cable") << "HB407" << QString() << seed++;
}

void TestRestoreSweep::cabledModels()
{
    QFETCH(QString, model);
    QFETCH(QString, firmware);
    QFETCH(int, seed);
    QRandomGenerator random(quint32(seed) * 131u + quint32(qHash(model)));
    SimIdentity identity;
    if (!firmware.isEmpty())
        identity.set("firmware", firmware);
    CabledDevice *first = f->sim->addCabledDevice(model, identity);
    QVERIFY(first);
    first->setPassword(kPassword);
    const bool textForm = first->model().protocolVersion > 18;
    const bool d4 = model == QLatin1String("RK44-D4");
    DeviceState::plantCabled(first, textForm, d4, random);
    QVERIFY(f->connectCabled(first, QLatin1String(kPassword)));
    const QString path = exportFile();
    QVERIFY(!path.isEmpty());
    const QVariantMap file = fileObject(path);
    QVERIFY(!file.isEmpty());

    QStringList problems;
    // (a) The same unit after a factory reset.
    first->restoreFactorySettings();
    QVERIFY(f->connectCabled(first, QLatin1String(kPassword)));
    restore(path, false, file, QStringLiteral("the same unit after a reset"), [first] { return first->storedValues(); },
            &problems);

    // (b) Another unit of the model, in another random state.
    CabledDevice *second = f->sim->addCabledDevice(model, identity);
    QVERIFY(second);
    second->setPassword(kPassword);
    QRandomGenerator other(quint32(seed) * 977u + 5u);
    DeviceState::plantCabled(second, textForm, d4, other);
    QVERIFY(f->connectCabled(second, QLatin1String(kPassword)));
    // A random state holds values no page offers: the question comes.
    if (!restore(path, false, file, QStringLiteral("another unit"), [second] { return second->storedValues(); },
                 &problems))
        problems.append(QStringLiteral("another unit: no question, though the file holds values no page offers"));

    problems += formatProblems;
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("%1, seed %2\n").arg(model).arg(seed) + problems.join(QLatin1Char('\n'))));
}

void TestRestoreSweep::sensorModels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("seed");
    int seed = seedBase() + 10;
    for (const char *model : {"SV500-VF8", "SV500-WQN", "SV500-FJR", "SV500-PAR", "SV500-CO2", "SV500-TYW70",
                              "SV500-PM25", "SV800-KD400", "SV500-BXH", "SV500-JJ", "SV800-D4", "HB400", "HB407"})
        QTest::newRow(model) << model << seed++;
}

void TestRestoreSweep::sensorModels()
{
    QFETCH(QString, model);
    QFETCH(int, seed);
    QRandomGenerator random(quint32(seed) * 131u + quint32(qHash(model)));
    NfcReaderOptions options;
    options.model = model;
    options.password = QByteArray(kPassword);
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    reader->device()->editImage([&random](SensorImage &image) {
        DeviceState::plantSensor(image, random);
        image.updateCrc();
    });
    readTag();
    auto snapshot = [reader] {
        return QMap<QString, QByteArray>{{QStringLiteral("parameter block"), reader->device()->image().paramBlock()}};
    };
    const QString path = exportFile();
    QVERIFY(!path.isEmpty());
    const QVariantMap file = fileObject(path);
    QVERIFY(!file.isEmpty());

    QStringList problems;
    // (a) A replacement sensor of the model, as it comes from the factory.
    QString error;
    QVERIFY2(reader->device()->swapSensor(model, SimIdentity(), &error), qPrintable(error));
    readTag();
    restore(path, true, file, QStringLiteral("a sensor from the factory"), snapshot, &problems);

    // (b) Another sensor of the model on the reader, in another random state.
    QVERIFY2(reader->device()->swapSensor(model, SimIdentity(), &error), qPrintable(error));
    QRandomGenerator other(quint32(seed) * 977u + 5u);
    reader->device()->editImage([&other](SensorImage &image) {
        DeviceState::plantSensor(image, other);
        image.updateCrc();
    });
    readTag();
    if (!restore(path, true, file, QStringLiteral("another sensor"), snapshot, &problems))
        problems.append(QStringLiteral("another sensor: no question, though the file holds values no page offers"));

    problems += formatProblems;
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("%1, seed %2\n").arg(model).arg(seed) + problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRestoreSweep)
#include "tst_restoresweep.moc"
