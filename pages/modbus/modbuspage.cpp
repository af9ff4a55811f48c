/*
 * Runs the Modbus channel page: binds eight rows of form widgets, fills them from device reads,
 * follows edits and writes the table back. channelRowMaps mirrors the rows in use;
 * modbusChannelGetData() builds it from the widgets, and refreshModbusChannelRows() lays it back
 * into them. A table read shows the rows, refreshes them and then becomes the baseline that save()
 * merges the user's changes with. While quiet is above zero, widget signals don't rebuild the
 * list, and deletedChannelIndex carries the suffix of a deleted map into the refresh that follows.
 */
#include "modbuspage.h"

#include "dialogs/bytelimitvalidator.h"
#include "dialogs/message.h"
#include "dialogs/scrollintoview.h"
#include "dialogs/valuefield.h"
#include "link/devicetext.h"
#include "link/timingpolicy.h"
#include "pages/useredits.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSequentialAnimationGroup>
#include <QSignalBlocker>
#include <QToolButton>

using namespace ModbusChannels;

namespace {

const char kRedField[] =
    "background-color: rgb(255, 255, 255);border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";
const char kPollingField[] = "background-color: rgb(255, 255, 255);font-size:13px;font-family:'Arial'";
const char kRowField[] = "QLineEdit\n{\n\tborder: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\n"
                         "QLineEdit:disabled\n{\n\tbackground-color: rgb(240, 240, 240);\n}\n"
                         "QLineEdit:hover\n{\n\tborder: 1px solid rgb(58, 65, 70);\n}\n"
                         "QLineEdit:focus\n{\n\tborder: 1px solid rgb(94, 154, 234);\n}";

// The width of a type combo's drop-down list, wide enough for the longest type.
constexpr int kTypeListWidth = 280;

// The value fetch the page asks for.
constexpr int kReadChannelValue = 2;

// Row r's (1-based) name for a widget: row 1 carries no number in the names
// of its value widgets ("modbusChannelName_lineedit"), the other rows do
// ("modbusChannelName2_lineedit"); frames and buttons always do.
QString rowName(const char *stem, const char *end, int r, bool numberedInRowOne)
{
    const QString n = (r == 1 && !numberedInRowOne) ? QString() : QString::number(r);
    return QLatin1String(stem) + n + QLatin1String(end);
}

// Ends the program when the widget is missing or lies outside the page, so the pointers kept in
// channelRows are never null and the rest of the code uses them without a check.
template <typename T>
T *rowWidget(const FormIndex &form, QWidget *page, const QString &name)
{
    T *w = form.find<T>(name);
    if (!w || !page->isAncestorOf(w))
        qFatal("the channel page has no %s", qPrintable(name));
    return w;
}

} // namespace

ModbusChannelPage::ModbusChannelPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

void ModbusChannelPage::setUp(SetUpStep step)
{
    if (step != SerialBusPagesStep)
        return;
    // The rows must be collected first: rowEditWidgets() reads channelRows, which is empty until
    // then, and nothing would be watched.
    setupModbusChannelPage();
    watchPart(ReadLedger::ModbusChannels, ModbusChannels::sources());
    for (QWidget *w : rowEditWidgets()) {
        UserEdits::watch(w);
        UserEdits::keepWhenGone(w);
    }
}

// The fields whose edits count as a change of the table. rowsChanged() and keepRead() both go by
// this list, so a new editable field has to be added here for a save to notice it and a read to
// reset it. The fetched value is not among them.
QVector<QWidget *> ModbusChannelPage::rowEditWidgets() const
{
    QVector<QWidget *> out;
    for (const RowWidgets &row : channelRows)
        out << row.number << row.name << row.slaveId << row.address << row.quantity << row.type << row.sign
            << row.decimals;
    return out;
}

bool ModbusChannelPage::rowsChanged() const
{
    // Adding or deleting a row changes the table without the user touching one of the watched
    // fields, so it has a flag of its own.
    if (tableEdited)
        return true;
    for (const QWidget *w : rowEditWidgets()) {
        if (UserEdits::changed(w))
            return true;
    }
    return false;
}

