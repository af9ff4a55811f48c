#pragma once

// The General page's display, without widgets: which frames each cloud mode
// shows, what a record's mode does to the certificate rows, and how record
// texts are shown.

#include <QString>
#include <QStringList>

namespace GeneralDisplay {

// The frames that every mode change hides first.
const QStringList &modeFrames();
// The frames the mode then shows (none for 0, 8 and unknown modes).
QStringList shownForMode(int mode);

// What a shown record's mode does to the AWS and TLS file frames.
enum CertificateFrames {
    FramesUnchanged,   // mode 0, and modes the page does not show
    BothDisabled,      // TCP, UDP, the maker's cloud, Aliyun
    AwsEnabled,        // AWS: the AWS rows on, the TLS rows off
    TlsEnabled,        // MQTT: the TLS rows on, the AWS rows off
};
CertificateFrames certificateFramesForRecord(int mode);
// The record's mode is one the page shows (0, 2 to 7).
bool shownMode(int mode);

// What a mode combo shows for a device's mode it does not list: the mode's
// name where the program knows one, with its number ("Aliyun (7)"), else
// the number alone. The mode is kept, not replaced by a listed one.
QString unlistedModeText(int mode);

// A number field of the record as shown: its decimal value, "0" when it is
// not a number.
QString numberText(const QString &text);

// A server link label's look: green for exactly "Connected", else red.
QString linkStatusStyle(const QString &text);

} // namespace GeneralDisplay
