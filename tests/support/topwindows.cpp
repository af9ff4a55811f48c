/*
 * Keeps a list of the top-level windows that have been shown, through an event filter on the
 * application. The first call to shown() creates the tracker, which takes in the windows visible
 * then and notes later ones as they show.
 */
#include "topwindows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class ShownWindows : public QObject
{
public:
    ShownWindows()
    {
        // A window hidden now is noted when it shows. (Every combo box has
        // a hidden top-level popup of its own: hundreds in the main window.)
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                windows.append(w);
        }
        qApp->installEventFilter(this);
    }

    // A window hidden since is still returned. Destroyed ones are dropped from the list here, and
    // a widget that now has a parent window is skipped but kept.
    QList<QWidget *> live()
    {
        QList<QWidget *> result;
        for (int i = 0; i < windows.size();) {
            if (windows.at(i).isNull()) {
                windows.removeAt(i);
                continue;
            }
            if (windows.at(i)->isWindow())
                result.append(windows.at(i).data());
            ++i;
        }
        return result;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && !known(w))
                windows.append(w);
        }
        // False lets the event go on to its receiver.
        return false;
    }

private:
    bool known(QWidget *w) const
    {
        for (const QPointer<QWidget> &p : windows) {
            if (p.data() == w)
                return true;
        }
        return false;
    }

    QList<QPointer<QWidget>> windows;
};

// Clears itself when the application deletes the tracker, its child, so a later application gets a
// new one.
QPointer<ShownWindows> tracker;

} // namespace

QList<QWidget *> TopWindows::shown()
{
    if (!tracker) {
        tracker = new ShownWindows;
        tracker->setParent(qApp);
    }
    return tracker->live();
}
