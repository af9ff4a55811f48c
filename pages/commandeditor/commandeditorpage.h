#pragma once

// The command editor (stacked page 7, page): one if/then command of the
// command list page's table, its condition side and its three action rows,
// opened from the table's Edit column and left by Save or Cancel. The page
// also answers the Command menu entry and the table's Delete column. It
// never talks to the device: the list page writes the commands.

#include "pages/commandeditor/core/editorlists.h"
#include "pages/commandeditor/core/editorsnapshot.h"
#include "pages/page.h"

#include <QHash>
#include <QVector>
#include <QModelIndex>
#include <QPair>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <functional>

class CommandsPage;
class QComboBox;
class QLineEdit;
class QTextEdit;
class QWidget;

class CommandEditorPage : public Page
{
    Q_OBJECT

public:
    CommandEditorPage(Ui_korvenaMain &ui, PageHost &host, CommandsPage &commands, QObject *parent);

    void setUp(SetUpStep step) override;
    void applyProfile(const DeviceProfile &profile) override;
    void forgetDevice() override;

    // ---- Flow ----
    // on_setting_btn_clicked: the command list, read from the device on the
    // first visit of the run; refused while the device is in cloud mode.
    void openCommandList();
    // on_tableView_clicked: Edit (column 2) opens the row, Delete (column 3)
    // clears it after the question.
    void tableClicked(const QModelIndex &index);
    void save();
    void cancel();

    // ---- Condition side ----
    void conditionChanged();
    void triggerChanged();
    void analogComparisonChanged(int index);
    void channelComparisonChanged();
    void channelChanged();
    void lockoutStateChanged(int state);
    void analogLockoutStateChanged(int state);
    void modbusLockoutClicked(bool checked);
    void dayChanged(const QString &dayText);
    void timeChanged();

    // ---- Action side ----
    void actionChanged(int row);
    void levelChanged(int row, int index);
    void addSecondRow();
    void addThirdRow();
    void deleteSecondRow();
    void deleteThirdRow();
    // Rebuilds the three action lists from the device's features.
    void initThenCbx();

    // Where the channel condition learns the Modbus channel page's rows
    // (name, channel number, data type) to offer a channel's comparisons;
    // the window sets it. A channel no row names (renamed on the channel
    // page since the list was filled) has its number stand for its type.
    using ChannelSource = std::function<QVector<EditorLists::ChannelRow>()>;
    void setChannelSource(ChannelSource source) { channelSource = std::move(source); }

    int editedRow() const { return editedCommandRow; }
    // The editor's widgets as Save reads them.
    EditorSnapshot snapshot() const;

private:
    // The widgets of action row 1, 2 or 3, from the form.
    struct ActionRow {
        QWidget *delayFrame, *durationFrame, *highFrame, *lowFrame, *waveformFrame;
        QLineEdit *delay, *duration, *high, *low, *waveform;
        QComboBox *delayUnit, *durationUnit;
    };
    ActionRow actionRow(int row) const;
    void openRow(int row);
    void deleteRow(int row);
    void resetCommandEditor();
    void loadCommandIntoEditor(int row);
    void loadActionRow(int row, const QVariantMap &action, const QVariantMap &outputUnits);
    void fillLockout(int kind, const QVariantMap &condition);
    void refillTriggers();
    void showNotice(const QString &text);

    QComboBox *actionCombo(int row) const;
    QComboBox *levelCombo(int row) const;
    int actionCode(int row) const;
    void removeMessageActions(int row);
    void offerMessageActions(int row);
    void placeRowButtons(int row, int stackPage);
    // The Modbus channel page's rows as the condition side reads them: the
    // one call of the channel source.
    QVector<EditorLists::ChannelRow> modbusChannelRows() const;
    void filterText(QTextEdit *edit);
    // Shows a stored command's value whole in a line edit.
    void putStored(QLineEdit *edit, const QString &text);
    // Shows a stored command's text whole, past the typing filter.
    void showDeviceText(QTextEdit *edit, const QString &text);

    CommandsPage &commands;
    ChannelSource channelSource;
    int editedCommandRow = 0;
    bool firstCommandListOpen = true;
    // While the action lists change, their rules do not run (no rule inside
    // another); the level combos keep reporting.
    bool actionRulesSuspended = false;
    bool filteringText = false;
    bool profileApplied = false;
    DeviceProfile listsProfile;
    // The lengths the form gives the editor's fields.
    QHash<const QLineEdit *, int> formLengths;
    // What the editor showed of the stored command, per edit: the text
    // shown and the command's own text. Save reads a field that still
    // shows it as unedited.
    QHash<const QWidget *, QPair<QString, QString>> storedTexts;
    // The unit combo of each time edit (resolved at set-up), and the unit
    // each showed once the command was loaded.
    QHash<const QWidget *, QComboBox *> unitCombos;
    QHash<const QWidget *, int> storedUnits;
    // EditorSnapshot::fieldNames(), resolved once at set-up.
    QVector<QPair<QString, QWidget *>> snapshotWidgets;
};
