#include "pages/commands/core/commandfiles.h"

#include "link/regularfile.h"
#include "link/savedfile.h"
#include "pages/commands/core/commandini.h"
#include "pages/commands/core/commandmap.h"
#include "worker/commandcodec.h"
#include "worker/requestvalue.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>

#include <cmath>

namespace CommandFiles {

namespace {

const char *const kConditionArray = "If_Action";
const char *const kActionArrays[] = {"Then1_Action", "Then2_Action", "Then3_Action"};

// What a value of the file may hold, by key.
enum class Kind { Code, Time, Number, Clock, Text };
struct Rule {
    const char *key;
    Kind kind;
    int most;       // highest code
    int least = 0;  // lowest code
};
const Rule kConditionRules[] = {
    {"index", Kind::Code, 11},
    {"timeisDay", Kind::Code, 7},
    {"timeisTime", Kind::Clock, 0},
    {"continueForSec", Kind::Time, 0},
    {"setLockTime", Kind::Time, 0},
    {"inputLevel", Kind::Code, 4},
    {"ussd", Kind::Text, 0},
    {"continueForSecAnalog", Kind::Time, 0},
    {"analogStatus", Kind::Code, 2},
    {"continueForSecMudbus", Kind::Time, 0},
    {"mudbusStatus", Kind::Code, 4},
    {"mudbusChannelStatus", Kind::Code, 8, 1},
    {"aboveValue", Kind::Number, 0},
    {"belowValue", Kind::Number, 0},
    {"inputContinueUnit", Kind::Code, 2},
    {"locktimeUnit", Kind::Code, 2},
    {"inputContinueAnalogUnit", Kind::Code, 2},
    {"locktimeAnalogUnit", Kind::Code, 2},
    {"inputContinueMudbusUnit", Kind::Code, 2},
    {"locktimeMudbusUnit", Kind::Code, 2},
};
const Rule kActionRules[] = {
    {"index", Kind::Code, 6},      {"level", Kind::Code, 3}, {"delay", Kind::Time, 0}, {"durationWF", Kind::Time, 0},
    {"duration", Kind::Time, 0},   {"high", Kind::Time, 0},  {"low", Kind::Time, 0},   {"ussd", Kind::Text, 0},
};

// Empty text always passes: it is what a key of an empty command holds,
// and what a missing key reads as.
bool passes(const Rule &rule, const QString &text)
{
    if (text.isEmpty())
        return true;
    bool ok = false;
    switch (rule.kind) {
    case Kind::Code: {
        const int code = text.toInt(&ok);
        return ok && code >= rule.least && code <= rule.most;
    }
    case Kind::Time: {
        // Opening stays lenient about a fraction (the check before a write
        // refuses it); the time itself must lie within what the device holds.
        const RequestField *described = CommandCodec::commandField(QLatin1String(rule.key));
        const double v = text.trimmed().toDouble(&ok);
        if (!described || !ok || !std::isfinite(v))
            return false;
        const qint64 ms = RequestValue::whole(QVariant(text));
        return ms >= described->field.requestMinimum() && ms <= described->field.requestMaximum();
    }
    case Kind::Number:
    case Kind::Text: {
        // What the device holds of the key: a float, a text of its bytes.
        const RequestField *described = CommandCodec::commandField(QLatin1String(rule.key));
        return described && described->field.accepts(rule.kind == Kind::Text ? text : text.trimmed());
    }
    case Kind::Clock: {
        static const QRegularExpression clock(QStringLiteral("^([01]?[0-9]|2[0-3]):[0-5][0-9]$"));
        return clock.match(text).hasMatch();
    }
    }
    return false;
}

// One element of an array as a map of texts; false when a value breaks
// its rule.
template <int N>
bool readElement(const CommandIni::Parsed &ini, const QString &prefix, const Rule (&rules)[N], QVariantMap *map,
                 QString *error)
{
    for (const Rule &rule : rules) {
        const QString key = prefix + QLatin1String(rule.key);
        const CommandIni::Value value = ini.values.value(key);
        if (value.list || !passes(rule, value.text)) {
            *error = QStringLiteral("bad value under %1").arg(key);
            return false;
        }
        map->insert(QLatin1String(rule.key), value.text);
    }
    return true;
}

Opened refuse(const QString &why)
{
    Opened o;
    o.error = why;
    return o;
}

} // namespace

QString baseName(const QString &chosen)
{
    static const QLatin1String ending(".txt");
    return chosen.endsWith(ending) ? chosen.left(chosen.size() - ending.size()) : chosen;
}

QString packSmsChunks(const QString &hexFrames)
{
    QString chunks;
    QString hex;     // the current chunk's frames
    QString base64;  // and their base64 text
    auto close = [&chunks, &hex, &base64](const QString &text) {
        chunks += text + QLatin1Char('\n');
        hex.clear();
        base64.clear();
    };
    const QStringList lines = hexFrames.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        for (;;) {
            const QString joined = hex + line;
            const QString text = QString::fromLatin1(QByteArray::fromHex(joined.toLatin1()).toBase64());
            if (text.size() <= SmsChunkMax) {
                hex = joined;
                base64 = text;
                break;
            }
            if (!hex.isEmpty()) {
                close(base64);  // the chunk without this frame; the frame starts the next
                continue;
            }
            close(text);  // a frame too long to share a chunk has one of its own
            break;
        }
    }
    if (!hex.isEmpty())
        close(base64);
    return chunks;
}

