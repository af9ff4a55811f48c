// The strict reader of the binary JSON form: documents Qt itself wrote read
// back exactly as Qt's own reader gives them (the value kinds, and the types
// the numbers come back as), and damaged or crafted bytes are refused for
// the right reason without reading outside them.

#include "pages/maintenance/core/binaryjson.h"
#include "pages/maintenance/core/configfile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>
#include <QtTest>

#include <limits>

using BinaryJson::Error;

// Checks a strict reader of Qt's binary JSON by holding it against Qt's own writer and reader.
// Documents are built in memory and serialised by Qt; then they are read back as they are, or
// first damaged by overwriting single words, bytes or table entries at known positions. Good input
// must give the same values and number types as Qt gives, and bad input must give a null document
// with the expected error. Two sweeps cut and alter a realistic configuration file byte by byte.
// Error is registered as a metatype so that it can be a column of the test tables.
Q_DECLARE_METATYPE(BinaryJson::Error)

namespace {

// Qt marks the binary form as deprecated, so the warning is silenced around this one call and
// stays active for the rest of the file.
QByteArray written(const QJsonDocument &document)
{
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    return document.toBinaryData();
QT_WARNING_POP
}

// Qt's own reader, only ever given bytes that were written by Qt or that the
// strict reader accepted.
QJsonDocument qtRead(const QByteArray &bytes)
{
// Validate makes Qt check the structure and return a null document on failure, which the callers
// test for or compare with.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    return QJsonDocument::fromBinaryData(bytes, QJsonDocument::Validate);
QT_WARNING_POP
}

// The document with every value's type spelled out, so that an integer read
// back as a fraction (or the other way round) shows as a difference.
QString shape(const QVariant &value)
{
    // Recurses through maps and lists and prints leaves as type name and text. The number 1 held
    // as a double gives "double(1)", held as a qlonglong "qlonglong(1)", so two such documents
    // differ here even where their values are equal.
    if (value.type() == QVariant::Map) {
        // toMap() returns a new map on each call; the local copy makes both iterators belong to
        // the same one. The map is sorted by key, so equal maps give equal text.
        const QVariantMap map = value.toMap();
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << it.key() + QLatin1Char(':') + shape(it.value());
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    if (value.type() == QVariant::List) {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts << shape(element);
        return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return QString::fromLatin1(value.typeName()) + QLatin1Char('(') + value.toString() + QLatin1Char(')');
}

// Builds depth arrays inside one another with a 1 in the innermost: nested(1) is [1], nested(3) is
// [[[1]]]. The loop starts at 1 because the first array already counts as a level.
QJsonDocument nested(int depth)
{
    QJsonArray array{1};
    // The explicit QJsonValue makes the old array an element of the new one; braces around a bare
    // QJsonArray could be taken as a copy, which would add no level.
    for (int level = 1; level < depth; ++level)
        array = QJsonArray{QJsonValue(array)};
    return QJsonDocument(array);
}

// Reads four bytes as the format stores them, least significant first, whatever the machine's own
// order. The caller must make sure that at + 4 lies within the bytes.
quint32 wordAt(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Takes the bytes by value, so the caller's array stays as it was and one good document can serve
// many damaged rows. The word must lie within the array, as nothing here makes it longer.
QByteArray withWord(QByteArray bytes, int at, quint32 word)
{
    qToLittleEndian(word, bytes.data() + at);
    return bytes;
}

// Where the root container's element table starts in the file.
int rootTable(const QByteArray &bytes)
{
    // The word at 16 is the table's offset counted from the container, which begins after the 8
    // header bytes. For [null, true, false] it is 12, so the table is at 20 in the file.
    return 8 + int(wordAt(bytes, 16));
}

QByteArray header()
{
    // The length is given because the literal contains zero bytes; without it the array would end
    // after the fifth byte.
    return QByteArray("qbjs\x01\x00\x00\x00", 8);
}

// A file whose root array holds two references to one array, which holds
// two references to one array, and so on: a few hundred bytes that would
// unfold into a million empty arrays.
QByteArray unfolding(int levels)
{
    // The three words of a container are its size, its element count shifted left by one with the
    // lowest bit telling object from array, and its table's offset. An empty array is therefore
    // 12, 0, 12.
    QByteArray container = QByteArray::fromHex("0c000000000000000c000000");  // []
    const quint32 toChild = 4 | (12 << 5);  // an array at offset 12
    // Each round wraps the container in an array with two entries, both pointing at it. The first
    // round gives 12 + 12 + 8 = 32 bytes with the table at 24. A level adds only 20 bytes but
    // doubles the arrays reached, so 20 levels take 420 bytes with the header and unfold to 2^20 =
    // 1048576.
    for (int level = 0; level < levels; ++level) {
        QByteArray outer(12, '\0');
        const int size = 12 + container.size() + 8;
        outer = withWord(outer, 0, quint32(size));
        outer = withWord(outer, 4, 2 << 1);
        outer = withWord(outer, 8, quint32(12 + container.size()));
        outer += container;
        outer += QByteArray(8, '\0');
        // The last 8 bytes are the table. They have to be appended before these writes, since
        // withWord only overwrites bytes that exist.
        outer = withWord(outer, size - 8, toChild);
        outer = withWord(outer, size - 4, toChild);
        container = outer;
    }
    return header() + container;
}

// The file that crashes Qt's own reader: a root size that wraps around when
// the header's size is added to it.
QByteArray rootSizeWraps()
{
    // The root size, bytes 8 to 11, is 0xffffffff. Adding the 8 header bytes in 32 bits gives 7,
    // which would pass a check that the sum is no larger than the file.
    return QByteArray::fromHex("71626a7301000000ffffffffffff00000d006465766963655365747469"
                               "6e67002c00000003000000280000009b03000009007072"
                               "6f64756374706e000700524b34342d4434000000"
                               "0c000000950f00000d006c6f7261776"
                               "16e5f6170706c79000c000000010000000000000000"
                               "0c000000280000006800000085010000");
}

QVariantMap sensorDevice()
{
    // Mixes whole numbers, a fraction, booleans, empty text, an empty map, a list and maps within
    // maps. The alias contains a euro sign, which Latin-1 lacks, so this string has to be stored
    // as UTF-16.
    return {{"deviceName", "SV500"},
            {"pn", "EU868-0000-0001"},
            {"deviceSetting", QVariantMap{{"productpn", "SV500"}, {"oldPwd", ""}, {"reportingInterval", 600},
                                          {"calibrationTempValue", -1.5}, {"alias", QString::fromUtf8("Kühlraum €")}}},
            {"lorawan_apply", QVariantMap{{"basicModify", true}, {"advancedModify", false},
                                          {"loraChannel", QVariantMap{{"fre0", "868100000"}, {"list", QVariantList{1, 2}}}},
                                          {"loraAdvanced", QVariantMap()}, {"frequenceIndex", 1}}}};
}

QByteArray configurationFile()
{
    return ConfigFile::encode(sensorDevice(), ConfigFile::Binary);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first, to fill the table whose rows the test then fetches.
class TestBinaryJson : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatQtWrote_data();
    void readsWhatQtWrote();
    void refused_data();
    void refused();
    void keyGivenTwiceNamesItsPlace_data();
    void keyGivenTwiceNamesItsPlace();
    void everyTruncationRefused();
    void everyByteChangeRefusedOrReadAsQtReadsIt();
};

void TestBinaryJson::readsWhatQtWrote_data()
{
    QTest::addColumn<QJsonDocument>("document");
    // The e after \x9f is written as \x65 because a hex escape takes in all hex digits that
    // follow; "\x9fe" would be read as one overlong escape.
    const QString latin1High = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\x65 \xc3\xa9t\xc3\xa9");
    const QString euro = QString::fromUtf8("\xe2\x82\xac 5");
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("null and bools") << QJsonDocument(QJsonArray{QJsonValue(), true, false});
    // An element word keeps 5 bits for type and flags and 27 for the value, so a signed number
    // held inline can run from -67108864 to 67108863. The row steps over both ends, then goes on
    // to numbers that need far more bits.
    QTest::newRow("integers inline and stored")
        << QJsonDocument(QJsonArray{0, 1, -1, 67108863, -67108864, 67108864, -67108865, qint64(1) << 40,
                                    -(qint64(1) << 53)});
    // 4294967296.0 is a whole number given as a double, so its type after reading matters as much
    // as its value. 9007199254740993 is 2^53 + 1, which a double cannot hold and rounds to
    // 9007199254740992.
    QTest::newRow("fractions and large numbers")
        << QJsonDocument(QJsonArray{1.5, -0.25, 1e300, -2.5e-300, 4294967296.0, 9007199254740993.0, -0.0,
                                    std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()});
    // The three zero characters show that length, not a terminator, ends a string. The emoji is a
    // surrogate pair, two UTF-16 units for one character.
    QTest::newRow("Latin-1 and UTF-16 strings")
        << QJsonDocument(QJsonArray{"", "abc", latin1High, euro, emoji, QString(QChar(0xffff)), QString(3, QChar(0))});
    // A Latin-1 string has a 16-bit length, at most 65535, so 70000 letters go into the UTF-16
    // form although each would fit in one byte.
    QTest::newRow("long text held as UTF-16") << QJsonDocument(QJsonArray{QString(70000, QLatin1Char('a'))});
    // Keys are ordered by UTF-16 unit, across both encodings. The emoji starts with 0xd83d and so
    // comes before 0xffff, although its code point is the larger; a reader comparing code points
    // would refuse this document as unsorted.
    QTest::newRow("Latin-1 and UTF-16 keys in order")
        << QJsonDocument(QJsonObject{{"", 0}, {"B", 1}, {"a", "x"}, {latin1High, true}, {euro, 2.5},
                                     {emoji, QJsonValue()}, {QString(QChar(0xffff)), QJsonArray{}}});
    QTest::newRow("empty containers") << QJsonDocument(QJsonArray{QJsonArray{}, QJsonObject{}});
    QTest::newRow("empty object root") << QJsonDocument(QJsonObject{{"k", QJsonObject{}}});
    QTest::newRow("nesting")
        << QJsonDocument(QJsonArray{QJsonObject{{"k", QJsonArray{1, QJsonObject{{"deep", QJsonArray{"x", 2.5}}}}}},
                                    QJsonArray{QJsonValue(QJsonArray{QJsonValue(QJsonArray())})}});
    QTest::newRow("configuration file")
        << QJsonDocument(QJsonArray{QJsonObject::fromVariantMap(sensorDevice())});
    // The deepest document that must still be accepted; refused_data has the row one level deeper.
    QTest::newRow("deepest nesting read") << nested(BinaryJson::MaxDepth);
}

void TestBinaryJson::readsWhatQtWrote()
{
    QFETCH(QJsonDocument, document);
    const QByteArray bytes = written(document);
    QVERIFY(!bytes.isEmpty());
    // Starts with a value that is no error code, so the comparison with NoError passes only if
    // read() really sets it on success.
    Error error = Error(-1);
    const QJsonDocument read = BinaryJson::read(bytes, &error);
    QCOMPARE(error, BinaryJson::NoError);
    QVERIFY(!read.isNull());
    const QJsonDocument expected = qtRead(bytes);
    QVERIFY(!expected.isNull());
    QCOMPARE(read, expected);
    QCOMPARE(read, document);
    QCOMPARE(shape(read.toVariant()), shape(expected.toVariant()));
}

void TestBinaryJson::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Error>("error");

    // [null, true, false]: header, root size 24, three elements, table at 12.
    const QByteArray flat = written(QJsonDocument(QJsonArray{QJsonValue(), true, false}));
    // The rows below write to fixed positions, which hold only for this layout: 8 header bytes, 12
    // for the container's three words and 12 for three elements.
    QCOMPARE(flat.size(), 32);
    const int flatTable = rootTable(flat);
    // ["abcdefgh", 2.5]: a Latin-1 string at 12, a stored number after it.
    const QByteArray stored = written(QJsonDocument(QJsonArray{"abcdefgh", 2.5}));
    const int storedTable = rootTable(stored);
    // [{"k": 1}]
    const QByteArray inner = written(QJsonDocument(QJsonArray{QJsonObject{{"k", 1}}}));
    // [euro sign]: a UTF-16 string
    const QByteArray utf16 = written(QJsonDocument(QJsonArray{QString(QChar(0x20ac))}));
    // {"key1": 1, "key2": 2} and {"a": 1, euro: 2}
    const QByteArray twoKeys = written(QJsonDocument(QJsonObject{{"key1", 1}, {"key2", 2}}));
    const QByteArray mixedKeys = written(QJsonDocument(QJsonObject{{"a", 1}, {QString(QChar(0x20ac)), 2}}));

    QTest::newRow("empty") << QByteArray() << BinaryJson::TooShort;
    QTest::newRow("header alone") << header() << BinaryJson::TooShort;
    // 19 bytes is one short of the header and the root's three words, 8 + 12 = 20.
    QTest::newRow("header and part of the root") << flat.left(19) << BinaryJson::TooShort;
    QTest::newRow("text") << QByteArray("[{\"deviceName\": \"RK44-P4\"}]") << BinaryJson::NotBinaryJson;
    QTest::newRow("wrong tag") << QByteArray("QBJS") + flat.mid(4) << BinaryJson::NotBinaryJson;
    QTest::newRow("version 2") << withWord(flat, 4, 2) << BinaryJson::UnknownVersion;
    QTest::newRow("version 0") << withWord(flat, 4, 0) << BinaryJson::UnknownVersion;
    // The true root size is 32 - 8 = 24, so this row and the next miss it by one word on either
    // side.
    QTest::newRow("root size beyond the data") << withWord(flat, 8, 28) << BinaryJson::SizeMismatch;
    QTest::newRow("root size short of the data") << withWord(flat, 8, 20) << BinaryJson::SizeMismatch;
    QTest::newRow("bytes after the root") << flat + QByteArray(4, '\0') << BinaryJson::SizeMismatch;
    QTest::newRow("root size wraps around") << rootSizeWraps() << BinaryJson::SizeMismatch;
    // One byte is added along with the size of 25, so size and data agree and only the
    // multiple-of-four rule can refuse it.
    QTest::newRow("root size off the grid") << withWord(flat + QByteArray(1, '\0'), 8, 25) << BinaryJson::Misaligned;

    // 24 is the container's own size, which leaves no room for the three entries. In the next rows
    // 8 lies within the container's 12-byte start and 14 is no multiple of four.
    QTest::newRow("table beyond the container") << withWord(flat, 16, 24) << BinaryJson::OutOfBounds;
    QTest::newRow("table inside the header") << withWord(flat, 16, 8) << BinaryJson::OutOfBounds;
    QTest::newRow("table off the grid") << withWord(flat, 16, 14) << BinaryJson::Misaligned;
    QTest::newRow("more elements than the table holds") << withWord(flat, 12, 4 << 1) << BinaryJson::OutOfBounds;
    // The lowest bit is the object flag, so the count is 0x7fffffff. Multiplied by 4 in 32 bits it
    // becomes 0xfffffffc, or -4 if signed, so the bound must be checked without that overflow.
    QTest::newRow("element count near 2^31") << withWord(flat, 12, 0xfffffffe) << BinaryJson::OutOfBounds;
    // 0xb is type 3, string, plus the Latin-1 flag 8. storedTable counts from the file's start but
    // offsets count from the container, so the string lands 8 bytes past the table's start, behind
    // its two entries.
    QTest::newRow("string offset beyond the data")
        << withWord(stored, storedTable, 0xb | (quint32(storedTable) << 5)) << BinaryJson::OutOfBounds;
    QTest::newRow("string offset inside the header")
        << withWord(stored, storedTable, 0xb | (4 << 5)) << BinaryJson::OutOfBounds;
    QTest::newRow("string offset off the grid")
        << withWord(stored, storedTable, 0xb | (14 << 5)) << BinaryJson::Misaligned;
    // The string starts at 8 + 12 = 20 with its 16-bit length. Only that half of the word becomes
    // 256; the upper half, the first two letters, is kept.
    QTest::newRow("Latin-1 length beyond the data")
        << withWord(stored, 20, 0x0100 | (wordAt(stored, 20) & 0xffff0000)) << BinaryJson::OutOfBounds;
    // One character takes 4 length bytes, 2 text bytes and 2 of padding. Two characters would
    // still fit there; three need 10 bytes and run into the table.
    QTest::newRow("UTF-16 length beyond the data") << withWord(utf16, 20, 3) << BinaryJson::OutOfBounds;
    QTest::newRow("negative UTF-16 length") << withWord(utf16, 20, 0x80000000) << BinaryJson::OutOfBounds;
    QTest::newRow("number off the grid")
        << withWord(stored, storedTable + 4, 0x2 | ((wordAt(stored, storedTable + 4) >> 5) + 2) << 5)
        << BinaryJson::Misaligned;
    // storedTable - 8 is the table's offset within the container. Starting 4 bytes before it, an
    // 8-byte number has its second half in the table, though still inside the container.
    QTest::newRow("number reaching into the table")
        << withWord(stored, storedTable + 4, 0x2 | (quint32(storedTable - 8 - 4) << 5)) << BinaryJson::OutOfBounds;
    QTest::newRow("nested size beyond its parent") << withWord(inner, 20, 0x100) << BinaryJson::OutOfBounds;
    QTest::newRow("nested size smaller than a header") << withWord(inner, 20, 8) << BinaryJson::OutOfBounds;
    QTest::newRow("entry offset off the grid")
        << withWord(twoKeys, rootTable(twoKeys), wordAt(twoKeys, rootTable(twoKeys)) + 2) << BinaryJson::Misaligned;
    // An object's table holds plain offsets to its entries; this one points at the table itself.
    QTest::newRow("entry offset inside the table")
        << withWord(twoKeys, rootTable(twoKeys), quint32(rootTable(twoKeys) - 8)) << BinaryJson::OutOfBounds;

    QTest::newRow("unknown type") << withWord(flat, flatTable, 6) << BinaryJson::BadValue;
    QTest::newRow("null with a payload") << withWord(flat, flatTable, 1 << 5) << BinaryJson::BadValue;
    QTest::newRow("bool of 2") << withWord(flat, flatTable + 4, 1 | (2 << 5)) << BinaryJson::BadValue;
    // 0x21 is the valid element true; 0x10 marks a Latin-1 key, which has no meaning for an
    // element without a key.
    QTest::newRow("key flag in an array") << withWord(flat, flatTable + 4, 0x21 | 0x10) << BinaryJson::BadValue;
    // Only the type in the parent's entry changes from object to array. The nested container still
    // carries its own object flag, so the two disagree.
    QTest::newRow("array that is an object")
        << withWord(inner, rootTable(inner), (wordAt(inner, rootTable(inner)) & ~7u) | 4) << BinaryJson::BadValue;
    QTest::newRow("infinite number") << written(QJsonDocument(QJsonArray{std::numeric_limits<double>::infinity()}))
                                     << BinaryJson::BadValue;

    // Swaps the two table entries and leaves the keys and values in place, so the order changes
    // without any offset becoming wrong.
    QByteArray swappedTable = twoKeys;
    swappedTable.replace(rootTable(twoKeys), 4, twoKeys.mid(rootTable(twoKeys) + 4, 4));
    swappedTable.replace(rootTable(twoKeys) + 4, 4, twoKeys.mid(rootTable(twoKeys), 4));
    QTest::newRow("keys out of order") << swappedTable << BinaryJson::UnsortedKeys;
    QByteArray sameKey = twoKeys;
    sameKey[sameKey.indexOf("key2") + 3] = '1';
    QTest::newRow("one key twice") << sameKey << BinaryJson::RepeatedKey;
    // The same key twice, but not side by side: the order is broken first.
    const QByteArray threeKeys = written(QJsonDocument(QJsonObject{{"key1", 1}, {"key2", 2}, {"key3", 3}}));
    // The keys become key1, key3, key1. The equal ones are not neighbours, and the step from key3
    // down to key1 is what gets reported.
    QByteArray apart = threeKeys;
    apart[threeKeys.indexOf("key2") + 3] = '3';
    apart[threeKeys.indexOf("key3") + 3] = '1';
    QTest::newRow("one key twice, out of order") << apart << BinaryJson::UnsortedKeys;
    QByteArray mixedSwapped = mixedKeys;
    mixedSwapped.replace(rootTable(mixedKeys), 4, mixedKeys.mid(rootTable(mixedKeys) + 4, 4));
    mixedSwapped.replace(rootTable(mixedKeys) + 4, 4, mixedKeys.mid(rootTable(mixedKeys), 4));
    QTest::newRow("UTF-16 key before a Latin-1 one") << mixedSwapped << BinaryJson::UnsortedKeys;

    QTest::newRow("one container referred to over and over") << unfolding(20) << BinaryJson::Overlapping;
    QTest::newRow("nested deeper than the bound") << written(nested(BinaryJson::MaxDepth + 1)) << BinaryJson::TooDeep;
}

void TestBinaryJson::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Error, error);
    // No row expects NoError, so a reader that refuses without setting the error fails the
    // comparison below.
    Error got = BinaryJson::NoError;
    QVERIFY(BinaryJson::read(bytes, &got).isNull());
    QCOMPARE(got, error);
    // Filled beforehand to show that a failed decode empties the caller's map instead of leaving
    // old settings in it.
    QVariantMap device{{"left", "over"}};
    QVERIFY(!ConfigFile::decode(bytes, ConfigFile::Binary, &device));
    QVERIFY(device.isEmpty());
}

void TestBinaryJson::keyGivenTwiceNamesItsPlace_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("place");
    // Qt writes no key twice: each document holds a second key that sorts
    // right after the first and has its length, whose bytes are then made
    // the first's.
    auto twice = [](const QJsonDocument &document, const QByteArray &second, const QByteArray &first) {
        QByteArray bytes = written(document);
        // Replacing text with text of equal length keeps all sizes and offsets valid, so the
        // repeated key is the only fault. The search takes the first match, so second must not
        // occur earlier in the bytes.
        const int at = bytes.indexOf(second);
        bytes.replace(at, second.size(), first);
        return bytes;
    };
    QTest::newRow("in the root object")
        << twice(QJsonDocument(QJsonObject{{"key1", 1}, {"key2", 2}}), "key2", "key1") << QStringList{"key1"};
    QTest::newRow("in the root list's object, its position left out")
        << twice(QJsonDocument(QJsonArray{QJsonObject{{"pn", "x"}, {"deviceName", 1}, {"deviceNamf", 2}}}),
                 "deviceNamf", "deviceName")
        << QStringList{"deviceName"};
    // Positions within lists count from zero, so the second object is "1".
    QTest::newRow("in a list's second object")
        << twice(QJsonDocument(QJsonArray{QJsonObject{
                     {"44P4_serial", QJsonObject{{"channelData", QJsonArray{QJsonObject{{"num", 1}},
                                                                            QJsonObject{{"type1", 0}, {"type2", 3}}}}}}}}),
                 "type2", "type1")
        << QStringList{"44P4_serial", "channelData", "1", "type1"};
    // Only the digit's UTF-16 unit is exchanged, 0x0032 for 0x0031 with the low byte first; the
    // euro sign before it stays. The lengths are given because the literals contain a zero byte.
    QTest::newRow("a UTF-16 key")
        << twice(QJsonDocument(QJsonObject{{QString::fromUtf8("\u20ac1"), 1}, {QString::fromUtf8("\u20ac2"), 2}}),
                 QByteArray("\x32\x00", 2), QByteArray("\x31\x00", 2))
        << QStringList{QString::fromUtf8("\u20ac1")};
}

