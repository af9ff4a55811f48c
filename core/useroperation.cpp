/*
 * Keeps the running account of one operation and turns it into the sentences shown when the window
 * closes. requestSent and requestEnded move the request counters, while setStep, settingTaken and
 * setChecking record how far the write is. closeWaitText, stoppingText and closedText only read
 * that state. A step has to be set before its settings are counted, because setStep remembers the
 * count it starts from. The outcome leaves Running once and then stays.
 */
#include "core/useroperation.h"

#include "worker/records.h"

#include <QCoreApplication>

#include <utility>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

} // namespace

UserOperation::UserOperation(int id, Kind kind, const QString &name) : opId(id), opKind(kind), opName(name) {}

QString UserOperation::writeName(int requestKind)
{
    // The table is built once and holds only marked source texts. The translation happens at the
    // return, so a name follows the language in use at the time of the call.
    static const struct {
        int kind;
        const char *name;
    } kWrites[] = {
        {ACCESS_SYNC_TIME, QT_TRANSLATE_NOOP("korvenaMain", "the clock")},
        {ACCESS_UPGRADE, QT_TRANSLATE_NOOP("korvenaMain", "the firmware")},
        {ACCESS_WRITE_COMMANDS, QT_TRANSLATE_NOOP("korvenaMain", "the commands")},
        {ACCESS_REBOOT, QT_TRANSLATE_NOOP("korvenaMain", "the reboot")},
        {ACCESS_FACTORY_RESET, QT_TRANSLATE_NOOP("korvenaMain", "the factory reset")},
        {ACCESS_WRITE_GENERAL, QT_TRANSLATE_NOOP("korvenaMain", "the General settings")},
        {ACCESS_WRITE_P4_PAGE, QT_TRANSLATE_NOOP("korvenaMain", "the RK44-P4 settings")},
        {ACCESS_WRITE_LORAWAN, QT_TRANSLATE_NOOP("korvenaMain", "the LoRaWAN settings")},
        {ACCESS_WRITE_SERIAL, QT_TRANSLATE_NOOP("korvenaMain", "the serial gateway settings")},
        {ACCESS_WRITE_CHANNELS, QT_TRANSLATE_NOOP("korvenaMain", "the Modbus channels")},
        {ACCESS_WRITE_APPLICATION, QT_TRANSLATE_NOOP("korvenaMain", "the Application settings")},
        {ACCESS_CERT_FILE, QT_TRANSLATE_NOOP("korvenaMain", "the certificate")},
        {ACCESS_POWER, QT_TRANSLATE_NOOP("korvenaMain", "the power switch")},
        {ACCESS_WRITE_SENSOR_SETTINGS, QT_TRANSLATE_NOOP("korvenaMain", "the device settings")},
    };
    for (const auto &w : kWrites) {
        if (w.kind == requestKind)
            return tr(w.name);
    }
    // A kind without a row gives an empty name, which whatText words as "the write".
    return QString();
}

void UserOperation::requestSent(bool write)
{
    ++open;
    if (write) {
        ++openWrites;
        ++writesSent;
    }
}

// The parameter how hides the member of the same name: here it is the end of one request, not the
// outcome of the operation.
void UserOperation::requestEnded(bool write, RequestEnd how)
{
    // An end without a matching send leaves the counter at zero. Below zero, a later send would
    // only bring it back to zero, and an open write would go unseen by writing().
    if (open > 0)
        --open;
    if (write) {
        if (openWrites > 0)
            --openWrites;
        // This speaks for the latest ended write alone: a failure after two good writes clears it,
        // while writesDone stays at 2 and wroteBefore() still holds.
        lastWriteDone = how == RequestEnd::Done;
        if (lastWriteDone)
            ++writesDone;
        // The flag is copied before it is cleared; the other way round, closedText could not tell
        // that the write ended in its check.
        lastWriteInCheck = inCheck;
        inCheck = false;
    }
}

void UserOperation::setNote(const QString &text, const QString &afterWrites)
{
    note = text;
    // Without a text of its own for taken writes, the plain note serves both cases, so withNote
    // needs no fallback. Only two given texts set tellsWrites.
    noteAfterWrites = afterWrites.isEmpty() ? text : afterWrites;
    tellsWrites = !text.isEmpty() && !afterWrites.isEmpty();
}

QString UserOperation::withNote(const QString &text, bool writesTaken) const
{
    if (note.isEmpty())
        return text;
    const QString &said = writesTaken ? noteAfterWrites : note;
    return text.isEmpty() ? said : text + QLatin1Char(' ') + said;
}

void UserOperation::setTask(const QString &words, std::function<void()> cancelled)
{
    task = words;
    cancel = std::move(cancelled);
}

std::function<void()> UserOperation::takeCancel()
{
    // The member is already empty when the caller runs the function, so cancellable() is false by
    // then and a second take gets an empty function.
    return std::exchange(cancel, std::function<void()>());
}

void UserOperation::setStep(const QString &part, int number, int count)
{
    stepPart = part;
    stepNumber = number;
    stepCount = count;
    // The base for the count within the part: with 12 settings taken when the step begins and 15
    // at the close, closedText reports 3 for this part.
    takenBeforeStep = taken;
}

QString UserOperation::stepText() const
{
    if (stepPart.isEmpty())
        return QString();
    return tr("%1 (%2 of %3)").arg(stepPart).arg(stepNumber).arg(stepCount);
}

QString UserOperation::settingsText(int count) const
{
    return count == 1 ? tr("1 setting") : tr("%1 settings").arg(count);
}

