#include "binaryjson.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace BinaryJson {

namespace {

constexpr char kTag[] = "qbjs";
constexpr quint32 kVersion = 1;
constexpr qint64 kHeaderSize = 8;
constexpr qint64 kContainerHeaderSize = 12;

enum Type { Null = 0, Bool = 1, Double = 2, String = 3, Array = 4, Object = 5 };

constexpr quint32 kTypeMask = 0x7;
constexpr quint32 kInlineOrLatin1 = 0x8;
constexpr quint32 kLatin1Key = 0x10;
constexpr int kPayloadShift = 5;

bool aligned(qint64 offset)
{
    return offset % 4 == 0;
}

// Reads containers out of one buffer. Every position is an absolute offset
// into the buffer held as a 64-bit number, so no sum of 32-bit words read
// from the file can wrap; each read is checked against the region its
// container allows before it happens.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_budget(bytes.size())
    {
    }

    Error error() const { return m_error; }
    // The path down to a key given twice (RepeatedKey).
    const QStringList &repeated() const { return m_repeated; }

    // The container starting at `start`, which may use the bytes up to
    // `limit` (exclusive).
    bool container(qint64 start, qint64 limit, int depth, bool *isObject, QJsonArray *array,
                   QJsonObject *object);

private:
    quint32 word(qint64 at) const { return qFromLittleEndian<quint32>(m_data + at); }
    quint16 halfWord(qint64 at) const { return qFromLittleEndian<quint16>(m_data + at); }

    bool fail(Error error)
    {
        m_error = error;
        return false;
    }

    // In a file as written, no two things share bytes, so what is read adds
    // up to no more than the file's size. Offsets that point many times at
    // the same container or string would otherwise let a small file unfold
    // into an enormous document.
    bool spend(qint64 bytes)
    {
        m_budget -= bytes;
        return m_budget >= 0 || fail(Overlapping);
    }

    // The data of a value at container offset `offset`, `length` bytes long,
    // within [base + 12, dataEnd).
    bool dataFits(qint64 base, qint64 offset, qint64 length, qint64 dataEnd)
    {
        if (!aligned(offset))
            return fail(Misaligned);
        if (offset < kContainerHeaderSize || base + offset + length > dataEnd)
            return fail(OutOfBounds);
        return true;
    }

    bool string(qint64 at, bool latin1, qint64 dataEnd, QString *text);
    bool value(qint64 base, qint64 dataEnd, quint32 bits, int depth, QJsonValue *out);

    const uchar *m_data;
    qint64 m_budget;
    Error m_error = NoError;
    // The keys and list positions down to the value being read.
    QStringList m_path;
    QStringList m_repeated;
};

bool Reader::string(qint64 at, bool latin1, qint64 dataEnd, QString *text)
{
    if (latin1) {
        if (at + 2 > dataEnd)
            return fail(OutOfBounds);
        const qint64 length = halfWord(at);
        if (at + 2 + length > dataEnd)
            return fail(OutOfBounds);
        if (!spend(2 + length))
            return false;
        *text = QString::fromLatin1(reinterpret_cast<const char *>(m_data + at + 2), int(length));
        return true;
    }
    if (at + 4 > dataEnd)
        return fail(OutOfBounds);
    const qint64 length = word(at);  // unsigned: a negative count is out of bounds too
    if (at + 4 + 2 * length > dataEnd)
        return fail(OutOfBounds);
    if (!spend(4 + 2 * length))
        return false;
    QString result(int(length), Qt::Uninitialized);
    QChar *units = result.data();
    for (qint64 i = 0; i < length; ++i)
        units[i] = QChar(halfWord(at + 4 + 2 * i));
    *text = result;
    return true;
}

bool Reader::value(qint64 base, qint64 dataEnd, quint32 bits, int depth, QJsonValue *out)
{
    const quint32 type = bits & kTypeMask;
    const bool inlineOrLatin1 = bits & kInlineOrLatin1;
    const quint32 payload = bits >> kPayloadShift;
    switch (type) {
    case Null:
        if (inlineOrLatin1 || payload != 0)
            return fail(BadValue);
        *out = QJsonValue(QJsonValue::Null);
        return true;
    case Bool:
        if (inlineOrLatin1 || payload > 1)
            return fail(BadValue);
        *out = QJsonValue(payload == 1);
        return true;
    case Double: {
        if (inlineOrLatin1) {
            // A 27-bit signed integer held in the payload itself.
            *out = QJsonValue(double(qint32(bits) >> kPayloadShift));
            return true;
        }
        if (!dataFits(base, payload, 8, dataEnd) || !spend(8))
            return false;
        double number;
        std::memcpy(&number, m_data + base + payload, sizeof number);  // may sit off an 8-byte boundary
        number = qFromLittleEndian(number);
        if (!std::isfinite(number))
            return fail(BadValue);
        *out = QJsonValue(number);
        return true;
    }
    case String: {
        if (!dataFits(base, payload, 0, dataEnd))
            return false;
        QString text;
        if (!string(base + payload, inlineOrLatin1, dataEnd, &text))
            return false;
        *out = QJsonValue(text);
        return true;
    }
    case Array:
    case Object: {
        if (inlineOrLatin1)
            return fail(BadValue);
        if (!dataFits(base, payload, kContainerHeaderSize, dataEnd))
            return false;
        bool isObject = false;
        QJsonArray array;
        QJsonObject object;
        if (!container(base + payload, dataEnd, depth + 1, &isObject, &array, &object))
            return false;
        if (isObject != (type == Object))
            return fail(BadValue);
        *out = isObject ? QJsonValue(object) : QJsonValue(array);
        return true;
    }
    default:
        return fail(BadValue);
    }
}

