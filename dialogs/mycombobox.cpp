#include "mycombobox.h"

#include <QAbstractItemDelegate>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

MyCombobox::MyCombobox(QWidget *parent)
    : QComboBox(parent)
{
}

bool MyCombobox::event(QEvent *event)
{
    const bool handled = QComboBox::event(event);
    if (event->type() == QEvent::Polish) {
        // The drop-down draws its rows with the delegate chosen for the style
        // the box had when it was made. A box under a window's own style
        // sheet, first polished after the application sheet came (the serial
        // dialog on a first run), keeps a menu-like delegate that paints the
        // highlighted row white on white; what a style change would do sets
        // the delegate of the style it has now.
        QStyleOptionComboBox option;
        initStyleOption(&option);
        const bool menuLike = style()->styleHint(QStyle::SH_ComboBox_Popup, &option, this) != 0;
        if (menuLike != itemDelegate()->inherits("QComboMenuDelegate")) {
            QEvent change(QEvent::StyleChange);
            changeEvent(&change);
        }
    }
    return handled;
}

void MyCombobox::wheelEvent(QWheelEvent *event)
{
    // Accepted, so the scroll area around the combo box does not take it either.
    event->accept();
}
