// The RK44-P4 page's saves, the export collection, and the two check boxes
// of the Basic and AI tabs that the saves read.

#include "pages/p4/p4page.h"

#include "pages/p4/core/p4rules.h"
#include "pages/p4/p4styles.h"
#include "pages/pagehost.h"
#include "pages/useredits.h"
#include "ui_korvenaMain.h"
#include "dialogs/message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace P4Rules;
using namespace P4Styles;

namespace {

// The keys of the export cache, by tab.
const char kBasicKey[] = "44P4_basic";
const char kAiKey[] = "44P4_ai";
const char kGpioKey[] = "44P4_gpio";
const char kSerialKey[] = "44P4_serial";

} // namespace

bool P4Page::changed(const QWidget *widget) const
{
    return userChanged(widget);
}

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

bool P4Page::deliver(Delivery delivery, const QVariantMap &map, const QString &exportKey, unsigned part,
                     bool tableChanged)
{
    // What the user did not change goes back as the node holds it.
    QSet<QString> changed = changedKeys(part);
    if (tableChanged)
        changed.insert(QStringLiteral("channelData"));
    const QVariantMap sent = host.shared().readBaseline.merged(part, ACCESS_WRITE_P4_PAGE, map, changed);
    if (delivery == Delivery::Send) {
        if (refusedByDevice())
            return false;
        host.sendRequest(ACCESS_WRITE_P4_PAGE, {sent});
    }
    host.shared().exportCache.insert(exportKey, exportable(sent));
    return true;
}

bool P4Page::saveBasic() { return saveBasic(Delivery::Send); }
bool P4Page::saveAi() { return saveAi(Delivery::Send); }
bool P4Page::saveGpio() { return saveGpio(Delivery::Send); }
bool P4Page::saveSerial() { return saveSerial(Delivery::Send); }

bool P4Page::saveBasic(Delivery delivery)
{
    // A tab whose read failed or still runs would send the form's own values
    // as the node's; that is said before the form's typing is judged.
    if (delivery == Delivery::Send && unread(ReadLedger::P4Basic))
        return false;
    ui.p4ReportInterval_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));
    ui.p4AIDataPolInterval_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));

    BasicInput in;
    in.reportInterval = {ui.p4ReportInterval_lineedit->text(), true, changed(ui.p4ReportInterval_lineedit)};
    // In use on this firmware: not hidden on its own tab.
    in.aiPollInterval = {ui.p4AIDataPolInterval_lineedit->text(),
                         ui.p4AIDataPolInterval_lineedit->isVisibleTo(ui.tab), changed(ui.p4AIDataPolInterval_lineedit)};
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
        QLineEdit *marked = failure->mark == Mark::ReportInterval ? ui.p4ReportInterval_lineedit
                          : failure->mark == Mark::AiPollInterval ? ui.p4AIDataPolInterval_lineedit
                                                                  : nullptr;
        if (marked)
            marked->setStyleSheet(QLatin1String(kErrorStyle));
        attention(explainedNotice(failure->message, marked ? marked->objectName() : QString()));
        return false;
    }
    // The window takes the new password when the worker reports that the
    // device accepted it, not here.
    return deliver(delivery, basicMap(in), QLatin1String(kBasicKey), ReadLedger::P4Basic);
}

bool P4Page::saveAi(Delivery delivery)
{
    // A tab whose read failed or still runs would send the form's own values
    // as the node's; that is said before the form's typing is judged.
    if (delivery == Delivery::Send && unread(ReadLedger::P4Ai))
        return false;
    ui.p4AIDataPolInterval_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));
    ui.p4AIPowerTime_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));

    AiInput in;
    in.ai1Enable = ui.p4AIInput1Enable_cb->isChecked();
    in.ai2Enable = ui.p4AIInput2Enable_cb->isChecked();
    in.ai1Type = ui.p4AIInput1Type_cbx->currentIndex();
    in.ai2Type = ui.p4AIInput2Type_cbx->currentIndex();
    in.pollInterval = {ui.p4AIDataPolInterval_lineedit->text(), inView(ui.p4AIDataPolInterval_lineedit),
                       changed(ui.p4AIDataPolInterval_lineedit)};
    in.reportInterval = ui.p4ReportInterval_lineedit->text();
    in.power = ui.p4AIPower_cb->isChecked();
    in.powerTime = {ui.p4AIPowerTime_lineedit->text(), inView(ui.p4AIPowerTime_lineedit),
                    changed(ui.p4AIPowerTime_lineedit) || changed(ui.p4AIPower_cb)};

    if (const std::optional<Failure> failure = checkAi(in)) {
        QLineEdit *marked = failure->mark == Mark::AiPollInterval ? ui.p4AIDataPolInterval_lineedit
                          : failure->mark == Mark::AiPowerTime  ? ui.p4AIPowerTime_lineedit
                                                                : nullptr;
        if (marked)
            marked->setStyleSheet(QLatin1String(kErrorStyle));
        attention(explainedNotice(failure->message, marked ? marked->objectName() : QString()));
        return false;
    }
    return deliver(delivery, aiMap(in), QLatin1String(kAiKey), ReadLedger::P4Ai);
}

bool P4Page::saveGpio(Delivery delivery)
{
    // A tab whose read failed or still runs would send the form's own values
    // as the node's; that is said before the form's typing is judged.
    if (delivery == Delivery::Send && unread(ReadLedger::P4Gpio))
        return false;
    GpioInput in;
    in.gpio1Enable = ui.p4GPIO1Enable_cb->isChecked();
    in.gpio2Enable = ui.p4GPIO2Enable_cb->isChecked();
    in.gpio1Type = ui.p4GPIOType1_cbx->currentIndex();
    in.gpio2Type = ui.p4GPIOType2_cbx->currentIndex();
    in.gpio1PullIndex = ui.p4GPIOPower1_cbx->currentIndex();
    in.gpio2PullIndex = ui.p4GPIOPower2_cbx->currentIndex();
    in.keepLastValue = ui.p4GPIOCounterKeepLast2_cb->isChecked();
    return deliver(delivery, gpioMap(in), QLatin1String(kGpioKey), ReadLedger::P4Gpio);
}

