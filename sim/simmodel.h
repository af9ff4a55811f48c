#pragma once

// The cabled models the simulator can play: identity, the family that fixes
// the layouts of the status block, the clock and the LoRaWAN registers, and
// the live values that differ from model to model, so that a display bug
// shows as a wrong number rather than a coincidentally right one.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

enum class SimFamily {
    LoraController,      // RK44x2/RK44x7-style controllers with a LoRaWAN radio
    CellularController,  // RK5xxx controllers with a cellular modem and DTU ports
    Node,                // RK44-P4 and RK44-D4
    Sensor,              // SV and HB sensors on a cable
};

struct SimModel {
    const char *key;            // name used on the command line and in tests
    const char *aliases;        // further accepted names, separated by '|'
    const char *productName;    // what GET 0x71 answers
    SimFamily family;
    const char *serialNumber;   // 16 characters
    const char *hardwareVersion;// 4 characters
    const char *softwareVersion;// 4 characters
    const char *partNumber;     // region-capabilities[-options]
    quint8 protocolVersion;
    quint8 applicationMode;
    const char *description;
    // live values
    qint8 rssi;
    qint16 snr;
    quint8 battery;             // percent, 0 for mains-powered devices
    qint16 temperatureTenths;
    quint8 humidityHalves;
    quint32 uplinkCounter;
    quint32 downlinkCounter;
    quint8 signalAsu;
    quint8 inputLevels;         // bit 0 input 1, bit 1 input 2
    quint8 outputLevels;
    float analogMilliamps[2];
};

namespace SimModels {

// Every model, in the order --help lists them.
const QList<const SimModel *> &all();
// By key or alias, case-insensitive; nullptr when unknown.
const SimModel *find(const QString &name);
QStringList keys();

bool usesNodeLoraLayout(const SimModel &m);
bool answersTimeForm(const SimModel &m);  // clock as Unix time instead of calendar

// The LoRaWAN region names in the order of the region index register.
const QStringList &regionNames();

} // namespace SimModels
