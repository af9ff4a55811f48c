#include "page.h"

#include "dialogs/message.h"
#include "pages/pagehost.h"

#include <QCoreApplication>

Page::Page(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : QObject(parent), ui(ui), host(host)
{
}

void Page::setUp(SetUpStep)
{
}

void Page::addWorkerRows(WorkerRows &)
{
}

void Page::addReentryOperations(ReentryTable &)
{
}

void Page::applyProfile(const DeviceProfile &)
{
}

void Page::forgetDevice()
{
}

bool Page::unread(unsigned parts)
{
    if (host.shared().readLedger.filled(parts))
        return false;
    auto *box = new Message(host.hostWindow(), QCoreApplication::translate("korvenaMain", "Attention"),
                            QCoreApplication::translate("korvenaMain", ReadLedger::unreadText()), MESSAGE_NOTICE,
                            MESSAGE_BUTTONS_OK);
    box->show();
    return true;
}
