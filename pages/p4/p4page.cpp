#include "pages/p4/p4page.h"

#include "app/core/shellformat.h"
#include "app/korvenamain.h"
#include "dialogs/message.h"
#include "link/timingpolicy.h"
#include "pages/p4/core/p4rules.h"
#include "pages/pagehost.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSequentialAnimationGroup>
#include <QSignalBlocker>
#include <QToolButton>

using namespace P4Rules;

namespace {

const char kNormalEditStyle[] =
    "QLineEdit\n{\n\tbackground-color:#ffffff;\n\tborder: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\n\n"
    "QLineEdit:hover\n{\n\tborder: 1px solid rgb(58, 65, 70);\n}\nQLineEdit:focus\n{\n\t border: 1px solid rgb(94, "
    "154, 234);\n}";
const char kErrorStyle[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";
const char kRowErrorStyle[] =
    "background-color: rgb(255, 255, 255);border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";
const char kRowEditStyle[] =
    "QLineEdit\n{\n    border: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\nQLineEdit:!enabled {\n\t"
    "background: rgb(240, 240, 240);\n}\nQLineEdit:hover\n{\n        border: 1px solid rgb(58, 65, 70);\n}\n"
    "QLineEdit:focus\n{\n        border: 1px solid rgb(94, 154, 234);\n}";

// The keys of the export cache, by tab.
const char kBasicKey[] = "44P4_basic";
const char kAiKey[] = "44P4_ai";
const char kGpioKey[] = "44P4_gpio";
const char kSerialKey[] = "44P4_serial";

// Object names of a channel row's widgets; row 1's sign box and value field
// carry no number.
QString rowName(const char *pattern, int row)
{
    return QString::asprintf(pattern, row + 1);
}

void setEditText(QLineEdit *edit, const QString &text)
{
    // Setting the same text would move the cursor of the field being typed in.
    if (edit->text() != text)
        edit->setText(text);
}

int currentIntData(const QComboBox *box)
{
    return box->currentData().toInt();
}

} // namespace

P4Page::P4Page(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

void P4Page::setUp(SetUpStep step)
{
    if (step == SerialBusPagesStep)
        setupP4Pages();
}

void P4Page::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getP4GengeralStatus, &korvenaMain::onRecvP4GengeralStatus);
    // The page's writes end in these reports; a new password is taken only
    // from a write that ended without an error.
    rows.fromWorker(&dvpThread::waitingVisible, this, &P4Page::onWorkerBusy);
    rows.fromWorker(&dvpThread::commandError, this, &P4Page::onWorkerError);
    writes.reset();
}

void P4Page::applyProfile(const DeviceProfile &profile)
{
    // GPIO 2 counts pulses only where the part number says it has the input.
    if (profile.counterInput) {
        if (ui.p4GPIOType2_cbx->findText(QStringLiteral("Counter")) < 0)
            ui.p4GPIOType2_cbx->addItem(QStringLiteral("Counter"));
    } else {
        if (ui.p4GPIOType2_cbx->count() > 2)
            ui.p4GPIOType2_cbx->removeItem(2);
        ui.p4GPIOCounterKeepLast2_frame->hide();
    }

    p4Rs232PowerSupported = profile.p4Rs232PowerSupported;
    if (ui.p4SerialType_cbx->currentIndex() == 1)
        serialTypeChanged(1);

    if (profile.modelGroup != DeviceProfile::P4Group)
        return;
    const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
    // Firmware after 1.44 polls the analog inputs on its own schedule.
    ui.p4DataPollingInterval_frame->setVisible(ShellFormat::swVerJudge(device.swver, QStringLiteral("1.44"))
                                               != QLatin1String(">"));
    ui.p4SerialDataPollInterval_frame->hide();
    ui.p4DeviceName_lineEdit->setText(device.serialNumber);
}

// ---- Set-up ----

