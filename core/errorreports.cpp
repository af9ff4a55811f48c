#include "core/errorreports.h"

#include "worker/records.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace ErrorReports {

static_assert(NfcSensorChanged == NFC_SENSOR_CHANGED, "the worker's code for another sensor on the reader");
static_assert(NfcWriteUnanswered == NFC_WRITE_UNANSWERED, "the worker's code for a write the sensor never answered");

namespace {

Reaction box(const char *text)
{
    Reaction r;
    r.box = text;
    return r;
}

Reaction failedWrite(const char *text)
{
    Reaction r = box(text);
    r.failedWrite = true;
    return r;
}

Reaction passwordAgain()
{
    Reaction r;
    r.closeUpgradeWindow = true;
    r.reenterPassword = true;
    return r;
}

// A message the sensor took whole and never answered, with the reader still
// there: not "failed", since the sensor acts on it before it answers. Each
// request that changes the sensor says what it may have done. A cabled
// device acts on its reset before it answers too; its text (null: none of
// its own) sends the user to connect again, as the connection ends with it.
struct Unanswered {
    int kind;
    const char *text;
    const char *cabledText;
};

const char kWriteUnanswered[] = QT_TRANSLATE_NOOP("korvenaMain", "The sensor did not answer the write. It had the "
                                                                 "whole settings and may hold them: read the sensor "
                                                                 "again to see what it holds.");

const Unanswered kUnanswered[] = {
    {ACCESS_WRITE_SENSOR_SETTINGS, kWriteUnanswered, nullptr},
    // Over the cable, a LoRaWAN save leaves only its ending reset
    // unanswered so: the region change it ends was taken.
    {ACCESS_WRITE_LORAWAN, kWriteUnanswered,
     QT_TRANSLATE_NOOP("korvenaMain", "The new region was written to the device, but the device did not answer the "
                                      "reset that puts it in force. It had the whole command and may have reset: "
                                      "reconnect and read the device again to see what it holds.")},
    {ACCESS_FACTORY_RESET,
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor did not answer the reset. It had the whole command and may have "
                                      "reset: read the sensor again to see what it holds."),
     QT_TRANSLATE_NOOP("korvenaMain", "The device did not answer the reset. It had the whole command and may have "
                                      "reset: reconnect and read the device again to see what it holds.")},
    {ACCESS_POWER,
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor did not answer the power switch. It had the whole command and "
                                      "may have switched: read the sensor again to see whether it is on or off."),
     nullptr},
    {ACCESS_SYNC_TIME,
     QT_TRANSLATE_NOOP("korvenaMain", "The sensor did not answer the clock setting. It had the whole time and may "
                                      "have set its clock: read the sensor again to see its time."),
     nullptr},
};

// The device left the login before a cabled request unanswered, or refused
// it, the port still there: nothing of the request went out, and the box
// says why and what did not happen. The connection ends, as a silent
// device's always did; the serial page says that it does not answer, or
// that the password is wrong.
const char kLoginRefused[] = QT_TRANSLATE_NOOP("korvenaMain", "The device refused the password.");

Reaction notSent(int kind, bool refused)
{
    Reaction r;
    r.disconnect = true;
    r.closeUpgradeWindow = true;
    r.ended = refused ? kLoginRefusedText : kSilentText;
    if (kind == ACCESS_FACTORY_RESET) {
        r.box = refused ? QT_TRANSLATE_NOOP("korvenaMain", "The device refused the password. The reset was not sent "
                                                           "to it, and the device was not reset.")
                        : QT_TRANSLATE_NOOP("korvenaMain", "The device did not answer. The reset was not sent to it, "
                                                           "and the device was not reset.");
    } else if (endsFailureText(kind)) {
        r.box = refused ? QT_TRANSLATE_NOOP("korvenaMain", "The device refused the password. Nothing was written to it.")
                        : QT_TRANSLATE_NOOP("korvenaMain", "The device did not answer. Nothing was written to it.");
        r.noteCause = refused ? kLoginRefused : kNoAnswerText;
    } else {
        // A read the user asked for names what was not read; the reads the
        // window repeats on its own leave the serial page's notice alone.
        r.namesRead = true;
        r.saysNoAnswer = !refused;
    }
    return r;
}

