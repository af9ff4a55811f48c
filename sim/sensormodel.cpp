#include "sensormodel.h"

namespace {

// Readings are stored the way the sensors store them: 32-bit raw values.
// Short-form models (CO2, D4 probes and the HB sensors) are decoded as seven
// 16-bit words; the others as three 32-bit values taken from words 0-1, 2-3
// and 4-5, so their upper words stay zero.
const QList<SensorModel> kModels = {
    //  name          product  probe    serial              sw      hw      oem
    {"SV500-VF8",   "SV500", "VF8",   "6A21C0F4B5930017", "0105", "0110", "", {92, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV500-WQN",   "SV500", "WQN",   "6A21C0F4B5930028", "0105", "0110", "", {1250, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV500-FJR",   "SV500", "FJR",   "6A21C0F4B5930039", "0105", "0110", "", {235, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV500-PAR",   "SV500", "PAR",   "6A21C0F4B593004A", "0105", "0110", "", {8520, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV500-CO2",   "SV500", "CO2",   "6A21C0F4B593005B", "0107", "0110", "", {236, 98, 0, 0, 612, 10132, 0}, 0x33, false},
    {"SV500-TYW70", "SV500", "TYW70", "6A21C0F4B593006C", "0105", "0110", "", {215, 0, 80, 0, 1350, 0, 0}, 0x07, false},
    {"SV500-PM25",  "SV500", "PM25",  "6A21C0F4B593007D", "0105", "0110", "", {35, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV800-KD400", "SV800", "KD400", "6A21C0F4B593008E", "0203", "0210", "", {182, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV500-BXH",   "SV500", "BXH",   "6A21C0F4B593009F", "0105", "0110", "", {5230, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV500-JJ",    "SV500", "JJ",    "6A21C0F4B59300A0", "0105", "0110", "", {101, 0, 0, 0, 0, 0, 0}, 0x01, false},
    {"SV800-D4",    "SV800", "D4",    "6A21C0F4B59300B1", "0203", "0210", "", {221, 110, 0, 0, 0, 0, 0}, 0x03, false},
    {"HB400",       "HB400", "",      "7C35E1A2D4860012", "0115", "0110", "0000", {228, 104, 3, 412, 0, 0, 0}, 0x0F, true},
    {"HB407",       "HB407", "",      "7C35E1A2D4860023", "0210", "0120", "0000", {231, 96, 5, 380, 655, 10098, 120}, 0x7F, true},
};

} // namespace

const QList<SensorModel> &SensorModel::all()
{
    return kModels;
}

const SensorModel *SensorModel::find(const QString &name)
{
    for (const SensorModel &m : kModels) {
        if (name.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

QStringList SensorModel::names()
{
    QStringList out;
    for (const SensorModel &m : kModels)
        out << QLatin1String(m.name);
    return out;
}

const SensorModel &SensorModel::defaultModel()
{
    return kModels.at(4); // SV500 with a CO2 probe: many readings to show
}

bool SensorModel::isSv() const
{
    return QByteArray(productName).contains("SV");
}

QString SensorModel::partNumber() const
{
    if (isSv())
        return QStringLiteral("EU868-%1-868").arg(QLatin1String(probe));
    return QStringLiteral("EU868-0000-0000-0000-%1").arg(QLatin1String(oemCode));
}