void P4Page::setupP4Pages()
{
    QWidget *window = host.hostWindow();
    auto widget = [window](const QString &name) { return window->findChild<QWidget *>(name); };

    const std::pair<QComboBox *, QStringList> serialData[] = {
        {ui.p4SerialDatabit_cbx, {"7", "8"}},
        {ui.p4SerialStopbit_cbx, {"1", "2"}},
        {ui.p4SerialParity_cbx, {"0", "1", "2"}},
    };
    for (const auto &combo : serialData) {
        for (int i = 0; i < combo.second.size() && i < combo.first->count(); ++i)
            combo.first->setItemData(i, combo.second.at(i), Qt::UserRole);
    }

    // A check box enables or shows the rows it governs.
    const struct {
        QCheckBox *box;
        const char *target;
        bool visibility;
    } follow[] = {
        {ui.p4AIInput1Enable_cb, "p4AIStatus1_frame", false},
        {ui.p4AIInput1Enable_cb, "p4AIInput1Type_frame", false},
        {ui.p4AIInput2Enable_cb, "p4AIStatus2_frame", false},
        {ui.p4AIInput2Enable_cb, "p4AIInput2Type_frame", false},
        {ui.p4GPIO1Enable_cb, "p4GPIOStatus1_frame", false},
        {ui.p4GPIO2Enable_cb, "p4GPIOStatus2_frame", false},
        {ui.p4GPIO1Enable_cb, "p4GPIO1_frame", false},
        {ui.p4GPIO2Enable_cb, "p4GPIO2_frame", false},
        {ui.p4GPIO1Enable_cb, "p4GPIOPower1_frame", false},
        {ui.p4GPIO2Enable_cb, "p4GPIOPower2_frame", false},
        {ui.p4AIPower_cb, "p4AIPowerTime_frame", true},
        {ui.p4Rs485Bridge_cb, "p4Rs485BridgePort_frame", true},
    };
    for (const auto &f : follow) {
        QWidget *target = widget(QLatin1String(f.target));
        if (f.visibility)
            connect(f.box, &QAbstractButton::clicked, target, &QWidget::setVisible);
        else
            connect(f.box, &QAbstractButton::clicked, target, &QWidget::setEnabled);
    }

    fadeWidget();

    const QRegularExpression namePattern(QStringLiteral("^[0-9a-zA-Z\\x{4E00}-\\x{9FA5}\\-_, ]+$"));
    const QRegularExpression digitsPattern(QStringLiteral("^[0-9+]+$"));
    const std::array<int, 12> &codes = channelTypeCodes();
    for (int r = 0; r < P4ChannelRows::kRows; ++r) {
        ChannelRow &w = channelWidgets[size_t(r)];
        w.frame = window->findChild<QFrame *>(rowName("p4Channel%d_frame", r));
        w.id = window->findChild<QComboBox *>(rowName("p4ChannelId%d_cbx", r));
        w.name = window->findChild<QLineEdit *>(rowName("p4ChannelName%d_lineedit", r));
        w.slaveId = window->findChild<QLineEdit *>(rowName("p4ChannelSlaveID%d_lineedit", r));
        w.address = window->findChild<QLineEdit *>(rowName("p4ChannelAddr%d_lineedt", r));
        w.quantity = window->findChild<QLineEdit *>(rowName("p4ChannelNum%d_lineedit", r));
        w.type = window->findChild<QComboBox *>(rowName("p4ChannelType%d_cbx", r));
        w.sign = window->findChild<QCheckBox *>(r == 0 ? QStringLiteral("p4ChannelSign_cb")
                                                       : rowName("p4ChannelSign%d_cb", r));
        w.value = window->findChild<QLineEdit *>(r == 0 ? QStringLiteral("p4ChannelCurVal_lineedit")
                                                        : rowName("p4ChannelCurVal%d_lineedit", r));
        w.fetchFlag = window->findChild<QToolButton *>(rowName("p4ChannelFetchFlag%d_btn", r));
        w.fetch = window->findChild<QPushButton *>(rowName("p4ChannelFetch%d_btn", r));
        w.add = window->findChild<QToolButton *>(rowName("p4ChannelAdd%d_btn", r));
        w.del = window->findChild<QToolButton *>(rowName("p4ChannelDel%d_btn", r));

        for (int i = 0; i < int(codes.size()) && i < w.type->count(); ++i)
            w.type->setItemData(i, codes[size_t(i)], Qt::UserRole);
        w.type->view()->setFixedWidth(280);
        p4ChannelFetchFlashes.append(makeFlash(w.fetchFlag));

        connect(w.type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, r](int index) { onP4ChannelTypeCbxChange(r, index); });
        connect(w.add, &QAbstractButton::clicked, this, [this] { onP4ChannelAddBtnClicked(); });
        connect(w.del, &QAbstractButton::clicked, this, [this, r] { onP4ChannelDelBtnClicked(r); });
        connect(w.fetch, &QAbstractButton::clicked, this, [this, r] { onP4ChannelFetchClicked(r); });
        connect(w.id, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, r](int index) { onP4ChannelIdChanged(r, index); });
        const std::pair<QLineEdit *, P4ChannelRows::EditField> edits[] = {
            {w.name, P4ChannelRows::Name},
            {w.slaveId, P4ChannelRows::SlaveId},
            {w.address, P4ChannelRows::Address},
            {w.quantity, P4ChannelRows::Quantity},
        };
        for (const auto &e : edits) {
            const P4ChannelRows::EditField field = e.second;
            connect(e.first, &QLineEdit::textChanged, this,
                    [this, r, field](const QString &text) { onP4ChannelEdited(r, field, text); });
        }
        connect(w.sign, &QAbstractButton::clicked, this, [this, r](bool checked) { onP4ChannelSignClicked(r, checked); });

        w.name->setValidator(new QRegularExpressionValidator(namePattern, w.name));
        for (QLineEdit *edit : {w.slaveId, w.address, w.quantity})
            edit->setValidator(new QRegularExpressionValidator(digitsPattern, edit));
    }
    showChannelRows();
}

void P4Page::fadeWidget()
{
    QToolButton *const buttons[] = {
        ui.p4GPIOFetchCheck_btn, ui.p4GPIOFetchCheck2_btn, ui.p4AiFetchCheck1_btn,
        ui.p4AiFetchCheck2_btn,  ui.p4GPIOCounterCheck_btn,
    };
    for (size_t i = 0; i < checkMarkFlashes.size(); ++i)
        checkMarkFlashes[i] = makeFlash(buttons[i]);
}

