// The main window's construction and end.

#include "app/korvenamain.h"
#include "app/formbaseline.h"
#include "app/heldpolish.h"
#include "ui_korvenaMain.h"

#include "app/fieldsetup.h"
#include "core/detachedrow.h"
#include "core/namedslots.h"
#include "app/menustyles.h"
#include "dialogs/clickarea.h"
#include "dialogs/dialogrun.h"
#include "dialogs/emptydelegate.h"
#include "dialogs/passwordverify.h"
#include "dialogs/keyboardclicks.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/settingsnotice.h"
#include "dialogs/titlebardrag.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "pages/useredits.h"
#include "pages/commandeditor/commandeditorpage.h"
#include "pages/commands/commandspage.h"
#include "pages/formindex.h"
#include "pages/gateway/gatewaypage.h"
#include "pages/general/generalpage.h"
#include "pages/lorawan/lorawanpage.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/maintenancepage.h"
#include "pages/maintenance/configimport.h"
#include "pages/p4/p4page.h"
#include "pages/modbus/modbuspage.h"
#include "pages/sensor/sensorpage.h"
#include "pages/status/statuspage.h"
#include "worker/dvpthread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <array>
#include <utility>

namespace {

// The frames of the left menu; a device's status read shows those its model has.
// The left menu's frames.
std::array<QWidget *, 8> menuFrames(const Ui_korvenaMain *ui)
{
    return {ui->application_frame, ui->status_frame,  ui->general_frame, ui->setting_frame,
            ui->upgrade_frame,     ui->channel_frame, ui->lorawan_frame, ui->deviceSettings_frame};
}

// Each menu entry's icon button and the button of its words below it.
std::array<std::pair<QAbstractButton *, QAbstractButton *>, 8> menuEntries(const Ui_korvenaMain *ui)
{
    return {{{ui->status_btn, ui->status_label},
             {ui->general_btn, ui->general_label},
             {ui->lorawan_btn, ui->lorawan_label},
             {ui->deviceSetting_btn, ui->deviceSetting_label},
             {ui->channel_btn, ui->channel_label_2},
             {ui->setting_btn, ui->command_label},
             {ui->application_btn, ui->application_label},
             {ui->upgrade_btn, ui->upgrade_label}}};
}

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
    // A new window is a new run of the program, whatever a closed one left.
    DialogRun::startProgram();
    // Styled once, as the window is first shown, not on the way.
    new HeldPolish(this);
    // Return presses the focused button, and the keys that turn a tab click
    // it, in every window of the program.
    new KeyboardClicks(this);
    ui = new Ui_korvenaMain;
    ui->setupUi(this);
    // Nothing connects until a port is chosen: the serial page says how
    // (the form's "Connecting to device" is for once a connection starts).
    ui->serialStatus_label->setText(
        tr("No device is connected. Press \"Serial Port Settings\" to choose its port and connect."));
    // The form's on_<widget>_<signal> slots, bound where setupUi would bind
    // them.
    connectSlotsByName(this);
    // The pages exist before anything below can emit a signal that the form
    // bound by name to one of their forwarders. One line per page, in the
    // order of the left menu, each apart from the others; a page that is not
    // built yet holds its place with its folder's name.
    statusPage = addPage(new StatusPage(*ui, *this, this));

    generalPage = addPage(new GeneralPage(*ui, *this, this));

    gatewayPage = addPage(new GatewayPage(*ui, *this, this));

    p4Page = addPage(new P4Page(*ui, *this, this));
    // The General menu entry of an RK44-P4 opens its page.
    generalPage->setP4Entry([this] { p4Page->openPage(); });

    modbusChannelPage = addPage(new ModbusChannelPage(*ui, *this, this));

    lorawanPage = addPage(new LorawanPage(*ui, *this, this));

    sensorPage = addPage(new SensorPage(*ui, *this, this));
    statusPage->setSensorView([this](const GET_DEVICE_INFO &record) { sensorPage->receiveNfcStatus(record); });

