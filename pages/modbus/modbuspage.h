#pragma once

// The Modbus channel page (stacked page 5, page_8) of the serial gateways:
// up to eight channel rows that the controller polls as Modbus master, the
// three polling settings above them and the Save button below. The page owns
// the rows and the list of row maps that mirrors them (the form in which the
// table is read, edited and sent); it reads the table (kind 21), fetches one
// channel's live value (kind 22) and writes the table (kind 20). Every table
// read also refills the command editor's channel combo and the status page's
// channel-name labels.
//
// Row states: a row is in use while its frame is enabled; the rows in use are
// always rows 1 to n. Row 1's frame is never hidden: an empty table hides
// and disables row 1's data part instead, leaving its add and delete buttons.

#include "core/requestledger.h"
#include "pages/modbus/core/modbuschannels.h"
#include "pages/page.h"
#include "worker/records.h"

#include <QVariantList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGraphicsOpacityEffect;
class QLineEdit;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QPauseAnimation;
class QPushButton;
class QToolButton;

class ModbusChannelPage : public Page
{
    Q_OBJECT

public:
    ModbusChannelPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    // A controller with a channel table: rows 2 to 8 hidden until its table
    // arrives; a LoRaWAN serial gateway: every quantity fixed at "1".
    void applyProfile(const DeviceProfile &profile) override;
    void forgetDevice() override;

    // on_channel_btn_clicked: opens the page and reads the table, unless the
    // controller is in the cloud mode, which only says so.
    void openPage();
    // onRecvMudbusChannelStatus: a table read, or one fetched channel value.
    void receiveChannels(const GET_CHANNEL_MUDBUS &record);
    // on_modbusChannelSave_btn_clicked: checks the polling settings and the
    // shown rows, then writes the table.
    void save();

    // The eight rows as the command editor reads them (name, channel-number
    // text, register type code), in row order.
    QVector<ModbusChannels::ChannelEntry> channelEntries() const;

    // The list of row maps and the position of the map the last delete
    // removed (-1 at all other times).
    const QVariantList &rowMaps() const { return channelRowMaps; }
    int deletedIndex() const { return deletedChannelIndex; }
    // Row r's (1 to 8) flash animation.
    QParallelAnimationGroup *flashAnimation(int row) const;

private:
    // The end of a table write: one that did not end well leaves the command
    // editor's channel list as the device's last read table gave it.
    void writeEnded(RequestEnd end);
    // Every row widget a user edits the table with, and whether the user
    // changed the table (a row's field, or a row added or deleted) since it
    // was read.
    QVector<QWidget *> rowEditWidgets() const;
    bool rowsChanged() const;
    // A table read: what the save sends for everything the user leaves.
    void keepRead(const GET_CHANNEL_MUDBUS &record);
    bool tableEdited = false;

    struct RowWidgets {
        QFrame *frame = nullptr;
        QToolButton *add = nullptr;
        QToolButton *del = nullptr;
        QComboBox *number = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *slaveId = nullptr;
        QLineEdit *address = nullptr;
        QLineEdit *quantity = nullptr;
        QComboBox *type = nullptr;
        QCheckBox *sign = nullptr;
        QLineEdit *decimals = nullptr;
        QLineEdit *value = nullptr;
        QToolButton *fetchFlag = nullptr;
        QPushButton *fetch = nullptr;
        QGraphicsOpacityEffect *flagOpacity = nullptr;
        QParallelAnimationGroup *flash = nullptr;
        QPropertyAnimation *fadeIn = nullptr;
        QPauseAnimation *hold = nullptr;
        QPropertyAnimation *fadeOut = nullptr;
        // A register type the device holds that the type combo does not
        // list (-1: none); sent back as it was until the user picks one.
        int unlistedType = -1;
    };
    // The type code a row sends: the combo's pick, else the device's own.
    static int typeCode(const RowWidgets &row);
    // Which of a row's watched widgets changed.
    enum Edit { NoEdit, NumberEdit, TypeEdit, OtherEdit };

    void setupModbusChannelPage();
    void collectRow(int r);
    void makeFlash(RowWidgets &row);
    void startFlash(RowWidgets &row);

    // onModbusChannelTypeCbxChange: the row's sign box and decimal places
    // follow its register type.
    void typeChanged(int r);
    // An edit of a watched widget of row r (0-based) runs the rebuild.
    void edited(Edit edit, int r);
    // modbusChannelGetData: the list rebuilt from the rows in use; the
    // channel number chosen in row r is taken from the other rows, and on a
    // "4487" model a new type sets row r's quantity rule.
    void modbusChannelGetData(Edit edit = NoEdit, int r = -1);
    // refreshModbusChannelRows: the rows filled from the list, then the
    // rebuild.
    void refreshModbusChannelRows();
    // The name edits' validators take the names as shown, with what the
    // device holds of each row's channel (a name in its own encoding).
    void noteShownNames();
    // layoutModbusChannelRows: the add and delete buttons of the shown rows
    // and the scroll range.
    void layoutModbusChannelRows();
    void addChannel();
    void deleteChannel(int r);
    void fetchValue(int r);

    void receiveTable(const GET_CHANNEL_MUDBUS &record);
    void receiveValue(const GET_CHANNEL_MUDBUS &record);
    // Clears row r as the refresh clears a row that is not in use.
    void clearRow(RowWidgets &row);
    void hideRowsAfterFirst();
    void fillCommandChannels(const QVector<ModbusChannels::ChannelEntry> &channels);
    ModbusChannels::Row rowValues(const RowWidgets &row) const;
    ModbusChannels::ChannelEntry entryOf(const RowWidgets &row) const;
    void endConnectionStep();

    QVector<RowWidgets> channelRows;
    QVariantList channelRowMaps;
    int deletedChannelIndex = -1;
    // Above 0 while the page fills the rows itself: their edit signals do not
    // run the rebuild (the type rule still runs).
    int quiet = 0;
    // The channels of the table as last read from the device.
    QVector<ModbusChannels::ChannelEntry> readChannels;
};