bool Reader::container(qint64 start, qint64 limit, int depth, bool *isObject, QJsonArray *array,
                       QJsonObject *object)
{
    if (depth > MaxDepth)
        return fail(TooDeep);
    if (!aligned(start))
        return fail(Misaligned);
    if (start + kContainerHeaderSize > limit)
        return fail(OutOfBounds);
    const qint64 size = word(start);
    const quint32 shape = word(start + 4);
    const qint64 tableOffset = word(start + 8);
    if (!aligned(size) || !aligned(tableOffset))
        return fail(Misaligned);
    if (size < kContainerHeaderSize || start + size > limit)
        return fail(OutOfBounds);
    const qint64 length = shape >> 1;
    // An empty object is written with no table at all (offset 0).
    const bool noTable = length == 0 && tableOffset == 0;
    if (!noTable && (tableOffset < kContainerHeaderSize || tableOffset + 4 * length > size))
        return fail(OutOfBounds);
    if (!spend(kContainerHeaderSize + 4 * length))
        return false;
    *isObject = shape & 1;
    // The elements' data lies between the container's header and its table.
    const qint64 dataEnd = start + (noTable ? size : tableOffset);
    QString previousKey;
    // The root list's positions are no part of a path: a file holds one
    // device.
    const bool positioned = depth > 1;
    for (qint64 i = 0; i < length; ++i) {
        const quint32 slot = word(dataEnd + 4 * i);
        QJsonValue element;
        if (!*isObject) {
            if (slot & kLatin1Key)
                return fail(BadValue);
            if (positioned)
                m_path.append(QString::number(i));
            if (!value(start, dataEnd, slot, depth, &element))
                return false;
            if (positioned)
                m_path.removeLast();
            array->append(element);
            continue;
        }
        // An entry: its value's word, then its key.
        if (!dataFits(start, slot, 4, dataEnd) || !spend(4))
            return false;
        const quint32 bits = word(start + slot);
        QString key;
        if (!string(start + slot + 4, bits & kLatin1Key, dataEnd, &key))
            return false;
        // Ascending by UTF-16 code unit, the order the writer keeps. Equal
        // keys stand side by side in that order: a second value for the
        // same name, which the file gives without saying which it means.
        if (i > 0 && key == previousKey) {
            m_repeated = m_path;
            m_repeated.append(key);
            return fail(RepeatedKey);
        }
        if (i > 0 && !(previousKey < key))
            return fail(UnsortedKeys);
        m_path.append(key);
        if (!value(start, dataEnd, bits & ~kLatin1Key, depth, &element))
            return false;
        m_path.removeLast();
        object->insert(key, element);
        previousKey = key;
    }
    return true;
}

} // namespace

QJsonDocument read(const QByteArray &bytes, Error *error, QStringList *repeated)
{
    Error ignored;
    Error &result = error ? *error : ignored;
    result = NoError;
    if (repeated)
        repeated->clear();
    if (bytes.size() < kHeaderSize + kContainerHeaderSize) {
        // A short piece of a file still says whether it was one.
        const int tagged = qMin(bytes.size(), 4);
        result = bytes.left(tagged) == QByteArray(kTag, tagged) ? TooShort : NotBinaryJson;
        return QJsonDocument();
    }
    if (!bytes.startsWith(kTag)) {
        result = NotBinaryJson;
        return QJsonDocument();
    }
    if (qFromLittleEndian<quint32>(bytes.constData() + 4) != kVersion) {
        result = UnknownVersion;
        return QJsonDocument();
    }
    if (qFromLittleEndian<quint32>(bytes.constData() + kHeaderSize) != quint32(bytes.size() - kHeaderSize)) {
        result = SizeMismatch;
        return QJsonDocument();
    }
    Reader reader(bytes);
    bool isObject = false;
    QJsonArray array;
    QJsonObject object;
    if (!reader.container(kHeaderSize, bytes.size(), 1, &isObject, &array, &object)) {
        result = reader.error();
        if (repeated && result == RepeatedKey)
            *repeated = reader.repeated();
        return QJsonDocument();
    }
    return isObject ? QJsonDocument(object) : QJsonDocument(array);
}

} // namespace BinaryJson
