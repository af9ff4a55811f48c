// What the device holds of each value a request writes: the encoders take a
// value that fits as the device's exact bytes and refuse one that does not,
// never cutting, wrapping, rounding or re-encoding it. Every described value
// is tried at its limits and one past them.

#include "link/devicefield.h"
#include "tests/support/devicesample.h"
#include "worker/describedvalues.h"

#include <QtTest>

#include <cmath>
#include <cstring>

// Tables of DeviceField descriptions, inputs and expected results drive the encode, decode and
// text methods in both directions. Each check is a pair of slots: the one ending in _data fills
// the rows, then QtTest runs its partner once per row. The type inside the QVariant matters
// throughout: a QString or a number is a typed value and meets the full checks, while a QByteArray
// is what the device held and is checked far less. Two of the checks take their rows from
// DescribedValues::all() instead of a written table. The metatype declaration lets a DeviceField
// travel through a test column, so it has to come before the first addColumn or QFETCH of one.
Q_DECLARE_METATYPE(DeviceField)

namespace {

using D = DeviceField;

// A row's expected bytes; a null array means "refused".
QByteArray refused()
{
    // Null, not merely empty: QByteArray("") is the expected result of an accepted empty text. The
    // two compare equal with ==, so the tests tell them apart with isNull().
    return QByteArray();
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A text of n bytes in the field's encoding, of the character c (one byte in
// both encodings).
QString ascii(int n)
{
    return QString(n, QLatin1Char('a'));
}

} // namespace

// QtTest finds the slots by name: a _data slot feeds the slot with the same name without the
// suffix, so both must be renamed together. Most new cases need only a new row.
class TestDeviceFields : public QObject
{
    Q_OBJECT

private slots:
    void encodes_data();
    void encodes();
    void requestTextReadsBackExactly_data();
    void requestTextReadsBackExactly();
    void floatTextReadsBackAsTheSameFloat_data();
    void floatTextReadsBackAsTheSameFloat();
    void everyDescribedValueAtItsLimits_data();
    void everyDescribedValueAtItsLimits();
    void decodes_data();
    void decodes();
    void everyDescribedValueReadsBackAsItsBytes_data();
    void everyDescribedValueReadsBackAsItsBytes();
    void heldBytesGoBackAsTheyAre_data();
    void heldBytesGoBackAsTheyAre();
    void fileTextsAreTheDevicesBytes_data();
    void fileTextsAreTheDevicesBytes();
    void heldTextsShowAsWhatTheyAre_data();
    void heldTextsShowAsWhatTheyAre();
};

// Rows for encode(). The column order must match the order of the << values, and the column names
// and types must match the QFETCH lines in encodes().
void TestDeviceFields::encodes_data()
{
    QTest::addColumn<DeviceField>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");

    const D u1 = D::unsignedInt(1);
    const D u2 = D::unsignedInt(2);
    const D u4 = D::unsignedInt(4);
    const D s2 = D::signedInt(2);
    // Integers: the exact number, or nothing.
    QTest::newRow("byte 0") << u1 << QVariant("0") << QByteArray::fromHex("00");
    QTest::newRow("byte 255") << u1 << QVariant("255") << QByteArray::fromHex("ff");
    QTest::newRow("byte 256 does not wrap to 0") << u1 << QVariant("256") << refused();
    QTest::newRow("byte 300 does not wrap to 44") << u1 << QVariant("300") << refused();
    QTest::newRow("byte -1") << u1 << QVariant("-1") << refused();
    QTest::newRow("byte from an int") << u1 << QVariant(200) << QByteArray::fromHex("c8");
    QTest::newRow("byte from a bool") << u1 << QVariant(true) << QByteArray::fromHex("01");
    QTest::newRow("blanks around") << u1 << QVariant(" 7 ") << QByteArray::fromHex("07");
    // For an integer, an empty text and an invalid QVariant both count as 0. The four-byte address
    // and the hex number below refuse an empty text instead.
    QTest::newRow("empty text reads 0") << u1 << QVariant("") << QByteArray::fromHex("00");
    QTest::newRow("no value reads 0") << u1 << QVariant() << QByteArray::fromHex("00");
    QTest::newRow("leading zero") << u1 << QVariant("01") << QByteArray::fromHex("01");
    QTest::newRow("1.5 is not rounded to 2") << u4 << QVariant("1.5") << refused();
    QTest::newRow("double 1.5 is not rounded") << u4 << QVariant(1.5) << refused();
    QTest::newRow("2.0 is 2") << u4 << QVariant("2.0") << QByteArray::fromHex("02000000");
    QTest::newRow("double 2.0 is 2") << u4 << QVariant(2.0) << QByteArray::fromHex("02000000");
    // The text is read as a number, not as plain digits: 1e3 is 1000, or 0x03e8, stored low byte
    // first as e8 03.
    QTest::newRow("exponent") << u2 << QVariant("1e3") << QByteArray::fromHex("e803");
    QTest::newRow("not a number") << u2 << QVariant("1+2") << refused();
    QTest::newRow("hex text is not a number") << u2 << QVariant("0x10") << refused();
    QTest::newRow("32-bit limit") << u4 << QVariant("4294967295") << QByteArray::fromHex("ffffffff");
    QTest::newRow("4294967296 does not wrap to 0") << u4 << QVariant("4294967296") << refused();
    // Thirty digits are past 64 bits as well, so an overflow while the text is converted must also
    // end in a refusal.
    QTest::newRow("huge number") << u4 << QVariant("123456789012345678901234567890") << refused();
    QTest::newRow("16-bit 65535") << u2 << QVariant(65535) << QByteArray::fromHex("ffff");
    QTest::newRow("16-bit 65536") << u2 << QVariant(65536) << refused();
    // -32768 is 0x8000 in two's complement, so the low byte 00 comes first and 80 second.
    QTest::newRow("signed low end") << s2 << QVariant("-32768") << QByteArray::fromHex("0080");
    QTest::newRow("signed high end") << s2 << QVariant("32767") << QByteArray::fromHex("ff7f");
    QTest::newRow("signed one past high") << s2 << QVariant("32768") << refused();
    QTest::newRow("signed one past low") << s2 << QVariant("-32769") << refused();
    // The bounds are narrower than the width: 9 would fit the byte but is past the top of 8.
    QTest::newRow("bounded top") << D::bounded(1, 0, 8) << QVariant("8") << QByteArray::fromHex("08");
    QTest::newRow("bounded past top") << D::bounded(1, 0, 8) << QVariant("9") << refused();
    // A unit: the RX2 frequency in 100 Hz steps stored in Hz, and minutes
    // stored in seconds.
    const D hz = D::unsignedInt(4, 100);
    // 8695250 times 100 is 869525000, or 0x33d3e608, stored low byte first. The extra half unit in
    // the next row adds 50, which turns the low byte from 08 into 3a.
    QTest::newRow("100 Hz units") << hz << QVariant("8695250") << QByteArray::fromHex("08e6d333");
    QTest::newRow("half a 100 Hz unit is 50 Hz") << hz << QVariant("8695250.5") << QByteArray::fromHex("3ae6d333");
    // Times 100 this is 869525055.5, which is no whole number of the stored units. A fraction is
    // fine only as long as the scaled value is whole.
    QTest::newRow("a fraction of a Hz") << hz << QVariant("8695250.555") << refused();
    // The range is checked after scaling: 42949672.95 times 100 is 4294967295, the largest 32-bit
    // value, and one hundredth more is 4294967296.
    QTest::newRow("Hz limit") << hz << QVariant("42949672.95") << QByteArray::fromHex("ffffffff");
    QTest::newRow("one Hz past") << hz << QVariant("42949672.96") << refused();
    const D minutes = D::unsignedInt(2, 60);
    QTest::newRow("minutes") << minutes << QVariant("2") << QByteArray::fromHex("7800");
    QTest::newRow("a minute and a half") << minutes << QVariant("1.5") << QByteArray::fromHex("5a00");
    // 1092 times 60 is 65520, or 0xfff0, the last whole minute that fits two bytes. 1093 gives
    // 65580, past 65535.
    QTest::newRow("minutes limit") << minutes << QVariant("1092") << QByteArray::fromHex("f0ff");
    QTest::newRow("one minute past") << minutes << QVariant("1093") << refused();
    // 100 / 60.0 has no exact double, yet it has to come back as 100 seconds (0x64). The
    // whole-number check must therefore absorb the error of a double while still refusing a true
    // fraction such as the one in the Hz rows.
    QTest::newRow("seconds as a double of minutes") << minutes << QVariant(100 / 60.0) << QByteArray::fromHex("6400");
    // Floats.
    QTest::newRow("float") << D::float32() << QVariant("20.5") << QByteArray::fromHex("0000a441");
    // The largest finite float is about 3.4e38, so 1e39 would turn into infinity.
    QTest::newRow("float too large") << D::float32() << QVariant("1e39") << refused();
    QTest::newRow("float not a number") << D::float32() << QVariant("nan") << refused();
    QTest::newRow("float text") << D::float32() << QVariant("abc") << refused();

    // Texts: their bytes in the encoding the read takes them back with.
    const D utf5 = D::text(5, D::Encoding::Utf8);
    // The limit counts bytes, not characters, which the rows with longer characters below depend
    // on.
    QTest::newRow("text at the limit") << utf5 << QVariant("Pumpe") << QByteArray("Pumpe");
    QTest::newRow("text one byte past") << utf5 << QVariant("Pumpen") << refused();
    // The literal is split before the d because d is a hex digit and would otherwise be read as
    // part of the \xbc escape.
    QTest::newRow("two-byte letter") << utf5 << QVariant(utf8("S\u00fcd")) << QByteArray("S\xc3\xbc" "d");
    QTest::newRow("three-byte character fits exactly") << utf5 << QVariant(utf8("ab\u6cf5")) << QByteArray("ab\xe6\xb3\xb5");
    // Three letters and a three-byte character make 6 bytes for a limit of 5. The text is refused
    // whole, not shortened to abc.
    QTest::newRow("three-byte character straddles the limit") << utf5 << QVariant(utf8("abc\u6cf5")) << refused();
    // The QString holds three UTF-16 units here, but the bytes are 1 + 4 = 5. Encoding each
    // surrogate by itself would give other bytes.
    QTest::newRow("pair of surrogates is one character") << utf5 << QVariant(utf8("a\xF0\x9F\x98\x80"))
                                                         << QByteArray("a\xF0\x9F\x98\x80");
    // Half of a surrogate pair has no UTF-8 form; a replacement character in its place would
    // change the text.
    QTest::newRow("lone surrogate") << utf5 << QVariant(QString(QChar(0xd800))) << refused();
    // The length is passed because fromLatin1 would otherwise stop at the zero. Stored, such a
    // text would read back as just "a", since a read ends at the first zero byte.
    QTest::newRow("zero character ends the text early") << utf5 << QVariant(QString::fromLatin1("a\0b", 3)) << refused();
    QTest::newRow("empty text") << utf5 << QVariant("") << QByteArray("");
    // A typed text goes in UTF-8 or not at all, even where its Latin-1
    // bytes would fit (a device's 8-bit text goes back as held bytes).
    QTest::newRow("8-bit text only its bytes fit") << utf5 << QVariant(utf8("S\u00fcd\u00e9n")) << refused();
    QTest::newRow("8-bit text past even its bytes") << utf5 << QVariant(utf8("S\u00fcd\u00e9ns")) << refused();
    QTest::newRow("Chinese has no 8-bit form") << utf5 << QVariant(utf8("a\u6cf5\u6cf5")) << refused();
    const D latin6 = D::text(6, D::Encoding::Latin1);
    // Six characters are six bytes in Latin-1, though UTF-8 would need eight. The encoding of the
    // field decides which count applies.
    QTest::newRow("Latin-1 accented") << latin6 << QVariant(utf8("b\u00e9n\u00e9di")) << QByteArray("b\xe9n\xe9" "di");
    QTest::newRow("Latin-1 past its bytes") << latin6 << QVariant(utf8("b\u00e9n\u00e9dicte")) << refused();
    // Five characters would fit by count, but the first two have no Latin-1 code and must not turn
    // into question marks.
    QTest::newRow("Latin-1 cannot carry Chinese") << latin6 << QVariant(utf8("\u5bc6\u7801abc")) << refused();

    // Addresses: complete or refused.
    QTest::newRow("IPv4") << D::address4() << QVariant("192.168.1.20") << QByteArray::fromHex("c0a80114");
    QTest::newRow("IPv4 zero") << D::address4() << QVariant("0.0.0.0") << QByteArray::fromHex("00000000");
    // The forms people write are the same four bytes, decimal, never octal.
    QTest::newRow("IPv4 leading zeros") << D::address4() << QVariant("192.168.001.010") << QByteArray::fromHex("c0a8010a");
    QTest::newRow("IPv4 all parts with zeros") << D::address4() << QVariant("010.010.010.010") << QByteArray::fromHex("0a0a0a0a");
    // Extra leading zeros do not matter; the value of the part does, so 0192 is still 192.
    QTest::newRow("IPv4 four-digit part") << D::address4() << QVariant("0192.168.1.10") << QByteArray::fromHex("c0a8010a");
    QTest::newRow("IPv4 blanks around dots") << D::address4() << QVariant(" 192 . 168.1.10 ") << QByteArray::fromHex("c0a8010a");
    QTest::newRow("five parts") << D::address4() << QVariant("192.168.1.1.1") << refused();
    // Blanks are dropped around a part but not inside one: 16 8 must not be joined into 168.
    QTest::newRow("blank between digits") << D::address4() << QVariant("192.16 8.1.1") << refused();
    QTest::newRow("three parts") << D::address4() << QVariant("1.2.3") << refused();
    QTest::newRow("empty last part") << D::address4() << QVariant("192.168.1.") << refused();
    QTest::newRow("part over 255") << D::address4() << QVariant("256.1.1.1") << refused();
    QTest::newRow("host name in four bytes") << D::address4() << QVariant("dtu.example.net") << refused();
    QTest::newRow("empty as four bytes") << D::address4() << QVariant("") << refused();
    // The text form of an address takes a host name or an IPv4 address, and an empty text is
    // stored as no address.
    const D host = D::addressText(63);
    QTest::newRow("host name") << host << QVariant("dtu.example.net") << QByteArray("dtu.example.net");
    QTest::newRow("address as text") << host << QVariant("198.51.100.7") << QByteArray("198.51.100.7");
    // The text form keeps what was typed.
    QTest::newRow("address with zeros as text") << host << QVariant("192.168.001.010") << QByteArray("192.168.001.010");
    QTest::newRow("no address") << host << QVariant("") << QByteArray("");
    // Digits and dots alone are held to the rules of an IPv4 address, so a half-typed one is not
    // let through as a host name.
    QTest::newRow("incomplete address as text") << host << QVariant("1.2.3") << refused();
    QTest::newRow("trailing dot as text") << host << QVariant("192.168.1.") << refused();
    QTest::newRow("63-character host") << host << QVariant(ascii(63)) << ascii(63).toLatin1();
    QTest::newRow("64-character host") << host << QVariant(ascii(64)) << refused();
    QTest::newRow("70-character host") << host << QVariant(ascii(70)) << refused();
    QTest::newRow("blank in a host") << host << QVariant("a b") << refused();

    // Hexadecimal numbers, little-endian, and bytes in order.
    const D net = D::hexNumber(4);
    // The digits are hexadecimal, so 123 is 0x00000123 and its low byte 23 comes first. Read as
    // decimal it would be 7b 00 00 00.
    QTest::newRow("network id 123") << net << QVariant("123") << QByteArray::fromHex("23010000");
    QTest::newRow("network id 12345") << net << QVariant("12345") << QByteArray::fromHex("45230100");
    QTest::newRow("network id 000013") << net << QVariant("000013") << QByteArray::fromHex("13000000");
    QTest::newRow("eight digits") << net << QVariant("260b1234") << QByteArray::fromHex("34120b26");
    // Four bytes hold eight digits. Fewer digits are fine and count as leading zeros, but a ninth
    // is refused, and so is a text with no digits.
    QTest::newRow("nine digits") << net << QVariant("123456789") << refused();
    QTest::newRow("not hex") << net << QVariant("12g4") << refused();
    QTest::newRow("no digits") << net << QVariant("") << refused();
    // Unlike hexNumber, the bytes stay in the order they are written and the length must match
    // exactly: 16 digits for 8 bytes.
    const D eui = D::hexBytes(8);
    QTest::newRow("EUI") << eui << QVariant("24e1246415090017") << QByteArray::fromHex("24e1246415090017");
    QTest::newRow("short EUI is not padded") << eui << QVariant("70b3") << refused();
    QTest::newRow("long EUI is not cut") << eui << QVariant("24e12464150900171") << refused();
}

// Runs encode() on one row and checks that accepts() gives the same verdict, so the two methods
// cannot drift apart.
void TestDeviceFields::encodes()
{
    QFETCH(DeviceField, field);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    // A recognisable start value shows that a refused encode leaves the caller's buffer alone, not
    // emptied or half written.
    QByteArray out("untouched");
    QString why;
    const bool ok = field.encode(value, &out, &why);
    if (bytes.isNull()) {
        QVERIFY2(!ok, qPrintable(QStringLiteral("took it as %1").arg(QString::fromLatin1(out.toHex()))));
        QCOMPARE(out, QByteArray("untouched"));
        // A refusal has to come with a reason in the third argument.
        QVERIFY(!why.isEmpty());
        QVERIFY(!field.accepts(value));
    } else {
        QVERIFY2(ok, qPrintable(why));
        // Compared as hex so that a failure prints readable bytes; the other byte comparisons
        // below do the same.
        QCOMPARE(out.toHex(), bytes.toHex());
        QVERIFY(field.accepts(value));
    }
}

// Rows for the way back: units is the number the device stores, and text is the same value in the
// unit a request uses, which is units divided by the scale.
void TestDeviceFields::requestTextReadsBackExactly_data()
{
    QTest::addColumn<DeviceField>("field");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << D::unsignedInt(4) << qint64(4294967295LL) << "4294967295";
    QTest::newRow("Hz in 100 Hz units") << D::unsignedInt(4, 100) << qint64(869525050) << "8695250.5";
    QTest::newRow("whole 100 Hz units") << D::unsignedInt(4, 100) << qint64(869525000) << "8695250";
    QTest::newRow("seconds in minutes") << D::unsignedInt(2, 60) << qint64(90) << "1.5";
    // 100 / 60 never ends as a decimal, so it takes 17 significant digits to name the same double
    // again.
    QTest::newRow("seconds with no short decimal") << D::unsignedInt(2, 60) << qint64(100) << "1.6666666666666667";
    // A tenth of a minute is no binary fraction: its shortest text.
    QTest::newRow("6 s in minutes") << D::unsignedInt(2, 60) << qint64(6) << "0.1";
    QTest::newRow("59 s in minutes") << D::unsignedInt(2, 60) << qint64(59) << "0.9833333333333333";
    QTest::newRow("1 s in minutes") << D::unsignedInt(2, 60) << qint64(1) << "0.016666666666666666";
    QTest::newRow("signed") << D::signedInt(2) << qint64(-32768) << "-32768";
}

// Checks that requestText() and units() undo each other, so that a value shown and saved without
// an edit does not move by a unit.
void TestDeviceFields::requestTextReadsBackExactly()
{
    QFETCH(DeviceField, field);
    QFETCH(qint64, units);
    QFETCH(QString, text);
    QCOMPARE(field.requestText(units), text);
    // A value shown this way and saved unedited is the device's own.
    QCOMPARE(field.units(text), std::optional<qint64>(units));
    // The same number may also arrive as a double instead of a text and must give the same stored
    // units.
    QCOMPARE(field.units(QVariant(text.toDouble())), std::optional<qint64>(units));
}

void TestDeviceFields::floatTextReadsBackAsTheSameFloat_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 20.0f << "20.00";
    QTest::newRow("two decimals") << -12.75f << "-12.75";
    QTest::newRow("a tenth") << 0.1f << "0.10";
    QTest::newRow("three decimals") << 20.123f << "20.123";
    // Two decimals would give 4.01, which is a different float, so the text grows until it reads
    // back as the same value.
    QTest::newRow("a float between two hundredths") << 4.0051f << "4.0051";
    QTest::newRow("zero") << 0.0f << "0.00";
}

