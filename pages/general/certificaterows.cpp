/*
 * Drives the rows in which a CA certificate, a client certificate and a client key are chosen,
 * sent to the device or deleted there. The same three kinds appear in several row sets of one
 * window, but the state of a choice is kept once per kind, so an action in one set is shown in all
 * of them. A click goes through run() to select(), import() or remove(); the last two change the
 * widgets at once, send a request and let fileRequestEnded() take the change back if it fails. The
 * static helpers work without an object, through the grid that connectButtons() leaves in
 * resolvedGrid.
 */
#include "certificaterows.h"

#include "dialogs/filechooser.h"
#include "dialogs/message.h"
#include "dialogs/settingsnotice.h"
#include "link/settingsfile.h"
#include "pages/formindex.h"
#include "pages/maintenance/core/maintenancerequests.h"
#include "pages/pagehost.h"
#include "worker/records.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>

using namespace CertificateFiles;

namespace {

// Indexed by Kind, so the entries must stay in the order of that enum.
const SettingsFile::Folder kFolders[KindCount] = {SettingsFile::CaFolder, SettingsFile::ClientCertFolder,
                                                  SettingsFile::ClientKeyFolder};

// Counts the parts by the last one: a Part added after DeleteButton would fall outside the grid.
constexpr int kPartCount = DeleteButton + 1;

} // namespace

// The pointers are borrowed from the window, and a null one marks a widget the form does not have,
// which is why callers test each before use.
struct CertificateRows::Grid {
    const QWidget *window = nullptr;
    QWidget *widgets[RowSetCount][KindCount][kPartCount] = {};
};

namespace {

// The grid of the window's certificate rows, while the rows object that
// resolved it lives; the static helpers below serve the pages from it.
const CertificateRows::Grid *resolvedGrid = nullptr;

QWidget *named(QWidget *window, RowSet set, Kind kind, Part part)
{
    if (resolvedGrid && resolvedGrid->window == window)
        return resolvedGrid->widgets[set][kind][part];
    // Another window than the one whose rows were resolved (tests make
    // several): looked up as it stands.
    return window->findChild<QWidget *>(widgetName(set, kind, part));
}

// Looks the text up under the context "korvenaMain", not under this class as tr() does, so a text
// moved to tr() needs its translation under the new context.
QString translated(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

} // namespace

CertificateRows::CertificateRows(PageHost &host, QObject *parent)
    : QObject(parent), host(host)
{
}

CertificateRows::~CertificateRows()
{
    // Another rows object may have resolved its own grid since; only a pointer to the grid that
    // dies here is cleared, so the helpers neither follow a dangling pointer nor lose the newer
    // grid.
    if (resolvedGrid == grid.get())
        resolvedGrid = nullptr;
}

// To be called once: a second call would connect the buttons again, and one click would then run
// its action twice.
void CertificateRows::connectButtons()
{
    // Set by set, and in each set kind by kind, Select, Import, Delete. The
    // AWS set reaches the same through the window's slots named after it.
    const FormIndex &form = host.formIndex();
    grid = std::make_unique<Grid>();
    grid->window = host.hostWindow();
    for (int s = 0; s < RowSetCount; ++s) {
        for (int k = 0; k < KindCount; ++k) {
            for (int p = 0; p < kPartCount; ++p)
                grid->widgets[s][k][p] = form.find<QWidget>(widgetName(RowSet(s), Kind(k), Part(p)));
        }
    }
    resolvedGrid = grid.get();
    for (RowSet set : {GatewayAwsRows, MqttTlsRows, GatewayMqttTlsRows}) {
        for (int k = 0; k < KindCount; ++k) {
            for (int a = 0; a < ActionCount; ++a) {
                auto *button = form.find<QAbstractButton>(widgetName(set, Kind(k), buttonPart(Action(a))));
                // The set is not captured because the action concerns the kind in all sets; the
                // loop variables are copied since the click comes long after the loop.
                if (button)
                    connect(button, &QAbstractButton::clicked, this, [this, k, a] { run(Kind(k), Action(a)); });
            }
        }
    }
}

void CertificateRows::run(Kind kind, Action action)
{
    switch (action) {
    case Select:
        select(kind);
        break;
    case Import:
        import(kind);
        break;
    case Delete:
        remove(kind);
        break;
    }
}

QWidget *CertificateRows::widget(RowSet set, Kind kind, Part part) const
{
    return named(host.hostWindow(), set, kind, part);
}

void CertificateRows::setButtons(Kind kind, Part button, bool enabled)
{
    for (int s = 0; s < RowSetCount; ++s) {
        if (QWidget *b = widget(RowSet(s), kind, button))
            b->setEnabled(enabled);
    }
}

void CertificateRows::select(Kind kind)
{
    const KindRow &row = kindRow(kind);
    const QString path = FileChooser::current().openFileName(host.hostWindow(), translated(row.caption),
                                                             host.rememberedFolder(QLatin1String(row.pathKey)),
                                                             translated(row.filter));
    // A cancelled choice forgets an earlier one; the rows stay as they are.
    selected(rows[kind], path);
    // Import may still be enabled from an earlier choice; a click on it then finds no file and
    // import() answers with a message.
    if (path.isEmpty())
        return;
    // The dialogs open in the stored folder once the settings are read again.
    if (!SettingsFile().setFolder(kFolders[kind], MaintenanceRequests::folderOf(path)))
        SettingsNotice::notStored(host.hostWindow(), tr("The folder of the file chosen is not remembered"));
    for (int s = 0; s < RowSetCount; ++s) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget(RowSet(s), kind, LineEdit)))
            edit->setText(path);
    }
    setButtons(kind, ImportButton, true);
}

