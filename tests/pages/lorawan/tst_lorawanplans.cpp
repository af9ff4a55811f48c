// The region channel plans without a window: the plans against the LoRa
// Alliance regional parameters, the default records, the mask conversions and
// the enabled-index text.

#include "pages/lorawan/core/lorawanplans.h"

#include <QtTest>

#include <cmath>

using namespace LorawanPlans;

namespace {

// The regional parameters' figures, written down here on their own: the
// band, the default channels of the dynamic-plan regions, how many uplink
// channels a plan numbers, and the fixed plans' uplink channels as runs of
// equally spaced channels (first channel number, count, first frequency,
// spacing, bandwidth).
struct Run {
    // Channel c of a run lies at firstMHz + (c - firstChannel) * spacingMHz. The run {64, 8,
    // 903.0, 1.6, 500} covers channels 64 to 71 and ends at 903.0 + 7 * 1.6 = 914.2 MHz.
    int firstChannel;
    int count;
    double firstMHz;
    double spacingMHz;
    int bandwidthKHz;
};
struct RegionalParameters {
    const char *name;
    int index;
    double bandLow;
    double bandHigh;
    // In channel order, because the test compares it as a list; empty for a region with runs.
    QList<double> defaultChannels;
    int channelCount;
    // An empty list marks a region that must use the list page; one with runs must use the fixed
    // plan page.
    QVector<Run> runs;
};
const QVector<RegionalParameters> &regionalParameters()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const QVector<RegionalParameters> table = {
        {"EU868", 4, 863.0, 870.0, {868.1, 868.3, 868.5}, 16, {}},
        {"US915", 7, 902.0, 928.0, {}, 72, {{0, 64, 902.3, 0.2, 125}, {64, 8, 903.0, 1.6, 500}}},
        {"AU915", 3, 915.0, 928.0, {}, 72, {{0, 64, 915.2, 0.2, 125}, {64, 8, 915.9, 1.6, 500}}},
        {"CN470", 0, 470.0, 510.0, {}, 96, {{0, 96, 470.3, 0.2, 125}}},
        {"AS923", 2, 915.0, 928.0, {923.2, 923.4}, 16, {}},
        {"KR920", 5, 920.9, 923.3, {922.1, 922.3, 922.5}, 16, {}},
        {"IN865", 6, 865.0, 867.0, {865.0625, 865.4025, 865.985}, 16, {}},
        {"RU864", 10, 864.0, 870.0, {868.9, 869.1}, 16, {}},
        {"EU433", 1, 433.175, 434.665, {433.175, 433.375, 433.575}, 16, {}},
    };
    return table;
}

// Where the plans knowingly differ from the regional parameters: the list
// page offers eight channels, and the channel range that the list save checks
// is narrower than the band for these regions (the fixed plans never use it).
const QStringList kKnownDifferences = {
    "EU868 channels: 8 of 16",
    "US915 band: 902.3-914.2 within 902-928",
    "AU915 band: 915.2-927.1 within 915-928",
    "CN470 band: 470.3-489.3 within 470-510",
    "AS923 channels: 8 of 16",
    "AS923 band: 920-925 within 915-928",
    "KR920 channels: 8 of 16",
    "IN865 channels: 8 of 16",
    "RU864 channels: 8 of 16",
    "EU433 channels: 8 of 16",
};

bool same(double a, double b)
{
    // The tolerance is 100 Hz in MHz. Single precision rounds values near 900 by up to about
    // 0.00003, which passes, while neighbouring channels 0.2 MHz apart stay distinct. A NAN on
    // either side makes the comparison false, and the tests use that to catch a missing channel.
    return std::fabs(a - b) < 1e-4;
}

QString mhz(double value)
{
    // Seven significant digits keep 865.0625 whole and hide single precision noise, so a float
    // 914.2 prints as 914.2. The g format drops trailing zeros, giving 902 for 902.0.
    return QString::number(value, 'g', 7);
}

// The sub-band index labels that the form itself holds (rows 1 to 4 and 6).
const char *const kFormIndexLabels[6] = {"0 - 15", "16 - 31", "32 - 47", "48 - 63", nullptr, "80 - 95"};

