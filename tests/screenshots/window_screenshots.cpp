// Pictures of the live window for review: the real main window, styled as the
// program styles it and with the constructor's own hiding done. First the
// first run (no settings file: the window on its serial page, the serial
// dialog opened with its button, its port and type lists opened), then the
// start with a settings file (the dialog up, its lists opened), then each
// simulated device (a cabled controller, an RK44-P4, a gateway and an NFC
// sensor) connected in turn: every page that device's menu offers opened by
// its menu button, the command editor from the command list, every tab of a
// page clicked, each once the reads it started have ended, and every shown
// scroll area scrolled to its end. Inner pages are those the device shows.
// Run offscreen, or under an X server with a window manager, where the
// windows and lists are where the window manager puts them.
//
//   window_screenshots [--list-shown] <output directory>
//
// Files: firstrun-start.png, firstrun-serial-dialog.png and
// firstrun-popup-<list>.png (the whole screen), start.png, serial-dialog.png
// and start-popup-<list>.png, then <device>-<nn>-<page>[-<tab>][-scrolledN].png.
// With --list-shown, beside each window picture a .txt file lists every
// widget it shows: class, name, geometry and font.

#include "tests/support/filedialogwatcher.h"
#include "tests/support/topwindows.h"
#include "tests/support/httpsserver.h"
#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "app/korvenamain.h"
#include "app/startup.h"
#include "dialogs/filechooser.h"
#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"

#include "dialogs/korvenaresources.h"

#include <QApplication>
#include <QtMath>
#include <QAbstractButton>
#include <QLabel>
#include <QImage>
#include <QTextLayout>
#include <QSettings>
#include <QRegularExpression>
#include <QPropertyAnimation>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

struct Device {
    const char *model;
    bool nfc;
};

// One of each kind the pages tell apart.
const Device kDevices[] = {
    {"RK4442", false},     // cabled controller
    {"RK44-P4", false},    // node
    {"RK4487", false},     // gateway
    {"SV500-VF8", true},   // NFC sensor behind the reader
};

