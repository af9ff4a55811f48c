#pragma once

// A model of a device on a line that may repeat its answers, played through
// the link's judge of frames as the link plays it: each operation begins,
// each request is announced, sent and read for its answer (the line let
// fall quiet first where the link does), the operation's doubtful answers
// are asked again before it writes and at its end, and the line is watched
// once after its last request. The device knows its own answers: it holds
// its values, takes or refuses each SET, and answers in turn, each request
// its lateness late (constant, or varying request to request); each answer
// may come again 0 to repeatMaxMs later, as a bridge that repeats frames
// sends it. Frames are whole on the line, in the order they come.
//
// What is checked is the one promise of the judge: an operation that ends
// without doubt (no box) took every request's own answer; a box that names
// a setting names one the device did not take. The tally counts the rest.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace JudgeModel {

enum class Lateness {
    Constant,   // every answer lateMs late
    Varying,    // each answer 0 to lateMs late, at random
    Spiky,      // prompt, and now and then one answer lateMs late
};

struct Setup {
    uint32_t seed = 1;
    Lateness lateness = Lateness::Constant;
    int lateMs = 0;
    int repeatPercent = 30;   // answers that come again
    int repeatMaxMs = 500;    // how late a copy comes at most
    int refusePercent = 10;   // SETs the device refuses
    int operations = 100;     // after the connection's login and status read
    // Each frame, request and outcome told on stderr (to look into a finding).
    bool trace = false;
};

struct Tally {
    long long operations = 0;
    long long requests = 0;   // of the operations, checks apart
    long long checks = 0;     // requests that asked again
    long long certain = 0;    // ended without a box
    long long boxes = 0;      // ended with a box
    long long settingsNamed = 0;
    // Ended without doubt, and took another request's answer:
    long long wrongValue = 0;   // a GET of a value a check covers
    long long wrongLive = 0;    // a GET of a live value, which only the watch covers
    long long falseTaken = 0;   // a SET the device refused, told "taken"
    // A box named a setting the device took.
    long long wrongName = 0;
    // Own answers that came later than the judge's turnaround at their request.
    long long lateOwn = 0;

    long long violations() const { return wrongValue + wrongLive + falseTaken + wrongName; }
    void add(const Tally &t);
};

Tally run(const Setup &setup);
// A setup from a fuzz input: its first bytes pick the seed, the lateness,
// the repeats and the refusals.
Setup fromBytes(const uint8_t *data, size_t size);
QString describe(const Setup &setup);

} // namespace JudgeModel
