/*
 * Supplies the fixed list of widget names and the lookup by name behind the snapshot's read
 * accessors. The two are independent: at() never consults the list, so a name missing from the
 * snapshot yields defaults, not an error.
 */
#include "pages/commandeditor/core/editorsnapshot.h"

const QStringList &EditorSnapshot::fieldNames()
{
    static const QStringList names = [] {
        // The literals join into one string, so each piece but the last needs its trailing space,
        // or two names would fuse.
        QStringList list = QString::fromLatin1(
                               "if_cbx timeisDay_cbx timeisTime_tde inputLevel_cbx continuedSec_lineedit "
                               "continueTime_cbx setLockouTime_cb lockouttime_lineedit setLockoutTime_cbx "
                               "ifContain_textedit analogStatus_cbx aboveMa_lineedit withMa1_lineedit "
                               "withMa2_lineedit continuedSecAnalog_lineedit continueTimeAnalog_cbx "
                               "setLockouTimeAnalog_cb lockouttimeAnalog_lineedit setLockoutTimeAnalog_cbx "
                               "mudbusChannelStatus_cbx mudbusStatus_cbx mudbusAboveMa_lineedit "
                               "mudbusWithMa1_lineedit mudbusWithMa2_lineedit continuedSecMudbus_lineedit "
                               "continueTimeMudbus_cbx setLockouTimeMudbus_cb lockouttimeMudbus_lineedit "
                               "setLockoutTimeMudbus_cbx")
                               .split(QLatin1Char(' '));
        for (int k = 1; k <= 3; ++k) {
            // Names come out row by row; with k = 2, "then%1_cbx" becomes "then2_cbx".
            for (const char *stem : {"then%1_cbx", "level%1_cbx", "thenContent%1_textedit", "delayTimeSec%1_lineedit",
                                     "delayTimeSec%1_cbx", "durationSec%1_lineedit", "durationSec%1_cbx",
                                     "highLevelSec%1_lineedit", "highLevelSec%1_cbx", "lowLevelSec%1_lineedit",
                                     "lowLevelSec%1_cbx", "durationWaveform%1_lineedit"})
                list << QString::fromLatin1(stem).arg(k);
        }
        return list;
    }();
    return names;
}

const FieldState &EditorSnapshot::at(const QString &name) const
{
    // Static because at() returns a reference, which must outlive the call; its index is -1.
    static const FieldState absent;
    // constFind adds nothing on a miss, whereas operator[] inserts a default entry.
    const auto it = fields.constFind(name);
    return it == fields.constEnd() ? absent : it.value();
}
