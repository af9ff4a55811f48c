// The RK44-P4 page: its one-time set-up, the reads and the display of every
// answer.

#include "pages/useredits.h"
#include "pages/p4/p4page.h"

#include "core/shellformat.h"
#include "dialogs/bytelimitvalidator.h"
#include "dialogs/scrollend.h"
#include "dialogs/valuefield.h"
#include "link/devicetext.h"
#include "link/timingpolicy.h"
#include "pages/formindex.h"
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
#include <QToolButton>

using namespace P4Rules;

namespace {

// Object names of a channel row's widgets; row 1's sign box and value field
// carry no number.
QString rowName(const char *pattern, int row)
{
    // Rows are counted from 0 in the code and from 1 in the form, so row 0 with
    // "p4Channel%d_frame" gives "p4Channel1_frame". The pattern must hold exactly one %d, because
    // one int is passed for it.
    return QString::asprintf(pattern, row + 1);
}

} // namespace

// Nothing is looked up here: the pointers in channelWidgets and checkMarkFlashes stay null until
// setUp has run its step.
P4Page::P4Page(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

void P4Page::setUp(SetUpStep step)
{
    // The page is built in one step and the others pass through. Running the body twice would
    // connect every row slot twice and append a second set of channel flashes.
    if (step != SerialBusPagesStep)
        return;
    // Must come first: it fills channelWidgets, and both channelRowWidgets() and the last loop
    // below read those pointers.
    setupP4Pages();
    for (Tab tab : {BasicTab, SerialTab, GpioTab, AiTab})
        watchPart(partOf(tab), P4Rules::sources(tab));
    for (QWidget *w : channelRowWidgets())
        UserEdits::watch(w);
    // The serial settings and the channel rows mean the same with the port
    // off or on, RS232 or RS485: what the user typed there waits, greyed or
    // hidden, and goes once the port's switches offer it again. (The power
    // time and the bridge port follow their own boxes: those take it back.)
    for (QLineEdit *edit : {ui.p4SerialDataPollInterval_lineedit, ui.p4SerialFrameInterval_lineedit,
                            ui.p4MaxRespTime_lineedit, ui.p4MaxRetryTimes_lineedit})
        UserEdits::keepTypedWhileOff(edit);
    for (const ChannelRow &w : channelWidgets) {
        for (QLineEdit *edit : {w.name, w.slaveId, w.address, w.quantity})
            UserEdits::keepTypedWhileOff(edit);
    }
}

unsigned P4Page::partOf(int tab)
{
    // AllTabs has no case of its own, so it gives NoPart like an unknown index; a read of all tabs
    // is recorded tab by tab in the show functions.
    switch (tab) {
    case BasicTab: return ReadLedger::P4Basic;
    case SerialTab: return ReadLedger::P4Serial;
    case GpioTab: return ReadLedger::P4Gpio;
    case AiTab: return ReadLedger::P4Ai;
    default: return ReadLedger::NoPart;
    }
}

QVector<QWidget *> P4Page::channelRowWidgets() const
{
    QVector<QWidget *> out;
    // Seven widgets per row, the ones a user edits. The value field, the fetch button with its
    // mark and the add and delete buttons are left out.
    for (const ChannelRow &w : channelWidgets)
        out << w.id << w.name << w.slaveId << w.address << w.quantity << w.type << w.sign;
    return out;
}

void P4Page::applyProfile(const DeviceProfile &profile)
{
    // GPIO 2 counts pulses only where the part number says it has the input.
    if (profile.counterInput) {
        // The search keeps a repeated profile from adding the entry twice. The entry's place
        // matters as well, since showGpio selects the type by the device's number.
        if (ui.p4GPIOType2_cbx->findText(QStringLiteral("Counter")) < 0)
            ui.p4GPIOType2_cbx->addItem(QStringLiteral("Counter"));
    } else {
        // The two basic types sit at 0 and 1, so a count above 2 means the counter entry is there
        // at index 2. With only two entries nothing is removed.
        if (ui.p4GPIOType2_cbx->count() > 2)
            ui.p4GPIOType2_cbx->removeItem(2);
        ui.p4GPIOCounterKeepLast2_frame->hide();
    }

    // Stored before the call below, so that the layout runs with the new profile's value. The call
    // is made directly because the combo's index does not change here and thus gives no signal.
    p4Rs232PowerSupported = profile.p4Rs232PowerSupported;
    if (ui.p4SerialType_cbx->currentIndex() == 1)
        serialTypeChanged(1);

    // What stands above applies to every profile. What follows takes its values from the device's
    // own answer and is meant for the P4 group alone.
    if (profile.modelGroup != DeviceProfile::P4Group)
        return;
    // The comparison is strict: a version of exactly 1.44 keeps the interval frame in view, and
    // the frame goes only when the result is ">".
    const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
    // Firmware after 1.44 polls the analog inputs on its own schedule.
    ui.p4DataPollingInterval_frame->setVisible(ShellFormat::swVerJudge(device.swver, QStringLiteral("1.44"))
                                               != QLatin1String(">"));
    // Hidden for every P4 unit, whatever its firmware; showSerial still fills
    // p4SerialDataPollInterval_lineedit with the value read.
    ui.p4SerialDataPollInterval_frame->hide();
    ui.p4DeviceName_lineEdit->setText(device.serialNumber);
}

// ---- Set-up ----

void P4Page::setupP4Pages()
{
    // The Serial tab scrolls as far as its last shown row, whatever the
    // type and the channel rows hide.
    new ScrollEnd(ui.p4Serial_scrollAreaWidget, {ui.layoutWidget_15, ui.p4ChannelSet_gb, ui.layoutWidget_25}, 10);
    const FormIndex &form = host.formIndex();
    auto widget = [&form](const QString &name) { return form.find<QWidget>(name); };

    // The device's own values are stored as item data, so that showSerial can find an entry
    // without relying on its visible text. They are strings because the lookup uses
    // QString::number: 8 data bits become "8", which is found at index 1.
    const std::pair<QComboBox *, QStringList> serialData[] = {
        {ui.p4SerialDatabit_cbx, {"7", "8"}},
        {ui.p4SerialStopbit_cbx, {"1", "2"}},
        {ui.p4SerialParity_cbx, {"0", "1", "2"}},
    };
    for (const auto &combo : serialData) {
        // Bounded by both lengths, so a combo with fewer entries than values is filled as far as
        // it goes.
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
    // These connections use clicked, which a user's click emits and setChecked does not. For that
    // reason showGpio, showAi and showSerial set the same frames themselves after ticking a box; a
    // new row in this table needs the matching line there too, or a read leaves its frame as it
    // was.
    for (const auto &f : follow) {
        QWidget *target = widget(QLatin1String(f.target));
        if (f.visibility)
            connect(f.box, &QAbstractButton::clicked, target, &QWidget::setVisible);
        else
            connect(f.box, &QAbstractButton::clicked, target, &QWidget::setEnabled);
    }

    fadeWidget();

    // The device keeps 32 bytes of description; the edit takes no more.
    ui.p4Description_lineEdit->setValidator(
        new ByteLimitValidator(DeviceText::kDescriptionBytes, ui.p4Description_lineEdit));
    // Allows digits, Latin letters, the ideographs from U+4E00 to U+9FA5, hyphen, underscore,
    // comma and space. The hyphen before the underscore is escaped so that it stands for itself
    // and does not form a range.
    const QRegularExpression namePattern(QStringLiteral("^[0-9a-zA-Z\\x{4E00}-\\x{9FA5}\\-_, ]+$"));
    // Slave IDs, addresses and quantities are whole numbers: a plus
    // would be taken at the key and refused by Save.
    const QRegularExpression digitsPattern(QStringLiteral("^[0-9]+$"));
    const std::array<int, 12> &codes = channelTypeCodes();
    for (int r = 0; r < P4ChannelRows::kRows; ++r) {
        // The connections below capture r by value, so each slot receives the row its widget
        // belongs to long after the loop has ended.
        ChannelRow &w = channelWidgets[size_t(r)];
        w.frame = form.find<QFrame>(rowName("p4Channel%d_frame", r));
        w.id = form.find<QComboBox>(rowName("p4ChannelId%d_cbx", r));
        w.name = form.find<QLineEdit>(rowName("p4ChannelName%d_lineedit", r));
        w.slaveId = form.find<QLineEdit>(rowName("p4ChannelSlaveID%d_lineedit", r));
        // Widgets are found by name at run time, so this spelling, "lineedt" included, has to
        // agree letter for letter with the form's object name. A change on one side alone still
        // compiles, but the lookup no longer matches.
        w.address = form.find<QLineEdit>(rowName("p4ChannelAddr%d_lineedt", r));
        w.quantity = form.find<QLineEdit>(rowName("p4ChannelNum%d_lineedit", r));
        w.type = form.find<QComboBox>(rowName("p4ChannelType%d_cbx", r));
        w.sign = form.find<QCheckBox>(r == 0 ? QStringLiteral("p4ChannelSign_cb")
                                                       : rowName("p4ChannelSign%d_cb", r));
        w.value = form.find<QLineEdit>(r == 0 ? QStringLiteral("p4ChannelCurVal_lineedit")
                                                        : rowName("p4ChannelCurVal%d_lineedit", r));
        w.fetchFlag = form.find<QToolButton>(rowName("p4ChannelFetchFlag%d_btn", r));
        w.fetch = form.find<QPushButton>(rowName("p4ChannelFetch%d_btn", r));
        w.add = form.find<QToolButton>(rowName("p4ChannelAdd%d_btn", r));
        w.del = form.find<QToolButton>(rowName("p4ChannelDel%d_btn", r));

        // The position in the list picks the code: entry i of the type combo carries codes[i] as
        // its data. Reordering the entries in the form would therefore pair them with the wrong
        // codes.
        for (int i = 0; i < int(codes.size()) && i < w.type->count(); ++i)
            w.type->setItemData(i, codes[size_t(i)], Qt::UserRole);
        w.type->view()->setFixedWidth(280);
        // Appended in row order, which is what lets channelFlash(row) use the row as the list
        // index.
        p4ChannelFetchFlashes.append(makeFlash(w.fetchFlag));

        connect(w.type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, r](int index) { onP4ChannelTypeCbxChange(r, index); });
        // The add button passes no row number, unlike the other buttons of the row.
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
            // textChanged also fires when the program sets the text, not just when the user types.
            // Showing the rows must therefore hold the signals, or each display would come back as
            // an edit of the model.
            connect(e.first, &QLineEdit::textChanged, this,
                    [this, r, field](const QString &text) { onP4ChannelEdited(r, field, text); });
        }
        connect(w.sign, &QAbstractButton::clicked, this, [this, r](bool checked) { onP4ChannelSignClicked(r, checked); });

        // The limit counts bytes, not characters: an ideograph takes more than one byte, so fewer
        // of them fit than Latin letters. The edit is the validator's parent and deletes it.
        w.name->setValidator(new ByteLimitValidator(namePattern, DeviceText::kChannelNameBytes, w.name));
        for (QLineEdit *edit : {w.slaveId, w.address, w.quantity})
            edit->setValidator(new QRegularExpressionValidator(digitsPattern, edit));
    }
    // After the loop, because showing the rows needs the widgets of all of them. This brings the
    // form in line with the model's starting state before any read.
    showChannelRows();
}

