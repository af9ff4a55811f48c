/*
 * Builds two fixed lists of eight command maps each and turns a single map into lines of text.
 * command() puts the same frame around each condition and its actions; wire() runs a map through
 * CommandCodec::plan() and prints one line per request, in plan order. Two maps that store a
 * setting differently therefore compare equal when they lead to the same requests.
 */
#pragma once

// Command lists that cover every condition and action kind, as the editor
// leaves them (times as floats, codes as ints), and what a command map sends
// to a controller, request by request, for comparing lists by their effect.

#include "worker/commandcodec.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace CommandFixture {

// Actions left out stay in the map as empty maps under their keys. The units in outputmap are
// fixed, whatever times the actions carry.
inline QVariantMap command(const QVariantMap &condition, const QVariantMap &a1 = {}, const QVariantMap &a2 = {},
                           const QVariantMap &a3 = {})
{
    return {{"if_cbx", condition}, {"then1_cbx", a1}, {"then2_cbx", a2}, {"then3_cbx", a3},
            {"outputmap", QVariantMap{{"outputDelayUnit1", 2}, {"durationUnit1", 0}, {"durationUnit2", 1}}},
            {"saveToDev", true}, {"isOnlyRkp", false}};
}

// The editor keeps times as floats.
inline QVariant ms(double v)
{
    // A float holds whole numbers exactly up to 16777216, so the times used here, at most 4000000,
    // survive the conversion unchanged.
    return QVariant(float(v));
}

// Conditions 1 to 8 and every action kind. Actions stand in the order a read
// fills the slots (Output1, Output2, message, restart, alarm), so a read
// gives them back where they were.
inline QVariantList conditionsOneToEight()
{
    // The index of an action is numbered apart from that of a condition. Actions 4 and 5 carry a
    // level and may carry times, 2 carries its text in ussd, and 1, 3 and 6 have no further
    // fields.
    QVariantList a;
    a << command({{"index", 1}, {"timeisDay", 3}, {"timeisTime", "07:05"}, {"setLockTime", 0}},
                 {{"index", 4}, {"level", 0}, {"delay", ms(1500000)}, {"duration", ms(3600000)}, {"durationWF", 0},
                  {"high", ms(0)}, {"low", ms(0)}},
                 {{"index", 1}});
    a << command({{"index", 2}, {"setLockTime", 0}}, {{"index", 5}, {"level", 2}, {"duration", ms(2500)}},
                 {{"index", 6}}, {{"index", 3}});
    a << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", ms(5000)}, {"setLockTime", ms(1200000)},
                  {"inputContinueUnit", 0}, {"locktimeUnit", 2}},
                 {{"index", 2}, {"ussd", "@home"}});
    a << command({{"index", 4}, {"inputLevel", 1}, {"continueForSec", ms(1000000)}, {"setLockTime", ms(0)}},
                 {{"index", 4}, {"level", 3}, {"high", ms(200)}, {"low", ms(300)}});
    a << command({{"index", 5}, {"inputLevel", 3}, {"continueForSec", ms(0)}, {"setLockTime", ms(60000)}},
                 {{"index", 4}, {"level", 1}}, {{"index", 5}, {"level", 0}}, {{"index", 2}, {"ussd", "open, now"}});
    a << command({{"index", 6}, {"inputLevel", 4}, {"setLockTime", ms(1000000)}}, {{"index", 6}});
    a << command({{"index", 7}, {"ussd", "open, now"}, {"setLockTime", 0}}, {{"index", 3}});
    a << command({{"index", 8}, {"setLockTime", 0}}, {{"index", 5}, {"level", 1}, {"delay", ms(2000)}},
                 {{"index", 1}}, {{"index", 3}});
    return a;
}

