/*
 * Checks a snapshot of the command editor, turns it into the command map that is saved, and writes
 * the sentence that describes it. checkFields has to come before buildCommand, because the build
 * reads a value it cannot use as 0 and reports nothing. checkCommand then takes the built map and
 * compares it with the commands already in the list. Times pass through EditorFields::milliseconds
 * in both the check and the build, so the value that was accepted is the value that is stored. The
 * functions find fields by widget object name and keep no state between calls.
 */
#include "pages/commandeditor/core/editorsave.h"

#include "pages/commandeditor/core/editorfields.h"
#include "pages/commandeditor/core/editorlists.h"
#include "core/shellformat.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <climits>
#include <limits>
#include <optional>

using namespace EditorLists;

namespace EditorSave {

namespace {

// These are free functions without a class to supply a translation context, so the context is
// named here. The source text is the lookup key and has to match the translation files.
QString tr(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

// The three action rows use the same widget names apart from the row number: "then%1_cbx" with row
// 2 is "then2_cbx".
QString slotName(const char *stem, int row)
{
    return QString::fromLatin1(stem).arg(row);
}

// A figure as the user reads it back: no exponent, no trailing zeros.
QString figureText(double figure)
{
    // Six decimals are enough for the five a minute's figure can need. The fixed format also
    // guarantees a decimal point, so the loop below stops there and cannot eat the zeros of a
    // whole number: 100 goes from "100.000000" to "100." to "100".
    QString text = QString::number(figure, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// The figure of a time field, 0 when it holds none.
double figureOf(const EditorSnapshot &editor, const QString &field)
{
    double figure = 0;
    // Text that is no figure counts as 0 here, so a caller cannot tell the two apart. That suits
    // the uses below, where 0 means that there is no hold time or nothing to mention.
    return readFigure(editor.text(field), &figure) ? figure : 0.0;
}

// The whole milliseconds of a time field in its unit combo's unit: what
// Save's check took of it (a text that is none is 0, which the check never
// lets through).
QVariant timeValue(const EditorSnapshot &editor, const QString &field, const QString &unit)
{
    // The unit combo carries its length in milliseconds as item data, 1000 for seconds.
    const qint64 factor = editor.at(unit).data.toLongLong();
    const EditorFields::Field *row = EditorFields::find(field);
    const FieldState &state = editor.at(field);
    // The edited flag picks the conversion: a typed figure must come to whole milliseconds
    // exactly, while a stored one shown unchanged is rounded back to the milliseconds it was shown
    // for. checkFields passes the same flag, and the two must agree or Save could store 0 for a
    // time it had accepted.
    const std::optional<qint64> ms =
        row ? EditorFields::milliseconds(*row, state.text, factor, state.edited) : std::optional<qint64>();
    // Kept as a double in the map. Whole milliseconds are exact in a double up to 2^53, so 1.5 in
    // seconds is stored as exactly 1500.
    return double(ms.value_or(0));
}

int unitIndexOf(const EditorSnapshot &editor, const QString &unit)
{
    // A combo without a current item has a negative index in Qt; the map then gets 0, the first
    // unit, so that it holds a valid position.
    return qMax(0, editor.index(unit));
}

// A threshold as the device's float; an empty text is none.
bool readThreshold(const EditorSnapshot &editor, const QString &field, float *value)
{
    const QString text = editor.text(field).trimmed();
    const EditorFields::Field *row = EditorFields::find(field);
    const std::optional<float> f = row && !text.isEmpty() ? EditorFields::deviceField(*row).floatValue(text)
                                                          : std::optional<float>();
    *value = f.value_or(0.0f);
    // The value is set to 0 on failure as well, so a caller must go by the result and not by the
    // value.
    return bool(f);
}

// What is wrong with a figure that is no number: empty, or the text
// itself; nothing for a number.
std::optional<QString> notANumber(const QString &text)
{
    // Serves to tell text that is no number from a number that is merely refused. "abc" is quoted
    // in the answer, while "1e50" gives nothing, and the caller then words the refusal as one of
    // range.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QCoreApplication::translate("EditorSave", "the field is empty");
    bool ok = false;
    trimmed.toDouble(&ok);
    if (ok)
        return std::nullopt;
    return QCoreApplication::translate("EditorSave", "\"%1\" is not a number").arg(trimmed);
}

// The widget names of one lock-out setting: the tick box that turns it on, the time and the unit
// of that time.
struct LockoutGroup {
    const char *box;
    const char *field;
    const char *unit;
};
const LockoutGroup kLockouts[] = {
    {"setLockouTime_cb", "lockouttime_lineedit", "setLockoutTime_cbx"},
    {"setLockouTimeAnalog_cb", "lockouttimeAnalog_lineedit", "setLockoutTimeAnalog_cbx"},
    {"setLockouTimeMudbus_cb", "lockouttimeMudbus_lineedit", "setLockoutTimeMudbus_cbx"},
};

// The lock-out group of the shown condition page whose box is ticked.
const LockoutGroup *activeLockout(const EditorSnapshot &editor)
{
    // At most one group is used, the first that fits. The box must be visible as well as ticked,
    // so a tick on a condition page that is not shown has no effect on the command or its
    // description.
    for (const LockoutGroup &group : kLockouts) {
        const FieldState &box = editor.at(QLatin1String(group.box));
        if (box.checked && box.visible)
            return &group;
    }
    return nullptr;
}

} // namespace

QString invalidFieldStyle()
{
    return QStringLiteral("border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'");
}

// One day expressed in the unit the combo shows. An unknown unit gives 0, which
// EditorFields::timeLimit takes as no limit of the editor's own, leaving the device's maximum to
// decide.
double unitLimit(const QString &unitText)
{
    if (unitText == QLatin1String("ms"))
        return 86400000;
    if (unitText == QLatin1String("s"))
        return 86400;
    if (unitText == QLatin1String("min"))
        return 1440;
    return 0;
}

bool readFigure(const QString &text, double *figure)
{
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString trimmed = text.trimmed();
    // On failure the target is left untouched, so callers set it to 0 beforehand.
    if (!decimal.match(trimmed).hasMatch())
        return false;
    *figure = trimmed.toDouble();
    return true;
}

qint64 toMilliseconds(double figure, qint64 factor)
{
    // Rounding undoes the short decimals of a shown time. A stored 1 ms is shown as 0.00002 min,
    // which comes back as 1.2 ms and rounds to 1.
    const double ms = figure * double(factor);
    if (!std::isfinite(ms) || ms <= 0)
        return 0;
    // llround has no defined result past the range of 64 bits, so the value is capped just below
    // that range, at 9.2e18. The cap is no acceptance: EditorFields::milliseconds still asks the
    // device's description whether it holds the value.
    if (ms >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    return std::llround(ms);
}

// Looks at all visible times and counters before it reports any of them, so that every faulty one
// is marked. The order of the refusals is fixed by the order of the code: a threshold first, then
// a time or counter, then a text the device cannot hold, then an empty field, and last a missing
// channel. A threshold or text refusal returns at once, with the fields marked up to then.
FieldCheck checkFields(const EditorSnapshot &editor, const AnalogScale &scale)
{
    FieldCheck check;
    bool missing = false;
    // The first field left empty, which the refusal of an empty one names.
    QString missingField;
    bool outOfRange = false;
    // The first typed time whose milliseconds are not whole, as said; the
    // first other fault of a time or counter, as said.
    QString notWhole;
    QString fault;
    QString notWholeField;
    QString faultField;
    for (const EditorFields::Field &time : EditorFields::fields()) {
        const QString &field = time.widget;
        // A hidden field belongs to a condition or action that is not chosen, so its content must
        // not block Save.
        if (!editor.visible(field))
            continue;
        const QString text = editor.text(field).trimmed();
        if (time.form == EditorFields::Form::Counter) {
            const DeviceField counter = EditorFields::deviceField(time);
            if (!counter.units(text)) {
                check.marked << field;
                outOfRange = true;
                // The field is noted before the message because both tests ask whether a message
                // exists yet. Setting the message first would leave the field name empty.
                if (fault.isEmpty())
                    faultField = field;
                if (fault.isEmpty())
                    fault = notANumber(text) ? tr("Invalid value: %1.").arg(*notANumber(text))
                                             : tr("Invalid value. Valid Range: %1 - %2.")
                                                   .arg(counter.requestMinimum())
                                                   .arg(counter.requestMaximum());
            }
            continue;
        }
        if (time.form != EditorFields::Form::Time)
            continue;
        // An empty time is marked now but reported near the end, so a wrong figure elsewhere is
        // named before it. An empty counter, in contrast, goes through the range refusal above.
        if (text.isEmpty()) {
            check.marked << field;
            missing = true;
            if (missingField.isEmpty())
                missingField = field;
            continue;
        }
        double figure = 0;
        const FieldState &unit = editor.at(time.unit);
        const qint64 factor = unit.data.toLongLong();
        // A text that is no number is out of any range: it is never saved as
        // 0. The editor's day holds for a typed figure; the stored command's
        // own time, shown unchanged, goes back as the device holds it. A
        // typed figure is taken in its unit exactly, or refused by name.
        const bool typed = editor.at(field).edited;
        QString why;
        // The figure is read separately from the conversion below, as a refusal is worded
        // differently for text that is no figure and for a figure the device does not hold.
        const bool read = readFigure(text, &figure);
        const bool held = read && EditorFields::milliseconds(time, text, factor, typed, &why);
        // What the device holds bounds a stored time; the editor's day a
        // typed one too.
        const double limit = typed ? EditorFields::timeLimit(time, unit.text, factor)
                                   : double(EditorFields::deviceField(time).requestMaximum()) / double(qMax<qint64>(1, factor));
        // The limit is applied to typed figures alone. A typed 1500 min is over the day's 1440 and
        // is refused, while a stored command that shows 1500 min passes as long as the device
        // holds it.
        if (!held || (typed && figure > limit)) {
            check.marked << field;
            outOfRange = true;
            // EditorFields::milliseconds explains itself for typed figures and leaves the reason
            // empty for stored ones, so the reason for a stored fraction of a millisecond is
            // written here.
            if (read && !typed && factor == 1 && figure != std::floor(figure))
                why = tr("%1 ms is not whole").arg(text);
            // Repeats the conditions of the messages below and has to run before them, since they
            // change what is tested. This keeps the named field and the message about the same
            // fault.
            if (read && notWhole.isEmpty() && !why.isEmpty())
                notWholeField = field;
            else if (fault.isEmpty())
                faultField = field;
            // Two faults are kept apart, the first inexact time and the first other one. A typed
            // 1.0004 s is read but comes to 1000.4 ms, which fills notWhole; a typed 2000 min is
            // whole, gives no reason and ends up as a range message with 1440 as its upper end.
            if (read && notWhole.isEmpty() && !why.isEmpty())
                notWhole = why;
            else if (fault.isEmpty() && !read)
                fault = tr("Invalid value: \"%1\" is not a time in %2.").arg(text, unit.text);
            else if (fault.isEmpty())
                fault = tr("Invalid value. Valid Range: 0 - %1 %2.")
                            .arg(ShellFormat::exactFigure(std::llround(limit * double(factor)), factor), unit.text);
        }
    }

    // A threshold is refused with what is wrong with it.
    // The field the refusal is about: the threshold that is no number,
    // else the first of those marked.
    QString thresholdField;
    // Marks the whole group of fields but names one of them as the place to go to. thresholdField
    // is captured by reference, so what the numbers helper found just before is seen here; it
    // stays empty when the fault lies in the range or the order.
    auto refuse = [&check, &thresholdField](const QStringList &fields, const QString &why) {
        check.marked << fields;
        check.message = tr("Invalid value: %1.").arg(why);
        check.field = thresholdField.isEmpty() ? fields.value(0) : thresholdField;
        check.stop = true;
        return check;
    };
    // Reads the fields in order and stops at the first one it cannot use. The targets are written
    // one per field, so the second may be null when the list holds a single field, and a list must
    // not hold more than two.
    auto numbers = [&editor, &thresholdField](const QStringList &fields, float *a, float *b, QString *why) {
        float *values[2] = {a, b};
        for (int i = 0; i < fields.size(); ++i) {
            if (!readThreshold(editor, fields.at(i), values[i])) {
                thresholdField = fields.at(i);
                const QString text = editor.text(fields.at(i)).trimmed();
                *why = notANumber(text).value_or(tr("%1 is past what the device holds").arg(text));
                return false;
            }
        }
        return true;
    };
    const QString upwards = tr("the lower threshold must be below the upper one");

    if (editor.visible(QStringLiteral("analogStatus_cbx"))) {
        // Both analog inputs share one page of widgets, so the chosen condition decides which
        // input's scale applies.
        const bool first = editor.code(QStringLiteral("if_cbx")) == CONDITION_ANALOG1;
        float low = (first ? scale.low1 : scale.low2).toFloat();
        float high = (first ? scale.high1 : scale.high2).toFloat();
        // Both ends at 0 describe no range and stand for a scale that was not given, so 4 to 20 is
        // used. A scale of 0 to 20 has one end that is not 0 and is kept.
        if (low == 0 && high == 0) {
            low = 4;
            high = 20;
        }
        // The position in the combo is compared with the comparison codes directly, so its items
        // must stay in the order above, below, within. Without a current item none of the branches
        // applies and no threshold is checked.
        const int comparison = editor.index(QStringLiteral("analogStatus_cbx"));
        // The scale holds for typed thresholds; the stored command's own,
        // shown unchanged, go back as the device holds them.
        const QString single = QStringLiteral("aboveMa_lineedit");
        const QString lower = QStringLiteral("withMa1_lineedit");
        const QString upper = QStringLiteral("withMa2_lineedit");
        const QString scaleRange = tr("the input's scale is %1 to %2 mA. Valid Range: %1 - %2")
                                       .arg(QString::number(double(low)), QString::number(double(high)));
        QString why;
        if (comparison == ANALOG_ABOVE || comparison == ANALOG_BELOW) {
            float v = 0;
            if (!numbers({single}, &v, nullptr, &why))
                return refuse({single}, why);
            // Threshold and scale are both floats, so a threshold typed the same as an end of the
            // scale equals it. Compared as a double, 3.6 would be above a float upper end of 3.6
            // and be refused.
            if (editor.at(single).edited && (v < low || v > high))
                return refuse({single}, scaleRange);
        } else if (comparison == ANALOG_WITHIN) {
            float a = 0;
            float b = 0;
            if (!numbers({lower, upper}, &a, &b, &why))
                return refuse({lower, upper}, why);
            // A change to either end puts the pair under the rules, since moving one end can turn
            // the range around.
            const bool typed = editor.at(lower).edited || editor.at(upper).edited;
            // The order is tested first, which lets the scale test below look at the lower end
            // against the low bound and the upper end against the high one. On a scale of 4 to 20,
            // "5 to 5" is refused for its order and "3 to 10" for the scale.
            if (typed && !(a < b))
                return refuse({lower, upper}, upwards);
            if (typed && (a < low || b > high))
                return refuse({lower, upper}, scaleRange);
        }
    }

    // A channel threshold is sent as a number; text that is none is refused
    // rather than sent as 0, and a range must run upwards.
    if (editor.visible(QStringLiteral("mudbusStatus_cbx")) && editor.index(QStringLiteral("mudbusStatus_cbx")) >= 0) {
        // The code is needed here, not the position: a register's list starts with "above", which
        // is at position 0 but has code 2.
        const int comparison = editor.code(QStringLiteral("mudbusStatus_cbx"));
        float a = 0;
        float b = 0;
        QString why;
        const QString single = QStringLiteral("mudbusAboveMa_lineedit");
        // The comparisons "false" and "true" have no threshold, and the left side keeps the field
        // from being read for them. No scale is known for a channel, so a readable number is
        // enough.
        if ((comparison == CHANNEL_ABOVE || comparison == CHANNEL_BELOW) && !numbers({single}, &a, nullptr, &why))
            return refuse({single}, why);
        if (comparison == CHANNEL_WITHIN) {
            const QStringList range{QStringLiteral("mudbusWithMa1_lineedit"), QStringLiteral("mudbusWithMa2_lineedit")};
            if (!numbers(range, &a, &b, &why))
                return refuse(range, why);
            const bool typed = editor.at(range.at(0)).edited || editor.at(range.at(1)).edited;
            if (typed && !(a < b))
                return refuse(range, upwards);
        }
    }

    // Held back until the thresholds have passed, although the faults were found in the first
    // loop.
    if (outOfRange) {
        // A figure the device cannot hold exactly is named with what it
        // would be: the device keeps whole milliseconds.
        check.message = !notWhole.isEmpty()
            ? tr("Invalid value: the device keeps times in whole milliseconds, and %1.").arg(notWhole)
            : fault.isEmpty() ? tr("Invalid value. Please try again.") : fault;
        // Follows the same preference as the message: the inexact time first, then the first other
        // fault.
        check.field = !notWhole.isEmpty() ? notWholeField : !faultField.isEmpty() ? faultField : check.marked.value(0);
        check.stop = true;
        return check;
    }

    for (const EditorFields::Field &text : EditorFields::fields()) {
        const QString &field = text.widget;
        if (text.form != EditorFields::Form::Text || !editor.visible(field))
            continue;
        // The text is not trimmed, so a message of blanks counts as filled in. buildCommand stores
        // it untrimmed too.
        if (editor.text(field).isEmpty()) {
            check.marked << field;
            missing = true;
            if (missingField.isEmpty())
                missingField = field;
        } else if (const std::optional<QString> notice = EditorFields::textRefusal(text, editor.text(field))) {
            // The notice comes untranslated and tr wants a C string. The byte array has to be a
            // named variable that lives until the translation is done, as constData points into
            // it.
            const QByteArray message = notice->toUtf8();
            check.marked << field;
            check.message = tr(message.constData());
            check.field = field;
            check.stop = true;
            return check;
        }
    }
    // Reached when everything that was filled in is acceptable. The empty flag lets the caller
    // tell this refusal from those about a wrong value.
    if (missing) {
        check.message = tr("This field is required.");
        check.field = missingField;
        check.stop = true;
        check.empty = true;
        return check;
    }

    // An empty text means the combo has no channel to choose. There is no field to correct, so
    // none is marked or named.
    if (editor.visible(QStringLiteral("mudbusChannelStatus_cbx"))
        && editor.text(QStringLiteral("mudbusChannelStatus_cbx")).isEmpty()) {
        check.message = tr("Please add channels.");
        check.stop = true;
    }
    return check;
}

// Rows 2 and 3 are not asked: a command whose first action is empty counts as empty even if a
// later row has one.
bool isEmptyCommand(const EditorSnapshot &editor)
{
    // A combo without a current item holds no code, as its empty item.
    return editor.code(QStringLiteral("if_cbx")) == CONDITION_NONE
           || editor.index(QStringLiteral("then1_cbx")) <= 0 || editor.code(QStringLiteral("then1_cbx")) == ACTION_NONE;
}

// Expects a snapshot that checkFields has passed. The result holds the condition under "if_cbx",
// one map for each action row under the name of its combo, the units of the outputs under
// "outputmap" and two flags. Times are in milliseconds whatever their unit, and the unit's
// position is stored beside them.
QVariantMap buildCommand(const EditorSnapshot &editor)
{
    QVariantMap condition;
    const int code = editor.code(QStringLiteral("if_cbx"));
    condition.insert(QStringLiteral("index"), code);
    auto trimmedText = [&editor](const char *name) { return editor.text(QLatin1String(name)).trimmed(); };

    switch (code) {
    case CONDITION_TIME:
        condition.insert(QStringLiteral("timeisDay"), editor.index(QStringLiteral("timeisDay_cbx")));
        condition.insert(QStringLiteral("timeisTime"), editor.text(QStringLiteral("timeisTime_tde")));
        break;
    case CONDITION_SIGNAL_WEAK:
    case CONDITION_DEVICE_RESTARTS:
        break;
    case CONDITION_MESSAGE_RECEIVED:
        condition.insert(QStringLiteral("ussd"), editor.text(QStringLiteral("ifContain_textedit")));
        break;
    case CONDITION_ANALOG1:
    case CONDITION_ANALOG2: {
        condition.insert(QStringLiteral("continueForSecAnalog"),
                         timeValue(editor, QStringLiteral("continuedSecAnalog_lineedit"),
                                   QStringLiteral("continueTimeAnalog_cbx")));
        // Without a current comparison neither the comparison nor a threshold goes into the map.
        const int comparison = editor.index(QStringLiteral("analogStatus_cbx"));
        if (comparison == ANALOG_ABOVE) {
            condition.insert(QStringLiteral("analogStatus"), comparison);
            condition.insert(QStringLiteral("aboveValue"), trimmedText("aboveMa_lineedit"));
        } else if (comparison == ANALOG_BELOW) {
            condition.insert(QStringLiteral("analogStatus"), comparison);
            // One edit serves both single comparisons, and the key tells which it is: a threshold
            // of 12 goes out as aboveValue for "above" and as belowValue for "below". Thresholds
            // go in as trimmed text and are not converted here.
            condition.insert(QStringLiteral("belowValue"), trimmedText("aboveMa_lineedit"));
        } else if (comparison == ANALOG_WITHIN) {
            condition.insert(QStringLiteral("analogStatus"), comparison);
            // In a range the lower end goes under belowValue and the upper end under aboveValue.
            condition.insert(QStringLiteral("belowValue"), trimmedText("withMa1_lineedit"));
            condition.insert(QStringLiteral("aboveValue"), trimmedText("withMa2_lineedit"));
        }
        condition.insert(QStringLiteral("inputContinueAnalogUnit"),
                         unitIndexOf(editor, QStringLiteral("continueTimeAnalog_cbx")));
        condition.insert(QStringLiteral("locktimeAnalogUnit"),
                         unitIndexOf(editor, QStringLiteral("setLockoutTimeAnalog_cbx")));
        break;
    }
    case CONDITION_MODBUS_CHANNEL: {
        condition.insert(QStringLiteral("mudbusChannelStatus"),
                         editor.at(QStringLiteral("mudbusChannelStatus_cbx")).data.toInt());
        condition.insert(QStringLiteral("continueForSecMudbus"),
                         timeValue(editor, QStringLiteral("continuedSecMudbus_lineedit"),
                                   QStringLiteral("continueTimeMudbus_cbx")));
        const int comparison = editor.code(QStringLiteral("mudbusStatus_cbx"));
        // Stored for all comparisons; "false" and "true" add no threshold after it.
        condition.insert(QStringLiteral("mudbusStatus"), comparison);
        if (comparison == CHANNEL_ABOVE) {
            condition.insert(QStringLiteral("aboveValue"), trimmedText("mudbusAboveMa_lineedit"));
        } else if (comparison == CHANNEL_BELOW) {
            condition.insert(QStringLiteral("belowValue"), trimmedText("mudbusAboveMa_lineedit"));
        } else if (comparison == CHANNEL_WITHIN) {
            condition.insert(QStringLiteral("belowValue"), trimmedText("mudbusWithMa1_lineedit"));
            condition.insert(QStringLiteral("aboveValue"), trimmedText("mudbusWithMa2_lineedit"));
        }
        condition.insert(QStringLiteral("inputContinueMudbusUnit"),
                         unitIndexOf(editor, QStringLiteral("continueTimeMudbus_cbx")));
        condition.insert(QStringLiteral("locktimeMudbusUnit"),
                         unitIndexOf(editor, QStringLiteral("setLockoutTimeMudbus_cbx")));
        break;
    }
    // Reached by the codes 3 to 6, and also by any code without a case above, CONDITION_NONE among
    // them. isEmptyCommand is the test that recognises that one.
    default: {
        // The digital inputs. A hold time counts when it is not zero as a
        // decimal: 1.5 s is a hold time.
        const QString field = QStringLiteral("continuedSec_lineedit");
        // The raw figure is tested instead of the milliseconds. A hidden field gives a hold time
        // of 0 whatever text it still contains.
        const bool held = editor.visible(field) && figureOf(editor, field) != 0;
        condition.insert(QStringLiteral("inputLevel"), editor.code(QStringLiteral("inputLevel_cbx")));
        condition.insert(QStringLiteral("continueForSec"),
                         held ? timeValue(editor, field, QStringLiteral("continueTime_cbx")) : QVariant(0));
        condition.insert(QStringLiteral("inputContinueUnit"), unitIndexOf(editor, QStringLiteral("continueTime_cbx")));
        condition.insert(QStringLiteral("locktimeUnit"), unitIndexOf(editor, QStringLiteral("setLockoutTime_cbx")));
        break;
    }
    }

    QVariantMap command;
    QVariantMap outputUnits;
    for (int row = 1; row <= 3; ++row) {
        QVariantMap action;
        // A combo without a current item is stored as no action, whatever its code reads as.
        const int code = editor.index(slotName("then%1_cbx", row)) < 0 ? ACTION_NONE
                                                                       : editor.code(slotName("then%1_cbx", row));
        action.insert(QStringLiteral("index"), code);
        // Row 1 gets its full set of keys even without an action. An empty row 2 or 3 holds
        // nothing but its index of 0.
        if (row == 1 || code != ACTION_NONE) {
            // A time the row hides takes no part, and goes as 0; one the
            // stored command held there goes back as the device holds it.
            auto shownTime = [&editor, row](const char *field, const char *unit) {
                const QString name = slotName(field, row);
                return editor.visible(name) || !editor.at(name).edited ? timeValue(editor, name, slotName(unit, row))
                                                                       : QVariant(0.0);
            };
            action.insert(QStringLiteral("level"), editor.index(slotName("level%1_cbx", row)));
            action.insert(QStringLiteral("delay"), shownTime("delayTimeSec%1_lineedit", "delayTimeSec%1_cbx"));
            const QString counter = slotName("durationWaveform%1_lineedit", row);
            // The count as the device holds it; Save refused one it does not.
            const EditorFields::Field *counterField = EditorFields::find(counter);
            // A hidden counter, or one whose text does not convert, is stored as 0.
            const qint64 count = editor.visible(counter) && counterField
                                     ? EditorFields::deviceField(*counterField).units(editor.text(counter).trimmed()).value_or(0)
                                     : 0;
            // A count past INT_MAX is kept as unsigned, because 3000000000 does not fit an int and
            // would come out negative.
            action.insert(QStringLiteral("durationWF"), count <= INT_MAX ? QVariant(int(count)) : QVariant(uint(count)));
            action.insert(QStringLiteral("duration"), shownTime("durationSec%1_lineedit", "durationSec%1_cbx"));
            action.insert(QStringLiteral("high"), shownTime("highLevelSec%1_lineedit", "highLevelSec%1_cbx"));
            action.insert(QStringLiteral("low"), shownTime("lowLevelSec%1_lineedit", "lowLevelSec%1_cbx"));
            if (code == ACTION_SEND_CUSTOM_MESSAGE)
                action.insert(QStringLiteral("ussd"), editor.text(slotName("thenContent%1_textedit", row)));
            if (code == ACTION_OUTPUT1 || code == ACTION_OUTPUT2) {
                // The units are filed by output and not by row: Output2 chosen in row 1 writes
                // outputDelayUnit2 and durationUnit2. If two rows named the same output the later
                // one would overwrite the earlier, but checkCommand refuses repeated actions.
                const QString n = code == ACTION_OUTPUT1 ? QStringLiteral("1") : QStringLiteral("2");
                outputUnits.insert(QStringLiteral("outputDelayUnit") + n,
                                   unitIndexOf(editor, slotName("delayTimeSec%1_cbx", row)));
                outputUnits.insert(QStringLiteral("durationUnit") + n,
                                   unitIndexOf(editor, slotName("durationSec%1_cbx", row)));
            }
        }
        command.insert(slotName("then%1_cbx", row), action);
    }

    // The three lock-out groups share the one key setLockTime, with 0 when no visible box is
    // ticked.
    const LockoutGroup *lockout = activeLockout(editor);
    condition.insert(QStringLiteral("setLockTime"),
                     lockout ? timeValue(editor, QLatin1String(lockout->field), QLatin1String(lockout->unit))
                             : QVariant(0));

    command.insert(QStringLiteral("if_cbx"), condition);
    command.insert(QStringLiteral("outputmap"), outputUnits);
    command.insert(QStringLiteral("saveToDev"), true);
    command.insert(QStringLiteral("isOnlyRkp"), false);
    return command;
}

// Words the condition from the texts the combos show, so it follows their wording. Some branches
// leave blanks at the end, which describe trims before it joins the parts.
QString conditionText(const EditorSnapshot &editor)
{
    const QString item = editor.text(QStringLiteral("if_cbx")).trimmed();
    const int code = editor.code(QStringLiteral("if_cbx"));
    auto trimmedText = [&editor](const char *name) { return editor.text(QLatin1String(name)).trimmed(); };
    // A hold time as the user reads it: 007 is 7, 1.5 stays 1.5.
    auto held = [&editor](const char *field, const char *unit) {
        return figureText(figureOf(editor, QLatin1String(field))) + editor.text(QLatin1String(unit));
    };

    switch (code) {
    case CONDITION_TIME:
        return item + QStringLiteral(" ") + QStringLiteral(" is ") + editor.text(QStringLiteral("timeisDay_cbx"))
               + QStringLiteral(" at ") + trimmedText("timeisTime_tde");
    case CONDITION_SIGNAL_WEAK:
        return QStringLiteral("the signal is weak");
    case CONDITION_MESSAGE_RECEIVED:
        return QStringLiteral("a message is received");
    case CONDITION_DEVICE_RESTARTS:
        return item + QStringLiteral(" ");
    case CONDITION_ANALOG1:
    case CONDITION_ANALOG2: {
        // Said even when the hold time is 0, unlike in the digital input branch, which then leaves
        // it out.
        const QString duration = QStringLiteral(" for longer than ") + held("continuedSecAnalog_lineedit",
                                                                            "continueTimeAnalog_cbx");
        const QString head = QStringLiteral("the value of the ") + item + QStringLiteral(" ")
                             + editor.text(QStringLiteral("analogStatus_cbx")) + QStringLiteral(" ");
        if (editor.index(QStringLiteral("analogStatus_cbx")) == ANALOG_WITHIN)
            return head + trimmedText("withMa1_lineedit") + QStringLiteral(" to ") + trimmedText("withMa2_lineedit")
                   + QStringLiteral(" ") + duration;
        return head + trimmedText("aboveMa_lineedit") + duration;
    }
    case CONDITION_MODBUS_CHANNEL: {
        const QString duration = QStringLiteral(" continuing for ") + held("continuedSecMudbus_lineedit",
                                                                           "continueTimeMudbus_cbx");
        const QString head = QStringLiteral("the value of ") + editor.text(QStringLiteral("mudbusChannelStatus_cbx"));
        // A combo without a current item is turned into -1 so that it reaches the default branch.
        // Code 0 is a real comparison here, CHANNEL_FALSE, and must not stand for nothing chosen.
        const int comparison = editor.index(QStringLiteral("mudbusStatus_cbx")) < 0
                                   ? -1
                                   : editor.code(QStringLiteral("mudbusStatus_cbx"));
        switch (comparison) {
        case CHANNEL_WITHIN:
            return head + QStringLiteral(" is between ") + trimmedText("mudbusWithMa1_lineedit") + QStringLiteral(" and ")
                   + trimmedText("mudbusWithMa2_lineedit") + QStringLiteral(" ") + duration;
        case CHANNEL_FALSE:
            return head + QStringLiteral(" is false ") + duration;
        case CHANNEL_TRUE:
            return head + QStringLiteral(" is true ") + duration;
        case CHANNEL_ABOVE:
            return head + QStringLiteral(" is above ") + trimmedText("mudbusAboveMa_lineedit") + duration;
        case CHANNEL_BELOW:
            return head + QStringLiteral(" is below ") + trimmedText("mudbusAboveMa_lineedit") + duration;
        default:
            return item + QStringLiteral(" ") + duration;
        }
    }
    default: {
        const QString level = trimmedText("inputLevel_cbx");
        QString text = item + QStringLiteral(" ") + level;
        const QString field = QStringLiteral("continuedSec_lineedit");
        if (editor.visible(field) && figureOf(editor, field) != 0) {
            // "inactive" contains "active", so it has to be looked for first. A trigger with
            // neither word, such as the one for either edge, is described as inactive.
            const bool inactive = level.contains(QLatin1String("inactive")) || !level.contains(QLatin1String("active"));
            text += QStringLiteral("and remaining %1 for longer then %2%3")
                        .arg(inactive ? QStringLiteral("inactive") : QStringLiteral("active"),
                             editor.text(field).trimmed(), editor.text(QStringLiteral("continueTime_cbx")));
        }
        return text;
    }
    }
}

// Describes one action row. An output is followed by its level, pulse count and times; any other
// action is its name alone.
QString actionText(const EditorSnapshot &editor, int row)
{
    const QString name = editor.text(slotName("then%1_cbx", row)).trimmed();
    const int code = editor.code(slotName("then%1_cbx", row));
    QString text;
    // Row 2 starts with "And" whatever its action; row 3 does so when its name contains "message".
    if (row == 2 || (row == 3 && name.contains(QLatin1String("message"))))
        text = QStringLiteral("And ") + name + QStringLiteral(" ");
    else
        text = name + QStringLiteral(" ");
    if (code != ACTION_OUTPUT1 && code != ACTION_OUTPUT2)
        return text;

    // Adds one part of the sentence, or the fallback when the field is hidden or 0. The counter
    // passes no unit. A visible delay of 5 with the unit "s" becomes " in 5s ", while a delay of 0
    // in row 1 adds nothing.
    auto piece = [&editor, row](const char *field, const char *unit, const QString &lead, const QString &fallback) {
        const QString name = slotName(field, row);
        if (!editor.visible(name) || figureOf(editor, name) == 0)
            return fallback;
        return lead + editor.text(name).trimmed() + (unit ? editor.text(slotName(unit, row)) : QString())
               + QStringLiteral(" ");
    };
    const QString blank = QStringLiteral(" ");
    // Here the level is the text kept as item data, whereas buildCommand stores the combo's
    // position.
    text += editor.at(slotName("level%1_cbx", row)).data.toString();
    text += piece("durationWaveform%1_lineedit", nullptr, QString(), QString());
    text += piece("delayTimeSec%1_lineedit", "delayTimeSec%1_cbx", QStringLiteral(" in "),
                  row == 2 ? blank : QString());
    text += piece("durationSec%1_lineedit", "durationSec%1_cbx", QStringLiteral("and it will last for "), blank);
    text += piece("highLevelSec%1_lineedit", "highLevelSec%1_cbx", QStringLiteral("with activate "), blank);
    text += piece("lowLevelSec%1_lineedit", "lowLevelSec%1_cbx", QStringLiteral("and de-activate "), blank);
    return text;
}

QString describe(const EditorSnapshot &editor)
{
    // Both parts are filled in by one arg call, here and below, so a percent sign in a name from
    // the editor is not taken for a place to fill.
    QString text = QStringLiteral("If %1,\nthen %2").arg(conditionText(editor).trimmed(), actionText(editor, 1).trimmed());
    if (editor.code(QStringLiteral("then2_cbx")) != ACTION_NONE)
        text = QStringLiteral("%1.\n%2").arg(text.trimmed(), actionText(editor, 2).trimmed());
    if (editor.code(QStringLiteral("then3_cbx")) != ACTION_NONE)
        text = QStringLiteral("%1.\n%2.").arg(text.trimmed(), actionText(editor, 3).trimmed());
    // Uses the same group that buildCommand takes the lock-out time from, so the sentence and the
    // stored command agree on whether there is one.
    if (const LockoutGroup *lockout = activeLockout(editor)) {
        const QString sentence = QStringLiteral("And it will not allowed to trigger again until %1%2 has elapsed.")
                                     .arg(editor.text(QLatin1String(lockout->field)).trimmed(),
                                          editor.text(QLatin1String(lockout->unit)));
        text = QStringLiteral("%1\n%2").arg(text, sentence);
    }
    // Done once all parts are joined, so item texts such as "Output1" and the lock-out sentence
    // are lowered too; the line after it brings back the capital of "If".
    text = text.toLower();
    text.replace(QLatin1String("if"), QLatin1String("If"));
    return text;
}

// Returns the translated reason for a refusal, or an empty string when the command may be saved.
// Works on the map made by buildCommand, so it must run after it.
QString checkCommand(const QVariantMap &command, const QVariantList &list, int editedRow)
{
    const QVariantMap condition = command.value(QStringLiteral("if_cbx")).toMap();
    const int e = condition.value(QStringLiteral("index")).toInt();
    const int level = condition.value(QStringLiteral("inputLevel")).toInt();
    const bool digital = e >= CONDITION_DIGITAL_INPUT1 && e <= CONDITION_DIGITAL_INPUT1_AND_2;
    for (int r = 0; r < list.size(); ++r) {
        // A command being edited is still in the list and would otherwise clash with its own
        // earlier form. A row number outside the list skips nothing, which suits a new command.
        if (r == editedRow)
            continue;
        const QVariantMap other = list.at(r).toMap().value(QStringLiteral("if_cbx")).toMap();
        const int o = other.value(QStringLiteral("index")).toInt();
        // Weak signal and restart may each occur once in the list. A digital input condition
        // clashes when both its code and its trigger match, so Digital Input1 may have one command
        // for the rising edge and another for the falling one. Time, message, analog and channel
        // conditions may repeat.
        const bool same = ((e == CONDITION_SIGNAL_WEAK || e == CONDITION_DEVICE_RESTARTS) && o == e)
                          || (digital && o == e && other.value(QStringLiteral("inputLevel")).toInt() == level);
        if (same)
            return tr("You have already created a command with the same trigger condition.");
    }

    int a[3];
    for (int i = 0; i < 3; ++i)
        a[i] = command.value(slotName("then%1_cbx", i + 1)).toMap().value(QStringLiteral("index")).toInt();
    // The three pairs are compared, and empty rows are left out, as two rows without an action are
    // no repetition.
    if ((a[0] == a[1] && a[0] != ACTION_NONE) || (a[0] == a[2] && a[0] != ACTION_NONE)
        || (a[1] == a[2] && a[1] != ACTION_NONE))
        return tr("Action can not be repeated.");
    // Restarting the device whenever it restarts would set the command off again without end.
    if (e == CONDITION_DEVICE_RESTARTS
        && (a[0] == ACTION_RESTART_DEVICE || a[1] == ACTION_RESTART_DEVICE || a[2] == ACTION_RESTART_DEVICE))
        return tr("Failed to save,Improper operation.");
    return QString();
}

// Collects all unit positions of the editor under the keys buildCommand uses. That function stores
// the units of the chosen condition and the outputs in use; here each key is present whatever is
// chosen.
QVariantMap commandUnits(const EditorSnapshot &editor)
{
    QVariantMap units;
    const char *conditionUnits[][2] = {
        {"inputContinueUnit", "continueTime_cbx"},
        {"locktimeUnit", "setLockoutTime_cbx"},
        {"inputContinueAnalogUnit", "continueTimeAnalog_cbx"},
        {"locktimeAnalogUnit", "setLockoutTimeAnalog_cbx"},
        {"inputContinueMudbusUnit", "continueTimeMudbus_cbx"},
        {"locktimeMudbusUnit", "setLockoutTimeMudbus_cbx"},
    };
    for (const auto &pair : conditionUnits)
        units.insert(QLatin1String(pair[0]), unitIndexOf(editor, QLatin1String(pair[1])));
    for (int output : {ACTION_OUTPUT1, ACTION_OUTPUT2}) {
        const QString n = output == ACTION_OUTPUT1 ? QStringLiteral("1") : QStringLiteral("2");
        // Stays 0, the first unit, for an output that no row uses.
        int delay = 0;
        int duration = 0;
        for (int row = 1; row <= 3; ++row) {
            // The index is tested before the code, as in buildCommand. The first row with this
            // output supplies its units, and the search ends there.
            if (editor.index(slotName("then%1_cbx", row)) >= 0 && editor.code(slotName("then%1_cbx", row)) == output) {
                delay = unitIndexOf(editor, slotName("delayTimeSec%1_cbx", row));
                duration = unitIndexOf(editor, slotName("durationSec%1_cbx", row));
                break;
            }
        }
        units.insert(QStringLiteral("outputDelayUnit") + n, delay);
        units.insert(QStringLiteral("durationUnit") + n, duration);
    }
    return units;
}

} // namespace EditorSave