    // pages/commands/: command list and command files
    commandsPage = addPage(new CommandsPage(*ui, *this, this));
    // pages/commandeditor/: the editor of the list's rows
    commandEditorPage = addPage(new CommandEditorPage(*ui, *this, *commandsPage, this));
    commandEditorPage->setChannelSource([this] {
        QVector<EditorLists::ChannelRow> rows;
        for (const ModbusChannels::ChannelEntry &entry : modbusChannelPage->channelEntries())
            rows.append({entry.name, entry.number, entry.type});
        return rows;
    });

    maintenancePage = addPage(new MaintenancePage(*ui, *this, this));
    // The reads an export or an import of a configuration makes first.
    const auto partReads = [this] {
        return PartReader::Reads{[this](RequestEnded ended) { p4Page->readAllTabs(std::move(ended)); },
                                 [this](RequestEnded ended) { lorawanPage->readAllTabs(std::move(ended)); },
                                 [this](RequestEnded ended) { sensorPage->readSettings(std::move(ended)); }};
    };
    // The configuration export reaches the other pages' collections here.
    maintenancePage->configExport()->setSources({
        [this] { return p4Page->collectForExport(); },
        [this] { return lorawanPage->collectBasic(); },
        [this] { return lorawanPage->collectChannelList(); },
        [this] { return lorawanPage->collectFixedPlan(); },
        [this] { return sensorPage->collectForExport(); },
        [this] { return detachRequests(); },
        partReads(),
    });

    // pages/maintenance/: the configuration import
    configImport = addPage(new ConfigImport(*ui, *this, this));
    configImport->setReads(partReads());

    setUpPages(Page::SensorFormStep);
    // Every widget of both forms exists now; the pages resolve their tables
    // from this one walk of the window.
    formWidgets = std::make_unique<FormIndex>(this);

    // The form's size, or the screen's free area where the form is larger
    // (app/screenfit.cpp).
    fitToScreen(screenArea());
    // The form's frame at the top is the title bar (chrome.cpp).
    setWindowFlags(Qt::FramelessWindowHint);
    ui->label_14->setText(QStringLiteral("   Korvena V6.18"));
    // The logo beside the title is part of the title band: a press on it
    // drags the window. A disabled button would swallow the press.
    ui->logo_btn->setAttribute(Qt::WA_TransparentForMouseEvents);

    serialSetting = new SerialPortSetting;
    upgradeWnd = new UpgradeWnd;
    waitingWnd = new WaitingWnd;
    // The main window blocks its own input while these show (eventFilter),
    // not by modality: a modal window would also swallow a close of the main
    // window that the window system delivers meanwhile.
    for (QWidget *helper : {static_cast<QWidget *>(serialSetting), static_cast<QWidget *>(upgradeWnd),
                            static_cast<QWidget *>(waitingWnd)})
        helper->setWindowModality(Qt::NonModal);
    // Each time they show, both go over the main window, wherever it is.
    waitingWnd->installEventFilter(this);
    upgradeWnd->installEventFilter(this);
    passwordVerify = new PasswordVerify;
    // The worker waits on its own idle thread; the first connection starts it.
    workerThread = new QThread;
    dvpWorker = new dvpThread;
    dvpWorker->moveToThread(workerThread);
    // Outside every connection set, made before any of them: it hears each
    // connection the worker begins before a set's own rows hear that report.
    connect(dvpWorker, &dvpThread::retConnect, this, [this](int phase, int) {
        if (phase == CONNECT_PORT)
            connectionBegun();
    });

    deviceConnected = false;
    nfcMode = false;

