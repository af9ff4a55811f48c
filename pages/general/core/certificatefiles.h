#pragma once

// The TLS files of a controller: a CA certificate, a client certificate and a
// client key, each chosen on the PC, imported to the device or deleted from
// it. Four sets of rows show them: the AWS and MQTT TLS rows of the General
// page and of the serial-gateway basic tab. The rows of one file kind move
// together in all four sets.
//
// Widget names join a set's prefix, the kind's name part and a suffix:
// "awsCAFile_lineEdit", "mqttTlsCliCerImportFile_btn",
// "mudbusAwsCliKeyDelFile_btn".

#include <QString>
#include <QVariantMap>

namespace CertificateFiles {

enum Kind { CaFile, ClientCertificate, ClientKey };
constexpr int KindCount = 3;

enum RowSet { AwsRows, MqttTlsRows, GatewayAwsRows, GatewayMqttTlsRows };
constexpr int RowSetCount = 4;

enum Action { Select, Import, Delete };
constexpr int ActionCount = 3;

struct KindRow {
    const char *fileType;   // the request's "fileType"
    const char *pathKey;    // the request's path key, also the remembered-folder key
    const char *namePart;   // the widget names' part
    const char *caption;    // the open dialog's caption
    const char *filter;     // and its filter
};

const KindRow &kindRow(Kind kind);
const char *setPrefix(RowSet set);
// "File_frame", "File_lineEdit", "SelectFile_btn", "ImportFile_btn", "DelFile_btn"
enum Part { Frame, LineEdit, SelectButton, ImportButton, DeleteButton };
QString widgetName(RowSet set, Kind kind, Part part);
// The button of an action.
Part buttonPart(Action action);

// The request of kind ACCESS_CERT_FILE: import the local file at path.
QVariantMap importRequest(Kind kind, const QString &path);
// The request that deletes the device's file of this kind.
QVariantMap deleteRequest(Kind kind);

// The local file chosen for one kind and not imported yet. Only this path is
// ever sent: the line edits may show names the device reported, or text
// typed over the choice.
struct RowState {
    QString chosenPath;
    bool chosen() const { return !chosenPath.isEmpty(); }
};

// Select answered with a path (empty: cancelled, which forgets an earlier
// choice).
void selected(RowState &state, const QString &path);

// Import: true when there is a chosen file to send (its path in path); the
// choice is then used up.
bool importChosen(RowState &state, QString &path);

// After a settings save, the enabled state of the AWS and the MQTT TLS file
// frames for the saved mode (CLOUD_MODE_*): AWS rows in mode 4, TLS rows in
// mode 6 when TLS is ticked.
struct SavedFrames {
    bool awsEnabled = false;
    bool tlsEnabled = false;
};
SavedFrames framesForSavedMode(int mode, bool tlsChecked);

// After a settings save: a kind's Delete buttons are switched on when either
// of its line edits in the saved page's two sets holds text; otherwise they
// stay as they are.
bool deleteOnAfterSave(const QString &awsText, const QString &tlsText);

} // namespace CertificateFiles
