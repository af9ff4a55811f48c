#pragma once

// The device worker: owns the link on the worker thread and serves every
// request of the main window.
//
// Adding a request kind (the dispatcher helpers):
//  1. Write `void dvpThread::kindXxx(const QVariantList &list)` in the area's
//     own file `worker/dispatch_<area>.cpp` (the declaration is already below).
//  2. Put `&dvpThread::kindXxx` in its row of kKindHandlers in
//     `worker/dispatch_frame.cpp`. A row left null makes the kind do nothing
//     after the entry login.
//  3. Records: add the `GET_` record to worker/records.h (registered in
//     registerRecordTypes()) and its signal in the signal block below.
// getInfo() has already made the re-login of a cabled connection and the
// bound check when a handler runs. Waits use delayMs(Timing::ms(...)); a
// request that arrives meanwhile is queued and runs after the current one, so
// a handler never has to expect another request running inside its waits.

#include "link/nfcimage.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"
#include "worker/records.h"
#include "worker/workerpauses.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QVector>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <functional>

#include <cstdint>
#include <memory>
#include <optional>

class qdvp;
namespace GeneralWrites {
struct Device;
}
class AesCipher;

class dvpThread : public QObject
{
    Q_OBJECT

public:
    dvpThread();
    ~dvpThread() override;

    // Worker state. Written only on the worker thread (tests read it there or
    // after the thread has stopped).
    ::qdvp *qdvp = nullptr;
    uint32_t imageSize = 0;
    QMutex progressMutex;
    QString productName;
    QString loginPassword;
    // The form of loginPassword the device last took (its Latin-1 or its
    // UTF-8 bytes), tried first at the next login; empty before.
    QByteArray loginForm;
    // The same of the password the NFC sensor last took.
    QByteArray sensorPasswordForm;
    QString lastJoinType;
    QString lastLinkwanFreMode;
    QString regionName;
    // A fact not told by a whole read of this connection.
    static constexpr int kUnknown = -1;
    // The RK44-P4's serial port type as last read or written; kUnknown
    // before.
    int nodeSerialType = kUnknown;
    std::unique_ptr<AesCipher> cipher;
    bool hasAnalogInput = false;
    bool hasReportInterval = false;
    bool isSeries5 = false;
    int digitalIoCount = 0;
    bool hasAliyun = false;
    bool nfcSession = false;
    bool supportUssd = false;
    bool supportSms = false;
    bool supportData = false;
    bool supportElaws = false;
    bool supportAws = false;
    bool hasSerialPower = false;
    QString firmwareVersion;
    // The application mode and the protocol version as the device answered
    // them whole; kUnknown before such an answer in this connection, and
    // where the device answered one empty, short or refused (twice).
    int applicationMode = kUnknown;
    int protocolVersion = kUnknown;
    int connectionType = CONN_SERIAL;
    uint8_t nfcImage[NFC_IMAGE_SIZE] = {};
    // The LoRaWAN region index the sensor holds (register 205 of the image as
    // last read or written through the tag), -1 when unknown. The image's own
    // register follows the page's edits, so it cannot tell a changed region.
    int sensorRegion = -1;
    // The sensor whose image nfcImage holds, from the last status read that
    // delivered a whole image in this connection: its tag's identifier and
    // its identity (NfcImage::sensorIdentity). Empty before such a read.
    QByteArray heldTagUid;
    QByteArray heldSensor;
    // The image as the sensor held it when it was last read through the tag
    // or written: what the page's edits of nfcImage started from. A Write
    // sends the whole parameter block, so the sensor must still hold it
    // (sensorHoldsWhatWasRead).
    uint8_t nfcImageAsRead[NFC_IMAGE_SIZE] = {};
    // The image the tag's check before a write read (sameSensorAsHeld);
    // empty when it read none.
    QByteArray tagImageNow;

