#pragma once

// The command page (stacked page 6, setting_page): the table of the
// controller's 8 commands with a sentence for each, reading them from the
// controller and writing them to it, and the command files. The page owns
// the command list; the command editor works on its rows.

#include "pages/page.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class EmptyDelegate;
class PictureDelegate;
class QStandardItemModel;

namespace Commands {
struct CommandNames;
}

class CommandsPage : public Page
{
    Q_OBJECT

public:
    CommandsPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    // The worker's answers of the command read (getDevCommand) and of every
    // successful command write (sendSmsTxt).
    void addWorkerRows(WorkerRows &rows) override;

    // At every connection: a new table of 8 rows without sentences and a
    // list of 8 empty commands; edits not yet written are gone, and so is a
    // save as file still waiting for its frames.
    void initCommandTable();

    // on_readFromDevice_btn_clicked: reads the 8 commands (kind 4).
    void readFromDevice();
    // on_saveToDevice_btn_clicked: writes the marked commands (kind 3), once
    // the table shows the controller's commands or a command file's whole
    // plan, and every command passes the editor's rules and fits the device;
    // else a box says why, and nothing is sent.
    void saveToDevice();
    // on_saveToFile_btn_clicked: asks the worker for the frames of the
    // commands without sending them, asks for a file name, and writes
    // "<name>.txt" and "<name>.dat" once this save's frames are there; a
    // save whose frames never come writes nothing.
    void saveToFile();
    // on_openFromFile_btn_clicked: replaces the commands with those of a
    // ".dat" file; a file that is not a valid command file changes nothing
    // and says "File error: <file>: <why>.".
    void openFromFile();

    // onRecvDeviceCommand: the commands read, with their units from the
    // settings file, into the table and the list.
    void receiveCommands(const QVariantList &commands);
    // onGetSmsTxt: the frames of a command write, packed into SMS chunks.
    void receiveFrames(const QString &hexFrames);

    // Writes each command's sentence into its row, with the names the
    // editor's lists give now, and shows "Success".
    void configCommandTableview(const QVariantList &commands);

    const QVariantList &commands() const { return commandList; }
    // The editor's Save and Delete replace a row's command whole.
    void replaceCommand(int row, const QVariantMap &command);
    QStandardItemModel *model() const { return commandModel; }

private:
    Commands::CommandNames editorNames() const;
    // True, after the box naming the first refused command, when the list
    // may not go out (CommandCheck).
    bool refused(const QVariantList &list);
    // Writes both files for the base name (both or neither), then stores
    // the output units: "Success" once the files are written, "Fail" when
    // they are not, and a box of its own when only the units could not be
    // stored.
    void saveSettingCommand(const QString &baseName);

    QStandardItemModel *commandModel = nullptr;
    EmptyDelegate *emptyDelegate = nullptr;
    PictureDelegate *editDelegate = nullptr;
    PictureDelegate *deleteDelegate = nullptr;
    QVariantList commandList;
    // The controller's commands as last read since the connection.
    QVariantList heldCommands;
    QString smsChunkText;

    // A save as file between its request and its files: the frames of its
    // own conversion are awaited, then the name the user chose is used.
    bool awaitingSaveFrames = false;
    bool saveFramesArrived = false;
    QString pendingBaseName;
    // That save's operation (0: none), whose end alone lets its state go.
    int saveOperation = 0;
    // The table shows the controller's commands (read since the connection)
    // or a whole plan (a command file opened): a save to the device then
    // leaves the controller holding what the table shows.
    bool tableKnown = false;
};
