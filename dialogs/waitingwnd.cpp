#include "waitingwnd.h"
#include "ui_waitingwnd.h"

#include "core/wholecounts.h"
#include "dialogs/titlebardrag.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMovie>

WaitingWnd::WaitingWnd(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WaitingWnd)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto *drag = new TitleBarDrag(this);
    connect(drag, &TitleBarDrag::moved, this, &WaitingWnd::mouseClickChanged);
    // The animation runs for the window's whole life, shown or not, so it is
    // already in motion the moment a request makes the window appear.
    movie = new QMovie(QStringLiteral(":/new/image/waiting.gif"), QByteArray(), this);
    ui->label->setMovie(movie);
    movie->start();
    ui->label_2->setWordWrap(true);
    // A task's text reads on two lines at most, on every screen the window fits.
    ui->label_2->setMinimumWidth(480);
    ui->label_2->setMaximumWidth(600);
    connect(ui->cancel_btn, &QPushButton::clicked, this, &WaitingWnd::cancelClicked);
}

void WaitingWnd::setTask(const QString &text, bool cancellable, const QString &button)
{
    task = text;
    // The lines break between words, never inside "(1 of 2)".
    ui->label_2->setText(WholeCounts::keepWhole(text));
    ui->cancel_btn->setText(button.isEmpty() ? tr("Cancel") : button);
    ui->cancel_btn->setVisible(cancellable);
}

QString WaitingWnd::taskText() const
{
    return task;
}

void WaitingWnd::hideEvent(QHideEvent *event)
{
    // What it waited for has ended; the next wait says its own.
    setTask(QString(), false);
    QWidget::hideEvent(event);
}

void WaitingWnd::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && ui->cancel_btn->isVisible()) {
        ui->cancel_btn->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

WaitingWnd::~WaitingWnd()
{
    delete ui;
}

void WaitingWnd::closeEvent(QCloseEvent *event)
{
    // Only the program hides it; the user meant the program's window.
    if (event->spontaneous()) {
        event->ignore();
        emit closeRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void WaitingWnd::mousePressEvent(QMouseEvent *event)
{
    closePressed = event->button() == Qt::LeftButton && closeArea.contains(event->pos());
    QWidget::mousePressEvent(event);
}

void WaitingWnd::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = closePressed && event->button() == Qt::LeftButton && closeArea.contains(event->pos());
    closePressed = false;
    QWidget::mouseReleaseEvent(event);
    if (clicked)
        emit closeButtonClicked();
}