// A float the device holds shown so that an unedited save writes the same
// float back: two decimals where they do, more where they do not.
void TestDeviceFields::floatTextReadsBackAsTheSameFloat()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(DeviceField::floatText(value), text);
    QByteArray bytes;
    QVERIFY(DeviceField::float32().encode(text, &bytes));
    float back = 0;
    // Copies the four encoded bytes straight into a float, which relies on the host storing floats
    // low byte first, as the field does.
    std::memcpy(&back, bytes.constData(), sizeof back);
    QCOMPARE(back, value);
}

// One row for each described value, so a value added to the list is tested with no change here.
// The row name is area/key, which is what a failure report shows. A description with an invalid
// field or an empty setting name fails while the rows are being built.
void TestDeviceFields::everyDescribedValueAtItsLimits_data()
{
    QTest::addColumn<DeviceField>("field");
    QTest::addColumn<QString>("setting");
    for (const DescribedValue &v : DescribedValues::all()) {
        QVERIFY2(v.field.isValid(), qPrintable(v.area + QLatin1Char('/') + v.key));
        QVERIFY2(v.setting && *v.setting, qPrintable(v.area + QLatin1Char('/') + v.key));
        QTest::newRow(qPrintable(v.area + QLatin1Char('/') + v.key)) << v.field << QString::fromLatin1(v.setting);
    }
}