QString fileSafe(QString text)
{
    text = text.simplified();
    for (QChar &c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return text;
}

// Whether each picture gets the list of the widgets it shows.
bool listShown = false;

bool save(QWidget *window, const QDir &dir, const QString &name)
{
    QCoreApplication::processEvents();
    const QString path = dir.filePath(name + QLatin1String(".png"));
    if (!window->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    if (listShown) {
        // Beside the picture, every widget it shows: what a picture cannot
        // tell apart (a font, a pixel of size under a border) shows here.
        QFile file(dir.filePath(name + QLatin1String(".txt")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            QTextStream(stderr) << "cannot write " << file.fileName() << '\n';
            return false;
        }
        QTextStream out(&file);
        const QList<QWidget *> all = window->findChildren<QWidget *>();
        for (const QWidget *w : all) {
            if (!w->isVisible())
                continue;
            const QRect g = w->geometry();
            out << w->metaObject()->className() << ' ' << w->objectName() << ' ' << g.x() << ',' << g.y() << ' '
                << g.width() << 'x' << g.height() << ' ' << w->font().toString() << '\n';
        }
    }
    return true;
}

// The scroll areas the window shows, each scrolled to its end and back.
bool pictureScrolled(QWidget *window, const QDir &dir, const QString &base)
{
    bool ok = true;
    int n = 0;
    for (QScrollArea *area : window->findChildren<QScrollArea *>()) {
        QScrollBar *bar = area->verticalScrollBar();
        if (!area->isVisible() || bar->maximum() == 0)
            continue;
        bar->setValue(bar->maximum());
        ok = save(window, dir, QStringLiteral("%1-scrolled%2").arg(base).arg(++n)) && ok;
        bar->setValue(0);
    }
    return ok;
}

// Waits until what the last click sent has been answered and shown.
bool settle(WindowFixture &f, const QString &what)
{
    if (f.waitIdle())
        return true;
    QTextStream(stderr) << "the reads of " << what << " did not end\n";
    return false;
}

// The page the window shows, as a user sees it: as it opens, then each tab
// of its tab widgets clicked in turn (a tab may read the device), each time
// once the reads have ended, and each shown scroll area scrolled.
bool picturePage(WindowFixture &f, const QDir &dir, const QString &base)
{
    QWidget *window = f.window;
    QWidget *page = TestSupport::child<QStackedWidget>(window, "stackedWidget")->currentWidget();
    bool ok = save(window, dir, base);
    ok = pictureScrolled(window, dir, base) && ok;
    for (QTabWidget *tabs : page->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        QTabBar *bar = tabs->tabBar();
        const int shown = tabs->currentIndex();
        for (int t = 0; t < tabs->count(); ++t) {
            if (!bar->isTabVisible(t) || !bar->isTabEnabled(t))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(t).center());
            const QString name = base + QLatin1Char('-') + fileSafe(tabs->tabText(t));
            ok = settle(f, name) && ok;
            ok = save(window, dir, name) && ok;
            ok = pictureScrolled(window, dir, name) && ok;
        }
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(shown).center());
        ok = settle(f, base) && ok;
    }
    return ok;
}

// The left menu: each entry's frame and the button that opens its page, in
// the menu's order.
struct MenuEntry {
    const char *frame;
    const char *button;
};
const MenuEntry kMenu[] = {
    {"status_frame", "status_btn"},       {"general_frame", "general_btn"},
    {"lorawan_frame", "lorawan_btn"},     {"deviceSettings_frame", "deviceSetting_btn"},
    {"channel_frame", "channel_btn"},     {"setting_frame", "setting_btn"},
    {"application_frame", "application_btn"}, {"upgrade_frame", "upgrade_btn"},
};

// Every page the connected device's menu offers, opened by its menu button
// as a user opens it, and the command editor opened from the command list.
// Inner pages and tabs are what the device shows; nothing is switched that
// the user could not switch.
bool picturePages(WindowFixture &f, const QString &device, const QDir &dir)
{
    bool ok = true;
    QWidget *window = f.window;
    auto *stack = TestSupport::child<QStackedWidget>(window, "stackedWidget");
    for (const MenuEntry &entry : kMenu) {
        if (TestSupport::child<QWidget>(window, entry.frame)->isHidden())
            continue;
        QTest::mouseClick(TestSupport::child<QPushButton>(window, entry.button), Qt::LeftButton);
        ok = settle(f, QLatin1String(entry.button)) && ok;
        auto base = [&] {
            return QStringLiteral("%1-%2-%3")
                .arg(device)
                .arg(stack->currentIndex(), 2, 10, QLatin1Char('0'))
                .arg(stack->currentWidget()->objectName());
        };
        ok = picturePage(f, dir, base()) && ok;
        auto *commands = qobject_cast<QTableView *>(stack->currentWidget()->findChild<QTableView *>("tableView"));
        if (commands && commands->isVisible() && commands->model() && commands->model()->rowCount() > 0) {
            // The first command's Edit icon opens the editor.
            const QRect edit = commands->visualRect(commands->model()->index(0, 2));
            QTest::mouseClick(commands->viewport(), Qt::LeftButton, Qt::NoModifier, edit.center());
            ok = settle(f, QStringLiteral("the command editor")) && ok;
            ok = picturePage(f, dir, base()) && ok;
            QTest::mouseClick(TestSupport::child<QPushButton>(window, "settingEditCancel_btn"), Qt::LeftButton);
            ok = settle(f, QStringLiteral("the command list")) && ok;
        }
    }
    return ok;
}

// The whole screen: what a window grab leaves out, such as an open
// drop-down list and where it opened.
bool saveScreen(const QDir &dir, const QString &name)
{
    QCoreApplication::processEvents();
    const QString path = dir.filePath(name + QLatin1String(".png"));
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (shot.isNull()) {
        // No screen to read back (offscreen): the shown windows drawn where
        // they are, the main window first, the dialog over it, a list over
        // both.
        QList<QWidget *> shown;
        QRect all;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                shown.append(top);
                all |= top->geometry();
            }
        }
        shot = QPixmap(all.size());
        shot.fill(Qt::black);
        QPainter painter(&shot);
        painter.translate(-all.topLeft());
        auto layer = [](const QWidget *w) {
            return qobject_cast<const korvenaMain *>(w) ? 0 : w->windowType() == Qt::Popup ? 2 : 1;
        };
        std::stable_sort(shown.begin(), shown.end(),
                         [&](const QWidget *a, const QWidget *b) { return layer(a) < layer(b); });
        for (QWidget *top : shown)
            painter.drawPixmap(top->geometry().topLeft(), top->grab());
    }
    if (!shot.save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

// The serial dialog's port and type lists, each opened as a click opens it,
// pictured on the whole screen, the port list first.
bool picturePopups(SerialPortSetting *dialog, const QDir &dir, const QString &base)
{
    bool ok = true;
    for (const char *name : {"serialPort_cbx", "type_cbx"}) {
        auto *combo = TestSupport::child<QComboBox>(dialog, name);
        if (combo->count() == 0) {
            QTextStream(stderr) << "the list of " << name << " is empty\n";
            ok = false;
            continue;
        }
        combo->showPopup();
        QWidget *popup = combo->view()->window();
        if (!QTest::qWaitForWindowExposed(popup)) {
            QTextStream(stderr) << "the list of " << name << " did not show\n";
            ok = false;
        }
        // The current row highlighted, as the pointer resting on it shows it.
        combo->view()->setCurrentIndex(combo->model()->index(qMax(combo->currentIndex(), 0), 0));
        QTest::qWait(50);
        ok = saveScreen(dir, QStringLiteral("%1-popup-%2").arg(base, QLatin1String(name))) && ok;
        combo->hidePopup();
    }
    return ok;
}

// Runs the action, and pictures the whole screen once a window of type T
// that it opens is shown, then lets close answer it. The action may run the
// window modally (it returns once close has answered) or show it and return.
template <typename T>
bool pictureWindowItOpens(const QDir &dir, const QString &name, const std::function<void()> &action,
                          const std::function<void(T *)> &close, const std::function<bool(T *)> &ready = {})
{
    bool pictured = false;
    bool ok = true;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (pictured)
            return;
        for (QWidget *w : TopWindows::shown()) {
            auto *window = qobject_cast<T *>(w);
            if (!window || !window->isVisible() || (ready && !ready(window)))
                continue;
            pictured = true;
            poll.stop();
            // Mapped and drawn by the window system, not only shown.
            QTest::qWaitForWindowExposed(window);
            QTest::qWait(300);
            ok = saveScreen(dir, name);
            if (close)
                close(window);
            return;
        }
    });
    poll.start();
    action();
    if (!QTest::qWaitFor([&] { return pictured; }, 20000)) {
        QTextStream(stderr) << "no window came up for " << name << '\n';
        return false;
    }
    return ok;
}

