#include "waitingwnd.h"
#include "ui_waitingwnd.h"

#include <QMouseEvent>
#include <QMovie>

WaitingWnd::WaitingWnd(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WaitingWnd)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The animation runs for the window's whole life, shown or not, so it is
    // already in motion the moment a request makes the window appear.
    movie = new QMovie(QStringLiteral(":/new/image/waiting.gif"), QByteArray(), this);
    ui->label->setMovie(movie);
    movie->start();
}

WaitingWnd::~WaitingWnd()
{
    delete ui;
}

void WaitingWnd::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging = true;
    dragOffset = event->globalPos() - pos();
    QWidget::mousePressEvent(event);
}

void WaitingWnd::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging) {
        move(event->globalPos() - dragOffset);
        emit mouseClickChanged(pos());
    }
    QWidget::mouseMoveEvent(event);
}

void WaitingWnd::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    QWidget::mouseReleaseEvent(event);
}
