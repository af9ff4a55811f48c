// The main window's construction and end.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "app/fieldsetup.h"
#include "dialogs/emptydelegate.h"
#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"

#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

namespace {

// The frames of the left menu; a device's status read shows those its model has.
const char *const kMenuFrames[] = {
    "application_frame", "status_frame",  "general_frame", "setting_frame",
    "upgrade_frame",     "channel_frame", "lorawan_frame", "deviceSettings_frame",
};

// Runs on the worker thread: ends its loop once no request runs.
void quitWhenIdle(dvpThread *worker)
{
    if (!worker->isBusy()) {
        QThread::currentThread()->quit();
        return;
    }
    QTimer::singleShot(Timing::ms(Timing::WorkerIdlePoll), worker, [worker] { quitWhenIdle(worker); });
}

} // namespace

korvenaMain::korvenaMain(QWidget *parent)
    : QMainWindow(parent)
{
    ui = new Ui_korvenaMain;
    ui->setupUi(this);
    // Later in this place: the sensor settings form, on page 0 of
    // deviceSetting_stackedWidget.

    setMinimumSize(1225, 740);
    setMaximumSize(1225, 740);
    // The form's frame at the top is the title bar (chrome.cpp).
    setWindowFlags(Qt::FramelessWindowHint);
    ui->label_14->setText(QStringLiteral("   Korvena V6.18"));
    // The logo beside the title is part of the title band: a press on it
    // drags the window. A disabled button would swallow the press.
    ui->logo_btn->setAttribute(Qt::WA_TransparentForMouseEvents);

    serialSetting = new SerialPortSetting;
    upgradeWnd = new UpgradeWnd;
    waitingWnd = new WaitingWnd;
    passwordVerify = new PasswordVerify;
    // The worker waits on its own idle thread; the first connection starts it.
    workerThread = new QThread;
    dvpWorker = new dvpThread;
    dvpWorker->moveToThread(workerThread);

    deviceConnected = false;
    nfcMode = false;

    networkManager = new QNetworkAccessManager(this);

    // The firmware page's network replies are connected before these two, the
    // command editor's four text edits after them.
    connect(serialSetting, &SerialPortSetting::sendSerialInfo, this, &korvenaMain::onSerialInfoSaveClicked);
    connect(waitingWnd, &WaitingWnd::mouseClickChanged, this, &korvenaMain::onWaitingPosChanged);

    // A window without a device shows the title bar, an empty menu and the
    // serial page with its settings button.
    ui->min_btn_2->hide();
    ui->serialInfobtn->show();
    ui->reconnect_frame->hide();
    ui->loraApply_btn->hide();
    ui->reboot_btn->hide();
    ui->label_84->hide();
    ui->azureMode_frame->hide();
    ui->mudbusAzureMode_frame->hide();
    for (const char *name : kMenuFrames) {
        if (QWidget *frame = findChild<QWidget *>(QLatin1String(name)))
            frame->hide();
    }

    loraBasicModify = false;
    loraChannelModify = false;
    loraAdvancedModify = false;
    dragging = false;

    ui->stackedWidget->setCurrentIndex(0);

    emptyDelegate = new EmptyDelegate;
    statusRefreshTimer = new QTimer;
    rs232StatusTimer = new QTimer;
    actionStatusTimer = new QTimer(this);
    actionStatusTimer->setSingleShot(true);
    connect(actionStatusTimer, &QTimer::timeout, this, &korvenaMain::onActionStatusTimeout);
    // The status and RS232 pages connect their timers' timeouts here.

    FieldSetup::apply(this, FieldRules::FirstBlock);
    ui->upgradeBootloader_frame->hide();

    caFileChosen = false;
    cliCerFileChosen = false;
    cliKeyFileChosen = false;
    // The cloud settings connect their 27 certificate buttons here.

    // The bridge's port row shows exactly while the bridge is ticked.
    connect(ui->rs485Bridge_cb, &QAbstractButton::clicked, ui->rs485BridgePort_frame, &QWidget::setVisible);

    FieldSetup::apply(this, FieldRules::SecondBlock);
    // Here the Modbus channel and RK44-P4 pages are set up, then the LoRaWAN
    // page connects its eight channel boxes.
    FieldSetup::apply(this, FieldRules::ThirdBlock);
    // Here the LoRaWAN and sensor settings pages are set up.
    FieldSetup::apply(this, FieldRules::FourthBlock);

    registerRecordTypes();
    networkTypeIndex = -1;

    loadConfig();
}

korvenaMain::~korvenaMain()
{
    stopWorker();
    delete ui;
    delete serialSetting;
    delete upgradeWnd;
    delete waitingWnd;
    delete passwordVerify;
    delete emptyDelegate;
    delete statusRefreshTimer;
    delete rs232StatusTimer;
}

void korvenaMain::stopWorker()
{
    if (!workerThread->isRunning()) {
        // Never started: the worker has no link and no port yet.
        delete dvpWorker;
        delete workerThread;
        return;
    }
    // The worker is deleted on its own thread once the thread's loop has
    // ended, whether the connection set is in place or not.
    connect(workerThread, &QThread::finished, dvpWorker, &QObject::deleteLater);
    // Requests still queued are dropped, and a cabled firmware image stops
    // after the frame on the line (the close question warns of it). The
    // request that runs keeps its waits: the thread's loop is ended only once
    // the worker is idle, since ending it would cut every wait of the running
    // request short.
    workerThread->requestInterruption();
    QMetaObject::invokeMethod(dvpWorker, [worker = dvpWorker] { quitWhenIdle(worker); }, Qt::QueuedConnection);
    if (workerThread->wait(ulong(Timing::ms(Timing::WorkerShutdownWait)))) {
        delete workerThread;
        return;
    }
    // A device that does not answer keeps the worker in a reply wait longer
    // than the window waits: the thread is left to end with the process.
}
