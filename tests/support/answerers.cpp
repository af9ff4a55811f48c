#include "answerers.h"
#include "topwindows.h"
#include "typing.h"

#include "dialogs/message.h"
#include "dialogs/passwordverify.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

template <typename T>
T *part(QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

const char kAnswered[] = "answeredByTest";
const char kReturnSent[] = "returnSentByTest";

} // namespace

BoxAnswerer::BoxAnswerer(QObject *parent)
    : QObject(parent)
{
    poll.setInterval(2);
    connect(&poll, &QTimer::timeout, this, &BoxAnswerer::answerOpenBoxes);
    poll.start();
}

void BoxAnswerer::setHeld(bool held)
{
    if (held)
        poll.stop();
    else
        poll.start();
}

void BoxAnswerer::answerOpenBoxes()
{
    for (QWidget *w : TopWindows::shown()) {
        auto *box = qobject_cast<Message *>(w);
        if (box && box->isVisible() && box->property(kReturnSent).toBool()) {
            box->setProperty(kReturnSent, false);
            notClosedByReturn.append(seen.last());
            QPushButton *close = part<QPushButton>(box, "tip_okBtn");
            if (!close->isVisible())
                close = part<QPushButton>(box, "question_cancelBtn");
            QTest::mouseClick(close, Qt::LeftButton);
            continue;
        }
        if (!box || !box->isVisible() || box->property(kAnswered).toBool())
            continue;
        box->setProperty(kAnswered, true);
        // The box's words: a count it keeps on one line reads as any other.
        QString words = part<QLabel>(box, "messageTips")->text();
        words.replace(QChar(0x00A0), QLatin1Char(' '));
        seen.append(part<QLabel>(box, "titleTips")->text() + QStringLiteral(": ") + words);
        QPushButton *button = part<QPushButton>(box, "tip_okBtn");
        const bool question = !button->isVisible();
        const Answer a = question && !next.isEmpty() ? next.takeFirst() : answer;
        if (a == LeaveOpen)
            continue;
        if (a == PressReturn) {
            box->setProperty(kReturnSent, true);
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            continue;
        }
        if (question)
            button = part<QPushButton>(box, a == PressCancel ? "question_cancelBtn" : "question_okBtn");
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

PasswordAnswerer::PasswordAnswerer(QObject *parent)
    : QObject(parent)
{
    poll.setInterval(2);
    connect(&poll, &QTimer::timeout, this, &PasswordAnswerer::answerOpenDialog);
    poll.start();
}

void PasswordAnswerer::setHeld(bool held)
{
    if (held)
        poll.stop();
    else
        poll.start();
}

void PasswordAnswerer::answerOpenDialog()
{
    for (QWidget *w : TopWindows::shown()) {
        auto *dialog = qobject_cast<PasswordVerify *>(w);
        if (!dialog)
            continue;
        // A dialog is answered once per showing.
        if (!dialog->isVisible()) {
            dialog->setProperty(kAnswered, false);
            continue;
        }
        if (dialog->property(kAnswered).toBool())
            continue;
        // A step that waits leaves the dialog open until it may go.
        if (!steps.isEmpty() && steps.first().when && !steps.first().when())
            continue;
        dialog->setProperty(kAnswered, true);

        auto *field = part<QLineEdit>(dialog, "pwd_lineedit");
        const Step step = steps.isEmpty() ? Step() : steps.takeFirst();
        asked.append({dialog->operation, field->text(), part<QLabel>(dialog, "wrongPwd_label")->isVisible(),
                      step.action});
        switch (step.action) {
        case Enter:
            field->clear();
            // Key by key as a keyboard gives them, 8-bit letters included.
            typeText(field, step.password);
            QTest::mouseClick(part<QPushButton>(dialog, "enter_btn"), Qt::LeftButton);
            break;
        case PressClose:
            QTest::mouseClick(part<QPushButton>(dialog, "close_btn"), Qt::LeftButton);
            break;
        case CloseWindow:
            dialog->close();
            break;
        case LeaveOpen:
            // Answered by nobody: noted once for this showing.
            continue;
        }
        // A refused entry leaves it open: the next step answers it. A closed
        // dialog's showing is over now, even if it opens again before the
        // next poll sees it hidden.
        dialog->setProperty(kAnswered, false);
    }
}
