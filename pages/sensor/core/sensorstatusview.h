#pragma once

// What a sensor's status record shows, without a widget: the model name that
// joins product name and part number, the model row chosen by the keys found
// in it (which value rows of the Status page and which setting rows of the
// sensor settings form it shows), the readings with their units, the power
// and link texts, the HB sensors' power and display-mode rules, and the help
// text of the temperature unit. The page applies it to the widgets by name.

#include "worker/records.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace SensorStatusView {

// productName, "-", pn; no second "-" when pn begins with one. The model key
// the pages test and the configuration file carries.
QString modelName(const QString &productName, const QString &pn);

// The model as the window shows it: the name the device carries joined with
// its part number the same way, without a separator that nothing follows (a
// part number whose last group is empty, or none at all).
QString shownModelName(const QString &carriedName, const QString &pn);

// The Status page rows, the LoRaWAN page rows and the sensor settings form
// rows that every sensor record hides first.
extern const QStringList hiddenStatusFrames;
extern const QStringList hiddenFormFrames;
// Hidden on the LoRaWAN page and the Status page when a model row matched.
extern const QStringList matchedHiddenFrames;

// One row of the model table: the first key found in the model name selects
// it. Every row also shows channelMask_frame and loraReportingInterval_frame.
struct ModelRow {
    enum Display { NoDisplay, Hb400Display, Hb407Display };
    const char *key;
    QStringList statusFrames;   // main window rows shown (Status and LoRaWAN pages)
    QStringList formFrames;     // sensor settings form rows shown
    QStringList formHidden;     // sensor settings form rows hidden
    Display display = NoDisplay; // the HB power and display-mode rules
};
const QVector<ModelRow> &modelRows();
// The row of the first key found (case-sensitive substring), or null.
const ModelRow *modelRow(const QString &modelName);

// A reading label of the Status page, the record field it shows and the unit
// that follows it.
struct Reading {
    const char *label;
    QString GET_DEVICE_INFO::*field;
    const char *unit;
};
const QVector<Reading> &readings();

// The final-value labels of the calibration rows of the sensor settings form
// and the fields they show.
struct CalibrationReading {
    const char *label;
    QString GET_DEVICE_INFO::*field;
};
const QVector<CalibrationReading> &calibrationReadings();

// powerStatus read as a decimal integer is 1.
bool powered(const QString &powerStatus);

// A reading on the Status page: the text and its unit while powered ("error"
// keeps its unit too), "-" otherwise.
QString readingText(const QString &value, const QString &unit, bool powered);
// A calibration row's final value: the reading without unit while powered,
// empty when off or when the reading is "error".
QString calibrationValueText(const QString &value, bool powered);

// "5CF09B" and the serial number's 10 characters from index 1 (as far as
// they exist).
QString devEui(const QString &serialNumber);

// The temperature unit's help text (four lines).
QString unitTip(const QString &modelName);

// HB power rule: with OEM code "0001" or a firmware major number above 1 the
// power frames are shown; otherwise the sensor is shown as powered.
bool hbShowsPowerControl(const QString &oemVersion, const QString &swver);
// HB display-mode rule: firmware newer than 1.14.
bool hbHasDisplayModes(const QString &swver);
// The three display modes of an HB400 or HB407.
QStringList displayModeItems(ModelRow::Display display);

} // namespace SensorStatusView