QParallelAnimationGroup *P4Page::makeFlash(QWidget *button)
{
    // The button stays invisible until its flash shows it for a moment.
    auto *effect = new QGraphicsOpacityEffect(button);
    effect->setOpacity(0);
    button->setGraphicsEffect(effect);

    auto *fadeIn = new QPropertyAnimation(effect, "opacity");
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->setDuration(Timing::ms(Timing::FetchFlashFade));
    auto *fadeOut = new QPropertyAnimation(effect, "opacity");
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    fadeOut->setDuration(Timing::ms(Timing::FetchFlashFade));

    auto *steps = new QSequentialAnimationGroup;
    steps->addAnimation(fadeIn);
    steps->addPause(Timing::ms(Timing::FetchFlashHold));
    steps->addAnimation(fadeOut);

    auto *group = new QParallelAnimationGroup(host.hostWindow());
    group->setLoopCount(1);
    group->addAnimation(steps);
    return group;
}

void P4Page::runFlash(QParallelAnimationGroup *group)
{
    // A flash still showing goes on as it is.
    if (group && group->state() != QAbstractAnimation::Running)
        group->start();
}

QParallelAnimationGroup *P4Page::flash(Flash which) const
{
    return checkMarkFlashes[size_t(which)];
}

QParallelAnimationGroup *P4Page::channelFlash(int row) const
{
    return p4ChannelFetchFlashes.value(row);
}

// ---- Reads ----

void P4Page::openPage()
{
    host.openMenuPage(2, QStringLiteral("general_frame"));
    channelRows.keepFirstRowOnly();
    showChannelRows();
    ui.p4ChangePwd_cb->setChecked(false);
    changePasswordClicked(false);
    p4TabIndex = AllTabs;
    host.sendRequest(ACCESS_READ_P4_PAGE, {QVariantMap{{QStringLiteral("readIndex"), int(AllTabs)}}});
    host.showBusy(true);
}

void P4Page::readTab(int index)
{
    host.showBusy(true);
    if (index == SerialTab) {
        // The answer shows the rows it holds.
        channelRows.keepFirstRowOnly();
        showChannelRows();
    }
    p4TabIndex = index;
    host.sendRequest(ACCESS_READ_P4_PAGE, {QVariantMap{{QStringLiteral("readIndex"), index}}});
}

void P4Page::readItem(int item, const QVariantMap &extra)
{
    QVariantMap map = extra;
    map.insert(QStringLiteral("readType"), item);
    host.sendRequest(ACCESS_READ_P4_ITEM, {map});
}

void P4Page::counterRequest(int item, const QVariantMap &extra)
{
    // The counter's answer gives them back.
    setCounterButtonsEnabled(false);
    readItem(item, extra);
}

void P4Page::setCounterButtonsEnabled(bool enabled)
{
    ui.p4GPIOCounterRefresh2_btn->setEnabled(enabled);
    ui.p4GPIOCounterStart2_btn->setEnabled(enabled);
    ui.p4GPIOCounterClear2_btn->setEnabled(enabled);
}

void P4Page::fetchGpio1() { readItem(Gpio1Level); }
void P4Page::fetchGpio2() { readItem(Gpio2Level); }
void P4Page::fetchAi1() { readItem(Ai1Value); }
void P4Page::fetchAi2() { readItem(Ai2Value); }
void P4Page::refreshCounter() { counterRequest(CounterRead); }

void P4Page::startStopCounter()
{
    counterRequest(CounterStartStop,
                   {{QStringLiteral("start"), counterStartValue(ui.p4GPIOCounterStart2_btn->text())}});
}

void P4Page::clearCounter() { counterRequest(CounterClear); }

// ---- Display ----

void P4Page::receive(const GET_P4_GENGERAL_INFO &record)
{
    if (record.readMode == SINGLE_READ_MARK) {
        showItem(record);
    } else {
        // The record does not say which tab it holds: it fills the tab asked last.
        switch (p4TabIndex) {
        case AllTabs:
            showBasic(record);
            showGpio(record);
            showAi(record);
            showSerial(record);
            break;
        case BasicTab: showBasic(record); break;
        case SerialTab: showSerial(record); break;
        case GpioTab: showGpio(record); break;
        case AiTab: showAi(record); break;
        default: break;
        }
    }
    host.showBusy(false);
}

void P4Page::showBasic(const GET_P4_GENGERAL_INFO &r)
{
    ui.p4Description_lineEdit->setText(r.description);
    ui.p4ReportInterval_lineedit->setText(r.reportingInterval);
    ui.outEn1_cb->setChecked(decimalOr0(r.outEn1) != 0);
    ui.outEn2_cb->setChecked(decimalOr0(r.outEn2) != 0);
    ui.p4keepPower_cbx->setCurrentIndex(decimalOr0(r.keepPower));
}

