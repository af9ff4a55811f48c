#pragma once

// The configuration import of the maintenance page's "Backup and Reset" tab:
// Browse chooses a configuration file, Import reads it, checks that it was
// written for the connected device and that the device can hold every value
// in it (an import is a restore: its values were read from a device, not
// typed, and no page's typing range judges them), asks once about the
// values the pages do not offer, and then writes its parts one at a time:
// each request goes out once the one before it has ended well. The first
// part that fails stops the import, and the user is told which part it was
// (the parts before it stay written). A part stopped before anything reached
// the device (another sensor on the reader, no tag) or lost with the
// connection is told by that report alone.
//
// Every part the file writes is read again first, on a cable as over the
// NFC reader (there the sensor's tag before them): the file is held against
// what the device holds now, not what a page read earlier on the
// connection. Over the reader the sensor's password is then asked; a
// password the sensor rejects brings the dialog back and the import starts
// over with the file then named in the path field.

#include "pages/maintenance/core/configcheck.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/partreader.h"
#include "pages/page.h"

#include <QList>

class ConfigImport : public Page
{
    Q_OBJECT

public:
    ConfigImport(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void addReentryOperations(ReentryTable &operations) override;
    void forgetDevice() override;
    // The pages' reads of what the import compares the file with.
    void setReads(PartReader::Reads reads) { reader.setReads(std::move(reads)); }

    // on_importConfigBrowse_btn_clicked: the chosen file's path goes into
    // importConfigFile_lineEdit; a cancelled dialog leaves it as it was.
    void browse();
    // on_importConfig_btn_clicked, and the operation "importConfig_btn" that
    // a rejected NFC password runs again.
    void import();

private:
    bool importP4(const QVariantMap &device);
    bool importD4(const QVariantMap &device);
    bool importHB_SV(const QVariantMap &device);
    // The file was written for the connected device, holds every part its
    // family needs, and the device can hold every value in it; a change of
    // the region (regionTo, from the device's) and the values the pages do
    // not offer are asked about once. False, with the box that says why or
    // after the user said no, when nothing is to be written.
    bool acceptable(const QVariantMap &device, const QString &regionTo, const QList<ConfigCheck::Unoffered> &kept);
    static QByteArray fileDigest(const QVariantMap &device);
    ConfigCheck::Device connectedDevice() const;
    // The file was written for the connected model (and a sensor's part
    // number): false, with the box that names both, when it was not.
    bool forThisDevice(const QVariantMap &device);
    // The file's LoRaWAN region against the device's: false, with the box
    // that says why, when the import is refused for it; otherwise the
    // region names in device are spelled as the LoRaWAN page spells them.
    // *changedTo is the region the file changes the device to, or empty.
    bool regionAccepted(QVariantMap &device, QString *changedTo);
    // Starts the chain of a file found acceptable; false when the file is
    // refused.
    bool start(const QVariantMap &device, const QString *nfcPassword);
    void sendNext();
    // The end of the running part of chain: the next part goes out when it
    // ended well.
    void partEnded(int chain, RequestEnd end);
    // The reads the import waited for have ended, the last of them as end.
    void readsEnded(RequestEnd end);
    // Over the reader: the sensor's tag is read again, then the parts the
    // file writes, before the file is held against them.
    void readTagFirst(unsigned parts);
    // The busy window's Cancel while the import reads first.
    void cancelReads();
    // The busy window says which read the import waits for, and offers Cancel.
    void showReading();
    void stopChain();
    void notice(const QString &text);
    // The import ended here: its requests still out are dropped, and the
    // footer says how it went (a failure's box says what).
    void ended(bool success);

    QList<ConfigFile::Request> waiting;
    ConfigFile::Request running;
    bool chainRunning = false;
    // Each chain's number: an end of an earlier chain's part changes nothing.
    int chainNumber = 0;
    // The import under way, from the press of Import to its outcome
    // (PageHost::beginOperation); 0 when none.
    int operation = 0;
    // Parts of the running chain that the device took, and of the whole chain.
    int partsWritten = 0;
    int partCount = 0;
    // An import waiting for the reads of the parts the file writes: it goes
    // on from the file when they have ended.
    PartReader reader;
    bool readingFirst = false;
    // The reads of this import have ended well: the file is held against
    // what they brought, and nothing is read again before it is.
    bool heldReadNow = false;
    // Each tag read's number: an end of an earlier one changes nothing.
    int tagRound = 0;
    // The import's read of the sensor's tag is under way.
    bool tagReading = false;
    // The file whose values the user agreed to write, while a rejected
    // NFC password runs its import again.
    QByteArray confirmedFile;
    bool reentering = false;
};
