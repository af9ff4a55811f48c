// Feeds arbitrary bytes to the configuration file reader as a ".dat" file
// (binary JSON) the user chose would reach it, then plans the import of
// whatever it accepted for each device family. Whatever the strict reader
// accepts is also given to Qt's own reader, which must come to the same
// document: the strict reader may refuse more than Qt does, never read
// differently. Refused bytes never reach Qt's reader, which crashes on some.
// A key given twice is refused with the path down to it.

#include "../configfile_text/configfilecheck.h"
#include "pages/maintenance/core/binaryjson.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ConfigFileCheck::run(data, size, ConfigFile::Binary);
    if (size > size_t(ConfigFile::MaxFileSize))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    BinaryJson::Error error = BinaryJson::NoError;
    QStringList repeated;
    const QJsonDocument read = BinaryJson::read(bytes, &error, &repeated);
    if (read.isNull() != (error != BinaryJson::NoError))
        __builtin_trap();
    // A key given twice is named by its place; no other refusal names one.
    if ((error == BinaryJson::RepeatedKey) == repeated.isEmpty())
        __builtin_trap();
    if (read.isNull())
        return 0;
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    const QJsonDocument qt = QJsonDocument::fromBinaryData(bytes, QJsonDocument::Validate);
QT_WARNING_POP
    if (qt != read || qt.toJson(QJsonDocument::Compact) != read.toJson(QJsonDocument::Compact))
        __builtin_trap();
    return 0;
}