// Works out the limits from the field itself and tries them and their neighbours. What a limit
// means depends on the kind: a range for integers, a byte count for texts, a digit count for hex.
void TestDeviceFields::everyDescribedValueAtItsLimits()
{
    QFETCH(DeviceField, field);
    QByteArray out;
    // A new kind needs a case of its own here, since a kind without one runs no check.
    switch (field.kind()) {
    case D::Kind::Integer: {
        // These limits are in request units; the stored number is the limit times scale(), which
        // the comparison with back checks below.
        const qint64 low = field.requestMinimum();
        const qint64 high = field.requestMaximum();
        for (qint64 v : {low, high}) {
            QVERIFY2(field.encode(QString::number(v), &out), qPrintable(QString::number(v)));
            QCOMPARE(out.size(), field.bytes());
            // The bytes are the number's, little-endian, whatever the unit.
            qint64 back = 0;
            // Goes from the last byte to the first because the last one is the most significant in
            // little-endian order.
            for (int i = field.bytes() - 1; i >= 0; --i)
                back = (back << 8) | quint8(out.at(i));
            // Restores the sign of a signed field. For two bytes 00 80, back is 32768 with its top
            // bit set, and taking away 65536 gives -32768. Eight-byte fields are left out because
            // their bits already fill the qint64 and a shift by 64 would be undefined.
            if (field.minimum() < 0 && field.bytes() < 8 && (back >> (8 * field.bytes() - 1)))
                back -= qint64(1) << (8 * field.bytes());
            QCOMPARE(back, v * field.scale());
        }
        QVERIFY(!field.accepts(QString::number(low - 1)));
        QVERIFY(!field.accepts(QString::number(high + 1)));
        // Nothing is rounded to fit.
        QVERIFY(!field.accepts(QString::number(high) + QStringLiteral(".") + QString(8, QLatin1Char('3'))));
        break;
    }
    case D::Kind::Float:
        // -65535.25 needs 18 significant bits, and a float has 24, so it is held without rounding.
        QVERIFY(field.encode(QStringLiteral("-65535.25"), &out));
        QCOMPARE(out.size(), 4);
        QVERIFY(!field.accepts(QStringLiteral("1e40")));
        QVERIFY(!field.accepts(QStringLiteral("x")));
        break;
    case D::Kind::Text:
    // Both kinds share the length check, since a run of the letter a is a valid text and a valid
    // host name at one byte per character.
    case D::Kind::AddressText: {
        const int n = field.bytes();
        QVERIFY(field.encode(ascii(n), &out));
        QCOMPARE(out.size(), n);
        QVERIFY(!field.accepts(ascii(n + 1)));
        // The field needs room for at least one three-byte character, or n - 3 would be negative.
        // Address texts are left out because a typed host name beyond ASCII is refused whatever
        // its length.
        if (field.kind() == D::Kind::Text && field.encoding() == D::Encoding::Utf8 && n >= 3) {
            // A three-byte character that would end one byte past the limit.
            QVERIFY(field.accepts(ascii(n - 3) + utf8("\u6cf5")));
            QVERIFY(!field.accepts(ascii(n - 2) + utf8("\u6cf5")));
        }
        if (field.kind() == D::Kind::Text && field.encoding() == D::Encoding::Latin1) {
            // An accented letter is a single byte in Latin-1, so n of them fill the field exactly;
            // as UTF-8 they would need twice the room.
            QVERIFY(field.accepts(QString(n, QChar(0xe9))));
            QVERIFY(!field.accepts(utf8("\u6cf5")));
        }
        break;
    }
    case D::Kind::Address4:
        QVERIFY(field.encode(QStringLiteral("255.255.255.255"), &out));
        QCOMPARE(out, QByteArray(4, '\xff'));
        QVERIFY(!field.accepts(QStringLiteral("255.255.255.256")));
        QVERIFY(!field.accepts(QStringLiteral("255.255.255")));
        break;
    case D::Kind::HexNumber: {
        // Two digits per byte, all f, is the largest number the field holds. A 1 in front makes it
        // one digit too long, as 1ffffffff is for four bytes.
        const QString top(2 * field.bytes(), QLatin1Char('f'));
        QVERIFY(field.encode(top, &out));
        QCOMPARE(out, QByteArray(field.bytes(), '\xff'));
        QVERIFY(!field.accepts(QStringLiteral("1") + top));
        break;
    }
    case D::Kind::HexBytes: {
        const QString full(2 * field.bytes(), QLatin1Char('a'));
        QVERIFY(field.encode(full, &out));
        QCOMPARE(out.size(), field.bytes());
        // One digit more and one digit fewer are both refused: bytes in written order have no
        // leading zeros to leave out.
        QVERIFY(!field.accepts(full + QLatin1Char('a')));
        QVERIFY(!field.accepts(full.left(full.size() - 1)));
        break;
    }
    }
}