QString smsFileText(const QString &chunkText, const QString &password)
{
    QStringList chunks = chunkText.split(QLatin1Char('\n'));
    chunks.removeLast();  // the part after the last chunk's line end
    QString text;
    for (const QString &chunk : chunks)
        text += password + QLatin1Char(';') + chunk + QLatin1Char('\n');
    return text + QLatin1Char('\n');
}

bool writeSmsFile(const QString &path, const QString &chunkText, const QString &password)
{
    // Every line carries the device password: the file is the owner's alone.
    return SavedFile::write(path, smsFileText(chunkText, password).toLocal8Bit(), SavedFile::OwnerOnly,
                            QIODevice::Text);
}

QByteArray datFileBytes(const QVariantList &list)
{
    // The settings library writes the INI text into a scratch file of its
    // own; the command file itself is only ever replaced whole.
    QTemporaryFile scratch;
    if (!scratch.open())
        return QByteArray();
    scratch.close();
    {
        QSettings ini(scratch.fileName(), QSettings::IniFormat);
        ini.clear();
        auto writeArray = [&ini, &list](const char *array, const char *slot, const QStringList &keys) {
            ini.beginWriteArray(QLatin1String(array));
            for (int i = 0; i < list.size(); ++i) {
                ini.setArrayIndex(i);
                const QVariantMap map = list.at(i).toMap().value(QLatin1String(slot)).toMap();
                for (const QString &key : keys) {
                    const QVariant value = map.value(key);
                    // Stored as text only: no value of another type reaches
                    // the file, and times are whole milliseconds.
                    ini.setValue(key, Commands::isTimeKey(key) ? Commands::timeText(value) : value.toString());
                }
            }
            ini.endArray();
        };
        writeArray(kConditionArray, "if_cbx", Commands::conditionKeys());
        for (int k = 0; k < 3; ++k)
            writeArray(kActionArrays[k], Commands::actionSlotKeys().at(k).toLatin1().constData(),
                       Commands::actionKeys());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return QByteArray();
    }
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return QByteArray();
    // Command files travel between users' machines; the format's line end
    // is CR LF whatever the platform. A value's own line breaks are escaped
    // by the settings library, so every LF here ends a line.
    QByteArray bytes = written.readAll();
    bytes.replace("\r\n", "\n");
    bytes.replace("\n", "\r\n");
    return bytes;
}