// An object that gives one key twice is refused as such, with the keys and
// list positions down to it as the text form's reader names them.
void TestBinaryJson::keyGivenTwiceNamesItsPlace()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, place);
    Error error = BinaryJson::NoError;
    QStringList repeated{"left over"};
    QVERIFY(BinaryJson::read(bytes, &error, &repeated).isNull());
    QCOMPARE(error, BinaryJson::RepeatedKey);
    QCOMPARE(repeated, place);
    // Another refusal names no place.
    QVERIFY(BinaryJson::read(bytes.left(bytes.size() - 4), &error, &repeated).isNull());
    QVERIFY(error != BinaryJson::RepeatedKey);
    QVERIFY(repeated.isEmpty());
}

void TestBinaryJson::everyTruncationRefused()
{
    const QByteArray whole = configurationFile();
    // The uncut file must be readable, otherwise the refusals below would prove nothing about the
    // cuts.
    QVERIFY(!BinaryJson::read(whole).isNull());
    for (int length = 0; length < whole.size(); ++length) {
        // Each cut is copied into a buffer of its own length, so a read past
        // its end leaves the bytes the reader was given.
        const QByteArray cut(whole.constData(), length);
        QVERIFY2(BinaryJson::read(cut).isNull(), qPrintable(QString::number(length)));
        // Below 20 bytes the root's three words are incomplete, and below 12 the size word that is
        // overwritten next would lie outside the cut.
        if (length < 20)
            continue;
        // The root's size made to agree with the cut, so only the checks
        // inside the containers stand between the reader and the missing end.
        Error error = BinaryJson::NoError;
        QVERIFY2(BinaryJson::read(withWord(cut, 8, quint32(length - 8)), &error).isNull(),
                 qPrintable(QString::number(length)));
        QVERIFY(error != BinaryJson::NoError);
    }
}