// A device page opened by its menu button, once its reads have ended.
bool openPage(WindowFixture &f, const char *menuButton)
{
    QTest::mouseClick(TestSupport::child<QPushButton>(f.window, menuButton), Qt::LeftButton);
    return settle(f, QLatin1String(menuButton));
}

// Says what a picture shows wrong, and fails the run.
bool fault(const QString &what)
{
    QTextStream(stderr) << what << '\n';
    return false;
}

// The lines a word-wrapped label lays its text out in, at its width.
QStringList wrappedLines(const QLabel *label)
{
    QStringList lines;
    const QString text = label->text();
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// A line that ends inside a count, such as "(1" before "of 2)...".
bool countBroken(const QStringList &lines)
{
    static const QRegularExpression open(QStringLiteral("\\(\\d+\\s*$"));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (open.match(lines.at(i)).hasMatch())
            return true;
    }
    return false;
}

// The serial page after the device went away: the notice inside its panel,
// nothing in the panel that looks like a button but Connect, and the status
// strip with one top border.
bool checkDisconnectedPage(QWidget *window)
{
    bool ok = true;
    auto *panel = TestSupport::child<QWidget>(window, "reconnect_frame");
    auto *line = TestSupport::child<QLabel>(window, "serialStatus_label");
    const QFontMetrics metrics = line->fontMetrics();
    const int width = metrics.horizontalAdvance(line->text());
    const QRect words(line->x() + (line->width() - width) / 2, line->y(), width, line->height());
    if (!panel->geometry().contains(words))
        ok = fault(QStringLiteral("the notice (%1 px wide) runs out of its panel (%2 px wide)")
                       .arg(width).arg(panel->width()));
    for (QAbstractButton *b : panel->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && b->objectName() != QLatin1String("reconnectSerial_btn"))
            ok = fault(QStringLiteral("an empty box shows in the reconnect panel: %1").arg(b->objectName()));
    }
    QWidget *strip = TestSupport::child<QWidget>(window, "frame_6");
    auto *status = TestSupport::child<QLabel>(window, "actionStatus");
    // In the picture's own pixels: a scaled desktop draws the strip's two
    // pixels of border with more.
    const QImage picture = strip->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const int below = qCeil(2 * scale);
    const QColor background = picture.pixelColor(picture.width() - 5, picture.height() / 2);
    for (int x = qFloor(status->x() * scale); x < qFloor((status->x() + status->width()) * scale); ++x) {
        if (picture.pixelColor(x, below) != background)
            return fault(QStringLiteral("a stray line runs through the status strip at %1,%2").arg(x).arg(below));
    }
    return ok;
}