// Rows have to be collected in order from 1: row r lands at index r - 1, the index the signal
// handlers capture and receiveValue() computes.
void ModbusChannelPage::collectRow(int r)
{
    QWidget *page = ui.page_8;
    const FormIndex &form = host.formIndex();
    RowWidgets row;
    row.frame = rowWidget<QFrame>(form, page, rowName("modbusChannel", "_frame", r, true));
    row.add = rowWidget<QToolButton>(form, page, rowName("modbusChannelAdd", "_btn", r, true));
    row.del = rowWidget<QToolButton>(form, page, rowName("modbusChannelDel", "_btn", r, true));
    row.number = rowWidget<QComboBox>(form, page, rowName("modbusChannelId", "_cbx", r, false));
    row.name = rowWidget<QLineEdit>(form, page, rowName("modbusChannelName", "_lineedit", r, false));
    row.slaveId = rowWidget<QLineEdit>(form, page, rowName("modbusChannelSlaveID", "_lineedit", r, false));
    // The form's own name ends in "_lineedt"; the lookup needs it letter for letter.
    row.address = rowWidget<QLineEdit>(form, page, rowName("modbusChannelAddr", "_lineedt", r, false));
    row.quantity = rowWidget<QLineEdit>(form, page, rowName("modbusChannelNum", "_lineedit", r, false));
    row.type = rowWidget<QComboBox>(form, page, rowName("modbusChannelType", "_cbx", r, false));
    row.sign = rowWidget<QCheckBox>(form, page, rowName("modbusChannelSign", "_cb", r, false));
    row.decimals = rowWidget<QLineEdit>(form, page, rowName("modbusChannelDp", "_lineedit", r, false));
    row.value = rowWidget<QLineEdit>(form, page, rowName("modbusChannelCurVal", "_lineedit", r, false));
    row.fetchFlag = rowWidget<QToolButton>(form, page, rowName("modbusChannelFetchFlag", "_btn", r, true));
    row.fetch = rowWidget<QPushButton>(form, page, rowName("modbusChannelFetch", "_btn", r, true));
    channelRows.append(row);
}

void ModbusChannelPage::setupModbusChannelPage()
{
    deletedChannelIndex = -1;
    channelRows.clear();
    for (int r = 1; r <= RowCount; ++r)
        collectRow(r);
    // Rows 9 to 16 are hidden and not collected, so no loop over channelRows reaches them.
    for (int r = RowCount + 1; r <= FormRowCount; ++r)
        rowWidget<QFrame>(host.formIndex(), ui.page_8, rowName("modbusChannel", "_frame", r, true))->hide();

    const QRegularExpression names(QStringLiteral("^[0-9a-zA-Z\\x{4e00}-\\x{9fa5}\\-_, ]+$"));
    // Slave IDs, addresses and quantities are whole numbers: a plus
    // would be taken at the key and refused by Save.
    const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    for (int i = 0; i < RowCount; ++i) {
        RowWidgets &row = channelRows[i];
        // The codes are attached by position, so the items in the form must stand in the order of
        // registerTypes. typeCode() and findData() work on these codes, not on the item texts.
        for (int t = 0; t < row.type->count() && t < 12; ++t)
            row.type->setItemData(t, registerTypes[t].code, Qt::UserRole);
        row.type->view()->setFixedWidth(kTypeListWidth);
        makeFlash(row);

        // Connected before the edited() handler of the same signal. Slots run in the order they
        // were connected, so the type rule has set the sign and decimal places by the time the row
        // is collected.
        connect(row.type, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, i] { typeChanged(i); });
        // The button's own row doesn't matter: addChannel() always opens the next row not shown.
        connect(row.add, &QToolButton::clicked, this, [this] { addChannel(); });
        connect(row.del, &QToolButton::clicked, this, [this, i] { deleteChannel(i); });
        connect(row.fetch, &QPushButton::clicked, this, [this, i] { fetchValue(i); });

        connect(row.number, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, i] { edited(NumberEdit, i); });
        for (QLineEdit *edit : {row.name, row.slaveId, row.address, row.quantity})
            connect(edit, &QLineEdit::textChanged, this, [this, i] { edited(OtherEdit, i); });
        connect(row.type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, i] { edited(TypeEdit, i); });
        // clicked comes only from the user, not from setChecked(), so a sign set by the type rule
        // doesn't start a rebuild of its own.
        connect(row.sign, &QCheckBox::clicked, this, [this, i] { edited(OtherEdit, i); });
        connect(row.decimals, &QLineEdit::textChanged, this, [this, i] { edited(OtherEdit, i); });

        row.name->setValidator(new ByteLimitValidator(names, DeviceText::kChannelNameBytes, row.name));
        for (QLineEdit *edit : {row.slaveId, row.address, row.quantity, row.decimals})
            edit->setValidator(new QRegularExpressionValidator(digits, edit));
    }
}

