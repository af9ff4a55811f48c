#pragma once

// The LoRaWAN page's saves without a widget: the checks of the Basic and
// Advanced tabs, of the channel list and of the fixed plan's enabled-index
// text, and the section maps and LoRaWAN write maps they build. The
// configuration export collects the same maps, so everything here is pure:
// the page reads its widgets into an input, and shows what comes back.

#include "core/readbaseline.h"
#include "worker/records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <optional>

namespace LorawanSave {

// A refused save: the message (untranslated) and the edits that get the red
// border (object names; none for the few checks that mark nothing).
struct Refusal {
    QString message;
    QStringList fields;
};

// The range message of a check, "Valid Range: low - high".
QString rangeMessage(const QString &low, const QString &high);

// ---- What each tab read ----

// The request values of a LoRaWAN record, by section, as the saves send
// them: what a save sends for every value the user did not change. A
// register the read did not bring has no value.
QVariantMap basicValues(const GET_LORA_GENGERAL_INFO &record);
QVariantMap advancedValues(const GET_LORA_GENGERAL_INFO &record);
// The channel section in both plans' keys; the region as the page shows
// the record's (the region combo's text and index).
QVariantMap channelValues(const GET_LORA_GENGERAL_INFO &record, const QString &regionName, int regionIndex);
// The widgets the user sets each of those keys with.
const QVector<ReadBaseline::Source> &basicSources();
const QVector<ReadBaseline::Source> &advancedSources();
const QVector<ReadBaseline::Source> &channelSources();

// ---- Basic tab ----

// A field as the save sees it: its text as typed and whether it is on screen.
struct Field {
    QString text;
    bool visible = true;
};

struct BasicInput {
    QString deviceName;                 // the sensor's model name, or empty
    Field devEui, appEui, appPort, rs232Port;
    Field appKey, networkId, devAddr, networkSessionKey, appSessionKey;
    QString workingModeText;            // "Class A" or "Class C" (or empty: no item)
    int joinTypeIndex = 0;              // joinType_cbx: 0 OTAA, 1 ABP
    int loraVersion = 1;                // the version to send (see the page)
    int datarate = 0;                   // the data rate to send
    bool regularConfirmed = false;
    bool alarmConfirmed = false;
    bool adr = false;
    QString cn470ModeText;              // freCN470_cbx's text
    QString sameFrequencyText;          // the translated "同频"
    // Values the device holds that the tab cannot show (an item its list
    // lacks, a byte no box stands for, a hidden row): written back as the
    // device reported them; -1 where the tab's own widget decides.
    std::optional<int> keptWorkingMode;
    std::optional<int> keptAdr;
    std::optional<int> keptConfirmMode;
    std::optional<int> keptCn470Mode;   // "linkwanFreMode"
    std::optional<int> keptJoinType;
};

// The first failing check of the Basic tab, in order; none when all pass.
// The key checks follow the join type chosen in joinType_cbx.
QList<Refusal> checkBasic(const BasicInput &in);
QVariantMap basicSection(const BasicInput &in);
// The copy the configuration export keeps: the device EUI and the keys as
// ten asterisks.
QVariantMap exportCopy(const QVariantMap &basicSection);

// A section as a save sends it to the device: the values the module moves
// by itself (its data rate, frame counters, address and session keys) only
// where the user changed them (changed: the section's keys the user
// changed), so that the module keeps its own. An export keeps the whole
// section.
QVariantMap sentSection(const QVariantMap &section, const QSet<QString> &changed);

// ---- Advanced tab ----

struct AdvancedInput {
    QString txPower, joinDelay, receiveDelay1, receiveDelay2, joinTrials, retx, rx2Frequency, ackTimeout,
        dutyCycle, uplinkFrameCounter, downlinkFrameCounter;
    int rx2Datarate = 0;                // the RX2 data rate to send (see the page)
    bool dutyCycleSwitch = false;
    std::optional<int> keptDutyCycleSwitch;  // a switch byte the box cannot show, written back
    // The RX2 frequency the device holds (Hz) and the text the tab showed
    // for it: an unedited frequency goes back to the exact Hz.
    QString deviceRx2Hz;
    QString shownRx2Frequency;
    // The edits (object names) the user has not changed: their values go
    // back as the device holds them, and no check of the tab looks at them.
    QSet<QString> untouched;
    // The device region's band (MHz) that the RX2 frequency must lie in; an
    // empty range (low > high) allows any positive frequency.
    double bandLow = 1;
    double bandHigh = 0;
};

// The edits of the Advanced tab in the order they are checked (object names).
extern const char *const kAdvancedEdits[9];

// One refusal per empty edit (each its own box), else the first failing
// range check; none when all pass.
QList<Refusal> checkAdvanced(const AdvancedInput &in);
QVariantMap advancedSection(const AdvancedInput &in);

// The RX2 frequency in units of 100 Hz, exactly (MHz with at most four
// decimals); 0 for a text that is no such frequency.
double rx2Units(const QString &megahertz);
// The steps of a refused edit's number per unit the page shows, for the
// notice that says what is wrong with it (the RX2 frequency: 100 Hz steps
// of a MHz); 0 where the edit's own description tells.
qint64 typedSteps(const QString &edit);

// The band of a region (MHz, the regional parameters' edges) that an RX2
// frequency must lie in; false for a region index without one.
bool regionBand(int regionIndex, double *low, double *high);

// ---- Channel list ----

struct ListChannel {
    bool checked = false;
    QString text;                       // the frequency edit, MHz
    // The user changed the channel (its box, its frequency, or the region
    // that set them): only then do the range checks look at it.
    bool changed = true;
};
struct ListInput {
    QVector<ListChannel> channels;      // 8
    float minFrequency = 0;
    float maxFrequency = 0;
    QString regionName;                 // supportFre_cbx's text
    int regionIndex = 0;                // supportFre_cbx's index
};
QList<Refusal> checkList(const ListInput &in);
QVariantMap listSection(const ListInput &in);
// A channel's frequency as the write map carries it: 100 Hz units in plain
// digits and "00" ("868.1" gives "868100000").
QString channelHertzText(const QString &megahertz);

// ---- Fixed plan ----

struct FixedPlan {
    QStringList words;                  // "cm1" .. "cm6", four lower-case hex digits
};
// Parses the enabled-index text for the region named (supportFre2_cbx's
// text). On success words holds the six mask words.
QList<Refusal> parseFixedPlan(const QString &text, const QString &regionName, FixedPlan *plan);
QVariantMap fixedPlanSection(const FixedPlan &plan, const QString &regionName, int regionIndex);
// Orders index texts by their numbers (texts that are not numbers count as 0).
bool lessThanByInt(const QString &a, const QString &b);

// ---- Both channel saves ----

// A region other than the device's asks first, except on sensors and on the
// RK44 nodes from firmware 2 on.
bool asksBeforeRegionChange(const QString &productName, const QString &firmware);

// ---- Write maps ----

enum Section { Basic, Channel, Advanced };
// The LoRaWAN write of one section, sent at once on a cable.
QVariantMap writeMap(Section section, const QVariantMap &sectionMap);

struct Pending {
    bool basic = false, channel = false, advanced = false;
    QVariantMap basicMap, channelMap, advancedMap;
};
// The NFC apply: every pending section, the sensor's model and region; the
// password and the flag that writes the sensor's image are added once the
// password is known.
QVariantMap applyMap(const Pending &pending, const QString &deviceName, const QString &regionName, int regionIndex);

} // namespace LorawanSave