    // The network access manager comes with the first cloud firmware
    // request (network()): made here, it would load the network bearer
    // plugins on every start, for a row most starts never use.
    setUpPages(Page::NetworkRepliesStep);
    connect(serialSetting, &SerialPortSetting::sendSerialInfo, this, &korvenaMain::onSerialInfoSaveClicked);
    connect(serialSetting, &SerialPortSetting::choicesNotStored, this, [this] {
        if (!closing)
            SettingsNotice::notStored(this, tr("The serial port chosen is not remembered"));
    });
    connect(waitingWnd, &WaitingWnd::mouseClickChanged, this, &korvenaMain::onWaitingPosChanged);
    connect(waitingWnd, &WaitingWnd::cancelClicked, this, [this] {
        // While a close waits, the button is its Stop: the second close.
        if (closeWait != CloseWait::None) {
            requestClose();
            return;
        }
        // Taken first: the task may show another wait at once.
        UserOperation *op = operations.current();
        const std::function<void()> cancelled = op ? op->takeCancel() : std::function<void()>();
        busyAsked = false;
        if (cancelled)
            cancelled();
        settleBusyWindow();
    });
    // The busy window covers the title bar: its close button, which shows
    // through, and Alt+F4 on the busy window are the main window's.
    connect(waitingWnd, &WaitingWnd::closeButtonClicked, this, &korvenaMain::on_close_btn_clicked);
    connect(waitingWnd, &WaitingWnd::closeRequested, this, &korvenaMain::requestClose);
    // Each operation's requests end with it; a busy window stands aside
    // while a question or a box waits for the user.
    operations.setEndFunction([this](UserOperation &op) { endRequestsOf(op); });
    operations.setFinishFunction([this](UserOperation &op) {
        // A second close stopped it: what it wrote is said once its last
        // setting has been answered.
        if (op.outcome() == UserOperation::Closed)
            closedWrites.append(op.closedText());
    });
    DialogRun::watchWaits(this, [this] { settleBusyWindow(); });
    // The footer shows what the operations say.
    operations.setFooterFunction([this](const OperationDesk::Footer &footer) { showFooter(footer); });
    // Only the band of the title bar drags, at any x.
    titleDrag = new TitleBarDrag(this, ui->frame);
    connect(titleDrag, &TitleBarDrag::moved, this, [this](QPoint pos) { windowPos = pos; });
    setUpPages(Page::TextEditsStep);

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
    hideMenuFrames();
    // A menu entry's words open its page as its icon does: the words are
    // what a user reads and clicks. So does every other pixel of the entry
    // (the gaps around and between them, its margins), which the entry's
    // highlight covers. A disabled icon leaves the whole entry idle.
    for (const auto &entry : menuEntries(ui)) {
        connect(entry.second, &QAbstractButton::clicked, entry.first, &QAbstractButton::click);
        entry.second->setCursor(entry.first->cursor());
        new ClickArea(entry.first->parentWidget(), entry.first);
    }

    // The reconnect panel holds the line that says why it shows: it spans
    // the status line (the disconnection notice is wider than the form's
    // panel, and ran out of it on both sides), with its button centred under
    // the line. The panel's picture, a pale bar with nothing on it, looked
    // like an empty button above the line and is not shown.
    {
        const QRect line = ui->serialStatus_label->geometry();
        const QSize button = ui->reconnectSerial_btn->size();
        const int room = 40;
        const int gap = 14;
        const int top = line.top() - room;
        ui->reconnect_frame->setGeometry(line.left(), top, line.width(),
                                         line.bottom() + 1 - top + gap + button.height() + room);
        ui->reconnectSerial_btn->move((line.width() - button.width()) / 2, line.bottom() + 1 - top + gap);
        ui->serialInfobtn2->hide();
    }
    // The status strip's border is the strip's own. Declared without a
    // selector it reached every label in the strip too, and the action
    // status, which sits a pixel lower than the strip's top, drew its copy
    // as a stray line above its text.
    ui->frame_6->setStyleSheet(QStringLiteral("QFrame#frame_6 {%1}").arg(ui->frame_6->styleSheet()));

    ui->stackedWidget->setCurrentIndex(0);

    emptyDelegate = new EmptyDelegate;
    statusRefreshTimer = new QTimer;
    rs232StatusTimer = new QTimer;
    actionStatusTimer = new QTimer(this);
    // Coarse timers of 2 s and more may fire up to 5 % early.
    for (QTimer *t : {statusRefreshTimer, rs232StatusTimer, actionStatusTimer})
        t->setTimerType(Qt::PreciseTimer);
    actionStatusTimer->setSingleShot(true);
    connect(actionStatusTimer, &QTimer::timeout, this, &korvenaMain::onActionStatusTimeout);
    setUpPages(Page::TimersStep);

    FieldSetup::apply(*formWidgets, FieldRules::CommandAndSmsCodes);
    ui->upgradeBootloader_frame->hide();

