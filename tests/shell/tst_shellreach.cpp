// The main window as a newcomer meets it: on a screen smaller than its form
// (a laptop, a desktop scaled to 150 or 200 %), from the keyboard alone, and
// through Qt's own file dialogs.

#include "tests/support/filedialogwatcher.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/windowfit.h"
#include "dialogs/filechooser.h"
#include "dialogs/message.h"
#include "dialogs/scrollintoview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

using namespace TestSupport;

namespace {

// The widget a click at the middle of w reaches: w itself when it is inside
// the window and nothing lies over it.
bool clickable(QWidget *window, QWidget *w)
{
    const QPoint middle = w->mapTo(window, w->rect().center());
    return window->rect().contains(middle) && window->childAt(middle) == w;
}

QString nameOf(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    // A tab widget's bar has Qt's own name: it goes by its tab widget's.
    if (qobject_cast<const QTabBar *>(w) && w->parentWidget())
        return w->parentWidget()->objectName() + QStringLiteral(" bar");
    return w->objectName();
}

} // namespace

class TestShellReach : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void windowFitsThePlatformsScreen();
    void footerSaysEachTextWhole_data();
    void footerSaysEachTextWhole();

    void tabWalksThePageThenSaveTabsAndMenu();
    void tabBringsEachStopIntoView();
    void returnPressesTheFocusedSave();
    void returnAnswersABox_data();
    void returnAnswersABox();
    void keysTurnTabsLikeAClick_data();
    void keysTurnTabsLikeAClick();
    void wheelTurnsTabsLikeAClick_data();
    void wheelTurnsTabsLikeAClick();

    void writeAndApplyComeIntoView_data();
    void writeAndApplyComeIntoView();

    void fileDialogsListTheirFiles_data();
    void fileDialogsListTheirFiles();

private:
    WindowFixture *f = nullptr;

    // The names of the widgets the focus visits, Tab by Tab, until it comes
    // back to where it began (at most limit presses).
    QStringList walk(Qt::Key key, int limit = 80);
    void focusWindow();
};

void TestShellReach::init()
{
    f = new WindowFixture;
}

void TestShellReach::cleanup()
{
    delete f;
    f = nullptr;
}

void TestShellReach::focusWindow()
{
    QApplication::setActiveWindow(f->window);
    QVERIFY(QTest::qWaitForWindowActive(f->window));
}

QStringList TestShellReach::walk(Qt::Key key, int limit)
{
    QStringList names;
    QWidget *start = QApplication::focusWidget();
    for (int i = 0; i < limit; ++i) {
        QWidget *from = QApplication::focusWidget();
        QTest::keyClick(from ? from : f->window, key);
        QWidget *now = QApplication::focusWidget();
        names << nameOf(now);
        if (now == start)
            break;
    }
    return names;
}

void TestShellReach::windowFitsTheScreen_data()
{
    QTest::addColumn<QRect>("area");  // the screen's free area, in scaled pixels
    QTest::addColumn<bool>("reduced");
    QTest::newRow("1600 x 1000") << QRect(0, 0, 1600, 1000) << false;
    QTest::newRow("1280 x 720") << QRect(0, 0, 1280, 720) << true;
    QTest::newRow("1280 x 720, a panel above") << QRect(0, 32, 1280, 688) << true;
    QTest::newRow("1600 x 1000 at 150 %") << QRect(0, 0, 1066, 666) << true;
    QTest::newRow("1600 x 1000 at 200 %") << QRect(0, 0, 800, 500) << true;
    QTest::newRow("a second screen to the right at 200 %") << QRect(1600, 0, 800, 500) << true;
}