    // Shared conversions.
    static QString bytesToString(const uint8_t *bytes, int len);
    static QString hexToString(const uint8_t *bytes, int len);
    // Two hex digits per byte (the last piece may be one digit); a piece that
    // is not hex gives 0. At most 256 bytes are produced and at most
    // `capacity` of them are written.
    static void stringToHex(const QString &text, uint8_t *out, int capacity);
    // As stringToHex, last byte first; returns the number of bytes written.
    static int stringToHexReverse(const QString &text, uint8_t *out, int capacity);
    // Four dot-separated decimal parts, each 0 to 255.
    static bool isValidIp(const QString &text);
    void setSupportModel(const QString &mask);

    // Waits ms milliseconds, never less, in a local event loop. Requests and
    // connections that arrive meanwhile are queued, not run (see runQueued).
    // Returns false, within Timing::StepMs, once the thread is asked to stop.
    bool delayMs(int ms);
    // A pause given the device (workerpauses.h), the one way the worker
    // takes a named wait of the timing policy; the wait trace records it. A
    // pause whose wait is over a second by default first says what it waits
    // for (waitingFor), so that the busy window does not stand silent for
    // seconds. Returns false once the thread is asked to stop.
    bool pauseFor(WorkerPauses::Pause pause);
    // The named waits the worker took since the trace was last taken, in
    // order (tests count them instead of timing the worker).
    QVector<Timing::Wait> takeWaitTrace();

    // Worker routines used by the request kinds.
    void getStatusPageData(GET_DEVICE_INFO gdi);
    void setProductNameFlags();
    // What of this device decides which settings the General and Basic
    // writes send (worker/generalwrites.h).
    GeneralWrites::Device writesDevice() const;
    void upgradeDevice(const QVariantList &list);
    void resetDevice(const QVariantList &list, bool reportReset);
    // Sets the device clock; the result of a cabled clock SET (0 when none
    // was sent, or when a sensor's own report already told the outcome).
    int setDeviceTime(const QVariantList &list, const QString &productName);
    // The reader set up and a tag selected: 0, or the phase that failed was
    // reported through retConnect and the reader released.
    int detectTag();
    // Every operation that writes to a sensor starts here: detectTag(), then
    // the tag is checked to carry the sensor whose image is held (see
    // sameSensorAsHeld); with sameBlock, the sensor must also still hold the
    // parameter block as it was read (sensorHoldsWhatWasRead). 0 when the
    // operation may go on; otherwise the failure was reported and the reader
    // released, and nothing may be written. It is the request's check before
    // writing (beginWriteCheck).
    int checkDevBeforeOpt(bool sameBlock = false);
    // With a tag selected: 0 when it is the held image's sensor. Another
    // sensor, or no image held, is reported as commandError(NFC_SENSOR_CHANGED,
    // CMDERR_NFC_WRITE) and gives NFC_SENSOR_CHANGED; a parameter read that
    // fails is reported as a lost tag (retConnect(CONNECT_NFC_TAG, 1)) and
    // gives 1.
    int sameSensorAsHeld();
    // Before a Write of the image: the sensor still holds the parameter block
    // as it was read (another program, or the sensor itself, may have changed
    // its password or a setting since). Otherwise one box names the first
    // setting that differs, the reader is released and false returned:
    // nothing is written.
    bool sensorHoldsWhatWasRead();
    // What the worker keeps of one device (its name and model flags, its
    // protocol version, application mode and capabilities, the LoRaWAN join
    // type and frequency mode last read, what its pages read): dropped when
    // another device comes, so that it meets the worker as a first
    // connection does, and a read that cannot tell leaves them unknown.
    void forgetDevice();
    // The result r of a write message to the sensor (the parameters, the
    // reset, the power switch, the clock), as the operation reports it: a
    // message the sensor took whole and never answered, with the reader
    // still there, gives NFC_WRITE_UNANSWERED, since the sensor acts on it
    // before it answers; anything else gives r. (A reader that went says
    // so itself.)
    int nfcWriteOutcome(int r) const;
    int nfcSetDevTime(const QVariantList &list);
    void nfcOnOffDevice(const QVariantList &list);
    // Writes the image to the sensor; true when the sensor took it.
    bool nfcWriteFlash(const QVariantList &list, bool checkLora);
    // Whether the sensor on the reader is the one the page was set up for:
    // the map's "deviceName" against the sensor's model name (product name
    // and part number joined by "-") and its "frequenceName" against the
    // region in register 205. A mismatch is reported as commandError (9,
    // CMDERR_NFC_WRITE, "Failed.Unmatched device model or LoRa frequency.")
    // and gives 9; a failed pre-check or parameter read gives its result.
    int nfcMatchDevice(const QVariantList &list);