// A GET of a read that the device left unanswered, the port still there:
// the read stopped there. The window names the read the user asked for; a
// read nobody named (the window's own status refresh) ends the connection,
// as a silent device's always did.
// The line's part in a failed read, or none.
const char *lineCause(int ret)
{
    return ret == READ_NOISE ? kNoiseText : ret == READ_OTHER_KIND ? kOtherKindText : nullptr;
}

Reaction readUnanswered(const char *text)
{
    Reaction r = box(text);
    r.namesRead = true;
    r.ended = kSilentText;
    r.saysNoAnswer = true;
    return r;
}

Reaction cabledUnanswered(int kind)
{
    Reaction r;
    for (const Unanswered &row : kUnanswered) {
        if (row.kind == kind)
            r.box = row.cabledText;
    }
    // The device may be restarting: the user connects again, and the
    // serial page is where that starts. Its port is there.
    r.disconnect = true;
    r.ended = kSilentText;
    return r;
}

// The text for the request kind; a kind without a row of its own (no
// request known) takes the row of fallback.
Reaction unanswered(int kind, int fallback)
{
    const char *text = nullptr;
    for (const Unanswered &row : kUnanswered) {
        if (row.kind == kind)
            text = row.text;
        if (row.kind == fallback && !text)
            text = row.text;
    }
    Reaction r = box(text);
    // The sensor had the whole message: what it says, it may have done.
    r.mayHold = true;
    return r;
}

} // namespace

bool endsFailureText(int kind)
{
    static const int writes[] = {
        ACCESS_SYNC_TIME,        ACCESS_UPGRADE,      ACCESS_WRITE_COMMANDS,    ACCESS_REBOOT,
        ACCESS_FACTORY_RESET,    ACCESS_WRITE_GENERAL, ACCESS_WRITE_P4_PAGE,    ACCESS_WRITE_LORAWAN,
        ACCESS_WRITE_SERIAL,     ACCESS_WRITE_CHANNELS, ACCESS_WRITE_APPLICATION, ACCESS_CERT_FILE,
        ACCESS_POWER,            ACCESS_WRITE_SENSOR_SETTINGS,
    };
    for (const int write : writes) {
        if (kind == write)
            return true;
    }
    return false;
}