// Builds a row's fade in, hold and fade out once. startFlash() sets the durations before each run,
// so a changed timing takes effect without building this again. The group belongs to the page, the
// opacity effect to the flag button.
void ModbusChannelPage::makeFlash(RowWidgets &row)
{
    // At rest the flag is there but invisible.
    row.flagOpacity = new QGraphicsOpacityEffect(row.fetchFlag);
    row.flagOpacity->setOpacity(0);
    row.fetchFlag->setGraphicsEffect(row.flagOpacity);

    row.flash = new QParallelAnimationGroup(this);
    row.flash->setLoopCount(1);
    auto *steps = new QSequentialAnimationGroup(row.flash);
    row.fadeIn = new QPropertyAnimation(row.flagOpacity, "opacity", steps);
    row.fadeIn->setStartValue(0.0);
    row.fadeIn->setEndValue(1.0);
    steps->addAnimation(row.fadeIn);
    row.hold = steps->addPause(Timing::ms(Timing::FetchFlashHold));
    row.fadeOut = new QPropertyAnimation(row.flagOpacity, "opacity", steps);
    row.fadeOut->setStartValue(1.0);
    row.fadeOut->setEndValue(0.0);
    steps->addAnimation(row.fadeOut);
    row.flash->addAnimation(steps);
}

void ModbusChannelPage::startFlash(RowWidgets &row)
{
    // start() does nothing on a running animation, so without this stop a value that arrives
    // during a flash would get no flash of its own.
    row.flash->stop();
    row.fadeIn->setDuration(Timing::ms(Timing::FetchFlashFade));
    row.hold->setDuration(Timing::ms(Timing::FetchFlashHold));
    row.fadeOut->setDuration(Timing::ms(Timing::FetchFlashFade));
    row.flash->start();
}

// Takes the row number from 1, not the index; any number outside the collected rows gives null.
QParallelAnimationGroup *ModbusChannelPage::flashAnimation(int row) const
{
    return row >= 1 && row <= channelRows.size() ? channelRows.at(row - 1).flash : nullptr;
}

void ModbusChannelPage::applyProfile(const DeviceProfile &profile)
{
    if (profile.modbusChannelTable)
        hideRowsAfterFirst();
    // Only this model group has its quantity edits switched here: fixed at "1" for a LoRaWAN
    // gateway, editable for the others. Models of other groups keep the state the edits are in.
    if (profile.modelGroup == DeviceProfile::SerialGatewayGroup) {
        for (RowWidgets &row : channelRows) {
            row.quantity->setEnabled(!profile.lorawanGateway);
            if (profile.lorawanGateway)
                row.quantity->setText(QStringLiteral("1"));
        }
    }
}

// Hiding alone would not take a row out of use. isVisible() is also false for every row while the
// page is off screen, so the list and the refresh go by the frame's enabled state, and the two
// have to be switched together.
void ModbusChannelPage::hideRowsAfterFirst()
{
    for (int i = 1; i < channelRows.size(); ++i) {
        channelRows[i].frame->hide();
        channelRows[i].frame->setEnabled(false);
    }
}

// ---- The rows ----

void ModbusChannelPage::typeChanged(int r)
{
    RowWidgets &row = channelRows[r];
    // Without an item chosen, currentData() would read as 0 and pass for a coil; -1 leaves both
    // fields free instead.
    const int code = row.type->currentIndex() < 0 ? -1 : row.type->currentData().toInt();
    const TypeRule rule = typeRule(code);
    switch (rule.sign) {
    case TypeRule::SignOffFixed:
        row.sign->setEnabled(false);
        row.sign->setChecked(false);
        break;
    case TypeRule::SignOnFixed:
        row.sign->setEnabled(false);
        row.sign->setChecked(true);
        break;
    case TypeRule::SignFree:
        row.sign->setEnabled(true);
        break;
    }
    switch (rule.decimals) {
    case TypeRule::DecimalsOffCleared:
        row.decimals->setEnabled(false);
        row.decimals->clear();
        break;
    // Neither the text nor the enabled state is touched: a change from INT16 to Float leaves the
    // edit open with its number.
    case TypeRule::DecimalsKept:
        break;
    case TypeRule::DecimalsFree:
        row.decimals->setEnabled(true);
        break;
    }
}

// The gate between widget signals and the list. typeChanged() doesn't pass through it, so the type
// rule also runs while a refresh fills the rows.
void ModbusChannelPage::edited(Edit edit, int r)
{
    if (quiet > 0)
        return;
    modbusChannelGetData(edit, r);
}

// Keeps a type code the combo has no item for. If the device sends 12, the combo shows nothing and
// unlistedType holds 12, which goes back into the row's map; once the user picks an item, that
// item's code counts.
int ModbusChannelPage::typeCode(const RowWidgets &row)
{
    if (row.type->currentIndex() < 0 && row.unlistedType >= 0)
        return row.unlistedType;
    return row.type->currentData().toInt();
}