// The channels of a sub-band row, from its texts.
struct BandRow {
    // Both ends belong to the row: 64 and 71 mean eight channels. The low and high figures are the
    // frequencies of those two channels in MHz.
    int first, last;
    double low, high, spacing;
    int bandwidth;
};
BandRow bandRow(const SubBand &band, int row)
{
    // A plan's own label wins over the form's. The form has none for row 4, so a plan with a fifth
    // row must bring its own, such as "64 - 71" for US915.
    const QString indexText = QLatin1String(band.indexLabel ? band.indexLabel : kFormIndexLabels[row]);
    const QStringList index = indexText.split(QLatin1String(" - "));
    // Trimming drops the leading space of texts such as " 479.9 - 482.9" before the split.
    const QStringList range = QString::fromLatin1(band.frequency).trimmed().split(QLatin1String(" - "));
    // A missing or unreadable part becomes 0 instead of an access out of range, so a malformed
    // text shows up as a failed comparison in the caller.
    return {index.value(0).toInt(),           index.value(1).toInt(),
            range.value(0).toDouble(),        range.value(1).toDouble(),
            QString::fromLatin1(band.spacing).toDouble(), QString::fromLatin1(band.bandwidth).toInt()};
}

// The regional frequency of a fixed plan's channel; NAN when no run has it.
double regionalFrequency(const RegionalParameters &rp, int channel, int *bandwidth)
{
    for (const Run &run : rp.runs) {
        // The upper end is exclusive: in US915 channel 64 fails 64 < 0 + 64 in the first run and
        // is found in the second. The bandwidth is written only on a hit, so the caller sets it
        // beforehand.
        if (channel >= run.firstChannel && channel < run.firstChannel + run.count) {
            *bandwidth = run.bandwidthKHz;
            return run.firstMHz + (channel - run.firstChannel) * run.spacingMHz;
        }
    }
    // NAN makes the caller's same() check fail, which reports a channel number that the regional
    // table lacks.
    return NAN;
}

QStringList channelTexts(const QList<int> &channels)
{
    QStringList texts;
    for (int c : channels)
        texts.append(QString::number(c));
    return texts;
}

} // namespace

class TestLorawanPlans : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these private slots as tests. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name, which then runs once per row.
    void plansAgainstRegionalParameters();
    void fixedPlanNotesMatchTheirTables();
    void regionTable_data();
    void regionTable();
    void fixedPlanTableKeys();
    void defaultRecords_data();
    void defaultRecords();
    void indexTexts_data();
    void indexTexts();
    void binaryConversions_data();
    void binaryConversions();
    void listChannelsFromTheLowByte_data();
    void listChannelsFromTheLowByte();
    void frequencyTexts_data();
    void frequencyTexts();
};