void TestShellReach::windowFitsTheScreen()
{
    QFETCH(QRect, area);
    QFETCH(bool, reduced);
    WindowFit::setScreenArea(area);
    // A device whose five menu entries a short screen's menu does not hold.
    QVERIFY(f->connectCabled("RK4442"));
    korvenaMain *window = f->window;

    QVERIFY2(area.contains(window->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                  .arg(window->x()).arg(window->y())
                                                                  .arg(window->width()).arg(window->height())));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QScrollArea *pages = KorvenaMainProbe::pageArea(window);
    QScrollArea *menu = KorvenaMainProbe::menuArea(window);
    QCOMPARE(pages != nullptr, reduced);
    QCOMPARE(menu != nullptr, reduced);
    if (!reduced) {
        QCOMPARE(window->size(), WindowFit::kFormSize);
        return;
    }

    // The title bar's buttons and the status strip are where a click
    // reaches them.
    for (const char *name : {"min_btn", "close_btn"})
        QVERIFY2(clickable(window, child<QWidget>(window, name)), name);
    QVERIFY(clickable(window, child<QWidget>(window, "swver")));
    QVERIFY(clickable(window, child<QWidget>(window, "hwver")));

    // Every menu entry the device shows, once the menu is scrolled to it.
    const QStringList entries = visibleMenuFrames(window);
    QVERIFY(!entries.isEmpty());
    for (const QString &frame : entries) {
        auto *icon = child<QWidget>(window, frame.toLatin1())->findChild<QPushButton *>(
            QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(icon);
        menu->ensureWidgetVisible(icon);
        QVERIFY2(clickable(window, icon), qPrintable(frame));
    }
    QTest::mouseClick(child<QPushButton>(window, "upgrade_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());

    // The page area scrolls to every corner of the form's page: the page
    // keeps its size, and its far corner comes into the window.
    auto *stack = child<QStackedWidget>(window, "stackedWidget");
    QCOMPARE(stack->size(), QSize(1001, 631));
    pages->horizontalScrollBar()->setValue(pages->horizontalScrollBar()->maximum());
    pages->verticalScrollBar()->setValue(pages->verticalScrollBar()->maximum());
    const QPoint farCorner = stack->mapTo(window, QPoint(stack->width() - 1, stack->height() - 1));
    QVERIFY2(pages->geometry().contains(farCorner) && window->rect().contains(farCorner),
             qPrintable(QString("%1,%2").arg(farCorner.x()).arg(farCorner.y())));
    auto *upgrade = child<QWidget>(window, "upgradeFirmware_btn");
    pages->ensureWidgetVisible(upgrade);
    QVERIFY(clickable(window, upgrade));

    // Another page opens at its top left.
    pages->horizontalScrollBar()->setValue(pages->horizontalScrollBar()->maximum());
    pages->verticalScrollBar()->setValue(pages->verticalScrollBar()->maximum());
    QTest::mouseClick(child<QPushButton>(window, "status_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(pages->horizontalScrollBar()->value(), 0);
    QCOMPARE(pages->verticalScrollBar()->value(), 0);
}

void TestShellReach::windowFitsThePlatformsScreen()
{
    // No area given: the platform's own screen counts (offscreen, 800 x 600).
    WindowFit::setScreenArea(QRect());
    korvenaMain *window = f->open();
    const QRect available = window->screen()->availableGeometry();
    QVERIFY(available.contains(window->frameGeometry()));
    QCOMPARE(KorvenaMainProbe::pageArea(window) != nullptr,
             available.width() < WindowFit::kFormSize.width() || available.height() < WindowFit::kFormSize.height());
}

void TestShellReach::footerSaysEachTextWhole_data()
{
    QTest::addColumn<QSize>("screen");  // in the screen's own pixels
    QTest::addColumn<QString>("text");
    // The run under QT_SCALE_FACTOR 1.5 (test_shell_reach_150) meets the
    // same screens as a desktop at 150 %.
    for (const QSize &screen : {QSize(1600, 1000), QSize(1280, 720)}) {
        for (const char *text : {"Success", "Failed", "Fail", "Taken, not answered"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 x %2, %3").arg(screen.width()).arg(screen.height()).arg(text)))
                << screen << QString::fromLatin1(text);
        }
    }
}

// Each text the footer says, whole, on the status strip, beside the version
// fields and not under them.
void TestShellReach::footerSaysEachTextWhole()
{
    QFETCH(QSize, screen);
    QFETCH(QString, text);
    const qreal ratio = qApp->primaryScreen()->devicePixelRatio();
    WindowFit::setScreenArea(QRect(0, 0, qFloor(screen.width() / ratio), qFloor(screen.height() / ratio)));
    korvenaMain *window = f->open();
    window->showActionStatus(text);
    auto *footer = child<QLabel>(window, "actionStatus");
    auto *strip = child<QWidget>(window, "frame_6");
    QCOMPARE(footer->text(), text);
    footer->ensurePolished();
    const int needed = footer->sizeHint().width();
    QVERIFY2(needed <= footer->width(),
             qPrintable(QStringLiteral("%1 px of text in a footer %2 px wide").arg(needed).arg(footer->width())));
    // Along the strip; the form puts the label a pixel lower than the
    // strip's top, so its last row of pixels lies below the strip's.
    QVERIFY(footer->x() >= 0 && footer->geometry().right() < strip->width());
    QVERIFY(window->rect().contains(QRect(strip->mapTo(window, QPoint(0, 0)), strip->size())));
    for (const char *beside : {"layoutWidget7", "layoutWidget8"})
        QVERIFY2(!child<QWidget>(window, beside)->geometry().intersects(footer->geometry()), beside);
}

void TestShellReach::tabWalksThePageThenSaveTabsAndMenu()
{
    QVERIFY(f->connectCabled("RK4487"));
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    focusWindow();
    f->child<QLineEdit>("mudbusReportInterval_lineedit")->setFocus(Qt::MouseFocusReason);

    // The Basic tab's fields as they read, its Save, the tab bar, the menu
    // top to bottom, the title bar's buttons, and round again.
    const QStringList menuAndTitle = {"status_btn", "general_btn", "lorawan_btn", "channel_btn",
                                      "setting_btn", "upgrade_btn", "min_btn", "close_btn"};
    QStringList expected = QStringList{"mudbusDataPollingInterval_lineedit", "mudbusChangePwd_cb",
                                       "mudbusBasicSave_btn", "tabWidget_3 bar"}
        + menuAndTitle + QStringList{"mudbusReportInterval_lineedit"};
    QCOMPARE(walk(Qt::Key_Tab), expected);

    // Shift+Tab walks it backwards.
    QStringList backwards;
    for (int i = expected.size() - 2; i >= 0; --i)
        backwards << expected.at(i);
    backwards << "mudbusReportInterval_lineedit";
    QCOMPARE(walk(Qt::Key_Backtab), backwards);

    // Rows that a tick shows join the walk where they stand.
    auto *change = f->child<QCheckBox>("mudbusChangePwd_cb");
    change->setFocus(Qt::TabFocusReason);
    QTest::keyClick(change, Qt::Key_Space);
    QVERIFY(change->isChecked());
    const QStringList fromTick = walk(Qt::Key_Tab);
    QCOMPARE(fromTick.mid(0, 4), (QStringList{"mudbusOldPwd_lineedit", "mudbusNewPwd_lineedit",
                                              "mudbusReNewPwd_lineedit", "mudbusBasicSave_btn"}));
}

void TestShellReach::tabBringsEachStopIntoView()
{
    // A screen at 200 %: the page area and the menu both scroll.
    WindowFit::setScreenArea(QRect(0, 0, 800, 500));
    QVERIFY(f->connectCabled("RK4487"));
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    focusWindow();
    QScrollArea *menu = KorvenaMainProbe::menuArea(f->window);
    QVERIFY(menu);
    menu->verticalScrollBar()->setValue(0);
    QVERIFY(!clickable(f->window, f->child<QWidget>("upgrade_btn")));

    // Each stop, once Tab has reached it, is where a click would reach it.
    f->child<QLineEdit>("mudbusReportInterval_lineedit")->setFocus(Qt::MouseFocusReason);
    QStringList outOfView;
    int stops = 0;
    while (++stops < 40) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        const QPoint middle = now->mapTo(f->window, now->rect().center());
        QWidget *hit = f->window->childAt(middle);
        if (!f->window->rect().contains(middle) || (hit != now && !now->isAncestorOf(hit)))
            outOfView << nameOf(now);
        if (now->objectName() == QLatin1String("mudbusReportInterval_lineedit"))
            break;
    }
    // Three fields, Save, the tab bar, six menu entries, two title buttons.
    QCOMPARE(stops, 13);
    QCOMPARE(outOfView, QStringList());
}

void TestShellReach::returnPressesTheFocusedSave()
{
    QVERIFY(f->connectCabled("RK4487"));
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    focusWindow();
    auto *reporting = f->child<QLineEdit>("mudbusReportInterval_lineedit");
    reporting->setFocus(Qt::MouseFocusReason);
    reporting->selectAll();
    QTest::keyClicks(reporting, "500");
    // Return in a field saves nothing; Tab to Save, then Return.
    QTest::keyClick(reporting, Qt::Key_Return);
    QTest::keyClick(reporting, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(nameOf(QApplication::focusWidget()), QString("mudbusBasicSave_btn"));
    f->requests.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    QCOMPARE(f->requests.map(0).value("reportingInterval"), QVariant("500"));
    QCOMPARE(f->labelText("actionStatus"), QString("Success"));
    QVERIFY(f->boxes.seen.isEmpty());
}

void TestShellReach::returnAnswersABox_data()
{
    QTest::addColumn<QString>("action");
    // A notice shown without waiting for it, and a question run modally.
    QTest::newRow("a notice's OK") << "notice";
    QTest::newRow("a question's OK") << "question";
}

void TestShellReach::returnAnswersABox()
{
    QFETCH(QString, action);
    QVERIFY(f->connectCabled("RK4487"));
    f->boxes.answer = BoxAnswerer::PressReturn;
    if (action == QLatin1String("notice")) {
        QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        f->child<QLineEdit>("mudbusReportInterval_lineedit")->setText("0");
        f->requests.clear();
        QTest::mouseClick(f->child<QPushButton>("mudbusBasicSave_btn"), Qt::LeftButton);
        QTRY_COMPARE(f->boxes.seen.size(), 1);
        QVERIFY(f->boxes.seen.at(0).startsWith("Attention: "));
        QVERIFY(f->sendMarker());
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    } else {
        // The factory reset's question: Return on its OK resets.
        QTest::mouseClick(f->child<QPushButton>("upgrade_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        f->requests.clear();
        QTest::mouseClick(f->child<QPushButton>("reset_btn"), Qt::LeftButton);
        QVERIFY(f->waitIdle());
        QVERIFY(!f->boxes.seen.isEmpty());
        QVERIFY(f->boxes.seen.at(0).startsWith("Attention: This operation will reset the device"));
        QCOMPARE(f->requests.kinds().value(0), int(ACCESS_FACTORY_RESET));
    }
    // Closed by the key, not left open.
    QCOMPARE(f->boxes.notClosedByReturn, QStringList());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Message *>(w) || !w->isVisible());
}

void TestShellReach::keysTurnTabsLikeAClick_data()
{
    QTest::addColumn<QString>("where");  // "bar", or "field": a field of the shown tab
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("tab");        // the tab shown after the key, from the first
    QTest::newRow("Right on the bar") << "bar" << int(Qt::Key_Right) << int(Qt::NoModifier) << 1;
    QTest::newRow("Ctrl+Tab in a field") << "field" << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+PageDown in a field") << "field" << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Shift+Tab goes round to the last")
        << "field" << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
}

void TestShellReach::keysTurnTabsLikeAClick()
{
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, tab);
    QVERIFY(f->connectCabled("RK4487"));
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *tabs = f->child<QTabWidget>("tabWidget_3");
    QTabBar *bar = tabs->tabBar();

    // What a click on that tab asks of the device, then back to the first.
    f->requests.clear();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    QVERIFY(f->waitIdle());
    const QList<RequestSpy::Request> clickAsks = f->requests.requests;
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_SERIAL}));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QVERIFY(f->waitIdle());

    focusWindow();
    QWidget *focused = bar;
    if (where == QLatin1String("field")) {
        focused = nullptr;
        for (QLineEdit *edit : tabs->currentWidget()->findChildren<QLineEdit *>()) {
            if (edit->isVisible() && !focused)
                focused = edit;
        }
        QVERIFY(focused);
    }
    focused->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), focused);
    f->requests.clear();
    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(f->waitIdle());
    QCOMPARE(tabs->currentIndex(), tab);
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_SERIAL}));
    QCOMPARE(f->requests.map(0), clickAsks.value(0).list.value(0).toMap());
}

