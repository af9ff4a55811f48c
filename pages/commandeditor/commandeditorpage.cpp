/*
 * Shows one stored command, a condition with up to three actions, in a form and puts the edited
 * command back into the commands page's list. A click in the table picks the row; the form is
 * reset, then loaded from the row's map, and a save reads the widgets into a snapshot, checks it
 * and builds a new map. Handlers for the condition, trigger, channel and action combos decide what
 * is shown and what other combos offer, so a load sets those combos before the values that depend
 * on them. Values that came from a command are remembered beside their edits, which lets a save
 * tell untouched fields from typed ones. Two flags hold back the action rules and the text filter
 * while the code itself fills the widgets.
 */
#include "pages/commandeditor/commandeditorpage.h"

#include "core/fieldcaptions.h"
#include "ui_korvenaMain.h"

#include "core/shellformat.h"
#include "dialogs/message.h"
#include "dialogs/settingsnotice.h"
#include "link/settingsfile.h"
#include "pages/commandeditor/core/editorfields.h"
#include "pages/commandeditor/core/editorsave.h"
#include "pages/commands/commandspage.h"
#include "pages/commands/core/commandmap.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "worker/records.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTimeZone>
#include <QToolButton>

using namespace EditorLists;

namespace {

// Both are indexes into stackedWidget and have to follow the order of its pages in the form.
constexpr int ListPage = 6;
constexpr int EditorPage = 7;

const char kLineEditStyle[] = "QLineEdit\n{\n\tbackground-color:#ffffff;\n\tborder: 1px solid #a1a1a1;"
                              "font-size:13px;font-family:'Arial'\n}\n\nQLineEdit:hover\n{\n\tborder: 1px solid "
                              "rgb(58, 65, 70);\n}\nQLineEdit:focus\n{\n\t border: 1px solid rgb(94, 154, 234);\n}";
const char kTextEditStyle[] = "QTextEdit\n{\n    border: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\n"
                              "QTextEdit:!enabled {\n\tbackground: rgb(240, 240, 240);\n}\nQTextEdit:hover\n{\n"
                              "        border: 1px solid rgb(58, 65, 70);\n}\nQTextEdit:focus\n{\n        border: 1px "
                              "solid rgb(94, 154, 234);\n}";

// The stack pages of an action row.
enum RowPage { EmptyRowPage = 0, MessageRowPage = 1, OutputRowPage = 2 };

// Where a row's buttons stand for each of its pages: the add button's left
// edge (the delete button stands 35 to its right) and each row's top.
int addButtonLeft(int stackPage)
{
    switch (stackPage) {
    case MessageRowPage:
        return 790;
    case OutputRowPage:
        return 610;
    default:
        return 285;
    }
}
// Indexed by row - 1, as rows count from 1 on the action side.
const int kRowTop[] = {130, 220, 310};

int unitIndex(const QVariant &value)
{
    // A unit the combos do not list shows the time in seconds.
    const int unit = value.toInt();
    // An absent or non-numeric value reads as 0 through toInt() and is shown in seconds too, just
    // as 3 or -1 is.
    return unit >= 0 && unit <= 2 ? unit : 0;
}

QString shownTime(const QVariant &ms, int unit)
{
    return ShellFormat::formatTime(Commands::timeText(ms), unit);
}

bool zeroTime(const QVariant &ms)
{
    // A text that is not a whole number, the empty one included, gives 0 here and counts as no
    // time.
    return Commands::timeText(ms).toLongLong() == 0;
}

void fillItems(QComboBox *combo, const Items &items)
{
    // Clearing leaves no current item and the first one added becomes current, each with a signal.
    // Callers that fill the action combos therefore suspend the action rules first.
    combo->clear();
    for (const Item &item : items)
        combo->addItem(item.text, item.code);
}

void removeText(QComboBox *combo, const QString &text)
{
    // A missing text is no error. Removing the current item makes the combo choose a neighbour and
    // signal the change, so callers that care where it lands move it beforehand.
    const int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at >= 0)
        combo->removeItem(at);
}

} // namespace

CommandEditorPage::CommandEditorPage(Ui_korvenaMain &ui, PageHost &host, CommandsPage &commands, QObject *parent)
    : Page(ui, host, parent), commands(commands)
{
}

void CommandEditorPage::setUp(SetUpStep step)
{
    // The work below must run once: a second pass would connect the filter again and list every
    // snapshot widget twice.
    if (step != TextEditsStep)
        return;
    for (QTextEdit *edit : {ui.ifContain_textedit, ui.thenContent1_textedit, ui.thenContent2_textedit,
                            ui.thenContent3_textedit}) {
        // Pasted text comes in without formatting, so what the edit shows is what filterText() and
        // snapshot() read.
        edit->setAcceptRichText(false);
        connect(edit, &QTextEdit::textChanged, this, [this, edit] { filterText(edit); });
    }
    // A typed time or count takes no more digits than its largest value.
    const FormIndex &form = host.formIndex();
    for (const EditorFields::Field &field : EditorFields::fields()) {
        const int typed = EditorFields::typedLength(field);
        auto *edit = form.find<QLineEdit>(field.widget);
        // A typed length of 0 or less means no limit of its own, and the edit keeps the length set
        // in the form.
        if (edit && typed > 0)
            edit->setMaxLength(typed);
        // The pair lets snapshot() treat a changed unit as a changed time even when the digits
        // stay the same. Both widgets must exist for it to be made.
        if (auto *unit = field.unit.isEmpty() ? nullptr : form.find<QComboBox>(field.unit); edit && unit)
            unitCombos.insert(edit, unit);
    }
    // Recorded after the typed limits above, so that resetCommandEditor() restores those limits.
    // Taken earlier, the form's original lengths would come back with the first command opened.
    for (QLineEdit *edit : ui.page->findChildren<QLineEdit *>())
        formLengths.insert(edit, edit->maxLength());
    // What a save reads, walked as pointers.
    for (const QString &name : EditorSnapshot::fieldNames())
        snapshotWidgets.append({name, form.find<QWidget>(name)});
    // Units from the settings file and the hint are shown as the text they are.
    for (QLabel *label : {ui.aboveUint_label, ui.withUint1_label, ui.withUint2_label, ui.timeToLocalTip_label,
                          ui.settingEditTitle_label})
        label->setTextFormat(Qt::PlainText);
}

void CommandEditorPage::applyProfile(const DeviceProfile &profile)
{
    // The lists follow the device; a profile that changed nothing the lists
    // depend on (a status refresh) leaves the user's lists alone.
    if (profileApplied && profile == listsProfile)
        return;
    // The flag is needed beside the comparison: the first profile may equal the
    // default-constructed listsProfile and still has to fill the lists.
    profileApplied = true;
    listsProfile = profile;
    fillItems(ui.if_cbx, conditionItems(profile));
    // While this is set actionChanged() returns at once. Otherwise each clear and each first item
    // would run the row rules on lists that are only partly filled.
    actionRulesSuspended = true;
    for (int row = 1; row <= 3; ++row)
        fillItems(actionCombo(row), statusActionItems(profile));
    actionRulesSuspended = false;
}