void P4Page::showGpio(const GET_P4_GENGERAL_INFO &r)
{
    const bool gpio1 = r.gpio1Enable != 0;
    ui.p4GPIO1Enable_cb->setChecked(gpio1);
    for (QWidget *w : {static_cast<QWidget *>(ui.p4GPIOStatus1_frame), static_cast<QWidget *>(ui.p4GPIO1_frame),
                       static_cast<QWidget *>(ui.p4GPIOPower1_frame)})
        w->setEnabled(gpio1);
    ui.p4GPIOStatus1_lineedit->setText(levelText(r.gpio1Status));
    const bool gpio2 = r.gpio2Enable != 0;
    ui.p4GPIO2Enable_cb->setChecked(gpio2);
    for (QWidget *w : {static_cast<QWidget *>(ui.p4GPIOStatus2_frame), static_cast<QWidget *>(ui.p4GPIO2_frame),
                       static_cast<QWidget *>(ui.p4GPIOPower2_frame)})
        w->setEnabled(gpio2);
    ui.p4GPIOStatus2_lineedit->setText(levelText(r.gpio2Status));

    ui.p4GPIOType1_cbx->setCurrentIndex(r.gpio1Type);
    ui.p4GPIOType2_cbx->setCurrentIndex(r.gpio2Type);
    ui.p4GPIOPower1_frame->setVisible(r.gpio1Type == 0);
    // Also when the index did not change: the frames follow the device.
    gpio2TypeChanged(r.gpio2Type);

    ui.p4GPIOPower1_cbx->setCurrentIndex(1 - r.gpio1Pull);
    ui.p4GPIOPower2_cbx->setCurrentIndex(1 - r.gpio2Pull);
    ui.p4GPIOCounterKeepLast2_cb->setChecked(r.gpioKeepLastValue != 0);
    ui.p4GPIOCounterStart2_btn->setText(counterButtonText(r.counterState));
    ui.p4GPIOCounterKeepLast2_lineedit->setText(r.counterValue);
}

void P4Page::showAi(const GET_P4_GENGERAL_INFO &r)
{
    ui.p4AIDataPolInterval_lineedit->setText(r.aiDataCollectInterval);
    const bool ai1 = r.ai1Enable != 0;
    ui.p4AIInput1Enable_cb->setChecked(ai1);
    ui.p4AIStatus1_frame->setEnabled(ai1);
    ui.p4AIInput1Type_frame->setEnabled(ai1);
    ui.p4AIInput1Type_cbx->setCurrentIndex(r.ai1type);
    ui.p4AIStatus1_lineedit->setText(analogText(r.ai1Value, ui.p4AIInput1Type_cbx->currentIndex()));
    const bool ai2 = r.ai2Enable != 0;
    ui.p4AIInput2Enable_cb->setChecked(ai2);
    ui.p4AIStatus2_frame->setEnabled(ai2);
    ui.p4AIInput2Type_frame->setEnabled(ai2);
    ui.p4AIInput2Type_cbx->setCurrentIndex(r.ai2type);
    ui.p4AIStatus2_lineedit->setText(analogText(r.ai2Value, ui.p4AIInput2Type_cbx->currentIndex()));
    const bool power = decimalOr0(r.aiPowerTime) != 0;
    ui.p4AIPower_cb->setChecked(power);
    ui.p4AIPowerTime_frame->setVisible(power);
    ui.p4AIPowerTime_lineedit->setText(r.aiPowerTime);
}

void P4Page::showSerial(const GET_P4_GENGERAL_INFO &r)
{
    ui.p4SerialDataPollInterval_lineedit->setText(r.dataCollectInterval);
    ui.p4SerialFrameInterval_lineedit->setText(r.executionInterval);
    ui.p4MaxRespTime_lineedit->setText(r.maxRespTime);
    ui.p4MaxRetryTimes_lineedit->setText(r.maxRetryTime);

    const bool enable = r.serialEnable != 0;
    ui.p4SerialEnable_cb->setChecked(enable);
    serialEnableClicked(enable);

    // Through "no item", so that the layout applies even when the type is
    // the one shown.
    ui.p4SerialType_cbx->setCurrentIndex(-1);
    ui.p4SerialType_cbx->setCurrentIndex(r.serialType);
    const bool rs485 = ui.p4SerialType_cbx->currentText().contains(QLatin1String("485"));
    if (rs485) {
        // On RS485 the power output is on exactly while it has a time.
        const bool power = decimalOr0(r.serialPowerTime) != 0;
        ui.p4SerialPowerTime_frame->setVisible(power);
        ui.p4SerialPower_cb->setChecked(power);
    } else {
        ui.p4SerialPower_cb->setChecked(r.serialPower != 0);
        ui.p4SerialPowerTime_frame->hide();
    }
    ui.p4SerialPowerTime_lineedit->setText(r.serialPowerTime);

    const bool bridge = r.serialRs485BridgeEnable != 0;
    ui.p4Rs485Bridge_cb->setChecked(bridge);
    // The bridge belongs to the RS485 layout; on RS232 its port stays hidden
    // with the bridge box.
    ui.p4Rs485BridgePort_frame->setVisible(bridge && rs485);
    ui.p4Rs485BridgePort_lineedit->setText(r.serialRs485BridgePort);

    ui.p4SerialBaudRate_cbx->setCurrentIndex(ui.p4SerialBaudRate_cbx->findText(QString::number(r.baudrate)));
    ui.p4SerialDatabit_cbx->setCurrentIndex(ui.p4SerialDatabit_cbx->findData(QString::number(r.databits)));
    ui.p4SerialStopbit_cbx->setCurrentIndex(ui.p4SerialStopbit_cbx->findData(QString::number(r.stopbits)));
    ui.p4SerialParity_cbx->setCurrentIndex(ui.p4SerialParity_cbx->findData(QString::number(r.parity)));

    channelRows.display(r.channelData);
    showChannelRows();
}