void TestShellReach::wheelTurnsTabsLikeAClick_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("page");   // the menu entry
    QTest::addColumn<QString>("tabWidget");
    QTest::addColumn<int>("read");       // the request a click on a tab sends
    QTest::newRow("serial gateway") << "RK5587" << "general_btn" << "tabWidget_3" << int(ACCESS_READ_SERIAL);
    QTest::newRow("RK44-P4") << "RK44-P4" << "general_btn" << "tabWidget_4" << int(ACCESS_READ_P4_PAGE);
    QTest::newRow("LoRaWAN") << "RK4442" << "lorawan_btn" << "tabWidget_2" << int(ACCESS_READ_LORAWAN);
}

// The wheel over a tab bar turns the tab as a click does, with the read a
// click sends; the tab shows what the device holds, not the form's values.
// At the first tab the wheel turned up turns nothing and reads nothing.
void TestShellReach::wheelTurnsTabsLikeAClick()
{
    QFETCH(QString, model);
    QFETCH(QString, page);
    QFETCH(QString, tabWidget);
    QFETCH(int, read);
    CabledDevice *device = f->connectCabled(model);
    QVERIFY(device);
    // The serial gateway's RS485 port at 9600 baud, 2400 in the form.
    const QByteArray rs485(1, char(1));
    QByteArray port = device->param(0x03, rs485);
    port.replace(0, 4, QByteArray::fromHex("80250000"));
    device->setParam(0x03, port, rs485);
    QTest::mouseClick(f->child<QPushButton>(qPrintable(page)), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *tabs = f->child<QTabWidget>(qPrintable(tabWidget));
    QTabBar *bar = tabs->tabBar();
    QCOMPARE(tabs->currentIndex(), 0);
    auto wheel = [bar](int delta) {
        const QPointF at = bar->tabRect(bar->currentIndex()).center();
        QWheelEvent event(at, bar->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &event);
    };
    auto *rs485Baud = f->child<QComboBox>("rs485BaudRate_cbx");
    const bool gateway = tabWidget == QLatin1String("tabWidget_3");
    if (gateway)
        QCOMPARE(rs485Baud->currentText(), QString("2400"));

    // What a click on the second tab asks of the device, then back to the first.
    f->requests.clear();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    QVERIFY(f->waitIdle());
    const QVariantMap clickAsks = f->requests.map(0);
    QCOMPARE(f->requests.kinds(), QList<int>{read});
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QVERIFY(f->waitIdle());
    if (gateway) {
        // The form's own value again, which only a read replaces.
        rs485Baud->setCurrentIndex(rs485Baud->findText("2400"));
    }

    f->requests.clear();
    wheel(-120);
    QVERIFY(f->waitIdle());
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(f->requests.kinds(), QList<int>{read});
    QCOMPARE(f->requests.map(0), clickAsks);
    if (gateway)
        QCOMPARE(rs485Baud->currentText(), QString("9600"));

    f->requests.clear();
    wheel(120);
    QVERIFY(f->waitIdle());
    QCOMPARE(tabs->currentIndex(), 0);
    wheel(120);
    QVERIFY(f->sendMarker());
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(f->requests.kinds(), (QList<int>{read, ACCESS_NONE}));
}

void TestShellReach::writeAndApplyComeIntoView_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QString>("page");    // the menu entry
    QTest::addColumn<QString>("save");    // the Save pressed
    QTest::addColumn<QString>("appears"); // what Save makes appear
    const QList<QPair<QString, QRect>> screens = {{"1600 x 1000", QRect(0, 0, 1600, 1000)},
                                                  {"150 %", QRect(0, 0, 1066, 666)},
                                                  {"200 %", QRect(0, 0, 800, 500)}};
    for (const auto &screen : screens) {
        QTest::newRow(qPrintable("Device Settings, " + screen.first))
            << screen.second << "deviceSetting_btn" << "deviceSettingSave_btn" << "nfcWriteDevSetting_btn";
        QTest::newRow(qPrintable("LoRaWAN, " + screen.first))
            << screen.second << "lorawan_btn" << "generalBasicSave_btn" << "loraApply_btn";
    }
}

