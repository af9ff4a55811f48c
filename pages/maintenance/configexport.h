#pragma once

// The configuration export of the "Backup and Reset" tab: the Export button
// asks for a file name, collects the settings the pages show by running
// their saves in collect mode (each page and tab shown first, each save
// checking exactly as for a real write, nothing sent), and only then writes
// the file, whole or not at all. The window's action status tells how it
// went: "Success" for a written file, "Failed" when nothing was written; a
// file that could not be written also gets a box that says why.
//
// The other pages are reached through Sources, which the window fills, so
// that this page includes none of them.

#include "pages/maintenance/core/exportplan.h"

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
    };

    // How an export ended.
    enum Outcome {
        Cancelled,     // the dialog was cancelled: nothing changed
        NoDevice,      // the connected model is of no family: nothing collected
        Refused,       // a page refused its values (its own message says why)
        NoEnding,      // collected, but the name ends in neither "json" nor "dat"
        WriteFailed,   // collected, but the file could not be written
        Written,
    };

    ConfigExport(Ui_korvenaMain &ui, PageHost &host, QObject *parent = nullptr);
    ~ConfigExport() override;

    void setSources(Sources sources);

    // on_exportConfig_btn_clicked.
    Outcome run();

    // The LoRaWAN page's Basic tab and, with withChannel, its Channel tab in
    // the plan it shows; on success the apply map is in the export cache
    // under "lorawan_apply" and the tab maps are out of it. False as soon as
    // a tab refused its values.
    bool collectLorawanConfig(bool withChannel);

private:
    bool collect(const ExportPlan::Steps &steps);

    Ui_korvenaMain &ui;
    PageHost &host;
    Sources sources;
};
