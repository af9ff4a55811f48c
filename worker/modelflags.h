#pragma once

// What a device's product name says about the settings its reads and
// writes cover: the worker follows it, and a page that keeps what a read
// brought follows the same rule.

#include <QString>

struct ModelFlags {
    bool reportInterval = false;  // a reporting interval in place of the cellular network type and PIN
    bool series5 = false;         // the cellular-data family: cloud mode, APN, keep-alive
    bool aliyun = false;
    bool analogInput = false;
};

// The flags of a product name ("RK5277", "RK4442", "SV500"); a character the
// name does not have leaves its flag off.
ModelFlags modelFlags(const QString &productName);

// The controller family whose model code a product name holds, tried in
// this order; None when it holds none, and for a sensor's name whatever
// else it holds ("SVKD400" is a sensor, not an RK44-D4). Every test of a
// device's family by its product name goes through this table.
enum class ControllerFamily {
    None,
    Analog,         // "5777", "5577", "5277", "4477", "5877"
    DigitalInput,   // "4742", "4542", "4242", "5742", "5542", "5242", "4442", "5842"
    SerialGateway,  // "5787", "5587", "5287", "4487", "5887"
    D4,             // the RK44-D4
    P4,             // the RK44-P4
};
ControllerFamily controllerFamily(const QString &productName);

// An SV or HB sensor's name.
bool isSensorName(const QString &productName);

// The RK44-D4 or the RK44-P4.
bool isRk44Node(const QString &productName);

// The product name names a model the window is set up for: a sensor, or a
// controller of a family.
bool namesModel(const QString &productName);

// Whether a device's answer to its product name is taken, given the raw name
// the link held before (empty at a connection's first read): an empty answer
// names nothing, and a connection whose device named a model takes no answer
// that names none (a name cut short). A connection's first name of a model
// the program does not know is taken, as it was: such a device connects with
// what no model needs.
bool takesProductName(const QString &heldRaw, const QString &answeredRaw);