// The analog and Modbus conditions, the two-input ones with other triggers,
// a slot never set and a deleted one.
inline QVariantList analogModbusAndEmpty()
{
    QVariantList b;
    // Thresholds come as text here and as integers in the first Modbus entry below. 20.5, 3.25 and
    // -12.75 are exact in binary, so rounding to a float does not change them.
    b << command({{"index", 9}, {"analogStatus", 2}, {"aboveValue", "20.5"}, {"belowValue", "3.25"},
                  {"continueForSecAnalog", ms(1500000)}, {"setLockTime", ms(2000000)}},
                 {{"index", 4}, {"level", 0}, {"duration", ms(4000000)}});
    b << command({{"index", 10}, {"analogStatus", 0}, {"aboveValue", "-12.75"}, {"belowValue", ""},
                  {"continueForSecAnalog", ms(0)}, {"setLockTime", ms(0)}},
                 {{"index", 2}, {"ussd", "@@double, and a comma"}});
    b << command({{"index", 11}, {"mudbusChannelStatus", "3"}, {"mudbusStatus", 4}, {"aboveValue", 2},
                  {"belowValue", 1}, {"continueForSecMudbus", ms(1234)}, {"setLockTime", ms(3000000)}},
                 {{"index", 5}, {"level", 3}});
    b << command({{"index", 11}, {"mudbusChannelStatus", "8"}, {"mudbusStatus", 0}, {"setLockTime", 0}},
                 {{"index", 3}});
    b << command({{"index", 5}, {"inputLevel", 0}, {"continueForSec", ms(1500000)}, {"setLockTime", ms(0)}},
                 {{"index", 1}});
    b << command({{"index", 6}, {"inputLevel", 3}, {"setLockTime", ms(0)}}, {{"index", 4}, {"level", 0}},
                 {{"index", 5}, {"level", 1}, {"delay", ms(1000000)}});
    b << QVariantMap();                     // never set
    // Differs from the slot above by still holding saveToDev, so a test for an empty map does not
    // catch it.
    b << QVariantMap{{"saveToDev", true}};  // deleted
    return b;
}

// What a command map sends to a controller, request by request.
inline QStringList wire(const QVariantMap &map)
{
    using CommandCodec::Request;
    QStringList out;
    for (const Request &r : CommandCodec::plan(map)) {
        // There is no default: a request of a kind without a case adds no line, so a comparison
        // would not see it.
        switch (r.kind) {
        case Request::Time:
            // No zero padding: hour 7, minute 5 and weekday 3 give "time 7:5 day 3".
            out << QStringLiteral("time %1:%2 day %3").arg(r.time.hour).arg(r.time.minute).arg(r.time.weekday);
            break;
        case Request::Input:
            out << QStringLiteral("input%1 trigger %2 for %3 lock %4")
                       .arg(r.number).arg(r.input.level).arg(r.input.continueFor).arg(r.input.lockTime);
            break;
        case Request::TriggerText:
            // Latin-1 maps each byte to one character, so texts that differ in a byte differ here
            // too.
            out << "trigger " + QString::fromLatin1(r.text);
            break;
        case Request::Analog:
            // arg() prints a double with six significant digits: 20.5 stays 20.5, but 1234567
            // would become 1.23457e+06, and values that differ only beyond that look alike.
            out << QStringLiteral("analog%1 %2 for %3 lock %4 %5 %6")
                       .arg(r.number).arg(r.analog.status).arg(r.analog.continueFor).arg(r.analog.lockTime)
                       .arg(double(r.analog.above)).arg(double(r.analog.below));
            break;
        case Request::Modbus:
            out << QStringLiteral("modbus%1 %2 for %3 lock %4 %5 %6")
                       .arg(r.number).arg(r.modbus.status).arg(r.modbus.continueFor).arg(r.modbus.lockTime)
                       .arg(double(r.modbus.above)).arg(double(r.modbus.below));
            break;
        case Request::Output:
            out << QStringLiteral("output%1 level %2 delay %3 duration %4 low %5 high %6")
                       .arg(r.number).arg(r.output.level).arg(r.output.delay).arg(r.output.duration)
                       .arg(r.output.low).arg(r.output.high);
            break;
        case Request::MessageText:
            out << "message " + QString::fromLatin1(r.text);
            break;
        case Request::Head:
            // The masks are in hexadecimal without a prefix, the enable value in decimal: a mask
            // of 26 prints as 1a.
            out << QStringLiteral("head %1 all %2 any %3 actions %4")
                       .arg(r.head.enable).arg(r.head.allMask, 0, 16).arg(r.head.anyMask, 0, 16)
                       .arg(r.head.actionMask, 0, 16);
            break;
        }
    }
    return out;
}

} // namespace CommandFixture
