#include "passwordverify.h"
#include "ui_passwordverify.h"

#include "core/fieldrules.h"
#include "dialogs/dialogrun.h"
#include "dialogs/refusalnotice.h"
#include "dialogs/titlebardrag.h"
#include "link/settingsfile.h"
#include "worker/settingfields.h"

#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QRegExpValidator>

#include <iterator>

namespace {

constexpr int kShakeMs = 500;

// Offsets of the shake from where it starts, at steps of a tenth of its
// length; it comes to rest 3 pixels up and left of its start.
const QPoint kShakeSteps[] = {{-3, -3}, {6, 6},  {-6, 6},  {6, -6},  {-6, -6}, {6, 6},
                              {-6, 6},  {6, -6}, {-6, -6}, {6, 6},  {-3, -3}};

} // namespace

PasswordVerify::PasswordVerify(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PasswordVerify)
{
    ui->setupUi(this);
    new TitleBarDrag(this, ui->titleBar);
    // The main window blocks its own input while the dialog shows; a modal
    // dialog would keep a window-system close from ending the program.
    setWindowModality(Qt::NonModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ui->wrongPwd_label->hide();
    shakeAnimation = new QPropertyAnimation(this, "pos", this);
    ui->pwd_lineedit->setClearButtonEnabled(true);
    // The password the sensor holds, whatever set it: any character, sent
    // as the dialog always sent it (a character Latin-1 lacks as '?'), so
    // that what a page or another program stored is taken back as typed; a
    // key it refuses is said.
    ui->pwd_lineedit->setValidator(
        new QRegExpValidator(QRegExp(FieldRules::heldPasswordPattern(), Qt::CaseSensitive), ui->pwd_lineedit));
    // A pasted password longer than the field is refused whole, in view,
    // never cut to a six-character one that was not meant.
    (new RefusalNotice(this))->watch(ui->pwd_lineedit);
    ui->pwd_lineedit->setFocus();
    password = SettingsFile().defaultPassword();
    ui->pwd_lineedit->setText(password);
}

PasswordVerify::~PasswordVerify()
{
    delete ui;
}

int PasswordVerify::exec()
{
    return DialogRun::exec(this);
}

void PasswordVerify::setOperation(const QString &name)
{
    ui->pwd_lineedit->setFocus();
    operation = name;
}

void PasswordVerify::setPassword(const QString &text)
{
    // As the device holds it: a page may store a password that ends in a
    // non-breaking space, which trimming would drop.
    password = text;
    ui->pwd_lineedit->setText(text);
}

void PasswordVerify::shake()
{
    ui->wrongPwd_label->show();
    ui->pwd_lineedit->clear();

    shakeAnimation->stop();
    const QPoint start = pos();
    const int steps = int(std::size(kShakeSteps)) - 1;
    shakeAnimation->setDuration(kShakeMs);
    shakeAnimation->setLoopCount(1);
    for (int i = 0; i <= steps; ++i)
        shakeAnimation->setKeyValueAt(double(i) / steps, start + kShakeSteps[i]);
    shakeAnimation->start();
}

void PasswordVerify::on_pwd_lineedit_returnPressed()
{
    // Taken as typed: a blank, a non-breaking space or a tab is one of the
    // password's characters.
    const QString entered = ui->pwd_lineedit->text();
    if (entered.length() != FieldRules::kPasswordLength || !SettingFields::HeldPasswordField.accepts(entered))
        return;
    password = entered;
    ui->wrongPwd_label->hide();
    accept();
}

void PasswordVerify::on_enter_btn_clicked()
{
    on_pwd_lineedit_returnPressed();
}

void PasswordVerify::on_close_btn_clicked()
{
    cancel();
}

void PasswordVerify::cancel()
{
    ui->wrongPwd_label->hide();
    close();
}

void PasswordVerify::keyPressEvent(QKeyEvent *event)
{
    // Esc closes the dialog as its close button does; Return acts only in
    // the password field.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        on_close_btn_clicked();
}

void PasswordVerify::keyReleaseEvent(QKeyEvent *)
{
}
