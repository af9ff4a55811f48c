/*
 * Gives tests a way to the main window's private members without widening the window's own
 * interface. The functions are static and keep no state, so what they return is the window's value
 * at the moment of the call. Some hand out a pointer or a plain copy, others a reference through
 * which a test can also write, and a few run a private method of the window.
 */
#pragma once

// The main window's private state, for tests only: each function hands out
// the member of the same name.

#include "app/korvenamain.h"
#include "dialogs/titlebardrag.h"

// The access works only while korvenaMain names this class as a friend; renaming the class means
// changing that declaration too. Whatever is handed out still belongs to the window and must not
// be used after the window is deleted.
class KorvenaMainProbe
{
public:
    static Ui_korvenaMain *ui(korvenaMain *w) { return w->ui; }
    static SerialPortSetting *serialSetting(korvenaMain *w) { return w->serialSetting; }
    static UpgradeWnd *upgradeWnd(korvenaMain *w) { return w->upgradeWnd; }
    static WaitingWnd *waitingWnd(korvenaMain *w) { return w->waitingWnd; }
    static PasswordVerify *passwordVerify(korvenaMain *w) { return w->passwordVerify; }
    static QThread *workerThread(korvenaMain *w) { return w->workerThread; }
    // WindowFixture::waitIdle() passes this together with workerThread() to its idle wait.
    static dvpThread *dvpWorker(korvenaMain *w) { return w->dvpWorker; }
    static QTimer *statusRefreshTimer(korvenaMain *w) { return w->statusRefreshTimer; }
    static QTimer *rs232StatusTimer(korvenaMain *w) { return w->rs232StatusTimer; }
    static QTimer *actionStatusTimer(korvenaMain *w) { return w->actionStatusTimer; }
    // Not a plain read: it runs the window's own stopWorker() and passes its result on.
    static bool stopWorker(korvenaMain *w) { return w->stopWorker(); }
    // A read the window makes on its own, as its timers and records do.
    static void sendOwnRequest(korvenaMain *w, int kind) { w->sendOwnRequest(kind, QVariantList()); }
    static QScrollArea *pageArea(korvenaMain *w) { return w->pageArea; }
    static QScrollArea *menuArea(korvenaMain *w) { return w->menuArea; }

    // A non-const reference: assigning to it changes the window's member directly, and no code of
    // the window runs in response.
    static QPoint &windowPos(korvenaMain *w) { return w->windowPos; }
    // Asks the title bar's drag helper, so titleDrag must already exist.
    static bool dragging(korvenaMain *w) { return w->titleDrag->isDragging(); }
    static bool &deviceConnected(korvenaMain *w) { return w->deviceConnected; }
    static bool &nfcMode(korvenaMain *w) { return w->nfcMode; }
    static int &connectionType(korvenaMain *w) { return w->connectionType; }
    static QString &devicePassword(korvenaMain *w) { return w->devicePassword; }
    static QString &configFilePath(korvenaMain *w) { return w->configFilePath; }
    static QString &imageFilePath(korvenaMain *w) { return w->imageFilePath; }
    static QString &ubootFilePath(korvenaMain *w) { return w->ubootFilePath; }
    static QString &caFilePath(korvenaMain *w) { return w->caFilePath; }
    static QString &cliCerFilePath(korvenaMain *w) { return w->cliCerFilePath; }
    static QString &cliKeyFilePath(korvenaMain *w) { return w->cliKeyFilePath; }
    // Part of the object pageShared() returns, so a change made through either one shows in the
    // other.
    static GET_DEVICE_INFO &lastDeviceInfo(korvenaMain *w) { return w->pageShared.lastDeviceInfo; }
    static PageShared &pageShared(korvenaMain *w) { return w->pageShared; }
    static const DeviceProfile &profile(korvenaMain *w) { return w->deviceProfile; }

    static SensorPage *sensorPage(korvenaMain *w) { return w->sensorPage; }
    static LorawanPage *lorawanPage(korvenaMain *w) { return w->lorawanPage; }
    static MaintenancePage *maintenancePage(korvenaMain *w) { return w->maintenancePage; }
    static CommandsPage *commandsPage(korvenaMain *w) { return w->commandsPage; }
    static P4Page *p4Page(korvenaMain *w) { return w->p4Page; }
    static ModbusChannelPage *modbusChannelPage(korvenaMain *w) { return w->modbusChannelPage; }
    static const ReentryTable &reentryOperations(korvenaMain *w) { return w->reentryOperations; }

    // Registers one more page, as the constructor does with its own; before
    // the first connection, so that its rows join every connection set.
    static void addPage(korvenaMain *w, Page *page) { w->registerPage(page); }
};