// A sensor's Save over the reader keeps the settings and shows Write (the
// LoRaWAN page's Apply), which sends them. Where the page area scrolls, the
// button comes into view: it appeared past the view's edge, nothing in view
// changed, and the user left with the sensor unwritten.
void TestShellReach::writeAndApplyComeIntoView()
{
    QFETCH(QRect, area);
    QFETCH(QString, page);
    QFETCH(QString, save);
    QFETCH(QString, appears);
    WindowFit::setScreenArea(area);
    QVERIFY(f->connectNfc());
    korvenaMain *window = f->window;
    f->child<QPushButton>(page.toLatin1().constData())->click();
    QVERIFY(f->waitIdle());
    auto *saveButton = f->child<QPushButton>(save.toLatin1().constData());
    auto *button = f->child<QPushButton>(appears.toLatin1().constData());
    QVERIFY(button->isHidden());
    // Scrolled to Save, as the user does to press it.
    if (QScrollArea *pages = KorvenaMainProbe::pageArea(window))
        pages->horizontalScrollBar()->setValue(0);
    ScrollIntoView::now(saveButton);
    QVERIFY(clickable(window, saveButton));
    QTest::mouseClick(saveButton, Qt::LeftButton);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('\n')));
    QVERIFY(button->isVisible());
    QTRY_VERIFY2(clickable(window, button), qPrintable(appears + " is out of view"));
    // Nothing went to the sensor yet.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds().last(), int(ACCESS_NONE));
}

