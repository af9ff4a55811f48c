// The main window on a screen smaller than its form: the window takes the
// screen's free area, its title bar and status strip take the window's width,
// and the page area and the menu scroll (see WindowFit).

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "core/errorreports.h"
#include "core/windowfit.h"

#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>

namespace {

// A scroll area in the place of one part of the form, drawing nothing of its
// own: the part looks as before and scrolls inside it.
QScrollArea *scrollingPlace(QWidget *part, const QRect &place, bool fillWidth)
{
    auto *area = new QScrollArea(part->parentWidget());
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(place);
    area->setWidgetResizable(fillWidth);
    if (fillWidth)
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(part);
    // setWidget fills the part's background; the form never did.
    part->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    area->show();
    return area;
}

} // namespace

QRect korvenaMain::screenArea() const
{
    const QRect given = WindowFit::screenArea();
    if (given.isValid())
        return given;
    const QScreen *own = screen();
    return own ? own->availableGeometry() : QRect();
}

void korvenaMain::fitToScreen(const QRect &available)
{
    const WindowFit::Plan plan =
        WindowFit::plan(available, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    setFixedSize(plan.size);
    if (plan.reduced) {
        fitReduced(plan.narrower, plan.shorter, plan.size.height());
        move(plan.topLeft);
    }
    // The footer's words take the room up to the version fields: the form
    // gives them 71 px, which cut "Taken, not answered" after "Taken, not an".
    QLabel *footer = ui->actionStatus;
    const int gap = ui->layoutWidget8->x() - ui->layoutWidget7->geometry().right();
    footer->resize(ui->layoutWidget7->x() - gap - footer->x(), footer->height());
}

int korvenaMain::footerTextWidth() const
{
    QLabel probe;
    probe.setFont(ui->actionStatus->font());
    probe.setStyleSheet(footerStyle(true));
    probe.ensurePolished();
    int widest = 0;
    for (const char *text : ErrorReports::kFooterTexts) {
        probe.setText(tr(text));
        widest = qMax(widest, probe.sizeHint().width());
    }
    return widest;
}

void korvenaMain::fitReduced(int dx, int dy, int height)
{
    // The title bar's buttons stay at its right end, and the caption ends
    // before them: a label over a button would take its clicks.
    ui->frame->resize(ui->frame->width() - dx, ui->frame->height());
    ui->line_2->resize(ui->line_2->width() - dx, ui->line_2->height());
    for (QWidget *button : {ui->close_btn, ui->min_btn, ui->min_btn_2})
        button->move(button->x() - dx, button->y());
    ui->label_14->resize(qMin(ui->label_14->width(), ui->min_btn->x()), ui->label_14->height());

    // The status strip at the window's foot; its two version fields move in
    // as far as its width needs.
    ui->frame_6->setGeometry(ui->frame_6->x(), ui->frame_6->y() - dy, ui->frame_6->width() - dx,
                             ui->frame_6->height());
    QWidget *hardware = ui->layoutWidget8;
    QWidget *firmware = ui->layoutWidget7;
    const int gap = hardware->x() - firmware->geometry().right();
    hardware->move(qMin(hardware->x(), ui->frame_6->width() - hardware->width() - gap), hardware->y());
    // The version fields leave the footer the room of its widest text.
    firmware->move(qMax(ui->actionStatus->x() + footerTextWidth() + gap,
                        qMin(firmware->x(), hardware->x() - gap - firmware->width())),
                   firmware->y());

    // The page area keeps the form's page size and scrolls; it stays under
    // the line below the title bar, as the pages did.
    const QRect pages = ui->stackedWidget->geometry().adjusted(0, 0, -dx, -dy);
    pageArea = scrollingPlace(ui->stackedWidget, pages, false);
    pageArea->stackUnder(ui->line_2);
    // Each page opens at its top left, wherever the last one was left.
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, pageArea, [area = pageArea] {
        area->horizontalScrollBar()->setValue(0);
        area->verticalScrollBar()->setValue(0);
    });
    // The menu takes the height left below the logo and scrolls when its
    // entries need more.
    const QRect menu(ui->meun_frame->x(), ui->meun_frame->y(), ui->meun_frame->width(),
                     height - ui->meun_frame->y());
    menuArea = scrollingPlace(ui->meun_frame, menu, true);
    menuArea->stackUnder(ui->frame_6);
}