// Rows for decode(): raw bytes on the left, the value as shown on the right.
void TestDeviceFields::decodes_data()
{
    QTest::addColumn<DeviceField>("field");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("value");
    // 32-bit intervals are unsigned: 3000000000 s is no negative number.
    QTest::newRow("u32 above 2^31") << D::unsignedInt(4) << QByteArray::fromHex("005ed0b2") << QVariant("3000000000");
    QTest::newRow("u32 largest") << D::unsignedInt(4) << QByteArray(4, '\xff') << QVariant("4294967295");
    // The bytes fe ff are 0xfffe, which is -2 for a signed field and would be 65534 for an
    // unsigned one.
    QTest::newRow("s16 negative") << D::signedInt(2) << QByteArray::fromHex("feff") << QVariant("-2");
    QTest::newRow("minutes of seconds") << D::unsignedInt(2, 60) << QByteArray::fromHex("5a00") << QVariant("1.5");
    QTest::newRow("100 Hz of Hz") << D::unsignedInt(4, 100) << QByteArray::fromHex("3ae6d333") << QVariant("8695250.5");
    // The explicit length keeps the bytes after the zero in the test data; decode has to stop at
    // the zero and ignore cd.
    QTest::newRow("text to its zero") << D::text(8, D::Encoding::Utf8) << QByteArray("ab\0cd", 5) << QVariant("ab");
    QTest::newRow("utf-8 text") << D::text(6, D::Encoding::Utf8) << utf8("\u6cf5\u7ad9").toUtf8() << QVariant(utf8("\u6cf5\u7ad9"));
    QTest::newRow("latin-1 text") << D::text(6, D::Encoding::Latin1) << QByteArray("\xe9t\xe9") << QVariant(utf8("\u00e9t\u00e9"));
    // Bytes beyond the width of the field belong to something else and are not read: a width of 2
    // gives ab.
    QTest::newRow("text past its field") << D::text(2, D::Encoding::Utf8) << QByteArray("abc") << QVariant("ab");
    QTest::newRow("address") << D::address4() << QByteArray::fromHex("cb0071fe") << QVariant("203.0.113.254");
    // The number is stored low byte first and shown high digit first, so the byte order turns
    // round; the hex bytes in the next row keep theirs.
    QTest::newRow("hex number") << D::hexNumber(4) << QByteArray::fromHex("98badcfe") << QVariant("fedcba98");
    QTest::newRow("hex bytes") << D::hexBytes(2) << QByteArray::fromHex("a1b2") << QVariant("a1b2");
    QTest::newRow("float") << D::float32() << QByteArray::fromHex("0000a0c1") << QVariant("-20.00");
    // Bytes that are not there count as zero, so a single 01 in a four-byte field is 1.
    QTest::newRow("missing bytes") << D::unsignedInt(4) << QByteArray::fromHex("01") << QVariant("1");
}