void P4Page::showItem(const GET_P4_GENGERAL_INFO &r)
{
    switch (r.readType) {
    case Gpio1Level:
        ui.p4GPIOStatus1_lineedit->setText(levelText(r.gpio1Status));
        runFlash(flash(Gpio1Flash));
        break;
    case Gpio2Level:
        ui.p4GPIOStatus2_lineedit->setText(levelText(r.gpio2Status));
        runFlash(flash(Gpio2Flash));
        break;
    case Ai1Value:
        // The unit follows the type shown now, saved or not.
        ui.p4AIStatus1_lineedit->setText(analogText(r.ai1Value, ui.p4AIInput1Type_cbx->currentIndex()));
        runFlash(flash(Ai1Flash));
        break;
    case Ai2Value:
        ui.p4AIStatus2_lineedit->setText(analogText(r.ai2Value, ui.p4AIInput2Type_cbx->currentIndex()));
        runFlash(flash(Ai2Flash));
        break;
    case ChannelValue: {
        const int row = r.index - 1;
        if (row < 0 || row >= P4ChannelRows::kRows)
            break;
        const bool valid = r.valid != 0;
        channelRows.showFetched(row, valid, decimalOr0(r.type), decimalOr0(r.sign) != 0, r.value);
        showChannelRows();
        channelWidgets[size_t(row)].fetchFlag->setEnabled(valid);
        runFlash(channelFlash(row));
        break;
    }
    case CounterRead:
    case CounterClear:
        ui.p4GPIOCounterStart2_btn->setText(counterButtonText(r.counterState));
        ui.p4GPIOCounterKeepLast2_lineedit->setText(r.counterValue);
        if (r.readType == CounterRead)
            runFlash(flash(CounterFlash));
        setCounterButtonsEnabled(true);
        break;
    case CounterStartStop:
        ui.p4GPIOCounterStart2_btn->setText(toggledCounterButtonText(ui.p4GPIOCounterStart2_btn->text()));
        setCounterButtonsEnabled(true);
        break;
    default:
        break;
    }
}

void P4Page::gpio1TypeChanged(int index)
{
    ui.p4GPIOPower1_frame->setVisible(index == 0);
}

void P4Page::gpio2TypeChanged(int index)
{
    const Gpio2Frames f = gpio2Frames(index);
    ui.p4GPIOPower2_frame->setVisible(f.pull);
    if (f.status)
        ui.p4GPIOStatus2_frame->setVisible(*f.status);
    if (f.counterKeepLast)
        ui.p4GPIOCounterKeepLast2_frame->setVisible(*f.counterKeepLast);
    if (f.counterValue)
        ui.p4GPIOCounterValue2_frame->setVisible(*f.counterValue);
}

// ---- Saves ----

bool P4Page::inView(const QWidget *widget) const
{
    // On screen as far as the window goes: its page, its tab and every frame
    // around it shown.
    return widget->isVisibleTo(host.hostWindow());
}

void P4Page::attention(const QString &text)
{
    auto *box = new Message(host.hostWindow(), tr("Attention"), text, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    box->show();
}

void P4Page::deliver(Delivery delivery, const QVariantMap &map, const QString &exportKey,
                     const std::optional<QString> &newPassword)
{
    if (delivery == Delivery::Send) {
        writes.sent(newPassword);
        host.sendRequest(ACCESS_WRITE_P4_PAGE, {map});
    }
    host.shared().exportCache.insert(exportKey, exportable(map));
}

bool P4Page::saveBasic() { return saveBasic(Delivery::Send); }
bool P4Page::saveAi() { return saveAi(Delivery::Send); }
bool P4Page::saveGpio() { return saveGpio(Delivery::Send); }
bool P4Page::saveSerial() { return saveSerial(Delivery::Send); }

bool P4Page::saveBasic(Delivery delivery)
{
    ui.p4ReportInterval_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));
    ui.p4AIDataPolInterval_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));

    BasicInput in;
    in.reportInterval = {ui.p4ReportInterval_lineedit->text(), true};
    // In use on this firmware: not hidden on its own tab.
    in.aiPollInterval = {ui.p4AIDataPolInterval_lineedit->text(),
                         ui.p4AIDataPolInterval_lineedit->isVisibleTo(ui.tab)};
    in.firmware = host.shared().lastDeviceInfo.swver;
    in.changePassword = ui.p4ChangePwd_cb->isChecked();
    in.oldPassword = ui.p4OldPwd_lineedit->text();
    in.newPassword = ui.p4NewPwd_lineedit->text();
    in.confirmPassword = ui.p4ReNewPwd_lineedit->text();
    in.deviceId = ui.p4DeviceName_lineEdit->text();
    in.description = ui.p4Description_lineEdit->text();
    in.outEn1 = ui.outEn1_cb->isChecked();
    in.outEn2 = ui.outEn2_cb->isChecked();
    in.keepPower = ui.p4keepPower_cbx->currentIndex();

    if (const std::optional<Failure> failure = checkBasic(in)) {
        if (failure->mark == Mark::ReportInterval)
            ui.p4ReportInterval_lineedit->setStyleSheet(QLatin1String(kErrorStyle));
        else if (failure->mark == Mark::AiPollInterval)
            ui.p4AIDataPolInterval_lineedit->setStyleSheet(QLatin1String(kErrorStyle));
        attention(failure->message);
        return false;
    }
    // The window logs in with the new password once the device took it.
    const std::optional<QString> newPassword =
        in.changePassword ? std::optional<QString>(in.newPassword) : std::nullopt;
    deliver(delivery, basicMap(in), QLatin1String(kBasicKey), newPassword);
    return true;
}

