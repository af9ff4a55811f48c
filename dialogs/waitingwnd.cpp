#include "waitingwnd.h"
#include "ui_waitingwnd.h"

#include "dialogs/titlebardrag.h"

#include <QCloseEvent>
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
}

WaitingWnd::~WaitingWnd()
{
    delete ui;
}

void WaitingWnd::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
