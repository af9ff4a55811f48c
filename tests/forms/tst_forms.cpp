// The main window's form (Ui_korvenaMain) built on a bare QMainWindow, offscreen:
// its widget tree, initial states, texts, item lists, focus chain and the
// silence of its set-up.

#include "formtable.h"
#include "mainform.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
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
    // General page
    {"label_34", "text", "General >"},
    {"label_376", "text", "Basic Settings"},
    {"basicSetting_gb", "title", ""},
    {"adcSetting_gb", "title", ""},
    {"cellularSetting_gb", "title", ""},
    {"deviceName_label", "text", "Device ID"},
    {"description_lineEdit", "placeholderText", "This is a RK for ... "},
    {"label_177", "text", "Application Mode"},
    {"cellularTip_10", "toolTip",
     "<html><head/><body><p>To make the changes of application mode take effect, the module will "
     "automatically restart.</p></body></html>"},
    {"cellularTip_10", "text", ""},
    {"label_77", "text", "Authenticate Mode"},
    {"label_224", "text", "Client Certificate "},
    {"label_225", "text", "Client Key "},
    {"label_266", "text", "Client Certificate "},
    {"label_267", "text", "Client Key "},
    {"awsCASelectFile_btn", "text", "Browse"},
    {"awsCAImportFile_btn", "text", "Import"},
    {"awsCADelFile_btn", "text", "Delete"},
    {"label_232", "text", "TCP Keep Alive Interval"},
    {"label_233", "text", "min"},
    {"label_246", "text", "Response Content "},
    {"cellularTip_15", "toolTip",
     "<html><head/><body><p>If you want to enter a domain name, the Korvena version needs to be above "
     "4.26 and the device software version is above 2.9.</p></body></html>"},
    {"serverStatus1_label", "text", ""},
    {"serverStatus2_label", "text", ""},
    {"label_72", "text", "Old Password"},
    {"pinNum_label", "text", "PIN Code              "},
    {"pinPwd_label", "text", "APN Password"},
    {"cellularTip", "toolTip",
     "<html><head/><body><p>Network Type:</p><p>Choose the types of cellular network for Internet "
     "access priority.</p><p>SMS Center Number:</p><p>An SMS center is responsible for forwarding the "
     "SMS message towards the destination, different regions may have different numbers.</p><p>PIN "
     "Code:</p><p>Please enter a PIN code for locking your SIM card, the length is 4 - 8.</p></body>"
     "</html>"},
    {"adcTip_2", "toolTip",
     "<html><head/><body><p>Osh = High limit of the scale for the scaled output value</p><p>Osl = Low "
     "limit of the scale for the scaled output value</p></body></html>"},
    {"label_278", "text", "Analog Input 2"},
    {"deviceName_label_3", "text", "Username"},
    {"deviceName_lineEdit_2", "text", "TLSv1.2"},
    {"generalSave_btn", "text", "Save"},
    {"label_80", "text", "Counter values"},
    {"inputSettingCounterCheck_btn", "statusTip", ""},
    {"label_79", "text", "keep last value when power off"},
    {"customHeartbeat_cb", "text", ""},
};

// Item lists installed by the form, in index order ("|" between items; "" for none).
struct ItemsRow
{
    const char *name;
    const char *items;
};

static const ItemsRow itemsTable[] = {
    {"azureMode_cbx", "SAS|Certificates(X.509)"},
    {"aliyunQoS_cbx", "0|1|2"},
    {"smsCodeType_cbx", "7 BIT|8 BIT|UCS2"},
    {"inputSettingType_cbx", "Digital Input|Pulse Counte"},
    // Filled by the status display at run time.
    {"cloudApplicationMode_cbx", ""},
    {"networkType_cbx", ""},
};

// Tool buttons per page and tipType value; help buttons carry a tool tip.
struct TipTypeRow
{
    const char *page;
    const char *tipType;
    int count;
};

static const TipTypeRow tipTypeTable[] = {
    {"page_5", "questionMark", 7},
    {"page_5", "SuccFail", 1},
    {"page_5", "Add", 0},
    {"page_5", "Delete", 0},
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
    {"general_stackedWidget", 2},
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
    {"general_stackedWidget", "page_5 page_7 page_12"},
};

