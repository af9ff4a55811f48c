#pragma once

// A model of a device on a line that may repeat its answers, played through
// the link's judge of frames as the link and the worker play it: each
// operation begins with its login; a value is asked once on a line that
// never repeated, and until two answers in a row agree on one that has; a
// page's save first reads what it will replace and compares it with what
// the page read, and reads back every SET; before an operation writes and
// before it shows what it read, a line that repeats is put in step (two
// keep-alives) and its strays weighed. The device knows its own answers: it
// holds its values (and now and then changes one on its own, as its keys or
// another program would), takes or refuses each SET, and answers in turn,
// each request its lateness late (constant, varying request to request, or
// now and then late); each answer may come again 0 to repeatMaxMs later, as
// a bridge that repeats frames sends it. Frames are whole on the line, in
// the order they come.
//
// What is checked is what the program promises of a line that repeats: a
// save that ends without a box had every SET taken where its value reads
// back; no save writes back as unedited a value the device did not hold
// when the save began; and a read shows a value that is not the device's
// only where it ended before the line's first stray (those are counted).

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
    int changePercent = 5;    // operations before which the device changes a value on its own
    int operations = 100;     // after the connection's login and status read
    // Each frame, request and outcome told on stderr (to look into a finding).
    bool trace = false;
};

struct Tally {
    long long operations = 0;
    long long requests = 0;   // of the operations, what the link adds apart
    long long added = 0;      // requests the link added: asks again, checks, read-backs, keep-alives
    long long certain = 0;    // ended without a box
    long long boxes = 0;      // ended with a box
    long long cannotTell = 0; // ... that said the line could not tell
    long long refusedChanged = 0;   // saves refused: the device held another value than the page read
    // Values a read showed that were not the device's:
    long long shownEarly = 0;  // the read ended before the line's first stray
    long long wrongValue = 0;  // it ended after
    // A save that ended without a box, a SET of it refused by the device.
    long long falseTaken = 0;
    // A SET taken whose data was the page's read, unedited, over another
    // value the device held when the save began.
    long long lostUpdate = 0;
    // A box named a setting the device took.
    long long wrongName = 0;

    long long violations() const { return wrongValue + falseTaken + lostUpdate; }
    void add(const Tally &t);
};

Tally run(const Setup &setup);
// A setup from a fuzz input: its first bytes pick the seed, the lateness,
// the repeats, the refusals, the device's own changes and the length of
// the connection.
Setup fromBytes(const uint8_t *data, size_t size);
QString describe(const Setup &setup);

} // namespace JudgeModel
