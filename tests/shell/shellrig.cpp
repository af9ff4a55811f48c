/*
 * Finds the window's and dialogs' widgets by object name and drives them with simulated clicks, so
 * a renamed widget aborts the run in child(). A click that opens a modal box returns only once the
 * box closes, so a BoxWatcher must already be polling by then.
 */
#include "shellrig.h"

#include "dialogs/serialportsetting.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

BoxWatcher::BoxWatcher(QObject *parent)
    : QObject(parent)
{
    // A box's exec() spins its own loop, in which this timer keeps firing.
    poll.setInterval(2);
    connect(&poll, &QTimer::timeout, this, &BoxWatcher::answerOpenBoxes);
    poll.start();
}

void BoxWatcher::answerOpenBoxes()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<Message *>(w);
        if (!box || !box->isVisible() || box->property("answered").toBool())
            continue;
        // Marked before the click, so a tick that comes while the box is still visible neither
        // records nor presses it twice.
        box->setProperty("answered", true);
        seen.append(ShellRig::child<QLabel>(box, "titleTips")->text() + QStringLiteral(": ")
                    + ShellRig::child<QLabel>(box, "messageTips")->text());
        auto *tipOk = ShellRig::child<QPushButton>(box, "tip_okBtn");
        QPushButton *button = tipOk;
        // A visible tip_okBtn is pressed whatever the answer is; PressCancel matters only for
        // boxes that hide it.
        if (!tipOk->isVisible()) {
            button = answer == PressOk ? ShellRig::child<QPushButton>(box, "question_okBtn")
                                       : ShellRig::child<QPushButton>(box, "question_cancelBtn");
        }
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

namespace ShellRig {

QString labelText(korvenaMain *window, const char *name)
{
    return child<QLabel>(window, name)->text();
}

void saveInDialog(korvenaMain *window, const QString &portName, int type, const QString &password)
{
    SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(window);
    auto *ports = child<QComboBox>(dialog, "serialPort_cbx");
    child<QComboBox>(dialog, "type_cbx")->setCurrentIndex(type);
    const int index = ports->findText(portName);
    // findText() gives -1 for an unlisted port; stopping here keeps Save from running without the
    // requested one.
    if (index < 0)
        qFatal("port %s is not listed", qPrintable(portName));
    ports->setCurrentIndex(index);
    child<QLineEdit>(dialog, "loginPwd_lineedit")->setText(password);
    QTest::mouseClick(child<QPushButton>(dialog, "save_btn"), Qt::LeftButton);
}

QStringList visibleMenuFrames(korvenaMain *window)
{
    static const char *const frames[] = {
        "application_frame", "status_frame",  "general_frame", "setting_frame",
        "upgrade_frame",     "channel_frame", "lorawan_frame", "deviceSettings_frame",
    };
    QStringList out;
    for (const char *name : frames) {
        // isHidden() ignores the parents: a frame not itself hidden counts even on a page that is
        // not showing, where isVisible() would be false.
        if (!child<QWidget>(window, name)->isHidden())
            out.append(QLatin1String(name));
    }
    return out;
}

} // namespace ShellRig
