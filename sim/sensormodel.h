#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One simulated SV or HB sensor model: the identity and the live readings a
// freshly built image carries. The probe code of an SV sensor ends up in its
// part number, which is where the program looks for its model keys.
struct SensorModel
{
    const char *name;          // command-line name, such as "SV500-CO2"
    const char *productName;   // what the sensor reports, such as "SV500"
    const char *probe;         // SV probe code ("VF8", "CO2", ...), empty for HB
    const char *serialNumber;  // 16 hexadecimal characters
    const char *software;      // four version characters, "0115" reads 01.15
    const char *hardware;      // four version characters
    const char *oemCode;       // last part-number group of an HB sensor
    quint32 readings[7];       // raw values of the information block
    quint8 collectSlots;       // bit s: data collection of settings slot s on
    bool hasScreen;

    static const QList<SensorModel> &all();
    static const SensorModel *find(const QString &name);
    static QStringList names();
    static const SensorModel &defaultModel();

    bool isSv() const;
    // The part number as the sensor answers it, for the tests' expectations.
    QString partNumber() const;
};
