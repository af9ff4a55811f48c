#pragma once

// What the main window does with a connection phase report retConnect(ret, ok)
// of the worker, as data: the text and where it goes, the failure path, the
// first requests of a new connection. The window's slot only carries it out.
// Texts are source texts of the translation context "korvenaMain".

#include <QVector>

namespace ConnectPhases {

inline constexpr const char *kContext = "korvenaMain";

enum class Shown {
    Nothing,
    Label,     // serialStatus_label on the serial page
    Box,       // an "Attention" box (the serial page is not showing)
};

enum class LabelStyle {
    Keep,      // the label keeps the style it has
    Red,
};

struct Outcome {
    // Runs closeSerialPort() before anything is shown.
    bool closePort = false;
    const char *text = nullptr;
    Shown shown = Shown::Nothing;
    LabelStyle style = LabelStyle::Keep;
    // The action status to show (only "Success" here; the failure path shows "Fail").
    const char *actionStatus = nullptr;
    // deviceConnected afterwards: -1 unchanged, 0 false, 1 true.
    int connected = -1;
    // Request kinds to send, in order, each with an empty list.
    QVector<int> requests;
    // Clears the template hint labels (a tag was found).
    bool clearModelHints = false;
    // A power-on or power-off step finished: the window's power step runs.
    bool powerStep = false;
    // Hide the busy window, stop the refresh timers and show "Fail", after the text.
    bool failurePath = false;
    // The request that runs was stopped before anything reached the device,
    // and the text says why: its page adds no word of its own.
    bool requestRefused = false;
};

// nfc: the connection runs through the NFC reader. onSerialPage: the window
// shows its serial page, where texts go to the label instead of a box.
Outcome outcome(int phase, int ok, bool nfc, bool onSerialPage);

} // namespace ConnectPhases
