// The main window's form (Ui_korvenaMain) built on a bare QMainWindow, offscreen:
// its widget tree, initial states, texts, item lists, focus chain and the
// silence of its set-up.

#include "formtable.h"
#include "ui_korvenaMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

QStringList setupMessages;

void recordMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        setupMessages << message;
}

QStringList splitNames(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool hasAncestor(const QWidget *widget, const QString &name)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->objectName() == name)
            return true;
    }
    return false;
}

// Texts the program shows or compares, as the form must install them.
struct TextRow
{
    const char *name;
    const char *property;   // "text", "title", "toolTip", "placeholderText", "windowTitle", "tab"
    const char *text;       // UTF-8
};

static const TextRow textTable[] = {
    {"korvenaMain", "windowTitle", "korvenaMain"},
    {"serialInfobtn", "text", "Serial Port Settings"},
    {"serialStatus_label", "text", "Connecting to device, please wait..."},
    {"label_16", "text", "Serial information  >"},
    {"serialInfobtn2", "text", ""},
    {"reconnectSerial_btn", "text", "Connect.."},
    {"label_14", "text", "   Elvarona Korvena "},
    {"close_btn", "text", ""},
    {"actionStatus", "text", ""},
    {"label_47", "text", "Firmware Version:"},
    {"label_50", "text", "Hardware Version"},
    {"swver", "text", ""},
    {"hwver", "text", ""},
    {"status_label", "text", "Status"},
    {"general_label", "text", "General"},
    {"general_btn", "text", ""},
    {"lorawan_label", "text", "LoRaWAN Settings"},
    {"deviceSetting_label", "text", "Device Settings"},
    {"channel_label_2", "text", "Channel"},
    {"command_label", "text", "Command"},
    {"application_label", "text", "Application"},
    {"upgrade_label", "text", "Maintenance"},
    {"logo_btn", "text", ""},
    // Status page
    {"label_31", "text", "Status >"},
    {"nfcReadStatus_btn", "text", "Read"},
    {"nfcStatusPower_btn", "text", "Power On"},
    {"label_4", "text", "Model:"},
    {"label_20", "text", "Partnumber:"},
    {"channelName_label", "text", "Channel Name:"},
    {"channelName_label_2", "text", "Channel Name"},
    {"label_411", "text", "Counter Value"},
    {"label_435", "text", "Distance / Level:"},
    {"label_81", "text", "RSSI/SNR:"},
    {"label_366", "text", "Activity Level (PIR):"},
    {"label_99", "text", "Uplink Frame-counter:"},
    {"label_101", "text", "Downlink Frame-counter:"},
    {"label_216", "text", "Device Time:"},
    {"nfcDeviceTimeSync_btn", "text", "Sync"},
    {"modelValue_label", "text", ""},
    {"temperature_label", "text", ""},
    {"nfcDeviceTime_label", "text", ""},
};

// Current indexes after the set-up (stacked widgets, tab widgets, combo boxes).
struct IndexRow
{
    const char *name;
    int index;
};

static const IndexRow indexTable[] = {
    {"stackedWidget", 3},
    {"status_stackedWidget", 1},
};

// Stacked pages in index order.
struct PageOrderRow
{
    const char *stack;
    const char *pages;
};

static const PageOrderRow pageOrderTable[] = {
    {"stackedWidget",
     "serial_page status_page page_2 page_10 page_13 page_8 setting_page page page_3 upgrade_page"},
    {"status_stackedWidget", "widget_197 widget_198"},
};

// Runs of the focus chain: each widget directly follows the one before it.
static const char *const focusRuns[] = {
    "nfcReadStatus_btn nfcStatusPower_btn",
};

} // namespace

class FormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void setupIsSilent();
    void widgets_data();
    void widgets();
    void pageHoldsOnlyListedWidgets_data();
    void pageHoldsOnlyListedWidgets();
    void texts_data();
    void texts();
    void initialIndexes_data();
    void initialIndexes();
    void pageOrder_data();
    void pageOrder();
    void focusChain_data();
    void focusChain();
    void statusViewsKeepTheirShape();
    void menuEntriesFollowTheirOrder();
    void minimiseButtonMinimises();

