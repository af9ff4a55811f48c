#include "simmodel.h"

namespace {

const SimModel kModels[] = {
    {"RK4442", "4442|RK-4442", "4442", SimFamily::LoraController, "RK44420A21060017", "0110", "0126",
     "EU868-6000-0000", 21, 0, "Boiler room east",
     -87, 75, 0, 0, 0, 3812, 211, 0, 0x1, 0x2, {0.0f, 0.0f}},
    {"RK4487", "4487|RK-4487", "4487", SimFamily::LoraController, "RK44870B20110342", "0200", "0203",
     "US915-4000-0001", 22, 0, "Pump station 7",
     -101, -45, 0, 0, 0, 129, 17, 0, 0x1, 0x0, {0.0f, 0.0f}},
    {"RK5277", "5277|RK-5277", "5277", SimFamily::CellularController, "RK52770C19090981", "0102", "0118",
     "EU868-E000-0000", 16, 6, "Tank farm gate",
     0, 0, 0, 0, 0, 0, 0, 23, 0x1, 0x0, {8.0f, 16.5f}},
    {"RK5777", "5777|RK-5777", "5777", SimFamily::CellularController, "RK57770D21120456", "0210", "0231",
     "AS923-F400-0001", 20, 2, "Substation 12 north",
     0, 0, 0, 0, 0, 0, 0, 17, 0x0, 0x1, {12.0f, 4.0f}},
    {"RK44-P4", "44P4|RK44P4|P4", "44P4", SimFamily::Node, "RK44P40E22030073", "0200", "0201",
     "EU868-0000-0001", 5, 0, "Flow meter bridge",
     -76, 92, 87, 215, 96, 5021, 33, 0, 0x0, 0x0, {0.0f, 0.0f}},
    {"RK44-D4", "44D4|RK44D4|D4", "44D4", SimFamily::Node, "RK44D40F22050118", "0110", "0108",
     "KR920-0000-D4", 4, 0, "Cold store 2",
     -93, 31, 64, -105, 130, 877, 9, 0, 0x0, 0x0, {0.0f, 0.0f}},
    {"SV500", "SV|SV-500", "SV500", SimFamily::Sensor, "SV500G0023010027", "0100", "0105",
     "EU868-0000-T01", 19, 0, "Greenhouse B",
     -68, 105, 91, 231, 118, 14012, 3, 0, 0x0, 0x0, {0.0f, 0.0f}},
    {"HB407", "HB|HB-407", "HB407", SimFamily::Sensor, "HB407H0023040301", "0100", "0112",
     "IN865-0000-CO2", 19, 0, "Meeting room 4",
     -82, 57, 78, 212, 97, 2288, 14, 0, 0x0, 0x0, {0.0f, 0.0f}},
};

} // namespace

namespace SimModels {

const QList<const SimModel *> &all()
{
    static const QList<const SimModel *> list = [] {
        QList<const SimModel *> l;
        for (const SimModel &m : kModels)
            l.append(&m);
        return l;
    }();
    return list;
}

const SimModel *find(const QString &name)
{
    for (const SimModel *m : all()) {
        if (name.compare(QLatin1String(m->key), Qt::CaseInsensitive) == 0)
            return m;
        const QStringList aliases = QString::fromLatin1(m->aliases).split(QLatin1Char('|'));
        for (const QString &a : aliases) {
            if (name.compare(a, Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return nullptr;
}

QStringList keys()
{
    QStringList l;
    for (const SimModel *m : all())
        l.append(QString::fromLatin1(m->key));
    return l;
}

bool usesNodeLoraLayout(const SimModel &m)
{
    return m.family == SimFamily::Node || m.family == SimFamily::Sensor;
}

bool answersTimeForm(const SimModel &m)
{
    return m.family == SimFamily::Sensor;
}

const QStringList &regionNames()
{
    static const QStringList names = {
        QStringLiteral("CN470"), QStringLiteral("EU433"), QStringLiteral("AS923"), QStringLiteral("AU915"),
        QStringLiteral("EU868"), QStringLiteral("KR920"), QStringLiteral("IN865"), QStringLiteral("US915"),
        QStringLiteral("US915_HYBRID"), QStringLiteral("CN779"), QStringLiteral("RU864"),
    };
    return names;
}

} // namespace SimModels