    setUpPages(Page::CertificateButtonsStep);

    // The bridge's port row shows exactly while the bridge is ticked.
    connect(ui->rs485Bridge_cb, &QAbstractButton::clicked, ui->rs485BridgePort_frame, &QWidget::setVisible);

    FieldSetup::apply(*formWidgets, FieldRules::SerialLineCodes);
    setUpPages(Page::SerialBusPagesStep);
    setUpPages(Page::LoraChannelBoxesStep);
    FieldSetup::apply(*formWidgets, FieldRules::TimeUnitsAndInputRules);
    setUpPages(Page::LoraAndSensorPagesStep);
    FieldSetup::apply(*formWidgets, FieldRules::SecretsAndPhoneNumbers);
    FieldSetup::applyDeviceLimits(*formWidgets);
    FieldSetup::watchRefusals(*formWidgets, this);

    registerRecordTypes();
    pageShared.networkTypeIndex = -1;

    // Everything above is what a first connection meets.
    formBaseline = std::make_unique<FormBaseline>(*formWidgets);

    loadConfig();
}

korvenaMain::~korvenaMain()
{
    // The input filters look at the helper windows: they go before the
    // windows do, so that no event of the teardown reaches them.
    if (QWindow *handle = windowHandle())
        handle->removeEventFilter(this);
    waitingWnd->removeEventFilter(this);
    upgradeWnd->removeEventFilter(this);
    // A window destroyed without a close: nothing of what the pages started
    // may reach them while they and the form go.
    if (!closing)
        dropEventSources();
    stopWorker();
    delete ui;
    delete serialSetting;
    delete upgradeWnd;
    delete waitingWnd;
    delete passwordVerify;
    serialSetting = nullptr;
    upgradeWnd = nullptr;
    waitingWnd = nullptr;
    passwordVerify = nullptr;
    delete emptyDelegate;
    delete statusRefreshTimer;
    delete rs232StatusTimer;
}

void korvenaMain::hideMenuFrames()
{
    for (QWidget *frame : menuFrames(ui))
        frame->hide();
}

void korvenaMain::raiseSerialDialog()
{
    if (serialSetting->isVisible()) {
        // Kept above the window it blocks by the window manager too.
        if (QWindow *own = windowHandle())
            serialSetting->windowHandle()->setTransientParent(own);
        serialSetting->raise();
        serialSetting->activateWindow();
    } else if (serialDialogAtExpose && windowHandle() && windowHandle()->isExposed()) {
        showSerialDialog();
    }
}

void korvenaMain::registerPage(Page *page)
{
    pages.append(page);
    page->addReentryOperations(reentryOperations);
}

void korvenaMain::setUpPages(Page::SetUpStep step)
{
    for (Page *page : qAsConst(pages))
        page->setUp(step);
}

void korvenaMain::showBusy(bool visible)
{
    onWaitingVisible(visible);
}

void korvenaMain::showBusyTask(const QString &text, std::function<void()> cancelled)
{
    if (closing)
        return;
    // The words and the Cancel are the operation's: they stand while it
    // waits, whenever the busy window shows again.
    if (UserOperation *op = operations.current())
        op->setTask(text, std::move(cancelled));
    onWaitingVisible(true);
}

void korvenaMain::setFailureNote(const QString &note, const QString &afterWrites)
{
    if (UserOperation *op = operations.current())
        op->setNote(note, afterWrites);
}

bool korvenaMain::askNfcPassword(const QString &operation, QString &password)
{
    passwordVerify->setOperation(operation);
    // The window takes no input while the dialog shows: the window manager
    // keeps the dialog above it. It opens over the window at a place the
    // program chose, so that its own position is known to it: the shake of
    // a rejected password moves it from there. Shown already (asked again
    // after a rejected password), it stays where the user sees it.
    if (!passwordVerify->isVisible())
        placeOverWindow(passwordVerify);
    if (passwordVerify->exec() != QDialog::Accepted)
        return false;
    password = passwordVerify->password;
    return true;
}

ConnectionState korvenaMain::connectionState() const
{
    ConnectionState state;
    state.type = connectionType;
    state.deviceConnected = deviceConnected;
    state.devicePassword = devicePassword;
    state.live = !connectionSet.isEmpty();
    return state;
}

