// Pictures of the live window for review: the real main window, styled as the
// program styles it and with the constructor's own hiding done, connected to
// simulated devices (a cabled controller, an RK44-P4, a gateway and an NFC
// sensor) one after the other. For each device every page of the main stack
// is opened and every tab of it shown, one PNG per state; a page that does
// not work yet shows what it shows.
//
//   window_screenshots <output directory>
//
// Files: start.png (no device), then <device>-<nn>-<page>[-<tab>].png.

#include "tests/support/windowfixture.h"

#include "dialogs/korvenaresources.h"

#include <QApplication>
#include <QDir>
#include <QStackedWidget>
#include <QTabWidget>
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

bool save(QWidget *window, const QDir &dir, const QString &name)
{
    QCoreApplication::processEvents();
    const QString path = dir.filePath(name + QLatin1String(".png"));
    if (!window->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

// The tab widgets of a page that the page shows, outermost first.
QList<QTabWidget *> shownTabs(QWidget *page)
{
    QList<QTabWidget *> out;
    for (QTabWidget *tabs : page->findChildren<QTabWidget *>()) {
        if (tabs->isVisibleTo(page))
            out.append(tabs);
    }
    return out;
}

bool picturePages(WindowFixture &f, const QString &device, const QDir &dir)
{
    bool ok = true;
    auto *stack = f.child<QStackedWidget>("stackedWidget");
    for (int i = 0; i < stack->count(); ++i) {
        stack->setCurrentIndex(i);
        QWidget *page = stack->widget(i);
        const QString base = QStringLiteral("%1-%2-%3").arg(device).arg(i, 2, 10, QLatin1Char('0')).arg(page->objectName());
        const QList<QTabWidget *> tabWidgets = shownTabs(page);
        if (tabWidgets.isEmpty()) {
            ok = save(f.window, dir, base) && ok;
            continue;
        }
        for (QTabWidget *tabs : tabWidgets) {
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                ok = save(f.window, dir, base + QLatin1Char('-') + fileSafe(tabs->tabText(t))) && ok;
            }
            tabs->setCurrentIndex(0);
        }
    }
    stack->setCurrentIndex(0);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: window_screenshots <output directory>\n";
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << dir.path() << '\n';
        return 1;
    }
    // As the program starts.
    initKorvenaResources();
    const QString styleSheet = applicationStyleSheet();
    if (styleSheet.isEmpty()) {
        QTextStream(stderr) << "the style sheet resource is missing\n";
        return 1;
    }
    app.setStyleSheet(styleSheet);

    bool ok = true;
    {
        WindowFixture f;
        f.open();
        ok = save(f.window, dir, QStringLiteral("start")) && ok;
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
        ok = picturePages(f, fileSafe(name), dir) && ok;
    }
    return ok ? 0 : 1;
}