// Every region against the regional parameters: default channels, channel
// counts, spacing and bandwidth of every fixed-plan channel, and band edges.
// Everything that differs is collected and must be exactly the known list.
void TestLorawanPlans::plansAgainstRegionalParameters()
{
    // Entries arrive in the order of the regional table, with a region's channel count before its
    // band. The known list must keep the same order.
    QStringList differences;
    for (const RegionalParameters &rp : regionalParameters()) {
        const QString name = QLatin1String(rp.name);
        const Region *r = regionNamed(name);
        // A failed check returns from the function, so the lines below can use the pointer.
        QVERIFY2(r, rp.name);
        QCOMPARE(r->index, rp.index);
        // Compares addresses: looking a region up by index and by name must give the same object,
        // not just an equal one.
        QCOMPARE(region(rp.index), r);
        // A region's group starts with the region itself.
        QCOMPARE(r->group.value(0), name);

        // Default channels.
        QStringList regional;
        for (double f : rp.defaultChannels)
            regional.append(mhz(f));
        QCOMPARE(r->defaultChannels, regional);
        QCOMPARE(r->page, rp.runs.isEmpty() ? ListPage : FixedPlanPage);

        // What a region's defaults enable: its default channels, or every
        // channel of a fixed plan.
        const GET_LORA_GENGERAL_INFO defaults = defaultRecord(name);
        QCOMPARE(regionIndex(defaults.frequenceIndex), rp.index);
        if (r->page == ListPage) {
            // The defaults occupy the lowest channels without gaps, so two default channels mean
            // that 0 and 1 are on and 2 to 7 are off.
            const QVector<bool> on = listChannels(defaults.channemMask);
            // Three entries suffice because no region in the table has more than three default
            // channels. A region with a fourth would need fre3 here, or the loop below would read
            // past the array.
            const QString fre[3] = {defaults.fre0, defaults.fre1, defaults.fre2};
            for (int n = 0; n < 8; ++n)
                QCOMPARE(on.at(n), n < r->defaultChannels.size());
            for (int n = 0; n < r->defaultChannels.size(); ++n)
                QCOMPARE(listFrequencyText(fre[n]), r->defaultChannels.at(n));
        } else {
            // For distinct channels in ascending order from 0, the count and the last number
            // together rule out gaps: 72 channels ending at 71 must be 0 to 71.
            const QList<int> all = enabledChannels(defaults);
            QCOMPARE(all.size(), rp.channelCount);
            QCOMPARE(all.last(), rp.channelCount - 1);
        }

        // Channel counts.
        if (r->channelCount != rp.channelCount)
            differences.append(QStringLiteral("%1 channels: %2 of %3").arg(name).arg(r->channelCount).arg(rp.channelCount));

        // Band edges: the channel range the list save allows.
        if (!same(r->minFrequency, rp.bandLow) || !same(r->maxFrequency, rp.bandHigh)) {
            differences.append(QStringLiteral("%1 band: %2-%3 within %4-%5")
                                   .arg(name, mhz(r->minFrequency), mhz(r->maxFrequency), mhz(rp.bandLow),
                                        mhz(rp.bandHigh)));
            // A listed difference may only narrow the band. A range reaching outside the regional
            // band fails here, even if its text were added to the known list.
            QVERIFY(r->minFrequency >= rp.bandLow - 1e-4 && r->maxFrequency <= rp.bandHigh + 1e-4);
        }
        // The default channels must fit the range that the list save checks, not merely the wider
        // regional band.
        for (double f : rp.defaultChannels)
            QVERIFY(f >= r->minFrequency - 1e-4 && f <= r->maxFrequency + 1e-4);

        // Spacing, bandwidth and frequency of every channel of a fixed plan.
        int numbered = 0;
        // A list region is expected to have no rows. If it had one, its channels would match no
        // run and fail below.
        for (int row = 0; row < r->subBands.size(); ++row) {
            const BandRow b = bandRow(r->subBands.at(row), row);
            const int count = b.last - b.first + 1;
            // The row's texts must agree among themselves before they are compared with the
            // region. For US915 channels 64 to 71, 903.0 + 7 * 1.6 gives the stated 914.2.
            QVERIFY2(same(b.low + (count - 1) * b.spacing, b.high), qPrintable(name + QString::number(row)));
            for (int c = b.first; c <= b.last; ++c) {
                // Stays 0 if no run holds the channel.
                int bandwidth = 0;
                const double regionalMHz = regionalFrequency(rp, c, &bandwidth);
                QVERIFY2(same(b.low + (c - b.first) * b.spacing, regionalMHz),
                         qPrintable(QStringLiteral("%1 channel %2").arg(name).arg(c)));
                QCOMPARE(b.bandwidth, bandwidth);
                QVERIFY(regionalMHz >= rp.bandLow && regionalMHz <= rp.bandHigh);
            }
            // The per-channel checks cannot notice a row that is absent or repeated; the total
            // can. Six CN470 rows of 16 channels must add up to 96.
            numbered += count;
        }
        if (r->page == FixedPlanPage)
            QCOMPARE(numbered, rp.channelCount);
    }
    // The match is exact in both directions: a new difference fails, and so does an entry for a
    // difference that has since gone. Changing a plan may therefore mean editing the known list
    // too.
    QCOMPARE(differences, kKnownDifferences);
}