// ---- Flow ----

void CommandEditorPage::openCommandList()
{
    const DeviceProfile &profile = host.profile();
    if (profile.cloudModel && profile.deviceApplicationMode == CLOUD_MODE_IOT_CLOUD) {
        showNotice(tr("You have enabled Cloud Mode, now you can only configure your device on IoT Cloud."));
        return;
    }
    host.openMenuPage(ListPage, QStringLiteral("setting_frame"));
    // Only the first opening for a device reads its commands; forgetDevice() sets the flag again.
    // An opening refused above returns before this point and does not use up the read.
    if (firstCommandListOpen) {
        ui.readFromDevice_btn->click();
        firstCommandListOpen = false;
    }
}

void CommandEditorPage::tableClicked(const QModelIndex &index)
{
    // The row later selects an entry of the command list and a group of the settings file, so
    // anything outside 0 to CommandCount - 1 is dropped here.
    if (!index.isValid() || index.row() < 0 || index.row() >= Commands::CommandCount)
        return;
    // Column 2 opens the command and column 3 deletes it; a click in another column does nothing.
    if (index.column() == 2)
        openRow(index.row());
    else if (index.column() == 3)
        deleteRow(index.row());
}

void CommandEditorPage::openRow(int row)
{
    editedCommandRow = row;
    // The page is made current before the load because loadActionRow() asks isVisible(), which is
    // false for a widget on a page that is not shown.
    ui.stackedWidget->setCurrentIndex(EditorPage);
    ui.settingEditTitle_label->setText(QStringLiteral("Configuration for command NO.%1").arg(row + 1));
    // The load writes only the fields that the command's condition and actions use, so without a
    // reset before it the others would keep what the last command left. The units are noted after
    // the load, because the load moves the unit combos.
    resetCommandEditor();
    loadCommandIntoEditor(row);
    // A stored time stays the command's own while its unit stays as well.
    for (auto it = unitCombos.cbegin(); it != unitCombos.cend(); ++it)
        storedUnits.insert(it.key(), it.value()->currentIndex());
}

void CommandEditorPage::deleteRow(int row)
{
    QStandardItemModel *model = commands.model();
    // An empty sentence in column 1 is the sign of a row without a command, so there is nothing to
    // delete or to ask about.
    if (!model || model->index(row, 1).data(Qt::DisplayRole).toString().isEmpty())
        return;
    // When the user has turned the question off, or the key is absent, the command is deleted
    // without asking.
    if (SettingsFile().askAgain(SettingsFile::DeleteCommandQuestion)) {
        Message *question = new Message(host.hostWindow(), tr("Attention"),
                                        tr("Do you really want to delete this command?"), MESSAGE_CONFIRM_DELETE,
                                        MESSAGE_BUTTONS_OK_CANCEL);
        // Any result other than 1, closing the box included, keeps the command.
        if (question->exec() != 1)
            return;
    }
    model->setData(model->index(row, 1), QString(), Qt::EditRole);
    // The marker makes the next write clear the command on the device.
    commands.replaceCommand(row, QVariantMap{{QStringLiteral("saveToDev"), true}});
}

void CommandEditorPage::save()
{
    // One snapshot serves the checks, the command, its sentence and its units, so all four
    // describe the same state. It is taken while the editor page is still shown, because it
    // records which fields are visible.
    const EditorSnapshot editor = snapshot();
    const DeviceProfile &profile = host.profile();
    const EditorSave::FieldCheck fields = EditorSave::checkFields(
        editor, {profile.analogLow1, profile.analogHigh1, profile.analogLow2, profile.analogHigh2});
    // The mark is a style sheet set on the widget itself. resetCommandEditor() gives the edits it
    // lists their normal style back when a command is opened next.
    for (const QString &name : fields.marked) {
        if (QWidget *field = host.formIndex().find<QWidget>(name))
            field->setStyleSheet(EditorSave::invalidFieldStyle());
    }
    // Message and stop are tested apart: a check may show a message and still let the save go on.
    if (!fields.message.isEmpty())
        showNotice(FieldCaptions::named(fields.field, fields.message));
    if (fields.stop)
        return;

    // An empty editor replaces nothing: the row keeps the command and sentence it had, and only
    // the unit indexes below are written.
    if (!EditorSave::isEmptyCommand(editor)) {
        const QVariantMap command = EditorSave::buildCommand(editor);
        const QString sentence = EditorSave::describe(editor);
        // Checked against the other commands before anything is changed, so a refusal leaves the
        // table and the list as they were and the user stays in the editor with the entries
        // intact.
        const QString refusal = EditorSave::checkCommand(command, commands.commands(), editedCommandRow);
        if (!refusal.isEmpty()) {
            showNotice(refusal);
            return;
        }
        // The sentence and the command have to change together: the table shows the sentence, and
        // deleteRow() goes by it to tell whether the row holds a command.
        if (QStandardItemModel *model = commands.model())
            model->setData(model->index(editedCommandRow, 1), sentence, Qt::EditRole);
        commands.replaceCommand(editedCommandRow, command);
    }

    // The command is already in the list by now, so a failed write loses only the remembered
    // units; the user is told and the save still ends normally.
    if (!SettingsFile().setCommandUnits(editedCommandRow, EditorSave::commandUnits(editor)))
        SettingsNotice::notStored(host.hostWindow(), tr("The time units of the command are not remembered"));
    // Editing may have taken message and restart items out of the action combos, so the full lists
    // are put back on the way out.
    initThenCbx();
    refillTriggers();
    ui.stackedWidget->setCurrentIndex(ListPage);
}

void CommandEditorPage::cancel()
{
    // Edits live only in the widgets until save() takes them, so leaving needs no undo; the next
    // openRow() resets the fields.
    initThenCbx();
    ui.stackedWidget->setCurrentIndex(ListPage);
}

