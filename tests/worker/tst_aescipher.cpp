/*
 * Checks the AES-128 image cipher from single blocks up to whole files. The tests first tie its
 * block transform to the published FIPS-197 vectors, then pin down what surrounds it: how bytes
 * are laid into the state, how key text becomes a key matrix, and how lengths are padded. The
 * matrix helpers translate between the standard's column order and the image's row order, so that
 * one vector can test both. File tests write into a temporary directory of their own, and no test
 * depends on another having run.
 */
#include "worker/aescipher.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A block as the image cipher sees it: byte 4r+c of the block is state[r][c].
AesCipher::Matrix rowFilled(const QByteArray &block)
{
    AesCipher::Matrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = uint8_t(block.at(4 * r + c));
    return m;
}

// The inverse of rowFilled(); applied to a column-filled matrix it gives the transposed bytes.
QByteArray readRowByRow(const AesCipher::Matrix &m)
{
    QByteArray out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.append(char(m[r][c]));
    return out;
}

// FIPS-197 bytes are column-ordered: byte r+4c is state[r][c].
AesCipher::Matrix columnFilled(const QByteArray &bytes)
{
    AesCipher::Matrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = uint8_t(bytes.at(r + 4 * c));
    return m;
}

// Exactly 16 printable ASCII characters, which is what the validity test below requires of a key.
const QByteArray kTestImageKey = "Kv7#test-key!01z";

} // namespace

class TestAesCipher : public QObject
{
    Q_OBJECT

private slots:
    void zeroKeyZeroBlockIsTransposedFips();
    void fipsAppendixVector_data();
    void fipsAppendixVector();
    void keyMatrixUsesOverlappingDigits();
    void keyTextIsLowercaseHexOfEachCharacter();
    void shortOrBadKeyTextIsRefused_data();
    void shortOrBadKeyTextIsRefused();
    void fileLengthRoundsUpToBlocks_data();
    void fileLengthRoundsUpToBlocks();
    void seventeenthBytePaddedWithZeros();
    void encipherThenDecipherReturnsFile();
    void imageKeyValidity_data();
    void imageKeyValidity();
    void unreadableFileIsReported();
};

void TestAesCipher::zeroKeyZeroBlockIsTransposedFips()
{
    const QByteArray zeroKeyText(32, '0');
    // Key and data go through the byte interface here, not through matrices. In the result the
    // first row 66 ef 88 ca is made of the standard's bytes 0, 4, 8 and 12.
    const QByteArray out = AesCipher::cipherBytes(QByteArray(16, '\0'), zeroKeyText, AesCipher::Encipher);
    // FIPS-197 gives 66e94bd4ef8a2c3b884cfa59ca342b2e; read row by row:
    QCOMPARE(out.toHex(), QByteArray("66ef88cae98a4c344b2cfa2bd43b592e"));
    QCOMPARE(AesCipher::cipherBytes(out, zeroKeyText, AesCipher::Decipher), QByteArray(16, '\0'));
}

void TestAesCipher::fipsAppendixVector_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // FIPS-197 appendix C.1 and appendix B, in the standard's byte order.
    QTest::newRow("C.1") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                         << QByteArray::fromHex("00112233445566778899aabbccddeeff")
                         << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("B") << QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c")
                       << QByteArray::fromHex("3243f6a8885a308d313198a2e0370734")
                       << QByteArray::fromHex("3925841d02dc09fbdc118597196a0b32");
}

