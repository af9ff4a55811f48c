#include "message.h"
#include "ui_message.h"

#include "worker/settingspath.h"

#include <QMouseEvent>
#include <QSettings>

namespace {

const char kCloseTipGroup[] = "CloseTipAgain";

// The "ask again" key of each confirmation kind.
struct ConfirmKey {
    int kind;
    const char *key;
};
const ConfirmKey kConfirmKeys[] = {
    {MESSAGE_CONFIRM_CLOSE, "again"},
    {MESSAGE_CONFIRM_DELETE, "deleteCommand"},
    {MESSAGE_CONFIRM_RESET, "reset"},
};

const char *confirmKeyOf(int kind)
{
    for (const ConfirmKey &row : kConfirmKeys) {
        if (row.kind == kind)
            return row.key;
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
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    ui->titleTips->setText(title);
    ui->messageTips->setText(text);

    ui->tip_okBtn->show();
    ui->question_cancelBtn->hide();
    ui->question_okBtn->hide();

    ui->displayAgain_frame->setVisible(showCheck);
    if (const char *key = confirmKeyOf(kind)) {
        // The confirmations decide for themselves: the row shows exactly while
        // the user still wants to be asked. An absent key reads as false.
        QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kCloseTipGroup));
        ui->displayAgain_frame->setVisible(settings.value(QLatin1String(key)).toBool());
        settings.endGroup();
    }

    if (buttons == MESSAGE_BUTTONS_OK_CANCEL) {
        ui->question_cancelBtn->show();
        ui->question_okBtn->show();
        ui->tip_okBtn->hide();
    }
}

Message::~Message()
{
    delete ui;
}

void Message::on_question_okBtn_clicked()
{
    // The form's own connection has already accepted the box.
    const bool dontAskAgain = ui->displayAgain_cb->isChecked();
    const char *key = confirmKeyOf(kind);
    if (!key)
        return;
    QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kCloseTipGroup));
    settings.setValue(QLatin1String(key), !dontAskAgain);
    settings.endGroup();
}

void Message::mousePressEvent(QMouseEvent *event)
{
    const int top = ui->titleBar->y();
    const int y = event->pos().y();
    if (event->button() == Qt::LeftButton && y > top && y < top + ui->titleBar->height()) {
        dragging = true;
        pressPos = event->pos();
    }
    QDialog::mousePressEvent(event);
}

void Message::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging)
        move(pos() + (event->pos() - pressPos));
    QDialog::mouseMoveEvent(event);
}

void Message::mouseReleaseEvent(QMouseEvent *event)
{
    dragging = false;
    QDialog::mouseReleaseEvent(event);
}