    // The local time zone's offset in tenths of an hour, truncated toward 0.
    static int zoneTenths(const QDateTime &local);

    // True while a request or a connection runs (also inside its waits).
    bool isBusy() const { return callRunning; }

    // A write of the running request that the device refused, did not
    // answer, or that a lost link did not carry (result not 0): reports the
    // setting by name, as the pages' "Set … failed." text, and returns true;
    // the caller then sends nothing more of the request.
    bool setRefused(int result, const QString &desc);
    // The one way a request's failure is told (commandError): while an
    // operation runs, its line is watched first, and an operation found
    // uncertain is reported as that alone (reportedUncertain); a failure
    // told before the line showed it uncertain stays the operation's one
    // report. A lost line is told all the same. A read's failure on a
    // device that left a GET of the request unanswered, the port still
    // there, is told once as that (READ_UNANSWERED), also where the read
    // would call it a lost line.
    void report(int count, int type, const QString &desc = QString());
    // On a line that repeats, what the operation took is settled
    // (qdvp::settleOperation): an uncertain operation is reported once
    // (CMDERR_UNCERTAIN) and false returned; the caller then shows nothing
    // of what it read.
    bool operationCertain();
    // A call waits behind the running one (those posted meanwhile joined
    // the queue).
    bool callWaiting();
    // Settles the operation as operationCertain() does, and reports the
    // running operation as uncertain when it is (once per operation, and not
    // after a failure was told); true when it is. goingOn: for a read that
    // goes on past a refusal, which it names as it ends: what the line
    // carried is judged, and nothing is asked of it yet.
    bool reportedUncertain(bool goingOn = false);
    // A read that fills a page's fields but whose failure is not shown on
    // its own: a result other than 0 marks the running request as failed,
    // without a report, so that the page does not take the zeros left in
    // the record for the device's values. A device that left a GET
    // unanswered sends no answer to the GETs after it either: they fail at
    // once (qdvp::isGetUnanswered), and the request says the silence as it
    // ends.
    void noteRead(int result);
    // A read of a page's value that ended with result: false when it ended
    // well. A failure is reported (type, desc) and true returned, the read
    // then stops; but a value the device answered with no value of it
    // (empty, at no form of it, or refused: answeredNoValue) is said by its
    // name as the request ends and false returned: the rest is read, and the
    // request has failed all the same.
    bool readFails(int result, int type, const QString &desc = QString());
    // A read of a value that a unit of the model may not have (the RK44-P4's
    // analog part), made by ask: one answer empty, at no form of it or
    // refused says nothing of the unit (a firmware busy for a moment, a
    // frame cut on the line), so the value is asked once more. A whole
    // second answer is the value, and the odd one is forgotten, named
    // nowhere. Answered so twice, the unit lacks it: it is named with the
    // read's other such values in one box as the request ends, and the read
    // goes on (true), *lacking set. A silent device or a line that went
    // ends the read as any read's failure does, reported (false). A value
    // read well: true.
    bool readLackable(const std::function<int()> &ask, uint8_t id, const QByteArray &args, bool *lacking);
    // A live value a page shows beside its settings and no save writes (an
    // output's level, the counter): one answered empty, at no form of it,
    // or refused where the request names refusals is named in that box as
    // the request ends, and fails nothing; a refusal the request does not
    // name is no failure either. Any other failure is noteRead's. True
    // when the value was read.
    bool readLive(int result, uint8_t id, const QByteArray &args);
    // A page's read of a serial port's block (dvp_get_uartcfg): a text form
    // answered short of its fields is named (noteShortAnswer), shown as
    // read.
    int readUartConfig(uint8_t port, UartConfig *cfg);

