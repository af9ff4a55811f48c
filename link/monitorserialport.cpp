#include "monitorserialport.h"

#include "link/portdirectory.h"
#include "link/timingpolicy.h"

#include <QMutexLocker>
#include <QTimer>
#include <QVariantMap>

MonitorSerialPort::MonitorSerialPort(QObject *parent)
    : QObject(parent)
{
}

bool MonitorSerialPort::isPresent(const QList<PortEntry> &ports, const QString &name, const QString &manufacturer)
{
    for (const PortEntry &e : ports) {
        if (e.name == name && (manufacturer.isEmpty() || e.manufacturer == manufacturer))
            return true;
    }
    return false;
}

void MonitorSerialPort::monitorSerialStart()
{
    disappeared = false;
    if (timer == nullptr) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, &MonitorSerialPort::onCheckSerialExistSlot);
    }
    timer->start(Timing::ms(Timing::MonitorPeriod));
}

void MonitorSerialPort::receiveDataFromMain(QVariantList list)
{
    const QVariantMap data = list.value(0).toMap();
    manufacturer = data.value(QStringLiteral("manufacturer")).toString();
    portName = data.value(QStringLiteral("name")).toString();
}

void MonitorSerialPort::stop()
{
    if (timer != nullptr)
        timer->stop();
}

void MonitorSerialPort::onCheckSerialExistSlot()
{
    QMutexLocker lock(&mutex);
    if (portName.isEmpty())
        return;  // nothing to watch yet
    // The same answer as a look through ports(), the cheap half first: the
    // host's list costs thousands of file operations a second, which with
    // a few programs at once (a simulator's ports, a test run) is most of
    // their time. A port found in neither is looked for among the announced
    // ones once more after the host's walk, as ports() reads them last: one
    // announced again meanwhile is back, and taking it for gone would close
    // the connection the user has just made on it.
    const bool present = isPresent(PortDirectory::announcedPorts(), portName, manufacturer)
                         || isPresent(PortDirectory::hostPorts(), portName, manufacturer)
                         || isPresent(PortDirectory::announcedPorts(), portName, manufacturer);
    if (present && disappeared) {
        disappeared = false;
        emit notifySerialChange(false);
    } else if (!present && !disappeared) {
        disappeared = true;
        emit notifySerialChange(true);
    }
}