void P4Page::fadeWidget()
{
    // The order must be that of the Flash enum, since flash() uses the enum value as the index:
    // Ai1Flash is 2 and finds p4AiFetchCheck1_btn. A new flash needs an enum value, an entry here
    // and a larger checkMarkFlashes.
    QToolButton *const buttons[] = {
        ui.p4GPIOFetchCheck_btn, ui.p4GPIOFetchCheck2_btn, ui.p4AiFetchCheck1_btn,
        ui.p4AiFetchCheck2_btn,  ui.p4GPIOCounterCheck_btn,
    };
    for (size_t i = 0; i < checkMarkFlashes.size(); ++i)
        checkMarkFlashes[i] = makeFlash(buttons[i]);
}

// Builds one reusable flash: fade in, hold, fade out. It ends at opacity 0, where it began, so it
// can be started again. The button owns the effect, each group owns the animations added to it,
// and the host window owns the outer group; the page keeps plain pointers and deletes none of
// them.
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
    // value() gives null for a row outside the list instead of asserting, and runFlash accepts
    // null.
    return p4ChannelFetchFlashes.value(row);
}

// ---- Reads ----

void P4Page::openPage()
{
    host.openMenuPage(2, QStringLiteral("general_frame"));
    channelRows.keepFirstRowOnly();
    showChannelRows();
    // setChecked emits no clicked signal, so the handler is called by hand to bring the rest of
    // the page in line with the cleared box.
    ui.p4ChangePwd_cb->setChecked(false);
    changePasswordClicked(false);
    // Set before the request goes out: receive() looks at it to decide that the answer is spread
    // over all four tabs.
    p4TabIndex = AllTabs;
    host.beginRead();
    host.sendRequest(ACCESS_READ_P4_PAGE, {QVariantMap{{QStringLiteral("readIndex"), int(AllTabs)}}});
    host.showBusy(true);
}