void TestBinaryJson::everyByteChangeRefusedOrReadAsQtReadsIt()
{
    const QByteArray whole = configurationFile();
    // Both outcomes are counted so that the test cannot pass with one branch never taken, for
    // instance with a reader that refuses everything.
    int accepted = 0;
    int refused = 0;
    for (int at = 0; at < whole.size(); ++at) {
        // The masks change the lowest bit, a middle one, the highest and all eight. None is zero,
        // so the byte always differs from the original.
        for (const char flip : {char(0x01), char(0x10), char(0x80), char(0xff)}) {
            QByteArray changed = whole;
            changed[at] = char(changed.at(at) ^ flip);
            const QJsonDocument read = BinaryJson::read(changed);
            if (read.isNull()) {
                ++refused;
                continue;
            }
            ++accepted;
            const QJsonDocument qt = qtRead(changed);
            // The mask goes through uchar so that 0x80 is printed as 128 even where char is
            // signed.
            QVERIFY2(read == qt, qPrintable(QStringLiteral("byte %1 ^ %2").arg(at).arg(int(uchar(flip)))));
            QCOMPARE(shape(read.toVariant()), shape(qt.toVariant()));
        }
    }
    // Changes to text and numbers are read; changes to sizes and offsets are not.
    QVERIFY(accepted > 0);
    QVERIFY(refused > 0);
}

QTEST_APPLESS_MAIN(TestBinaryJson)
#include "tst_binaryjson.moc"
