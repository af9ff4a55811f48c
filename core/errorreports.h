#pragma once

// What the main window does with an error report commandError(ret, type, desc)
// of the worker, as data. The window's slot carries the steps out in the
// order of the members below. Texts are source texts of the translation
// context "korvenaMain"; "%1" in a box text takes desc.

#include <QString>

namespace ErrorReports {

struct Reaction {
    // An "Attention" box; the steps below run once it has closed.
    const char *box = nullptr;
    // Disconnect: the connection set goes, the serial page comes back with
    // the reconnect panel and the red disconnection text.
    bool disconnect = false;
    // The status refresh stops right after the connection set is gone.
    bool stopStatusRefresh = false;
    // The highlight of the chosen menu entry goes.
    bool clearMenuHighlight = false;
    bool closeUpgradeWindow = false;
    // The sensor rejected the password: ask again and re-run the operation.
    bool reenterPassword = false;
    // The write was accepted: the password dialog keeps the device password.
    bool handPassword = false;
    // The sensor took the PC's time: show it on the status page.
    bool showPcTime = false;
    // Another sensor is on the reader: read it, as a new connection does.
    bool readSensorAgain = false;
    // The request that runs was stopped before anything reached the device,
    // and the box says why: its page adds no word of its own.
    bool requestRefused = false;
    // The box names a write that failed. The device may have taken writes of
    // the same request before it; then the box says so (kWrittenBeforeText).
    bool failedWrite = false;
    // ... and where it took none, the box says that nothing was written.
    bool saysNothingWritten = false;
    // A read the user asked for (ReadNames) says by its name that it failed,
    // with or without a box of the reaction's own.
    bool namesRead = false;
    // The cause alone, for an operation whose note says what it wrote
    // (PageHost::setFailureNote): the box is the cause and the note.
    const char *noteCause = nullptr;
    // The failed write's SET reached the device whole and was never
    // answered (SET_UNANSWERED): the device may hold its value, and the box
    // says so (kMayHoldText). Also a message the sensor took whole and
    // never answered (NfcWriteUnanswered), whose own text says so: an
    // operation's note then tells what the device may hold, not that
    // nothing was written.
    bool mayHold = false;
    // The failed write's SET was answered as taken and its read-back went
    // unanswered (SET_TAKEN_UNREAD): the box says so, by the setting, and
    // never that nothing was written.
    bool takenUnread = false;
    // The port is still there and the device ended the connection another
    // way: what the disconnect handling says (the serial page, and the box
    // of an action made after it) in place of kDisconnectedText. kSilentText
    // when the device left a request unanswered (a GET of a read, the login
    // before a request), kLoginRefusedText when it refused the connection's
    // login, kReadRefusedText when it answered the status read with no
    // answer of it (a refusal). Null: the port went.
    const char *ended = nullptr;
    // ... and the box, which names a read, says it after its text
    // (kNoAnswerText).
    bool saysNoAnswer = false;
    // The line's part in a failed read or write, said right after the box's
    // text (kNoiseText, kOtherKindText).
    const char *cause = nullptr;
};

// The result codes of the NFC operations.
enum NfcResult {
    NfcOk = 0,
    NfcLinkFailed = 1,
    NfcPasswordRejected = 3,
    NfcOtherDevice = 9,
    NfcSensorChanged = 10,
    NfcWriteUnanswered = 11,
};

// A ret above 0 marks the action status with this text.
inline constexpr const char *kFailedStatus = "Failed";
// ... but a message the sensor took whole and never answered, the reader
// still there (NfcWriteUnanswered): the sensor acts on it before it
// answers, so the action status says what it did, not that it failed.
inline constexpr const char *kTakenUnansweredStatus = "Taken, not answered";

// Every text the footer says (the connection flow's "Fail" among them): the
// window gives its footer the room of the widest.
inline constexpr const char *kFooterTexts[] = {"Success", kFailedStatus, "Fail", kTakenUnansweredStatus};

// True for that report: what the footer says of it is kTakenUnansweredStatus.
bool takenUnanswered(int type, int ret);

// The reaction to an error kind; a kind outside 0..18 gets none. kind is
// the request kind (ACCESS_...) of the running request, -1 for none: a
// message the sensor or the device took whole and never answered
// (NfcWriteUnanswered, CMDERR_UNANSWERED) is said as what that request may
// have done, and a request whose login the device left unanswered or refused
// (DISCONNECTED_LOGIN_UNANSWERED, DISCONNECTED_LOGIN_REFUSED) as what did not
// happen, and the serial page says which (so does the login after a reset
// or a restart, CMDERR_CONNECT with the same counts); a read told as a lost
// line that the device refused on a port that stayed (READ_REFUSED) as
// that; a write whose SET the device left unanswered (SET_UNANSWERED) as
// what the device may hold; a read whose GET the device left unanswered
// (READ_UNANSWERED) as the read that failed, and that the device did not
// answer.
Reaction reactionFor(int type, int ret, int kind = -1);
// ... of a read the program made on its own (the connection's status read,
// its clock, a refresh) that the line could not tell (CMDERR_UNCERTAIN): no
// page of the user's was read, and the connection reads it again.
Reaction unsureOwnRead(int ret);

// A request of the kind that ended well answers an earlier failure text of
// the action status: the writes (settings, commands, certificates, power,
// clock, upgrade, reset), which a user tries again after a failure. Reads
// do not: a status refresh would take the text before the user saw it.
bool endsFailureText(int kind);
// Added to the box of a failed write when the device took writes of the
// same request before it: a save that stopped half-way left those on it.
inline constexpr const char *kWrittenBeforeText = "The settings before it were written to the device.";
inline constexpr const char *kNothingWrittenText = "Nothing was written to it.";
// ... over the NFC reader, whose failures name the reader or the tag.
inline constexpr const char *kNothingWrittenToSensorText = "Nothing was written to the sensor.";

// Added to the box of a failed write whose SET the device left unanswered.
inline constexpr const char *kMayHoldText = "The device did not answer that setting, which reached it whole: it may "
                                            "hold the new value. Read the page again to see what the device holds.";

// The box of a write whose SET the device took and whose read-back it left
// unanswered (SET_TAKEN_UNREAD), by the setting, or for a write that names
// none (the SMS application settings).
inline constexpr const char *kTakenUnreadText =
    "%1: the device took it but did not answer when it was read back, so what it holds now cannot be told. The "
    "write stopped there; read the page again to see what the device holds.";
inline constexpr const char *kTakenUnreadUnnamedText =
    "The device took a setting but did not answer when it was read back, so what it holds now cannot be told. The "
    "write stopped there; read the page again to see what the device holds.";
// ... as the cause before an operation's note.
inline constexpr const char *kTakenUnreadCause = "The device took a setting but did not answer when it was read back.";

// The text of a reaction's box, translated, desc in place of "%1", and
// kWrittenBeforeText after it when a failed write followed writes the device
// took, then kMayHoldText for a write left unanswered. Empty when the
// reaction shows no box.
QString boxText(const Reaction &reaction, const QString &desc, bool writesBefore);

// The text of the disconnect handling.
inline constexpr const char *kDisconnectedText = "The device is disconnected from the computer. Please reconnect.";
// ... when the port is still there and the device left a request unanswered.
inline constexpr const char *kSilentText = "The device does not answer. Please check that it is on, then reconnect.";
// ... when it refused the connection's login: the connection dialog's words
// for a refused password.
inline constexpr const char *kLoginRefusedText = "The password is wrong. Please enter it again.";
// ... when it answered a read of the connection's status with a refusal (or
// another frame that is no answer of it): the words of a status read of a
// sensor that failed. The serial page's form; a box shows it trimmed.
inline constexpr const char *kReadRefusedText = " Failed to acquire device information, please try again.";
// After the box of a read the device left unanswered (saysNoAnswer).
inline constexpr const char *kNoAnswerText = "The device did not answer.";
// After the box of a read whose answer noise on the line garbled
// (READ_NOISE), or that a reply of another kind took the place of
// (READ_OTHER_KIND, and a write's SET_OTHER_KIND): the device is there,
// and the connection stays.
inline constexpr const char *kNoiseText = "Noise on the line garbled the device's answer.";
inline constexpr const char *kOtherKindText = "A reply of another kind came in place of the device's answer.";
// Once a connection, when its line first carries a reply no request took;
// before a page was read (nothing to read again), kLineRepeatsText without
// its last sentence.
inline constexpr const char *kLineRepeatsNoticeText =
    "The line repeats the device's answers (an adapter or a bridge that sends them twice, or another program on "
    "the line). From now on each value is asked until the device answers it alike twice, and the line is checked "
    "before anything is shown or written.";
inline constexpr const char *kLineRepeatsText =
    "The line repeats the device's answers (an adapter or a bridge that sends them twice, or another program on "
    "the line). From now on each value is asked until the device answers it alike twice, and the line is checked "
    "before anything is shown or written. What the page read last may not be what the device holds: read it "
    "again before you save it.";

} // namespace ErrorReports