    // Login with loginPassword, in each of its forms the device may hold
    // until one is taken (SettingFields::enteredPasswordForms): the link's
    // raw result of the last try.
    int loginAgain();
    // dvp_set_password with the old password in each of its forms until the
    // device takes one (the form the login took first); 0 once taken.
    int setPasswordFromHeld(const QString &oldPassword, const QByteArray &newPassword);
    // Runs an NFC command with the sensor's password in each of its forms
    // while the sensor refuses it (result 3): the last result.
    int withSensorPassword(const QString &password, const std::function<int(const QByteArray &)> &command);
    // command run with each form password may be held in (the one in
    // *taken, the form the device took last, first) until it is taken (0,
    // *taken set to that form) or answered otherwise than refused.
    int withPasswordForms(const QString &password, QByteArray *taken, int refused,
                          const std::function<int(const QByteArray &)> &command);

    // The user's operation has ended, said from any thread (the window calls
    // it directly: the worker may be waiting on the line, where no queued call
    // reaches it). Its requests still queued are taken back unrun, as by
    // dropOperation; the running one, when it is of the operation and
    // running stops, sends nothing more once the exchange on the line has
    // ended (a setting answered, a read's answer come or its wait run out:
    // no late answer of it meets the next request).
    void stopOperation(int operation, bool running);

public slots:
    void threadStart();
    void connectToDevice(SerialInfo s);
    void getInfo(int type, QVariantList commamdList);
    // A request of a user's operation (see dropOperation); getInfo's
    // requests belong to none. A failure of it ends its operation here, in
    // the worker, as it happens (failRunning): the operation's requests
    // still queued are taken back before the failure is told, so none of
    // them reaches the device after it, whenever the window hears of it.
    void getOperationRequest(int type, QVariantList commamdList, int operation);
    // The user's operation has ended: its requests still queued are taken
    // back unrun, each ending at its turn as a failure (requestDone(kind,
    // false)) with no requestStarted before it. The running one, if any,
    // runs to its end (stopOperation stops it).
    void dropOperation(int operation);
    void getImageProgress(uint32_t pktsize);

signals:
    void retConnect(int ret, int ok);
    void getDevStatus(GET_DEVICE_INFO gdi);
    void getLoraStatus(GET_LORA_STATUS_INFO gdi);
    void getGengeralStatus(GET_GENGERAL_INFO gdi);
    void getApplicationStatus(GET_APPLICATION_INFO gdi);
    void getLoraGengeralStatus(GET_LORA_GENGERAL_INFO gdi);
    void getMudbusGengeralStatus(GET_MUDBUS_GENGERAL_INFO gdi);
    void getMudbusChannelStatus(GET_CHANNEL_MUDBUS gdi);
    void getP4GengeralStatus(GET_P4_GENGERAL_INFO gdi);
    void getDeviceSettingStatus(GET_DEVICE_SETTING_INFO gdi);
    void enablePollingSerial(bool isEnable);
    void closeSerial();
    void reopenSerial();
    void getDevCommand(QVariantList list);
    void upgradeProgress(int progress);
    void waitingVisible(bool visible);
    // What the running request waits for now, in the busy window's words.
    void waitingFor(QString words);
    // true: the running request reads the device to check it before it
    // writes anything (a write's check that the device still holds what the
    // page read, a sensor's check that the tag is still the sensor read);
    // nothing of the request has been written. false: the check passed, and
    // the request's writes begin. A check that fails reports its cause and
    // the request ends, without a false.
    void checkingBeforeWrite(bool checking);
    void commandError(int count, int type, QString desc = QString());
    // A status read found another sensor on the reader than the one whose
    // image was held; sent before that read's phase report and record.
    void sensorChanged();
    // The port went away: told at once, also while a request runs, whose
    // own reports (a box among them) follow; the loss itself
    // (CMDERR_LINK_LOST) is told after them.
    void portGone();
    // The device took a new password (a password SET it accepted); the next
    // login uses it.
    void passwordChanged(QString password);
    // The device took one write of the running request: a report of a
    // failed write later in the same request tells the user that what went
    // before it is on the device now.
    void writeTaken();
    // The line has carried a reply no request took for the first time in
    // this connection: it repeats answers. What the last page read showed
    // may not be what the device holds (its Save is refused until it is read
    // again). Once per connection.
    void lineRepeatsAnswers();
    void sendSmsTxt(QString txt);
    // Emitted as a request starts to run, after those before it have ended:
    // its kind and its map's "readIndex" (a null QVariant when it has none),
    // which tells a read's part of a page.
    void requestStarted(int kind, QVariant readIndex);
    // Emitted once every request has run to its end (its waits included),
    // before the next one starts: its kind, and false when the request
    // reported a failure on the way (a commandError that is not the success
    // report of an NFC operation, a failed connection phase, or an upgrade or
    // reset progress that says it failed), a read it
    // made failed (noteRead), or it could not run at all (no link, the entry
    // login failed).
    void requestDone(int kind, bool ok);

public:
    // One member function per request kind, run by getInfo through the table
    // in dispatch_frame.cpp; each area of kinds has its own file.
    using KindHandler = void (dvpThread::*)(const QVariantList &list);