void TestShellReach::fileDialogsListTheirFiles_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("firstFilter");  // as "Files of type" shows it
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("field");        // where the chosen file's path shows; empty: Cancel

    QTest::newRow("firmware image") << "brows_btn" << "File (*.bin)"
                                    << QStringList{"image-RK4442.bin", "image-RK4487.bin"} << "browse_lineedit";
    QTest::newRow("configuration import") << "importConfigBrowse_btn" << "File (*.json)"
                                          << QStringList{"backup.json"} << "";
    QTest::newRow("configuration export") << "exportConfig_btn" << "File (*.json)" << QStringList{"backup.json"}
                                          << "";
    QTest::newRow("command file") << "openFromFile_btn" << "File (*.dat)" << QStringList{"commands.dat"} << "";
    QTest::newRow("command text") << "saveToFile_btn" << "File (*.txt)" << QStringList{"notes.txt"} << "";
    QTest::newRow("CA certificate") << "mqttTlsCASelectFile_btn" << "File (*.pem *.crt)"
                                    << QStringList{"ca.pem", "client.crt"} << "mqttTlsCAFile_lineEdit";
    QTest::newRow("client certificate") << "mqttTlsCliCerSelectFile_btn" << "File (*.crt)"
                                        << QStringList{"client.crt"} << "";
    QTest::newRow("client key") << "mqttTlsCliKeySelectFile_btn" << "File (*.key)" << QStringList{"client.key"}
                                << "";
}

