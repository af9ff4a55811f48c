// The RK44-P4 Serial tab: the layouts its type, power and enable boxes
// switch, and the channel rows, which show P4ChannelRows and hand it every
// change the user makes.

#include "pages/p4/p4page.h"

#include "pages/p4/core/p4rules.h"
#include "pages/p4/p4styles.h"
#include "pages/pagehost.h"
#include "core/readbaseline.h"
#include "dialogs/bytelimitvalidator.h"
#include "dialogs/scrollintoview.h"
#include "dialogs/valuefield.h"
#include "ui_korvenaMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

using namespace P4Rules;
using namespace P4Styles;

namespace {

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

void P4Page::serialTypeChanged(int index)
{
    const std::optional<SerialLayout> layout =
        serialLayout(index, p4Rs232PowerSupported, ui.p4Rs485Bridge_cb->isChecked());
    if (!layout)
        return;
    ui.p4SerialPower_frame->setVisible(layout->powerFrame);
    // The power output's time follows the type: RS232 has none.
    serialPowerClicked(ui.p4SerialPower_cb->isChecked());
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
    // The rows first, outside the rows' own showing. A name typed into a
    // row that goes off stays there, greyed, and is the user's again once
    // the port is on (UserEdits::keepTypedWhileOff); the save sends the
    // table as read meanwhile.
    for (int r = 0; r < P4ChannelRows::kRows; ++r)
        channelWidgets[size_t(r)].frame->setEnabled(checked && (r == 0 || channelRows.inUse(r)));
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
        ValueField::show(w.value, row.value);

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
    noteShownNames();
}

void P4Page::noteShownNames()
{
    // The names as the node holds them (their bytes, as the read kept
    // them), not as the rows show them: a name another program wrote in
    // Latin-1 is counted in Latin-1, as its save sends it.
    const QVariantList read =
        host.shared().readBaseline.values(ReadLedger::P4Serial).value(QStringLiteral("channelData")).toList();
    for (int r = 0; r < P4ChannelRows::kRows; ++r) {
        const ChannelRow &w = channelWidgets[size_t(r)];
        const QVariant held = ReadBaseline::heldRowText(read, w.id->currentText().toLongLong(), QStringLiteral("name"));
        ByteLimitValidator::noteShown(w.name, held);
    }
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
    // The new row is where the user goes next: where the page scrolls, it
    // comes into view.
    for (int r = int(channelWidgets.size()) - 1; r >= 0; --r) {
        if (channelRows.inUse(r)) {
            ScrollIntoView::soon(channelWidgets[size_t(r)].frame);
            break;
        }
    }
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
        QString marked;
        if (failure->mark) {
            QLineEdit *const edits[] = {w.name, w.slaveId, w.address, w.quantity};
            edits[int(*failure->mark)]->setStyleSheet(QLatin1String(kRowErrorStyle));
            marked = edits[int(*failure->mark)]->objectName();
        }
        attention(explainedNotice(failure->message, marked));
        return;
    }
    host.beginRead();
    host.sendRequest(ACCESS_READ_P4_ITEM, {fetchMap(in)});
}

