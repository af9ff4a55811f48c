#pragma once

#include "dragdialog.h"

namespace Ui {
class UpgradeWnd;
}

// The firmware-upgrade window: a warning above a progress bar. Driven by the
// maintenance page; a progress of -1 closes it.
class UpgradeWnd : public DragDialog
{
    Q_OBJECT

public:
    explicit UpgradeWnd(QWidget *parent = nullptr);
    ~UpgradeWnd() override;

    void setText(const QString &text);

public slots:
    void onProgressChanged(int progress);

private:
    Ui::UpgradeWnd *ui;
};