Row ModbusChannelPage::rowValues(const RowWidgets &row) const
{
    Row values;
    values.number = row.number->currentText();
    values.name = row.name->text();
    values.slaveId = row.slaveId->text();
    values.address = row.address->text();
    values.quantity = row.quantity->text();
    values.type = typeCode(row);
    values.sign = row.sign->isChecked();
    values.decimals = row.decimals->text();
    values.value = row.value->text();
    // The delete button's name is the row's identity in its map; deleteChannel() finds the map to
    // remove by it.
    values.frameId = row.del->objectName();
    return values;
}

// Rebuilds channelRowMaps from the widgets, after applying what a new type or number means for
// other fields. The index of a deleted map is dropped because the new list takes its suffixes
// afresh and has no gap to skip.
void ModbusChannelPage::modbusChannelGetData(Edit edit, int r)
{
    deletedChannelIndex = -1;
    // The rules below change widgets that run this again; the list is built
    // once, at the end.
    ++quiet;
    // Only a type edit sets the quantity. While a refresh sets the type, quiet keeps this from
    // running, so the quantity from the map stays.
    if (edit == TypeEdit && quantityRuleApplies(host.shared().lastDeviceInfo.productName)) {
        RowWidgets &row = channelRows[r];
        if (singleQuantityType(row.type->currentData().toInt())) {
            row.quantity->setEnabled(false);
            row.quantity->setText(QStringLiteral("1"));
        } else {
            row.quantity->setEnabled(true);
        }
    }
    if (edit == NumberEdit) {
        // The number chosen here leaves the other rows; the one it replaced
        // comes back to them only with the next refresh.
        const QString taken = channelRows[r].number->currentText();
        for (int i = 0; i < channelRows.size(); ++i) {
            if (i == r)
                continue;
            const int at = channelRows[i].number->findText(taken);
            if (at >= 0)
                channelRows[i].number->removeItem(at);
        }
    }
    --quiet;

    QVariantList maps;
    for (int i = 0; i < channelRows.size(); ++i) {
        const RowWidgets &row = channelRows[i];
        if (!row.frame->isEnabled())
            continue;
        // An empty table is an empty list, not a map of row 1 without a channel.
        if (i == 0 && !ui.mudbusbusChannelData1_widget->isEnabled())
            continue;
        // The row's index becomes the key suffix. refreshRows() counts suffixes from 0 over the
        // rows in use, so the two agree only as long as those rows are the leading ones.
        maps.append(rowMap(rowValues(row), i));
    }
    channelRowMaps = maps;
}

void ModbusChannelPage::clearRow(RowWidgets &row)
{
    row.number->clear();
    row.name->clear();
    row.slaveId->clear();
    row.address->clear();
    // The item of code 2, the type a fresh Row has. Its rule opens the sign box and the decimal
    // places again if the row was a coil before.
    row.type->setCurrentIndex(typeIndex(2));
    row.unlistedType = -1;
    // Set after the type: the rule for code 2 frees the box but leaves it checked, as a float type
    // had it.
    row.sign->setChecked(false);
    row.decimals->clear();
    // A row of no channel shows nothing of the one it showed before (a read
    // again, a channel the device freed): a LoRaWAN gateway's fixed single
    // register, and no value.
    const DeviceProfile &profile = host.profile();
    if (profile.modelGroup == DeviceProfile::SerialGatewayGroup && profile.lorawanGateway)
        row.quantity->setText(QStringLiteral("1"));
    else
        row.quantity->clear();
    ValueField::show(row.value, QString());
}

// Lays channelRowMaps into the rows. The widgets are filled under quiet, since the first setText()
// would otherwise rebuild the list from rows that are only half filled.
void ModbusChannelPage::refreshModbusChannelRows()
{
    ++quiet;
    QVector<bool> inUse;
    const bool tableShown = ui.mudbusbusChannelData1_widget->isEnabled();
    for (const RowWidgets &row : qAsConst(channelRows))
        inUse.append(tableShown && row.frame->isEnabled());
    const QVector<RefreshedRow> filled = refreshRows(channelRowMaps, inUse, deletedChannelIndex);
    for (int i = 0; i < channelRows.size(); ++i) {
        RowWidgets &row = channelRows[i];
        const RefreshedRow &f = filled.at(i);
        if (!f.inUse) {
            clearRow(row);
            continue;
        }
        row.number->clear();
        row.number->addItems(f.numbers);
        // A combo that gets its first items selects one by itself, so the index is set afterwards,
        // and also when it is -1 for a row without a number.
        row.number->setCurrentIndex(f.current);
        row.name->setText(f.row.name);
        row.slaveId->setText(f.row.slaveId);
        row.address->setText(f.row.address);
        row.quantity->setText(f.row.quantity);
        // The type rule runs here; the sign and decimal places of the map
        // are set after it and win.
        row.type->setCurrentIndex(row.type->findData(f.row.type));
        row.unlistedType = row.type->currentIndex() < 0 ? f.row.type : -1;
        row.sign->setChecked(f.row.sign);
        row.decimals->setText(f.row.decimals);
        ValueField::show(row.value, f.row.value);
    }
    --quiet;
    // The held names are looked up by the number each row shows, so this has to wait until the
    // number combos are filled.
    noteShownNames();
    // After a delete the maps still have a gap in their suffixes. This rebuild numbers them
    // without one and resets deletedChannelIndex, so that the next refresh skips nothing.
    modbusChannelGetData();
}