// The key goes in as a matrix because key text cannot express it: neighbouring bytes made from
// text share a digit, while 01 followed by 02 in vector C.1 does not. cipherBlock() works in
// place, so the deciphering step starts from the enciphered state.
void TestAesCipher::fipsAppendixVector()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // The standard key bytes key[r+4c] are k[r][c]; the standard state byte
    // r+4c is state[r][c].
    const AesCipher::Matrix k = columnFilled(key);
    AesCipher::Matrix s = columnFilled(plain);
    AesCipher::cipherBlock(s, k, AesCipher::Encipher);
    QCOMPARE(s, columnFilled(cipher));
    AesCipher::cipherBlock(s, k, AesCipher::Decipher);
    QCOMPARE(s, columnFilled(plain));

    // The same vector through the row-filled block: block byte 4r+c is the
    // standard byte r+4c, and the result comes back transposed the same way.
    const QByteArray rowPlain = readRowByRow(columnFilled(plain));
    AesCipher::Matrix viaRows = rowFilled(rowPlain);
    AesCipher::cipherBlock(viaRows, k, AesCipher::Encipher);
    QCOMPARE(readRowByRow(viaRows), readRowByRow(columnFilled(cipher)));
    // Guards the test itself: if the transposed result equalled the standard order, the comparison
    // above would say nothing about the layout.
    QVERIFY(readRowByRow(viaRows) != cipher);
}

void TestAesCipher::keyMatrixUsesOverlappingDigits()
{
    AesCipher::Matrix k;
    // Entry i, counted row by row, is made of digits i and i+1: the first is 01, the second 12,
    // and the last takes digits 15 and 16, f and 0. The three digits after those are not used.
    QVERIFY(AesCipher::keyMatrixFromText("0123456789abcdef0123", k));
    const uint8_t expected[4][4] = {{0x01, 0x12, 0x23, 0x34},
                                    {0x45, 0x56, 0x67, 0x78},
                                    {0x89, 0x9a, 0xab, 0xbc},
                                    {0xcd, 0xde, 0xef, 0xf0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            QCOMPARE(int(k[r][c]), int(expected[r][c]));
    // Upper-case digits read the same.
    AesCipher::Matrix upper;
    // Seventeen digits, the shortest text that fills the matrix.
    QVERIFY(AesCipher::keyMatrixFromText("0123456789ABCDEF0", upper));
    QCOMPARE(upper, k);
}

void TestAesCipher::keyTextIsLowercaseHexOfEachCharacter()
{
    // Two digits per character: A is 41, Z is 5a, ~ is 7e and the space is 20. Sixteen characters
    // therefore give 32 digits, more than the 17 a matrix needs.
    QCOMPARE(AesCipher::keyTextFromImageKey(QStringLiteral("AZ~ ")), QByteArray("415a7e20"));
    QCOMPARE(AesCipher::keyTextFromImageKey(QString::fromLatin1(kTestImageKey)).size(), 32);
}

void TestAesCipher::shortOrBadKeyTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("keyText");
    // One digit short: the last matrix entry needs a seventeenth.
    QTest::newRow("16 digits") << QByteArray(16, '1');
    QTest::newRow("empty") << QByteArray();
    // Long enough with its 17 characters, so only the final g can cause the refusal.
    QTest::newRow("not hex") << QByteArray("0123456789abcdefg");
}

void TestAesCipher::shortOrBadKeyTextIsRefused()
{
    QFETCH(QByteArray, keyText);
    AesCipher::Matrix k;
    QVERIFY(!AesCipher::keyMatrixFromText(keyText, k));
    // cipherBytes() has no separate error result; an empty array for non-empty data is the
    // refusal.
    QVERIFY(AesCipher::cipherBytes(QByteArray(16, 'x'), keyText, AesCipher::Encipher).isEmpty());
}

void TestAesCipher::fileLengthRoundsUpToBlocks_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("1") << 1 << 16;
    QTest::newRow("16") << 16 << 16;
    QTest::newRow("17") << 17 << 32;
    QTest::newRow("48") << 48 << 48;
}

