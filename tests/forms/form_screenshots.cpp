// Renders every page of the main window's form to PNG files for review:
// each page of every stacked widget and tab widget, shown through the window,
// and the whole content of every scroll area.
//
//   form_screenshots <output directory>

#include "mainform.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>

namespace {

bool isToolkitPart(const QObject *object)
{
    return object->objectName().startsWith(QLatin1String("qt_"));
}

// Makes `page` visible by selecting it, and each of its ancestors, in their stacks.
void bringForward(QWidget *page)
{
    for (QWidget *w = page; w && w->parentWidget(); w = w->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget())) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                stack->setCurrentWidget(w);
        }
    }
}

bool save(const QPixmap &pixmap, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QLatin1String(".png"));
    if (!pixmap.save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: form_screenshots <output directory>\n";
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << dir.path() << '\n';
        return 1;
    }

    const std::unique_ptr<QMainWindow> form = createMainForm();
    QMainWindow &window = *form;
    window.setFixedSize(1225, 740);   // the size the program gives its window
    window.show();

    bool ok = true;
    QList<QWidget *> pages;
    for (QStackedWidget *stack : window.findChildren<QStackedWidget *>()) {
        if (isToolkitPart(stack))
            continue;   // a tab widget's own stack: its pages are visited through the tab widget
        for (int i = 0; i < stack->count(); ++i)
            pages << stack->widget(i);
    }
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
    }
    for (QWidget *page : pages) {
        bringForward(page);
        QWidget *container = page->parentWidget();
        if (auto *tabs = qobject_cast<QTabWidget *>(container->parentWidget()))
            container = tabs;
        const QString name = QStringLiteral("%1-%2").arg(container->objectName(), page->objectName());
        ok = save(window.grab(), dir, name) && ok;
        for (QScrollArea *area : page->findChildren<QScrollArea *>()) {
            if (area->widget() && area->isVisibleTo(&window))
                ok = save(area->widget()->grab(), dir, name + QLatin1Char('-') + area->objectName()) && ok;
        }
    }
    return ok ? 0 : 1;
}
