#include "pages/sensor/core/sensorsave.h"

#include "core/editfields.h"
#include "core/fieldrules.h"
#include "core/typedtext.h"
#include "pages/sensor/core/sensorlimits.h"
#include "pages/sensor/core/sensornumbers.h"
#include "pages/sensor/core/sensorsettingsview.h"
#include "worker/settingfields.h"
#include "worker/modelflags.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace SensorNumbers;

namespace SensorSave {

namespace {

QString trMain(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

// A text read as a double; false when it is not a number.
// A typed number in the page's one form (TypedText::decimalNumber): "1e1"
// or "+5" is no number here, as the edits do not take them either.
bool toNumber(const QString &text, double *value)
{
    const std::optional<double> number = TypedText::decimalNumber(text);
    *value = number.value_or(0);
    return number.has_value();
}

bool toWhole(const QString &text, int *value)
{
    bool ok = false;
    *value = TypedText::decimalNumber(text) ? text.toInt(&ok, 10) : 0;
    return ok;
}

bool celsiusShown(const PageState &page)
{
    return page["loraTempUnit_cbx"].value == 0;
}

// The device's seconds of a minutes edit: those of the settings record
// while the edit still shows what the record showed, else those of the
// whole minutes typed; nothing for a text that is neither or that the
// device cannot hold.
enum class Minutes { Whole, AnyExactSecond };
std::optional<qint64> deviceSeconds(const PageState &page, const QString &edit, Minutes typed = Minutes::Whole)
{
    const QString text = page[edit].text;
    const auto read = page.read.constFind(edit);
    if (read != page.read.constEnd() && read->text == text)
        return read->units;
    // A row that writes nothing of its own has no description: its minutes
    // stand for seconds all the same.
    static const DeviceField kMinutes = DeviceField::unsignedInt(4, 60);
    const SensorLimits::Edit *e = SensorLimits::find(edit);
    const DeviceField field = e ? SensorLimits::field(*e) : kMinutes;
    if (typed == Minutes::AnyExactSecond)
        return !TypedText::decimalNumber(text) ? std::nullopt : field.units(text);
    int minutes = 0;
    if (!toWhole(text, &minutes))
        return std::nullopt;
    return field.units(QString::number(minutes));
}

// The edit's text is a number the device holds (for the unit shown); an
// edit that writes nothing of its own holds anything.
bool deviceHolds(const PageState &page, const QString &edit)
{
    const SensorLimits::Edit *e = SensorLimits::find(edit);
    return !e
        || (TypedText::decimalNumber(page[edit].text)
            && SensorLimits::units(*e, page[edit].text, celsiusShown(page)).has_value());
}

// A threshold row: its widgets and bounds.
struct ThresholdWidgets {
    const char *stem;        // in thresholdSetting<stem>_frame and threshold<stem>...
    bool orderRule;          // continue time <= lock time
    bool timeRanges;         // continue and lock time within 0 to 30
    double minInterval;      // the collecting interval's lower limit
};

const ThresholdWidgets kThresholds[] = {
    {"Temp", true, true, 1},          {"Humi", true, false, 1},         {"Soil", true, true, 1},
    {"Liquid", true, true, 1},        {"Distance", true, true, 1},      {"PAR", true, true, 1},
    {"Co2", false, false, 2},         {"Conductivity", false, false, 1}, {"Pressure", false, false, 1},
    {"Illumination", false, false, 1},
};

QString name(const char *prefix, const char *stem, const char *suffix)
{
    return QLatin1String(prefix) + QLatin1String(stem) + QLatin1String(suffix);
}

constexpr int kMostIntervalMinutes = 30;

const ThresholdWidgets *intervalRow(const QString &edit)
{
    for (const ThresholdWidgets &t : kThresholds) {
        if (edit == name("threshold", t.stem, "CollectInterval_lineedit"))
            return &t;
    }
    return nullptr;
}

QString intervalRangeNotice(const ThresholdWidgets &t)
{
    return t.minInterval == 2 ? trMain("Valid Range\uff1a2-30.") : trMain("Valid Range\uff1a1-30.");
}

QString intervalSecondsNotice(const ThresholdWidgets &t)
{
    return t.minInterval == 2 ? trMain("Valid Range\uff1a2-30, whole seconds only.")
                              : trMain("Valid Range\uff1a1-30, whole seconds only.");
}

const char *const kPairMessage =
    QT_TRANSLATE_NOOP("korvenaMain", "Valid Range\uff1a%1-%2. And The first input value could not be equal to the second input value.");

struct PairBounds {
    QString low;
    QString high;
    QString message;
};

PairBounds pagePairBounds(const PageState &page, const char *stem)
{
    const QString s = QLatin1String(stem);
    if (s == QLatin1String("Temp")) {
        const WidgetState &unit = page["loraTempUnit_cbx"];
        const QStringList b = temperatureBounds(page.modelName, unit.value == 0);
        return {b.at(0), b.at(1),
                trMain("Valid Range\uff1a%1-%2 %3. And the first input value could not be equal to the second input value.")
                    .arg(b.at(0), b.at(1), unit.text.trimmed())};
    }
    if (s == QLatin1String("Humi") || s == QLatin1String("Soil"))
        return {"0", "100", trMain("Valid Range\uff1a0-100%. And The first input value could not be equal to the second input value.")};
    if (s == QLatin1String("Liquid")) {
        const QString high = liquidBound(page.pn);
        return {"0", high, trMain("Valid Range\uff1a0-%1 m. And The first input value could not be equal to the second input value.").arg(high)};
    }
    if (s == QLatin1String("Distance")) {
        const QStringList b = distanceBounds(page.pn);
        return {b.at(0), b.at(1),
                trMain("Valid Range\uff1a%1-%2 m. And The first input value could not be equal to the second input value.")
                    .arg(b.at(0), b.at(1))};
    }
    struct Fixed {
        const char *stem;
        const char *low;
        const char *high;
    };
    const Fixed fixed[] = {{"PAR", "0", "4000"},   {"Co2", "400", "5000"},     {"Conductivity", "0", "20000"},
                           {"Pressure", "0", "1600"}, {"Illumination", "0", "32767"}};
    for (const Fixed &f : fixed) {
        if (s == QLatin1String(f.stem))
            return {f.low, f.high, trMain(kPairMessage).arg(QLatin1String(f.low), QLatin1String(f.high))};
    }
    return {};
}

// The page's bounds of a threshold row held to what the device keeps of
// them (the over edit stands for both).
PairBounds pairBounds(const PageState &page, const char *stem)
{
    PairBounds b = pagePairBounds(page, stem);
    const SensorLimits::Edit *e = SensorLimits::find(name("threshold", stem, "Grater_lineedit"));
    if (!e || b.message.isEmpty())
        return b;
    const double low = number(b.low);
    const double high = number(b.high);
    const SensorLimits::Range r = SensorLimits::held(*e, low, high, celsiusShown(page));
    if (r.narrowed)
        b = {r.lowText, r.highText, SensorLimits::rangeNotice(b.message, low, high, r)};
    return b;
}

} // namespace

const char *const regionCombo = "supportFre_cbx";

const WidgetState &PageState::operator[](const char *name) const
{
    return (*this)[QLatin1String(name)];
}

const WidgetState &PageState::operator[](const QString &name) const
{
    static const WidgetState none;
    const auto it = widgets.constFind(name);
    return it == widgets.constEnd() ? none : *it;
}

QStringList formWidgetNames()
{
    QStringList names = {
        "loraReportingInterval_lineedit", "loraTempUnit_cbx", "channelChangePwd_cb", "channelOldPwd_lineedit",
        "channelNewPwd_lineedit", "channelReNewPwd_lineedit", "intelligentReport_cb", "screenAutoSleep_cb",
        "loraAllowCalibration_cb", "loraTempCaliVal_lineedit", "loraHumiCaliVal_lineedit", "loraDeviceType_cbx",
    };
    for (const char *stem : {"Temp", "Humi", "Activity", "Illumi", "Co2", "Conductivity", "TVOC", "Barometric",
                             "TempHumi"})
        names << name("dataCollection", stem, "_cb");
    for (const char *stem : {"Temp", "Humi", "Illumi", "Co2", "Conductivity", "Pressure", "TVOC", "Barometric", "Soil",
                             "Liquid", "Distance", "PAR"}) {
        names << name("calibrationSetting", stem, "_frame") << name("calibrationSetting", stem, "_lineedit");
        names << (QLatin1String(stem) == QLatin1String("TVOC") ? QStringLiteral("calibrationSettingTvoc_cb")
                                                                 : name("calibrationSetting", stem, "_cb"));
    }
    for (const char *stem : {"Temp", "Soil", "Liquid", "Distance", "PAR"}) {
        names << name("calibrationSetting", stem, "Abnormal_frame") << name("calibrationSetting", stem, "Abnormal_cb")
              << name("calibrationSetting", stem, "AbnormalMax_label")
              << name("calibrationSetting", stem, "AbnormalValue_sb");
    }
    for (const ThresholdWidgets &t : kThresholds) {
        names << name("thresholdSetting", t.stem, "_frame") << name("thresholdSetting", t.stem, "Data_frame")
              << name("thresholdSetting", t.stem, "_cb") << name("threshold", t.stem, "Grater_lineedit")
              << name("threshold", t.stem, "Less_lineedit") << name("threshold", t.stem, "CollectInterval_frame")
              << name("threshold", t.stem, "CollectInterval_lineedit")
              << name("threshold", t.stem, "ContinueTime_lineedit") << name("threshold", t.stem, "LockTime_lineedit");
    }
    return names;
}

QStringList checkedEdits()
{
    QStringList edits{"loraReportingInterval_lineedit"};
    for (const char *stem : {"Temp", "Humi", "Illumi", "Co2", "Conductivity", "TVOC", "Barometric", "Soil", "Liquid",
                             "Distance", "PAR", "Pressure"})
        edits << name("calibrationSetting", stem, "_lineedit");
    for (const ThresholdWidgets &t : kThresholds) {
        edits << name("threshold", t.stem, "Grater_lineedit") << name("threshold", t.stem, "Less_lineedit")
              << name("threshold", t.stem, "ContinueTime_lineedit") << name("threshold", t.stem, "LockTime_lineedit")
              << name("threshold", t.stem, "CollectInterval_lineedit");
    }
    edits << "loraTempCaliVal_lineedit"
          << "loraHumiCaliVal_lineedit";
    return edits;
}

bool checkThresholdPair(const QString &first, const QString &second, const QString &max, const QString &min)
{
    return thresholdPairFault(first, second, max, min) == PairFault::None;
}

PairFault thresholdPairFault(const QString &first, const QString &second, const QString &max, const QString &min)
{
    const bool firstSet = !first.isEmpty();
    const bool secondSet = !second.isEmpty();
    if (!firstSet && !secondSet)
        return PairFault::NeitherSet;
    const double high = number(max);
    const double low = number(min);
    double a = 0;
    double b = 0;
    if (firstSet && (!toNumber(first, &a) || a < low || a > high))
        return PairFault::First;
    if (secondSet && (!toNumber(second, &b) || b < low || b > high))
        return PairFault::Second;
    if (firstSet && secondSet && a == b)
        return PairFault::Equal;
    return PairFault::None;
}

Range reportIntervalRange(const QString &productName, const QString &modelName)
{
    const bool d4 = controllerFamily(productName) == ControllerFamily::D4;
    const bool pageModel = d4 || isSensorName(productName);
    const QString message = trMain("Valid Range\uff1a%1-%2.");
    if (!pageModel)
        return {5, 30, trMain("Valid Range\uff1a5-30.")};
    if (modelName.contains(QLatin1String("CO2")) || modelName.contains(QLatin1String("HB407")))
        return {2, 1080, message.arg(2).arg(1080)};
    if (d4)
        return {1, 30, message.arg(1).arg(30)};
    return {1, 1080, message.arg(1).arg(1080)};
}

QStringList temperatureBounds(const QString &modelName, bool celsius)
{
    struct Row {
        const char *key;
        const char *c[2];
        const char *f[2];
    };
    const Row rows[] = {
        {"KD400", {"-200", "800"}, {"-328", "1472"}},
        {"D4", {"-40", "70"}, {"-40", "158"}},
        {"HB", {"-20", "70"}, {"-4", "158"}},
    };
    for (const Row &r : rows) {
        if (modelName.contains(QLatin1String(r.key)))
            return celsius ? QStringList{r.c[0], r.c[1]} : QStringList{r.f[0], r.f[1]};
    }
    // Any other model with a temperature threshold.
    return {"-20", "80"};
}

QStringList thresholdBounds(const QString &stem, const QString &modelName, const QString &pn, bool celsius)
{
    PageState page;
    page.modelName = modelName;
    page.pn = pn;
    page.widgets.insert(QStringLiteral("loraTempUnit_cbx"), WidgetState{QString(), true, false, celsius ? 0 : 1});
    const PairBounds b = pairBounds(page, stem.toLatin1().constData());
    if (b.message.isEmpty())
        return {};
    return {b.low, b.high};
}

QString liquidBound(const QString &pn)
{
    if (pn.contains(QLatin1String("L003")))
        return QStringLiteral("3");
    if (pn.contains(QLatin1String("L005")))
        return QStringLiteral("5");
    // "L010", and a part number naming no probe length: the longest probe.
    return QStringLiteral("10");
}

QStringList distanceBounds(const QString &pn)
{
    if (pn.contains(QLatin1String("W050")))
        return {"0.3", "5"};
    if (pn.contains(QLatin1String("W100")))
        return {"0.5", "10"};
    // A part number naming no range: both ranges together.
    return {"0.3", "10"};
}

QVector<CalibrationLimit> calibrationLimits(const QString &modelName)
{
    QVector<CalibrationLimit> rows;
    if (modelName.contains(QLatin1String("D4")))
        rows.append({"calibrationSettingTemp_lineedit", false, -100, 100,
                     QT_TRANSLATE_NOOP("korvenaMain", "Temperature Valid Range\uff1a-100-100.")});
    else
        rows.append({"calibrationSettingTemp_lineedit", false, -3276, 3276,
                     QT_TRANSLATE_NOOP("korvenaMain", "Temperature Valid Range\uff1a-3276-3276.")});
    rows += QVector<CalibrationLimit>{
        {"calibrationSettingHumi_lineedit", false, -100, 100,
         QT_TRANSLATE_NOOP("korvenaMain", "Humidity Valid Range\uff1a-100-100.")},
        {"calibrationSettingIllumi_lineedit", false, -30000, 30000,
         QT_TRANSLATE_NOOP("korvenaMain", "Illumination Valid Range\uff1a-30000-30000.")},
        {"calibrationSettingCo2_lineedit", false, -5000, 5000,
         QT_TRANSLATE_NOOP("korvenaMain", "CO2 Valid Range\uff1a-5000-5000.")},
        {"calibrationSettingConductivity_lineedit", true, -20000, 20000,
         QT_TRANSLATE_NOOP("korvenaMain", "Conductivity Valid Range\uff1a-20000-20000.")},
        {"calibrationSettingPressure_lineedit", true, -1600, 1600,
         QT_TRANSLATE_NOOP("korvenaMain", "Pressure Valid Range\uff1a-1600-1600.")},
        {"calibrationSettingTVOC_lineedit", false, -32768, 32767,
         QT_TRANSLATE_NOOP("korvenaMain", "TVOC Valid Range\uff1a-32768-32767.")},
        {"calibrationSettingBarometric_lineedit", false, -1000, 1000,
         QT_TRANSLATE_NOOP("korvenaMain", "Barometric Pressure Valid Range\uff1a-1000-1000.")},
        {"calibrationSettingSoil_lineedit", false, -16000, 16000,
         QT_TRANSLATE_NOOP("korvenaMain", "Soil Valid Range\uff1a-16000-16000.")},
        {"calibrationSettingLiquid_lineedit", false, -327, 327,
         QT_TRANSLATE_NOOP("korvenaMain", "Liquid Level Valid Range\uff1a-327-327.")},
        {"calibrationSettingDistance_lineedit", false, -327, 327,
         QT_TRANSLATE_NOOP("korvenaMain", "Distance/Level Valid Range\uff1a-327-327.")},
        {"calibrationSettingPAR_lineedit", false, -3276, 3276,
         QT_TRANSLATE_NOOP("korvenaMain", "PAR Valid Range\uff1a-3276-3276.")},
        {"loraTempCaliVal_lineedit", false, -70, 70, QT_TRANSLATE_NOOP("korvenaMain", "Valid Range\uff1a-70-70.")},
        {"loraHumiCaliVal_lineedit", false, -90, 90, QT_TRANSLATE_NOOP("korvenaMain", "Valid Range\uff1a-90-90.")},
    };
    return rows;
}

namespace {

bool withinLimit(const CalibrationLimit &limit, const SensorLimits::Range &range, const QString &text)
{
    double value = 0;
    if (limit.integer) {
        int whole = 0;
        if (!toWhole(text, &whole))
            return false;
        value = whole;
    } else if (!toNumber(text, &value)) {
        return false;
    }
    return value >= range.low && value <= range.high;
}

Failure fail(const QStringList &marked, const QString &message)
{
    return {marked, message, QString()};
}

Failure checkCalibration(const PageState &page)
{
    const QVector<CalibrationLimit> limits = calibrationLimits(page.modelName);
    const WidgetState &allow = page["loraAllowCalibration_cb"];
    for (const CalibrationLimit &limit : limits) {
        const QString edit = QLatin1String(limit.edit);
        const bool d4Pair = edit.startsWith(QLatin1String("lora"));
        // The RK44-D4's pair is checked whenever its switch is shown and on.
        const bool checked = d4Pair ? allow.shown && allow.checked : page[edit].shown;
        if (!checked || !page[edit].changed)
            continue;
        // The page's range, held to what the device keeps of the value (and
        // of its Fahrenheit twin).
        const SensorLimits::Edit *e = SensorLimits::find(edit);
        const SensorLimits::Range range = SensorLimits::held(*e, limit.low, limit.high, celsiusShown(page));
        if (!withinLimit(limit, range, page[edit].text) || !deviceHolds(page, edit))
            return fail({edit}, SensorLimits::rangeNotice(trMain(limit.message), limit.low, limit.high, range));
    }
    return {};
}

Failure checkThreshold(const PageState &page, const ThresholdWidgets &t)
{
    const QString over = name("threshold", t.stem, "Grater_lineedit");
    const QString below = name("threshold", t.stem, "Less_lineedit");
    const QString intervalFrame = name("threshold", t.stem, "CollectInterval_frame");
    const QString interval = name("threshold", t.stem, "CollectInterval_lineedit");
    const QString continueTime = name("threshold", t.stem, "ContinueTime_lineedit");
    const QString lockTime = name("threshold", t.stem, "LockTime_lineedit");

    // What the user did not change goes back as read: the rules look at a
    // group of edits only once one of them was changed. The two bounds are
    // one rule: a bound typed, or the rule switched on, judges both, the
    // bound left as read too, and the refusal is about the one at fault.
    const WidgetState &rule = page[name("thresholdSetting", t.stem, "_cb")];
    const bool ruleSwitchedOn = rule.changed && rule.checked;
    const bool boundsChanged = page[over].changed || page[below].changed || ruleSwitchedOn;
    const bool times = page[interval].changed || page[continueTime].changed || page[lockTime].changed;
    const PairBounds bounds = pairBounds(page, t.stem);
    if (boundsChanged) {
        switch (thresholdPairFault(page[over].text, page[below].text, bounds.high, bounds.low)) {
        case PairFault::None:
            break;
        case PairFault::Second:
            return {{over, below}, bounds.message, below};
        case PairFault::NeitherSet:
        case PairFault::First:
        case PairFault::Equal:
            return {{over, below}, bounds.message, over};
        }
    }
    // A set bound is one the device keeps exactly.
    for (const QString &edit : {over, below}) {
        if (boundsChanged && !page[edit].text.isEmpty() && !deviceHolds(page, edit))
            return {{over, below}, bounds.message, edit};
    }
    if (!times)
        return {};

    const bool intervalShown = page[intervalFrame].shown;
    if (intervalShown && page[interval].changed) {
        // Judged as typed, as the edit judged its keys: a number that is no
        // whole second is refused saying so, never sent as another.
        // What the record showed stands for the device's own seconds
        // ("1.3333333" for 80 s).
        const auto read = page.read.constFind(interval);
        QString why;
        if (read != page.read.constEnd() && read->text == page[interval].text) {
            if (read->units < t.minInterval * 60 || read->units > kMostIntervalMinutes * 60)
                return fail({interval}, intervalRangeNotice(t));
        } else if (typedInterval(interval, page[interval].text.trimmed(), &why) != IntervalTyping::Taken) {
            return fail({interval}, why.isEmpty() ? intervalRangeNotice(t) : why);
        }
    }
    if (page[interval].shown) {
        // Only a positive interval divides a continue time; both in the
        // device's seconds, each the exact seconds it shows ("1.5" minutes
        // divides 3). Whether the continue time is whole minutes is its own
        // range check's to say.
        const std::optional<qint64> cont = deviceSeconds(page, continueTime, Minutes::AnyExactSecond);
        const std::optional<qint64> step = deviceSeconds(page, interval, Minutes::AnyExactSecond);
        const bool passes = cont && (*cont == 0 || (step && *step > 0 && *cont % *step == 0));
        // About the continue time, which the rule judges by the interval.
        if (!passes)
            return {{continueTime, interval},
                    trMain("Invalid value! Valid: 0 or integer multiple of collecting interval."), continueTime};
    }
    if (t.orderRule) {
        double cont = 0;
        double lock = 0;
        double step = 0;
        const bool numbers = toNumber(page[continueTime].text, &cont) && toNumber(page[lockTime].text, &lock);
        bool passes = numbers && (cont == 0 || lock == 0);
        if (numbers && !passes) {
            passes = cont <= lock;
            if (passes && intervalShown) {
                const bool stepNumber = toNumber(page[interval].text, &step);
                passes = stepNumber && step <= cont && step <= lock;
            }
        }
        if (!passes) {
            const QString collecting = intervalShown ? trMain("data collecting interval <= ") : QString();
            return {{interval, continueTime, lockTime},
                    trMain("Invalid value! Valid value: %1continue time <= lock time").arg(collecting), continueTime};
        }
    }
    return {};
}

Failure checkTimes(const PageState &page, const char *suffix, const char *message)
{
    for (const ThresholdWidgets &t : kThresholds) {
        if (!t.timeRanges)
            continue;
        const QString edit = name("threshold", t.stem, suffix);
        if (!page[edit].shown || !page[edit].changed)
            continue;
        const std::optional<qint64> seconds = deviceSeconds(page, edit);
        if (!seconds || *seconds < 0 || *seconds > 30 * 60)
            return fail({edit}, trMain(message));
    }
    return {};
}

} // namespace

Failure check(const PageState &page)
{
    const WidgetState &report = page["loraReportingInterval_lineedit"];
    if (report.shown && report.changed) {
        const Range range = reportIntervalRange(page.productName, page.modelName);
        const std::optional<qint64> seconds = deviceSeconds(page, QStringLiteral("loraReportingInterval_lineedit"));
        if (!seconds || *seconds < range.low * 60 || *seconds > range.high * 60)
            return fail({"loraReportingInterval_lineedit"}, range.message);
    }

    if (page["channelChangePwd_cb"].checked) {
        // Unmarked, as the page has always done; each names its field.
        const QString oldEdit = QStringLiteral("channelOldPwd_lineedit");
        const QString newEdit = QStringLiteral("channelNewPwd_lineedit");
        const QString newPwd = page["channelNewPwd_lineedit"].text;
        // The old one counts as the login counts it (UTF-8 "abcdé" is six).
        if (!page.nfcMode && !SettingFields::enteredPasswordWhole(page["channelOldPwd_lineedit"].text))
            return {{}, trMain("Please enter a 6-character password."), oldEdit};
        if (newPwd != page["channelReNewPwd_lineedit"].text)
            return fail({}, trMain("New Password and Confirm Password do not match."));
        if (newPwd.size() != FieldRules::kPasswordLength)
            return {{}, trMain("Please enter a 6-character password."), newEdit};
        // Six characters the device keeps as its six bytes, and that the
        // password dialog and the login take back as typed; the old one is
        // the device's, entered as those dialogs enter it.
        if (!page.nfcMode) {
            const QString oldPwd = page["channelOldPwd_lineedit"].text;
            if (const std::optional<QString> refused = EditFields::refusal(SettingFields::HeldPasswordField, oldPwd))
                return {{}, *refused, oldEdit};
        }
        if (const std::optional<QString> refused = EditFields::refusal(SettingFields::PasswordField, newPwd))
            return {{}, *refused, newEdit};
        if (!FieldRules::passwordCharacters(newPwd))
            return {{}, trMain(FieldRules::passwordCharactersNotice()), newEdit};
    }

    const Failure calibration = checkCalibration(page);
    if (!calibration.passed())
        return calibration;

    for (const ThresholdWidgets &t : kThresholds) {
        if (!page[name("thresholdSetting", t.stem, "Data_frame")].shown)
            continue;
        const Failure f = checkThreshold(page, t);
        if (!f.passed())
            return f;
    }

    Failure f = checkTimes(page, "ContinueTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Continue Time: Valid Range\uff1a0-30."));
    if (f.passed())
        f = checkTimes(page, "LockTime_lineedit", QT_TRANSLATE_NOOP("korvenaMain", "Lock Time: Valid Range\uff1a0-30."));
    return f;
}

// ---- The settings map ----

namespace {

bool shownAndChecked(const PageState &page, const char *box)
{
    const WidgetState &w = page[box];
    return w.shown && w.checked;
}

// A temperature from the field in the unit shown, in tenths of a degree
// Celsius and Fahrenheit. The value typed goes in its own unit as typed
// (the write refuses a fraction of a tenth); the other unit is a conversion
// the device keeps in whole tenths, so it is the nearest one.
QPair<double, double> temperatureTenths(double x, int unit)
{
    if (unit == 0)
        return {x * 10, double(qRound64((x * 1.8 + 32) * 10))};
    return {double(qRound64(r4((x - 32) / 1.8 * 100) / 100 * 10)), x * 10};
}

// A calibration offset in tenths of either unit (no 32 term).
QPair<double, double> offsetTenths(double x, int unit)
{
    if (unit == 0)
        return {x * 10, double(qRound64(x * 10 * 1.8))};
    return {double(qRound64(r4(x / 1.8 * 100) / 100 * 10)), x * 10};
}

struct ThresholdMapRow {
    const char *stem;
    // The bound as stored: a text scaled by factor, or the text as typed (factor 0).
    double factor;
};

const ThresholdMapRow kThresholdMap[] = {
    {"Temp", -1}, {"Soil", 2},           {"Liquid", 100},   {"Distance", 1000},     {"PAR", 10},
    {"Co2", 0},   {"Conductivity", 0}, {"Pressure", 0}, {"Illumination", 0},
};

} // namespace

QVariantMap settingsMap(const PageState &page)
{
    QVariantMap m;
    const int unit = page["loraTempUnit_cbx"].value;
    auto num = [&page](const char *edit) { return number(page[edit].text); };

    m.insert("productpn", page.modelName);
    m.insert("oldPwd", page["channelOldPwd_lineedit"].text);
    m.insert("newPwd", page["channelNewPwd_lineedit"].text);
    m.insert("reNewPwd", page["channelNewPwd_lineedit"].text);
    m.insert("autoReport", page["intelligentReport_cb"].checked ? QStringLiteral("1") : QStringLiteral("0"));
    auto seconds = [&page](const QString &edit) {
        return deviceSeconds(page, edit).value_or(qint64(whole(page[edit].text)) * 60);
    };
    m.insert("reportingInterval", seconds(QStringLiteral("loraReportingInterval_lineedit")));
    m.insert("tempUint", unit);
    m.insert("screenAutoSleep", page["screenAutoSleep_cb"].checked);
    const bool tempHumi = shownAndChecked(page, "dataCollectionTempHumi_cb");
    m.insert("dataCollectionTemp", shownAndChecked(page, "dataCollectionTemp_cb") || tempHumi);
    m.insert("dataCollectionHumi", shownAndChecked(page, "dataCollectionHumi_cb") || tempHumi);
    m.insert("dataCollectionActivity", shownAndChecked(page, "dataCollectionActivity_cb"));
    m.insert("dataCollectionIllumi", shownAndChecked(page, "dataCollectionIllumi_cb"));
    m.insert("dataCollectionCo2", shownAndChecked(page, "dataCollectionCo2_cb"));
    m.insert("dataCollectionConductivity", shownAndChecked(page, "dataCollectionConductivity_cb"));
    m.insert("dataCollectionTVOC", shownAndChecked(page, "dataCollectionTVOC_cb"));
    m.insert("dataCollectionBarometric", shownAndChecked(page, "dataCollectionBarometric_cb"));

    const QPair<double, double> tempCal = offsetTenths(num("calibrationSettingTemp_lineedit"), unit);
    m.insert("calibrationTempEnable", shownAndChecked(page, "calibrationSettingTemp_cb"));
    m.insert("calibrationTempValue", tempCal.first);
    m.insert("calibrationTempValue2", tempCal.second);
    m.insert("calibrationHumiEnable", shownAndChecked(page, "calibrationSettingHumi_cb"));
    m.insert("calibrationHumiValue", num("calibrationSettingHumi_lineedit") * 2);
    struct TextRow {
        const char *key;
        const char *box;
        const char *edit;
    };
    const TextRow textRows[] = {
        {"calibrationIllumi", "calibrationSettingIllumi_cb", "calibrationSettingIllumi_lineedit"},
        {"calibrationCo2", "calibrationSettingCo2_cb", "calibrationSettingCo2_lineedit"},
        {"calibrationConductivity", "calibrationSettingConductivity_cb", "calibrationSettingConductivity_lineedit"},
        {"calibrationPressure", "calibrationSettingPressure_cb", "calibrationSettingPressure_lineedit"},
        {"calibrationTVOC", "calibrationSettingTvoc_cb", "calibrationSettingTVOC_lineedit"},
    };
    for (const TextRow &r : textRows) {
        m.insert(QLatin1String(r.key) + QLatin1String("Enable"), shownAndChecked(page, r.box));
        m.insert(QLatin1String(r.key) + QLatin1String("Value"), page[r.edit].text);
    }
    m.insert("calibrationBarometricEnable", shownAndChecked(page, "calibrationSettingBarometric_cb"));
    m.insert("calibrationBarometricValue", num("calibrationSettingBarometric_lineedit") * 10);

    // The abnormal-value filter of the first row shown; each factor undoes
    // the scaling the row's maximum label was shown with.
    struct AbnormalRow {
        const char *stem;
        double first;
        bool divide;
        double second;
    };
    const AbnormalRow abnormal[] = {
        {"Temp", 10, true, 100}, {"Soil", 2, true, 100},  {"Liquid", 100, true, 100},
        {"Distance", 100, true, 10}, {"PAR", 10, true, 100},
    };
    for (const AbnormalRow &r : abnormal) {
        if (!page[name("calibrationSetting", r.stem, "Abnormal_frame")].shown)
            continue;
        const double x = number(page[name("calibrationSetting", r.stem, "AbnormalMax_label")].text) * r.first;
        m.insert("abnormalEnable", page[name("calibrationSetting", r.stem, "Abnormal_cb")].checked);
        m.insert("abnormalRange", r.divide ? x / r.second : x * r.second);
        m.insert("abnormalValue", page[name("calibrationSetting", r.stem, "AbnormalValue_sb")].value);
        break;
    }

    m.insert("allowCalibration", page["loraAllowCalibration_cb"].checked ? QStringLiteral("1") : QStringLiteral("0"));
    // One box for both (a derived value: worker/writtenvalues.h).
    m.insert("humiCalibrationEnable", m.value("allowCalibration"));
    m.insert("tempCalibration", num("loraTempCaliVal_lineedit") * 10);
    m.insert("humiCalibration", page["loraHumiCaliVal_lineedit"].text);

    // The sensor calibration slot: the temperature row, then the first shown
    // of soil, liquid level, distance and PAR.
    if (page["calibrationSettingTemp_frame"].shown) {
        m.insert("calibrationSVEnable", page["calibrationSettingTemp_cb"].checked);
        m.insert("calibrationSVValue", tempCal.first);
        m.insert("calibrationSVValue2", tempCal.second);
    }
    struct SvRow {
        const char *stem;
        double factor;
    };
    for (const SvRow &r : {SvRow{"Soil", 2}, SvRow{"Liquid", 100}, SvRow{"Distance", 1000}, SvRow{"PAR", 10}}) {
        if (!page[name("calibrationSetting", r.stem, "_frame")].shown)
            continue;
        m.insert("calibrationSVEnable", page[name("calibrationSetting", r.stem, "_cb")].checked);
        m.insert("calibrationSVValue", number(page[name("calibrationSetting", r.stem, "_lineedit")].text) * r.factor);
        break;
    }

    // The one threshold rule: every shown frame writes it, the last one wins.
    for (const ThresholdMapRow &r : kThresholdMap) {
        if (!page[name("thresholdSetting", r.stem, "_frame")].shown)
            continue;
        const QString overText = page[name("threshold", r.stem, "Grater_lineedit")].text;
        const QString belowText = page[name("threshold", r.stem, "Less_lineedit")].text;
        const QString interval = name("threshold", r.stem, "CollectInterval_lineedit");
        m.insert("thresholdEnable", page[name("thresholdSetting", r.stem, "_cb")].checked);
        // A hidden collecting interval follows the reporting interval, on the
        // sensors that keep one (the RK44-D4 does not).
        // The interval shown goes as the seconds it shows, "4.5" as 270.
        if (page[interval].shown)
            m.insert("thresholdDataCollectInterval",
                     deviceSeconds(page, interval, Minutes::AnyExactSecond).value_or(seconds(interval)));
        else if (!SensorSettingsView::isD4(page.productName))
            m.insert("thresholdDataCollectInterval", seconds(QStringLiteral("loraReportingInterval_lineedit")));
        m.insert("thresholdContinue", page[name("threshold", r.stem, "ContinueTime_lineedit")].text);
        m.insert("thresholdLock", page[name("threshold", r.stem, "LockTime_lineedit")].text);
        if (r.factor < 0) {
            // A bound the user left as read is the sensor's own in both
            // units: its twin is computed only from a bound the user typed.
            auto tenths = [&](const char *edit, const QString &text, const QString &key) {
                const auto celsius = page.read.constFind(QStringLiteral("celsius/") + key);
                const auto twin = page.read.constFind(key + QLatin1Char('2'));
                if (!page[name("threshold", r.stem, edit)].changed && celsius != page.read.constEnd()
                    && twin != page.read.constEnd())
                    return qMakePair(double(celsius->units), double(twin->units));
                return temperatureTenths(number(text), unit);
            };
            const QPair<double, double> over = tenths("Grater_lineedit", overText, QStringLiteral("thresholdGreater"));
            const QPair<double, double> below = tenths("Less_lineedit", belowText, QStringLiteral("thresholdLess"));
            m.insert("thresholdGreater", over.first);
            m.insert("thresholdLess", below.first);
            m.insert("thresholdGreater2", over.second);
            m.insert("thresholdLess2", below.second);
            if (overText.isEmpty()) {
                m.insert("thresholdGreater", QString());
                m.insert("thresholdGreater2", QString());
            }
            if (belowText.isEmpty()) {
                m.insert("thresholdLess", QString());
                m.insert("thresholdLess2", QString());
            }
            continue;
        }
        auto stored = [&r](const QString &text) -> QVariant {
            if (text.isEmpty())
                return QString();
            return r.factor == 0 ? text : g6(number(text) * r.factor);
        };
        m.insert("thresholdGreater", stored(overText));
        m.insert("thresholdLess", stored(belowText));
    }

    // The Fahrenheit twins where no temperature row computed them: the
    // device's own, not zeros.
    for (const char *key : {"thresholdGreater2", "thresholdLess2"}) {
        const auto held = page.read.constFind(QLatin1String(key));
        if (!m.contains(QLatin1String(key)) && held != page.read.constEnd())
            m.insert(key, held->units);
    }

    int mode = 0;
    if (m.value("thresholdEnable").toBool()) {
        const QString g = m.value("thresholdGreater").toString();
        const QString l = m.value("thresholdLess").toString();
        if (g.isEmpty()) {
            mode = 1;
        } else if (l.isEmpty()) {
            mode = 2;
        } else if (g.toDouble() > l.toDouble()) {
            mode = 4;
        } else {
            mode = 3;
            // The device keeps this mode's bounds the other way round.
            const double g2 = m.value("thresholdGreater2").toString().toDouble();
            const double l2 = m.value("thresholdLess2").toString().toDouble();
            m.insert("thresholdGreater", l.toDouble());
            m.insert("thresholdLess", g.toDouble());
            m.insert("thresholdGreater2", l2);
            m.insert("thresholdLess2", g2);
        }
    }
    m.insert("thresholdMode", mode);

    // A bound left blank is one the rule's mode does not use (or the rule
    // is off): the device keeps what it held there, so that an edit of the
    // rule never turns an unused bound into 0. A blank bound makes any mode
    // but 3, so the device's own order is the request's.
    for (const char *key : {"thresholdGreater", "thresholdLess", "thresholdGreater2", "thresholdLess2"}) {
        const auto held = page.read.constFind(QStringLiteral("held/") + QLatin1String(key));
        const QVariant v = m.value(QLatin1String(key));
        if (held != page.read.constEnd() && v.userType() == QMetaType::QString && v.toString().isEmpty())
            m.insert(key, held->units);
    }

    m.insert("deviceName", page["loraDeviceType_cbx"].text.trimmed());
    m.insert("frequenceName", page[regionCombo].text.trimmed());
    m.insert("frequenceIndex", page[regionCombo].value);
    return m;
}

const QVector<ReadBaseline::Source> &sources()
{
    static const QVector<ReadBaseline::Source> rows = [] {
        QVector<ReadBaseline::Source> r;
        // Names of rows of one kind, per stem.
        auto each = [](std::initializer_list<const char *> stems, const char *prefix, const char *suffix) {
            QStringList names;
            for (const char *stem : stems)
                names << name(prefix, stem, suffix);
            return names;
        };
        const std::initializer_list<const char *> svStems = {"Temp", "Soil", "Liquid", "Distance", "PAR"};
        QStringList thresholdBoxes;
        QStringList bounds;
        QStringList intervals;
        QStringList continueTimes;
        QStringList lockTimes;
        for (const ThresholdWidgets &t : kThresholds) {
            thresholdBoxes << name("thresholdSetting", t.stem, "_cb");
            bounds << name("threshold", t.stem, "Grater_lineedit") << name("threshold", t.stem, "Less_lineedit");
            intervals << name("threshold", t.stem, "CollectInterval_lineedit");
            continueTimes << name("threshold", t.stem, "ContinueTime_lineedit");
            lockTimes << name("threshold", t.stem, "LockTime_lineedit");
        }
        r = {
            {"reportingInterval", {"loraReportingInterval_lineedit"}},
            {"autoReport", {"intelligentReport_cb"}},
            {"allowCalibration", {"loraAllowCalibration_cb"}},
            {"tempCalibration", {"loraTempCaliVal_lineedit"}},
            {"humiCalibration", {"loraHumiCaliVal_lineedit"}},
            {"screenAutoSleep", {"screenAutoSleep_cb"}},
            {"tempUint", {"loraTempUnit_cbx"}},
            {"dataCollectionTemp", {"dataCollectionTemp_cb", "dataCollectionTempHumi_cb"}},
            {"dataCollectionHumi", {"dataCollectionHumi_cb", "dataCollectionTempHumi_cb"}},
            {"dataCollectionActivity", {"dataCollectionActivity_cb"}},
            {"dataCollectionIllumi", {"dataCollectionIllumi_cb"}},
            {"dataCollectionCo2", {"dataCollectionCo2_cb"}},
            {"dataCollectionConductivity", {"dataCollectionConductivity_cb"}},
            {"dataCollectionTVOC", {"dataCollectionTVOC_cb"}},
            {"dataCollectionBarometric", {"dataCollectionBarometric_cb"}},
            {"calibrationTempEnable", {"calibrationSettingTemp_cb"}},
            {"calibrationTempValue", {"calibrationSettingTemp_lineedit"}},
            {"calibrationHumiEnable", {"calibrationSettingHumi_cb"}},
            {"calibrationHumiValue", {"calibrationSettingHumi_lineedit"}},
            {"calibrationIllumiEnable", {"calibrationSettingIllumi_cb"}},
            {"calibrationIllumiValue", {"calibrationSettingIllumi_lineedit"}},
            {"calibrationCo2Enable", {"calibrationSettingCo2_cb"}},
            {"calibrationCo2Value", {"calibrationSettingCo2_lineedit"}},
            {"calibrationConductivityEnable", {"calibrationSettingConductivity_cb"}},
            {"calibrationConductivityValue", {"calibrationSettingConductivity_lineedit"}},
            {"calibrationPressureEnable", {"calibrationSettingPressure_cb"}},
            {"calibrationPressureValue", {"calibrationSettingPressure_lineedit"}},
            {"calibrationTVOCEnable", {"calibrationSettingTvoc_cb"}},
            {"calibrationTVOCValue", {"calibrationSettingTVOC_lineedit"}},
            {"calibrationBarometricEnable", {"calibrationSettingBarometric_cb"}},
            {"calibrationBarometricValue", {"calibrationSettingBarometric_lineedit"}},
            {"calibrationSVEnable", each(svStems, "calibrationSetting", "_cb")},
            {"calibrationSVValue", each(svStems, "calibrationSetting", "_lineedit")},
            {"abnormalEnable", each(svStems, "calibrationSetting", "Abnormal_cb")},
            {"abnormalValue", each(svStems, "calibrationSetting", "AbnormalValue_sb")},
            {"thresholdEnable", thresholdBoxes},
            // The mode and the order of the bounds follow the bounds typed
            // and the switch.
            {"thresholdMode", thresholdBoxes + bounds},
            {"thresholdGreater", thresholdBoxes + bounds},
            {"thresholdLess", thresholdBoxes + bounds},
            {"thresholdDataCollectInterval", intervals},
            {"thresholdContinue", continueTimes},
            {"thresholdLock", lockTimes},
        };
        return r;
    }();
    return rows;
}

std::optional<IntervalTyping> typedInterval(const QString &edit, const QString &text, QString *why)
{
    const ThresholdWidgets *t = intervalRow(edit);
    if (!t)
        return std::nullopt;
    why->clear();
    // Digits, and at most one point among or after them.
    const int point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    const auto digits = [](const QString &part) {
        return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    if (!digits(whole) || !digits(fraction))
        return IntervalTyping::Refused;
    // On the way to a number: nothing yet, or a point with nothing after it.
    if (text.isEmpty() || (point >= 0 && fraction.isEmpty()))
        return IntervalTyping::Partial;
    const double minutes = text.toDouble();
    if (minutes > kMostIntervalMinutes) {
        // More digits only take it further out.
        *why = intervalRangeNotice(*t);
        return IntervalTyping::Refused;
    }
    if (point < 0) {
        // Whole minutes: under the least, more digits may still make it one.
        return minutes < t->minInterval ? IntervalTyping::Partial : IntervalTyping::Taken;
    }
    // Decimals typed after these keep it under the next whole minute, and
    // the least is a whole minute.
    if (minutes < t->minInterval) {
        *why = intervalRangeNotice(*t);
        return IntervalTyping::Refused;
    }
    // A whole second is a whole number of twentieths of a minute (60 s
    // over 3): at most two decimals, the second 0 or 5; no decimal added
    // makes one of a number that is not.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const bool wholeSeconds = fraction.size() < 2 || (fraction.size() == 2 && fraction.at(1) == QLatin1Char('5'));
    if (!wholeSeconds) {
        *why = intervalSecondsNotice(*t);
        return IntervalTyping::Refused;
    }
    return IntervalTyping::Taken;
}

std::optional<SensorLimits::Range> limitOf(const PageState &page, const QString &edit)
{
    const SensorLimits::Edit *e = SensorLimits::find(edit);
    if (!e || SensorLimits::field(*e).isText())
        return std::nullopt;
    const bool celsius = celsiusShown(page);
    if (edit == QLatin1String("loraReportingInterval_lineedit")) {
        const Range r = reportIntervalRange(page.productName, page.modelName);
        return SensorLimits::held(*e, r.low, r.high, celsius);
    }
    for (const CalibrationLimit &l : calibrationLimits(page.modelName)) {
        if (edit == QLatin1String(l.edit))
            return SensorLimits::held(*e, l.low, l.high, celsius);
    }
    for (const ThresholdWidgets &t : kThresholds) {
        if (edit == name("threshold", t.stem, "Grater_lineedit") || edit == name("threshold", t.stem, "Less_lineedit")) {
            const PairBounds b = pagePairBounds(page, t.stem);
            if (!b.message.isEmpty())
                return SensorLimits::held(*e, number(b.low), number(b.high), celsius);
        }
        if (edit == name("threshold", t.stem, "CollectInterval_lineedit"))
            return SensorLimits::held(*e, t.minInterval, 30, celsius);
        if (t.timeRanges
            && (edit == name("threshold", t.stem, "ContinueTime_lineedit") || edit == name("threshold", t.stem, "LockTime_lineedit")))
            return SensorLimits::held(*e, 0, 30, celsius);
    }
    return SensorLimits::held(*e, -1e300, 1e300, celsius);
}

QHash<QString, PageState::ReadValue> readValues(const GET_DEVICE_SETTING_INFO &record)
{
    const SensorSettingsView::Shown shown = SensorSettingsView::show(record);
    QHash<QString, PageState::ReadValue> read;
    read.insert(QStringLiteral("loraReportingInterval_lineedit"),
                {shown.reportMinutes, qint64(record.reportingInterval.toLongLong())});
    for (const ThresholdWidgets &t : kThresholds) {
        read.insert(name("threshold", t.stem, "CollectInterval_lineedit"),
                    {shown.collectInterval, qint64(record.thresholdDataCollectInterval.toLongLong())});
        const struct {
            const char *suffix;
            QString text;
        } times[] = {{"ContinueTime_lineedit", shown.rule.continueTime}, {"LockTime_lineedit", shown.rule.lockTime}};
        for (const auto &time : times) {
            const QString edit = name("threshold", t.stem, time.suffix);
            if (const SensorLimits::Edit *e = SensorLimits::find(edit)) {
                if (const std::optional<qint64> s = SensorLimits::units(*e, time.text, false))
                    read.insert(edit, {time.text, *s});
            }
        }
    }
    // The twins as the page orders the bounds (mode 3 keeps them the other
    // way round on the device).
    read.insert(QStringLiteral("thresholdGreater2"), {QString(), qint64(shown.rule.greater2.toLongLong())});
    read.insert(QStringLiteral("thresholdLess2"), {QString(), qint64(shown.rule.less2.toLongLong())});
    read.insert(QStringLiteral("celsius/thresholdGreater"), {QString(), qint64(shown.rule.greater.toLongLong())});
    read.insert(QStringLiteral("celsius/thresholdLess"), {QString(), qint64(shown.rule.less.toLongLong())});
    // The bounds as the device holds them, for a bound the save leaves blank.
    const struct {
        const char *key;
        const QString &held;
    } bounds[] = {
        {"held/thresholdGreater", record.threshold.greater},
        {"held/thresholdLess", record.threshold.less},
        {"held/thresholdGreater2", record.threshold.greater2},
        {"held/thresholdLess2", record.threshold.less2},
    };
    for (const auto &b : bounds) {
        bool ok = false;
        const qint64 units = b.held.trimmed().toLongLong(&ok);
        if (ok)
            read.insert(QLatin1String(b.key), {QString(), units});
    }
    return read;
}

QVariantMap exportCopy(const QVariantMap &settings)
{
    QVariantMap copy = settings;
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"})
        copy.insert(QLatin1String(key), QString());
    return copy;
}

} // namespace SensorSave