void TestAesCipher::fileLengthRoundsUpToBlocks()
{
    QFETCH(int, length);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("image.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(length, 'a'));
    f.close();
    QByteArray out;
    // Deciphering accepts content that was never enciphered, so plain filler is enough to test the
    // size. A length of 17 needs a second block and gives 32, while 16 and 48 stay as they are.
    QVERIFY(AesCipher::cipherFileToBuffer(path, QByteArray(32, '7'), AesCipher::Decipher, out));
    QCOMPARE(out.size(), expected);
}

// The data runs from a0 to b0, so its seventeenth byte, b0, starts the second block alone.
// Enciphering b0 followed by 15 zeros separately must give the same 16 bytes, which shows both the
// zero padding and that a block's result does not depend on the block before it.
void TestAesCipher::seventeenthBytePaddedWithZeros()
{
    const QByteArray keyText = AesCipher::keyTextFromImageKey(QString::fromLatin1(kTestImageKey));
    QByteArray data;
    for (int i = 0; i < 17; ++i)
        data.append(char(0xa0 + i));
    const QByteArray enciphered = AesCipher::cipherBytes(data, keyText, AesCipher::Encipher);
    QCOMPARE(enciphered.size(), 32);
    QByteArray secondBlock(16, '\0');
    secondBlock[0] = char(0xb0);
    QCOMPARE(enciphered.mid(16), AesCipher::cipherBytes(secondBlock, keyText, AesCipher::Encipher));
}

void TestAesCipher::encipherThenDecipherReturnsFile()
{
    QTemporaryDir dir;
    QByteArray plain;
    // The length is 256 full blocks and 7 bytes more, so the last block is partial. As 131 is odd,
    // the pattern passes through all 256 byte values before it repeats.
    for (int i = 0; i < 4096 + 7; ++i)
        plain.append(char((i * 131 + 17) & 0xff));
    const QString plainPath = dir.filePath("plain.bin");
    QFile f(plainPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(plain);
    f.close();

    AesCipher cipher(QString::fromLatin1(kTestImageKey));
    QByteArray enciphered;
    QVERIFY(cipher.decryptImageFile(AesCipher::Encipher, plainPath, enciphered));
    QCOMPARE(enciphered.size(), 4096 + 16);
    // Compared over the plain length only; the padded result is longer and would differ in any
    // case.
    QVERIFY(enciphered.left(plain.size()) != plain);

    const QString cipherPath = dir.filePath("image.enc");
    QFile g(cipherPath);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(enciphered);
    g.close();
    QByteArray deciphered;
    QVERIFY(cipher.decryptImageFile(AesCipher::Decipher, cipherPath, deciphered));
    QCOMPARE(deciphered.left(plain.size()), plain);
    // Deciphering does not strip the padding: the 9 zeros that filled the last block stay at the
    // end, so the original length has to be known from elsewhere.
    QCOMPARE(deciphered.mid(plain.size()), QByteArray(16 - 7, '\0'));

    // Another key does not give the file back.
    AesCipher other(QStringLiteral("another-key-16ch"));
    QByteArray wrong;
    // A wrong key is not an error to the cipher: the call succeeds and only the content differs.
    QVERIFY(other.decryptImageFile(AesCipher::Decipher, cipherPath, wrong));
    QVERIFY(wrong.left(plain.size()) != plain);
}

void TestAesCipher::imageKeyValidity_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::newRow("16 printable") << QString::fromLatin1(kTestImageKey) << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("15") << QString(15, 'a') << false;
    QTest::newRow("17") << QString(17, 'a') << false;
    // This row and the next have the right length, so it is the last character that makes the key
    // invalid.
    QTest::newRow("control character") << (QString(15, 'a') + QChar(0x09)) << false;
    QTest::newRow("non-ASCII") << (QString(15, 'a') + QChar(0xe9)) << false;
}

// Each key is judged twice, by isValidImageKey() and by the file call, and both must agree. The
// file is readable and one full block long, so only the key can make the second call fail.
void TestAesCipher::imageKeyValidity()
{
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QCOMPARE(AesCipher::isValidImageKey(key), valid);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("0123456789abcdef");
    f.close();
    QByteArray out;
    QCOMPARE(AesCipher(key).decryptImageFile(AesCipher::Decipher, path, out), valid);
}

void TestAesCipher::unreadableFileIsReported()
{
    // Filled beforehand to show that a failed read leaves the caller's buffer alone. The key text
    // is a usable one, so the missing file is what fails.
    QByteArray out("untouched");
    QVERIFY(!AesCipher::cipherFileToBuffer("/nonexistent/image.bin", QByteArray(32, '0'),
                                           AesCipher::Decipher, out));
    QCOMPARE(out, QByteArray("untouched"));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAesCipher)
#include "tst_aescipher.moc"
