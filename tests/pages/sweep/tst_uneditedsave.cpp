// A newcomer's first session with each simulated model: every settings page
// (each of its tabs) opened, saved without an edit, and read again. The save
// must pass its own checks on the device's values, and the read must show
// every value as it was: a save without edits changes nothing on the device.

#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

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

// The save buttons of every page and tab; a tab shows one of them.
const char *const kSaveButtons[] = {
    "generalSave_btn",       "applicationSave_btn",    "mudbusBasicSave_btn", "rs485Save_btn",
    "rs232Save_btn",         "p4BasicSave_btn",        "modbusChannelSave_btn_2", "p4Rs232Save_btn",
    "p4AISave_btn",          "p4GPIOSave_btn",         "generalBasicSave_btn", "generalChannelSave_btn",
    "fixedFreSave_btn",      "generalJTNSave_btn",     "modbusChannelSave_btn",
};

// The tab widgets of the pages that have tabs.
const char *const kTabWidgets[] = {"tabWidget_3", "tabWidget_4", "tabWidget_2"};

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

private:
    QWidget *currentPage() { return f->child<QStackedWidget>("stackedWidget")->currentWidget(); }
    // The tab widget the current page shows, or null.
    QTabWidget *shownTabs();
    QPushButton *shownSaveButton();
    void clickTab(QTabWidget *tabs, int index);
    void commandSaved(QStringList *problems);
    // Saves what is shown, reads it again, and notes what changed or why
    // the save did not run.
    void saveAndCompare(const QString &where, const std::function<void()> &readAgain, QStringList *problems);

    WindowFixture *f = nullptr;
};

void TestUneditedSave::init()
{
    f = new WindowFixture;
    // Only the test reads.
    f->timing.set(Timing::StatusRefresh, 600000);
    f->timing.set(Timing::DtuStatusRefresh, 600000);
}

void TestUneditedSave::cleanup()
{
    delete f;
    f = nullptr;
}

QTabWidget *TestUneditedSave::shownTabs()
{
    for (const char *name : kTabWidgets) {
        auto *tabs = f->child<QTabWidget>(name);
        if (tabs->isVisibleTo(f->window) && currentPage()->isAncestorOf(tabs))
            return tabs;
    }
    return nullptr;
}

QPushButton *TestUneditedSave::shownSaveButton()
{
    for (const char *name : kSaveButtons) {
        auto *button = f->child<QPushButton>(name);
        if (button->isVisibleTo(f->window) && button->isEnabled())
            return button;
    }
    return nullptr;
}

void TestUneditedSave::clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QVERIFY(f->waitIdle());
}

void TestUneditedSave::saveAndCompare(const QString &where, const std::function<void()> &readAgain,
                                      QStringList *problems)
{
    QPushButton *save = shownSaveButton();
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
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(f->waitIdle());
        auto readEntry = [this, button] { QTest::mouseClick(button, Qt::LeftButton); };
        QTabWidget *tabs = shownTabs();
        if (!tabs) {
            saveAndCompare(QLatin1String(entry), readEntry, &problems);
            ++saved;
            continue;
        }
        for (int t = 0; t < tabs->count(); ++t) {
            if (!tabs->isTabEnabled(t) || !tabs->tabBar()->isTabVisible(t))
                continue;
            clickTab(tabs, t);
            const QString where = QLatin1String(entry) + QStringLiteral(" tab ") + QString::number(t) + QStringLiteral(" \"")
                + tabs->tabText(t) + QLatin1Char('"');
            // A tab is read again as a user would: another tab, then this one.
            auto readTab = [this, tabs, t] {
                if (tabs->count() > 1)
                    clickTab(tabs, t == 0 ? 1 : 0);
                clickTab(tabs, t);
            };
            saveAndCompare(where, readTab, &problems);
            ++saved;
        }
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
    NfcReaderOptions options;
    options.model = model;
    QVERIFY(f->connectNfc(options));
    QStringList problems;

    // The device settings page.
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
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
    QTest::mouseClick(f->child<QPushButton>("lorawan_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QTabWidget *tabs = f->child<QTabWidget>("tabWidget_2");
    before.clear();
    for (int t = 0; t < tabs->count(); ++t) {
        clickTab(tabs, t);
        const QMap<QString, QString> shown = pageValues(currentPage(), f->window, true);
        for (auto it = shown.begin(); it != shown.end(); ++it)
            before.insert(it.key(), it.value());
        f->boxes.seen.clear();
        QPushButton *save = shownSaveButton();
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
        QTest::mouseClick(f->child<QPushButton>("lorawan_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        problems += differences(QStringLiteral("LoRaWAN"), before, pageValues(currentPage(), f->window, false));
    } else if (problems.isEmpty()) {
        problems << QStringLiteral("LoRaWAN: no Apply after the saves");
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestUneditedSave)
#include "tst_uneditedsave.moc"