bool P4Page::saveAi(Delivery delivery)
{
    ui.p4AIDataPolInterval_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));
    ui.p4AIPowerTime_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));

    AiInput in;
    in.ai1Enable = ui.p4AIInput1Enable_cb->isChecked();
    in.ai2Enable = ui.p4AIInput2Enable_cb->isChecked();
    in.ai1Type = ui.p4AIInput1Type_cbx->currentIndex();
    in.ai2Type = ui.p4AIInput2Type_cbx->currentIndex();
    in.pollInterval = {ui.p4AIDataPolInterval_lineedit->text(), inView(ui.p4AIDataPolInterval_lineedit)};
    in.reportInterval = ui.p4ReportInterval_lineedit->text();
    in.power = ui.p4AIPower_cb->isChecked();
    in.powerTime = {ui.p4AIPowerTime_lineedit->text(), inView(ui.p4AIPowerTime_lineedit)};

    if (const std::optional<Failure> failure = checkAi(in)) {
        if (failure->mark == Mark::AiPollInterval)
            ui.p4AIDataPolInterval_lineedit->setStyleSheet(QLatin1String(kErrorStyle));
        else if (failure->mark == Mark::AiPowerTime)
            ui.p4AIPowerTime_lineedit->setStyleSheet(QLatin1String(kErrorStyle));
        attention(failure->message);
        return false;
    }
    deliver(delivery, aiMap(in), QLatin1String(kAiKey));
    return true;
}

bool P4Page::saveGpio(Delivery delivery)
{
    GpioInput in;
    in.gpio1Enable = ui.p4GPIO1Enable_cb->isChecked();
    in.gpio2Enable = ui.p4GPIO2Enable_cb->isChecked();
    in.gpio1Type = ui.p4GPIOType1_cbx->currentIndex();
    in.gpio2Type = ui.p4GPIOType2_cbx->currentIndex();
    in.gpio1PullIndex = ui.p4GPIOPower1_cbx->currentIndex();
    in.gpio2PullIndex = ui.p4GPIOPower2_cbx->currentIndex();
    in.keepLastValue = ui.p4GPIOCounterKeepLast2_cb->isChecked();
    deliver(delivery, gpioMap(in), QLatin1String(kGpioKey));
    return true;
}