    // dispatch_handover.cpp
    void kindReadStatus(const QVariantList &list);          // 0
    void kindSyncTime(const QVariantList &list);            // 1
    void kindUpgrade(const QVariantList &list);             // 2
    void kindFactoryReset(const QVariantList &list);        // 8
    void kindPower(const QVariantList &list);               // 26
    // dispatch_frame.cpp
    void kindReconnect(const QVariantList &list);           // 5
    void kindNone(const QVariantList &list);                // 6 (and the sensor check)
    void kindReboot(const QVariantList &list);              // 7
    // dispatch_commands.cpp
    void kindWriteCommands(const QVariantList &list);       // 3
    void kindReadCommands(const QVariantList &list);        // 4
    // dispatch_general.cpp
    void kindWriteGeneral(const QVariantList &list);        // 9
    void kindReadGeneral(const QVariantList &list);         // 10
    void kindReadServerStatus(const QVariantList &list);    // 16
    void kindCertFile(const QVariantList &list);            // 25
    // dispatch_serial.cpp
    void kindWriteSerial(const QVariantList &list);         // 17
    void kindReadSerial(const QVariantList &list);          // 18
    void kindReadDtuStatus(const QVariantList &list);       // 19
    // The cloud block of the server, MQTT, maker's cloud and Aliyun modes,
    // shared by the general and serial-gateway writes. True when the device
    // refused it; the refusal is reported by name.
    bool writeCloudBlockRefused(int mode, const QVariantMap &map, bool textForm);
    // The setting of the first value of that cloud block (and the
    // description sent with it) that the device cannot hold, or null.
    static const char *cloudBlockMisfit(int mode, const QVariantMap &map, bool textForm);
    // The APN, user and password, one SET: what the request does not hold
    // of them is the device's own, read first. True when the device refused
    // it (reported by name); nothing is sent when the request holds none.
    bool writeApnRefused(const QVariantMap &map);
    // Writes the application mode. A mode other than the one the device
    // holds makes it restart and drop the login: the write then waits for
    // the restart, logs in again (a failed login hides the busy window and
    // the write goes on) and reads the mode back only after that. The
    // SET's result as a write judges it: 0 when the device took the mode
    // and holds it.
    int writeApplicationMode(int mode);
    // The product name as the link reads it, with the connection's word on
    // what the device is: a tag on the NFC reader is a sensor whatever its
    // name holds, so a name without "SV" or "HB" reads as "SV" + the name
    // there (every part that tells the models by their names then treats
    // it as the sensor it is). carried, when given, receives the name as the
    // device carries it, for the texts that show it: the tag's own text
    // there, the name itself elsewhere. The link's result code.
    int readProductName(QByteArray *name, QByteArray *carried = nullptr);
    // dispatch_sms.cpp
    void kindWriteApplication(const QVariantList &list);    // 23
    void kindReadApplication(const QVariantList &list);     // 24
    // dispatch_node.cpp
    void kindReadP4Item(const QVariantList &list);          // 11
    void kindReadP4Page(const QVariantList &list);          // 12
    void kindWriteP4Page(const QVariantList &list);         // 13
    // dispatch_lorawan.cpp
    void kindWriteLorawan(const QVariantList &list);        // 14
    void kindReadLorawan(const QVariantList &list);         // 15
    // The two channel plans of the LoRaWAN write, from the "loraChannel" map
    // of element 0: the fixed plan's mask words and the list
    // plan's mask word and channel table (returns its write's result).
    int setLoraChannelMask(const QVariantList &list);
    int setLoraChannelFrequency(const QVariantList &list);
    // dispatch_modbus.cpp
    void kindWriteChannels(const QVariantList &list);       // 20
    void kindReadChannels(const QVariantList &list);        // 21
    void kindReadChannelValue(const QVariantList &list);    // 22
    // dispatch_sensor.cpp
    void kindReadSensorSettings(const QVariantList &list);  // 27
    void kindWriteSensorSettings(const QVariantList &list); // 28