void CommandEditorPage::showNotice(const QString &text)
{
    Message *box = new Message(host.hostWindow(), tr("Attention"), text, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    // show() returns at once, unlike the exec() in deleteRow(), so the caller carries on while the
    // notice is up.
    box->show();
}

void CommandEditorPage::refillTriggers()
{
    // Rebuilding the whole list brings back the edge triggers that conditionChanged() removes when
    // both inputs are needed. It also drops the current choice, so a stored trigger has to be set
    // after this.
    ui.inputLevel_cbx->clear();
    // The list holds untranslated texts, and tr() wants a char pointer. The temporary byte array
    // lives until the call is over, so the pointer stays valid for it.
    for (const Item &item : triggerItems())
        ui.inputLevel_cbx->addItem(tr(item.text.toUtf8().constData()), item.code);
}

void CommandEditorPage::resetCommandEditor()
{
    // Emptied first: a field with no entry counts as edited in snapshot(), and an entry left from
    // the last command could pass a new value off as that command's own.
    storedTexts.clear();
    storedUnits.clear();
    const QList<QLineEdit *> styled{
        ui.durationSec1_lineedit,     ui.delayTimeSec1_lineedit,      ui.durationWaveform1_lineedit,
        ui.lowLevelSec1_lineedit,     ui.highLevelSec1_lineedit,      ui.durationSec2_lineedit,
        ui.delayTimeSec2_lineedit,    ui.durationWaveform2_lineedit,  ui.lowLevelSec2_lineedit,
        ui.highLevelSec2_lineedit,    ui.durationSec3_lineedit,       ui.delayTimeSec3_lineedit,
        ui.durationWaveform3_lineedit, ui.lowLevelSec3_lineedit,      ui.highLevelSec3_lineedit,
        ui.lockouttime_lineedit,      ui.continuedSec_lineedit,       ui.lockouttimeAnalog_lineedit,
        ui.continuedSecAnalog_lineedit, ui.lockouttimeMudbus_lineedit, ui.continuedSecMudbus_lineedit,
        ui.aboveMa_lineedit,          ui.withMa1_lineedit,            ui.withMa2_lineedit,
        ui.mudbusAboveMa_lineedit,    ui.mudbusWithMa1_lineedit,      ui.mudbusWithMa2_lineedit};
    for (QLineEdit *edit : styled) {
        edit->setStyleSheet(QLatin1String(kLineEditStyle));
        // putStored() may have widened the edit for a long stored value; here the limit for typing
        // returns. An edit with no recorded length keeps its present one.
        edit->setMaxLength(formLengths.value(edit, edit->maxLength()));
    }

    // The frame is hidden by hand as well, since setChecked() raises no signal when the box is
    // already unchecked.
    ui.setLockouTime_cb->setChecked(false);
    ui.locktime_frame->hide();
    ui.setLockouTimeAnalog_cb->setChecked(false);
    ui.locktimeAnalog_frame->hide();
    ui.setLockouTimeMudbus_cb->setChecked(false);
    ui.locktimeMudbus_frame->hide();

    const QList<QToolButton *> buttons{ui.thenAdd1_btn, ui.thenAdd2_btn, ui.thenDel2_btn, ui.thenDel3_btn};
    // In the order of the buttons above, these are the places for an empty row page: 285 is what
    // addButtonLeft() gives, 320 is 35 to its right, and the tops are those in kRowTop. A change
    // to one has to be made in the other.
    const QPoint places[] = {{285, 130}, {285, 220}, {320, 220}, {320, 310}};
    for (int i = 0; i < buttons.size(); ++i) {
        // All four are shown here; the load then hides those the command has no use for.
        buttons.at(i)->show();
        buttons.at(i)->setGeometry(QRect(places[i], QSize(31, 21)));
    }

    // For the unit combos index 0 means seconds, the same unit that unitIndex() falls back to.
    for (QComboBox *combo : {static_cast<QComboBox *>(ui.continueTime_cbx), static_cast<QComboBox *>(ui.setLockoutTime_cbx),
                             static_cast<QComboBox *>(ui.delayTimeSec1_cbx), static_cast<QComboBox *>(ui.durationSec1_cbx),
                             static_cast<QComboBox *>(ui.highLevelSec1_cbx), static_cast<QComboBox *>(ui.lowLevelSec1_cbx),
                             static_cast<QComboBox *>(ui.delayTimeSec2_cbx), static_cast<QComboBox *>(ui.durationSec2_cbx),
                             static_cast<QComboBox *>(ui.highLevelSec2_cbx), static_cast<QComboBox *>(ui.lowLevelSec2_cbx),
                             static_cast<QComboBox *>(ui.delayTimeSec3_cbx), static_cast<QComboBox *>(ui.durationSec3_cbx),
                             static_cast<QComboBox *>(ui.highLevelSec3_cbx), static_cast<QComboBox *>(ui.lowLevelSec3_cbx),
                             static_cast<QComboBox *>(ui.if_cbx), static_cast<QComboBox *>(ui.then1_cbx),
                             static_cast<QComboBox *>(ui.then2_cbx), static_cast<QComboBox *>(ui.then3_cbx)})
        combo->setCurrentIndex(0);

    for (QLineEdit *edit : {ui.continuedSec_lineedit, ui.lockouttime_lineedit})
        edit->setText(QStringLiteral("0"));
    for (int k = 1; k <= 3; ++k) {
        const ActionRow r = actionRow(k);
        for (QLineEdit *edit : {r.delay, r.high, r.duration, r.low, r.waveform})
            edit->setText(QStringLiteral("0"));
    }

    for (QTextEdit *edit : {ui.ifContain_textedit, ui.thenContent1_textedit, ui.thenContent2_textedit,
                            ui.thenContent3_textedit}) {
        // No entry is made in storedTexts, so until showDeviceText() fills the edit its content
        // counts as the user's own.
        edit->clear();
        edit->setStyleSheet(QLatin1String(kTextEditStyle));
    }
}

// ---- Loading a command ----

void CommandEditorPage::loadCommandIntoEditor(int row)
{
    // A row with no entry gives an empty map; every lookup in it is then invalid and reads as 0 or
    // as an empty text.
    const QVariantMap command = commands.commands().value(row).toMap();
    const QVariantMap condition = command.value(QStringLiteral("if_cbx")).toMap();
    // The units of the output times are kept in one map beside the actions and not inside them, so
    // it is handed on to every action row.
    const QVariantMap outputUnits = command.value(QStringLiteral("outputmap")).toMap();
    const int code = condition.value(QStringLiteral("index")).toInt();
    auto value = [&condition](const char *key) { return condition.value(QLatin1String(key)); };

    if (code == CONDITION_NONE) {
        for (QComboBox *combo : {static_cast<QComboBox *>(ui.if_cbx), static_cast<QComboBox *>(ui.then1_cbx),
                                 static_cast<QComboBox *>(ui.then2_cbx), static_cast<QComboBox *>(ui.then3_cbx)})
            combo->setCurrentIndex(0);
        // thenAdd1_btn is left out on purpose: the reset has shown it, and it is the only way from
        // here to a second action.
        for (QWidget *w : {static_cast<QWidget *>(ui.then2_cbx), static_cast<QWidget *>(ui.then3_cbx),
                           static_cast<QWidget *>(ui.thenAdd2_btn), static_cast<QWidget *>(ui.then2_label),
                           static_cast<QWidget *>(ui.then3_label), static_cast<QWidget *>(ui.thenDel2_btn),
                           static_cast<QWidget *>(ui.thenDel3_btn)})
            w->hide();
        ui.if_stackedWidget->setCurrentIndex(0);
        ui.then1_stackedWidget->setCurrentIndex(0);
        ui.then2_stackedWidget->setCurrentIndex(0);
        ui.then3_stackedWidget->setCurrentIndex(0);
        return;
    }

    // Comes before the values, because conditionChanged() rebuilds the trigger list and would drop
    // a trigger chosen earlier. A code that the device's list does not offer gives -1 and leaves
    // the combo without a current item.
    ui.if_cbx->setCurrentIndex(ui.if_cbx->findData(code));

    switch (code) {
    case CONDITION_TIME: {
        ui.timeisDay_cbx->setCurrentIndex(value("timeisDay").toInt());
        const QStringList parts = value("timeisTime").toString().split(QLatin1Char(':'));
        // "08:30" sets 8 and 30, and a third part such as seconds is ignored. "24:00" makes an
        // invalid QTime, and the edit then keeps the time it had.
        if (parts.size() >= 2) {
            const QTime time(parts.at(0).toInt(), parts.at(1).toInt(), 0);
            if (time.isValid())
                ui.timeisTime_tde->setTime(time);
        }
        break;
    }
    case CONDITION_DIGITAL_INPUT1:
    case CONDITION_DIGITAL_INPUT2:
    case CONDITION_DIGITAL_INPUT1_OR_2:
    case CONDITION_DIGITAL_INPUT1_AND_2: {
        const int level = value("inputLevel").toInt();
        ui.inputLevel_cbx->setCurrentIndex(ui.inputLevel_cbx->findData(level));
        if (zeroTime(value("continueForSec")))
            ui.continuedSec_frame->setVisible(level != TRIGGER_HIGH_LEVEL && level != TRIGGER_LOW_LEVEL);
        // One index serves both the text and the combo set further down. With two different units
        // the shown number would stand for another time.
        const int unit = unitIndex(value("inputContinueUnit"));
        putStored(ui.continuedSec_lineedit, shownTime(value("continueForSec"), unit));
        fillLockout(0, condition);
        ui.continueTime_cbx->setCurrentIndex(unit);
        ui.setLockoutTime_cbx->setCurrentIndex(unitIndex(value("locktimeUnit")));
        break;
    }
    case CONDITION_MESSAGE_RECEIVED:
        showDeviceText(ui.ifContain_textedit, value("ussd").toString());
        break;
    case CONDITION_ANALOG1:
    case CONDITION_ANALOG2: {
        const int status = value("analogStatus").toInt();
        // The stored status is used as a position in this combo, so the order of its items has to
        // match the ANALOG_ values; analogComparisonChanged() relies on the same order.
        ui.analogStatus_cbx->setCurrentIndex(status);
        const int unit = unitIndex(value("inputContinueAnalogUnit"));
        putStored(ui.continuedSecAnalog_lineedit, shownTime(value("continueForSecAnalog"), unit));
        if (status == ANALOG_ABOVE) {
            putStored(ui.aboveMa_lineedit, value("aboveValue").toString());
        } else if (status == ANALOG_BELOW) {
            putStored(ui.aboveMa_lineedit, value("belowValue").toString());
        } else if (status == ANALOG_WITHIN) {
            // A range has two bounds: the lower, "belowValue", goes into the first edit and the
            // upper, "aboveValue", into the second. The two single comparisons share one edit and
            // read the key of their own name.
            putStored(ui.withMa1_lineedit, value("belowValue").toString());
            putStored(ui.withMa2_lineedit, value("aboveValue").toString());
        }
        fillLockout(1, condition);
        ui.continueTimeAnalog_cbx->setCurrentIndex(unit);
        ui.setLockoutTimeAnalog_cbx->setCurrentIndex(unitIndex(value("locktimeAnalogUnit")));
        break;
    }
    case CONDITION_MODBUS_CHANNEL: {
        const QString channel = value("mudbusChannelStatus").toString();
        int at = -1;
        // Compared as text, so a channel stored as "3" finds an item whose data is the number 3.
        // The first match ends the loop; with none, -1 clears the selection.
        for (int i = 0; i < ui.mudbusChannelStatus_cbx->count() && at < 0; ++i) {
            if (ui.mudbusChannelStatus_cbx->itemData(i).toString() == channel)
                at = i;
        }
        ui.mudbusChannelStatus_cbx->setCurrentIndex(at);
        const int status = value("mudbusStatus").toInt();
        // Set after the channel, since channelChanged() refills this list. The status is an item
        // code here and not a position, because the items depend on the type of the channel.
        ui.mudbusStatus_cbx->setCurrentIndex(ui.mudbusStatus_cbx->findData(status));
        const int unit = unitIndex(value("inputContinueMudbusUnit"));
        putStored(ui.continuedSecMudbus_lineedit, shownTime(value("continueForSecMudbus"), unit));
        if (status == CHANNEL_ABOVE) {
            putStored(ui.mudbusAboveMa_lineedit, value("aboveValue").toString());
        } else if (status == CHANNEL_BELOW) {
            putStored(ui.mudbusAboveMa_lineedit, value("belowValue").toString());
        } else if (status == CHANNEL_WITHIN) {
            putStored(ui.mudbusWithMa1_lineedit, value("belowValue").toString());
            putStored(ui.mudbusWithMa2_lineedit, value("aboveValue").toString());
        }
        fillLockout(2, condition);
        ui.continueTimeMudbus_cbx->setCurrentIndex(unit);
        ui.setLockoutTimeMudbus_cbx->setCurrentIndex(unitIndex(value("locktimeMudbusUnit")));
        break;
    }
    default:
        break;
    }

    // Slots are read in order, and an empty second slot does not end the loop: a command may have
    // its actions in slots 1 and 3.
    for (int row = 1; row <= 3; ++row) {
        const QVariantMap action = command.value(Commands::actionSlotKeys().at(row - 1)).toMap();
        const int stored = action.value(QStringLiteral("index")).toInt();
        if (row == 2 && stored == ACTION_NONE) {
            for (QWidget *w : {static_cast<QWidget *>(ui.then2_cbx), static_cast<QWidget *>(ui.thenAdd2_btn),
                               static_cast<QWidget *>(ui.thenDel2_btn), static_cast<QWidget *>(ui.then2_label)})
                w->hide();
            ui.then2_stackedWidget->setCurrentIndex(0);
            continue;
        }
        if (row == 3 && stored == ACTION_NONE) {
            for (QWidget *w : {static_cast<QWidget *>(ui.then3_cbx), static_cast<QWidget *>(ui.thenDel3_btn),
                               static_cast<QWidget *>(ui.then3_label)})
                w->hide();
            ui.then3_stackedWidget->setCurrentIndex(0);
            break;
        }
        // The row is opened through its add button, as a user would do it, so the widgets end up
        // in the same state. It has to come before loadActionRow(), because adding a row sets its
        // action back to the first item. click() also works on a hidden button, as long as it is
        // enabled.
        if (row == 2)
            ui.thenAdd1_btn->click();
        else if (row == 3)
            ui.thenAdd2_btn->click();
        loadActionRow(row, action, outputUnits);
    }
}

void CommandEditorPage::loadActionRow(int row, const QVariantMap &action, const QVariantMap &outputUnits)
{
    QComboBox *combo = actionCombo(row);
    const int stored = action.value(QStringLiteral("index")).toInt();
    // Choosing the action runs actionChanged(), which picks the row's page and sets the level to
    // the first item. The level and times below must therefore follow it.
    combo->setCurrentIndex(combo->findData(stored));
    // Row 1 goes by what its combo now shows, so an action the list does not offer counts as
    // ACTION_NONE. Rows 2 and 3 go by the stored code.
    const int code = row == 1 ? actionCode(1) : stored;
    const ActionRow r = actionRow(row);

    if (code == ACTION_OUTPUT1 || code == ACTION_OUTPUT2) {
        levelCombo(row)->setCurrentIndex(action.value(QStringLiteral("level")).toInt());
        // The unit keys are numbered by output and not by row: a third row that drives output 1
        // reads "outputDelayUnit1".
        const char *delayKey = code == ACTION_OUTPUT1 ? "outputDelayUnit1" : "outputDelayUnit2";
        const char *durationKey = code == ACTION_OUTPUT1 ? "durationUnit1" : "durationUnit2";
        const int delayUnit = unitIndex(outputUnits.value(QLatin1String(delayKey)));
        const int durationUnit = unitIndex(outputUnits.value(QLatin1String(durationKey)));
        putStored(r.delay, shownTime(action.value(QStringLiteral("delay")), delayUnit));
        putStored(r.duration, shownTime(action.value(QStringLiteral("duration")), durationUnit));
        r.delayUnit->setCurrentIndex(delayUnit);
        r.durationUnit->setCurrentIndex(durationUnit);
        QLineEdit *counter = r.waveform;
        // Visibility takes in the parents as well, so the counter is filled only when its frame,
        // row page and editor page are all shown.
        if (counter->isVisible())
            putStored(counter, action.value(QStringLiteral("durationWF")).toString());
        // The level times are shown by no level; the stored ones are kept
        // for Save all the same.
        putStored(r.high, shownTime(action.value(QStringLiteral("high")), 0));
        putStored(r.low, shownTime(action.value(QStringLiteral("low")), 0));
    } else if (code == ACTION_SEND_CUSTOM_MESSAGE) {
        QTextEdit *text = row == 1 ? ui.thenContent1_textedit : row == 2 ? ui.thenContent2_textedit
                                                                          : ui.thenContent3_textedit;
        showDeviceText(text, action.value(QStringLiteral("ussd")).toString());
    }
}

void CommandEditorPage::showDeviceText(QTextEdit *edit, const QString &text)
{
    // A command's text as it stands: the typing filter's characters and
    // length are for what the user types, and an unedited command writes
    // back the text it was given whole. The edit's plain text is not always
    // the text it was given (a no-break space reads back as a space, a
    // carriage return as a line end): while it shows what it was given, the
    // device's own text is what Save takes.
    filteringText = true;
    // textChanged is raised inside this call, and the flag makes filterText() return without
    // touching the text.
    edit->setPlainText(text);
    filteringText = false;
    // The first half is what the edit reads back, the second what the device gave. snapshot()
    // compares with the first and hands out the second.
    storedTexts.insert(edit, {edit->toPlainText(), text});
}

void CommandEditorPage::putStored(QLineEdit *edit, const QString &text)
{
    // A stored value goes in whole, even when it is longer than a user may
    // type (a time with all its decimals, a threshold as the device gives
    // it): cut, it would be saved back as another value. Opening a command
    // restores the form's lengths.
    if (text.size() > edit->maxLength())
        edit->setMaxLength(text.size());
    edit->setText(text);
    // Both halves are equal here: a line edit's own text is what a save takes, and the entry only
    // tells whether it was changed.
    storedTexts.insert(edit, {text, text});
}

void CommandEditorPage::fillLockout(int kind, const QVariantMap &condition)
{
    // The four arrays run in parallel and kind picks from each: 0 for the digital inputs, 1 for
    // the analog ones, 2 for a Modbus channel.
    QCheckBox *boxes[] = {ui.setLockouTime_cb, ui.setLockouTimeAnalog_cb, ui.setLockouTimeMudbus_cb};
    QWidget *frames[] = {ui.locktime_frame, ui.locktimeAnalog_frame, ui.locktimeMudbus_frame};
    QLineEdit *fields[] = {ui.lockouttime_lineedit, ui.lockouttimeAnalog_lineedit, ui.lockouttimeMudbus_lineedit};
    const char *unitKeys[] = {"locktimeUnit", "locktimeAnalogUnit", "locktimeMudbusUnit"};
    // All three kinds keep the time under this one key; only the units have keys of their own.
    const QVariant time = condition.value(QStringLiteral("setLockTime"));
    // There is no stored flag for the lockout: a time of zero means none, which clears the box and
    // hides the field.
    const bool locked = !zeroTime(time);
    boxes[kind]->setChecked(locked);
    // Set directly and not left to the box's handler, since a box that already has this state
    // raises no signal.
    frames[kind]->setVisible(locked);
    putStored(fields[kind], locked ? shownTime(time, unitIndex(condition.value(QLatin1String(unitKeys[kind]))))
                                 : QStringLiteral("0"));
}

// ---- Condition side ----

void CommandEditorPage::conditionChanged()
{
    const int c = ui.if_cbx->currentData().toInt();
    // The restart action is taken away while the condition is a device restart, so every other
    // condition has to put it back. The search keeps a second copy from being added when it is
    // still there.
    if (c != CONDITION_DEVICE_RESTARTS) {
        for (int row = 1; row <= 3; ++row) {
            QComboBox *combo = actionCombo(row);
            if (combo->findText(restartText(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                combo->addItem(restartText(), ACTION_RESTART_DEVICE);
        }
    }
    // Has to run before the switch, whose case for both inputs removes the edges from a complete
    // list.
    refillTriggers();

    switch (c) {
    case CONDITION_TIME:
        ui.if_stackedWidget->setCurrentIndex(1);
        // Called directly because choosing the condition changes neither day nor time, and the
        // hint would otherwise stay as it was.
        dayChanged(ui.timeisDay_cbx->currentText());
        break;
    case CONDITION_DIGITAL_INPUT1:
    case CONDITION_DIGITAL_INPUT2:
    case CONDITION_DIGITAL_INPUT1_OR_2:
        ui.if_stackedWidget->setCurrentIndex(2);
        break;
    case CONDITION_DIGITAL_INPUT1_AND_2:
        ui.if_stackedWidget->setCurrentIndex(2);
        // Both inputs at once only make sense as levels.
        for (int trigger : {TRIGGER_RISING_EDGE, TRIGGER_FALLING_EDGE, TRIGGER_ANY_EDGE})
            ui.inputLevel_cbx->removeItem(ui.inputLevel_cbx->findData(trigger));
        break;
    case CONDITION_MESSAGE_RECEIVED:
        ui.if_stackedWidget->setCurrentIndex(3);
        break;
    case CONDITION_ANALOG1:
    case CONDITION_ANALOG2: {
        // The unit is kept per input and per device serial number, so it is read anew each time
        // the condition is chosen. With nothing stored the labels become empty.
        const QString unit = SettingsFile().aiUnit(c == CONDITION_ANALOG1 ? 1 : 2,
                                                   host.shared().lastDeviceInfo.serialNumber);
        for (QLabel *label : {ui.withUint1_label, ui.withUint2_label, ui.aboveUint_label})
            label->setText(unit);
        ui.if_stackedWidget->setCurrentIndex(4);
        // The frames must match the comparison that is already chosen; turning to this page does
        // not change that combo and so raises no signal.
        analogComparisonChanged(ui.analogStatus_cbx->currentIndex());
        break;
    }
    case CONDITION_MODBUS_CHANNEL:
        ui.if_stackedWidget->setCurrentIndex(5);
        channelComparisonChanged();
        break;
    default:
        ui.if_stackedWidget->setCurrentIndex(0);
        if (c == CONDITION_DEVICE_RESTARTS) {
            // A restart may not restart the device again.
            for (int row = 1; row <= 3; ++row)
                removeText(actionCombo(row), restartText());
        }
        break;
    }
}

void CommandEditorPage::triggerChanged()
{
    const int t = ui.inputLevel_cbx->currentData().toInt();
    const int c = ui.if_cbx->currentData().toInt();
    const bool singleInput = c == CONDITION_DIGITAL_INPUT1 || c == CONDITION_DIGITAL_INPUT2;
    // Both steps come before the switch. Going to the first level first means that removing a
    // chosen follow item cannot land on a neighbour, and removing it from every row means that the
    // any-edge case adds it only once.
    if (singleInput) {
        for (int row = 1; row <= 3; ++row) {
            levelCombo(row)->setCurrentIndex(0);
            removeText(levelCombo(row), followInputText());
        }
    }
    switch (t) {
    case TRIGGER_RISING_EDGE:
    case TRIGGER_FALLING_EDGE:
        ui.continuedSec_frame->show();
        break;
    case TRIGGER_HIGH_LEVEL:
    case TRIGGER_LOW_LEVEL:
        ui.continuedSec_frame->hide();
        break;
    case TRIGGER_ANY_EDGE:
        ui.continuedSec_frame->show();
        // An output may follow the input with its own number.
        if (singleInput) {
            const int output = c == CONDITION_DIGITAL_INPUT1 ? ACTION_OUTPUT1 : ACTION_OUTPUT2;
            for (int row = 1; row <= 3; ++row) {
                // The index is tested as well, because a combo without a current item has invalid
                // data, which reads as code 0.
                if (actionCombo(row)->currentData().toInt() == output && actionCombo(row)->currentIndex() >= 0)
                    levelCombo(row)->addItem(followInputText(), followInputText());
            }
        }
        break;
    default:
        break;
    }
}

void CommandEditorPage::analogComparisonChanged(int index)
{
    // Above and below share the frame with one edit, while within uses the one with two. Any other
    // index, such as -1 for no choice, leaves both frames as they are.
    if (index == ANALOG_ABOVE || index == ANALOG_BELOW) {
        ui.above_frame->show();
        ui.with_frame->hide();
    } else if (index == ANALOG_WITHIN) {
        ui.above_frame->hide();
        ui.with_frame->show();
    }
}

void CommandEditorPage::channelComparisonChanged()
{
    // Goes by the item's code: the list changes with the type of the channel, so a position alone
    // does not name a comparison. True and false need no threshold, and both frames are hidden for
    // them.
    const int d = ui.mudbusStatus_cbx->currentData().toInt();
    switch (d) {
    case CHANNEL_FALSE:
    case CHANNEL_TRUE:
        ui.mudbusAbove_frame->hide();
        ui.mudbusWith_frame->hide();
        break;
    case CHANNEL_ABOVE:
    case CHANNEL_BELOW:
        ui.mudbusAbove_frame->show();
        ui.mudbusWith_frame->hide();
        break;
    case CHANNEL_WITHIN:
        ui.mudbusAbove_frame->hide();
        ui.mudbusWith_frame->show();
        break;
    default:
        break;
    }
}

void CommandEditorPage::channelChanged()
{
    const int type = channelType(modbusChannelRows(), ui.mudbusChannelStatus_cbx->currentText(),
                                 ui.mudbusChannelStatus_cbx->currentData().toInt());
    // The refill drops the chosen comparison and the first item becomes current, so anyone who
    // wants a particular one must set it after the channel.
    fillItems(ui.mudbusStatus_cbx, channelComparisonItems(type));
}

QVector<ChannelRow> CommandEditorPage::modbusChannelRows() const
{
    // Until a source has been set there are no rows, and channelType() has to decide from an empty
    // list.
    return channelSource ? channelSource() : QVector<ChannelRow>();
}

void CommandEditorPage::lockoutStateChanged(int state)
{
    // The partly checked state matches neither test and leaves the frame alone.
    if (state == Qt::Unchecked)
        ui.locktime_frame->hide();
    else if (state == Qt::Checked)
        ui.locktime_frame->show();
}

void CommandEditorPage::analogLockoutStateChanged(int state)
{
    if (state == Qt::Unchecked)
        ui.locktimeAnalog_frame->hide();
    else if (state == Qt::Checked)
        ui.locktimeAnalog_frame->show();
}

void CommandEditorPage::modbusLockoutClicked(bool checked)
{
    ui.locktimeMudbus_frame->setVisible(checked);
}

void CommandEditorPage::dayChanged(const QString &dayText)
{
    // Today's date goes in with the zone, as the offset of a zone can differ over the year.
    ui.timeToLocalTip_label->setText(
        localTimeHint(ui.timeisTime_tde->time(), QDate::currentDate(), QTimeZone::systemTimeZone(), dayText));
}

void CommandEditorPage::timeChanged()
{
    // The hint depends on both day and time, so a changed time takes the same path with the day as
    // it is.
    dayChanged(ui.timeisDay_cbx->currentText());
}

void CommandEditorPage::filterText(QTextEdit *edit)
{
    // Raised by this method and by showDeviceText() around their own setPlainText() calls; without
    // it a device's text would be filtered as if it had been typed.
    if (filteringText)
        return;
    const QString text = edit->toPlainText();
    // The cursor goes in too, because characters dropped before it shift its place in the filtered
    // text.
    const FilteredText filtered = filterMessage(text, edit->textCursor().position());
    // Text that passes is not set again: setPlainText() would move the cursor to the start and
    // empty the undo history at every key press.
    if (filtered.text == text)
        return;
    // Setting the text raises the signal again; the result already passes.
    filteringText = true;
    edit->setPlainText(filtered.text);
    QTextCursor cursor = edit->textCursor();
    // setPlainText() has put the cursor at the start. textCursor() returns a copy, so the new
    // position counts only once it is handed back with setTextCursor().
    cursor.setPosition(filtered.cursor);
    edit->setTextCursor(cursor);
    filteringText = false;
}

// ---- Action side ----

CommandEditorPage::ActionRow CommandEditorPage::actionRow(int row) const
{
    // The check is gone in release builds, where any row other than 1 or 2 gets the widgets of row
    // 3.
    Q_ASSERT(row >= 1 && row <= 3);
    // The values follow the order of ActionRow's members: five frames, five edits, two unit
    // combos. The three rows must keep to it alike, since two widgets of the same type would swap
    // without a compile error.
    if (row == 1)
        return {ui.delayTime1_frame, ui.duration1_frame, ui.highLevel1_frame, ui.lowLevel1_frame,
                ui.durationWaveform1_frame, ui.delayTimeSec1_lineedit, ui.durationSec1_lineedit,
                ui.highLevelSec1_lineedit, ui.lowLevelSec1_lineedit, ui.durationWaveform1_lineedit,
                ui.delayTimeSec1_cbx, ui.durationSec1_cbx};
    if (row == 2)
        return {ui.delayTime2_frame, ui.duration2_frame, ui.highLevel2_frame, ui.lowLevel2_frame,
                ui.durationWaveform2_frame, ui.delayTimeSec2_lineedit, ui.durationSec2_lineedit,
                ui.highLevelSec2_lineedit, ui.lowLevelSec2_lineedit, ui.durationWaveform2_lineedit,
                ui.delayTimeSec2_cbx, ui.durationSec2_cbx};
    return {ui.delayTime3_frame, ui.duration3_frame, ui.highLevel3_frame, ui.lowLevel3_frame,
            ui.durationWaveform3_frame, ui.delayTimeSec3_lineedit, ui.durationSec3_lineedit,
            ui.highLevelSec3_lineedit, ui.lowLevelSec3_lineedit, ui.durationWaveform3_lineedit,
            ui.delayTimeSec3_cbx, ui.durationSec3_cbx};
}

QComboBox *CommandEditorPage::actionCombo(int row) const
{
    return row == 1 ? ui.then1_cbx : row == 2 ? ui.then2_cbx : ui.then3_cbx;
}

QComboBox *CommandEditorPage::levelCombo(int row) const
{
    return row == 1 ? ui.level1_cbx : row == 2 ? ui.level2_cbx : ui.level3_cbx;
}

int CommandEditorPage::actionCode(int row) const
{
    QComboBox *combo = actionCombo(row);
    // An empty combo, or one without a current item, counts as no action.
    return combo->currentIndex() < 0 ? ACTION_NONE : combo->currentData().toInt();
}

void CommandEditorPage::initThenCbx()
{
    const DeviceProfile &profile = host.profile();
    actionRulesSuspended = true;
    if (profile.ioVariant != 4) {
        ui.aboveMa_lineedit->clear();
        ui.withMa1_lineedit->clear();
        ui.withMa2_lineedit->clear();
    }
    const Items items = actionItems(profile);
    // Every row is left on its first item. The rules are suspended meanwhile, so the row pages and
    // buttons do not follow; the next openRow() sets them.
    for (int row = 1; row <= 3; ++row)
        fillItems(actionCombo(row), items);
    actionRulesSuspended = false;
}

void CommandEditorPage::removeMessageActions(int row)
{
    if (row < 1 || row > 3)
        return;
    const int code = actionCode(row);
    // The row that sends the message keeps both items, or its own choice would vanish from its
    // list.
    if (code == ACTION_SEND_STATUS_MESSAGE || code == ACTION_SEND_CUSTOM_MESSAGE)
        return;
    removeText(actionCombo(row), statusMessageText());
    removeText(actionCombo(row), customMessageText());
}

void CommandEditorPage::offerMessageActions(int row)
{
    const Items offered = messageItems(host.profile());
    if (offered.isEmpty() || row < 1 || row > 3)
        return;
    // One row in use blocks the offer for all, which keeps a command to a single status or custom
    // message.
    for (int r = 1; r <= 3; ++r) {
        const int code = actionCode(r);
        if (code == ACTION_SEND_STATUS_MESSAGE || code == ACTION_SEND_CUSTOM_MESSAGE)
            return;
    }
    // The items go in from position 1, right behind the first item, in the order offered. Nothing
    // here looks for copies: actionChanged() has removed the items from the other rows before it
    // offers them.
    for (int i = 0; i < offered.size(); ++i)
        actionCombo(row)->insertItem(1 + i, offered.at(i).text, offered.at(i).code);
}

void CommandEditorPage::placeRowButtons(int row, int stackPage)
{
    // Row 1 has only an add button, row 3 only a delete button, row 2 both. With the output page
    // in row 2, add stands at 610 and delete at 645, both at top 220.
    const int left = addButtonLeft(stackPage);
    const int top = kRowTop[row - 1];
    if (row == 1)
        ui.thenAdd1_btn->setGeometry(left, top, 31, 21);
    if (row == 2) {
        ui.thenAdd2_btn->setGeometry(left, top, 31, 21);
        ui.thenDel2_btn->setGeometry(left + 35, top, 31, 21);
    }
    if (row == 3)
        ui.thenDel3_btn->setGeometry(left + 35, top, 31, 21);
}

void CommandEditorPage::actionChanged(int row)
{
    if (actionRulesSuspended)
        return;
    // Removing and inserting items below can change other action combos, and their signals would
    // enter this method again. The flag is lowered only at the end, so a return added in between
    // would switch the rules off for good.
    actionRulesSuspended = true;
    QStackedWidget *stacks[] = {ui.then1_stackedWidget, ui.then2_stackedWidget, ui.then3_stackedWidget};
    // The other rows lose their message items first; the cases below give them back where this
    // row's action allows it.
    for (int other = 1; other <= 3; ++other) {
        if (other != row)
            removeMessageActions(other);
    }
    auto offerToOthers = [this, row] {
        for (int other = 1; other <= 3; ++other) {
            if (other != row)
                offerMessageActions(other);
        }
    };
    const int c = actionCode(row);
    switch (c) {
    case ACTION_NONE:
    case ACTION_RESTART_DEVICE:
        stacks[row - 1]->setCurrentIndex(EmptyRowPage);
        placeRowButtons(row, EmptyRowPage);
        offerToOthers();
        break;
    // Nothing is offered to the other rows here, so they stay without message items for as long as
    // this row sends a status message or an alarm.
    case ACTION_SEND_STATUS_MESSAGE:
    case ACTION_SEND_ALARM:
        stacks[row - 1]->setCurrentIndex(EmptyRowPage);
        placeRowButtons(row, EmptyRowPage);
        break;
    case ACTION_SEND_CUSTOM_MESSAGE:
        stacks[row - 1]->setCurrentIndex(MessageRowPage);
        placeRowButtons(row, MessageRowPage);
        break;
    case ACTION_OUTPUT1:
    case ACTION_OUTPUT2: {
        stacks[row - 1]->setCurrentIndex(OutputRowPage);
        QComboBox *level = levelCombo(row);
        // Through no item, so the level rule runs for the first item even
        // when it was already current.
        level->setCurrentIndex(-1);
        level->setCurrentIndex(0);
        placeRowButtons(row, OutputRowPage);
        offerToOthers();
        // Taken out after the level has gone to its first item, then added back only if the output
        // still matches the input. The order also rules out a second copy.
        removeText(level, followInputText());
        const int condition = ui.if_cbx->currentData().toInt();
        // The same rule as in triggerChanged(), met from the other side: input 1 with output 1 or
        // input 2 with output 2, and only on any edge. Both places have to agree.
        const bool sameNumber = (c == ACTION_OUTPUT1 && condition == CONDITION_DIGITAL_INPUT1)
                                || (c == ACTION_OUTPUT2 && condition == CONDITION_DIGITAL_INPUT2);
        if (sameNumber && ui.inputLevel_cbx->currentIndex() >= 0
            && ui.inputLevel_cbx->currentData().toInt() == TRIGGER_ANY_EDGE)
            level->addItem(followInputText(), followInputText());
        break;
    }
    default:
        break;
    }
    actionRulesSuspended = false;
}

void CommandEditorPage::levelChanged(int row, int index)
{
    const ActionRow r = actionRow(row);
    QWidget *delay = r.delayFrame;
    QWidget *duration = r.durationFrame;
    QWidget *others[] = {r.highFrame, r.lowFrame, r.waveformFrame};
    // Levels 0 and 1 take a delay and a duration, 2 and 3 take no times. Index -1, which
    // actionChanged() passes through, matches neither and changes nothing.
    if (index == 0 || index == 1) {
        delay->show();
        duration->show();
        for (QWidget *w : others)
            w->hide();
    } else if (index == 2 || index == 3) {
        delay->hide();
        duration->hide();
        for (QWidget *w : others)
            w->hide();
    }
}

void CommandEditorPage::addSecondRow()
{
    for (QWidget *w : {static_cast<QWidget *>(ui.then2_stackedWidget), static_cast<QWidget *>(ui.then2_cbx),
                       static_cast<QWidget *>(ui.thenAdd2_btn), static_cast<QWidget *>(ui.then2_label),
                       static_cast<QWidget *>(ui.thenDel2_btn)})
        w->show();
    // A new row starts on its first action, so a load has to set the stored action after this.
    ui.then2_cbx->setCurrentIndex(0);
    ui.thenAdd1_btn->hide();
}

void CommandEditorPage::addThirdRow()
{
    for (QWidget *w : {static_cast<QWidget *>(ui.then3_stackedWidget), static_cast<QWidget *>(ui.then3_cbx),
                       static_cast<QWidget *>(ui.then3_label), static_cast<QWidget *>(ui.thenDel3_btn)})
        w->show();
    ui.then3_cbx->setCurrentIndex(0);
    // With the third row open, the second loses its buttons, so rows are taken away from the last
    // one upwards.
    ui.thenAdd2_btn->hide();
    ui.thenDel2_btn->hide();
}

void CommandEditorPage::deleteSecondRow()
{
    // The action is reset before the row is hidden: its change lets the rules offer the message
    // items to the other rows again, and no hidden row keeps an action.
    ui.then2_cbx->setCurrentIndex(0);
    for (QWidget *w : {static_cast<QWidget *>(ui.then2_cbx), static_cast<QWidget *>(ui.then2_label),
                       static_cast<QWidget *>(ui.thenAdd2_btn), static_cast<QWidget *>(ui.thenDel2_btn)})
        w->hide();
    ui.thenAdd1_btn->show();
}

void CommandEditorPage::deleteThirdRow()
{
    ui.then3_cbx->setCurrentIndex(0);
    for (QWidget *w : {static_cast<QWidget *>(ui.then3_cbx), static_cast<QWidget *>(ui.then3_label),
                       static_cast<QWidget *>(ui.thenDel3_btn)})
        w->hide();
    // The third row can stand without the second, when a command was loaded with an empty second
    // slot. The way to add a row is then the button of the first.
    if (ui.then2_cbx->isVisible()) {
        ui.thenAdd2_btn->show();
        ui.thenDel2_btn->show();
    } else {
        ui.thenAdd1_btn->show();
    }
}

// ---- Save's view of the widgets ----

EditorSnapshot CommandEditorPage::snapshot() const
{
    EditorSnapshot editor;
    for (const auto &entry : snapshotWidgets) {
        const QString &name = entry.first;
        QWidget *w = entry.second;
        // A name the form does not have was stored without a widget; the snapshot leaves it out.
        if (!w)
            continue;
        FieldState state;
        // isVisible() is false for everything on a page that is not current, so the snapshot is
        // only right while the editor page is shown.
        state.visible = w->isVisible();
        const auto stored = storedTexts.constFind(w);
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            state.text = line->text();
            state.edited = stored == storedTexts.constEnd() || stored->first != state.text;
            // The same "5" under another unit is another time, so a changed unit alone makes the
            // field edited. The default of -1 does the same for an edit whose unit was not noted.
            if (QComboBox *unit = unitCombos.value(line))
                state.edited = state.edited || storedUnits.value(line, -1) != unit->currentIndex();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            state.index = combo->currentIndex();
            state.text = combo->currentText();
            state.data = combo->currentData();
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            state.text = text->toPlainText();
            state.edited = stored == storedTexts.constEnd() || stored->first != state.text;
            // Untouched text goes back as the device gave it, with the characters the edit cannot
            // read back unchanged.
            if (!state.edited)
                state.text = stored->second;
        } else if (auto *box = qobject_cast<QAbstractButton *>(w)) {
            state.checked = box->isChecked();
        } else if (auto *time = qobject_cast<QDateTimeEdit *>(w)) {
            state.text = time->text();
        }
        editor.set(name, state);
    }
    return editor;
}

void CommandEditorPage::forgetDevice()
{
    editedCommandRow = 0;
    // The new device's list is read when the list is first opened.
    firstCommandListOpen = true;
    // Makes the next applyProfile() fill the lists even if the new device's profile equals the old
    // one.
    profileApplied = false;
    listsProfile = DeviceProfile();
}
