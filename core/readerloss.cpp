/*
 * Picks, from the kind of a request and how far its message got, the sentence that tells the user
 * what became of the sensor when the reader was lost. outcome() looks the sentence up in a fixed
 * table and hands back source text; boxText() puts the cause before it and translates both, and
 * footerText() gives the short status beside it. Nothing here keeps state, so the calls can come
 * in any order.
 */
#include "core/readerloss.h"

#include "core/errorreports.h"
#include "worker/records.h"

#include <QCoreApplication>

namespace ReaderLoss {

namespace {

// One request kind with a sentence for each value of SensorHad. The rows are filled by position,
// so a field moved here without moving the texts in kRows would tell the user the wrong outcome
// and still compile.
struct Row {
    int kind;
    const char *nothingReached;
    const char *mayHaveActed;
    const char *answered;
    const char *untold;
};

// Every request over the reader that changes the sensor. The LoRaWAN
// request is the Apply that writes the edited image back.
const Row kRows[] = {
    {ACCESS_WRITE_SENSOR_SETTINGS, QT_TRANSLATE_NOOP("korvenaMain", "Nothing was written to the sensor."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor had the whole settings but did not answer: it may hold them. "
                                      "Connect again and read the sensor to see what it holds."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor answered the write: it holds the settings."),
     QT_TRANSLATE_NOOP("korvenaMain", "The settings were on their way to the sensor as the reader went: whether "
                                      "it took them cannot be told. Connect again and read the sensor to see what "
                                      "it holds.")},
    {ACCESS_WRITE_LORAWAN, QT_TRANSLATE_NOOP("korvenaMain", "Nothing was written to the sensor."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor had the whole settings but did not answer: it may hold them. "
                                      "Connect again and read the sensor to see what it holds."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor answered the write: it holds the settings."),
     QT_TRANSLATE_NOOP("korvenaMain", "The settings were on their way to the sensor as the reader went: whether "
                                      "it took them cannot be told. Connect again and read the sensor to see what "
                                      "it holds.")},
    {ACCESS_FACTORY_RESET, QT_TRANSLATE_NOOP("korvenaMain", "The sensor was not reset."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor had the reset command but did not answer: it may have been "
                                      "reset. Connect again and read the sensor to see what it holds."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor answered the reset: it was reset."),
     QT_TRANSLATE_NOOP("korvenaMain", "The reset command was on its way to the sensor as the reader went: "
                                      "whether it was reset cannot be told. Connect again and read the sensor to "
                                      "see what it holds.")},
    {ACCESS_UPGRADE, QT_TRANSLATE_NOOP("korvenaMain", "The sensor was not upgraded."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor had the image but did not answer: it may be upgrading. "
                                      "Connect again and read the sensor to see its version."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor answered the image: it is upgrading. Connect again once it has "
                                      "restarted and read the sensor to see its version."),
     QT_TRANSLATE_NOOP("korvenaMain", "The image was on its way to the sensor as the reader went: whether it is "
                                      "upgrading cannot be told. Connect again and read the sensor to see its "
                                      "version.")},
    {ACCESS_POWER, QT_TRANSLATE_NOOP("korvenaMain", "The sensor was not switched on or off."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor had the switch command but did not answer: it may have "
                                      "switched. Connect again and read the sensor to see its state."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor answered the switch: its power was switched."),
     QT_TRANSLATE_NOOP("korvenaMain", "The switch command was on its way to the sensor as the reader went: "
                                      "whether its power was switched cannot be told. Connect again and read the "
                                      "sensor to see whether it is on or off.")},
    {ACCESS_SYNC_TIME, QT_TRANSLATE_NOOP("korvenaMain", "The sensor's clock was not set."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor had the time but did not answer: its clock may have been set."),
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor answered the clock setting: its clock was set."),
     QT_TRANSLATE_NOOP("korvenaMain", "The time was on its way to the sensor as the reader went: whether its "
                                      "clock was set cannot be told. Connect again and read the sensor to see its "
                                      "time.")},
};

} // namespace

// Finds the row by a linear search on kind. The text is a string literal, so the pointer stays
// valid and nobody frees it, but it is still untranslated: QT_TRANSLATE_NOOP only marks it for the
// translation files.
const char *outcome(int kind, SensorHad had)
{
    for (const Row &row : kRows) {
        if (row.kind != kind)
            continue;
        // Without a default, a compiler that checks enum switches can point out a SensorHad value
        // added without a sentence.
        switch (had) {
        case SensorHad::Nothing:
            return row.nothingReached;
        case SensorHad::WholeUnanswered:
            return row.mayHaveActed;
        case SensorHad::Answered:
            return row.answered;
        case SensorHad::Untold:
            return row.untold;
        }
    }
    // A kind without a row ends here; a new request that changes the sensor needs a row, or its
    // loss yields an empty box text.
    return nullptr;
}

// Translates on each call, so the text follows the language installed at that moment.
// ACCESS_FACTORY_RESET with SensorHad::Nothing gives, untranslated, "The connection to the NFC
// reader was lost. The sensor was not reset."
QString boxText(int kind, SensorHad had)
{
    const char *said = outcome(kind, had);
    if (!said)
        return QString();
    // The context must be the one the texts were marked with, or the lookup finds nothing and the
    // source text is shown.
    return QCoreApplication::translate("korvenaMain", kCauseText) + QLatin1Char(' ')
           + QCoreApplication::translate("korvenaMain", said);
}

// Takes no kind, so it returns a status even where boxText() is empty; whether there is anything
// to report has to be decided from the box.
const char *footerText(SensorHad had)
{
    // Only a sensor that answered is known to have acted; the rest failed
    // as far as the window can tell, as its box says.
    return had == SensorHad::Answered ? "Success" : ErrorReports::kFailedStatus;
}

} // namespace ReaderLoss
