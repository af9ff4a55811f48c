#pragma once

// The LoRaWAN regions' channel plans as the Channel tab shows them, without a
// widget: per region its page (a list of up to eight channels or a fixed
// sub-band plan), the channel range the list save checks, the default
// channels, the regions it may be changed to, the sub-band table and note of
// a fixed plan, and the default record a region combo shows. Also the mask
// words' conversions into channel numbers and the enabled-index text.

#include "worker/records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace LorawanPlans {

// The region index of the LoRaWAN module (the record's frequenceIndex).
enum RegionIndex {
    RegionCN470 = 0,
    RegionEU433 = 1,
    RegionAS923 = 2,
    RegionAU915 = 3,
    RegionEU868 = 4,
    RegionKR920 = 5,
    RegionIN865 = 6,
    RegionUS915 = 7,
    RegionUS915Hybrid = 8,
    RegionCN779 = 9,
    RegionRU864 = 10,
};

// The pages of loraChannel_stackedWidget.
enum PlanPage { ListPage = 0, FixedPlanPage = 1 };

// One row of a fixed plan's sub-band table. A null indexLabel keeps the
// form's own label of that row.
struct SubBand {
    const char *indexLabel;
    const char *frequency;
    const char *spacing;
    const char *bandwidth;
};

struct Region {
    int index;
    const char *name;
    PlanPage page;
    // The region combos' items: this region first, then those it may be
    // changed to.
    QStringList group;
    // The channel range (MHz) the channel list save checks.
    float minFrequency;
    float maxFrequency;
    // The default channels as the frequency edits show them (list regions).
    QStringList defaultChannels;
    // Fixed plans: how many channels the plan numbers, its sub-bands (up to
    // six) and its note.
    int channelCount;
    QVector<SubBand> subBands;
    QString note;
};

// The region of an index; null for an index without a plan (8, 9, others).
const Region *region(int index);
// The region of a name ("EU868"), compared exactly; null for any other.
const Region *regionNamed(const QString &name);
// Every region with a plan, in index order.
QVector<const Region *> regions();

// The record's frequenceIndex as a number; text that is not one counts as 0.
int regionIndex(const QString &frequenceIndex);

// The sub-band texts of a fixed plan under "fixFre1".."fixFre6",
// "fixInt1".."fixInt6", "fixBW1".."fixBW6" and "fixIndex5"; rows the plan
// lacks have no keys.
QVariantMap fixedPlanTable(const Region &region);

// The default record a region combo shows for a region name: the region's
// index, mask words and default frequencies, and defaultMark "ZZZZZZ". Any
// other name, the empty one included, gives a record with only the mark.
GET_LORA_GENGERAL_INFO defaultRecord(const QString &name);

// A record built here, not read from a device.
bool isDefaultRecord(const GET_LORA_GENGERAL_INFO &record);

// Hexadecimal text (0 when it is not a number) in binary digits, padded on
// the left with "0" to at least 4 or 16 digits.
QString hexToBinary4(const QString &hex);
QString hexToBinary16(const QString &hex);
// The channel numbers of a 16-digit binary text: position n from the left
// stands for channel base + 15 - n. In ascending order, as text.
QStringList binaryToChannelList(const QString &binary, int base);

// The channels enabled by the record's six mask words (channemMask, cm1 to
// cm5; channel 16w + i is bit i of word w), ascending.
QList<int> enabledChannels(const GET_LORA_GENGERAL_INFO &record);

// Ascending channel numbers as the enabled-index edit shows them: runs of two
// or more as "first-last", single channels as the number, joined with ",".
QString enabledIndexText(const QList<int> &channels);

// The list page's channels 0 to 7 enabled by channemMask's low byte (the
// fourth character holds channels 0 to 3, the third 4 to 7).
QVector<bool> listChannels(const QString &channemMask);

// A list channel's frequency field ("8681000000", MHz in digits 1 to 3 and
// the fraction in 100 Hz in digits 4 to 7) as the frequency edit shows it
// ("868.1"; an empty field shows "0").
QString listFrequencyText(const QString &fre);

} // namespace LorawanPlans