// Leaves the add button on the last shown row only: with three rows, the first two offer just
// delete and the third offers both.
void ModbusChannelPage::layoutModbusChannelRows()
{
    int shown = 0;
    for (RowWidgets &row : channelRows) {
        if (!row.frame->isVisible())
            continue;
        ++shown;
        row.add->hide();
        row.del->show();
    }
    // Off screen no row counts as visible, so there is no last row to find and no position to
    // measure; row 1 gets both buttons and the content keeps its size.
    if (shown == 0) {
        // The page is not on screen.
        channelRows[0].add->show();
        channelRows[0].del->show();
        return;
    }
    channelRows[shown - 1].add->show();
    channelRows[shown - 1].del->show();

    // The scroll range ends just below the Save button's frame.
    QWidget *content = ui.mudbusChannel_scrollAreaWidget;
    // Rows just shown or hidden move the Save frame only when the layout runs. Forcing it here
    // makes mapTo() below measure the new place and not the old one.
    if (QLayout *rows = ui.frame_20->parentWidget()->layout())
        rows->activate();
    const int bottom = ui.frame_20->mapTo(content, QPoint(0, ui.frame_20->height())).y();
    content->resize(content->width(), bottom);
}

// An empty table still has row 1's frame, with only the data part hidden, so the first channel
// brings that part back. Every further one opens the next hidden frame, and with all eight shown
// no row is added.
void ModbusChannelPage::addChannel()
{
    QWidget *firstData = ui.mudbusbusChannelData1_widget;
    QWidget *added = nullptr;
    if (!firstData->isVisible()) {
        firstData->show();
        firstData->setEnabled(true);
        added = firstData;
    } else {
        for (RowWidgets &row : channelRows) {
            if (!row.frame->isVisible()) {
                row.frame->show();
                row.frame->setEnabled(true);
                added = row.frame;
                break;
            }
        }
    }
    // The new row is where the user goes next: where the page scrolls, it
    // comes into view.
    if (added)
        ScrollIntoView::soon(added);
    layoutModbusChannelRows();
    // Collecting comes first, so the new row has a map when the refresh lays the list out. The
    // refresh then offers it only the numbers no other row shows, and gives all rows back a number
    // that an earlier choice had replaced.
    modbusChannelGetData();
    refreshModbusChannelRows();
    tableEdited = true;
}

void ModbusChannelPage::deleteChannel(int r)
{
    auto *box = new Message(host.hostWindow(), tr("Attention"), tr("Do you want to delete this channel?"),
                            MESSAGE_NOTICE, MESSAGE_BUTTONS_OK_CANCEL);
    if (box->exec() != 1)
        return;

    // The frame that goes is the last one shown, not the one clicked; the maps move up instead.
    // Deleting row 2 of 3 hides frame 3, and row 2 then shows the former third channel. Row 1's
    // frame stays, so deleting the only channel hides its data part.
    bool hidden = false;
    for (int i = channelRows.size() - 1; i >= 1; --i) {
        if (channelRows[i].frame->isVisible()) {
            channelRows[i].frame->hide();
            channelRows[i].frame->setEnabled(false);
            hidden = true;
            break;
        }
    }
    if (!hidden) {
        ui.mudbusbusChannelData1_widget->hide();
        ui.mudbusbusChannelData1_widget->setEnabled(false);
    }
    // From here to the refresh the list is ahead of the widgets. A modbusChannelGetData() in
    // between would collect the deleted channel again from its row, lose the last one, whose frame
    // is now disabled, and reset the index the refresh needs.
    deletedChannelIndex = removeRowMap(channelRowMaps, channelRows[r].del->objectName());
    layoutModbusChannelRows();
    refreshModbusChannelRows();
    tableEdited = true;
}

// ---- Reading, fetching and saving ----