void TestDeviceFields::decodes()
{
    QFETCH(DeviceField, field);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, value);
    // Compared as text, so a row does not depend on which type decode puts into the QVariant.
    QCOMPARE(field.decode(bytes).toString(), value.toString());
}

void TestDeviceFields::everyDescribedValueReadsBackAsItsBytes_data()
{
    // The same list of described values as the limit test, so both cover the same fields.
    everyDescribedValueAtItsLimits_data();
}

// Whatever a device holds of a described value, read and written back
// unchanged, is the same bytes: what a save takes from its read baseline.
void TestDeviceFields::everyDescribedValueReadsBackAsItsBytes()
{
    QFETCH(DeviceField, field);
    // A fixed seed gives the same samples on each run, so a failure can be repeated.
    QRandomGenerator random(62);
    for (int i = 0; i < 200; ++i) {
        const QByteArray held = DeviceSample::bytes(field, random);
        // heldValue() is used here and not decode(), because it keeps the bytes of a text or float
        // that a shown form could not give back, such as a NaN.
        const QVariant value = field.heldValue(held);
        QByteArray written;
        QVERIFY2(field.encode(value, &written), qPrintable(QString::fromLatin1(held.toHex()) + QLatin1String(" -> ") + value.toString()));
        QCOMPARE(written.toHex(), held.toHex());
    }
}

