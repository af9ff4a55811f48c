#pragma once

// The worker with the record signals of the channel, node and sensor
// settings requests relayed to the test's thread, and a device of the cabled
// simulator connected and status-read the way the main window does it.

#include "tests/worker/workerrig.h"

#include "link/timingpolicy.h"

#include "simulator.h"

#include <QSignalSpy>

class NodeRig : public WorkerRig
{
    Q_OBJECT

public:
    NodeRig()
    {
        connect(worker, &dvpThread::getMudbusChannelStatus, this, &NodeRig::getMudbusChannelStatus);
        connect(worker, &dvpThread::getP4GengeralStatus, this, &NodeRig::getP4GengeralStatus);
        connect(worker, &dvpThread::getDeviceSettingStatus, this, &NodeRig::getDeviceSettingStatus);
    }

    // A connected device of the model after a status read (which tells the
    // worker the model), its log cleared; null when any step failed.
    CabledDevice *connectedDevice(Simulator *sim, const QString &model)
    {
        CabledDevice *d = sim->addCabledDevice(model);
        if (!d)
            return nullptr;
        d->setPassword("123456");
        QSignalSpy connected(this, &WorkerRig::retConnect);
        QSignalSpy status(this, &WorkerRig::getDevStatus);
        emit deviceType(WorkerRig::cabled(d->path()));
        settle();
        emit accessDevice(ACCESS_READ_STATUS, {});
        settle();
        if (connected.size() != 2 || connected.at(1).at(1).toInt() != 0 || status.size() != 1)
            return nullptr;
        d->clearLog();
        return d;
    }

    void request(int type, const QVariantMap &m)
    {
        emit accessDevice(type, {m});
        settle();
    }

signals:
    void getMudbusChannelStatus(GET_CHANNEL_MUDBUS gdi);
    void getP4GengeralStatus(GET_P4_GENGERAL_INFO gdi);
    void getDeviceSettingStatus(GET_DEVICE_SETTING_INFO gdi);
};

// The requests a device received after the entry login, as its log shows them.
inline QStringList received(const CabledDevice *device)
{
    QStringList out;
    for (const SimLogEntry &e : device->log())
        if (e.direction == SimLogEntry::In && e.type != 0x01)
            out.append(e.toString());
    return out;
}

// "get 2f" / "set 2f 03": the request kinds a device received after the
// entry login, with the index byte where asked.
inline QStringList requestOrder(const CabledDevice *device, bool withIndex = false)
{
    QStringList out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction != SimLogEntry::In || e.type == 0x01)
            continue;
        QString line;
        if (e.type == 0x04 || e.type == 0x05)
            line = QString::asprintf("%s %02x", e.type == 0x04 ? "get" : "set", e.id);
        else
            line = QString::asprintf("type %02x", e.type);
        if (withIndex && e.payload.size() > 1 && (e.type == 0x04 || e.type == 0x05))
            line += QString::asprintf(" %02x", quint8(e.payload.at(1)));
        out.append(line);
    }
    return out;
}

// The data of the SETs of one id, after the id byte, in order.
inline QList<QByteArray> setsOf(const CabledDevice *device, int id)
{
    QList<QByteArray> out;
    for (const SimLogEntry &e : device->log())
        if (e.direction == SimLogEntry::In && e.type == 0x05 && e.id == id)
            out.append(e.payload.mid(1));
    return out;
}

// Arms a fault on the device once it has handled `count` requests of a type and id.
inline void armAfter(CabledDevice *d, int type, int id, int count, const QString &fault)
{
    QObject::connect(
        d, &CabledDevice::requestHandled, d,
        [d, type, id, count, fault](int t, int i) {
            if (t == type && i == id && d->requestCount(quint8(type), id) == count)
                d->addFault(fault);
        },
        Qt::DirectConnection);
}