// The notes say what the tables show: the first and last channel, the
// spacing and bandwidth of each part of the plan.
void TestLorawanPlans::fixedPlanNotesMatchTheirTables()
{
    const QRegularExpression line(QStringLiteral(
        "(\\d+) channels numbered (\\d+) to (\\d+) utilizing LoRa (\\d+) kHz BW starting at ([\\d.]+) MHz and "
        "incrementing linearly by ([\\d.]+) MHz to ([\\d.]+)"));
    for (const char *name : {"US915", "AU915", "CN470"}) {
        const Region *r = regionNamed(QLatin1String(name));
        QVERIFY(r);
        QVERIFY(r->note.startsWith(QLatin1String("Note: \n")));
        // Without this count, a note whose wording no longer matches the expression would skip the
        // loop and pass unchecked.
        int lines = 0;
        auto it = line.globalMatch(r->note);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            ++lines;
            const int first = m.captured(2).toInt();
            const int last = m.captured(3).toInt();
            QCOMPARE(m.captured(1).toInt(), last - first + 1);
            // Every sub-band row inside the note's range has its spacing and
            // bandwidth; the first and last of them its edges.
            double low = NAN;
            // Both edges start as NAN, so if no row begins at the note's first channel or ends at
            // its last, the comparisons after the loop fail.
            double high = NAN;
            for (int row = 0; row < r->subBands.size(); ++row) {
                const BandRow b = bandRow(r->subBands.at(row), row);
                // Rows belonging to the note's other line are passed over, for instance the 500
                // kHz row while the 125 kHz line is checked.
                if (b.first < first || b.last > last)
                    continue;
                QCOMPARE(b.spacing, m.captured(6).toDouble());
                QCOMPARE(b.bandwidth, m.captured(4).toInt());
                if (b.first == first)
                    low = b.low;
                if (b.last == last)
                    high = b.high;
            }
            QVERIFY2(same(low, m.captured(5).toDouble()), name);
            QVERIFY2(same(high, m.captured(7).toDouble()), name);
        }
        QCOMPARE(lines, 2);
    }
    QVERIFY(regionNamed("CN470")->note.endsWith(
        QLatin1String("starting at 486.3 MHz and incrementing linearly by 0.2 MHz to 489.3")));
}

void TestLorawanPlans::regionTable_data()
{
    // The index is text because regionIndex() parses text, which lets the rows cover empty and
    // non-numeric input. An empty name means that no region is expected.
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    QTest::newRow("0") << "0" << "CN470" << QStringList{"CN470"} << 470.3 << 489.3;
    QTest::newRow("1") << "1" << "EU433" << QStringList{"EU433"} << 433.175 << 434.665;
    QTest::newRow("2") << "2" << "AS923" << QStringList{"AS923", "AU915", "US915", "KR920"} << 920.0 << 925.0;
    QTest::newRow("3") << "3" << "AU915" << QStringList{"AU915", "US915", "AS923", "KR920"} << 915.2 << 927.1;
    QTest::newRow("4") << "4" << "EU868" << QStringList{"EU868", "IN865", "RU864"} << 863.0 << 870.0;
    QTest::newRow("5") << "5" << "KR920" << QStringList{"KR920", "AU915", "US915", "AS923"} << 920.9 << 923.3;
    QTest::newRow("6") << "6" << "IN865" << QStringList{"IN865", "RU864", "EU868"} << 865.0 << 867.0;
    QTest::newRow("7") << "7" << "US915" << QStringList{"US915", "AU915", "AS923", "KR920"} << 902.3 << 914.2;
    // These are numeric indexes without a plan, so the lookup must return null instead of falling
    // back to another region.
    QTest::newRow("8 US915 hybrid") << "8" << "" << QStringList() << 0.0 << 0.0;
    QTest::newRow("9 CN779") << "9" << "" << QStringList() << 0.0 << 0.0;
    QTest::newRow("10") << "10" << "RU864" << QStringList{"RU864", "EU868", "IN865"} << 864.0 << 870.0;
    QTest::newRow("11") << "11" << "" << QStringList() << 0.0 << 0.0;
    QTest::newRow("-1") << "-1" << "" << QStringList() << 0.0 << 0.0;
    // Text that is not a number counts as index 0, which is CN470. The 4 in "x4" is not picked
    // out.
    QTest::newRow("empty is CN470") << "" << "CN470" << QStringList{"CN470"} << 470.3 << 489.3;
    QTest::newRow("text is CN470") << "x4" << "CN470" << QStringList{"CN470"} << 470.3 << 489.3;
}

