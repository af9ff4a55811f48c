#pragma once

// The Device Settings page's reactions to clicks and edits, as data: the
// Status page value that mirrors each calibration row, which rows an
// unchecked data-collection box takes along, and the collect-interval and
// duration rows that the threshold rule shows and hides. Row indexes are
// those of the page's calibration lists (Temperature, Humidity, Illumination,
// CO2, Conductivity, TVOC, Barometric Pressure, Soil Moisture, Liquid Level,
// Distance / Level, PAR, Pressure).

#include <QString>
#include <QVector>

namespace SensorRules {

enum Quantity {
    Temperature, Humidity, Illumination, Co2, Conductivity, Tvoc, Barometric, Soil, Liquid, Distance, Par, Pressure,
    QuantityCount
};

// The Status page label that mirrors a calibration row's final value, and
// the unit that follows it (the temperature row takes the unit its own unit
// label shows, so unit is null there).
struct Mirror {
    const char *statusLabel;
    const char *unit;
};
const QVector<Mirror> &mirrors();

// The final value of a calibration row: the calibration value plus the
// current raw value.
QString finalValue(const QString &calibration, const QString &rawValue);
// What the Calibration button writes: the value that makes the final value 0.
QString zeroingCalibration(const QString &rawValue);

// A data-collection box and the calibration rows and threshold box it takes
// along when it is unchecked.
struct CollectionDependency {
    const char *box;
    const char *frame;
    QVector<int> calibrationRows;
    const char *thresholdBox;     // null: none
    const char *thresholdFrame;
};
const QVector<CollectionDependency> &collectionDependencies();

// The quantities that refuse a calibration while their collection is
// offered but off, in the order tested, with the collection frame and box
// that govern them (temperature and humidity are governed by the combined
// box when its frame is shown).
struct CalibrationGuard {
    int row;
    const char *frame;
    const char *box;
};
const QVector<CalibrationGuard> &calibrationGuards(bool combinedShown);

// The threshold boxes that refuse while their collection is offered but off,
// in the order tested.
struct ThresholdGuard {
    const char *collectionFrame;
    const char *collectionBox;
    const char *thresholdBox;
    const char *thresholdFrame;
};
const QVector<ThresholdGuard> &thresholdGuards();

// The collect-interval rows shown only on the SV800 and SV500.
extern const char *const svCollectIntervalFrames[7];
// The duration and lock-time rows hidden on every model, and those hidden on
// the SV500 as well.
extern const char *const hiddenDurationFrames[8];
extern const char *const sv500DurationFrames[2];

// The refusal of a calibration or threshold while its collection is off.
extern const char *const collectionFirstText;

} // namespace SensorRules
