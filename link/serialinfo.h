#pragma once

// The connection settings that the serial dialog builds and the link opens
// its port with. They cross the worker thread's boundary by value, so the
// type is a registered meta type (registerRecordTypes in worker/records.h).

#include <QMetaType>
#include <QString>

// Connection type of a SerialInfo.
enum ConnectionType {
    CONN_SERIAL = 0,  // a device cabled to a serial port ("General")
    CONN_NFC = 1,     // the NFC reader on a serial port ("NFC")
};

struct SerialInfo {
    QString portName;
    int baudrate = 0;
    int databits = 0;
    int parity = 0;    // QSerialPort::Parity: 0 none, 2 even, 3 odd
    int stopbits = 0;  // QSerialPort::StopBits: 1 one, 2 two
    QString password;
    int type = CONN_SERIAL;
};

Q_DECLARE_METATYPE(SerialInfo)
