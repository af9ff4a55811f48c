#pragma once

// The cloud settings as a read brings them, by the keys the saves and the
// configuration file use: the same fields in the controllers' General
// record and the serial gateways' one.

#include "core/readbaseline.h"

#include <QString>
#include <QVariantMap>

namespace CloudTexts {

// Inserts the intervals the record holds (an empty one was not read) and
// every value the read brought as the device holds it (the record's held
// map: the texts as their bytes, the blocks' numbers exactly); a block the
// read did not bring brings none of its keys.
template <typename Record>
void insertRead(QVariantMap &m, const Record &r)
{
    const struct {
        const char *key;
        const QString &value;
    } numbers[] = {
        {"keepAliveInterval", r.keepAliveInterval},
        {"reportingInterval", r.reportingInterval},
    };
    for (const auto &n : numbers) {
        if (!n.value.isEmpty())
            m.insert(QLatin1String(n.key), n.value);
    }
    ReadBaseline::overlay(m, r.held);
}

} // namespace CloudTexts
