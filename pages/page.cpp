#include "page.h"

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
