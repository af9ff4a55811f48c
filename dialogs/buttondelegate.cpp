/*
 * Draws two push buttons side by side in a cell and turns a mouse release over the left one into
 * startBurnClicked. paint and editorEvent derive the toggle's rectangle from the cell in the same
 * way, so the button is hit where it is drawn. Both fetch the cell's entry through buttonsOf,
 * which is how a flipped text reaches the next paint.
 */
#include "buttondelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

QString startText()
{
    return ButtonDelegate::tr("\u5f00\u59cb");  // "start"
}

QString stopText()
{
    return ButtonDelegate::tr("\u505c\u6b62");  // "stop"
}

// The toggle takes the left half of the cell, the "Y" button the right half.
QRect toggleRect(const QRect &cell)
{
    return QRect(cell.left() + 2, cell.top() + 2, cell.width() / 2 - 4, cell.height() - 4);
}

QRect secondRect(const QRect &cell)
{
    // In a cell 100 wide starting at 0, the toggle covers 2 to 47 and this one 52 to 97, leaving a
    // gap of 4 pixels.
    return QRect(cell.left() + cell.width() / 2 + 2, cell.top() + 2, cell.width() / 2 - 4, cell.height() - 4);
}

} // namespace

struct ButtonDelegate::CellButtons {
    QStyleOptionButton toggle;
    QStyleOptionButton second;
};

ButtonDelegate::ButtonDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

ButtonDelegate::~ButtonDelegate() = default;

ButtonDelegate::CellButtons &ButtonDelegate::buttonsOf(const QModelIndex &index) const
{
    auto it = buttons.find(index);
    if (it == buttons.end()) {
        // An entry is made the first time its cell is painted or clicked, and begins with the
        // start text.
        auto cell = std::make_shared<CellButtons>();
        cell->toggle.text = startText();
        // A new style option carries no state flags, and without this one the style would draw the
        // button as disabled.
        cell->toggle.state |= QStyle::State_Enabled;
        cell->second.text = QStringLiteral("Y");
        cell->second.state |= QStyle::State_Enabled;
        it = buttons.insert(index, cell);
    }
    return **it;
}

void ButtonDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    CellButtons &cell = buttonsOf(index);
    cell.toggle.rect = toggleRect(option.rect);
    cell.second.rect = secondRect(option.rect);
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &cell.toggle, painter, option.widget);
    style->drawControl(QStyle::CE_PushButton, &cell.second, painter, option.widget);
}

bool ButtonDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!toggleRect(option.rect).contains(mouse->pos()))
        return false;
    CellButtons &cell = buttonsOf(index);
    // The shown text is itself the state, so the comparison needs the same translation that set
    // it.
    cell.toggle.text = cell.toggle.text == startText() ? stopText() : startText();
    // The signal carries the text after the flip: the first release on a new cell sends the stop
    // text.
    emit startBurnClicked(index.row(), index.column(), cell.toggle.text);
    return true;
}