bool P4Page::saveSerial(Delivery delivery)
{
    QLineEdit *const fields[] = {
        ui.p4SerialFrameInterval_lineedit, ui.p4MaxRespTime_lineedit,           ui.p4MaxRetryTimes_lineedit,
        ui.p4SerialPowerTime_lineedit,     ui.p4SerialDataPollInterval_lineedit, ui.p4Rs485BridgePort_lineedit,
        ui.p4AIDataPolInterval_lineedit,
    };
    for (QLineEdit *edit : fields)
        edit->setStyleSheet(QLatin1String(kNormalEditStyle));
    for (const ChannelRow &w : channelWidgets) {
        for (QLineEdit *edit : {w.name, w.slaveId, w.address, w.quantity})
            edit->setStyleSheet(QLatin1String(kRowEditStyle));
    }

    auto field = [this](QLineEdit *edit) { return Field{edit->text(), inView(edit)}; };
    SerialInput in;
    in.enable = ui.p4SerialEnable_cb->isChecked();
    in.type = ui.p4SerialType_cbx->currentText();
    in.baudRate = ui.p4SerialBaudRate_cbx->currentText();
    in.dataBits = ui.p4SerialDatabit_cbx->currentData().toString();
    in.stopBits = ui.p4SerialStopbit_cbx->currentData().toString();
    in.parity = ui.p4SerialParity_cbx->currentData().toString();
    in.pollInterval = field(ui.p4SerialDataPollInterval_lineedit);
    in.reportInterval = ui.p4ReportInterval_lineedit->text();
    in.executionInterval = field(ui.p4SerialFrameInterval_lineedit);
    in.responseTime = field(ui.p4MaxRespTime_lineedit);
    in.retryCount = field(ui.p4MaxRetryTimes_lineedit);
    in.power = ui.p4SerialPower_cb->isChecked();
    in.powerTime = field(ui.p4SerialPowerTime_lineedit);
    in.bridge = ui.p4Rs485Bridge_cb->isChecked();
    in.bridgePort = field(ui.p4Rs485BridgePort_lineedit);
    in.channelCache = channelRows.cache();

    if (const std::optional<Failure> failure = checkSerialFields(in)) {
        QLineEdit *marked = nullptr;
        switch (failure->mark) {
        case Mark::SerialPollInterval: marked = ui.p4SerialDataPollInterval_lineedit; break;
        case Mark::ExecutionInterval: marked = ui.p4SerialFrameInterval_lineedit; break;
        case Mark::ResponseTime: marked = ui.p4MaxRespTime_lineedit; break;
        case Mark::RetryCount: marked = ui.p4MaxRetryTimes_lineedit; break;
        case Mark::SerialPowerTime: marked = ui.p4SerialPowerTime_lineedit; break;
        case Mark::BridgePort: marked = ui.p4Rs485BridgePort_lineedit; break;
        default: break;
        }
        if (marked)
            marked->setStyleSheet(QLatin1String(kErrorStyle));
        attention(failure->message);
        return false;
    }

    std::array<ChannelRowInput, kChannelRows> rows;
    for (int r = 0; r < kChannelRows; ++r) {
        const ChannelRow &w = channelWidgets[size_t(r)];
        rows[size_t(r)] = {inView(w.name), w.id->currentText(), w.name->text(), w.slaveId->text(),
                           w.address->text(), w.quantity->text()};
    }
    const RowCheck rowCheck = checkRows(rows);
    for (const RowMark &mark : rowCheck.marks) {
        const ChannelRow &w = channelWidgets[size_t(mark.row)];
        QLineEdit *const edits[] = {w.name, w.slaveId, w.address, w.quantity};
        edits[int(mark.field)]->setStyleSheet(QLatin1String(kRowErrorStyle));
    }
    if (!rowCheck.message.isEmpty()) {
        attention(rowCheck.message);
        return false;
    }

    deliver(delivery, serialMap(in), QLatin1String(kSerialKey));
    return true;
}

bool P4Page::collectForExport()
{
    struct Step {
        int tab;
        bool (P4Page::*save)(Delivery);
    };
    const Step steps[] = {
        {BasicTab, &P4Page::saveBasic},
        {AiTab, &P4Page::saveAi},
        {GpioTab, &P4Page::saveGpio},
        {SerialTab, &P4Page::saveSerial},
    };
    for (const Step &step : steps) {
        // Each save checks what it would check with its own tab in view.
        ui.stackedWidget->setCurrentIndex(2);
        ui.general_stackedWidget->setCurrentIndex(2);
        ui.tabWidget_4->setCurrentIndex(step.tab);
        if (!(this->*step.save)(Delivery::Collect))
            return false;
    }
    return true;
}

void P4Page::changePasswordClicked(bool checked)
{
    ui.p4OldPwd_lineedit->clear();
    ui.p4NewPwd_lineedit->clear();
    ui.p4ReNewPwd_lineedit->clear();
    ui.p4ChannelChangePwd_frame->setVisible(checked);
}

void P4Page::aiPowerClicked()
{
    if (ui.p4AIPower_cb->isChecked())
        attention(Text::aiPowerNotice());
}

// ---- Serial tab ----

void P4Page::serialTypeChanged(int index)
{
    const std::optional<SerialLayout> layout =
        serialLayout(index, p4Rs232PowerSupported, ui.p4Rs485Bridge_cb->isChecked());
    if (!layout)
        return;
    ui.p4SerialPower_frame->setVisible(layout->powerFrame);
    ui.p4ChannelSet_gb->setVisible(layout->channelGroup);
    for (QWidget *w : {static_cast<QWidget *>(ui.p4SerialExecutionInterval_frame),
                       static_cast<QWidget *>(ui.p4MaxRespTime_frame), static_cast<QWidget *>(ui.p4MaxRetryTimes_frame),
                       static_cast<QWidget *>(ui.p4Rs485Bridge_frame)})
        w->setVisible(layout->timingFrames);
    ui.p4Rs485BridgePort_frame->setVisible(layout->bridgePortFrame);
    ui.p4Rs232Save_frame->setVisible(layout->rs232SaveFrame);
    ui.modbusChannelSave_btn_2->setVisible(layout->rs485SaveButton);
}

void P4Page::serialPowerClicked(bool checked)
{
    // On RS232 the power output is a plain switch without a time.
    ui.p4SerialPowerTime_frame->setVisible(checked
                                           && !ui.p4SerialType_cbx->currentText().contains(QLatin1String("232")));
}