// Runs of the focus chain: each widget directly follows the one before it.
static const char *const focusRuns[] = {
    "nfcReadStatus_btn nfcStatusPower_btn",
    // General page
    "deviceName_lineEdit description_lineEdit cloudApplicationMode_cbx azureMode_cbx "
    "awsServerAddr_lineEdit cloudKeepAliveInterval_lineedit cloudReportInterval_lineedit "
    "dataPollInterval_lineEdit awsCAFile_lineEdit awsCASelectFile_btn awsCAImportFile_btn "
    "awsCADelFile_btn awsCliCerFile_lineEdit awsCliCerSelectFile_btn awsCliCerImportFile_btn "
    "awsCliCerDelFile_btn awsCliKeyFile_lineEdit awsCliKeySelectFile_btn awsCliKeyImportFile_btn "
    "awsCliKeyDelFile_btn tcpkeepAlive_lineedit brokerAddr_lineEdit brokerPort_lineEdit "
    "clientID_lineEdit connectTimeout_lineEdit mqttKeepAliveInterval_lineEdit customHeartbeat_cb "
    "customContent_lineEdit heartbeatInterval_lineEdit requireResponse_cb responseContent_lineEdit "
    "aliyunClientID_lineEdit aliyunProductKey_lineEdit aliyunDeviceSecret_lineEdit "
    "aliyunKeepAliveInterval_lineEdit aliyunQoS_cbx serverAddr1_lineedit serverPort1_lineedit "
    "serverAddr2_lineedit serverPort2_lineedit changePwd_cb oldPwd_lineEdit newPwd_lineEdit "
    "reNewPwd_lineEdit mqttUserCreEnable_cb mattUserCreUsername_linEdit mattUserCrePwdlinEdit "
    "mqttTlsEnable_cb deviceName_lineEdit_2 mqttTlsCAFile_lineEdit mqttTlsCASelectFile_btn "
    "mqttTlsCAImportFile_btn mqttTlsCADelFile_btn mqttTlsCliCerFile_lineEdit "
    "mqttTlsCliCerSelectFile_btn mqttTlsCliCerImportFile_btn mqttTlsCliCerDelFile_btn "
    "mqttTlsCliKeyFile_lineEdit mqttTlsCliKeySelectFile_btn mqttTlsCliKeyImportFile_btn "
    "mqttTlsCliKeyDelFile_btn networkType_cbx msgCenterNum_lineEdit smsCodeType_cbx pinNum_lineEdit "
    "apnUser_lineEdit apnPwd_lineEdit apn_lineEdit osh_lineEdit osl_lineEdit unit_lineEdit "
    "osh2_lineEdit osl2_lineEdit unit2_lineEdit generalSave_btn",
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
    void itemLists_data();
    void itemLists();
    void tipTypes_data();
    void tipTypes();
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
            return qobject_cast<T *>(window.get());
        const auto found = window->findChildren<T *>(name);
        return found.size() == 1 ? found.first() : nullptr;
    }

    std::unique_ptr<QMainWindow> window;
};

void FormTest::initTestCase()
{
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    window = createMainForm();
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

    QCOMPARE(window->findChildren<QWidget *>(name).size(), 1);
    QWidget *w = widget(name);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), cls);
    QVERIFY2(page == QLatin1String("korvenaMain") ? w->window() == window.get() : hasAncestor(w, page),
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

void FormTest::itemLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    for (const ItemsRow &row : itemsTable) {
        const QString items = QString::fromUtf8(row.items);
        QTest::newRow(row.name) << QString::fromLatin1(row.name)
                                << (items.isEmpty() ? QStringList() : items.split(QLatin1Char('|')));
    }
}

void FormTest::itemLists()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    auto *combo = widget<QComboBox>(name);
    QVERIFY2(combo, qPrintable(name));
    QStringList actual;
    for (int i = 0; i < combo->count(); ++i) {
        actual << combo->itemText(i);
        // The constructor attaches item data later; the form attaches none.
        QVERIFY(!combo->itemData(i).isValid());
    }
    QCOMPARE(actual, items);
}

void FormTest::tipTypes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("tipType");
    QTest::addColumn<int>("count");
    for (const TipTypeRow &row : tipTypeTable)
        QTest::addRow("%s.%s", row.page, row.tipType)
            << QString::fromLatin1(row.page) << QString::fromLatin1(row.tipType) << row.count;
}

void FormTest::tipTypes()
{
    QFETCH(QString, page);
    QFETCH(QString, tipType);
    QFETCH(int, count);
    int found = 0;
    for (const QToolButton *button : widget(page)->findChildren<QToolButton *>()) {
        if (button->property("tipType").toString() != tipType)
            continue;
        ++found;
        // Drawn as an image by the style sheet: no words on the button.
        QVERIFY(button->text().isEmpty());
        if (tipType == QLatin1String("questionMark")) {
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
            QCOMPARE(button->cursor().shape(), Qt::WhatsThisCursor);
        }
    }
    QCOMPARE(found, count);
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
    // The next widget in the chain that takes focus by Tab; widgets without
    // keyboard focus (frames, labels) sit anywhere in between.
    QWidget *next = a->nextInFocusChain();
    while (next != a && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    QCOMPARE(next->objectName(), second);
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
    window->show();
    QVERIFY(!window->isMinimized());
    widget<QAbstractButton>("min_btn")->click();
    QVERIFY(window->isMinimized());
}

QTEST_MAIN(FormTest)
#include "tst_forms.moc"