bool writeDatFile(const QString &path, const QVariantList &list)
{
    const QByteArray bytes = datFileBytes(list);
    return !bytes.isEmpty() && SavedFile::write(path, bytes);
}

QStringList pairOf(const QString &base)
{
    return {base + QStringLiteral(".txt"), base + QStringLiteral(".dat")};
}

bool writeFilePair(const QString &base, const QString &chunkText, const QString &password, const QVariantList &list,
                   QString *error)
{
    const QByteArray dat = datFileBytes(list);
    if (dat.isEmpty()) {
        if (error)
            *error = QStringLiteral("the command list could not be made into text");
        return false;
    }
    // Every line of the SMS form carries the device password.
    const QStringList paths = pairOf(base);
    return SavedFile::writeTogether({{paths.at(0), smsFileText(chunkText, password).toLocal8Bit(), SavedFile::OwnerOnly},
                                     {paths.at(1), dat, SavedFile::Shared}},
                                    error);
}

Opened parseDat(const QByteArray &bytes)
{
    const CommandIni::Parsed ini = CommandIni::parse(bytes);
    if (!ini.ok)
        return refuse(ini.error);

    const CommandIni::Value size = ini.values.value(QStringLiteral("If_Action/size"));
    bool number = false;
    const int count = size.text.toInt(&number);
    if (size.list || !number || count < 1)
        return refuse(QStringLiteral("no commands"));
    if (count > Commands::CommandCount)
        return refuse(QStringLiteral("more than 8 commands"));

    Opened opened;
    for (int i = 0; i < count; ++i) {
        QVariantMap command;
        QVariantMap condition;
        const QString element = QStringLiteral("/%1/").arg(i + 1);
        if (!readElement(ini, QLatin1String(kConditionArray) + element, kConditionRules, &condition, &opened.error))
            return refuse(opened.error);
        // A channel condition names one of the device's channels.
        if (condition.value(QStringLiteral("index")).toInt() == CommandCodec::CONDITION_MODBUS
            && condition.value(QStringLiteral("mudbusChannelStatus")).toString().isEmpty())
            return refuse(QStringLiteral("channel condition without a channel"));
        command.insert(QStringLiteral("if_cbx"), condition);
        for (int k = 0; k < 3; ++k) {
            QVariantMap action;
            if (!readElement(ini, QLatin1String(kActionArrays[k]) + element, kActionRules, &action, &opened.error))
                return refuse(opened.error);
            command.insert(Commands::actionSlotKeys().at(k), action);
        }
        opened.commands.append(command);
    }
    while (opened.commands.size() < Commands::CommandCount)
        opened.commands.append(QVariantMap());
    opened.count = count;
    opened.ok = true;
    return opened;
}

Opened openDatFile(const QString &path, const SettingsFile &settings)
{
    QFile file;
    QString why;
    if (!RegularFile::openForReading(file, path, &why)) {
        Opened o = refuse(QStringLiteral("cannot be read"));
        o.cause = why;
        return o;
    }
    if (file.size() > MaxDatFileSize) {
        Opened o = refuse(QStringLiteral("too large"));
        o.cause = QCoreApplication::translate("CommandFiles", "the file is larger than 1 MiB");
        return o;
    }
    Opened opened = parseDat(file.read(MaxDatFileSize + 1));
    if (!opened.ok) {
        opened.cause = QCoreApplication::translate("CommandFiles", "it holds no command list the controller takes (%1)")
                           .arg(opened.error);
        return opened;
    }
    for (int i = 0; i < opened.commands.size(); ++i) {
        QVariantMap command = opened.commands.at(i).toMap();
        if (i < opened.count)
            command.insert(QStringLiteral("outputmap"), Commands::outputUnits(settings, i));
        // The file is the whole plan: the rows it leaves empty are cleared
        // on the controller too, so that no command of before stays beside
        // those of the file.
        command.insert(QStringLiteral("saveToDev"), true);
        opened.commands[i] = command;
    }
    return opened;
}

} // namespace CommandFiles
