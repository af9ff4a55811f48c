#include "upgradewnd.h"
#include "ui_upgradewnd.h"

UpgradeWnd::UpgradeWnd(QWidget *parent)
    : DragDialog(parent)
    , ui(new Ui::UpgradeWnd)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

UpgradeWnd::~UpgradeWnd()
{
    delete ui;
}

void UpgradeWnd::setText(const QString &text)
{
    ui->label->setText(text);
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
