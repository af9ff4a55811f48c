#include "pages/commands/commandspage.h"
#include "ui_korvenaMain.h"

#include "dialogs/emptydelegate.h"
#include "dialogs/filechooser.h"
#include "dialogs/message.h"
#include "dialogs/picturedelegate.h"
#include "link/savedfile.h"
#include "link/settingsfile.h"
#include "pages/commands/core/commandcheck.h"
#include "pages/commands/core/commanddescription.h"
#include "pages/commands/core/commandfiles.h"
#include "pages/commands/core/commandmap.h"
#include "pages/pagehost.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QStandardItemModel>

namespace {

// The names a list offers: item data (the code) to item text; the first
// item of a code wins, as looking a code up in the list finds it.
QHash<int, QString> namesOf(const QComboBox *list)
{
    QHash<int, QString> names;
    for (int i = 0; i < list->count(); ++i) {
        const int code = list->itemData(i).toInt();
        if (!names.contains(code))
            names.insert(code, list->itemText(i));
    }
    return names;
}

} // namespace

CommandsPage::CommandsPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
    emptyDelegate = new EmptyDelegate(this);
    editDelegate = new PictureDelegate(QStringLiteral(":/new/image/edit.png"), this);
    deleteDelegate = new PictureDelegate(QStringLiteral(":/new/image/delete.png"), this);
    commandList = Commands::emptyList();
    heldCommands = Commands::emptyList();
}

void CommandsPage::initCommandTable()
{
    QStandardItemModel *previous = commandModel;
    commandModel = new QStandardItemModel(this);
    commandModel->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Configuaration"), QStringLiteral("Edit"), QStringLiteral("Delete")});
    ui.tableView->setModel(commandModel);
    if (previous)
        previous->deleteLater();
    const int widths[] = {90, 640, 66, 66};
    for (int column = 0; column < 4; ++column)
        ui.tableView->setColumnWidth(column, widths[column]);
    ui.tableView->verticalHeader()->setDefaultSectionSize(100);
    ui.tableView->verticalHeader()->hide();
    commandModel->setRowCount(Commands::CommandCount);

    commandList.clear();
    heldCommands = Commands::emptyList();
    for (int row = 0; row < Commands::CommandCount; ++row) {
        commandModel->setData(commandModel->index(row, 0), row + 1, Qt::EditRole);
        commandModel->item(row, 0)->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        commandList.append(QVariantMap());
    }
    ui.tableView->setItemDelegateForColumn(0, emptyDelegate);
    ui.tableView->setItemDelegateForColumn(1, emptyDelegate);
    ui.tableView->setItemDelegateForColumn(2, editDelegate);
    ui.tableView->setItemDelegateForColumn(3, deleteDelegate);

    awaitingSaveFrames = false;
    saveFramesArrived = false;
    pendingBaseName.clear();
    tableKnown = false;
}

void CommandsPage::readFromDevice()
{
    host.showBusy(true);
    host.beginRead();
    host.sendRequest(ACCESS_READ_COMMANDS, QVariantList());
}

bool CommandsPage::refused(const QVariantList &list)
{
    // A command opened from a file was never checked by the editor; the
    // whole list is judged before anything goes out, to the device or into
    // a file the controller takes by SMS.
    QStringList channels;
    for (int i = 0; i < ui.mudbusChannelStatus_cbx->count(); ++i)
        channels << ui.mudbusChannelStatus_cbx->itemData(i).toString();
    CommandCheck::Offered offered = CommandCheck::offeredBy(host.profile(), channels);
    offered.held = heldCommands;
    const CommandCheck::Refusal refusal = CommandCheck::firstRefused(list, offered);
    if (refusal.row < 0)
        return false;
    Message *box = new Message(host.hostWindow(), tr("Attention"), CommandCheck::refusalText(refusal), MESSAGE_NOTICE,
                               MESSAGE_BUTTONS_OK);
    box->show();
    return true;
}

