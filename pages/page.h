#pragma once

// A feature page of the main window. Each page is a class in pages/<page>/
// that owns the page's state (pending-change flags, read indexes, caches,
// chosen files) and the bodies of its slots; its widget-free half (collect,
// validate and build the request map; turn a record into shown values; its
// tables) lives in pages/<page>/core/, in the core library, and is tested
// without a window.
//
// korvenaMain creates every page right after its form exists, registers it
// (which takes the page's password re-entry operations) and keeps each slot
// that the form or the worker binds by name (on_<widget>_<signal>,
// onRecv...) as a one-line forwarder to the page, declared in the page's own
// block of app/korvenamain.h and defined in app/slots/<page>slots.cpp.
//
// What a page may use of the window is PageHost; the form it gets as ui.

#include "core/deviceprofile.h"
#include "core/readbaseline.h"
#include "core/reentrytable.h"
#include "core/requestledger.h"
#include "worker/generalwrites.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantMap>
#include <QVector>

class PageHost;
class QLineEdit;
class Ui_korvenaMain;
class WorkerRows;

class Page : public QObject
{
    Q_OBJECT

public:
    // The places in the window's construction where pages do their one-time
    // set-up, in the order they come. Each page's setUp() is called at each
    // of them, page by page in registration order.
    enum SetUpStep {
        SensorFormStep,         // right after the main form: the sensor settings form
        NetworkRepliesStep,     // before the window's own dialog connections
        TextEditsStep,          // after them: the command editor's text edits
        TimersStep,             // the status refresh and RS232 timers exist
        CertificateButtonsStep, // after the first block of field rules
        SerialBusPagesStep,     // after the second block: the Modbus channel and RK44-P4 pages
        LoraChannelBoxesStep,   // then the LoRaWAN page's channel boxes
        LoraAndSensorPagesStep, // after the third block: the LoRaWAN and sensor settings pages
    };

    Page(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    // One-time set-up at the given step of the window's construction.
    virtual void setUp(SetUpStep step);

    // The page's rows of the connection set with the worker; called each time
    // the connection flow makes the set (see WorkerRows).
    virtual void addWorkerRows(WorkerRows &rows);

    // The page's operations that a rejected NFC password runs again, each
    // under the object name of the button that asked for the password; called
    // once, when the window registers the page:
    //
    //     operations.add(QStringLiteral("loraApply_btn"), [this] { applyLorawan(); });
    virtual void addReentryOperations(ReentryTable &operations);

    // A new device profile (after a status record, or after a save changed
    // an application mode): the page adapts its own widgets.
    virtual void applyProfile(const DeviceProfile &profile);

    // A new connection begins: the window has put its form back as it was
    // built, and the page drops what it kept of the previous device (shown
    // records, applied profiles, chosen files, pending changes), so that the
    // next device meets the page as a first connection does.
    virtual void forgetDevice();

    // The window closes: the page lets go of every source of events it
    // started itself (a network reply, a timer of its own), so that nothing
    // of it reaches the closing window; what those would have written is
    // dropped (a download's partial file goes).
    virtual void windowClosing();

protected:
    // The last check of a save: the first edit of the shown page (visible
    // and enabled) whose text its device value cannot hold as given (a
    // number past its field, a text past its bytes or with a character its
    // encoding lacks, an incomplete address) gets the red border and its
    // notice; true then, and nothing is to be sent.
    bool refusedByDevice();

    // True when the parts (ReadLedger::Part) do not show what the device
    // holds, after telling the user so: the save then sends nothing.
    bool unread(unsigned parts);

    // A save's range notice for the number in the edit (an object name),
    // saying what is wrong where the number lies inside the range it names
    // (core/rangenotice.h): not whole, between the steps, or with a
    // decimal comma. The steps are stepsPerUnit, or where that is 0 those of
    // the edit's device value (whole numbers for an edit without one).
    QString explainedNotice(const QString &notice, const QString &edit, qint64 stepsPerUnit = 0) const;
    // The widgets that set each key of a part (resolved now through the
    // window's index of its forms), watched from now on for the user's
    // changes. Called once, at set-up.
    void watchPart(unsigned part, const QVector<ReadBaseline::Source> &sources);
    // The part was read: values (request keys) are the device's, and what
    // the user had changed of the part is forgotten.
    void partRead(unsigned part, const QVariantMap &values);
    // The keys of a part the user has changed since it was read, in a
    // widget still offered for editing.
    QSet<QString> changedKeys(unsigned part) const;
    // The keys of the device's values a part's read brings (its sources).
    QSet<QString> describedKeys(unsigned part) const;
    // Whether the user changed the widget (by object name) since its part
    // was read; a widget of no part counts as changed. A widget the page
    // has hidden or disabled by now (UserEdits::offered) counts as
    // unchanged, whatever was typed into it: its value goes back as read.
    bool userChanged(const QString &widget) const;
    bool userChanged(const QWidget *widget) const;
    // Whether the widget is offered for editing now (UserEdits::offered).
    bool offered(const QWidget *widget) const;
    // Leaves editable only the widgets of sources (a part's, resolved once)
    // that set a key the write sends for the connected model in the cloud
    // mode (worker/generalwrites.h); any other shows the device's value
    // read-only (an edit) or disabled, so that a save never says it stored
    // a value it does not send. A widget it disabled it enables again when
    // the mode writes its key.
    void offerOnlyWritten(const QVector<ReadBaseline::Source> &sources, GeneralWrites::Write write, int mode);
    // A new connection: the window put the form back as built.
    void forgetUnwritten() { unwrittenDisabled.clear(); }
    // What a save of the part sends (request kind writeKind): collected, the
    // request built from the widgets, with the device's own value for every
    // key the user did not change.
    QVariantMap withUserChanges(unsigned part, int writeKind, const QVariantMap &collected) const;

    Ui_korvenaMain &ui;
    PageHost &host;

private:
    // What the last read of its part brought of the value an edit sets (the
    // request value a read keeps), or nothing.
    QVariant heldValueOf(const QWidget *edit) const;

    QVector<QLineEdit *> describedEdits;
    bool describedResolved = false;
    struct WatchedKey {
        QString key;
        QVector<QWidget *> widgets;
    };
    QHash<unsigned, QVector<WatchedKey>> watchedParts;
    struct WrittenWidget {
        QWidget *widget;
        QStringList keys;
    };
    QHash<const void *, QVector<WrittenWidget>> writtenWidgets;
    QSet<QWidget *> unwrittenDisabled;
};
