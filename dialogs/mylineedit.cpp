#include "mylineedit.h"

#include <QMouseEvent>
#include <QTimer>

MyLineedit::MyLineedit(QWidget *parent)
    : QLineEdit(parent)
{
}

void MyLineedit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handling is skipped on purpose: it would place the cursor and
    // undo the selection made on focus.
    if (event->button() == Qt::LeftButton)
        selectAll();
}

void MyLineedit::focusInEvent(QFocusEvent *event)
{
    // Queued, so it runs after the mouse press that gave the focus, which
    // would otherwise clear the selection again.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
    QLineEdit::focusInEvent(event);
}
