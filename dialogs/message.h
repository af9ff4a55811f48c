#pragma once

#include <QDialog>
#include <QPoint>

namespace Ui {
class Message;
}

// What a box is about. The three confirmations carry a "Don't display this
// again" row bound to their key in group "CloseTipAgain" of "config.ini".
enum MessageKind {
    MESSAGE_RESULT = 0,          // outcome of a longer operation
    MESSAGE_NOTICE = 1,          // every other notice, validation error or question
    MESSAGE_CONFIRM_CLOSE = 2,   // key "again"
    MESSAGE_CONFIRM_DELETE = 3,  // key "deleteCommand"
    MESSAGE_CONFIRM_RESET = 4,   // key "reset"
};

enum MessageButtons {
    MESSAGE_BUTTONS_OK_CANCEL = 0,  // exec() answers 1 for OK, 0 for Cancel
    MESSAGE_BUTTONS_OK = 1,         // any value but 0; exec() answers 0
};

// The message box of the whole program: a frameless white box with a blue
// title bar. Created with new, shown with show() or exec(); it deletes itself
// once closed, so callers use nothing of it after exec() returns. It is not
// modal (dialogs/dialogrun.h): its parent window takes no input while it
// shows. Once the program is ending it no longer shows, and exec() answers 0.
class Message : public QDialog
{
    Q_OBJECT

public:
    Message(QWidget *parent, const QString &title, const QString &text, int kind, int buttons,
            bool showCheck = false);
    ~Message() override;

    int exec() override;
    void setVisible(bool visible) override;

private slots:
    void on_question_okBtn_clicked();

private:
    // The form's text field holds a few lines; a longer text makes the box
    // grow to it (wider, then taller) within the free area of the screen,
    // and what is still more than that area scrolls.
    void fitToText();

    Ui::Message *ui;
    int kind;
};