// What a read keeps of a value (a text's bytes, a float's four bytes) goes
// back byte for byte, checked only against the field: its width (a text may
// fill the whole field it is read from) and no zero byte inside. A typed text
// of the same characters is encoded as UTF-8 where that fits, else as the
// 8-bit bytes it was read as.
void TestDeviceFields::heldBytesGoBackAsTheyAre_data()
{
    QTest::addColumn<DeviceField>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");  // null: refused
    // A typed text may have 63 bytes, while the field it is read from is 64 wide. The rows below
    // show both limits: 64 held bytes go back, 64 typed letters are refused, and so are 65 held
    // bytes.
    const D heartbeat = D::text(63, D::Encoding::Utf8).inField(64);
    const QByteArray latin1("Pumpe S\xfc" "d");
    QTest::newRow("Latin-1 text held") << D::text(32, D::Encoding::Utf8) << QVariant(latin1) << latin1;
    QTest::newRow("32 Latin-1 bytes held") << D::text(32, D::Encoding::Utf8) << QVariant(QByteArray(32, char(0xe9)))
                                           << QByteArray(32, char(0xe9));
    // Its 64 UTF-8 bytes do not fit: typed, it is refused, never sent as
    // Latin-1 (a file's text: fileBytes).
    QTest::newRow("the same typed is refused")
        << D::text(32, D::Encoding::Utf8) << QVariant(QString(32, QChar(0xe9))) << refused();
    // 33 such letters are 66 bytes in UTF-8 and 33 in Latin-1, both past 32.
    QTest::newRow("one more character fits in neither")
        << D::text(32, D::Encoding::Utf8) << QVariant(QString(33, QChar(0xe9))) << refused();
    QTest::newRow("held text filling its field") << heartbeat << QVariant(QByteArray(64, 'r')) << QByteArray(64, 'r');
    QTest::newRow("8-bit text filling its field") << heartbeat << QVariant(QString(64, QChar(0xfc))) << refused();
    QTest::newRow("typed text filling its field") << heartbeat << QVariant(QString(64, QLatin1Char('r'))) << refused();
    QTest::newRow("held text past its field") << heartbeat << QVariant(QByteArray(65, 'r')) << refused();
    // A zero byte inside would end the text at ab on the next read, so even held bytes are refused
    // here.
    QTest::newRow("held text with a zero byte") << heartbeat << QVariant(QByteArray("ab\0cd", 5)) << refused();
    // Held bytes skip the host name and address rules that typed text must pass, as this row and
    // the next three show in pairs.
    QTest::newRow("held host name beyond ASCII")
        << D::addressText(63).inField(64) << QVariant(utf8("b\u00fccher.example").toUtf8())
        << utf8("b\u00fccher.example").toUtf8();
    QTest::newRow("typed host name beyond ASCII")
        << D::addressText(63).inField(64) << QVariant(utf8("b\u00fccher.example")) << refused();
    QTest::newRow("held incomplete address") << D::addressText(63) << QVariant(QByteArray("10.1")) << QByteArray("10.1");
    QTest::newRow("typed incomplete address") << D::addressText(63) << QVariant(QStringLiteral("10.1")) << refused();
    // A typed nan or inf is refused, but four held bytes go back as they are. Going through a
    // number could change the bits of a NaN or lose the sign of -0.0.
    QTest::newRow("held NaN") << D::float32() << QVariant(QByteArray::fromHex("ffffffff"))
                              << QByteArray::fromHex("ffffffff");
    QTest::newRow("held -0.0") << D::float32() << QVariant(QByteArray::fromHex("00000080"))
                               << QByteArray::fromHex("00000080");
    QTest::newRow("held +inf") << D::float32() << QVariant(QByteArray::fromHex("0000807f"))
                               << QByteArray::fromHex("0000807f");
    QTest::newRow("typed inf") << D::float32() << QVariant(QStringLiteral("inf")) << refused();
}

