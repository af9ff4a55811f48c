#pragma once

// The configuration export of the "Backup and Reset" tab: the Export button
// asks for a file name; over the NFC reader it checks first that the tag on
// the reader is still the sensor the pages were read from, as a write does
// (another sensor: nothing is exported, the box says so, and the new sensor
// is read); it reads every part of the pages it collects that no read has
// brought yet. Meanwhile the busy window says what it waits for and offers
// Cancel, which ends the export with nothing written; a check or a read that
// fails says which part was not read, and that nothing was exported, in one
// box. Then it collects the
// device's settings by running the pages' saves in collect mode (each page
// and tab shown first, each save checking what the user changed exactly as
// for a real write, nothing sent): every value the user did not change is
// the device's own as read, whatever a widget shows. Only then is the file
// written, whole or not at all. The window's action status tells how it
// went: "Success" for a written file, "Failed" when nothing was written; a
// file that could not be written also gets a box that says why.
//
// The other pages are reached through Sources, which the window fills, so
// that this page includes none of them.

#include "pages/maintenance/core/exportplan.h"
#include "pages/maintenance/partreader.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;

class DetachedRow;
class PageHost;
class Ui_korvenaMain;

class ConfigExport : public QObject
{
    Q_OBJECT

public:
    // The collections of the other pages, each true when its page accepted
    // its values and left its map in the export cache, and the guard that
    // keeps the window's requests from the worker while the export collects.
    struct Sources {
        std::function<bool()> p4Tabs;              // the four RK44-P4 tabs, in their order
        std::function<bool()> lorawanBasic;        // the LoRaWAN Basic tab
        std::function<bool()> lorawanChannelList;  // the Channel tab's list plan
        std::function<bool()> lorawanFixedPlan;    // the Channel tab's fixed plan
        std::function<bool()> deviceSettings;      // the device-settings page
        std::function<std::unique_ptr<DetachedRow>()> detachRequests;
        // The reads of the pages' parts.
        PartReader::Reads reads;
    };

    // How an export ended.
    enum Outcome {
        Cancelled,     // the dialog was cancelled: nothing changed
        NoDevice,      // the connected model is of no family: nothing collected
        Refused,       // a page refused its values (its own message says why)
        NoEnding,      // collected, but the name ends in neither "json" nor "dat"
        WriteFailed,   // collected, but the file could not be written
        Written,
        Reading,       // the parts not read yet are being read; the export goes on when they end
        Unread,        // a read the export needed failed (its own box said why): nothing written
    };

    ConfigExport(Ui_korvenaMain &ui, PageHost &host, QObject *parent = nullptr);
    ~ConfigExport() override;

    void setSources(Sources sources);

    // on_exportConfig_btn_clicked. Reading when it first reads: ended()
    // then tells how it ends.
    Outcome run();
    // How the last export ended (Reading while it reads).
    Outcome lastOutcome() const { return outcome; }
    // A new connection: an export still reading belongs to the device before.
    void forgetPending();
    // An export is checking the sensor or reading first.
    bool waiting() const { return !pendingPath.isEmpty(); }

    // The LoRaWAN page's Basic tab and, with withChannel, its Channel tab in
    // the plan it shows; on success the apply map is in the export cache
    // under "lorawan_apply" and the tab maps are out of it. False as soon as
    // a tab refused its values.
    bool collectLorawanConfig(bool withChannel);

signals:
    // An export that had to read first has ended.
    void ended(int outcome);

private:
    bool collect(const ExportPlan::Steps &steps);
    // Collects and writes the file at path.
    Outcome finish(const QString &path, const ExportPlan::Steps &steps);
    Outcome ends(Outcome how);
    // The parts no read has brought yet are read, then the file written;
    // Reading while the reads run.
    // (path by value: it may be pendingPath, which this clears.)
    Outcome readFirst(const QString path, const ExportPlan::Steps &steps);
    // The check of the sensor on the reader ended.
    void sensorChecked(int ofWait, RequestEnd end);
    // The reads the export waited for have ended, the last of them as end.
    void readsEnded(RequestEnd end);
    // The busy window says what the export waits for now.
    void showWait(const QString &text);
    void showReading();
    // The user stopped the wait: nothing is written.
    void stopWaiting();
    // The export waits no more: failure boxes end as they did before it.
    void endWait();

    Ui_korvenaMain &ui;
    PageHost &host;
    Sources sources;
    // An export waiting for its reads: the file chosen and the reads not
    // ended yet.
    QString pendingPath;
    PartReader reader;
    // Each wait's number: the end of an earlier wait's check changes nothing.
    int waitNumber = 0;
    // The export under way, from the press of Export to its outcome
    // (PageHost::beginOperation); 0 when none.
    int operation = 0;
    Outcome outcome = Cancelled;
};