// Calls neither beginRead nor showBusy, unlike openPage and readTab; the caller learns of the end
// through ended. The answer still arrives in receive() and fills the widgets, although the page is
// not brought into view.
void P4Page::readAllTabs(RequestEnded ended)
{
    // The answer shows the rows it holds.
    channelRows.keepFirstRowOnly();
    showChannelRows();
    p4TabIndex = AllTabs;
    host.sendRequest(ACCESS_READ_P4_PAGE, {QVariantMap{{QStringLiteral("readIndex"), int(AllTabs)}}},
                     std::move(ended));
}

void P4Page::readTab(int index)
{
    host.showBusy(true);
    // Only a serial read rebuilds the channel table. Reading another tab leaves the rows alone,
    // with whatever the user has typed in them.
    if (index == SerialTab) {
        // The answer shows the rows it holds.
        channelRows.keepFirstRowOnly();
        showChannelRows();
    }
    p4TabIndex = index;
    host.beginRead();
    host.sendRequest(ACCESS_READ_P4_PAGE, {QVariantMap{{QStringLiteral("readIndex"), index}}});
}

void P4Page::readItem(int item, const QVariantMap &extra, RequestEnded ended)
{
    QVariantMap map = extra;
    // Inserted after the copy of extra, so the item number wins over an equal key in it.
    // p4TabIndex stays untouched: the answer to an item read is told apart by its readMode.
    map.insert(QStringLiteral("readType"), item);
    host.beginRead();
    host.sendRequest(ACCESS_READ_P4_ITEM, {map}, std::move(ended));
}