    // The handler of a kind, or null when the kind is out of range.
    static KindHandler handlerFor(int type);

    // The request map of a kind: element 0 of the list as a map, an empty
    // map for an empty list.
    static QVariantMap requestMap(const QVariantList &list);

private:
    // A request or a connection that arrived while another one ran.
    struct PendingCall {
        bool isConnect = false;
        SerialInfo serial;
        int type = 0;
        QVariantList list;
        // The user's operation it belongs to; 0 for none.
        int operation = 0;
    };
    // Operations that have ended (dropOperation, stopOperation); their ids
    // are never reused. The running request's operation, and whether it is
    // asked to stop (Timing::watchWorkStop's flag). Guarded by stopMutex:
    // the window writes them from its own thread.
    QMutex stopMutex;
    QSet<int> droppedOperations;
    int runningOperation = 0;
    std::atomic<bool> requestStop{false};
    bool operationDropped(int operation);
    // The request of the operation starts to run, or has ended.
    void beginRun(int operation);
    void endRun();
    // The running request has failed; so has the user's operation it
    // belongs to, whose requests still queued are taken back unrun.
    void failRunning();
    // A read's failure of the type, on a cabled device that left a GET of
    // the running request unanswered, the port still open.
    bool failedOnSilence(int type) const;
    // The values the request met that the device does not have or answered
    // at no form, and those it refused where a unit may lack them, in one
    // box (each name once); nothing when there are none.
    void tellLacking();
    // The running request names the GETs the device refused (a page's read
    // of its settings, not the status read, a poll or a write's GETs).
    bool namesRefusals() const;
    // An answer the link took (its kind of value has any length) that ends
    // before what the read shows of it: named in that box with the misfits,
    // and the request has failed.
    void noteShortAnswer(const QByteArray &get);
    // A GET the device refused, named in that box as the request ends,
    // where the request names no refusals of its own; the request goes on.
    void noteRefusal(const QByteArray &get);
    // The request met answers it names in that box, not told yet.
    bool answersToTell() const;
    // The last GET was answered with no value of it: empty, at no form of
    // it, or refused where the request names refusals; the device is on
    // the line, and the read goes on.
    bool answeredNoValue() const;
    // The words for one value answered empty (the device has none) or at no
    // form of it.
    static QString misfitText(bool empty, const QString &name);
    // The port of a cabled device is still open and has not gone.
    bool portStays() const;
    // The count of a failed login's report: DISCONNECTED_LOGIN_REFUSED or
    // DISCONNECTED_LOGIN_UNANSWERED while the port stays, -1 when it went.
    int loginFailureCount() const;

    // Runs call now, or queues it when another call is running (its waits
    // spin a local event loop in which queued slot calls are delivered).
    void runQueued(const PendingCall &call);
    void runConnect(const SerialInfo &s);
    void runRequest(int type, const QVariantList &list);
    // The model status blocks; false when a required read failed.
    bool decodeModelBlocks(GET_DEVICE_INFO &gdi, QString &outputWork);

    // Notes a failure that the running request reports.
    void noteReport(int count, int type);

