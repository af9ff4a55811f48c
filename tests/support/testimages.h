#pragma once

// Firmware images for upgrade tests: a controller's and a sensor's plain
// image with a recognisable data pattern, and the enciphered file the
// program takes, made with a test key.

#include <QByteArray>
#include <QString>

namespace TestImages {

// The key tests put in the settings file; never a device's.
QString testKey();

// A controller image: 16-byte header (first value, "RK44", A, B), then
// dataBytes of data.
QByteArray controllerImage(int dataBytes);

// A sensor image: 32-byte header with an "SV" tag, then 3000 bytes of data.
QByteArray sensorImage();

// The plain image enciphered with key into path (folders made); false when
// it could not be written.
bool writeEnciphered(const QByteArray &plain, const QString &path, const QString &key = testKey());

} // namespace TestImages
