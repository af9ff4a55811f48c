#pragma once

// Named faults a simulated device can be told to show, each optionally
// limited to some requests and to a number of occurrences.
//
// Text form (command line and tests alike):  name[=value][@request][+skip][*count]
//   request: any (default), login, get, set, get:ID, set:ID, keepalive,
//            reset, reboot, image; refuse-get, refuse-set and ignore-set take
//            a bare ID.
//   skip:    how many matching requests pass untouched before the fault
//            shows, so the Nth of a repeated request can be failed.
//   count:   how many matching requests show the fault; then it is gone.

#include <QString>
#include <QStringList>

struct SimFault {
    enum Kind {
        RefuseLogin,   // login answered "wrong password"
        RefuseGet,     // GET answered with result 1
        RefuseSet,     // SET answered with result 1
        Silent,        // no answer
        SplitReply,    // the answer in two writes, value = gap in ms
        ConcatReplies, // the answer twice in one write
        HoldReply,     // the answer held back and sent with the next one, one write
        StrayByte,     // one extra byte after the answer, same write
        ReplyF6,       // a 0xF6 frame instead of the answer
        Slow,          // the answer value ms late
        Garbage,       // noise bytes before the answer, same write
        Vanish,        // the line closes instead of answering; back after value ms (0: stays away)
        ReplyKind,     // the request not handled; a frame of type value (one 0 byte) in place of its answer
        Repeat,        // the answer sent again, value ms of silence after it (a bridge that repeats a frame)
        ReplyLength,   // a GET's answer cut or padded with zero bytes to value bytes (0: an empty answer)
        Wander,        // the answer 0 to value ms late, at random from one request to the next
        PowerOff,      // from the matching request on, nothing answered at all until the faults are cleared
        IgnoreSet,     // SET answered with result 0, the value held before kept
        OwnForm,       // SET taken and kept in the device's own form: a text without its trailing
                       // blanks, a float's NaN in one form and -0.0 as 0.0
    };

    Kind kind = Silent;
    int requestType = -1;  // frame type the fault is limited to, -1 any
    int paramId = -1;      // parameter id for GET/SET, -1 any
    int value = 0;
    int remaining = -1;    // -1: for ever
    int skip = 0;          // matching requests still to let pass
    QString text;

    bool matches(quint8 type, int id) const;
    static bool parse(const QString &text, SimFault *fault, QString *error);
    // One line per fault for --help.
    static QStringList help();
};
