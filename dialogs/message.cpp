#include "message.h"
#include "ui_message.h"

#include "core/wholecounts.h"
#include "core/windowfit.h"
#include "dialogs/dialogrun.h"
#include "dialogs/settingsnotice.h"
#include "dialogs/titlebardrag.h"
#include "link/settingsfile.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Room the box keeps from the edges of the screen's free area.
constexpr int kScreenMargin = 24;
// The width the text field grows by while it looks for a width at which
// the text is not taller than kComfortableHeight.
constexpr int kWidthStep = 40;
constexpr int kComfortableHeight = 240;

// The question of each confirmation kind.
struct ConfirmQuestion {
    int kind;
    SettingsFile::Question question;
};
const ConfirmQuestion kConfirmQuestions[] = {
    {MESSAGE_CONFIRM_CLOSE, SettingsFile::CloseQuestion},
    {MESSAGE_CONFIRM_DELETE, SettingsFile::DeleteCommandQuestion},
    {MESSAGE_CONFIRM_RESET, SettingsFile::ResetQuestion},
};

const ConfirmQuestion *confirmQuestionOf(int kind)
{
    for (const ConfirmQuestion &row : kConfirmQuestions) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

} // namespace

Message::Message(QWidget *parent, const QString &title, const QString &text, int kind, int buttons,
                 bool showCheck)
    : QDialog(parent)
    , ui(new Ui::Message)
    , kind(kind)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    new TitleBarDrag(this, ui->titleBar);

    ui->titleTips->setText(title);
    // Lines break between words, never inside a count or a figure.
    ui->messageTips->setText(WholeCounts::keepWhole(text));
    fitToText();

    ui->tip_okBtn->show();
    ui->question_cancelBtn->hide();
    ui->question_okBtn->hide();

    ui->displayAgain_frame->setVisible(showCheck);
    if (const ConfirmQuestion *row = confirmQuestionOf(kind)) {
        // The confirmations decide for themselves: the row shows exactly while
        // the user still wants to be asked. An absent key reads as false.
        ui->displayAgain_frame->setVisible(SettingsFile().askAgain(row->question));
    }

    if (buttons == MESSAGE_BUTTONS_OK_CANCEL) {
        ui->question_cancelBtn->show();
        ui->question_okBtn->show();
        ui->tip_okBtn->hide();
    }

    // The keyboard answers the box: its OK has the focus as it opens and is
    // its default button, so Return presses it wherever the focus has gone
    // since (the check box), and Escape closes it as Cancel does. The
    // attention picture is a button of the form, but no stop for Tab.
    ui->toolButton_2->setFocusPolicy(Qt::NoFocus);
    QPushButton *ok = buttons == MESSAGE_BUTTONS_OK_CANCEL ? ui->question_okBtn : ui->tip_okBtn;
    ok->setDefault(true);
    ok->setFocus(Qt::OtherFocusReason);
}

void Message::fitToText()
{
    QLabel *field = ui->messageTips;
    // Measured in the font the application's style sheet gives it.
    field->ensurePolished();
    const QRect form = field->geometry();
    QRect area = WindowFit::screenArea();
    if (!area.isValid()) {
        const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        area = screen ? screen->availableGeometry() : QRect();
    }
    // What the box holds beside its text field: the icon, the title bar,
    // the check-box row and the buttons.
    const QSize around = size() - form.size();
    const int widest = area.isValid() ? qMax(form.width(), area.width() - 2 * kScreenMargin - around.width())
                                      : 3 * form.width();
    const int tallest = area.isValid() ? qMax(form.height(), area.height() - 2 * kScreenMargin - around.height())
                                       : 6 * form.height();

    // The longest run the field cannot break (a path, say) sets a floor on
    // its width; a word-wrapped label only breaks between words.
    const QFontMetrics metrics(field->font());
    const int frame = field->width() - field->contentsRect().width();
    const auto overflows = [&](int width) {
        const QRect used = metrics.boundingRect(QRect(0, 0, width - frame, 1 << 20),
                                                int(field->alignment()) | Qt::TextWordWrap, field->text());
        return used.width() > width - frame;
    };
    const auto heightAt = [&](int width) { return field->heightForWidth(width); };

    int width = form.width();
    while (width < widest && (overflows(width) || heightAt(width) > qMin(tallest, kComfortableHeight)))
        width = qMin(widest, width + kWidthStep);
    const int needed = qMax(form.height(), heightAt(width));
    if (width == form.width() && needed <= form.height() && !overflows(width))
        return;  // the form's own size holds it
    const bool scrolls = needed > tallest || overflows(width);
    const int height = qMin(needed, tallest);
    const int dx = width - form.width();
    // The rows below the text start right under it: in the form the
    // check-box row overlaps the text field's last pixel row.
    const int dy = height - form.height() + 1;

    resize(size() + QSize(dx, dy));
    // Right of the text: the grey right edge; below it: the check-box row,
    // the buttons (kept in the middle) and the bottom line; the icon stays
    // level with the text's middle.
    ui->label->setGeometry(ui->label->x() + dx, ui->label->y(), ui->label->width(), ui->label->height() + dy);
    ui->line->setGeometry(ui->line->x(), ui->line->y() + dy, ui->line->width() + dx, ui->line->height());
    ui->line_2->resize(ui->line_2->width(), ui->line_2->height() + dy);
    ui->line_3->resize(ui->line_3->width() + dx, ui->line_3->height());
    ui->titleBar->resize(ui->titleBar->width() + dx, ui->titleBar->height());
    ui->titleTips->move(ui->titleTips->x() + dx / 2, ui->titleTips->y());
    ui->toolButton_2->move(ui->toolButton_2->x(), ui->toolButton_2->y() + dy / 2);
    ui->displayAgain_frame->move(ui->displayAgain_frame->x(), ui->displayAgain_frame->y() + dy);
    for (QPushButton *button : {ui->question_okBtn, ui->question_cancelBtn, ui->tip_okBtn})
        button->move(button->x() + dx / 2, button->y() + dy);

    if (!scrolls) {
        field->setGeometry(form.x(), form.y(), width, height);
        return;
    }
    // More than the screen holds: the text scrolls in its place, whole.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("messageTips_scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setGeometry(form.x(), form.y(), width, height);
    scroll->setFocusPolicy(Qt::NoFocus);
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    const int fieldWidth = qMax(width - (needed > tallest ? bar : 0), 1);
    // Wide enough for its longest unbroken run, which then scrolls sideways.
    const int whole = metrics.horizontalAdvance(field->text()) + frame + 1;
    int fieldSize = fieldWidth;
    while (fieldSize < whole && overflows(fieldSize))
        fieldSize += kWidthStep;
    field->resize(fieldSize, qMax(heightAt(fieldSize), 1));
    field->setMinimumSize(field->size());
    scroll->setWidget(field);
    scroll->setWidgetResizable(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->show();
}

Message::~Message()
{
    delete ui;
}

int Message::exec()
{
    return DialogRun::exec(this);
}

void Message::setVisible(bool visible)
{
    if (visible && DialogRun::programEnding())
        return;
    QDialog::setVisible(visible);
}

void Message::on_question_okBtn_clicked()
{
    // The form's own connection has already accepted the box.
    const bool dontAskAgain = ui->displayAgain_cb->isChecked();
    const ConfirmQuestion *row = confirmQuestionOf(kind);
    if (row && !SettingsFile().setAskAgain(row->question, !dontAskAgain) && dontAskAgain)
        SettingsNotice::notStored(parentWidget(), tr("Your choice not to be asked again is not remembered"));
}
