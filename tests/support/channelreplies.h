#pragma once

// The answer a device gives to a read of channel values, as tests plant it:
// sign, register type and decimal places, the count, then each value as a
// little-endian 32-bit word.

#include <QByteArray>
#include <QList>
#include <QtEndian>

inline QByteArray valueReply(int sign, int type, int dp, const QList<quint32> &values)
{
    QByteArray b;
    b.append(char(sign)).append(char(type)).append(char(dp)).append(char(values.size()));
    for (quint32 v : values) {
        char le[4];
        qToLittleEndian<quint32>(v, le);
        b.append(le, 4);
    }
    return b;
}