void P4Page::counterRequest(int item, const QVariantMap &extra)
{
    // Held until the request ends, however it ends: a refused or unanswered
    // counter action, or one the connection took with it, gives them back
    // as its answer does.
    setCounterButtonsEnabled(false);
    // The way the request ended is ignored on purpose. showItem enables the buttons on an answer
    // as well; doing it twice changes nothing.
    readItem(item, extra, [this](RequestEnd) { setCounterButtonsEnabled(true); });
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
    // The button's text serves as the counter's known state: the value to send is derived from the
    // text shown now. The text changes only when an answer arrives, so a refused request leaves it
    // as it was.
    counterRequest(CounterStartStop,
                   {{QStringLiteral("start"), counterStartValue(ui.p4GPIOCounterStart2_btn->text())}});
}

void P4Page::clearCounter() { counterRequest(CounterClear); }

// ---- Display ----

void P4Page::receive(const GET_P4_GENGERAL_INFO &record)
{
    // Two kinds of record arrive here: the answer for a single item, which names its item in
    // readType, and the answer for a tab read.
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
    // Runs for every record, including single items and a tab index that matches no case, so the
    // busy window does not stay up after an answer.
    host.showBusy(false);
}

void P4Page::showBasic(const GET_P4_GENGERAL_INFO &r)
{
    ui.p4Description_lineEdit->setText(r.description);
    ui.p4ReportInterval_lineedit->setText(r.reportingInterval);
    ui.outEn1_cb->setChecked(decimalOr0(r.outEn1) != 0);
    ui.outEn2_cb->setChecked(decimalOr0(r.outEn2) != 0);
    ui.p4keepPower_cbx->setCurrentIndex(int(decimalOr0(r.keepPower)));
    // Called once the widgets show the record; the other tabs keep the same order.
    partRead(ReadLedger::P4Basic, P4Rules::readValues(BasicTab, r));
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
    // The same rule as gpio1TypeChanged, repeated here because selecting the index already shown
    // emits no signal.
    ui.p4GPIOPower1_frame->setVisible(r.gpio1Type == 0);
    // Also when the index did not change: the frames follow the device.
    gpio2TypeChanged(r.gpio2Type);

    // The combos list the pull settings in the reverse order of the device's numbers: a value of 1
    // selects index 0 and a value of 0 selects index 1.
    ui.p4GPIOPower1_cbx->setCurrentIndex(1 - r.gpio1Pull);
    ui.p4GPIOPower2_cbx->setCurrentIndex(1 - r.gpio2Pull);
    ui.p4GPIOCounterKeepLast2_cb->setChecked(r.gpioKeepLastValue != 0);
    // More than a label: startStopCounter derives its next command from this text.
    ui.p4GPIOCounterStart2_btn->setText(counterButtonText(r.counterState));
    ui.p4GPIOCounterKeepLast2_lineedit->setText(r.counterValue);
    partRead(ReadLedger::P4Gpio, P4Rules::readValues(GpioTab, r));
}