private:
    template<typename T = QWidget>
    T *widget(const QString &name)
    {
        if (name == QLatin1String("korvenaMain"))
            return qobject_cast<T *>(&window);
        const auto found = window.findChildren<T *>(name);
        return found.size() == 1 ? found.first() : nullptr;
    }

    QMainWindow window;
    Ui_korvenaMain ui;
};

void FormTest::initTestCase()
{
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    ui.setupUi(&window);
    qInstallMessageHandler(previous);
}

void FormTest::setupIsSilent()
{
    QVERIFY2(setupMessages.isEmpty(), qPrintable(setupMessages.join(QLatin1Char('\n'))));
}

void FormTest::widgets_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("maxLength");
    for (const WidgetRow &row : widgetTable) {
        for (const QString &name : splitNames(row.names))
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(row.page)
                                            << QString::fromLatin1(row.cls) << row.flags
                                            << row.maxLength;
    }
}

void FormTest::widgets()
{
    QFETCH(QString, page);
    QFETCH(QString, cls);
    QFETCH(int, flags);
    QFETCH(int, maxLength);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    QCOMPARE(window.findChildren<QWidget *>(name).size(), 1);
    QWidget *w = widget(name);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), cls);
    QVERIFY2(page == QLatin1String("korvenaMain") ? w->window() == &window : hasAncestor(w, page),
             qPrintable(name + QLatin1String(" is not on ") + page));
    // A stacked widget hides the pages it does not show; nothing else starts hidden.
    if (!qobject_cast<QStackedWidget *>(w->parentWidget()))
        QVERIFY(!w->isHidden());
    QCOMPARE(w->testAttribute(Qt::WA_Disabled), bool(flags & Disabled));

    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(edit->isReadOnly(), bool(flags & ReadOnly));
        QCOMPARE(edit->maxLength(), maxLength ? maxLength : 32767);
        const QLineEdit::EchoMode echo = (flags & PasswordEcho) ? QLineEdit::Password
            : (flags & EchoOnEdit)                              ? QLineEdit::PasswordEchoOnEdit
                                                                : QLineEdit::Normal;
        QCOMPARE(edit->echoMode(), echo);
    } else {
        QVERIFY2(!(flags & (ReadOnly | PasswordEcho | EchoOnEdit)) && maxLength == 0,
                 "table row gives line-edit settings to another class");
    }
}

void FormTest::pageHoldsOnlyListedWidgets_data()
{
    QTest::addColumn<QString>("page");
    for (const char *page : completePages)
        QTest::newRow(page) << QString::fromLatin1(page);
}

void FormTest::pageHoldsOnlyListedWidgets()
{
    QFETCH(QString, page);
    QSet<QString> listed;
    for (const WidgetRow &row : widgetTable) {
        for (const QString &name : splitNames(row.names))
            listed.insert(name);
    }
    QWidget *root = widget(page);
    QVERIFY(root);
    QStringList unlisted;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;   // the toolkit's own parts (viewports, scroll bars, tab bars)
        if (!listed.contains(name))
            unlisted << name;
    }
    QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(QLatin1Char(' '))));
}

void FormTest::texts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    for (const TextRow &row : textTable)
        QTest::addRow("%s.%s", row.name, row.property)
            << QString::fromLatin1(row.name) << QString::fromLatin1(row.property)
            << QString::fromUtf8(row.text);
}

void FormTest::texts()
{
    QFETCH(QString, name);
    QFETCH(QString, property);
    QFETCH(QString, text);
    QWidget *w = widget(name);
    QVERIFY2(w, qPrintable(name));
    QString actual;
    if (property == QLatin1String("tab")) {
        auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
        QVERIFY2(tabs, "not a tab page");
        actual = tabs->tabText(tabs->indexOf(w));
    } else {
        const QVariant value = w->property(property.toLatin1().constData());
        QVERIFY2(value.isValid(), qPrintable(name + QLatin1String(" has no ") + property));
        actual = value.toString();
    }
    // Compared code point by code point, so blanks and no-break spaces count.
    QCOMPARE(actual.toUcs4(), text.toUcs4());
}

void FormTest::initialIndexes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    for (const IndexRow &row : indexTable)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.index;
}

void FormTest::initialIndexes()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QWidget *w = widget(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->property("currentIndex").toInt(), index);
}

