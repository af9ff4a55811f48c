#pragma once

// Every value a request writes, gathered from the tables that describe them
// (LoRaWAN registers, cloud and serial-port blocks, single settings, the
// channel table, the sensor settings and the commands): for tests that
// walk them all, and for the pages that look a key's limits up.

#include "link/devicefield.h"

#include <QString>
#include <QVector>

struct DescribedValue {
    QString area;        // "lorawan", "server", "mqtt", "aliyun", "rs485", "rs232", "rs232 text", ...
    QString key;         // the request-map key
    const char *setting; // the name a refused write gives
    DeviceField field;
};

namespace DescribedValues {

const QVector<DescribedValue> &all();
// The description of a key in an area; null when there is none.
const DescribedValue *find(const QString &area, const QString &key);

} // namespace DescribedValues
