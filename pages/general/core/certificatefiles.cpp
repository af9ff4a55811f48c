/*
 * Turns the enums for file kind, row set and row part into widget names and request maps through
 * constant tables, and keeps the rules for a chosen file. selected stores a path, importChosen
 * hands it out once, and importRequest then wraps it for sending. The enum values index the tables
 * unchecked, so enums and tables must change together.
 */
#include "certificatefiles.h"

#include "worker/records.h"

namespace CertificateFiles {

namespace {

// One row per Kind, in the order of the enum.
const KindRow kKinds[KindCount] = {
    {"CA", "caFilePath", "CA", QT_TRANSLATE_NOOP("korvenaMain", "choise CA file"),
     QT_TRANSLATE_NOOP("korvenaMain", "File (*.pem *.crt);; File(*.*)")},
    {"Client Certificate", "cliCerFilePath", "CliCer", QT_TRANSLATE_NOOP("korvenaMain", "Choise CA File"),
     QT_TRANSLATE_NOOP("korvenaMain", "File (*.crt);; File(*.*)")},
    {"Client Key", "cliKeyFilePath", "CliKey", QT_TRANSLATE_NOOP("korvenaMain", "Choise Key File"),
     QT_TRANSLATE_NOOP("korvenaMain", "File (*.key);; File(*.*)")},
};

const char *const kPrefixes[RowSetCount] = {"aws", "mqttTls", "mudbusAws", "mudbusMqttTls"};

// In the order of Part; a swapped entry would make widgetName return the name of another widget.
const char *const kSuffixes[] = {"File_frame", "File_lineEdit", "SelectFile_btn", "ImportFile_btn", "DelFile_btn"};

} // namespace

const KindRow &kindRow(Kind kind)
{
    return kKinds[kind];
}

const char *setPrefix(RowSet set)
{
    return kPrefixes[set];
}

QString widgetName(RowSet set, Kind kind, Part part)
{
    return QLatin1String(kPrefixes[set]) + QLatin1String(kKinds[kind].namePart) + QLatin1String(kSuffixes[part]);
}

Part buttonPart(Action action)
{
    switch (action) {
    case Select:
        return SelectButton;
    case Import:
        return ImportButton;
    case Delete:
        break;
    }
    return DeleteButton;
}

// The path goes under a key that differs by kind, for example "cliKeyFilePath" for the client key.
QVariantMap importRequest(Kind kind, const QString &path)
{
    QVariantMap map;
    map.insert(QStringLiteral("fileType"), QLatin1String(kKinds[kind].fileType));
    map.insert(QStringLiteral("delete"), false);
    map.insert(QLatin1String(kKinds[kind].pathKey), path);
    return map;
}

QVariantMap deleteRequest(Kind kind)
{
    QVariantMap map;
    map.insert(QStringLiteral("fileType"), QLatin1String(kKinds[kind].fileType));
    map.insert(QStringLiteral("delete"), true);
    return map;
}

void selected(RowState &state, const QString &path)
{
    state.chosenPath = path;
}

bool importChosen(RowState &state, QString &path)
{
    if (!state.chosen())
        return false;
    path = state.chosenPath;
    // Cleared after the copy, so a second Import returns false until a file is selected again.
    state.chosenPath.clear();
    return true;
}

// At most one of the two is on, since each needs a different mode.
SavedFrames framesForSavedMode(int mode, bool tlsChecked)
{
    SavedFrames f;
    f.awsEnabled = mode == CLOUD_MODE_AWS;
    f.tlsEnabled = mode == CLOUD_MODE_MQTT && tlsChecked;
    return f;
}

bool deleteOnAfterSave(const QString &awsText, const QString &tlsText)
{
    return !awsText.isEmpty() || !tlsText.isEmpty();
}

} // namespace CertificateFiles