    // ---- What the pages read, and a write's check before it writes ----
    // (worker/writecheck.cpp) A write of a page never goes over what the
    // device holds now unless that is what the page read: the write is
    // planned first (run with nothing sent, qdvp::beginPlan), and each value
    // its SETs replace that a page read is read from the device and compared
    // with that read. Where the device holds something else (its own keys,
    // another program, a reset), or the line repeated answers since the
    // page was read, nothing is written and one box says so.
    struct PageAnswer {
        QByteArray payload;
        // The line showed it repeats answers after this read: what it
        // brought may have been another request's answer.
        bool lineRepeatedSince = false;
        // What the program last wrote of the value, where the device said
        // it took it and its read-back never told (in the GET's form):
        // the device holds that, or still what was read.
        QByteArray written;
        // A range of the LoRaWAN registers the page knows in part: a byte
        // for each, not zero where it knows it. Empty: all of it.
        QByteArray known;
    };
    // By page (the kind of its read), the answer of its last read of each
    // value (by GET: [id, arguments]), or of its write of it read back.
    QHash<int, QHash<QByteArray, PageAnswer>> pageAnswers;
    // The page and the values the last page read took.
    int lastReadPage = -1;
    QVector<QByteArray> lastReadKeys;
    bool lineRepeatTold = false;
    // A write's plan runs its handler.
    bool planning = false;
    bool planFailed = false;
    // What a page read of the GET brought, where one did: the value itself,
    // or for a range of the LoRaWAN registers what the reads (and writes)
    // of the ranges it lies in or across hold of it.
    std::optional<PageAnswer> pageAnswerOf(int page, const QByteArray &get) const;
    // The check before a write of the kind; false when it reported why
    // nothing is written.
    bool checkBeforeWrite(int type, const QVariantList &list);
    // The line's first stray of the connection: told once, and the last
    // page read no longer stands for what the device holds.
    void noteLineRepeats();
    // What a request of the kind took and wrote, kept for the checks of the
    // writes after it.
    void keepAnswers(int type, bool certain);
    void keepAnswer(int page, const QByteArray &get, const QByteArray &payload);

    QQueue<PendingCall> pending;
    bool callRunning = false;
    bool uncertainReported = false;
    // A request of an operation runs (beginOperation to its watch), and it
    // has told a failure.
    bool operationRunning = false;
    bool failureTold = false;
    // The port went away while a call ran; told once the call has ended.
    bool portLostInCall = false;
    // Over the reader, a failure a pulled reader caused would read as a tag
    // out of reach or a refused write: the loss is told ahead of it, once
    // per connection, and the window, which ends the connection on it,
    // hears nothing of the failure.
    void tellLostReaderFirst(bool failure);
    // The reader went after the sensor answered the request's write message
    // (result 0): the loss is told first, as one that did not undo it.
    void tellReaderLostAfterAnswer(int result);
    bool lostReaderTold = false;
    // The running request reads the device to check it before its first
    // write (checkingBeforeWrite(true)), and the check has passed: its writes
    // begin (checkingBeforeWrite(false)). A check that fails ends the
    // request with nothing written, and says no end of its own.
    void beginWriteCheck();
    void writeCheckPassed();
    // The running request told the window that it checks before writing,
    // and has not said yet that the check passed.
    bool writeCheckOpen = false;
    QVector<Timing::Wait> waitTrace;
    // The running request has reported a failure.
    bool requestFailed = false;
    // ... and said so to the window (a failure report went out).
    bool failureReported = false;
    // The running request has told that the device left a GET unanswered.
    bool silenceTold = false;
    // The silence being told is that of a read the window made on its own.
    bool unaskedSilence = false;
    // The values readLackable and readLive met (their GET's id and
    // arguments): a box that names only such values fails no request, whose
    // handler decides.
    QSet<QByteArray> lackableReads;
    bool tellingLackable = false;
    // The GETs of the request ([id, arguments]) noted by noteShortAnswer.
    QVector<QByteArray> shortAnswers;
    // GETs the device refused that the request names though it names no
    // refusals of its own (the status read's protocol version).
    QVector<QByteArray> refusalsToTell;
    // The kind of the request running, -1 between requests.
    int runningKind = -1;
};
