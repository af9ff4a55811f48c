#pragma once

// A device on a serial cable: an RK controller, an RK44 node or an SV/HB
// sensor, answering the framed GET/SET protocol as its firmware would.
//
// Whatever the program SETs is stored and answered by the matching GET, at
// the length the device answers it: a channel record is its 8 bytes and
// its name up to the first zero byte. The
// requests the program never reads an answer to get none: reboot, LoRaWAN
// reload, firmware data frames and the power-off SET. A factory reset is
// answered, then the device restarts: it is deaf for the restart time and
// comes back with its factory settings (its login password is kept). A SET
// of another application mode is answered "taken", then the device
// restarts into the new mode. A restart ends a login. A login compares at
// most the 6 characters of the device's password field.
//
// All public functions are safe to call from any thread.

#include "simfault.h"
#include "simframe.h"
#include "simidentity.h"
#include "simmodel.h"
#include "simport.h"

#include <QCryptographicHash>
#include <QList>
#include <QMap>
#include <QRandomGenerator>

#include <optional>

struct SimLogEntry {
    enum Direction { In, Out };
    Direction direction = In;
    quint8 type = 0;
    int id = -1;          // parameter id of a GET/SET or its reply, -1 otherwise
    QByteArray payload;
    // "in 04 70 70" / "out 84 70 15": direction, type, id (or --), payload hex.
    QString toString() const;
};

struct SimImageInfo {
    quint32 first = 0;
    QByteArray tag;
    quint32 valueA = 0;
    quint32 valueB = 0;
};

class CabledDevice : public SimPort {
    Q_OBJECT
public:
    // The identity's fields that are set replace the model's; the factory
    // settings follow from the result (region, serial number in the keys).
    CabledDevice(const SimModel &model, const QString &portName, QObject *parent = nullptr);
    CabledDevice(const SimModel &model, const SimIdentity &identity, const QString &portName,
                 QObject *parent = nullptr);

    const SimModel &model() const { return deviceModel; }
    // Who the device says it is: every field set, the model's where not overridden.
    SimIdentity identity() const;
    // Changes what the identity reads answer (product name, serial number,
    // versions, part number); the settings stay as they are. A factory reset
    // keeps the new identity.
    void setIdentity(const SimIdentity &identity);
    static SimIdentity modelIdentity(const SimModel &model);

    QByteArray password() const;
    void setPassword(const QByteArray &password);
    // A locked device answers nothing but a login and a keep-alive until a
    // login succeeds, and locks again when it restarts. On by default, as the
    // device is; off (the command line's --no-login-required) is the friendlier
    // device that answers without a login.
    void setLoginRequired(bool on);
    bool isLoggedIn() const;

    // What GET [id, index...] answers now (empty when the id has no GET).
    QByteArray param(quint8 id, const QByteArray &index = {}) const;
    // Stores data as an accepted SET [id, index..., data] would; works for
    // read-only ids too (identity, live values, the status block).
    void setParam(quint8 id, const QByteArray &data, const QByteArray &index = {});
    QByteArray loraRegisters() const;
    // Everything the device keeps, for a test that compares a device before
    // and after: each stored value under its id and index bytes in hex
    // ("37", "2f03"), the LoRaWAN registers under "lora". Live values
    // (status block, clock, sensor data) are left out.
    QMap<QString, QByteArray> storedValues() const;
    // Everything a SET or a factory reset can change: storedValues(), and
    // "certificate 25" (by id), "password", "clock" (its offset from the
    // host's clock and its zone). Two snapshots that compare equal mean the
    // device holds the same settings.
    QMap<QString, QByteArray> settingsSnapshot() const;
    void restoreFactorySettings();

    bool addFault(const QString &fault, QString *error = nullptr);
    void clearFaults();
    QStringList faults() const;

    // The device's own line speed. A port set to another speed garbles every
    // byte, so the device hears no frame. 0 (the default): any speed.
    void setDeviceBaud(int baud);
    int deviceBaud() const;

    // How long the line may stay silent inside a frame before the device
    // drops what it has of it (200 ms).
    void setReceiveTimeout(int ms);
    // Bytes of a frame the device has begun to receive and not finished.
    int partialFrameBytes() const;
    // Unfinished frames the receive time-out dropped.
    int cutFrames() const;

    // How long the device is deaf after a reboot, factory reset, image end
    // or change of application mode.
    void setRestartTime(int ms);
    bool isRestarting() const;
    // How long the device goes on answering after a SET of another
    // application mode before it restarts (0, the default: at once). Until
    // then it answers the mode it held.
    void setRestartDelay(int ms);