void TestLorawanPlans::regionTable()
{
    QFETCH(QString, index);
    QFETCH(QString, name);
    QFETCH(QStringList, group);
    QFETCH(double, low);
    QFETCH(double, high);
    const Region *r = region(regionIndex(index));
    if (name.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    QCOMPARE(QLatin1String(r->name), name);
    QCOMPARE(r->group, group);
    // The range is single precision, as the save compares it.
    QCOMPARE(r->minFrequency, float(low));
    QCOMPARE(r->maxFrequency, float(high));
}

void TestLorawanPlans::fixedPlanTableKeys()
{
    // The keys number the rows from 1, so fixFre5 belongs to row 4 of subBands.
    const QVariantMap us = fixedPlanTable(*regionNamed("US915"));
    QCOMPARE(us.value("fixFre5").toString(), QString("903.0 - 914.2"));
    QCOMPARE(us.value("fixInt5").toString(), QString("1.6"));
    QCOMPARE(us.value("fixBW5").toString(), QString("500"));
    QCOMPARE(us.value("fixIndex5").toString(), QString("64 - 71"));
    QVERIFY(!us.contains("fixFre6") && !us.contains("fixInt6") && !us.contains("fixBW6"));
    // Five rows with frequency, spacing and bandwidth make 15 entries, plus fixIndex5. The form
    // holds the other index labels, so they have no key here.
    QCOMPARE(us.size(), 16);

    const QVariantMap cn = fixedPlanTable(*regionNamed("CN470"));
    // The leading space is part of the expected text and reaches the map untrimmed.
    QCOMPARE(cn.value("fixFre4").toString(), QString(" 479.9 - 482.9"));
    QCOMPARE(cn.value("fixFre6").toString(), QString("486.3 - 489.3"));
    QCOMPARE(cn.value("fixIndex5").toString(), QString("64 - 79"));
    // Six rows of three entries plus fixIndex5 make 19.
    QCOMPARE(cn.size(), 19);
    QVERIFY(fixedPlanTable(*regionNamed("EU868")).isEmpty());
}

void TestLorawanPlans::defaultRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<QStringList>("frequencies");

    // Each word covers 16 channels, lowest bit first. Four full words give 0 to 63 and 00FF adds
    // 64 to 71.
    const QStringList fullUs{"FFFF", "FFFF", "FFFF", "FFFF", "00FF", "0000"};
    // Mask 0007 sets bits 0 to 2, one for each default frequency. The frequencies are written as
    // ten times the value in hertz, so 868.1 MHz is 8681000000.
    QTest::newRow("EU868") << "EU868" << "4" << QStringList{"0007", "", "", "", "", ""}
                           << QStringList{"8681000000", "8683000000", "8685000000"};
    QTest::newRow("IN865") << "IN865" << "6" << QStringList{"0007", "", "", "", "", ""}
                           << QStringList{"8650625000", "8654025000", "8659850000"};
    QTest::newRow("RU864") << "RU864" << "10" << QStringList{"0003", "", "", "", "", ""}
                           << QStringList{"8689000000", "8691000000", ""};
    QTest::newRow("US915") << "US915" << "7" << fullUs << QStringList{"", "", ""};
    QTest::newRow("AU915") << "AU915" << "3" << fullUs << QStringList{"", "", ""};
    QTest::newRow("AS923") << "AS923" << "2" << QStringList{"0003", "", "", "", "", ""}
                           << QStringList{"9232000000", "9234000000", ""};
    QTest::newRow("KR920") << "KR920" << "5" << QStringList{"0007", "", "", "", "", ""}
                           << QStringList{"9221000000", "9223000000", "9225000000"};
    QTest::newRow("EU433") << "EU433" << "1" << QStringList{"0007", "", "", "", "", ""}
                           << QStringList{"4331750000", "4333750000", "4335750000"};
    QTest::newRow("CN470") << "CN470" << "0" << QStringList{"FFFF", "FFFF", "FFFF", "FFFF", "FFFF", "FFFF"}
                           << QStringList{"", "", ""};
    QTest::newRow("empty") << "" << "" << QStringList{"", "", "", "", "", ""} << QStringList{"", "", ""};
    // Region names are matched with regard to case, so this gives the same blank record as an
    // unknown name.
    QTest::newRow("lower case") << "eu868" << "" << QStringList{"", "", "", "", "", ""} << QStringList{"", "", ""};
    QTest::newRow("CN779") << "CN779" << "" << QStringList{"", "", "", "", "", ""} << QStringList{"", "", ""};
}