QString UserOperation::whatText() const
{
    if (opName.isEmpty())
        return tr("the write");
    // A page's operation is named as a whole ("the import"); a write on its
    // own by what it writes.
    return opKind == Write ? tr("the write of %1").arg(opName) : opName;
}

QString UserOperation::deviceText() const
{
    return countsSettings ? tr("the device") : tr("the sensor");
}

QString UserOperation::closeWaitText() const
{
    if (inCheck) {
        // The write has sent nothing yet: the device is read first, to find
        // whether it still holds what the write goes by.
        const QString what = stepPart.isEmpty() ? whatText() : tr("%1 of %2").arg(stepText(), whatText());
        const QString written = wroteBefore()
                                    ? tr("What came before it was written; nothing of this part has been written yet.")
                                    : tr("Nothing has been written to %1 yet.").arg(deviceText());
        return tr("The program is reading %1 to check it before writing: %2 waits for the check. %3 The program "
                  "closes once the check has ended: at once if it fails, which writes nothing, or once %1 has taken "
                  "the write if it passes. Close again, or press Stop, to stop the check: nothing more is written, "
                  "and the program closes.")
            .arg(deviceText(), what, written);
    }
    // A write on its own goes in by its bare name, "Writing the LoRaWAN settings."; whatText would
    // make it "Writing the write of the LoRaWAN settings."
    QString doing;
    if (!countsSettings)
        doing = tr("Writing %1.").arg(opKind == Write && !opName.isEmpty() ? opName : whatText());
    else if (!stepPart.isEmpty())
        doing = tr("Writing %1 of %2: the device has taken %3 so far.")
                    .arg(stepText(), whatText(), settingsText(taken));
    else
        doing = tr("Writing %1: the device has taken %2 so far.")
                    .arg(opKind == Write && !opName.isEmpty() ? opName : whatText(), settingsText(taken));
    return tr("The program closes once %1 has taken what is being written to it. %2 Close again, or press Stop, to "
              "stop after the setting it is taking now.")
        .arg(deviceText(), doing);
}

QString UserOperation::stoppingText() const
{
    if (inCheck)
        return tr("Stopping %1 in its check before writing: nothing more is written to %2; the program closes once "
                  "the read on the line has ended.")
            .arg(whatText(), deviceText());
    // Stays empty when settings are not counted, so %2 vanishes from the sentence. The other texts
    // bring their own leading blank for that reason.
    QString far;
    if (countsSettings)
        far = stepPart.isEmpty() ? tr(" The device has taken %1 so far.").arg(settingsText(taken))
                                 : tr(" At %1, the device has taken %2 so far.").arg(stepText(), settingsText(taken));
    return tr("Stopping %1: the program closes once the device has answered the setting it is taking now; nothing "
              "after it is sent.%2")
        .arg(whatText(), far);
}

QString UserOperation::closedText() const
{
    // Whole needs all three: the last ended write ran to its end, none is still open, and no step
    // is set or the step is the last. A good end at part 4 of 6 is therefore not whole.
    const bool whole = lastWriteDone && openWrites == 0 && (stepPart.isEmpty() || stepNumber == stepCount);
    // Stopped in its check before it wrote anything.
    if (openWrites == 0 && lastWriteInCheck && !wroteBefore())
        return tr("The window was closed while the program read %1 to check it before %2: nothing was written to "
                  "it.")
            .arg(deviceText(), whatText());
    // Without a count of settings there is no partial figure to give: the write was taken whole,
    // or the sensor has to be read again.
    if (!countsSettings) {
        if (whole)
            return tr("The window was closed during %1: the sensor took the whole write before the program closed.")
                .arg(whatText());
        return tr("The window was closed during %1, which did not end well: read the sensor again to see what it "
                  "holds.")
            .arg(whatText());
    }
    if (whole)
        return tr("The window was closed during %1: the device took %2, the whole write, before the program closed.")
            .arg(whatText(), settingsText(taken));
    QString text;
    if (stepPart.isEmpty()) {
        text = tr("The window was closed during %1: the device took %2 of it; the settings after them were not sent.")
                   .arg(whatText(), settingsText(taken));
    } else {
        // At part 4 of 6, with 12 settings taken before it, 15 now and its write cut short, this
        // gives "the parts before it were written whole, and 3 settings of" the part, then "the 2
        // parts after it were not sent." Part 1 has nothing before it, so that clause is left out.
        const QString before = stepNumber > 1 ? tr("the parts before it were written whole, and ") : QString();
        const int after = stepCount - stepNumber;
        const QString rest = lastWriteDone ? tr("%1 was written whole").arg(stepPart)
                                           : tr("%1 of %2").arg(settingsText(taken - takenBeforeStep), stepPart);
        // One arg call fills all six places in a single pass, so a percent sign inside a name or
        // part is not taken for a place marker.
        text = tr("The window was closed during %1, at %2: the device took %3 of it (%4%5); %6")
                   .arg(whatText(), stepText(), settingsText(taken), before, rest,
                        after == 0 ? tr("no part came after it.")
                                   : after == 1 ? tr("the part after it was not sent.")
                                                : tr("the %1 parts after it were not sent.").arg(after));
    }
    // Added to either wording above, with or without steps; the returns before it leave it out, as
    // for a write that was taken whole.
    if (unanswered)
        text += QLatin1Char(' ')
                + tr("The device did not answer the setting it was taking, which reached it whole: it may hold that "
                     "value too.");
    return text;
}

bool UserOperation::end(Outcome outcome)
{
    // Running is refused as an end too, so nothing reopens an ended operation. The counters are
    // left alone here, and requests that end later are still counted off.
    if (how != Running || outcome == Running)
        return false;
    how = outcome;
    return true;
}