void ModbusChannelPage::openPage()
{
    ui.upTo8Channels_label_3->setText(QStringLiteral("Up to 8 channels"));
    const DeviceProfile &profile = host.profile();
    // On a cloud model in this mode the page is not opened and no read is sent; the user gets only
    // the notice.
    if (profile.deviceApplicationMode == CLOUD_MODE_IOT_CLOUD && profile.cloudModel) {
        auto *box = new Message(host.hostWindow(), tr("Attention"),
                                tr("You have enabled Cloud Mode, now you can only configure your device on IoT Cloud."),
                                MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }
    // receiveTable() shows the rows it needs but hides no frame. Without going back to one row
    // here, a shorter table would leave rows of the earlier one in use.
    hideRowsAfterFirst();
    host.openMenuPage(5, QStringLiteral("channel_frame"));
    host.showBusy(true);
    // Brings the list in line with the rows just taken out of use, before the answer replaces it.
    modbusChannelGetData();
    host.beginRead();
    host.sendRequest(ACCESS_READ_CHANNELS, {QVariantMap{{QStringLiteral("closeWaitPage"), true}}});
}

void ModbusChannelPage::receiveChannels(const GET_CHANNEL_MUDBUS &record)
{
    // Both kinds of answer arrive in the same record type; the mark tells a single fetched channel
    // from the whole table.
    if (record.readMode == SINGLE_READ_MARK)
        receiveValue(record);
    else
        receiveTable(record);
}

void ModbusChannelPage::receiveTable(const GET_CHANNEL_MUDBUS &record)
{
    ui.executionInterval_lineedit->setText(QString::number(record.executionInterval));
    ui.maxRespTime_lineedit->setText(QString::number(record.maxRespTime));
    ui.maxRetryTimes_lineedit->setText(QString::number(record.maxRetryTime));
    channelRowMaps = record.channelData;

    if (channelRowMaps.isEmpty()) {
        channelRows[0].add->show();
        channelRows[0].del->show();
        ui.mudbusbusChannelData1_widget->hide();
        ui.mudbusbusChannelData1_widget->setEnabled(false);
        // clearRow() changes watched fields, so the rows are emptied under quiet and the list is
        // built once afterwards.
        ++quiet;
        for (RowWidgets &row : channelRows) {
            clearRow(row);
            row.number->addItems(channelNumbers());
            row.number->setCurrentIndex(-1);
        }
        --quiet;
        modbusChannelGetData();
        keepRead(record);
        endConnectionStep();
        return;
    }

    // Maps beyond the eighth get no row, and the rebuild at the end of the refresh drops them from
    // channelRowMaps. keepRead() still gets the record with all of them.
    const int n = qMin(channelRowMaps.size(), int(RowCount));
    ui.mudbusbusChannelData1_widget->show();
    ui.mudbusbusChannelData1_widget->setEnabled(true);
    for (int i = 0; i < n; ++i) {
        channelRows[i].frame->show();
        channelRows[i].frame->setEnabled(true);
    }
    layoutModbusChannelRows();
    refreshModbusChannelRows();

    // Taken from the widgets after the refresh, so the entries carry the numbers the rows really
    // show; a row whose number was a duplicate has an empty one.
    QVector<ChannelEntry> inUse;
    for (const RowWidgets &row : qAsConst(channelRows)) {
        if (row.frame->isEnabled())
            inUse.append(entryOf(row));
    }
    fillCommandChannels(inUse);
    // Kept for writeEnded(), which falls back to these channels when a save doesn't get through.
    readChannels = inUse;
    const QString names = channelNamesText(inUse);
    ui.channelNameStatus_label->setText(names);
    ui.channelNameStatus_label_2->setText(names);
    host.showActionStatus(QStringLiteral("Success"));
    keepRead(record);
    endConnectionStep();
}

// Makes the record the state that later edits are measured against. It runs after the rows are
// filled, so that the change marks it drops include any the filling itself left.
void ModbusChannelPage::keepRead(const GET_CHANNEL_MUDBUS &record)
{
    partRead(ReadLedger::ModbusChannels, ModbusChannels::readValues(record));
    UserEdits::forget(rowEditWidgets());
    tableEdited = false;
    // The refresh noted the names while the previous read was still the baseline; they are noted
    // again now that this one is.
    noteShownNames();
}

// Hands each name edit the name the last read holds for its channel. The lookup goes by the number
// shown, not by the row's position, since a delete moves channels to other rows.
void ModbusChannelPage::noteShownNames()
{
    const QVariantList read =
        host.shared().readBaseline.values(ReadLedger::ModbusChannels).value(QStringLiteral("channelData")).toList();
    for (const RowWidgets &row : qAsConst(channelRows)) {
        ByteLimitValidator::noteShown(
            row.name, ReadBaseline::heldRowText(read, row.number->currentText().toLongLong(), QStringLiteral("name")));
    }
}

void ModbusChannelPage::receiveValue(const GET_CHANNEL_MUDBUS &record)
{
    if (record.readType != kReadChannelValue)
        return;
    // The index counts rows from 1, as fetchValue() sent it; anything outside the collected rows
    // is dropped before it is used as a position.
    if (record.index < 1 || record.index > channelRows.size())
        return;
    RowWidgets &row = channelRows[record.index - 1];
    // Only a valid answer changes the row's settings; otherwise the value alone is emptied and
    // type, sign, quantity and decimal places stay.
    if (record.valid != 0) {
        // Through the row's own signals: the type rule and the rebuild run
        // as for a user's edit; the record's sign, quantity and decimal
        // places come after the type and win.
        row.type->setCurrentIndex(typeIndex(record.type.toInt()));
        row.sign->setChecked(record.sign.toInt() != 0);
        // Two registers read as "1234,1018": the whole value, not its start.
        ValueField::show(row.value, record.value);
        row.quantity->setText(record.quantity);
        row.decimals->setText(record.dp);
    } else {
        ValueField::show(row.value, QString());
    }
    // The flag flashes for both results; its enabled state is what tells a fetched value from a
    // failed fetch.
    row.fetchFlag->setEnabled(record.valid != 0);
    startFlash(row);
    // The value and the sign are not watched; the list follows them here.
    modbusChannelGetData();
}

// "index" is the row's place, by which receiveValue() finds the row again. "name" carries the
// chosen channel number as text, not the channel's name.
void ModbusChannelPage::fetchValue(int r)
{
    QVariantMap request;
    request.insert(QStringLiteral("readType"), kReadChannelValue);
    request.insert(QStringLiteral("index"), r + 1);
    request.insert(QStringLiteral("name"), channelRows[r].number->currentText());
    host.beginRead();
    host.sendRequest(ACCESS_READ_CHANNEL_VALUE, {request});
}

// Checks first and sends last: each failed check returns before the list is collected or a request
// built. Polling settings come before the rows, so while one of them fails, no row is checked or
// marked.
void ModbusChannelPage::save()
{
    // Without a read there is no baseline, and the merge below would have nothing to take the
    // untouched values from.
    if (unread(ReadLedger::ModbusChannels))
        return;
    // Takes away the red marks of the save before; otherwise a field corrected since would stay
    // red.
    const QString rowStyle = QLatin1String(kRowField);
    for (RowWidgets &row : channelRows) {
        row.number->setStyleSheet(rowStyle);
        for (QLineEdit *edit : {row.name, row.slaveId, row.address, row.quantity, row.decimals})
            edit->setStyleSheet(rowStyle);
    }
    // In the order of PollingField: firstPollingFailure() returns a position that is used to index
    // this array.
    QLineEdit *const polling[PollingFieldCount] = {ui.executionInterval_lineedit, ui.maxRespTime_lineedit,
                                                   ui.maxRetryTimes_lineedit};
    for (QLineEdit *edit : polling)
        edit->setStyleSheet(QLatin1String(kPollingField));

    // Only what the user changed is checked; the rest goes back as read.
    QVector<bool> unchanged;
    for (QLineEdit *edit : polling)
        unchanged.append(!userChanged(edit->objectName()));
    const int pollingFailure =
        firstPollingFailure(polling[0]->text(), polling[1]->text(), polling[2]->text(), unchanged);
    if (pollingFailure >= 0) {
        polling[pollingFailure]->setStyleSheet(QLatin1String(kRedField));
        const QString notice = explainedNotice(pollingMessage(pollingFailure), polling[pollingFailure]->objectName());
        auto *box = new Message(host.hostWindow(), tr("Attention"), notice, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }

    // Every shown field is checked once the user changed the table; the
    // message names the last failure.
    RowError last = NoRowError;
    QString lastField;
    // Asked once and used twice: it decides whether the rows are checked and, further down,
    // whether they are sent as changed. Rows that were not checked therefore go back as read.
    const bool checkRows = rowsChanged();
    for (RowWidgets &row : channelRows) {
        if (!checkRows)
            break;
        // Visibility leaves out the rows not in use. The decimal places must also be enabled: for
        // a coil they are cleared and closed, and the empty text would fail its range.
        const struct {
            QWidget *widget;
            RowField field;
            QString text;
            bool checked;
        } fields[] = {
            {row.number, ChannelNumberField, row.number->currentText(), row.number->isVisible()},
            {row.name, NameField, row.name->text(), row.name->isVisible()},
            {row.slaveId, SlaveIdField, row.slaveId->text(), row.slaveId->isVisible()},
            {row.address, AddressField, row.address->text(), row.address->isVisible()},
            {row.quantity, QuantityField, row.quantity->text(), row.quantity->isVisible()},
            {row.decimals, DecimalsField, row.decimals->text(), row.decimals->isVisible() && row.decimals->isEnabled()},
        };
        for (const auto &f : fields) {
            if (!f.checked)
                continue;
            const RowError error = rowFieldError(f.field, f.text);
            if (error == NoRowError)
                continue;
            f.widget->setStyleSheet(QLatin1String(kRedField));
            last = error;
            lastField = f.widget->objectName();
        }
    }
    if (last != NoRowError) {
        auto *box = new Message(host.hostWindow(), tr("Attention"), explainedNotice(rowErrorMessage(last), lastField),
                                MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }

    if (refusedByDevice())
        return;
    // Collects the widgets once more, so that the request is built from what the rows show at this
    // moment.
    modbusChannelGetData();
    QVariantMap request;
    request.insert(QStringLiteral("executionInterval"), polling[0]->text().trimmed());
    request.insert(QStringLiteral("maxRespTime"), polling[1]->text().trimmed());
    request.insert(QStringLiteral("maxRetryTime"), polling[2]->text().trimmed());
    // A name the user left as shown goes back as the device holds it.
    request.insert(QStringLiteral("channelData"),
                   ReadBaseline::withHeldRowTexts(channelRowMaps,
                                                  host.shared().readBaseline.values(ReadLedger::ModbusChannels)
                                                      .value(QStringLiteral("channelData")).toList(),
                                                  QStringLiteral("name")));
    // A table the user did not change goes back as the device holds it.
    QSet<QString> changed = changedKeys(ReadLedger::ModbusChannels);
    // changedKeys() works from sources(), which names only the polling edits; a change in the rows
    // has to be added by hand.
    if (checkRows)
        changed.insert(QStringLiteral("channelData"));
    request = host.shared().readBaseline.merged(ReadLedger::ModbusChannels, ACCESS_WRITE_CHANNELS, request, changed);

    QVector<ChannelEntry> shown;
    for (const RowWidgets &row : qAsConst(channelRows)) {
        if (row.slaveId->isVisible())
            shown.append(entryOf(row));
    }
    // The command editor gets the new channels before the write has ended; writeEnded() takes them
    // back if it fails.
    fillCommandChannels(shown);

    host.showBusy(true);
    host.sendRequest(ACCESS_WRITE_CHANNELS, {request}, [this](RequestEnd end) { writeEnded(end); });
}

// The name is trimmed as in rowMap(), so the command editor lists it the way it is sent to the
// device.
ChannelEntry ModbusChannelPage::entryOf(const RowWidgets &row) const
{
    ChannelEntry entry;
    entry.name = row.name->text().trimmed();
    entry.number = row.number->currentText();
    entry.type = typeCode(row);
    return entry;
}

// One entry for each of the eight rows, in use or not, so entry i belongs to row i + 1; rows not
// in use give empty names and numbers.
QVector<ChannelEntry> ModbusChannelPage::channelEntries() const
{
    QVector<ChannelEntry> entries;
    for (const RowWidgets &row : channelRows)
        entries.append(entryOf(row));
    return entries;
}

// Refilling drops the user's choice in the combo: after clear(), the first item added becomes the
// current one.
void ModbusChannelPage::fillCommandChannels(const QVector<ChannelEntry> &channels)
{
    QComboBox *combo = ui.mudbusChannelStatus_cbx;
    combo->clear();
    for (const ComboEntry &entry : comboEntries(channels))
        combo->addItem(entry.text, entry.data);
}

void ModbusChannelPage::endConnectionStep()
{
    // After connecting to a serial gateway its table is the last read.
    if (!host.connectionState().deviceConnected)
        return;
    // Lowering the flag makes this step happen once for a connection; later reads of the table
    // return above.
    host.setDeviceConnected(false);
    host.showBusy(false);
}

// After a good end the channels save() filled in stay. On Closing the combo is left alone as well,
// though the write did not end as Done.
void ModbusChannelPage::writeEnded(RequestEnd end)
{
    // The editor offers no channel the device did not take.
    if (end != RequestEnd::Done && end != RequestEnd::Closing)
        fillCommandChannels(readChannels);
}

// Drops what belongs to the device just left. A tableEdited carried over would make the next
// device's untouched rows count as changed, and old readChannels could return to the command
// editor after a failed write.
void ModbusChannelPage::forgetDevice()
{
    tableEdited = false;
    channelRowMaps.clear();
    readChannels.clear();
    deletedChannelIndex = -1;
    // The form's empty value fields, at the form's width.
    for (RowWidgets &row : channelRows)
        ValueField::show(row.value, QString());
}