void TestLorawanPlans::defaultRecords()
{
    QFETCH(QString, name);
    QFETCH(QString, index);
    QFETCH(QStringList, masks);
    QFETCH(QStringList, frequencies);
    const GET_LORA_GENGERAL_INFO r = defaultRecord(name);
    QCOMPARE(r.frequenceIndex, index);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QStringList{r.channemMask, r.cm1, r.cm2, r.cm3, r.cm4, r.cm5}), masks);
    QCOMPARE((QStringList{r.fre0, r.fre1, r.fre2}), frequencies);
    QVERIFY(r.fre3.isEmpty() && r.fre7.isEmpty() && r.devEui.isEmpty());
    QCOMPARE(r.defaultMark, QString("ZZZZZZ"));
    // Even the blank record for an unknown name counts as a default record, while a freshly
    // constructed one does not.
    QVERIFY(isDefaultRecord(r));
    QVERIFY(!isDefaultRecord(GET_LORA_GENGERAL_INFO()));
}

void TestLorawanPlans::indexTexts_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("text");

    QTest::newRow("US915 all") << QStringList{"FFFF", "FFFF", "FFFF", "FFFF", "00FF", "0000"} << "0-71";
    QTest::newRow("CN470 all") << QStringList{"FFFF", "FFFF", "FFFF", "FFFF", "FFFF", "FFFF"} << "0-95";
    // Bit b of word w stands for channel 16 * w + b. Here ff00 gives 8 to 15, and bit 1 of word 4
    // gives 4 * 16 + 1 = 65.
    QTest::newRow("8-15 and 65") << QStringList{"ff00", "0000", "0000", "0000", "0002", "0000"} << "8-15,65";
    QTest::newRow("0, 2, 4") << QStringList{"0015", "0000", "0000", "0000", "0000", "0000"} << "0,2,4";
    QTest::newRow("none") << QStringList{"0000", "0000", "0000", "0000", "0000", "0000"} << "";
    QTest::newRow("1, 3, 5, 7") << QStringList{"00AA", "", "", "", "", ""} << "1,3,5,7";
    QTest::newRow("pair is a run") << QStringList{"0003", "", "", "", "", ""} << "0-1";
    // Runs are joined across a word boundary: bit 15 of the first word and bit 0 of the second are
    // channels 15 and 16.
    QTest::newRow("run across words") << QStringList{"8000", "0001", "", "", "", ""} << "15-16";
    QTest::newRow("last channel") << QStringList{"", "", "", "", "", "8000"} << "95";
    // A word with one bad digit counts as zero altogether; the leading 1 of "1x" does not enable
    // channel 16.
    QTest::newRow("not hexadecimal") << QStringList{"zz", "1x", "", "", "", ""} << "";
}

void TestLorawanPlans::indexTexts()
{
    QFETCH(QStringList, words);
    QFETCH(QString, text);
    GET_LORA_GENGERAL_INFO r;
    r.channemMask = words.at(0);
    r.cm1 = words.at(1);
    r.cm2 = words.at(2);
    r.cm3 = words.at(3);
    r.cm4 = words.at(4);
    r.cm5 = words.at(5);
    QCOMPARE(LorawanPlans::enabledIndexText(enabledChannels(r)), text);
}