namespace {

Reaction reactionOfType(int type, int ret, int kind)
{
    Reaction r;
    switch (type) {
    case CMDERR_SET_COMMAND:
        return failedWrite(QT_TRANSLATE_NOOP("korvenaMain", "Set command failed."));
    case CMDERR_READ_COMMAND:
        r = box(QT_TRANSLATE_NOOP("korvenaMain", "Read command failed."));
        if (ret == READ_NOISE || ret == READ_OTHER_KIND) {
            r.cause = lineCause(ret);
            return r;
        }
        r.disconnect = true;
        r.saysNoAnswer = ret == READ_UNANSWERED;
        r.ended = r.saysNoAnswer ? kSilentText : nullptr;
        return r;
    case CMDERR_CONNECT:
        r = box(QT_TRANSLATE_NOOP("korvenaMain", "Device failed to connected."));
        r.disconnect = true;
        r.clearMenuHighlight = true;
        // The login after a reset or a restart, on a port that stayed.
        if (ret == DISCONNECTED_LOGIN_REFUSED)
            r.ended = kLoginRefusedText;
        else if (ret == DISCONNECTED_LOGIN_UNANSWERED)
            r.ended = kSilentText;
        return r;
    case CMDERR_DISCONNECTED:
        if (ret == DISCONNECTED_LOGIN_UNANSWERED || ret == DISCONNECTED_LOGIN_REFUSED)
            return notSent(kind, ret == DISCONNECTED_LOGIN_REFUSED);
        r.disconnect = true;
        r.closeUpgradeWindow = true;
        return r;
    case CMDERR_SET_FIELD:
        return failedWrite(QT_TRANSLATE_NOOP("korvenaMain", "Set %1 failed."));
    case CMDERR_PASSWORD:
        // The password the program keeps is the one the device answered;
        // one it took without answering may be refused next time.
        if (ret == SET_UNANSWERED)
            return box(QT_TRANSLATE_NOOP("korvenaMain", "The device did not answer the new password, which reached "
                                                        "it whole: it may hold it. If the device refuses the old "
                                                        "password at the next connection, connect with the new one."));
        return box(QT_TRANSLATE_NOOP("korvenaMain", "Password Error"));
    case CMDERR_READ_FIELD:
        if (ret == READ_UNANSWERED) {
            r = readUnanswered(QT_TRANSLATE_NOOP("korvenaMain", "Read %1 failed."));
            // The Status page's refresh would only wait out the silence
            // again: it stops, and the connection stays for the next click.
            if (kind == ACCESS_READ_STATUS)
                r.stopStatusRefresh = true;
            return r;
        }
        r = box(QT_TRANSLATE_NOOP("korvenaMain", "Read %1 failed."));
        r.cause = lineCause(ret);
        return r;
    case CMDERR_SET_APPLICATION:
        return failedWrite(QT_TRANSLATE_NOOP("korvenaMain", "Set Application failed."));
    case CMDERR_READ_FAILED:
        r = box(QT_TRANSLATE_NOOP("korvenaMain", "Failed to read."));
        r.cause = lineCause(ret);
        return r;
    case CMDERR_WRITE_ITEM:
        return failedWrite(QT_TRANSLATE_NOOP("korvenaMain", "%1 failed."));
    case CMDERR_READ_ITEM:
        r = box(QT_TRANSLATE_NOOP("korvenaMain", "%1 failed."));
        r.cause = lineCause(ret);
        return r;
    case CMDERR_FILE:
        return box(QT_TRANSLATE_NOOP("korvenaMain", "%1 failed."));
    case CMDERR_LINK_LOST:
        // The port is gone; the status refresh would only fail again. Or
        // the device refused the status read, the port still there: the
        // connection ends as well, saying so.
        r.disconnect = true;
        r.stopStatusRefresh = true;
        if (ret == READ_REFUSED)
            r.ended = kReadRefusedText;
        return r;
    case CMDERR_READ_FAILED2:
        return r;
    case CMDERR_NFC_WRITE:
        switch (ret) {
        case NfcPasswordRejected:
            return passwordAgain();
        case NfcLinkFailed:
            return box(QT_TRANSLATE_NOOP("korvenaMain", "Failed to write."));
        case NfcWriteUnanswered:
            return unanswered(kind, ACCESS_WRITE_SENSOR_SETTINGS);
        case NfcOtherDevice:
            // The worker's text is the whole message. The sensor was read,
            // not written.
            r = box("%1");
            r.requestRefused = true;
            return r;
        case NfcSensorChanged:
            r = box(QT_TRANSLATE_NOOP("korvenaMain", "The sensor on the NFC reader has changed. Nothing was "
                                                     "written to it; the new sensor is read now."));
            r.closeUpgradeWindow = true;
            r.readSensorAgain = true;
            r.requestRefused = true;
            return r;
        case NfcOk:
            r.handPassword = true;
            return r;
        default:
            return r;
        }
    case CMDERR_UNCERTAIN:
        // Nothing of what the operation read is shown; a write stopped.
        // A value asked again that came back otherwise: the box names it.
        if (ret == UNCERTAIN_WRITE_DIFFERS)
            return box(QT_TRANSLATE_NOOP("korvenaMain", "Asked again, the device answered %1 otherwise; the line "
                                                        "repeats answers, and nothing more was written. Read the page "
                                                        "to see what the device holds."));
        if (ret == UNCERTAIN_READ_DIFFERS)
            return box(QT_TRANSLATE_NOOP("korvenaMain", "Asked again, the device answered %1 otherwise; the line "
                                                        "repeats answers, and what was read is not shown. Read the "
                                                        "page again."));
        if (ret == UNCERTAIN_WRITE)
            return box(QT_TRANSLATE_NOOP("korvenaMain", "The device answered twice; the settings may not all have "
                                                        "been written; read the page to see what the device holds."));
        return box(QT_TRANSLATE_NOOP("korvenaMain",
                                     "The device answered twice; what was read is not shown. Read the page again."));
    case CMDERR_UNANSWERED:
        return cabledUnanswered(kind);
    case CMDERR_ANSWER_MISFIT:
        // The device answered; what it answered is not read. The worker's
        // text names every such value of the request, each once.
        return box("%1");
    case CMDERR_CHANGED:
        // Nothing of the write went out.
        r = ret == CHANGED_LINE_REPEATED
                ? box(QT_TRANSLATE_NOOP("korvenaMain", "The line has repeated the device's answers since this page "
                                                       "was read, so its %1 may not be what the device holds. Nothing "
                                                       "was written. Read the page again, then save."))
                : box(QT_TRANSLATE_NOOP("korvenaMain", "The device holds another %1 than this page read: it was "
                                                       "changed since, on the device or by another program. Nothing "
                                                       "was written. Read the page again to see what the device "
                                                       "holds."));
        r.requestRefused = true;
        return r;
    case CMDERR_NFC_TIME_SYNC:
        switch (ret) {
        case NfcOk:
            r.showPcTime = true;
            return r;
        case NfcPasswordRejected:
            return passwordAgain();
        case NfcWriteUnanswered:
            return unanswered(ACCESS_SYNC_TIME, ACCESS_SYNC_TIME);
        default:
            return box(QT_TRANSLATE_NOOP("korvenaMain",
                                         "Time sync failed. Please put the NFC antenna close to the NFC reader."));
        }
    default:
        return r;
    }
}

} // namespace

