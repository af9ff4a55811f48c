// Pictures of the live window for review: the real main window, styled as the
// program styles it and with the constructor's own hiding done, first as the
// program starts (built, then styled, then shown, the serial dialog up)
// without a device, then connected to simulated devices (a cabled
// controller, an RK44-P4, a gateway and an NFC sensor) one after the other.
// For each, every page of the main stack is opened, and on it every tab and
// every inner page shown and every scroll area scrolled to its end, one PNG
// per state; a page that does not work yet shows what it shows. Two runs give
// the same files byte for byte, but for the device clock on the status page,
// so a change meant to keep every pixel is checked by comparing the files.
//
//   window_screenshots [--list-shown] <output directory>
//
// Files: start.png, serial-dialog.png, nodevice-<nn>-<page>[-<view>].png,
// then <device>-<nn>-<page>[-<view>].png. With --list-shown, beside each
// picture a .txt file lists every widget it shows: class, name, geometry and
// font.

#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "app/korvenamain.h"
#include "app/startup.h"
#include "dialogs/serialportsetting.h"
#include "link/settingsfile.h"
#include "worker/settingspath.h"

#include "dialogs/korvenaresources.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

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

// Every view of a page: the page as it opens, then each tab of its tab
// widgets and each page of its inner stacks that the page shows, one at a
// time, and each shown scroll area scrolled.
bool picturePage(QWidget *window, QWidget *page, const QDir &dir, const QString &base)
{
    bool ok = save(window, dir, base);
    ok = pictureScrolled(window, dir, base) && ok;
    for (QTabWidget *tabs : page->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        const int shown = tabs->currentIndex();
        for (int t = 0; t < tabs->count(); ++t) {
            tabs->setCurrentIndex(t);
            const QString name = base + QLatin1Char('-') + fileSafe(tabs->tabText(t));
            ok = save(window, dir, name) && ok;
            ok = pictureScrolled(window, dir, name) && ok;
        }
        tabs->setCurrentIndex(shown);
    }
    for (QStackedWidget *stack : page->findChildren<QStackedWidget *>()) {
        if (!stack->isVisible() || qobject_cast<QTabWidget *>(stack->parentWidget()))
            continue;
        const int shown = stack->currentIndex();
        for (int i = 0; i < stack->count(); ++i) {
            stack->setCurrentIndex(i);
            const QString name = QStringLiteral("%1-%2").arg(base, stack->widget(i)->objectName());
            ok = save(window, dir, name) && ok;
            ok = pictureScrolled(window, dir, name) && ok;
        }
        stack->setCurrentIndex(shown);
    }
    return ok;
}

bool picturePages(QWidget *window, const QString &device, const QDir &dir)
{
    bool ok = true;
    auto *stack = TestSupport::child<QStackedWidget>(window, "stackedWidget");
    for (int i = 0; i < stack->count(); ++i) {
        stack->setCurrentIndex(i);
        QWidget *page = stack->widget(i);
        const QString base = QStringLiteral("%1-%2-%3").arg(device).arg(i, 2, 10, QLatin1Char('0')).arg(page->objectName());
        ok = picturePage(window, page, dir, base) && ok;
    }
    stack->setCurrentIndex(0);
    return ok;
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
        // As the program starts once its settings file exists (the
        // constructor shows the serial dialog): the window built, then
        // styled, then shown.
        QTemporaryDir settings;
        SettingsPath::setDirectory(settings.path());
        SettingsFile(SettingsFile::defaultPath()).writeFirstRunQuestions();
        korvenaMain window;
        app.setStyleSheet(styleSheet);
        window.show();
        window.raiseSerialDialog();
        ok = save(&window, dir, QStringLiteral("start")) && ok;
        SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(&window);
        ok = save(dialog, dir, QStringLiteral("serial-dialog")) && ok;
        dialog->hide();
        ok = picturePages(&window, QStringLiteral("nodevice"), dir) && ok;
        SettingsPath::setDirectory(QString());
    }
    for (const Device &d : kDevices) {
        WindowFixture f;
        const QString name = QString::fromLatin1(d.model);
        bool connected = false;
        if (d.nfc) {
            NfcReaderOptions options;
            options.model = name;
            connected = f.connectNfc(options) != nullptr;
        } else {
            connected = f.connectCabled(name) != nullptr;
        }
        if (!connected) {
            QTextStream(stderr) << "could not connect to the simulated " << name << '\n';
            ok = false;
            continue;
        }
        ok = picturePages(f.window, fileSafe(name), dir) && ok;
    }
    return ok ? 0 : 1;
}
