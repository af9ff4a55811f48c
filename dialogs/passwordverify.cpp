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
// length; it starts and comes to rest where the dialog was, so that a user
// who mistypes the password again and again keeps the dialog in its place.
const QPoint kShakeSteps[] = {{0, 0},  {6, 6},   {-6, 6}, {6, -6}, {-6, -6}, {6, 6},
                              {-6, 6}, {6, -6}, {-6, -6}, {6, 6}, {0, 0}};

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
    // The password the sensor holds, whatever set it: any character, a line
    // break too (no key types one: it comes pasted with the rest), sent as
    // the dialog always sent it (a character Latin-1 lacks as '?') and, where
    // the sensor refuses that, as its UTF-8 bytes, so that what a page or
    // another program stored is taken back as typed.
    ui->pwd_lineedit->setValidator(
        new QRegExpValidator(QRegExp(FieldRules::heldPasswordPattern(), Qt::CaseSensitive), ui->pwd_lineedit));
    // A pasted password longer than the field is refused whole, in view,
    // never cut to a six-character one that was not meant.
    notice = new RefusalNotice(this);
    notice->watch(ui->pwd_lineedit);
    ui->pwd_lineedit->setFocus();
    password = SettingsFile().defaultPassword();
    ui->pwd_lineedit->setText(password);
    keepLastLineClear();
}

void PasswordVerify::keepLastLineClear()
{
    // The note at the foot sat on the dialog's bottom edge: the form's
    // layout has no bottom margin, and the dialog is only as tall as the
    // form made it. It gets a margin, the dialog the height its layout
    // needs, and the border lines of the form follow the edges.
    const int margin = 10;
    ui->gridLayout->setContentsMargins(0, 0, 0, margin);
    ui->frame->ensurePolished();
    ui->pwdNote_label->ensurePolished();
    const int needed = ui->gridLayout->minimumSize().height();
    const int grow = qMax(0, needed - ui->frame->height());
    if (grow == 0)
        return;
    ui->frame->resize(ui->frame->width(), ui->frame->height() + grow);
    resize(width(), height() + grow);
    for (QWidget *edge : {static_cast<QWidget *>(ui->line), static_cast<QWidget *>(ui->line_3)})
        edge->resize(edge->width(), edge->height() + grow);
    ui->line_2->move(ui->line_2->x(), ui->line_2->y() + grow);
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

    // A shake that is still running is cut short at home: the next one
    // shakes about the same place.
    const bool shaking = shakeAnimation->state() == QAbstractAnimation::Running;
    shakeAnimation->stop();
    const QPoint start = shaking ? shakeHome : pos();
    shakeHome = start;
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
    if (!SettingFields::enteredPasswordWhole(entered) || !SettingFields::HeldPasswordField.accepts(entered)) {
        notice->refuse(ui->pwd_lineedit, QLatin1String(FieldRules::passwordLengthNotice()));
        return;
    }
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
