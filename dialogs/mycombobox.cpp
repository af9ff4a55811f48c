#include "mycombobox.h"

#include <QWheelEvent>

MyCombobox::MyCombobox(QWidget *parent)
    : QComboBox(parent)
{
}

void MyCombobox::wheelEvent(QWheelEvent *event)
{
    // Accepted, so the scroll area around the combo box does not take it either.
    event->accept();
}