// The password dialog: its last line clear of its bottom edge.
bool checkPasswordDialog(PasswordVerify *dialog)
{
    auto *note = TestSupport::child<QLabel>(dialog, "pwdNote_label");
    const int textBottom = note->mapTo(dialog, QPoint(0, 0)).y() + note->fontMetrics().height();
    if (dialog->height() - textBottom < 8)
        return fault(QStringLiteral("the password dialog's last line is %1 px from its bottom edge")
                         .arg(dialog->height() - textBottom));
    return true;
}

// What a newcomer met that the page sweep does not show, for the device of
// the run: a message box answered with Return, the keyboard's focus on a
// Save, a fetched two-register value, the upgrade's Browse dialog over a
// folder of images and its window, the NFC password dialog, the serial
// page after the device went away, an export's first reads (the RK44-P4
// connected anew, so that no page has read it) and a cloud firmware
// download under way (the sensor). Named <device>-x-<state>.
bool pictureNewcomerStates(WindowFixture &f, SimPort *port, const QString &device, const QDir &dir)
{
    bool ok = true;
    QWidget *window = f.window;
    const QString base = device + QLatin1String("-x-");
    if (device == QLatin1String("RK4487")) {
        // The General page's Save reached with Tab from the first field.
        ok = openPage(f, "general_btn") && ok;
        QApplication::setActiveWindow(window);
        QTest::qWaitForWindowActive(window);
        auto *first = TestSupport::child<QLineEdit>(window, "mudbusReportInterval_lineedit");
        first->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ok = save(window, dir, base + QLatin1String("keyboard-save-focused")) && ok;

        // A box: an interval of 0 refused; Return on its OK closes it.
        f.boxes.setHeld(true);
        first->setText(QStringLiteral("0"));
        ok = pictureWindowItOpens<Message>(
                 dir, base + QLatin1String("message-box"),
                 [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
                 [](Message *box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return); })
            && ok;
        f.boxes.setHeld(false);
        QTest::mouseClick(TestSupport::child<QPushButton>(window, "general_btn"), Qt::LeftButton);
        ok = settle(f, QStringLiteral("the General page read again")) && ok;

        // Channel 1 holds two registers.
        ok = openPage(f, "channel_btn") && ok;
        QTest::mouseClick(TestSupport::child<QPushButton>(window, "modbusChannelFetch1_btn"), Qt::LeftButton);
        ok = settle(f, QStringLiteral("the channel fetch")) && ok;
        ok = save(window, dir, base + QLatin1String("channel-fetched")) && ok;

        // The device unplugged while the maintenance page is open.
        ok = openPage(f, "upgrade_btn") && ok;
        port->vanish();
        if (!QTest::qWaitFor([&] {
                return TestSupport::labelText(window, "serialStatus_label")
                    == QLatin1String("The device is disconnected from the computer. Please reconnect.");
            }, 10000)) {
            QTextStream(stderr) << "the window did not notice the device going away\n";
            ok = false;
        }
        ok = save(window, dir, base + QLatin1String("device-gone")) && ok;
        ok = checkDisconnectedPage(window) && ok;
    } else if (device == QLatin1String("RK4442")) {
        // A click between a menu entry's icon and its words opens its page.
        ok = openPage(f, "status_btn") && ok;
        auto *general = TestSupport::child<QWidget>(window, "general_frame");
        const QRect icon = TestSupport::child<QWidget>(general, "general_btn")->geometry();
        const QRect words = TestSupport::child<QWidget>(general, "general_label")->geometry();
        const QPoint gap(icon.center().x(), (icon.bottom() + words.top()) / 2 + 1);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, general->mapTo(window, gap));
        ok = settle(f, QStringLiteral("the General entry clicked between its icon and words")) && ok;
        ok = save(window, dir, base + QLatin1String("menu-gap-click")) && ok;
        auto *stack = TestSupport::child<QStackedWidget>(window, "stackedWidget");
        if (stack->currentWidget()->objectName() != QLatin1String("page_2"))
            ok = fault(QStringLiteral("a click between the General entry's icon and words opened %1")
                           .arg(stack->currentWidget()->objectName()));

        // The General page's field the model's save does not write.
        auto *polling = TestSupport::child<QLineEdit>(window, "dataPollInterval_lineEdit");
        auto *reporting = TestSupport::child<QLineEdit>(window, "cloudReportInterval_lineedit");
        ok = save(window, dir, base + QLatin1String("general-read-only-field")) && ok;
        auto background = [](QLineEdit *e) {
            const QImage picture = e->grab().toImage();
            return picture.pixelColor(picture.width() - 6, picture.height() / 2);
        };
        if (!polling->isReadOnly() || background(polling) == background(reporting))
            ok = fault(QStringLiteral("the read-only Data Polling Interval looks like the editable field beside it"));

        // The upgrade's Browse dialog over a folder of images, then the
        // upgrade of the one chosen.
        QTemporaryDir folder;
        SettingsFile().setImageKey(TestImages::testKey());
        const QByteArray image = TestImages::controllerImage(60000);
        for (const char *name : {"RK4442-0203.bin", "RK4487-0205.bin", "RK5X77-0118.bin", "SV500-0110.bin"})
            TestImages::writeEnciphered(image, folder.filePath(QLatin1String(name)));
        QFile notes(folder.filePath(QStringLiteral("release notes.txt")));
        if (notes.open(QIODevice::WriteOnly))
            notes.write("Firmware 02.03\n");
        notes.close();
        ok = openPage(f, "upgrade_btn") && ok;
        FileChooser::setCurrent(nullptr);
        FileDialogWatcher browse(folder.path());
        browse.choose = QStringLiteral("RK4442-0203.bin");
        browse.beforeAnswer = [&](QFileDialog *dialog) {
            // Mapped and drawn by the window system, not only listed.
            QTest::qWaitForWindowExposed(dialog);
            QTest::qWait(300);
            ok = saveScreen(dir, base + QLatin1String("browse-dialog")) && ok;
        };
        QTest::mouseClick(TestSupport::child<QPushButton>(window, "brows_btn"), Qt::LeftButton);
        QTest::qWaitFor([&] { return browse.answered; }, 20000);
        FileChooser::setCurrent(&f.files);
        if (!browse.answered || browse.timedOut || browse.listed.size() != 4) {
            QTextStream(stderr) << "the Browse dialog listed " << browse.listed.join(QStringLiteral(", ")) << '\n';
            ok = false;
        }
        UpgradeWnd *upgrade = KorvenaMainProbe::upgradeWnd(f.window);
        ok = pictureWindowItOpens<UpgradeWnd>(
                 dir, base + QLatin1String("upgrade-window"),
                 [&] { QTest::mouseClick(TestSupport::child<QPushButton>(window, "upgradeFirmware_btn"),
                                         Qt::LeftButton); },
                 {}, [](UpgradeWnd *w) { return w->findChild<QProgressBar *>()->value() >= 30; })
            && ok;
        ok = settle(f, QStringLiteral("the upgrade")) && ok;
        QTest::qWaitFor([&] { return upgrade->isHidden(); }, 20000);
    } else if (device == QLatin1String("RK44-P4")) {
        // Connected anew: no page has read it, and the export reads first.
        // Its first answer comes late, so that the busy window shows a while.
        auto *node = static_cast<CabledDevice *>(port);
        ok = f.connectCabled(node, QStringLiteral("123456")) && ok;
        node->addFault(QStringLiteral("slow=1500@get:0x36*1"));
        ok = openPage(f, "upgrade_btn") && ok;
        auto *tabs = TestSupport::child<QTabWidget>(window, "tabWidget_5");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
        QTemporaryDir folder;
        f.files.next << folder.filePath(QStringLiteral("backup.json"));
        ok = pictureWindowItOpens<WaitingWnd>(
                 dir, base + QLatin1String("export-first-reads"),
                 [&] { QTest::mouseClick(TestSupport::child<QPushButton>(window, "exportConfig_btn"),
                                         Qt::LeftButton); },
                 [&](WaitingWnd *w) {
                     const QStringList lines = wrappedLines(TestSupport::child<QLabel>(w, "label_2"));
                     if (countBroken(lines))
                         ok = fault(QStringLiteral("the busy window breaks its count over a line: ")
                                    + lines.join(QStringLiteral(" / ")));
                 },
                 [](WaitingWnd *w) { return !w->taskText().isEmpty(); })
            && ok;
        ok = settle(f, QStringLiteral("the export's first reads")) && ok;
    } else if (device == QLatin1String("SV500-VF8")) {
        // A newer firmware offered by a service on this machine, whose image
        // stalls part of the way: the row says how much has come.
        TestCa::instance().trust();
        HttpsServer service;
        if (!service.start(TestCa::instance().serverCertificate, TestCa::instance().serverKey)) {
            QTextStream(stderr) << "the firmware service did not start\n";
            ok = false;
        } else {
            f.timing.set(Timing::CloudReplyWait, 60000);
            SettingsFile().setCloudServiceAddress(service.base());
            // An image of 8 000 000 bytes, 3 000 000 of them come: "3.0 MB of
            // 8.0 MB" (units of 1024 called "MB" said "2.9 MB of 7.6 MB").
            HttpsServer::Response image =
                HttpsServer::Response::ok(QByteArray(8000000, 'i'), "application/octet-stream");
            image.mode = HttpsServer::Response::HangMidway;
            image.breakAfter = 3000000;
            service.serve("/files/SV500.bin", image);
            const QString firmware = TestSupport::labelText(window, "firmwareVerNow_label");
            const QString newer = QStringLiteral("v%1.0").arg(firmware.section(QLatin1Char('.'), 0, 0).toInt() + 1);
            const QByteArray offer = QStringLiteral(R"({"url":"%1/files/SV500.bin","md5":"0","version":"%2","filename":"SV500"})")
                                         .arg(service.base(), newer)
                                         .toUtf8();
            const GET_DEVICE_INFO &info = KorvenaMainProbe::lastDeviceInfo(f.window);
            service.serve("/v1/things/" + QUrl::toPercentEncoding(info.serialNumber) + "/firmware",
                          HttpsServer::Response::json(offer));
            ok = openPage(f, "upgrade_btn") && ok;
            QTest::mouseClick(TestSupport::child<QPushButton>(window, "checkForUpdate_btn"), Qt::LeftButton);
            const QString arrived = QStringLiteral("3.0 MB of 8.0 MB");
            if (!QTest::qWaitFor([&] { return TestSupport::labelText(window, "checkUpdateTip_label").contains(arrived); },
                                 20000)) {
                QTextStream(stderr) << "the download did not show its progress: "
                                    << TestSupport::labelText(window, "checkUpdateTip_label") << '\n';
                ok = false;
            }
            ok = save(window, dir, base + QLatin1String("cloud-download")) && ok;
            // Stopped: nothing of the image stays, and the row says so and
            // what the device runs, not "Up to date".
            auto *button = TestSupport::child<QPushButton>(window, "checkForUpdate_btn");
            QTest::mouseClick(button, Qt::LeftButton);
            ok = save(window, dir, base + QLatin1String("cloud-download-cancelled")) && ok;
            const QString tip = TestSupport::labelText(window, "checkUpdateTip_label");
            if (button->text() == QLatin1String("Up to date") || !tip.contains(QLatin1String("cancelled"))
                || !tip.contains(firmware))
                ok = fault(QStringLiteral("a cancelled download reads \"%1\" with the tip \"%2\"")
                               .arg(button->text(), tip));
            auto *tipLabel = TestSupport::child<QLabel>(window, "checkUpdateTip_label");
            if (tipLabel->fontMetrics().horizontalAdvance(tip) > tipLabel->width())
                ok = fault(QStringLiteral("the tip \"%1\" is wider than its place").arg(tip));
        }
        // The sensor's settings kept by Save, then Write asks for the password.
        ok = openPage(f, "deviceSetting_btn") && ok;
        QTest::mouseClick(TestSupport::child<QPushButton>(window, "deviceSettingSave_btn"), Qt::LeftButton);
        ok = settle(f, QStringLiteral("the sensor's Save")) && ok;
        f.password.setHeld(true);
        ok = pictureWindowItOpens<PasswordVerify>(
                 dir, base + QLatin1String("password-dialog"),
                 [&] { QTest::mouseClick(TestSupport::child<QPushButton>(window, "nfcWriteDevSetting_btn"),
                                         Qt::LeftButton); },
                 [&](PasswordVerify *dialog) {
                     ok = checkPasswordDialog(dialog) && ok;
                     // Five wrong passwords: the dialog shakes and rests
                     // where it was each time.
                     const QPoint place = dialog->pos();
                     auto *shake = dialog->findChild<QPropertyAnimation *>();
                     for (int attempt = 0; attempt < 5 && shake; ++attempt) {
                         dialog->shake();
                         shake->setCurrentTime(shake->duration());
                     }
                     ok = saveScreen(dir, base + QLatin1String("password-dialog-after-five-tries")) && ok;
                     if (dialog->pos() != place)
                         ok = fault(QStringLiteral("five wrong passwords moved the dialog by %1,%2")
                                        .arg(dialog->pos().x() - place.x())
                                        .arg(dialog->pos().y() - place.y()));
                     QTest::mouseClick(TestSupport::child<QPushButton>(dialog, "close_btn"), Qt::LeftButton);
                 })
            && ok;
        f.password.setHeld(false);
        ok = settle(f, QStringLiteral("the closed password dialog")) && ok;
    }
    return ok;
}

