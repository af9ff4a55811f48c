#pragma once

// The worker rig with the records of the settings pages relayed, a device
// connected and its status read (which sets the model and capability flags),
// and the device's request log as "type:id" texts.

#include "../worker/workerrig.h"

#include "link/timingpolicy.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QTemporaryDir>

class GeneralRig : public WorkerRig
{
    Q_OBJECT

public:
    GeneralRig()
    {
        connect(worker, &dvpThread::getGengeralStatus, this, &GeneralRig::getGengeralStatus);
        connect(worker, &dvpThread::getApplicationStatus, this, &GeneralRig::getApplicationStatus);
        connect(worker, &dvpThread::getMudbusGengeralStatus, this, &GeneralRig::getMudbusGengeralStatus);
    }

    // Connects to d and reads its status; false when either failed.
    bool attach(CabledDevice *d)
    {
        QSignalSpy phases(this, &WorkerRig::retConnect);
        QSignalSpy status(this, &WorkerRig::getDevStatus);
        emit deviceType(WorkerRig::cabled(d->path(), QString::fromLatin1(d->password())));
        settle();
        if (phases.size() != 2 || phases.at(1).at(1).toInt() != 0)
            return false;
        emit accessDevice(ACCESS_READ_STATUS, {});
        settle();
        return status.size() == 1;
    }

    // Sends one request and lets it run to its end.
    void request(int type, const QVariantMap &map = QVariantMap())
    {
        emit accessDevice(type, map.isEmpty() ? QVariantList() : QVariantList{map});
        settle();
    }

signals:
    void getGengeralStatus(GET_GENGERAL_INFO gdi);
    void getApplicationStatus(GET_APPLICATION_INFO gai);
    void getMudbusGengeralStatus(GET_MUDBUS_GENGERAL_INFO gmi);
};

// The requests a device received, as "type" or "type:id" texts
// ("1" login, "4:15" GET 0x15, "5:37" SET 0x37).
inline QStringList received(const CabledDevice *device)
{
    QStringList out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction != SimLogEntry::In)
            continue;
        out.append(e.id >= 0 ? QStringLiteral("%1:%2").arg(e.type).arg(e.id, 2, 16, QLatin1Char('0'))
                             : QString::number(e.type));
    }
    return out;
}

// The payloads (after the id) of the SETs of one id, in order.
inline QList<QByteArray> setPayloads(const CabledDevice *device, int id)
{
    QList<QByteArray> out;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction == SimLogEntry::In && e.type == 5 && e.id == id)
            out.append(e.payload.mid(1));
    }
    return out;
}

// (count, type, desc) of every commandError.
inline QStringList errors(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out.append(QStringLiteral("%1,%2,%3").arg(args.at(0).toInt()).arg(args.at(1).toInt()).arg(args.at(2).toString()));
    return out;
}

inline QList<bool> visibility(const QSignalSpy &spy)
{
    QList<bool> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toBool());
    return out;
}