void TestDeviceFields::heldBytesGoBackAsTheyAre()
{
    QFETCH(DeviceField, field);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    QByteArray out;
    const bool ok = field.encode(value, &out);
    QCOMPARE(ok, !bytes.isNull());
    if (ok)
        QCOMPARE(out.toHex(), bytes.toHex());
    // Reads the accepted bytes again with two zero bytes behind them, as if followed by more data.
    // A text must end at the zero or at the width of its field, and a float must take its first
    // four bytes only. Typed values are skipped because heldValue() returns bytes.
    if (ok && int(value.type()) == QMetaType::QByteArray)
        QCOMPARE(field.heldValue(bytes + QByteArray(2, '\0')).toByteArray().toHex(), value.toByteArray().toHex());
}

// Rows for fileBytes(), which picks the bytes for a text from a file: UTF-8 where it fits the
// field, else Latin-1 where that fits. If neither fits it still returns the UTF-8 bytes, and the
// refusal comes from encode().
void TestDeviceFields::fileTextsAreTheDevicesBytes_data()
{
    QTest::addColumn<DeviceField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");  // null: no bytes stand for it
    QTest::addColumn<bool>("fits");         // the bytes encode as held bytes do
    const D name = D::text(15, D::Encoding::Utf8).inField(16);
    const D description = D::text(32, D::Encoding::Utf8);
    // A name filling its 16-byte field, in ASCII and in UTF-8: the device
    // held it, so a file restores it, on any unit.
    QTest::newRow("ASCII filling the field") << name << "ABCDEFGHIJKLMNOP" << QByteArray("ABCDEFGHIJKLMNOP") << true;
    // Eight letters of two bytes each make 16, the whole field and one more than a typed name may
    // have.
    QTest::newRow("UTF-8 filling the field")
        << name << QString(8, QChar(0xe9)) << QString(8, QChar(0xe9)).toUtf8() << true;
    QTest::newRow("one byte past the field") << name << "ABCDEFGHIJKLMNOPQ" << QByteArray("ABCDEFGHIJKLMNOPQ") << false;
    // A short 8-bit text comes back as UTF-8, the devices' own encoding.
    QTest::newRow("short 8-bit text") << name << QString(3, QChar(0xe9)) << QString(3, QChar(0xe9)).toUtf8() << true;
    // Only Latin-1 fits: the device's 8-bit text, as it held it.
    QTest::newRow("8-bit text only its bytes fit")
        << description << QString(32, QChar(0xe9)) << QByteArray(32, char(0xe9)) << true;
    QTest::newRow("8-bit text past even its bytes")
        << description << QString(33, QChar(0xe9)) << QString(33, QChar(0xe9)).toUtf8() << false;
    // Six characters of three bytes are 18 for a field of 16, and there is no Latin-1 form to fall
    // back on.
    QTest::newRow("Chinese past the field")
        << name << QString(6, QChar(0x6cf5)) << QString(6, QChar(0x6cf5)).toUtf8() << false;
    QTest::newRow("zero character") << name << QString("ab") + QChar(0) << QByteArray() << false;
    QTest::newRow("broken pair") << name << QString("a") + QChar(0xd800) << QByteArray() << false;
    // A Latin-1 field gets no bytes from this method, even for plain ASCII that would fit it.
    QTest::newRow("Latin-1 field") << D::text(6, D::Encoding::Latin1) << "abc" << QByteArray() << false;
}

