#pragma once

// The device simulator: simulated devices, each on a pseudo-terminal of its
// own, answered from the simulator's own I/O thread. A test's worker thread
// may therefore block in QSerialPort's waits while the simulator answers.
//
//   Simulator sim;                                  // starts its I/O thread
//   CabledDevice *rk = sim.addCabledDevice("RK4442");  // or RK5277, RK44-D4, SV500, ...
//   SimIdentity id;                                 // who it says it is, field by field
//   id.set("firmware", "01.05"); id.set("oem", "0001");
//   CabledDevice *d4 = sim.addCabledDevice("RK44-D4", id);
//   port.setPortName(rk->path());                   // open it like a serial port
//   rk->addFault("silent@get:0x70*1");              // the next GET 0x70 is not answered
//   rk->setParam(0x28, QByteArray::fromHex("58020000"));
//   QCOMPARE(rk->param(0x28), QByteArray::fromHex("58020000"));
//   QVERIFY(rk->logLines().contains("in 04 70 70"));
//   QCOMPARE(rk->imageDigest(), expectedSha256Hex);
//
// A CabledDevice (cableddevice.h) offers, from any thread:
//   path() / ptyPath()          what to open (stable) / the pseudo-terminal behind it
//   identity(), setIdentity(id) product name, part number, versions, serial, OEM (simidentity.h)
//   password(), setPassword()   the login password ("123456"), 6 characters compared
//   setLoginRequired(on)        answer only after a login (on by default, here and on the
//                               command line; off: the friendlier device, --no-login-required)
//   The answers are the device's own lengths: a channel record (GET 0x2f) is its 8 bytes
//       and its name up to the first zero byte (8 to 24 bytes; reply-length=24@get:0x2f
//       answers the whole field), a sensor keeps fewer values in records of its own width
//   param(id, index), setParam(id, data, index), loraRegisters(), restoreFactorySettings()
//       setParam(0x57, reply, channel) plants the answer to the channel's value reads
//   addFault(fault), clearFaults(), faults()   fault: name[=value][@request][+skip][*count],
//       names: refuse-login refuse-get refuse-set silent split-reply concat-replies
//       hold-reply stray-byte reply-f6 slow garbage vanish (simfault.h)
//   vanish(), comeBack(), sendRaw(bytes)      the line itself
//   log(), logLines(), clearLog(), requestCount(type, id)   "in 04 70 70", "out 84 70 15"
//   requestsHeard(), answerDelayMs()   every request heard, how late the faults make answers
//   receivedImage(), imageDigest(algorithm), imageInfo(), imageComplete(), imageDataFrames()
//   skippedBytes(), partialFrameBytes(), cutFrames(), setReceiveTimeout(ms) (200 ms: the
//       line's silence inside a frame that makes the device drop it, as the device sees it)
//   setRestartTime(ms) (20 ms here, 3000 on the command line), isRestarting(): deaf after
//       a reboot, factory reset, image end or SET of another application mode (0x15,
//       answered "taken" first), back with the login lost; setRestartDelay(ms) (0): how long
//       it goes on answering the old mode after that SET before it restarts
//   uplink(), join(), setUplinkEvery(ms)   a LoRaWAN device's frame counters, data rate and
//       link readings move by themselves (also on an NFC port: the sensor's image)
//   setLinePacing(on), lineBaud(), setDeviceBaud(rate) (0: any speed works)
//   signal requestHandled(type, id), emitted on the I/O thread
//
// An NFC reader (nfcsimport.h, nfcreaderdevice.h): a PN532 on 115200 8N1
// holding an SV or HB sensor's tag. reader->device() offers, from any thread:
//   image(), setImage(image), editImage(fn)  the sensor's 1158-byte image (sensorimage.h)
//   identity(), setIdentity(id)   the identity fields in the image; options.identity sets them at start
//   powerOn(), sensorClock(), sensorZone(), timeSetCount(), factoryResetCount()
//   firmware(), firmwareDigest(algorithm), firmwareCount(), upgradeArmed(), lastCommandByte()
//   setFault(name, on), activeFaults(), clearFaults()   names: faultNames()
//   setTagPresent(on), tagUid(), requestLog(), requestSummaries(), messageLog(), clearLogs()
//   sensorTiming(), setSensorTiming(timing)   how fast the sensor takes and posts blocks
//
// Add and remove devices from the thread that made the simulator.
//
// When KORVENA_PORTS_DIR is set, every device is announced there while
// present, under its port name ("RK4442", "NFC-SV500"; "RK4442-2" for a
// second one). The first simulator on that folder also keeps its devices'
// links there, so a port has the same name and path on every run; it clears
// what a simulator that was killed left there. A further simulator on the same
// folder at the same time keeps its links in a temporary folder of its own and
// numbers its names past those announced. Without KORVENA_PORTS_DIR the links
// live in a temporary folder. Nothing is left behind when the simulator ends.
//
// Line-rate pacing is off by default (fast tests); the command line turns it on.

#include "cableddevice.h"
#include "nfcsimport.h"
#include "simport.h"

#include <QLockFile>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(QObject *parent = nullptr);
    ~Simulator() override;

    // A cabled device of a model (key or alias, see SimModels); nullptr for
    // an unknown model or when no pseudo-terminal could be had. The port name
    // defaults to the model's key, made unique.
    CabledDevice *addCabledDevice(const QString &model, const QString &portName = {});
    // The same, saying it is someone else: the identity's fields that are set
    // replace the model's (product name, part number, versions, serial, OEM).
    CabledDevice *addCabledDevice(const QString &model, const SimIdentity &identity,
                                  const QString &portName = {});

    // An NFC reader holding a sensor's tag (options: sensor model, password,
    // faults, identity); nullptr when no pseudo-terminal could be had. The
    // port name defaults to "NFC-" and the sensor's product name, made unique.
    NfcSimPort *addNfcReader(const NfcReaderOptions &options = NfcReaderOptions(),
                                const QString &portName = {});

    // Takes over a device of another kind (built without a parent), moves it
    // to the I/O thread and opens its line. False when the line cannot open;
    // the device is then deleted.
    bool addPort(SimPort *port);

    QList<SimPort *> ports() const { return devices; }
    QThread *ioThread() { return &io; }

    // Applies to devices added afterwards.
    void setLinePacing(bool on) { pacing = on; }
    bool linePacing() const { return pacing; }

    // Where the stable device links live.
    QString linkDirectory() const { return linkDir; }
    // Whether the links live in the announcement folder (this simulator owns it).
    bool ownsAnnounceDirectory() const { return lock != nullptr; }

    // base, or base-2, base-3, ...: the first name no device of this
    // simulator has and no other simulator announces.
    QString uniquePortName(const QString &base) const;

private:
    void runOnIo(const std::function<void()> &fn);
    void clearLeftovers();

    QThread io;
    QObject *ioContext = nullptr;  // lives on the I/O thread
    std::unique_ptr<QLockFile> lock;       // held while the links live in the announcement folder
    std::unique_ptr<QTemporaryDir> links;  // otherwise
    QString linkDir;
    QString announceDirectory;
    QList<SimPort *> devices;
    bool pacing = false;
};