void TestLorawanPlans::binaryConversions_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("binary4");
    QTest::addColumn<QString>("binary16");
    // The channel number of the lowest bit, 16 times the position of the mask word.
    QTest::addColumn<int>("base");
    QTest::addColumn<QStringList>("channels");

    QTest::newRow("7") << "7" << "0111" << "0000000000000111" << 0 << QStringList{"0", "1", "2"};
    QTest::newRow("ffff") << "ffff" << "1111111111111111" << "1111111111111111" << 16
                          << channelTexts({16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
    // The leftmost digit is bit 15, so with base 80 it names channel 95.
    QTest::newRow("8000") << "8000" << "1000000000000000" << "1000000000000000" << 80 << QStringList{"95"};
    QTest::newRow("empty") << "" << "0000" << "0000000000000000" << 0 << QStringList();
    QTest::newRow("not hexadecimal") << "G1" << "0000" << "0000000000000000" << 0 << QStringList();
}

void TestLorawanPlans::binaryConversions()
{
    QFETCH(QString, hex);
    QFETCH(QString, binary4);
    QFETCH(QString, binary16);
    QFETCH(int, base);
    QFETCH(QStringList, channels);
    QCOMPARE(hexToBinary4(hex), binary4);
    QCOMPARE(hexToBinary16(hex), binary16);
    // Takes the expected binary text, not the result of hexToBinary16(), so this check stands on
    // its own input. Channels come out in ascending order although the lowest bit is the last
    // character.
    QCOMPARE(binaryToChannelList(binary16, base), channels);
}

void TestLorawanPlans::listChannelsFromTheLowByte_data()
{
    QTest::addColumn<QString>("mask");
    // Written with channel 0 on the left, the reverse of binary notation: mask 0010 has bit 4 set
    // and reads 00001000.
    QTest::addColumn<QString>("on");

    QTest::newRow("0007") << "0007" << "11100000";
    QTest::newRow("00ff") << "00ff" << "11111111";
    QTest::newRow("0010") << "0010" << "00001000";
    QTest::newRow("high byte ignored") << "FF80" << "00000001";
    // A mask shorter than four digits is not padded here: "7" enables nothing, whereas
    // hexToBinary16() reads the same text as 7.
    QTest::newRow("short") << "7" << "00000000";
    QTest::newRow("empty") << "" << "00000000";
}

void TestLorawanPlans::listChannelsFromTheLowByte()
{
    QFETCH(QString, mask);
    QFETCH(QString, on);
    // Putting all flags into one text also checks their number, since a list of any length but
    // eight cannot match.
    QString shown;
    for (bool b : listChannels(mask))
        shown.append(b ? QLatin1Char('1') : QLatin1Char('0'));
    QCOMPARE(shown, on);
}

void TestLorawanPlans::frequencyTexts_data()
{
    QTest::addColumn<QString>("fre");
    QTest::addColumn<QString>("text");

    // The same frequency comes in two scales, tenths of a hertz in default records and hertz in
    // device records. Both 8681000000 and 868100000 must show as 868.1.
    QTest::newRow("default record") << "8681000000" << "868.1";
    QTest::newRow("device record") << "868100000" << "868.1";
    QTest::newRow("four decimals") << "8650625000" << "865.0625";
    QTest::newRow("three decimals") << "8659850000" << "865.985";
    QTest::newRow("whole") << "8700000000" << "870";
    QTest::newRow("433") << "4331750000" << "433.175";
    // Empty or unreadable input shows as "0", not as an empty text.
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("not a number") << "abc" << "0";
}

void TestLorawanPlans::frequencyTexts()
{
    QFETCH(QString, fre);
    QFETCH(QString, text);
    QCOMPARE(LorawanPlans::listFrequencyText(fre), text);
}

// Runs the tests without creating an application object, which suffices because no window or event
// loop is used. The moc include after it is needed because the Q_OBJECT class is defined in a
// source file.
QTEST_APPLESS_MAIN(TestLorawanPlans)
#include "tst_lorawanplans.moc"
