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

// What the sensor had of the request's write message when the reader went.
enum class SensorHad {
    Nothing,           // nothing reached it
    WholeUnanswered,   // the message went whole and its answer never came: it may have acted on it
    Answered,          // it answered the message: it acted on it
    Untold,            // the message's last block was on its way to the tag: whether it arrived cannot be told
};

// The outcome for the sensor of a request of the kind whose reader went.
// Null for a request that changes nothing on the sensor (a read, a check).
const char *outcome(int kind, SensorHad had);

// The box: the cause and the outcome, translated; empty where outcome() is null.
QString boxText(int kind, SensorHad had);

// What the footer says beside that box (untranslated, context
// "korvenaMain"): "Success" where the sensor answered the message (it acted
// on it), "Failed" otherwise.
const char *footerText(SensorHad had);

} // namespace ReaderLoss