void P4Page::showAi(const GET_P4_GENGERAL_INFO &r)
{
    // A unit that lacks the analog part: the tab shows nothing of the read,
    // and a save of it is refused as unread.
    if (!r.aiRead) {
        host.shared().readLedger.leaveOut(ReadLedger::P4Ai);
        return;
    }
    ui.p4AIDataPolInterval_lineedit->setText(r.aiDataCollectInterval);
    const bool ai1 = r.ai1Enable != 0;
    ui.p4AIInput1Enable_cb->setChecked(ai1);
    ui.p4AIStatus1_frame->setEnabled(ai1);
    ui.p4AIInput1Type_frame->setEnabled(ai1);
    // The type is selected before the value is written, because analogText takes the type from the
    // combo. In the other order the value would be formatted for the type shown before this read.
    ui.p4AIInput1Type_cbx->setCurrentIndex(r.ai1type);
    ui.p4AIStatus1_lineedit->setText(analogText(r.ai1Value, ui.p4AIInput1Type_cbx->currentIndex()));
    const bool ai2 = r.ai2Enable != 0;
    ui.p4AIInput2Enable_cb->setChecked(ai2);
    ui.p4AIStatus2_frame->setEnabled(ai2);
    ui.p4AIInput2Type_frame->setEnabled(ai2);
    ui.p4AIInput2Type_cbx->setCurrentIndex(r.ai2type);
    ui.p4AIStatus2_lineedit->setText(analogText(r.ai2Value, ui.p4AIInput2Type_cbx->currentIndex()));
    // The record has no separate on/off flag for this output; the time decides. A time of "0"
    // clears the box and hides the frame, while "5" ticks the box and shows it.
    const bool power = decimalOr0(r.aiPowerTime) != 0;
    ui.p4AIPower_cb->setChecked(power);
    ui.p4AIPowerTime_frame->setVisible(power);
    ui.p4AIPowerTime_lineedit->setText(r.aiPowerTime);
    partRead(ReadLedger::P4Ai, P4Rules::readValues(AiTab, r));
}