bool P4Page::saveSerial(Delivery delivery)
{
    // A tab whose read failed or still runs would send the form's own values
    // as the node's; that is said before the form's typing is judged.
    if (delivery == Delivery::Send && unread(ReadLedger::P4Serial))
        return false;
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

    auto field = [this](QLineEdit *edit) { return Field{edit->text(), inView(edit), changed(edit)}; };
    SerialInput in;
    in.enable = ui.p4SerialEnable_cb->isChecked();
    in.type = ui.p4SerialType_cbx->currentText();
    // A combo without a current item shows none of the device's values: the
    // device's own goes back rather than an invalid port setting.
    auto choice = [](const QComboBox *combo, const QString &chosen, const QString &device) {
        return combo->currentIndex() >= 0 || device.isEmpty() ? chosen : device;
    };
    in.baudRate = choice(ui.p4SerialBaudRate_cbx, ui.p4SerialBaudRate_cbx->currentText(), deviceBaudRate);
    in.dataBits = choice(ui.p4SerialDatabit_cbx, ui.p4SerialDatabit_cbx->currentData().toString(), deviceDataBits);
    in.stopBits = choice(ui.p4SerialStopbit_cbx, ui.p4SerialStopbit_cbx->currentData().toString(), deviceStopBits);
    in.parity = choice(ui.p4SerialParity_cbx, ui.p4SerialParity_cbx->currentData().toString(), deviceParity);
    in.pollInterval = field(ui.p4SerialDataPollInterval_lineedit);
    in.reportInterval = ui.p4ReportInterval_lineedit->text();
    in.executionInterval = field(ui.p4SerialFrameInterval_lineedit);
    in.responseTime = field(ui.p4MaxRespTime_lineedit);
    in.retryCount = field(ui.p4MaxRetryTimes_lineedit);
    in.power = ui.p4SerialPower_cb->isChecked();
    in.powerTime = field(ui.p4SerialPowerTime_lineedit);
    in.powerTime.changed = in.powerTime.changed || changed(ui.p4SerialPower_cb);
    in.bridge = ui.p4Rs485Bridge_cb->isChecked();
    in.bridgePort = field(ui.p4Rs485BridgePort_lineedit);
    // A name the user left as shown goes back as the node holds it.
    in.channelCache = ReadBaseline::withHeldRowTexts(
        channelRows.cache(),
        host.shared().readBaseline.values(ReadLedger::P4Serial).value(QStringLiteral("channelData")).toList(),
        QStringLiteral("name"));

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
        attention(explainedNotice(failure->message, marked ? marked->objectName() : QString()));
        return false;
    }

    std::array<ChannelRowInput, kChannelRows> rows;
    bool tableChanged = false;
    // A table the port's switches take away (the port off, or RS232) is not
    // the user's: it goes back as read, whatever waits typed in its rows.
    const bool rowsOffered = offered(channelWidgets[0].frame);
    for (int r = 0; r < kChannelRows; ++r) {
        const ChannelRow &w = channelWidgets[size_t(r)];
        // A row the user did not touch goes back as the node holds it.
        bool rowChanged = channelRows.cache() != readChannelRows;
        for (QWidget *edit : {static_cast<QWidget *>(w.id), static_cast<QWidget *>(w.name),
                              static_cast<QWidget *>(w.slaveId), static_cast<QWidget *>(w.address),
                              static_cast<QWidget *>(w.quantity), static_cast<QWidget *>(w.type),
                              static_cast<QWidget *>(w.sign)})
            rowChanged = rowChanged || changed(edit);
        rowChanged = rowChanged && rowsOffered;
        tableChanged = tableChanged || rowChanged;
        rows[size_t(r)] = {inView(w.name) && rowChanged, w.id->currentText(), w.name->text(), w.slaveId->text(),
                           w.address->text(), w.quantity->text()};
    }
    const RowCheck rowCheck = checkRows(rows);
    for (const RowMark &mark : rowCheck.marks) {
        const ChannelRow &w = channelWidgets[size_t(mark.row)];
        QLineEdit *const edits[] = {w.name, w.slaveId, w.address, w.quantity};
        edits[int(mark.field)]->setStyleSheet(QLatin1String(kRowErrorStyle));
    }
    if (!rowCheck.message.isEmpty()) {
        // The message is the last marked edit's, unless it is the channel
        // ID's, which has no edit.
        QString marked;
        if (!rowCheck.marks.isEmpty() && rowCheck.message != Text::saveChannelIdRange()) {
            const RowMark &mark = rowCheck.marks.last();
            const ChannelRow &w = channelWidgets[size_t(mark.row)];
            QLineEdit *const edits[] = {w.name, w.slaveId, w.address, w.quantity};
            marked = edits[int(mark.field)]->objectName();
        }
        attention(explainedNotice(rowCheck.message, marked));
        return false;
    }

    return deliver(delivery, serialMap(in), QLatin1String(kSerialKey), ReadLedger::P4Serial, tableChanged);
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
        // A tab the device lacks (a unit without analog inputs) has nothing
        // of the device to export.
        if (step.tab == AiTab && (host.shared().readLedger.lacked() & ReadLedger::P4Ai))
            continue;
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

