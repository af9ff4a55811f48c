#include "message.h"
#include "ui_message.h"

#include "dialogs/dialogrun.h"
#include "dialogs/settingsnotice.h"
#include "dialogs/titlebardrag.h"
#include "link/settingsfile.h"

namespace {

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
    ui->messageTips->setText(text);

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