// The window as the program starts once its settings file exists: built,
// then styled, then shown, and its serial dialog up (the constructor shows
// it).
std::unique_ptr<korvenaMain> startWithSettings(const QString &styleSheet)
{
    qApp->setStyleSheet(QString());
    auto window = std::make_unique<korvenaMain>();
    qApp->setStyleSheet(styleSheet);
    window->show();
    window->raiseSerialDialog();
    QTest::qWaitForWindowExposed(window.get());
    QTest::qWaitForWindowExposed(KorvenaMainProbe::serialSetting(window.get()));
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication app(argc, argv);
    // A steady text cursor: a blinking one would show or not by the time of
    // the picture.
    QApplication::setCursorFlashTime(0);
    listShown = argc == 3 && QByteArray(argv[1]) == "--list-shown";
    if (argc != 2 && !listShown) {
        QTextStream(stderr) << "usage: window_screenshots [--list-shown] <output directory>\n";
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[argc - 1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << dir.path() << '\n';
        return 1;
    }
    initKorvenaResources();
    const QString styleSheet = applicationStyleSheet();
    if (styleSheet.isEmpty()) {
        QTextStream(stderr) << "the style sheet resource is missing\n";
        return 1;
    }
    bool ok = true;
    {
        // The first run: no settings file, so the window opens on its serial
        // page without a dialog; the dialog comes with its button. The
        // window built, then styled, then shown, as the program starts; the
        // fixture gives it a settings folder and a simulated controller's
        // port, and its own window is not made.
        WindowFixture env;
        env.sim->addCabledDevice(QStringLiteral("RK4442"));
        app.setStyleSheet(QString());
        korvenaMain window;
        app.setStyleSheet(styleSheet);
        window.show();
        QTest::qWaitForWindowExposed(&window);
        ok = save(&window, dir, QStringLiteral("firstrun-start")) && ok;
        QTest::mouseClick(TestSupport::child<QPushButton>(&window, "serialInfobtn"), Qt::LeftButton);
        SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(&window);
        QTest::qWaitForWindowExposed(dialog);
        ok = saveScreen(dir, QStringLiteral("firstrun-serial-dialog")) && ok;
        ok = picturePopups(dialog, dir, QStringLiteral("firstrun")) && ok;
        dialog->hide();
    }
    {
        // As the program starts once its settings file exists (the
        // constructor shows the serial dialog).
        WindowFixture env;
        env.sim->addCabledDevice(QStringLiteral("RK4442"));
        env.sim->addNfcReader();
        SettingsFile(SettingsFile::defaultPath()).writeFirstRunQuestions();
        const std::unique_ptr<korvenaMain> window = startWithSettings(styleSheet);
        ok = save(window.get(), dir, QStringLiteral("start")) && ok;
        SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(window.get());
        ok = save(dialog, dir, QStringLiteral("serial-dialog")) && ok;
        ok = picturePopups(dialog, dir, QStringLiteral("start")) && ok;
        // The type turned to NFC and back: each lists its own ports.
        auto *type = TestSupport::child<QComboBox>(dialog, "type_cbx");
        // Each list opened once the dialog has laid its rows out again.
        type->setCurrentIndex(CONN_NFC);
        QTest::qWait(50);
        ok = picturePopups(dialog, dir, QStringLiteral("start-nfc")) && ok;
        type->setCurrentIndex(CONN_SERIAL);
        QTest::qWait(50);
        ok = picturePopups(dialog, dir, QStringLiteral("start-general-again")) && ok;
        dialog->hide();
    }
    {
        // A settings file that names a port but no connection type, the port
        // a controller's cable on a USB-SERIAL bridge beside the reader: the
        // dialog opens under "General", where that cable is listed.
        WindowFixture env;
        env.sim->addCabledDevice(QStringLiteral("RK4442"));
        env.sim->addNfcReader();
        QDir ports(env.portsDir.path());
        for (const QString &entry : ports.entryList({QStringLiteral("*.port")}, QDir::Files)) {
            QFile file(ports.filePath(entry));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QString text = QString::fromUtf8(file.readAll());
            file.close();
            if (!text.contains(QLatin1String("name=RK4442\n")) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                continue;
            text.replace(QRegularExpression(QStringLiteral("description=[^\n]*")),
                         QStringLiteral("description=USB-SERIAL CH340"));
            file.write(text.toUtf8());
        }
        SettingsFile(SettingsFile::defaultPath()).writeFirstRunQuestions();
        {
            QSettings saved(SettingsFile::defaultPath(), QSettings::IniFormat);
            saved.setValue(QStringLiteral("SerialPortInfo/portName"), QStringLiteral("RK4442"));
        }
        const std::unique_ptr<korvenaMain> window = startWithSettings(styleSheet);
        SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(window.get());
        ok = save(dialog, dir, QStringLiteral("start-saved-port-without-type")) && ok;
        auto *type = TestSupport::child<QComboBox>(dialog, "type_cbx");
        auto *port = TestSupport::child<QComboBox>(dialog, "serialPort_cbx");
        if (type->currentIndex() != CONN_SERIAL || port->currentText() != QLatin1String("RK4442"))
            ok = fault(QStringLiteral("a port saved without its type opened as %1 on %2")
                           .arg(type->currentText(), port->currentText()));
        dialog->hide();
    }
    {
        // A sensor whose tag names its product "KD400" alone: the Model is
        // what the tag carries.
        WindowFixture f;
        NfcReaderOptions options;
        options.model = QStringLiteral("SV800-KD400");
        options.identity.set(QStringLiteral("product"), QStringLiteral("KD400"));
        if (!f.connectNfc(options)) {
            ok = fault(QStringLiteral("could not connect to the tag named KD400"));
        } else {
            ok = save(f.window, dir, QStringLiteral("SV800-KD400-named-KD400-x-status")) && ok;
            for (const char *label : {"modelValue_label_2", "modelNameNow_label"}) {
                const QString model = TestSupport::labelText(f.window, label);
                if (model.contains(QLatin1String("SVKD400")) || model.endsWith(QLatin1Char('-'))
                    || !model.startsWith(QLatin1String("KD400-")))
                    ok = fault(QStringLiteral("the tag named KD400 shows the model \"%1\"").arg(model));
            }
        }
    }
    for (const Device &d : kDevices) {
        WindowFixture f;
        const QString name = QString::fromLatin1(d.model);
        SimPort *port = nullptr;
        if (d.nfc) {
            NfcReaderOptions options;
            options.model = name;
            port = f.connectNfc(options);
        } else {
            port = f.connectCabled(name);
        }
        if (!port) {
            QTextStream(stderr) << "could not connect to the simulated " << name << '\n';
            ok = false;
            continue;
        }
        ok = picturePages(f, fileSafe(name), dir) && ok;
        ok = pictureNewcomerStates(f, port, name, dir) && ok;
    }
    return ok ? 0 : 1;
}
