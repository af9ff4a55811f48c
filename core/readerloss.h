#pragma once

// What a request over the NFC reader meant for the sensor when the reader
// went away during it, as data: the window says it once, beside the serial
// page's notice, in place of the failure the lost reader caused (a tag out
// of reach, a refused write), which never reaches it. Texts are source texts
// of the translation context "korvenaMain".

#include <QString>

namespace ReaderLoss {

// The cause, said first.
inline constexpr const char *kCauseText = "The connection to the NFC reader was lost.";

// The outcome for the sensor of a request of the kind whose reader went:
// nothing reached it, or (writeUnanswered) a message went to it whole and
// its answer never came, so that it may have acted on it. Null for a request
// that changes nothing on the sensor (a read, a check).
const char *outcome(int kind, bool writeUnanswered);

// The box: the cause and the outcome, translated; empty where outcome() is null.
QString boxText(int kind, bool writeUnanswered);

} // namespace ReaderLoss