void TestDeviceFields::fileTextsAreTheDevicesBytes()
{
    QFETCH(DeviceField, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);
    const std::optional<QByteArray> got = field.fileBytes(text);
    QCOMPARE(bool(got), !bytes.isNull());
    if (!got)
        return;
    QCOMPARE(got->toHex(), bytes.toHex());
    QByteArray out;
    // Passing a QByteArray makes encode() treat it as held bytes, so the width of the whole field
    // applies and not the shorter limit for typed text.
    QCOMPARE(field.encode(*got, &out), fits);
}

// An edit shows valid UTF-8 decoded and any other bytes one Latin-1
// character each, so a text in another encoding shows as what it is.
void TestDeviceFields::heldTextsShowAsWhatTheyAre_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("valid");
    QTest::newRow("UTF-8") << QVariant(utf8("Pumpe S\u00fcd").toUtf8()) << utf8("Pumpe S\u00fcd") << true;
    QTest::newRow("Latin-1") << QVariant(QByteArray("Pumpe S\xfc" "d")) << utf8("Pumpe S\u00fcd") << false;
    QTest::newRow("four-byte character") << QVariant(QByteArray("\xf0\x9f\x98\x80")) << utf8("\U0001F600") << true;
    // e6 opens a three-byte character but only one more byte follows. The whole text then falls
    // back to Latin-1, not just the broken end.
    QTest::newRow("cut character") << QVariant(QByteArray("ab\xe6\xb3")) << utf8("ab\u00e6\u00b3") << false;
    // c0 af is a two-byte spelling of the slash, 0x2f. UTF-8 allows only the shortest form, so it
    // is invalid although its bit pattern is complete.
    QTest::newRow("overlong slash") << QVariant(QByteArray("\xc0\xaf")) << utf8("\u00c0\u00af") << false;
    // These bytes would decode to U+D800, a surrogate, which UTF-8 does not allow. The next row
    // would decode to U+110000, one past the last code point.
    QTest::newRow("surrogate") << QVariant(QByteArray("\xed\xa0\x80")) << utf8("\u00ed\u00a0\u0080") << false;
    QTest::newRow("past U+10FFFF") << QVariant(QByteArray("\xf4\x90\x80\x80")) << utf8("\u00f4\u0090\u0080\u0080")
                                   << false;
    // A QString is already decoded and is shown unchanged.
    QTest::newRow("typed text") << QVariant(utf8("caf\u00e9")) << utf8("caf\u00e9") << true;
}

void TestDeviceFields::heldTextsShowAsWhatTheyAre()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(bool, valid);
    QCOMPARE(DeviceField::shownText(value), shown);
    if (int(value.type()) == QMetaType::QByteArray)
        QCOMPARE(DeviceField::validUtf8(value.toByteArray()), valid);
}

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the code behind the slots is not linked.
QTEST_MAIN(TestDeviceFields)
#include "tst_devicefields.moc"
