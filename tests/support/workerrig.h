#pragma once

// A worker on its own thread, reached the way the main window reaches it:
// through queued signals. The test's thread plays the GUI thread. The rig
// also owns what every worker test sets up around it: the timing policy
// shrunk for the test (restored when the rig goes), a settings directory and
// a port directory of its own, and the in-process simulator.
//
//   WorkerRig rig;                                  // in init(); delete in cleanup()
//   CabledDevice *d = rig.connectedDevice("RK5277");  // connected, status read, log cleared
//   QSignalSpy errors(&rig, &WorkerRig::commandError);
//   rig.request(ACCESS_WRITE_GENERAL, map);         // sent, and run to its end
//   QCOMPARE(DeviceLog::requestOrder(d), (QStringList{"set 37", ...}));

#include "scopedtiming.h"

#include "worker/dvpthread.h"
#include "worker/records.h"

#include "simulator.h"

#include <QObject>
#include <QPair>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

class WorkerRig : public QObject
{
    Q_OBJECT

public:
    WorkerRig();
    ~WorkerRig() override;

    // A fresh worker (with no link, no login, nothing known of a device) on
    // the same simulator, as after a restart of the program.
    void restartWorker();

    // Runs fn on the worker thread once everything queued before has run.
    void onWorker(const std::function<void()> &fn);

    // Lets every queued call reach the worker and run to its end, and every
    // signal it sent reach this thread (workeridle.h: the wait follows the
    // worker's end-of-request reports).
    void settle();

    // The serial dialog's records for a cabled device and for an NFC reader.
    static SerialInfo cabled(const QString &path, const QString &password = QStringLiteral("123456"));
    static SerialInfo nfc(const QString &path);

    // Connects and waits for the port and login phases; true when both passed.
    bool connectTo(CabledDevice *device, const QString &password = QStringLiteral("123456"));
    bool connectTo(NfcSimPort *reader);
    // A status read (ACCESS_READ_STATUS) run to its end; true when it
    // delivered one status record (kept in lastStatus).
    bool readStatus();
    // Connects to the device with its own password and reads its status.
    bool attach(CabledDevice *device);

    // A device of the model (password "123456", firmware planted when given),
    // connected, its status read (which tells the worker model, firmware and
    // region) and its log cleared; null when any step failed.
    CabledDevice *connectedDevice(const QString &model, const QByteArray &firmware = QByteArray());
    // A reader holding the sensor model's tag, connected, its image read by a
    // status request; null when any step failed.
    NfcSimPort *connectedReader(const QString &model = QStringLiteral("SV500-VF8"));

    // Sends one request and lets it run to its end.
    void request(int type, const QVariantMap &map = QVariantMap());
    void requestList(int type, const QVariantList &list);

    ScopedTiming timing;
    QTemporaryDir settingsDir;
    QTemporaryDir portsDir;
    // Made after the port directory is announced, so its devices appear there.
    Simulator *sim = nullptr;
    QThread thread;
    dvpThread *worker = nullptr;
    GET_DEVICE_INFO lastStatus;

signals:
    void deviceType(SerialInfo s);
    void accessDevice(int type, QVariantList list);

    // Every report of the worker, relayed queued to the test's thread; spies
    // watch these relays, never the worker itself.
    void retConnect(int ret, int ok);
    void getDevStatus(GET_DEVICE_INFO gdi);
    void getLoraStatus(GET_LORA_STATUS_INFO gdi);
    void getGengeralStatus(GET_GENGERAL_INFO gdi);
    void getApplicationStatus(GET_APPLICATION_INFO gai);
    void getLoraGengeralStatus(GET_LORA_GENGERAL_INFO gdi);
    void getMudbusGengeralStatus(GET_MUDBUS_GENGERAL_INFO gmi);
    void getMudbusChannelStatus(GET_CHANNEL_MUDBUS gdi);
    void getP4GengeralStatus(GET_P4_GENGERAL_INFO gdi);
    void getDeviceSettingStatus(GET_DEVICE_SETTING_INFO gdi);
    void getDevCommand(QVariantList list);
    void upgradeProgress(int progress);
    void waitingVisible(bool visible);
    void commandError(int count, int type, QString desc);
    void sensorChanged();
    void sendSmsTxt(QString txt);
    void requestDone(int kind, bool ok);
    void writeTaken();

private:
    void startWorker();
    void stopWorker();
};

// retConnect calls as (ret, ok) pairs.
QList<QPair<int, int>> phases(const QSignalSpy &spy);