void CommandsPage::saveToDevice()
{
    // Until the table holds the controller's commands (read) or a whole
    // plan (a file), a row it shows empty may hide a command the controller
    // keeps: after the save the controller would hold commands the table
    // does not show.
    if (!tableKnown) {
        Message *box = new Message(host.hostWindow(), tr("Attention"),
                                   tr("The table does not show the device's commands yet. Read them from the device "
                                      "(or open a command file) before saving to the device."),
                                   MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }
    if (refused(commandList))
        return;
    host.showBusy(true);
    Commands::toNormalForm(commandList, false);
    // The frames of this write are no save's frames.
    awaitingSaveFrames = false;
    saveFramesArrived = false;
    pendingBaseName.clear();
    host.sendRequest(ACCESS_WRITE_COMMANDS, commandList);
}

void CommandsPage::saveToFile()
{
    // The file holds every row, as the save below marks them.
    QVariantList asFile = commandList;
    Commands::toNormalForm(asFile, true);
    if (refused(asFile))
        return;
    host.showBusy(true);
    Commands::toNormalForm(commandList, true);
    awaitingSaveFrames = true;
    saveFramesArrived = false;
    pendingBaseName.clear();
    // A save to files, not to the device: its outcome is the files', which
    // this page says.
    const int operation = host.beginOperation();
    saveOperation = operation;
    host.sendRequest(ACCESS_WRITE_COMMANDS, commandList, [this, operation](RequestEnd) {
        // Its frames come before its end: a save whose frames never came
        // (no connection, a refused command) writes no file. The end of a
        // save before it, come late, leaves this one's frames and name be.
        if (operation == saveOperation) {
            awaitingSaveFrames = false;
            pendingBaseName.clear();
            saveOperation = 0;
        }
        host.endOperation(operation);
    });

    // The ".txt" file carries the device password with every line, which the
    // controller's SMS commands need; the dialog says so.
    // The dialog asks about both files by name: either may exist without
    // the other, and the ".dat" may be a backup the user keeps.
    const QString filters = tr("File (*.txt)");
    QString chosenFilter;
    const QString chosen = SavedFile::withFilterSuffix(
        FileChooser::current().saveFileNameAndFilter(
            host.hostWindow(), tr("Save File (the .txt file holds the device password)"), QStringLiteral("./"),
            filters, &chosenFilter, [](const QString &name) { return CommandFiles::pairOf(CommandFiles::baseName(name)); }),
        filters, chosenFilter);
    const QString base = CommandFiles::baseName(chosen);
    if (base.isEmpty())
        return;
    if (saveFramesArrived) {
        saveFramesArrived = false;
        saveSettingCommand(base);
    } else if (awaitingSaveFrames) {
        pendingBaseName = base;  // written when this save's frames arrive
    }
}

void CommandsPage::openFromFile()
{
    const QString path = FileChooser::current().openFileName(host.hostWindow(), tr("Open file"), QStringLiteral("./"),
                                                             tr("File (*.dat);; ALL (*.*)"));
    if (path.isEmpty())
        return;
    const CommandFiles::Opened opened = CommandFiles::openDatFile(path, SettingsFile());
    if (!opened.ok) {
        Message *box = new Message(host.hostWindow(), tr("Attention"),
                                   tr("File error: %1: %2.").arg(QDir::toNativeSeparators(path), opened.cause),
                                   MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }
    for (int row = 0; row < Commands::CommandCount; ++row)
        commandModel->setData(commandModel->index(row, 1), QStringLiteral(" "), Qt::EditRole);
    commandList = opened.commands;
    tableKnown = true;
    configCommandTableview(commandList);
}

void CommandsPage::receiveCommands(const QVariantList &commands)
{
    const QVariantList rows = Commands::fromDeviceRead(commands, SettingsFile());
    configCommandTableview(rows);
    Commands::replaceReadRows(commandList, rows);
    Commands::replaceReadRows(heldCommands, rows);
    tableKnown = true;
    host.showBusy(false);
}

void CommandsPage::receiveFrames(const QString &hexFrames)
{
    smsChunkText = CommandFiles::packSmsChunks(hexFrames);
    if (!awaitingSaveFrames)
        return;
    awaitingSaveFrames = false;
    if (pendingBaseName.isEmpty()) {
        saveFramesArrived = true;  // the name is still being chosen
        return;
    }
    const QString base = pendingBaseName;
    pendingBaseName.clear();
    saveSettingCommand(base);
}

void CommandsPage::configCommandTableview(const QVariantList &commands)
{
    const Commands::CommandNames names = editorNames();
    for (int i = 0; i < commands.size(); ++i) {
        const QVariantMap command = commands.at(i).toMap();
        const QString sentence = Commands::describeCommand(command, names);
        if (!sentence.isEmpty()) {
            // The editor's panels of an unused second or third action show
            // their empty page.
            if (command.value(QStringLiteral("then2_cbx")).toMap().value(QStringLiteral("index")).toInt() == 0)
                ui.then2_stackedWidget->setCurrentIndex(0);
            if (command.value(QStringLiteral("then3_cbx")).toMap().value(QStringLiteral("index")).toInt() == 0)
                ui.then3_stackedWidget->setCurrentIndex(0);
        }
        if (commandModel && i < commandModel->rowCount())
            commandModel->setData(commandModel->index(i, 1), sentence, Qt::EditRole);
    }
    host.showActionStatus(tr("Success"));
}

void CommandsPage::replaceCommand(int row, const QVariantMap &command)
{
    if (row >= 0 && row < commandList.size())
        commandList[row] = command;
}

Commands::CommandNames CommandsPage::editorNames() const
{
    Commands::CommandNames names;
    names.conditions = namesOf(ui.if_cbx);
    names.actions[0] = namesOf(ui.then1_cbx);
    names.actions[1] = namesOf(ui.then2_cbx);
    names.actions[2] = namesOf(ui.then3_cbx);
    for (int i = 0; i < ui.mudbusChannelStatus_cbx->count(); ++i)
        names.channels.append(ui.mudbusChannelStatus_cbx->itemText(i));
    return names;
}

void CommandsPage::saveSettingCommand(const QString &baseName)
{
    // The two files are one save: both are replaced, or neither is.
    QString why;
    if (!CommandFiles::writeFilePair(baseName, smsChunkText, host.connectionState().devicePassword, commandList,
                                     &why)) {
        host.showActionStatus(tr("Fail"));
        // The files as they were are kept; the user is told what stood in
        // the way (a folder that cannot be written, a read-only file).
        Message *box = new Message(host.hostWindow(), tr("Attention"),
                                   tr("The command files were not saved: %1.").arg(why),
                                   MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }
    host.showActionStatus(tr("Success"));
    // The files are whole; only the units the program keeps beside them in
    // its settings file may be missing, and that is what the user is told.
    SettingsFile settings;
    if (!Commands::storeOutputUnits(settings, commandList)) {
        Message *box = new Message(host.hostWindow(), tr("Attention"),
                                   tr("The command files were saved, but their output units could not be stored "
                                      "in config.ini."),
                                   MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
    }
}
