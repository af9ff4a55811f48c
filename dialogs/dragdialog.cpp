/*
 * Makes the dialog a frameless tool window and attaches its drag handling.
 */
#include "dragdialog.h"

#include "dialogs/titlebardrag.h"

DragDialog::DragDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    new TitleBarDrag(this);
}
