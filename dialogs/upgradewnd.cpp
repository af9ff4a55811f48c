#include "upgradewnd.h"
#include "ui_upgradewnd.h"

#include <QCloseEvent>
#include <QKeyEvent>

UpgradeWnd::UpgradeWnd(QWidget *parent)
    : DragDialog(parent)
    , ui(new Ui::UpgradeWnd)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    ui->closeNote_label->hide();
}

UpgradeWnd::~UpgradeWnd()
{
    delete ui;
}

void UpgradeWnd::setText(const QString &text)
{
    ui->label->setText(text);
}

void UpgradeWnd::noteCloseWaits()
{
    ui->closeNote_label->show();
}

void UpgradeWnd::onProgressChanged(int progress)
{
    if (progress == -1) {
        close();
        return;
    }
    // Values outside 0..100 are ignored by the bar itself.
    ui->bar1->setValue(progress);
}

void UpgradeWnd::closeEvent(QCloseEvent *event)
{
    // Hidden while the upgrade goes on, the window would leave the main
    // window open to input until the result arrives.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    DragDialog::closeEvent(event);
}

void UpgradeWnd::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    DragDialog::keyPressEvent(event);
}
