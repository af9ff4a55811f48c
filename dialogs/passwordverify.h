#pragma once

#include <QDialog>
#include <QPoint>

class QPropertyAnimation;
class RefusalNotice;

namespace Ui {
class PasswordVerify;
}

// Asks for an NFC sensor's 6-character password before an operation writes to
// the sensor, and remembers which operation asked (the object name of its
// button), so that a rejected password can re-run it after a shake.
class PasswordVerify : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordVerify(QWidget *parent = nullptr);
    ~PasswordVerify() override;

    // Not modal (dialogs/dialogrun.h); 0 at once when the program is ending.
    int exec() override;

    // Names the asking operation; called right before exec().
    void setOperation(const QString &name);
    // The device's current password: kept, and put into the field as it is.
    void setPassword(const QString &text);
    // "Wrong Password", an empty field, and a short shake.
    void shake();
    // Closes the dialog as its close button does: exec() answers 0.
    void cancel();

    // Read by callers after exec() accepted.
    QString password;
    // The object name of the button whose operation asked last.
    QString operation;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private slots:
    void on_pwd_lineedit_returnPressed();
    void on_enter_btn_clicked();
    void on_close_btn_clicked();

private:
    // The note at the dialog's foot keeps a margin from its bottom edge.
    void keepLastLineClear();

    Ui::PasswordVerify *ui;
    QPropertyAnimation *shakeAnimation;
    RefusalNotice *notice;
    // Where the dialog was when the running (or last) shake began.
    QPoint shakeHome;
};