    // A LoRaWAN model (controller, node or sensor on a cable): an uplink
    // counts up the uplink frame counter, and the downlink counter on every
    // other one (a downlink came); with ADR on the data rate moves to the
    // next of 0-5; the status block shows the counters, the data rate and a
    // fresh RSSI and SNR. A join takes a new device address and session
    // keys, counts from 0 again and shows the device joined.
    bool uplink() override;
    bool join() override;

    QList<SimLogEntry> log() const;
    QStringList logLines() const;
    void clearLog();
    // Requests received of a type (and parameter id), answered or not.
    int requestCount(quint8 type, int id = -1) const;
    // Every request received since the device was made, whatever the log
    // kept: what a test's bound on the work follows.
    int requestsHeard() const;
    // The most an answer is held back now by the slow and wander faults
    // still to show (0 without them).
    int answerDelayMs() const;

    // The firmware image as received: begin, info, data frames, end.
    QByteArray receivedImage() const;
    QByteArray imageDigest(QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha256) const;
    SimImageInfo imageInfo() const;
    bool imageComplete() const;
    int imageDataFrames() const;
    // Bytes the device's receiver threw away: noise before a frame, or the
    // start of a frame its receive time-out cut off. A frame cut during an
    // image makes the device refuse the image's end marker.
    int skippedBytes() const;

signals:
    // Emitted on the I/O thread after each request was handled.
    void requestHandled(int type, int id);

protected:
    void bytesReceived(const QByteArray &bytes) override;
    void lineSilent(qint64 silentMs) override;
    QString description() const override;

private:
    enum class ImageState { Idle, AwaitInfo, Receiving, Done };
    struct Outcome {
        bool answered = false;
        quint8 type = 0;
        QByteArray payload;
    };

    void handleFrame(const SimFrame::Frame &frame);
    Outcome answer(const SimFrame::Frame &frame, int id);
    Outcome answerImage(const QByteArray &payload);
    std::optional<QByteArray> answerGet(quint8 id, const QByteArray &args) const;
    std::optional<QByteArray> storedAnswer(quint8 id, const QByteArray &args) const;
    int serialBlockSize() const;
    bool hasLorawan() const;
    void showLinkInStatus();
    int applySet(quint8 id, const QByteArray &data);  // result byte, -1 = no answer
    // A SET's data as a firmware keeps it in its own form (the own-form fault).
    QByteArray ownForm(quint8 id, QByteArray data) const;
    QByteArray readClock() const;
    bool writeClock(const QByteArray &data);
    QByteArray modbusValue(const QByteArray &args) const;
    bool setRegion(const QByteArray &name);
    void loadDefaults();
    void putIdentity();
    void startRestart();
    void scheduleModeRestart(const QByteArray &mode);
    SimFault *takeFault(SimFault::Kind kind, quint8 type, int id);
    void logFrame(SimLogEntry::Direction direction, quint8 type, int id, const QByteArray &payload);

    const SimModel &deviceModel;
    SimIdentity ident;                   // complete: the model's fields with the overrides
    mutable QMutex state;
    SimFrame::Receiver receiver;
    QMap<QByteArray, QByteArray> store;  // key: id followed by its index bytes
    QByteArray lora;                     // the 256 LoRaWAN registers
    QMap<quint8, QByteArray> certificates;
    qint64 clockOffsetSecs = 0;          // device clock minus host UTC
    qint16 timeZoneTenths = 0;
    QByteArray loginPassword;
    bool loginRequired = true;
    bool loggedIn = false;
    QList<SimFault> activeFaults;
    QByteArray heldReply;
    // How late a wandering device answers next: the same run for a test each time.
    QRandomGenerator wanderRandom{0x77616e64u};
    QList<SimLogEntry> entries;
    int heard = 0;
    int restartMs = 20;
    int restartDelayMs = 0;
    // A new application mode the device took and puts to work when it
    // restarts.
    std::optional<QByteArray> pendingMode;
    int uplinks = 0;  // since the last join
    int joins = 0;
    int ownBaud = 0;
    qint64 restartUntilMs = -1;
    // An "off" fault has met its request: nothing is answered until the
    // faults are cleared.
    bool poweredOff = false;

    ImageState imageState = ImageState::Idle;
    QByteArray image;
    SimImageInfo info;
    int dataFrames = 0;
    int cutBeforeImage = 0;  // frames the receiver had cut when the image began
};