// Texts are kept set by set because showStoredNames() writes only two sets and the others may
// differ. The button states come from the first set alone, and a missing button counts as
// disabled.
CertificateRows::Sent CertificateRows::before(Kind kind) const
{
    Sent s{kind, rows[kind], false, false, {}};
    if (QWidget *b = widget(RowSet(0), kind, ImportButton))
        s.importEnabled = b->isEnabled();
    if (QWidget *b = widget(RowSet(0), kind, DeleteButton))
        s.deleteEnabled = b->isEnabled();
    for (int set = 0; set < RowSetCount; ++set) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget(RowSet(set), kind, LineEdit)))
            s.names[set] = edit->text();
    }
    return s;
}

// Puts back what before() recorded. For example, with Import on and Delete off, import() turns
// them to off and on; a failed end returns them to on and off, so the same file can be sent again.
void CertificateRows::fileRequestEnded(const Sent &s, RequestEnd end)
{
    // The device said why; the rows must not look as if it took the file.
    if (end == RequestEnd::Done || end == RequestEnd::Closing)
        return;
    rows[s.kind] = s.state;
    setButtons(s.kind, ImportButton, s.importEnabled);
    setButtons(s.kind, DeleteButton, s.deleteEnabled);
    for (int set = 0; set < RowSetCount; ++set) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget(RowSet(set), s.kind, LineEdit)))
            edit->setText(s.names[set]);
    }
}

void CertificateRows::import(Kind kind)
{
    // Taken before the choice is used and the buttons change, so that a failure leads back to the
    // state before the click.
    const Sent was = before(kind);
    QString path;
    if (!importChosen(rows[kind], path)) {
        // Nothing to send: the buttons stay as they are.
        const char *text = QT_TRANSLATE_NOOP("korvenaMain", "Please select a file first.");
        auto *box = new Message(host.hostWindow(), translated("Attention"), translated(text), MESSAGE_NOTICE,
                                MESSAGE_BUTTONS_OK);
        box->show();
        return;
    }
    setButtons(kind, DeleteButton, true);
    setButtons(kind, ImportButton, false);
    // The snapshot is captured by value, since the request may end after this method has returned.
    host.sendRequest(ACCESS_CERT_FILE, QVariantList{importRequest(kind, path)},
                     [this, was](RequestEnd end) { fileRequestEnded(was, end); });
}

void CertificateRows::remove(Kind kind)
{
    // Must come before the edits are cleared, or a failed delete would have no names to bring
    // back.
    const Sent was = before(kind);
    setButtons(kind, ImportButton, false);
    setButtons(kind, DeleteButton, false);
    for (int s = 0; s < RowSetCount; ++s) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget(RowSet(s), kind, LineEdit)))
            edit->clear();
    }
    host.sendRequest(ACCESS_CERT_FILE, QVariantList{deleteRequest(kind)},
                     [this, was](RequestEnd end) { fileRequestEnded(was, end); });
}

// Changes texts only; the choices and the buttons stay as they were.
void CertificateRows::showStoredNames(QWidget *window, RowSet aws, RowSet tls, const QString &ca,
                                      const QString &clientCertificate, const QString &clientKey)
{
    const QString names[KindCount] = {ca, clientCertificate, clientKey};
    for (int k = 0; k < KindCount; ++k) {
        for (RowSet set : {aws, tls}) {
            if (auto *edit = qobject_cast<QLineEdit *>(named(window, set, Kind(k), LineEdit)))
                edit->setText(names[k]);
        }
    }
}

void CertificateRows::setFramesEnabled(QWidget *window, RowSet set, bool enabled)
{
    for (int k = 0; k < KindCount; ++k) {
        if (QWidget *frame = named(window, set, Kind(k), Frame))
            frame->setEnabled(enabled);
    }
}

// Reads the texts the edits hold now, so names must be shown before this is called. Delete is only
// ever turned on here, and a kind that lacks its edit in either set is skipped.
void CertificateRows::applySavedMode(QWidget *window, RowSet aws, RowSet tls, int mode, bool tlsChecked)
{
    const SavedFrames frames = framesForSavedMode(mode, tlsChecked);
    setFramesEnabled(window, aws, frames.awsEnabled);
    setFramesEnabled(window, tls, frames.tlsEnabled);
    for (int k = 0; k < KindCount; ++k) {
        auto *awsEdit = qobject_cast<QLineEdit *>(named(window, aws, Kind(k), LineEdit));
        auto *tlsEdit = qobject_cast<QLineEdit *>(named(window, tls, Kind(k), LineEdit));
        if (!awsEdit || !tlsEdit || !deleteOnAfterSave(awsEdit->text(), tlsEdit->text()))
            continue;
        for (RowSet set : {aws, tls}) {
            if (QWidget *b = named(window, set, Kind(k), DeleteButton))
                b->setEnabled(true);
        }
    }
}

// Drops the choices of all kinds but leaves the texts and buttons on screen untouched.
void CertificateRows::forgetChoices()
{
    for (CertificateFiles::RowState &row : rows)
        row = CertificateFiles::RowState();
}
