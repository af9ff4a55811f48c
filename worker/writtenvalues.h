#pragma once

// The values a write sends that are neither typed by the user nor the
// device's own read back unchanged, each with why it is sent:
//
// - derived values: a value no row of the page shows on its own, which a
//   save computes from one the user edits (a Fahrenheit copy from its
//   Celsius value). It is computed only when the user changed the value it
//   comes from; otherwise it goes back as the device held it.
// - fixed values: what a write always sends, whatever the device held, or
//   (a switch) what it always sends for one state, whatever bytes the
//   device held for that state.
//
// Every other value a save or an export sends is the device's own as read
// (the pages' read baselines), or what the user changed.

#include <QString>
#include <QVector>

namespace WrittenValues {

struct Derived {
    int kind;            // the write's request kind (ACCESS_WRITE_...)
    const char *key;     // the request-map key that is derived
    const char *source;  // the key it is computed from
    const char *reason;
};
const QVector<Derived> &derived();
// The key a derived value of a request kind follows; null for a key that
// is not derived.
const char *sourceOf(int kind, const QString &key);

// A byte of a device record that a write always sets to the same value.
struct Fixed {
    const char *where;   // the record and the models that write it
    int offset;          // the byte's offset in the record
    int value;
    const char *reason;
};
// The fixed bytes of the sensor settings block that the plan of a sensor
// model (SensorSettings::planFor) writes.
QVector<Fixed> fixedSensorBytes(const QString &productpn);
// The channel definitions of the RK44-P4's serial tab: their decimal places
// (byte 5 of each definition).
Fixed nodeChannelDecimalPlaces();
// The RK44-D4's automatic report (a 16-bit switch, any non-zero value on):
// the bytes an on switch is written as, whatever non-zero value it held.
QVector<Fixed> autoReportOn();
// Every fixed value, for the record.
const QVector<Fixed> &fixed();

} // namespace WrittenValues
