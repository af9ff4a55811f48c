// What a system frame would give the frameless window: the title-bar drag,
// the title buttons' looks, the close question; and two shared text helpers.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "core/shellformat.h"
#include "dialogs/dialogrun.h"
#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QIcon>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

const char kPressedStyle[] = "QPushButton {border: 1px solid #e9e9e9;background-color: #9ba8b9; "
                             "border-top:none;border-bottom:none;border-right:none}";
const char kReleasedStyle[] = "QPushButton {border: 1px solid #e9e9e9;background-color: #ffffff; "
                              "border-top:none;border-bottom:none;border-right:none}";

void setLook(QPushButton *button, const char *style, const char *icon)
{
    button->setStyleSheet(QLatin1String(style));
    button->setIcon(QIcon(QLatin1String(icon)));
}

} // namespace

QString korvenaMain::formatTime(const QString &ms, int unit)
{
    return ShellFormat::formatTime(ms, unit);
}

QString korvenaMain::swVerJudge(const QString &a, const QString &b)
{
    return ShellFormat::swVerJudge(a, b);
}

void korvenaMain::on_close_btn_pressed()
{
    setLook(ui->close_btn, kPressedStyle, ":/new/image/20.png");
}

void korvenaMain::on_close_btn_released()
{
    setLook(ui->close_btn, kReleasedStyle, ":/new/image/19.png");
}

void korvenaMain::on_min_btn_pressed()
{
    setLook(ui->min_btn, kPressedStyle, ":/new/image/22.png");
}

void korvenaMain::on_min_btn_released()
{
    setLook(ui->min_btn, kReleasedStyle, ":/new/image/21.png");
}

void korvenaMain::on_min_btn_2_pressed()
{
    setLook(ui->min_btn_2, kPressedStyle, ":/new/image/26.png");
}

void korvenaMain::on_min_btn_2_released()
{
    setLook(ui->min_btn_2, kReleasedStyle, ":/new/image/23.png");
}

void korvenaMain::on_close_btn_clicked()
{
    // The window's own close button closes as the window system's close
    // does: during an upgrade it waits for the upgrade's result, without a
    // question that the upgrade window would cover; while a close waits for
    // a write, a second click stops the write without asking again.
    if (closing)
        return;
    if (upgradeWnd->isVisible() || closeWait != CloseWait::None) {
        requestClose();
        return;
    }

    if (SettingsFile(configFilePath).askAgain(SettingsFile::CloseQuestion)) {
        auto *box = new Message(this, tr("Attention"),
                                tr("Closing the korvena will disconnect you from device.Are you sure you want to "
                                   "disconnect ?"),
                                MESSAGE_CONFIRM_CLOSE, MESSAGE_BUTTONS_OK_CANCEL);
        // A write under way may end while the question waits (its check
        // before writing failed, say): its box is held until the answer.
        closeQuestionOpen = true;
        const bool closeAnswered = box->exec() == 1;
        closeQuestionOpen = false;
        // What ended meanwhile is said once, before the close goes on or
        // after a Cancel, never over the question.
        for (const HeldBox &held : std::exchange(heldBoxes, QVector<HeldBox>())) {
            if (closing)
                return;
            showAttention(held.text, held.kind);
        }
        if (!closeAnswered || closing)
            return;
    }
    requestClose();
}

void korvenaMain::requestClose()
{
    if (closing)
        return;
    // An upgrade stopped half-way leaves the device without firmware: the
    // close waits for the upgrade's result, and the upgrade window says so.
    if (upgradeWnd->isVisible()) {
        closeAfterTheUpgrade();
        return;
    }
    // A second close while the first waits for a write: the write stops
    // after the setting on the line.
    if (closeWait != CloseWait::None) {
        stopWritesAndClose();
        return;
    }
    // A write cut between its SETs leaves the device with half of what the
    // user saved: the close waits for it to end at the device's pace, and
    // the busy window says what it waits for and how far the write is. A
    // failure is said before the end. Reads are left at once.
    if (writeUnderWay()) {
        closeWait = CloseWait::Waiting;
        settleBusyWindow();
        return;
    }
    close();
}

void korvenaMain::stopWritesAndClose()
{
    if (closeWait == CloseWait::Stopping)
        return;
    closeWait = CloseWait::Stopping;
    // Every operation that writes ends here: what it queued is taken back,
    // and its write sends nothing after the setting on the line; what it
    // wrote is said once that setting has been answered.
    for (UserOperation *op : operations.writing())
        operations.end(op->id(), UserOperation::Closed);
    settleBusyWindow();
    closeIfWritesOver();
}

void korvenaMain::closeAfterTheUpgrade()
{
    closeAfterUpgrade = true;
    upgradeWnd->noteCloseWaits();
}

bool korvenaMain::reachesCloseButton(QEvent *event) const
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    QWidget *blocking = blockingWindow();
    if (!ui->close_btn->isVisible() || (blocking != upgradeWnd && blocking != waitingWnd)
        || (blocking && !blocking->isVisible()))
        return false;
    const QPoint at = ui->close_btn->mapFrom(this, static_cast<QMouseEvent *>(event)->pos());
    return ui->close_btn->rect().contains(at);
}

void korvenaMain::closeEvent(QCloseEvent *event)
{
    // The window system's close is the user's: it waits for an upgrade or a
    // write as the title bar's close button does (requestClose). A close the
    // program calls itself ends the program.
    if (event->spontaneous() && !closing
        && (upgradeWnd->isVisible() || closeWait != CloseWait::None || writeUnderWay())) {
        event->ignore();
        requestClose();
        return;
    }
    endProgram();
    QMainWindow::closeEvent(event);
}

void korvenaMain::endProgram()
{
    if (closing)
        return;
    closing = true;
    DialogRun::endProgram();
    // The window disconnects from the worker before it stops it, and drops
    // the reports the worker queued before: none reaches a closing window.
    removeConnectionSet();
    for (QObject *receiver : qAsConst(reportReceivers))
        QCoreApplication::removePostedEvents(receiver, QEvent::MetaCall);
    // Every request still waiting ends here, unheard by the device's side.
    endAllRequests(RequestEnd::Closing);
    endUnsentRequests();
    dropEventSources();
    // The other windows go with the window, so that the application ends
    // with it; a dialog or box that waits for an answer gets Cancel, and the
    // code that waited for it finds the window closing.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w == this || !w->isVisible() || w->windowType() == Qt::Desktop)
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->hide();
    }
    // The worker thread is stopped now, within its bounded wait, whatever
    // exchange runs.
    stopWorker();
}

void korvenaMain::dropEventSources()
{
    // A reply that ends from now on (a download the page cancels among them)
    // reaches no page.
    if (networkManager)
        disconnect(networkManager, nullptr, this, nullptr);
    for (Page *page : qAsConst(pages))
        page->windowClosing();
    statusRefreshTimer->stop();
    rs232StatusTimer->stop();
    actionStatusTimer->stop();
}

void korvenaMain::demoCloseWnd()
{
    close();
}