void TestShellReach::fileDialogsListTheirFiles()
{
    QFETCH(QString, button);
    QFETCH(QString, firstFilter);
    QFETCH(QStringList, listed);
    QFETCH(QString, field);

    QTemporaryDir folder;
    for (const char *name : {"image-RK4442.bin", "image-RK4487.bin", "notes.txt", "backup.json", "commands.dat",
                             "ca.pem", "client.crt", "client.key"}) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QVERIFY(QDir(folder.path()).mkdir("older images"));

    korvenaMain *window = f->open();
    // Qt's own dialogs, not the fixture's answers.
    FileChooser::setCurrent(nullptr);
    FileDialogWatcher dialog(folder.path());
    if (!field.isEmpty())
        dialog.choose = listed.first();
    child<QPushButton>(window, button.toLatin1())->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.answered, TestTime::ms(20000));
    FileChooser::setCurrent(&f->files);
    QVERIFY(!dialog.timedOut);

    QCOMPARE(dialog.filters.value(0), firstFilter);
    QStringList shown = dialog.listed;
    shown.sort();
    QCOMPARE(shown, listed);
    if (!field.isEmpty())
        QCOMPARE(child<QLineEdit>(window, field.toLatin1())->text(), QDir(folder.path()).filePath(listed.first()));
}

QTEST_MAIN(TestShellReach)
#include "tst_shellreach.moc"
