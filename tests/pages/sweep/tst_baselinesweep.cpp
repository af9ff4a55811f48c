// Every simulated model, each holding a random state within the
// descriptions of what it holds (devicestate.h): its pages opened in one of
// several orders, every page and tab saved without an edit (and written to
// a sensor), and, for the models that have one, the configuration exported
// and imported back. The device's bytes afterwards are the bytes before,
// but for the fixed values a write always sets (worker/writtenvalues.h).
//
// Every number a page shows in an edit is one its validator takes, so that
// the user can type what the field shows (decimals and all).
//
// The seed is fixed (62); KORVENA_SWEEP_SEED gives another, and the suite
// runs a few more (CMakeLists.txt beside this file). A failure names the model, the seed and every byte that changed.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/maintenancepage.h"
#include "pages/sensor/core/sensorstatusview.h"
#include "sensorimage.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QValidator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "123456";

// The menu entries of the settings pages.
const char *const kEntries[] = {"general_btn", "application_btn", "lorawan_btn", "channel_btn", "deviceSetting_btn"};

// The orders a session opens the pages in.
enum class Order {
    ExportFirst,      // export and import before any page was opened, then every page
    PagesBackwards,   // the pages last to first, then export and import
    LorawanThenDevice // LoRaWAN, Device Settings, export and import, then the rest
};

int seed()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("KORVENA_SWEEP_SEED", &ok);
    return ok ? s : 62;
}

// The shown edits of the window whose number their own validator refuses.
void shownNumbersTaken(QWidget *window, const QString &where, QStringList *problems)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]*\\.?[0-9]+$"));
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !edit->validator()
            || !number.match(edit->text()).hasMatch())
            continue;
        QString text = edit->text();
        int pos = text.size();
        if (edit->validator()->validate(text, pos) == QValidator::Invalid)
            problems->append(QStringLiteral("%1: %2 shows \"%3\", which it does not take")
                                 .arg(where, edit->objectName(), edit->text()));
    }
}

} // namespace

Q_DECLARE_METATYPE(Order)

class TestBaselineSweep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void cabledModels_data();
    void cabledModels();
    void sensorModels_data();
    void sensorModels();

private:
    // Opens the entry when the window shows it.
    bool open(const char *entry);
    // Every entry in the list, in its order: opened, each tab clicked.
    void openPages(const QList<const char *> &entries);
    // Every entry the device offers: opened, each tab saved as it shows.
    void saveEverything(const QList<const char *> &entries, bool nfc, QStringList *problems);
    // Export to a file and import it back.
    void exportAndImport(bool nfc, QStringList *problems);
    QList<const char *> offeredEntries();
    void runSession(Order order, bool nfc, bool exportable, QStringList *problems);

    WindowFixture *f = nullptr;
    PageWalker walk;
    QTemporaryDir dir;
    int files = 0;
};

void TestBaselineSweep::initTestCase()
{
    f = new WindowFixture;
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
    f->open();
    QVERIFY(dir.isValid());
}

void TestBaselineSweep::cleanupTestCase()
{
    delete f;
    f = nullptr;
}

bool TestBaselineSweep::open(const char *entry)
{
    auto *button = f->child<QPushButton>(entry);
    return button->isVisibleTo(f->window) && walk.open(entry);
}

QList<const char *> TestBaselineSweep::offeredEntries()
{
    QList<const char *> out;
    for (const char *entry : kEntries) {
        if (f->child<QPushButton>(entry)->isVisibleTo(f->window))
            out.append(entry);
    }
    return out;
}

void TestBaselineSweep::openPages(const QList<const char *> &entries)
{
    for (const char *entry : entries) {
        if (open(entry))
            walk.eachTab([](QTabWidget *, int) {});
    }
}

void TestBaselineSweep::saveEverything(const QList<const char *> &entries, bool nfc, QStringList *problems)
{
    for (const char *entry : entries) {
        if (open(entry))
            walk.eachTab([&](QTabWidget *tabs, int t) {
                shownNumbersTaken(f->window, PageWalker::place(entry, tabs, t), problems);
                walk.saveShown(PageWalker::place(entry, tabs, t), problems);
            });
    }
    if (!nfc)
        return;
    // Over the reader the saves keep the settings; Write and Apply send them.
    for (const char *button : {"nfcWriteDevSetting_btn", "loraApply_btn"}) {
        auto *write = f->child<QPushButton>(button);
        if (!write->isVisibleTo(f->window))
            continue;
        f->boxes.seen.clear();
        f->password.enter(QLatin1String(kPassword));
        write->click();
        if (!f->waitIdle() || !f->boxes.seen.isEmpty())
            problems->append(QLatin1String(button) + QStringLiteral(": ") + f->boxes.seen.join(QStringLiteral(" / ")));
    }
}

void TestBaselineSweep::exportAndImport(bool nfc, QStringList *problems)
{
    const QString path = dir.filePath(QStringLiteral("export%1.json").arg(++files));
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f->window)->configExport();
    f->boxes.seen.clear();
    f->files.next << path;
    f->child<QPushButton>("exportConfig_btn")->click();
    if (!f->waitIdle() || exporter->lastOutcome() != ConfigExport::Written) {
        problems->append(QStringLiteral("export: outcome %1, %2")
                             .arg(int(exporter->lastOutcome()))
                             .arg(f->boxes.seen.join(QStringLiteral(" / "))));
        return;
    }
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    if (nfc)
        f->password.enter(QLatin1String(kPassword));
    f->boxes.seen.clear();
    f->child<QPushButton>("importConfig_btn")->click();
    if (!f->waitIdle() || !f->boxes.seen.isEmpty())
        problems->append(QStringLiteral("import: ") + f->boxes.seen.join(QStringLiteral(" / ")));
}

