#pragma once

#include "dragdialog.h"

namespace Ui {
class UpgradeWnd;
}

// The firmware-upgrade window: a warning above a progress bar. Driven by the
// maintenance page; a progress of -1 closes it. It shows only while an
// upgrade runs, and only the program closes it: a close from the window
// system or the Escape key leaves it up.
class UpgradeWnd : public DragDialog
{
    Q_OBJECT

public:
    explicit UpgradeWnd(QWidget *parent = nullptr);
    ~UpgradeWnd() override;

    void setText(const QString &text);
    // Shows, below the warning, that a close of the program waits for the
    // upgrade's end; the window keeps the note for the rest of the program.
    void noteCloseWaits();

public slots:
    void onProgressChanged(int progress);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::UpgradeWnd *ui;
};
