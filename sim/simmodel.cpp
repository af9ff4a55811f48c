/*
 * Holds the fixed table of simulated models and the lookups over it. all() builds a list of
 * pointers into the table once, and find() and keys() walk that list, so the three agree on
 * content and order. The pointers refer to static constants and stay valid for the whole run, so
 * callers may keep them and must not delete them. The two layout questions are answered from a
 * model's family alone, not from its name.
 */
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
    // Analog inputs (model character 4 '7'): cellular 3G, LoRaWAN, Aliyun.
    {"RK5577", "5577|RK-5577", "5577", SimFamily::CellularController, "RK55770A20080512", "0110", "0121",
     "EU868-E000-0000", 19, 2, "Reservoir level 3",
     0, 0, 0, 0, 0, 0, 0, 19, 0x1, 0x0, {12.0f, 20.0f}},
    {"RK4477", "4477|RK-4477", "4477", SimFamily::LoraController, "RK44770B21030244", "0200", "0205",
     "EU868-4080-0000", 21, 0, "Silo probe west",
     -95, 62, 0, 0, 0, 740, 12, 0, 0x0, 0x1, {5.5f, 18.25f}},
    {"RK5877", "5877|RK-5877", "5877", SimFamily::CellularController, "RK58770C21070631", "0200", "0214",
     "CN470-E000-0000", 20, 7, "Canal gauge 5",
     0, 0, 0, 0, 0, 0, 0, 25, 0x1, 0x1, {4.0f, 9.75f}},
    // Digital inputs (character 4 '4', four inputs and outputs): SMS models
    // (character 2 '4') and data models ('5'), 2G, 3G, 4G and Aliyun.
    {"RK4742", "4742|RK-4742", "4742", SimFamily::CellularController, "RK47420A19040118", "0100", "0112",
     "EU868-C000-0000", 16, 0, "Gate barrier north",
     0, 0, 0, 0, 0, 0, 0, 14, 0x2, 0x1, {0.0f, 0.0f}},
    {"RK4542", "4542|RK-4542", "4542", SimFamily::CellularController, "RK45420B20020207", "0110", "0117",
     "EU868-C000-0000", 17, 0, "Well pump 2",
     0, 0, 0, 0, 0, 0, 0, 21, 0x3, 0x0, {0.0f, 0.0f}},
    {"RK4242", "4242|RK-4242", "4242", SimFamily::CellularController, "RK42420C21100389", "0200", "0203",
     "AU915-C000-0001", 19, 0, "Cold room alarm",
     0, 0, 0, 0, 0, 0, 0, 27, 0x1, 0x2, {0.0f, 0.0f}},
    {"RK5742", "5742|RK-5742", "5742", SimFamily::CellularController, "RK57420D19120450", "0102", "0115",
     "EU868-E000-0000", 16, 2, "Door contacts B",
     0, 0, 0, 0, 0, 0, 0, 12, 0x0, 0x3, {0.0f, 0.0f}},
    {"RK5542", "5542|RK-5542", "5542", SimFamily::CellularController, "RK55420E20060561", "0110", "0122",
     "EU868-F400-0000", 19, 6, "Fire panel relay",
     0, 0, 0, 0, 0, 0, 0, 18, 0x2, 0x2, {0.0f, 0.0f}},
    {"RK5242", "5242|RK-5242", "5242", SimFamily::CellularController, "RK52420F21090672", "0200", "0230",
     "US915-F400-0001", 21, 4, "Pump house 9",
     0, 0, 0, 0, 0, 0, 0, 29, 0x3, 0x1, {0.0f, 0.0f}},
    {"RK5842", "5842|RK-5842", "5842", SimFamily::CellularController, "RK58420A22010783", "0200", "0210",
     "CN470-E000-0000", 20, 7, "Sluice gate 4",
     0, 0, 0, 0, 0, 0, 0, 24, 0x1, 0x0, {0.0f, 0.0f}},
    // Serial gateways (character 4 '8': RS232 and RS485 with Modbus).
    {"RK5787", "5787|RK-5787", "5787", SimFamily::CellularController, "RK57870B20030894", "0110", "0116",
     "EU868-E000-0000", 17, 3, "Meter bus 1",
     0, 0, 0, 0, 0, 0, 0, 11, 0x1, 0x0, {0.0f, 0.0f}},
    {"RK5587", "5587|RK-5587", "5587", SimFamily::CellularController, "RK55870C20110905", "0110", "0124",
     "EU868-F400-0000", 19, 6, "Energy meters hall",
     0, 0, 0, 0, 0, 0, 0, 20, 0x0, 0x1, {0.0f, 0.0f}},
    {"RK5287", "5287|RK-5287", "5287", SimFamily::CellularController, "RK52870D21060016", "0200", "0233",
     "EU868-F600-0000", 22, 8, "PLC gateway line 2",
     0, 0, 0, 0, 0, 0, 0, 28, 0x1, 0x1, {0.0f, 0.0f}},
    {"RK5887", "5887|RK-5887", "5887", SimFamily::CellularController, "RK58870E22020127", "0200", "0208",
     "CN470-E000-0000", 20, 7, "Flow computer 6",
     0, 0, 0, 0, 0, 0, 0, 23, 0x0, 0x0, {0.0f, 0.0f}},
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
    // Filled on the first call and shared by later ones. The language makes this initialisation
    // run once even when several threads call at the same time.
    static const QList<const SimModel *> list = [] {
        QList<const SimModel *> l;
        // The loop variable has to be a reference: its address is stored, and the address of a
        // copy would dangle after the loop.
        for (const SimModel &m : kModels)
            l.append(&m);
        return l;
    }();
    return list;
}

// Compares whole names, row by row, the key before its aliases. "p4" finds RK44-P4 through its
// third alias, but "RK44" finds nothing, as beginnings of names do not count. Callers must be
// ready for nullptr.
const SimModel *find(const QString &name)
{
    for (const SimModel *m : all()) {
        if (name.compare(QLatin1String(m->key), Qt::CaseInsensitive) == 0)
            return m;
        // Empty parts are kept in this split, so a row with an empty alias string would answer to
        // an empty name. Each row therefore carries at least one alias.
        const QStringList aliases = QString::fromLatin1(m->aliases).split(QLatin1Char('|'));
        for (const QString &a : aliases) {
            if (name.compare(a, Qt::CaseInsensitive) == 0)
                return m;
        }
    }
    return nullptr;
}

// Gives the main keys only, in table order; the aliases that find() also accepts are not listed.
QStringList keys()
{
    QStringList l;
    for (const SimModel *m : all())
        l.append(QString::fromLatin1(m->key));
    return l;
}

// Nodes and sensors share one layout of the LoRaWAN registers. Controllers give false, even those
// with a LoRaWAN radio such as RK4442.
bool usesNodeLoraLayout(const SimModel &m)
{
    return m.family == SimFamily::Node || m.family == SimFamily::Sensor;
}

// Narrower than usesNodeLoraLayout(): RK44-D4 has the node register layout but a calendar clock,
// while SV500 answers true to both. A new family gets false from both until it is named here, so
// decide each one separately.
bool answersTimeForm(const SimModel &m)
{
    return m.family == SimFamily::Sensor;
}

// The position in this list is the register value, counted from 0: CN470 is 0, EU868 is 4 and
// US915_HYBRID is 8. Sorting the list or inserting a name in the middle would make existing
// indexes mean other regions, so new names go at the end.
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