void TestBaselineSweep::runSession(Order order, bool nfc, bool exportable, QStringList *problems)
{
    QList<const char *> entries = offeredEntries();
    switch (order) {
    case Order::ExportFirst:
        if (exportable)
            exportAndImport(nfc, problems);
        saveEverything(entries, nfc, problems);
        break;
    case Order::PagesBackwards: {
        std::reverse(entries.begin(), entries.end());
        openPages(entries);
        saveEverything(entries, nfc, problems);
        if (exportable)
            exportAndImport(nfc, problems);
        break;
    }
    case Order::LorawanThenDevice: {
        QList<const char *> first{"lorawan_btn", "deviceSetting_btn"};
        openPages(first);
        if (exportable)
            exportAndImport(nfc, problems);
        for (const char *entry : first)
            entries.removeOne(entry);
        saveEverything(entries + first, nfc, problems);
        break;
    }
    }
}

void TestBaselineSweep::cabledModels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Order>("order");
    const Order orders[] = {Order::ExportFirst, Order::PagesBackwards, Order::LorawanThenDevice};
    int n = seed();
    for (const char *model : {"RK5777", "RK5577", "RK5277", "RK4477", "RK5877", "RK4742", "RK4542", "RK4242",
                              "RK5742", "RK5542", "RK5242", "RK4442", "RK5842", "RK5787", "RK5587", "RK5287",
                              "RK4487", "RK5887", "RK44-P4", "RK44-D4", "SV500", "HB407",
                              // An SMS controller without USSD: its Application page.
                              "RK4742,pn=EU868-4000-0000"})
        QTest::newRow(model) << model << orders[n++ % 3];
}

void TestBaselineSweep::cabledModels()
{
    QFETCH(QString, model);
    QFETCH(Order, order);
    QRandomGenerator random(quint32(seed()) * 131u + quint32(qHash(model)));
    // A model and the identity items that replace its own ("pn=...").
    QStringList items = model.split(QLatin1Char(','));
    SimIdentity identity;
    for (const QString &item : items.mid(1))
        QVERIFY(identity.set(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1)));
    model = items.first();
    CabledDevice *d = f->sim->addCabledDevice(model, identity);
    QVERIFY(d);
    d->setPassword(kPassword);
    const bool textForm = d->model().protocolVersion > 18;
    const bool exportable = model.startsWith(QLatin1String("RK44-")) || model.startsWith(QLatin1String("SV"))
                            || model.startsWith(QLatin1String("HB"));
    // The texts a configuration file carries are planted as a page types
    // them where the session imports its own export.
    DeviceState::plantCabled(d, textForm, model == QLatin1String("RK44-D4"), random, exportable);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    const QMap<QString, QByteArray> before = d->storedValues();

    DeviceState::Fixed fixed =
        DeviceState::fixedSensorBlock(f->window->shared().lastDeviceInfo.modelName, QStringLiteral("06"));
    if (model == QLatin1String("RK44-P4"))
        fixed.insert(DeviceState::fixedNodeChannels());
    if (model == QLatin1String("RK44-D4"))
        fixed.insert(DeviceState::fixedAutoReport(before.value(QStringLiteral("56"))));

    QStringList problems;
    runSession(order, false, exportable, &problems);
    problems += DeviceState::differences(before, d->storedValues(), fixed);
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("seed %1\n").arg(seed()) + problems.join(QLatin1Char('\n'))));
}

void TestBaselineSweep::sensorModels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Order>("order");
    const Order orders[] = {Order::ExportFirst, Order::PagesBackwards, Order::LorawanThenDevice};
    int n = seed() + 1;
    for (const char *model : {"SV500-VF8", "SV500-WQN", "SV500-FJR", "SV500-PAR", "SV500-CO2", "SV500-TYW70",
                              "SV500-PM25", "SV800-KD400", "SV500-BXH", "SV500-JJ", "SV800-D4", "HB400", "HB407",
                              // Tags whose product names lack the family letters.
                              "SV800-KD400,product=KD400", "SV500-PAR,product=500"})
        QTest::newRow(model) << model << orders[n++ % 3];
}

void TestBaselineSweep::sensorModels()
{
    QFETCH(QString, model);
    QFETCH(Order, order);
    QRandomGenerator random(quint32(seed()) * 131u + quint32(qHash(model)));
    NfcReaderOptions options;
    const QStringList items = model.split(QLatin1Char(','));
    for (const QString &item : items.mid(1))
        QVERIFY(options.identity.set(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1)));
    options.model = items.first();
    options.password = QByteArray(kPassword);
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    reader->device()->editImage([&random](SensorImage &image) {
        DeviceState::plantSensor(image, random);
        image.updateCrc();
    });
    // The window reads the planted image, as a user's Read does.
    QVERIFY(open("status_btn"));
    f->child<QPushButton>("nfcReadStatus_btn")->click();
    QVERIFY(f->waitIdle());
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    const QByteArray before = reader->device()->image().paramBlock();

    const DeviceState::Fixed fixed = DeviceState::fixedSensorBlock(
        f->window->shared().lastDeviceInfo.modelName, QStringLiteral("parameter block"), SensorImage::BlockSensorSettings);

    QStringList problems;
    runSession(order, true, true, &problems);
    problems += DeviceState::differences({{QStringLiteral("parameter block"), before}},
                                {{QStringLiteral("parameter block"), reader->device()->image().paramBlock()}}, fixed);
    QVERIFY2(problems.isEmpty(),
             qPrintable(QStringLiteral("seed %1\n").arg(seed()) + problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestBaselineSweep)
#include "tst_baselinesweep.moc"
