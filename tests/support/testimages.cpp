/*
 * Builds plain firmware images in memory and writes them enciphered to disk. The images are the
 * same on every call, so a test can rebuild one and compare it with what arrived.
 */
#include "testimages.h"

#include "worker/aescipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TestImages {

QString testKey()
{
    return QStringLiteral("Kv7#test-key!01z");
}

QByteArray controllerImage(int dataBytes)
{
    QByteArray image;
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    auto u32 = [&image](quint32 v) {
        for (int i = 0; i < 4; ++i)
            image.append(char((v >> (8 * i)) & 0xff));
    };
    u32(0x11223344);
    image.append("RK44", 4);
    u32(0xa1a2a3a4);
    u32(0xb1b2b3b4);
    // The i / 251 term keeps 256-byte blocks from being equal: byte 0 is 0, byte 256 is 1.
    for (int i = 0; i < dataBytes; ++i)
        image.append(char((i * 7 + i / 251) & 0xff));
    return image;
}

QByteArray sensorImage()
{
    // The tag's length is given so that its trailing zeros are kept; 4 + 8 + 8 + 12 bytes make the
    // 32-byte header.
    QByteArray plain = QByteArray::fromHex("01000000") + QByteArray("SV500\0\0\0", 8)
                       + QByteArray::fromHex("0a0000000b000000") + QByteArray(12, '\0');
    for (int i = 0; i < 3000; ++i)
        plain.append(char((i * 13) & 0xff));
    return plain;
}

bool writeEnciphered(const QByteArray &plain, const QString &path, const QString &key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString plainPath = path + QStringLiteral(".plain");
    QFile p(plainPath);
    if (!p.open(QIODevice::WriteOnly) || p.write(plain) != plain.size())
        return false;
    // Closed first so that the buffered bytes are in the file before the cipher reads it by path.
    p.close();
    QByteArray enciphered;
    const bool ok = AesCipher(key).decryptImageFile(AesCipher::Encipher, plainPath, enciphered);
    QFile::remove(plainPath);
    if (!ok)
        return false;
    QFile g(path);
    return g.open(QIODevice::WriteOnly) && g.write(enciphered) == enciphered.size();
}

} // namespace TestImages