void P4Page::showSerial(const GET_P4_GENGERAL_INFO &r)
{
    ui.p4SerialDataPollInterval_lineedit->setText(r.dataCollectInterval);
    ui.p4SerialFrameInterval_lineedit->setText(r.executionInterval);
    ui.p4MaxRespTime_lineedit->setText(r.maxRespTime);
    ui.p4MaxRetryTimes_lineedit->setText(r.maxRetryTime);

    const bool enable = r.serialEnable != 0;
    ui.p4SerialEnable_cb->setChecked(enable);
    // Called by hand, since setChecked does not emit clicked.
    serialEnableClicked(enable);

    // Through "no item", so that the layout applies even when the type is
    // the one shown.
    ui.p4SerialType_cbx->setCurrentIndex(-1);
    ui.p4SerialType_cbx->setCurrentIndex(r.serialType);
    // Judged by the text of the selected entry, so it has to be read after the selection above.
    // The visibility set below also comes after the type's layout has run, and so has the last
    // word.
    const bool rs485 = ui.p4SerialType_cbx->currentText().contains(QLatin1String("485"));
    if (rs485) {
        // On RS485 the power output is on exactly while it has a time.
        const bool power = decimalOr0(r.serialPowerTime) != 0;
        ui.p4SerialPowerTime_frame->setVisible(power);
        ui.p4SerialPower_cb->setChecked(power);
    } else {
        // Off RS485 the device's own power flag decides the tick and the time plays no part,
        // though its text is still filled in below.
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

    // Kept apart from the combos because the lookups below return -1 for a value that is not
    // listed. The combo then shows no selection and the device's setting would be lost without
    // these copies.
    deviceBaudRate = QString::number(r.baudrate);
    deviceDataBits = QString::number(r.databits);
    deviceStopBits = QString::number(r.stopbits);
    deviceParity = QString::number(r.parity);
    // The baud rate is matched by its visible text, the three others by the item data stored in
    // setupP4Pages.
    ui.p4SerialBaudRate_cbx->setCurrentIndex(ui.p4SerialBaudRate_cbx->findText(QString::number(r.baudrate)));
    ui.p4SerialDatabit_cbx->setCurrentIndex(ui.p4SerialDatabit_cbx->findData(QString::number(r.databits)));
    ui.p4SerialStopbit_cbx->setCurrentIndex(ui.p4SerialStopbit_cbx->findData(QString::number(r.stopbits)));
    ui.p4SerialParity_cbx->setCurrentIndex(ui.p4SerialParity_cbx->findData(QString::number(r.parity)));

    // The model takes the table first and the widgets are drawn from it; writing to the widgets
    // directly would leave the two apart.
    channelRows.display(r.channelData);
    showChannelRows();
    partRead(ReadLedger::P4Serial, P4Rules::readValues(SerialTab, r));
    UserEdits::forget(channelRowWidgets());
    // The rows show the node's values with their signals held: what a row
    // that a switch of the port takes away gives back.
    for (const ChannelRow &w : channelWidgets) {
        for (QLineEdit *edit : {w.name, w.slaveId, w.address, w.quantity})
            UserEdits::noteShown(edit);
    }
    // A copy, taken before the user can touch the new rows. Later changes to the model do not
    // reach it, so the two can be compared to see whether the table was altered since the read.
    readChannelRows = channelRows.cache();
    noteShownNames();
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
        // The record counts channels from 1: index 1 is row 0. An index of 0 gives -1 and is
        // dropped with anything past the last row, because channelWidgets is indexed without a
        // check further down.
        const int row = r.index - 1;
        if (row < 0 || row >= P4ChannelRows::kRows)
            break;
        const bool valid = r.valid != 0;
        channelRows.showFetched(row, valid, int(decimalOr0(r.type)), decimalOr0(r.sign) != 0, r.value);
        showChannelRows();
        // The flash runs for a failed fetch as well; the mark is then disabled, which sets it
        // apart from a successful one.
        channelWidgets[size_t(row)].fetchFlag->setEnabled(valid);
        runFlash(channelFlash(row));
        break;
    }
    // Both answers carry the counter's state and value, so they are shown alike; only a read also
    // flashes the check mark.
    case CounterRead:
    case CounterClear:
        ui.p4GPIOCounterStart2_btn->setText(counterButtonText(r.counterState));
        ui.p4GPIOCounterKeepLast2_lineedit->setText(r.counterValue);
        if (r.readType == CounterRead)
            runFlash(flash(CounterFlash));
        setCounterButtonsEnabled(true);
        break;
    case CounterStartStop:
        // The state in the record is not used here: the text is flipped from what the button
        // shows. The counter value stays as last read, since this branch does not touch it.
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
    // A frame without a value in the result keeps the visibility it has; the pull frame is set for
    // every type.
    const Gpio2Frames f = gpio2Frames(index);
    ui.p4GPIOPower2_frame->setVisible(f.pull);
    if (f.status)
        ui.p4GPIOStatus2_frame->setVisible(*f.status);
    if (f.counterKeepLast)
        ui.p4GPIOCounterKeepLast2_frame->setVisible(*f.counterKeepLast);
    if (f.counterValue)
        ui.p4GPIOCounterValue2_frame->setVisible(*f.counterValue);
}

void P4Page::forgetDevice()
{
    // Back to the value the page starts with, so no tab counts as the one asked last.
    p4TabIndex = -1;
    p4Rs232PowerSupported = false;
    // A fresh model replaces the old table. The row widgets are not redrawn here apart from the
    // value fields below; openPage and the serial reads redraw them from the model.
    channelRows = P4ChannelRows();
    showingChannelRows = false;
    // The form's empty value fields, at the form's width.
    for (ChannelRow &row : channelWidgets) {
        // The pointer is null as long as the set-up step has not run, so a call before that does
        // nothing here.
        if (row.value)
            ValueField::show(row.value, QString());
    }
}