void korvenaMain::setDeviceConnected(bool connected)
{
    deviceConnected = connected;
}

void korvenaMain::acceptDevicePassword(const QString &password)
{
    devicePassword = password;
    // A sensor's password is what the password dialog offers next.
    if (nfcMode)
        passwordVerify->setPassword(password);
}

const DeviceProfile &korvenaMain::profile() const
{
    return deviceProfile;
}

void korvenaMain::setProfile(const DeviceProfile &profile)
{
    // The pages set their widgets up for the device, not for the user.
    UserEdits::ProgramChange program;
    deviceProfile = profile;
    for (Page *page : qAsConst(pages))
        page->applyProfile(deviceProfile);
}

PageShared &korvenaMain::shared()
{
    return pageShared;
}

QString korvenaMain::rememberedFolder(const QString &key) const
{
    const std::pair<const char *, const QString *> folders[] = {
        {"imageFilePath", &imageFilePath}, {"ubootFilePath", &ubootFilePath},   {"caFilePath", &caFilePath},
        {"cliCerFilePath", &cliCerFilePath}, {"cliKeyFilePath", &cliKeyFilePath},
    };
    for (const auto &folder : folders) {
        if (key == QLatin1String(folder.first))
            return *folder.second;
    }
    return QString();
}

QTimer *korvenaMain::pageTimer(PageTimer timer)
{
    return timer == StatusRefreshTimer ? statusRefreshTimer : rs232StatusTimer;
}

void korvenaMain::openMenuPage(int stackIndex, const QString &menuFrame)
{
    UserEdits::ProgramChange program;
    statusRefreshTimer->stop();
    rs232StatusTimer->stop();
    ui->stackedWidget->setCurrentIndex(stackIndex);
    for (QWidget *frame : menuFrames(ui))
        frame->setStyleSheet(QLatin1String(menuFrame == frame->objectName() ? MenuStyles::kChosen
                                                                             : MenuStyles::kPlain));
}

void korvenaMain::restoreTabs()
{
    formBaseline->restoreTabs();
}

const FormIndex &korvenaMain::formIndex() const
{
    return *formWidgets;
}

QNetworkAccessManager *korvenaMain::network()
{
    if (!networkManager) {
        networkManager = new QNetworkAccessManager(this);
        // Every reply, the query's and the download's, once for the whole run.
        connect(networkManager, &QNetworkAccessManager::finished, this, &korvenaMain::onProcessFinished);
    }
    return networkManager;
}

QWidget *korvenaMain::hostWindow()
{
    return this;
}

UpgradeWnd *korvenaMain::upgradeWindow()
{
    return upgradeWnd;
}

void korvenaMain::detachFromWorker()
{
    if (pageShared.readLedger.running()) {
        detachWhenDone = true;
        return;
    }
    closeSerialPort();
}

bool korvenaMain::stopWorker()
{
    if (!workerThread)
        return true;
    if (!workerThread->isRunning()) {
        // Never started: the worker has no link and no port yet.
        delete dvpWorker;
        delete workerThread;
        dvpWorker = nullptr;
        workerThread = nullptr;
        return true;
    }
    // The worker is deleted on its own thread once the thread's loop has
    // ended, whether the connection set is in place or not.
    connect(workerThread, &QThread::finished, dvpWorker, &QObject::deleteLater);
    // Requests still queued are dropped, and the request that runs ends
    // within one step of its wait: every link and worker wait looks at the
    // stop request, no new exchange starts, and a cabled firmware image stops
    // after the frame on the line (the close question warns of it). The
    // thread's loop is ended once the worker is idle, so the thread never
    // outlives the window.
    workerThread->requestInterruption();
    QMetaObject::invokeMethod(dvpWorker, [worker = dvpWorker] { quitWhenIdle(worker); }, Qt::QueuedConnection);
    const bool ended = workerThread->wait(ulong(Timing::ms(Timing::WorkerShutdownWait)));
    if (!ended)
        workerThread->wait();
    delete workerThread;
    workerThread = nullptr;
    dvpWorker = nullptr;
    return ended;
}
