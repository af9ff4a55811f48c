#pragma once

// The checks a command list passes before it is written to a controller.
// A command opened from a file was never typed into the editor, so at the
// point of sending it must pass what the editor's Save would have asked of
// it (its times, its thresholds and texts, no second command on the same
// trigger, no action twice, no restart on restart) and fit the connected
// model: a condition or action its editor does not offer, or a channel the
// device does not have, is refused. Opening a file stays lenient; the list
// is judged only when it is about to go out.

#include "core/deviceprofile.h"
#include "pages/commandeditor/core/editorsave.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace CommandCheck {

// What the connected device lets the editor offer.
struct Offered {
    QSet<int> conditions;
    QSet<int> actions;
    QStringList channels;          // the channel numbers of its Modbus channel list
    EditorSave::AnalogScale scale;
    // The controller's commands as last read (rows 0-7; empty before a
    // read). A value a command holds as the controller holds it there is
    // the controller's own: it goes back whatever the editor's ranges for
    // typed values say, as long as the controller can hold it.
    QVariantList held;
};
// The conditions and actions the editor's lists give for the profile (an
// action of either of its two action lists), the
// profile's analog scale, and the channels the editor's channel list holds.
Offered offeredBy(const DeviceProfile &profile, const QStringList &channels);

// The first command of the list that would be sent (marked "saveToDev", with
// a condition) and may not be: its row (0-7) and the reason, untranslated
// as the editor shows it. Row -1 when every command passes.
struct Refusal {
    int row = -1;
    QString message;
};
Refusal firstRefused(const QVariantList &list, const Offered &offered);

// The box's text for a refusal, naming the command as the editor's title
// does ("Command NO.1: ...").
QString refusalText(const Refusal &refusal);

} // namespace CommandCheck
