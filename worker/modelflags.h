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
