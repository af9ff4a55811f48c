// The keyboard in the main window: Tab walks the shown page in reading order,
// then its Save buttons, its tab bars, the menu and the title bar's buttons,
// and comes round to the page's first field. What a device shows and hides
// counts as it is when the key is pressed, so the walk never passes through a
// hidden row, another page or the menu in the middle of a page.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "core/readingorder.h"
#include "dialogs/scrollintoview.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Parts of a field (a list's edit, a spin box's edit) belong to the field.
bool isWholeField(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractButton *>(w);
}

// What Tab stops at: a widget that takes focus by Tab and is not a frame
// around other widgets (a scroll area), a scroll bar, or a picture that only
// shows a tool tip or a result (the question-mark and tick buttons).
bool takesTab(const QWidget *w)
{
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || w->focusProxy())
        return false;
    if (qobject_cast<const QAbstractScrollArea *>(w) && !isWholeField(w))
        return false;
    if (qobject_cast<const QScrollBar *>(w))
        return false;
    if (qobject_cast<const QToolButton *>(w)) {
        const QByteArray tip = w->property("tipType").toByteArray();
        if (tip == "questionMark" || tip == "SuccFail")
            return false;
    }
    return true;
}

ReadingOrder::Role roleOf(const QWidget *w)
{
    if (qobject_cast<const QTabBar *>(w))
        return w->isEnabled() ? ReadingOrder::TabBar : ReadingOrder::Container;
    if (!takesTab(w))
        return ReadingOrder::Container;
    if (qobject_cast<const QAbstractButton *>(w) && w->objectName().contains(QLatin1String("Save_btn")))
        return ReadingOrder::Save;
    return ReadingOrder::Field;
}

void collect(QWidget *parent, int parentNode, QVector<QWidget *> &widgets, QVector<ReadingOrder::Node> &nodes)
{
    for (QObject *object : parent->children()) {
        auto *w = qobject_cast<QWidget *>(object);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        ReadingOrder::Node node;
        node.parent = parentNode;
        node.place = w->geometry();
        node.role = roleOf(w);
        widgets.append(w);
        nodes.append(node);
        if (!isWholeField(w) && !qobject_cast<QTabBar *>(w))
            collect(w, nodes.size() - 1, widgets, nodes);
    }
}

} // namespace

QVector<QWidget *> korvenaMain::keyboardCycle() const
{
    QVector<QWidget *> cycle;
    if (QWidget *page = ui->stackedWidget->currentWidget()) {
        QVector<QWidget *> widgets;
        QVector<ReadingOrder::Node> nodes;
        collect(page, -1, widgets, nodes);
        for (int i : ReadingOrder::order(nodes))
            cycle.append(widgets.at(i));
    }
    // The menu's entries, top to bottom, once each, by their icons: the
    // words below an icon open the same page.
    for (QWidget *entry : {ui->status_btn, ui->general_btn, ui->lorawan_btn, ui->deviceSetting_btn, ui->channel_btn,
                           ui->setting_btn, ui->application_btn, ui->upgrade_btn}) {
        if (entry->isVisible() && entry->isEnabled())
            cycle.append(entry);
    }
    for (QWidget *button : {ui->min_btn_2, ui->min_btn, ui->close_btn}) {
        if (button->isVisible())
            cycle.append(button);
    }
    return cycle;
}

bool korvenaMain::focusNextPrevChild(bool next)
{
    // Qt also asks here when the focused widget is being hidden (a row, a
    // page turned): the focus then goes where Qt puts it, and no page
    // scrolls to a field the user did not go to.
    if (const QWidget *focused = QApplication::focusWidget(); focused && !focused->isVisible())
        return QMainWindow::focusNextPrevChild(next);
    const QVector<QWidget *> cycle = keyboardCycle();
    if (cycle.isEmpty())
        return QMainWindow::focusNextPrevChild(next);
    // The focus may rest in a part of a field (a list's edit).
    int at = -1;
    for (QWidget *w = QApplication::focusWidget(); w && at < 0 && w != this; w = w->parentWidget())
        at = cycle.indexOf(w);
    const int count = cycle.size();
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    QWidget *target = cycle.at(to);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    ScrollIntoView::now(target);
    return true;
}