void P4Page::serialEnableClicked(bool checked)
{
    QWidget *const frames[] = {
        ui.frame_80,          ui.p4SerialPower_frame,           ui.p4SerialPowerTime_frame,
        ui.frame_79,          ui.frame_78,                      ui.frame_82,
        ui.frame_77,          ui.p4SerialDataPollInterval_frame, ui.p4SerialExecutionInterval_frame,
        ui.p4MaxRespTime_frame, ui.p4MaxRetryTimes_frame,       ui.p4Rs485Bridge_frame,
        ui.p4Rs485BridgePort_frame,
    };
    for (QWidget *frame : frames)
        frame->setEnabled(checked);
    showChannelRows();
}

// ---- Channel rows ----

void P4Page::showChannelRows()
{
    showingChannelRows = true;
    const bool portOn = ui.p4SerialEnable_cb->isChecked();
    const int buttonRow = channelRows.lastButtonRow();
    for (int r = 0; r < P4ChannelRows::kRows; ++r) {
        const ChannelRow &w = channelWidgets[size_t(r)];
        const P4ChannelRows::Row &row = channelRows.row(r);
        const QSignalBlocker holdId(w.id);
        const QSignalBlocker holdType(w.type);
        const QSignalBlocker holdSign(w.sign);
        const QSignalBlocker holdName(w.name);
        const QSignalBlocker holdSlave(w.slaveId);
        const QSignalBlocker holdAddress(w.address);
        const QSignalBlocker holdQuantity(w.quantity);

        QStringList items;
        for (int i = 0; i < w.id->count(); ++i)
            items.append(w.id->itemText(i));
        if (items != row.idItems) {
            w.id->clear();
            w.id->addItems(row.idItems);
        }
        w.id->setCurrentIndex(row.idIndex);
        setEditText(w.name, row.name);
        setEditText(w.slaveId, row.slaveId);
        setEditText(w.address, row.address);
        setEditText(w.quantity, row.quantity);
        w.type->setCurrentIndex(row.typeIndex);
        w.sign->setChecked(row.sign);
        w.sign->setEnabled(row.signEnabled);
        setEditText(w.value, row.value);

        const bool inUse = channelRows.inUse(r);
        if (r == 0) {
            // Row 1's frame stays; its fields come and go.
            ui.p4ChannelData1_frame->setVisible(inUse);
            ui.p4ChannelData1_frame->setEnabled(inUse);
            w.frame->setEnabled(portOn);
        } else {
            w.frame->setVisible(inUse);
            w.frame->setEnabled(inUse && portOn);
        }
        if (r < buttonRow) {
            w.del->show();
            w.add->hide();
        } else if (r == buttonRow) {
            w.del->show();
            w.add->show();
        }
    }
    showingChannelRows = false;
}

void P4Page::onP4ChannelTypeCbxChange(int row, int index)
{
    if (showingChannelRows)
        return;
    channelRows.chooseType(row, index);
    showChannelRows();
}

void P4Page::onP4ChannelIdChanged(int row, int index)
{
    if (showingChannelRows)
        return;
    channelRows.chooseId(row, index);
    showChannelRows();
}

void P4Page::onP4ChannelEdited(int row, P4ChannelRows::EditField field, const QString &text)
{
    if (showingChannelRows)
        return;
    channelRows.edit(row, field, text);
    showChannelRows();
}

void P4Page::onP4ChannelSignClicked(int row, bool checked)
{
    if (showingChannelRows)
        return;
    channelRows.setSign(row, checked);
    showChannelRows();
}

void P4Page::onP4ChannelAddBtnClicked()
{
    if (showingChannelRows)
        return;
    channelRows.add();
    showChannelRows();
}

void P4Page::onP4ChannelDelBtnClicked(int row)
{
    if (showingChannelRows)
        return;
    channelRows.remove(row);
    showChannelRows();
}

void P4Page::onP4ChannelFetchClicked(int row)
{
    for (int r = 0; r <= row; ++r) {
        const ChannelRow &w = channelWidgets[size_t(r)];
        for (QLineEdit *edit : {w.name, w.slaveId, w.address, w.quantity})
            edit->setStyleSheet(QLatin1String(kNormalEditStyle));
    }
    const ChannelRow &w = channelWidgets[size_t(row)];
    FetchInput in;
    in.row = row + 1;
    in.fields = {inView(w.name), w.id->currentText(), w.name->text(), w.slaveId->text(), w.address->text(),
                 w.quantity->text()};
    in.typeCode = currentIntData(w.type);
    in.sign = w.sign->isChecked();
    in.value = w.value->text();
    in.deleteButton = w.del->objectName();
    if (const std::optional<FetchFailure> failure = checkFetch(in)) {
        if (failure->mark) {
            QLineEdit *const edits[] = {w.name, w.slaveId, w.address, w.quantity};
            edits[int(*failure->mark)]->setStyleSheet(QLatin1String(kRowErrorStyle));
        }
        attention(failure->message);
        return;
    }
    host.sendRequest(ACCESS_READ_P4_ITEM, {fetchMap(in)});
}

// ---- The worker's reports ----

void P4Page::onWorkerBusy(bool visible)
{
    if (visible) {
        writes.started();
        return;
    }
    if (const std::optional<QString> password = writes.ended())
        host.acceptDevicePassword(*password);
}

void P4Page::onWorkerError(int, int, const QString &)
{
    writes.failed();
}