bool takenUnanswered(int type, int ret)
{
    return (type == CMDERR_NFC_WRITE || type == CMDERR_NFC_TIME_SYNC) && ret == NfcWriteUnanswered;
}

Reaction unsureOwnRead(int ret)
{
    if (ret == UNCERTAIN_WRITE || ret == UNCERTAIN_WRITE_DIFFERS)
        return reactionFor(CMDERR_UNCERTAIN, ret);
    if (ret == UNCERTAIN_READ_DIFFERS)
        return box(QT_TRANSLATE_NOOP("korvenaMain", "Asked again, the device answered %1 otherwise; the line "
                                                    "repeats answers, and what was read is not shown. Connect "
                                                    "again to read the device."));
    return box(QT_TRANSLATE_NOOP("korvenaMain", "The device answered twice; what was read is not shown. Connect "
                                                "again to read the device."));
}

Reaction reactionFor(int type, int ret, int kind)
{
    Reaction r = reactionOfType(type, ret, kind);
    // A write the device stopped answering on its way (a read it makes
    // before or after a SET): said so, whichever setting it was at.
    if (r.failedWrite && ret == READ_UNANSWERED) {
        r.box = QT_TRANSLATE_NOOP("korvenaMain", "The device did not answer, and the write stopped there.");
        r.saysNothingWritten = true;
        r.noteCause = kNoAnswerText;
    }
    // Whichever kind of failed write reported it, a SET the device left
    // unanswered is said so, after the write's own text.
    r.mayHold = r.mayHold || (r.failedWrite && (ret == SET_UNANSWERED || ret == SET_OTHER_KIND));
    if (r.failedWrite && ret == SET_OTHER_KIND)
        r.cause = kOtherKindText;
    // ... and one it took, whose read-back it left unanswered, as taken.
    if (r.failedWrite && ret == SET_TAKEN_UNREAD) {
        r.box = type == CMDERR_SET_APPLICATION ? kTakenUnreadUnnamedText : kTakenUnreadText;
        r.takenUnread = true;
        r.saysNothingWritten = false;
        r.noteCause = kTakenUnreadCause;
    }
    return r;
}

QString boxText(const Reaction &reaction, const QString &desc, bool writesBefore)
{
    if (!reaction.box)
        return QString();
    QString text = QCoreApplication::translate("korvenaMain", reaction.box);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(desc);
    if (reaction.cause)
        text += QLatin1Char(' ') + QCoreApplication::translate("korvenaMain", reaction.cause);
    if (reaction.failedWrite && writesBefore)
        text += QLatin1Char(' ') + QCoreApplication::translate("korvenaMain", kWrittenBeforeText);
    else if (reaction.saysNothingWritten)
        text += QLatin1Char(' ') + QCoreApplication::translate("korvenaMain", kNothingWrittenText);
    // A message the sensor took whole says so in its own text.
    if (reaction.mayHold && reaction.failedWrite)
        text += QLatin1Char(' ') + QCoreApplication::translate("korvenaMain", kMayHoldText);
    return text;
}

} // namespace ErrorReports
