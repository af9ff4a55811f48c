/*
 * Turns one connection phase report into an Outcome that the caller carries out; nothing here
 * touches a window, a port or the worker. An ok of 0 means success and is settled in the first
 * switch, which returns before the failure switch is reached. In the failure switch the reader and
 * tag phases hand back an Outcome from a shared helper, while the others fill in the default one
 * and leave through the common end. No state is kept between calls.
 */
#include "core/connectphases.h"

#include "worker/records.h"

#include <QtGlobal>

namespace ConnectPhases {

namespace {

// Sets failurePath itself because its callers return straight away and skip the line at the end of
// outcome() that sets it for the other failures. The red style goes in even for a box.
Outcome onSerialPageOrBox(const char *text, bool onSerialPage)
{
    Outcome out;
    out.text = text;
    out.shown = onSerialPage ? Shown::Label : Shown::Box;
    out.style = LabelStyle::Red;
    out.failurePath = true;
    return out;
}

} // namespace

Outcome outcome(int phase, int ok, bool nfc, bool onSerialPage)
{
    Outcome out;
    if (ok == 0) {
        switch (phase) {
        case CONNECT_PORT:
            // Through the reader nothing is known until the tag answers.
            if (!nfc)
                out.actionStatus = "Success";
            break;
        case CONNECT_LOGIN:
            if (nfc) {
                out.requests = {ACCESS_READ_STATUS};
            } else {
                out.text = QT_TRANSLATE_NOOP("korvenaMain", " Serial port is connected.");
                out.shown = Shown::Label;
                out.connected = 1;
                // Identity and clock first: the status read relies on the
                // model the identity read stores in the worker.
                out.requests = {ACCESS_SYNC_TIME, ACCESS_READ_STATUS};
            }
            break;
        case CONNECT_NFC_TAG:
            out.clearModelHints = true;
            break;
        case CONNECT_NFC_READ:
            out.actionStatus = "Success";
            out.text = QT_TRANSLATE_NOOP("korvenaMain", " NFC is connected.");
            out.shown = Shown::Label;
            out.connected = 1;
            break;
        case CONNECT_POWER:
            out.powerStep = true;
            break;
        default:
            break;
        }
        return out;
    }

    switch (phase) {
    case CONNECT_PORT:
        out.text = QT_TRANSLATE_NOOP("korvenaMain", "This serial port failed to open!");
        out.shown = Shown::Label;
        out.style = LabelStyle::Red;
        break;
    case CONNECT_LOGIN:
        out.closePort = true;
        out.shown = Shown::Label;
        out.style = LabelStyle::Red;
        // The connection kind is tested before ok: over NFC even an ok of 1 asks for the tag, and
        // the password text is left to the serial port.
        if (nfc)
            out.text = QT_TRANSLATE_NOOP("korvenaMain", "Please Approach an Elvarona Sensor With NFC Tag");
        else if (ok == 1)
            out.text = QT_TRANSLATE_NOOP("korvenaMain", "The password is wrong. Please enter it again.");
        else
            out.text = QT_TRANSLATE_NOOP("korvenaMain",
                                         "Device failed to connected.Please ensure that the device is on.");
        break;
    case CONNECT_NFC_READER:
        // The assignment replaces the whole Outcome, so requestRefused has to be set after it.
        out = onSerialPageOrBox(QT_TRANSLATE_NOOP("korvenaMain", "Unable to idendify NFC card reader"),
                                onSerialPage);
        // Every operation on a sensor starts with the reader and the tag:
        // without them nothing reached the sensor.
        out.requestRefused = true;
        return out;
    case CONNECT_NFC_TAG:
        out = onSerialPageOrBox(
            QT_TRANSLATE_NOOP("korvenaMain", "Please put the NFC antenna close to the NFC reader."), onSerialPage);
        out.requestRefused = true;
        return out;
    case CONNECT_NFC_READ:
        // The label's text starts with a blank, the box's does not.
        out = onSerialPageOrBox(
            onSerialPage ? QT_TRANSLATE_NOOP("korvenaMain", " Failed to acquire device information, please try again.")
                         : QT_TRANSLATE_NOOP("korvenaMain", "Failed to acquire device information, please try again."),
            onSerialPage);
        // Overrides the -1 that would leave deviceConnected as it was.
        out.connected = 0;
        return out;
    case CONNECT_POWER:
        out.connected = 0;
        break;
    default:
        break;
    }
    out.failurePath = true;
    return out;
}

} // namespace ConnectPhases
