#pragma once

// Firmware images are distributed enciphered with AES-128 in ECB mode, with
// two quirks the image files depend on:
//  - a 16-byte block fills the 4x4 state row by row (state[r][c] = b[4r+c])
//    and is read back the same way, i.e. the standard cipher runs on the
//    transposed block;
//  - the key matrix comes from the hexadecimal key text with overlapping
//    digit pairs: k[r][c] = 16*d(4r+c) + d(4r+c+1).
// The key text is the image key (16 ASCII characters) with every character
// written as "%x". The image key is a setting, never part of the program.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class AesCipher
{
public:
    using Matrix = std::array<std::array<uint8_t, 4>, 4>;

    // Mode 0 deciphers; any other value enciphers.
    static constexpr int Decipher = 0;
    static constexpr int Encipher = 1;

    explicit AesCipher(const QString &imageKey = QString());

    // The image key must be 16 printable ASCII characters.
    static bool isValidImageKey(const QString &imageKey);

    // Every character of the image key as lowercase hex, joined.
    static QByteArray keyTextFromImageKey(const QString &imageKey);
    // False when the key text holds fewer than 17 hex digits.
    static bool keyMatrixFromText(const QByteArray &keyText, Matrix &key);

    // One block in place (the full key expansion each call).
    static void cipherBlock(Matrix &state, const Matrix &key, int mode);

    // Ciphers data block by block; a tail shorter than 16 bytes is padded with
    // zero bytes, so the result is the length rounded up to a multiple of 16.
    // Returns an empty array for an unusable key text.
    static QByteArray cipherBytes(const QByteArray &data, const QByteArray &keyText, int mode);

    // The whole file into out; false when the file cannot be read or the key
    // text is unusable.
    static bool cipherFileToBuffer(const QString &fileName, const QByteArray &keyText, int mode,
                                   QByteArray &out);

    // The file ciphered with this object's image key.
    bool decryptImageFile(int mode, const QString &fileName, QByteArray &out) const;

private:
    QString imageKey;
};
