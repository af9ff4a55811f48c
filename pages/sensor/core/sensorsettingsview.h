#pragma once

// A sensor settings record as the Device Settings page shows it, without a
// widget: the report interval in whole minutes, the collection, calibration,
// abnormal-value and threshold rows with their scaled numbers, the
// temperature bounds in either unit and the RK44-D4's own values. The rows
// name their widgets; the page fills them in the rows' order.

#include "worker/records.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace SensorSettingsView {

// The RK44-D4, by the product-name table (a sensor whose name holds "D4" is
// a sensor), shows the D4 values instead of the sensor rows.
bool isD4(const QString &productName);
// Models with a screen or combined collection: the screen box and the marks
// of the Status page's values follow the record.
bool hasDisplayKey(const QString &modelName);

// A data-collection box, its record field and the Status page value it marks.
struct CollectionRow {
    const char *box;
    QString GET_DEVICE_SETTING_INFO::*field;
    const char *statusLabel;
};
const QVector<CollectionRow> &collectionRows();

// A calibration row, in the order the record is shown.
struct CalibrationRow {
    CALIBRATION_ITEM GET_DEVICE_SETTING_INFO::*item;
    const char *box;
    const char *dataFrame;
    const char *edit;
    const char *finalLabel;
    const char *rawLabel;
};
const QVector<CalibrationRow> &calibrationRows();

// An abnormal-value filter row: the one filter record shown in each, its
// range scaled by first times and then second (times or divided).
struct AbnormalRow {
    const char *box;
    const char *dataFrame;
    const char *maxLabel;
    const char *spin;
    double first;
    bool divide;
    double second;
};
const QVector<AbnormalRow> &abnormalRows();

// A threshold row of the one threshold rule; bounds are shown times factor
// (or divided by it).
struct ThresholdRow {
    const char *box;
    const char *dataFrame;
    const char *over;
    const char *below;
    const char *interval;
    const char *duration;
    const char *lock;
    bool divide;
    double factor;
};
// The nine rows that follow the rule's enable (every quantity but temperature).
const QVector<ThresholdRow> &thresholdRows();
// The temperature row, which follows the rule's mode.
const ThresholdRow &temperatureRow();

// What one record shows.
struct Shown {
    QString reportMinutes;            // loraReportingInterval_lineedit
    THRESHOLD_RULE rule;              // with the bounds exchanged for mode 3
    int mode = 0;

    // Sensor rows.
    QVector<bool> collected;          // collectionRows() order
    bool tempHumiCollected = false;   // dataCollectionTempHumi_cb
    bool screenAutoSleep = false;
    QVector<bool> calibrationEnabled; // calibrationRows() order
    QStringList calibrationValues;    // as delivered
    bool abnormalEnabled = false;
    QStringList abnormalMax;          // abnormalRows() order
    int abnormalValue = 0;
    bool thresholdEnabled = false;    // the nine rows
    QStringList over, below;          // thresholdRows() order, empty where the mode leaves a bound out
    QString collectInterval;          // minutes, exactly
    int tempUnit = 0;
    double calibrationC = 0;          // the temperature calibration in either unit
    double calibrationF = 0;

    // Temperature row (every model).
    bool temperatureChecked = false;

    // RK44-D4 values.
    bool autoReport = false;
    bool allowCalibration = false;
    QString d4TempCalibration;        // tenths of a degree as degrees
    QString d4HumiCalibration;        // as delivered
};
Shown show(const GET_DEVICE_SETTING_INFO &record);

// The temperature bounds for the unit shown (index 0 Celsius), the over bound
// first; a bound the mode leaves out, or one that shows as "999.9", is empty.
QStringList temperatureBounds(const Shown &shown, int unitIndex);

// A calibration row's current raw value: the final value less the
// calibration value.
QString rawValue(const QString &finalValue, const QString &calibration);

} // namespace SensorSettingsView
