/*
 * Holds the channel plans of nine LoRaWAN regions and turns a device's LoRa record into what a
 * page can show. One table, built on first use, answers the lookups by index or name; a second one
 * supplies the default records. A record's six hex mask words pass through binary text into
 * channel numbers and then into a short range text. Regions with a channel list instead read eight
 * switches from the first mask word and format each frequency digit string as MHz.
 */
#include "lorawanplans.h"

#include <QCoreApplication>

#include <algorithm>

namespace LorawanPlans {

namespace {

// Stamped on the records defaultRecord builds, so that isDefaultRecord can tell them from others
// by this one field.
const char kDefaultMark[] = "ZZZZZZ";

// A null first entry means the band has no index text of its own, and fixedPlanTable then leaves
// that key out. Only the fifth band's label is set here, as it differs between the plans: 64 - 71
// here, 64 - 79 for CN470.
const QVector<SubBand> kUs915Bands = {
    {nullptr, "902.3 - 905.3", "0.2", "125"}, {nullptr, "905.5 - 908.5", "0.2", "125"},
    {nullptr, "908.7 - 911.7", "0.2", "125"}, {nullptr, "911.9 - 914.9", "0.2", "125"},
    {"64 - 71", "903.0 - 914.2", "1.6", "500"},
};

const QVector<SubBand> kAu915Bands = {
    {nullptr, "915.2 - 918.2", "0.2", "125"}, {nullptr, "918.4 - 921.4", "0.2", "125"},
    {nullptr, "921.6 - 924.6", "0.2", "125"}, {nullptr, "924.8 - 927.8", "0.2", "125"},
    {"64 - 71", "915.9 - 927.1", "1.6", "500"},
};

// Sub-band 4's frequency text starts with a blank, as the table has always shown it.
const QVector<SubBand> kCn470Bands = {
    {nullptr, "470.3 - 473.3", "0.2", "125"},  {nullptr, "473.5 - 476.5", "0.2", "125"},
    {nullptr, "476.7 - 479.7", "0.2", "125"},  {nullptr, " 479.9 - 482.9", "0.2", "125"},
    {"64 - 79", "483.1 - 486.1", "0.2", "125"}, {nullptr, "486.3 - 489.3", "0.2", "125"},
};

// The context is spelled out because a free function has no class to take it from; translations
// are looked up under this exact name.
QString tr(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

// Entries are positional, so they must follow the member order of Region. The default frequencies
// of the list regions appear again in kDefaultRows as digit strings (868.1 here, 8681000000
// there); change both together.
QVector<Region> makeRegions()
{
    const QStringList none;
    return {
        {RegionCN470, "CN470", FixedPlanPage, {"CN470"}, 470.3f, 489.3f, none, 96, kCn470Bands,
         tr("Note: \n80 channels numbered 0 to 79 utilizing LoRa 125 kHz BW starting at 470.3 MHz and "
            "incrementing linearly by 0.2 MHz to 486.1\n16 channels numbered 80 to 95 utilizing LoRa 125 kHz "
            "BW starting at 486.3 MHz and incrementing linearly by 0.2 MHz to 489.3")},
        {RegionEU433, "EU433", ListPage, {"EU433"}, 433.175f, 434.665f, {"433.175", "433.375", "433.575"}, 8, {}, {}},
        {RegionAS923, "AS923", ListPage, {"AS923", "AU915", "US915", "KR920"}, 920.0f, 925.0f,
         {"923.2", "923.4"}, 8, {}, {}},
        {RegionAU915, "AU915", FixedPlanPage, {"AU915", "US915", "AS923", "KR920"}, 915.2f, 927.1f, none, 72,
         kAu915Bands,
         tr("Note: \n64 channels numbered 0 to 63 utilizing LoRa 125 kHz BW starting at 915.2 MHz and "
            "incrementing linearly by 0.2 MHz to 927.8\n8 channels numbered 64 to 71 utilizing LoRa 500 kHz BW "
            "starting at 915.9 MHz and incrementing linearly by 1.6 MHz to 927.1")},
        {RegionEU868, "EU868", ListPage, {"EU868", "IN865", "RU864"}, 863.0f, 870.0f, {"868.1", "868.3", "868.5"},
         8, {}, {}},
        {RegionKR920, "KR920", ListPage, {"KR920", "AU915", "US915", "AS923"}, 920.9f, 923.3f,
         {"922.1", "922.3", "922.5"}, 8, {}, {}},
        {RegionIN865, "IN865", ListPage, {"IN865", "RU864", "EU868"}, 865.0f, 867.0f,
         {"865.0625", "865.4025", "865.985"}, 8, {}, {}},
        {RegionUS915, "US915", FixedPlanPage, {"US915", "AU915", "AS923", "KR920"}, 902.3f, 914.2f, none, 72,
         kUs915Bands,
         tr("Note: \n64 channels numbered 0 to 63 utilizing LoRa 125 kHz BW starting at 902.3 MHz and "
            "incrementing linearly by 0.2 MHz to 914.9\n8 channels numbered 64 to 71 utilizing LoRa 500 kHz BW "
            "starting at 903.0 MHz and incrementing linearly by 1.6 MHz to 914.2")},
        {RegionRU864, "RU864", ListPage, {"RU864", "EU868", "IN865"}, 864.0f, 870.0f, {"868.9", "869.1"}, 8, {}, {}},
    };
}

// The notes are translated when the table is built, so they keep the language in force at the
// first call. The table then lives until the program ends, which keeps the pointers handed out by
// the lookups valid.
const QVector<Region> &allRegions()
{
    static const QVector<Region> table = makeRegions();
    return table;
}

// A region's default record: its mask words (channemMask, cm1 .. cm5) and
// its default frequencies (fre0 ..).
struct DefaultRow {
    const char *name;
    const char *index;
    // Hex text, first word first. Words left out of a row are null pointers, which become empty
    // strings in the record and count as no channels.
    const char *masks[6];
    // The first three digits are whole MHz and the rest the fraction, the form listFrequencyText
    // reads. A list region's mask has one bit set per frequency given: 0007 for three, 0003 for
    // two.
    const char *frequencies[3];
};
const DefaultRow kDefaultRows[] = {
    {"EU868", "4", {"0007"}, {"8681000000", "8683000000", "8685000000"}},
    {"IN865", "6", {"0007"}, {"8650625000", "8654025000", "8659850000"}},
    {"RU864", "10", {"0003"}, {"8689000000", "8691000000"}},
    {"US915", "7", {"FFFF", "FFFF", "FFFF", "FFFF", "00FF", "0000"}, {}},
    {"AU915", "3", {"FFFF", "FFFF", "FFFF", "FFFF", "00FF", "0000"}, {}},
    {"AS923", "2", {"0003"}, {"9232000000", "9234000000"}},
    {"KR920", "5", {"0007"}, {"9221000000", "9223000000", "9225000000"}},
    {"EU433", "1", {"0007"}, {"4331750000", "4333750000", "4335750000"}},
    {"CN470", "0", {"FFFF", "FFFF", "FFFF", "FFFF", "FFFF", "FFFF"}, {}},
};

// The position of a word fixes its channels: word w covers 16 * w to 16 * w + 15. The order must
// match the one in defaultRecord, and w must be 0 to 5.
QString maskWord(const GET_LORA_GENGERAL_INFO &r, int w)
{
    const QString *words[6] = {&r.channemMask, &r.cm1, &r.cm2, &r.cm3, &r.cm4, &r.cm5};
    return *words[w];
}

QString toBinary(const QString &hex, int width)
{
    bool ok = false;
    const qulonglong value = hex.toULongLong(&ok, 16);
    // Text that is not hex, empty text included, counts as zero. The width is only a minimum: a
    // larger value gives a longer string, which callers that index by position must cut.
    return QString::number(ok ? value : 0, 2).rightJustified(width, QLatin1Char('0'));
}

} // namespace

// Returns null for an index outside the table, so callers must check; the pointer belongs to the
// table and must not be deleted.
const Region *region(int index)
{
    for (const Region &r : allRegions()) {
        if (r.index == index)
            return &r;
    }
    return nullptr;
}

const Region *regionNamed(const QString &name)
{
    for (const Region &r : allRegions()) {
        if (name == QLatin1String(r.name))
            return &r;
    }
    return nullptr;
}

QVector<const Region *> regions()
{
    QVector<const Region *> list;
    for (const Region &r : allRegions())
        list.append(&r);
    return list;
}

// Text that is not a decimal number gives 0, the same index the CN470 default record carries.
int regionIndex(const QString &frequenceIndex)
{
    bool ok = false;
    const int index = frequenceIndex.toInt(&ok, 10);
    return ok ? index : 0;
}

// Keys count from 1: the fifth US915 band yields fixFre5, fixInt5, fixBW5 and fixIndex5, while its
// first four yield no fixIndex key. A list region has no bands and gives an empty map.
QVariantMap fixedPlanTable(const Region &region)
{
    QVariantMap map;
    for (int i = 0; i < region.subBands.size(); ++i) {
        const SubBand &band = region.subBands.at(i);
        const QString n = QString::number(i + 1);
        map.insert(QStringLiteral("fixFre") + n, QLatin1String(band.frequency));
        map.insert(QStringLiteral("fixInt") + n, QLatin1String(band.spacing));
        map.insert(QStringLiteral("fixBW") + n, QLatin1String(band.bandwidth));
        if (band.indexLabel)
            map.insert(QStringLiteral("fixIndex") + n, QLatin1String(band.indexLabel));
    }
    return map;
}

GET_LORA_GENGERAL_INFO defaultRecord(const QString &name)
{
    GET_LORA_GENGERAL_INFO r;
    for (const DefaultRow &row : kDefaultRows) {
        if (name != QLatin1String(row.name))
            continue;
        r.frequenceIndex = QLatin1String(row.index);
        QString *words[6] = {&r.channemMask, &r.cm1, &r.cm2, &r.cm3, &r.cm4, &r.cm5};
        for (int w = 0; w < 6; ++w)
            *words[w] = QLatin1String(row.masks[w]);
        QString *frequencies[3] = {&r.fre0, &r.fre1, &r.fre2};
        for (int c = 0; c < 3; ++c)
            *frequencies[c] = QLatin1String(row.frequencies[c]);
        break;
    }
    // Set for an unknown name too, so the mark alone does not prove that a row was found.
    r.defaultMark = QLatin1String(kDefaultMark);
    return r;
}

bool isDefaultRecord(const GET_LORA_GENGERAL_INFO &record)
{
    return record.defaultMark == QLatin1String(kDefaultMark);
}

QString hexToBinary4(const QString &hex)
{
    return toBinary(hex, 4);
}

QString hexToBinary16(const QString &hex)
{
    return toBinary(hex, 16);
}

// Expects 16 characters, the last being bit 0; another length would shift the numbers. Walking
// from the end gives ascending channels: 0000000000000111 with base 16 gives 16, 17, 18.
QStringList binaryToChannelList(const QString &binary, int base)
{
    QStringList channels;
    for (int n = binary.size() - 1; n >= 0; --n) {
        if (binary.at(n) == QLatin1Char('1'))
            channels.append(QString::number(base + 15 - n));
    }
    return channels;
}

QList<int> enabledChannels(const GET_LORA_GENGERAL_INFO &record)
{
    QList<int> channels;
    for (int w = 0; w < 6; ++w) {
        // Only the word's low 16 bits name channels of this word.
        const QString binary = hexToBinary16(maskWord(record, w)).right(16);
        // For US915's fifth word, 00FF, the base is 64 and the eight low bits give channels 64 to
        // 71.
        for (const QString &channel : binaryToChannelList(binary, 16 * w))
            channels.append(channel.toInt());
    }
    std::sort(channels.begin(), channels.end());
    return channels;
}

// Needs ascending channels without repeats, as enabledChannels gives them. Neighbours join into
// one range: 0, 1, 2, 8, 10, 11 becomes 0-2,8,10-11. An empty list gives empty text.
QString enabledIndexText(const QList<int> &channels)
{
    QStringList items;
    int i = 0;
    while (i < channels.size()) {
        int j = i;
        while (j + 1 < channels.size() && channels.at(j + 1) == channels.at(j) + 1)
            ++j;
        if (j > i)
            items.append(QString::number(channels.at(i)) + QLatin1Char('-') + QString::number(channels.at(j)));
        else
            items.append(QString::number(channels.at(i)));
        i = j + 1;
    }
    return items.join(QLatin1Char(','));
}

QVector<bool> listChannels(const QString &channemMask)
{
    // The fourth hex digit holds channels 0 to 3 and the third channels 4 to 7, so 0007 switches
    // on the first three. A digit missing from a short mask reads as 0000, which keeps the
    // indexing below in range.
    const QString low = hexToBinary4(channemMask.mid(3, 1));
    const QString high = hexToBinary4(channemMask.mid(2, 1));
    QVector<bool> on(8, false);
    for (int bit = 0; bit < 4; ++bit) {
        on[bit] = low.at(low.size() - 1 - bit) == QLatin1Char('1');
        on[4 + bit] = high.at(high.size() - 1 - bit) == QLatin1Char('1');
    }
    return on;
}

QString listFrequencyText(const QString &fre)
{
    // 8650625000 becomes 865.0625: three digits, a point, then at most four more.
    const QString text = fre.mid(0, 3) + QLatin1Char('.') + fre.mid(3, 4);
    bool ok = false;
    const double mhz = text.toDouble(&ok);
    // Seven significant digits keep all four decimals, and the G format drops trailing zeros, so
    // 868.1000 shows as 868.1. Empty or unreadable input shows as 0.
    return QString::number(ok ? mhz : 0.0, 'G', 7);
}

} // namespace LorawanPlans