void FormTest::pageOrder_data()
{
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QStringList>("pages");
    for (const PageOrderRow &row : pageOrderTable)
        QTest::newRow(row.stack) << QString::fromLatin1(row.stack) << splitNames(row.pages);
}

void FormTest::pageOrder()
{
    QFETCH(QString, stack);
    QFETCH(QStringList, pages);
    QStringList actual;
    if (auto *stacked = widget<QStackedWidget>(stack)) {
        for (int i = 0; i < stacked->count(); ++i)
            actual << stacked->widget(i)->objectName();
    } else if (auto *tabs = widget<QTabWidget>(stack)) {
        for (int i = 0; i < tabs->count(); ++i)
            actual << tabs->widget(i)->objectName();
    } else {
        QFAIL("no such stacked or tab widget");
    }
    QCOMPARE(actual, pages);
}

void FormTest::focusChain_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    for (const char *run : focusRuns) {
        const QStringList names = splitNames(run);
        for (int i = 1; i < names.size(); ++i)
            QTest::addRow("%s>%s", qPrintable(names[i - 1]), qPrintable(names[i]))
                << names[i - 1] << names[i];
    }
}

void FormTest::focusChain()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QWidget *a = widget(first);
    QVERIFY2(a && widget(second), "widget missing");
    QCOMPARE(a->nextInFocusChain()->objectName(), second);
}

void FormTest::statusViewsKeepTheirShape()
{
    // Row 2's caption may not grow taller than 31 pixels; the others are unbounded.
    QCOMPARE(widget("label_87")->maximumHeight(), 31);
    QCOMPARE(widget("label_39")->maximumHeight(), QWIDGETSIZE_MAX);
    QCOMPARE(widget("nfcDeviceTimeSync_btn")->minimumSize(), QSize(75, 23));
    QCOMPARE(widget("nfcDeviceTimeSync_btn")->maximumSize(), QSize(75, 23));
    auto *rows = widget<QScrollArea>("loraStatus_scrollArea");
    QCOMPARE(rows->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(rows->widgetResizable());
    // 38 row frames, then the spacer that packs visible rows at the top.
    QLayout *column = widget("loraStatusWidgetContents")->layout();
    QCOMPARE(column->count(), 39);
    QCOMPARE(column->itemAt(0)->widget()->objectName(), QStringLiteral("frame_73"));
    QCOMPARE(column->itemAt(37)->widget()->objectName(), QStringLiteral("nfcDeviceTime_frame"));
    QVERIFY(column->itemAt(38)->spacerItem());
    // The controller grid: captions in column 0, values in column 1, 13 rows.
    auto *grid = qobject_cast<QGridLayout *>(widget("layoutWidget_21")->layout());
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 13);
    QCOMPARE(grid->itemAtPosition(3, 0)->widget()->objectName(), QStringLiteral("label_6"));
    QCOMPARE(grid->itemAtPosition(3, 1)->widget()->objectName(), QStringLiteral("firmwareVer_label"));
    QCOMPARE(grid->itemAtPosition(12, 1)->widget()->objectName(), QStringLiteral("outputStatus_label"));
}

void FormTest::menuEntriesFollowTheirOrder()
{
    const QStringList expected = splitNames(
        "status_frame general_frame lorawan_frame deviceSettings_frame channel_frame setting_frame "
        "application_frame upgrade_frame");
    QLayout *menu = widget("meun_frame")->layout();
    QStringList actual;
    for (int i = 0; i < menu->count(); ++i)
        actual << menu->itemAt(i)->widget()->objectName();
    QCOMPARE(actual, expected);
    // Only the icon button opens a page; the caption sits under it.
    auto *grid = qobject_cast<QGridLayout *>(widget("application_frame")->layout());
    QCOMPARE(grid->itemAtPosition(1, 0)->widget()->objectName(), QStringLiteral("application_btn"));
    QCOMPARE(grid->itemAtPosition(2, 0)->widget()->objectName(), QStringLiteral("application_label"));
    QCOMPARE(widget("status_btn")->cursor().shape(), Qt::PointingHandCursor);
}

void FormTest::minimiseButtonMinimises()
{
    window.show();
    QVERIFY(!window.isMinimized());
    widget<QAbstractButton>("min_btn")->click();
    QVERIFY(window.isMinimized());
}

QTEST_MAIN(FormTest)
#include "tst_forms.moc"
