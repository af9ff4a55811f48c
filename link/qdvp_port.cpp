// Opening, closing and reopening the link's serial port, and the reactions
// to the port monitor and to a port that hangs up.

#include "qdvp.h"

#include "link/monitorserialport.h"

#include <QDebug>
#include <QThread>
#include <QVariantMap>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

bool qdvp::initSerialPort(const SerialInfo &settings)
{
    // An announced port is listed by a short name; its device path is opened.
    port->setPortName(PortDirectory::locationOf(settings.portName));
    port->setBaudRate(settings.baudrate, QSerialPort::AllDirections);
    port->setDataBits(QSerialPort::DataBits(settings.databits));
    port->setParity(QSerialPort::Parity(settings.parity));
    port->setStopBits(QSerialPort::StopBits(settings.stopbits));
    if (port->isOpen())
        port->close();
    if (!reopenPort()) {
        qDebug() << __LINE__ << "initSerialPort" << port->error() << port->errorString();
        return false;
    }
    // A new connection starts with nothing known of its line: whether it
    // repeats answers, and what it answered, belong to the last one.
    judge.forgetLine();
    judge.setLineRate(int(port->baudRate()), lineBitsPerByte());
    // The last device's password goes with it.
    lastLogin.fill('\0');
    lastLogin.clear();
    // Nor does the device's name: the model tests follow this device's own.
    productName.clear();
    // The last listed entry of that name describes the opened port; a port
    // the list does not show is not watched (an earlier port's entry would
    // make the monitor judge the wrong port). The announced ports close the
    // list, so the host's walk, thousands of file operations, is needed only
    // when none of them is the port.
    portInfo = PortEntry();
    const auto lastOfName = [&](const QList<PortEntry> &list) {
        for (const PortEntry &e : list) {
            if (e.name == settings.portName || e.systemLocation == settings.portName)
                portInfo = e;
        }
        return !portInfo.name.isEmpty();
    };
    if (!lastOfName(PortDirectory::announcedPorts()))
        lastOfName(PortDirectory::hostPorts());
    return true;
}

bool qdvp::reopenPort()
{
    if (!port->open(QIODevice::ReadWrite))
        return false;
    portGone = false;
    lineHeard.invalidate();
    return true;
}

void qdvp::dvp_set_auto_monitor(bool on)
{
    autoMonitor = on;
}

void qdvp::auto_close_serialport()
{
    if (!autoMonitor && port->isOpen())
        port->close();
}

void qdvp::auto_reopen_serialport()
{
    if (autoMonitor || port->isOpen())
        return;
    if (!reopenPort())
        qDebug() << __LINE__ << "auto_reopen_serialport" << port->error() << port->errorString();
}

void qdvp::monitor_enable()
{
    monitorThread->start();
    QVariantMap data;
    data.insert(QStringLiteral("name"), portInfo.name);
    data.insert(QStringLiteral("manufacturer"), portInfo.manufacturer);
    emit sendDataToMonitorSerial(QVariantList{data});
}

void qdvp::onSerialStatusChangeFromMonitor(bool isDisappear)
{
    if (!autoMonitor)
        return;
    if (isDisappear) {
        if (port->isOpen() && !portGone) {
            qDebug() << __LINE__ << "onSerialStatusChangeFromMonitor" << "Serial close !!!!!";
            portGone = true;
            port->close();
            emit portLost();
        }
        return;
    }
    if (reopenPort())
        qDebug() << __LINE__ << "onSerialStatusChangeFromMonitor" << "Serial reopen success";
    else
        qDebug() << __LINE__ << "onSerialStatusChangeFromMonitor" << "Serial reopen fail" << port->error();
}

void qdvp::onPortError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    ++portErrors;
    handlePortHangUp();
}

bool qdvp::lineHungUp() const
{
#ifdef Q_OS_UNIX
    // A line whose far end went (a pulled adapter, a closed pseudo-terminal)
    // says so on every poll until the port is closed.
    pollfd p{int(port->handle()), POLLIN, 0};
    if (::poll(&p, 1, 0) < 0)
        return false;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
#else
    return true;
#endif
}

bool qdvp::handlePortHangUp()
{
    if (portGone)
        return true;
    // A read can come back empty while the line is there: a pseudo-terminal
    // may report bytes before they can be read, on a loaded machine. Only a
    // line that has hung up ends the port; anything else is read again.
    if (port->isOpen() && !lineHungUp()) {
        port->clearError();
        return false;
    }
    // A pseudo-terminal or USB adapter that hangs up keeps reporting read
    // errors while the port stays open: close it once and let the monitor
    // tell the rest.
    portGone = true;
    if (port->isOpen())
        port->close();
    qDebug() << __LINE__ << "handlePortHangUp" << "port closed";
    emit portLost();
    return true;
}

int qdvp::lineBitsPerByte() const
{
    return 1 + int(port->dataBits()) + (port->parity() == QSerialPort::NoParity ? 0 : 1)
           + (port->stopBits() == QSerialPort::OneStop ? 1 : 2);
}

bool qdvp::waitLineIdle(int bytes, const QElapsedTimer &sent)
{
    // Nothing went onto a line in loopback or capture-only mode.
    if (!waits() || !port->isOpen() || bytes <= 0)
        return !Timing::stopRequested();
    const qint64 baud = qMax<qint64>(1, port->baudRate());
    const qint64 bits = lineBitsPerByte();
    const qint64 leftNs = qint64(bytes) * bits * 1000000000 / baud - sent.nsecsElapsed();
    if (leftNs > 0 && !Timing::sleepMs(int((leftNs + 999999) / 1000000)))
        return false;
#ifdef Q_OS_UNIX
    // A real port's driver may still hold some (a pseudo-terminal says 0).
    const QDeadlineTimer until = Timing::deadline(Timing::ms(Timing::LinkWriteWait));
    int queued = 0;
    while (port->isOpen() && ::ioctl(int(port->handle()), TIOCOUTQ, &queued) == 0 && queued > 0) {
        const int step = Timing::stepMs(until);
        if (step <= 0)
            break;
        const int drainMs = int(qMax<qint64>(1, qint64(queued) * bits * 1000 / baud));
        if (!Timing::sleepMs(qMin(step, drainMs)))
            return false;
    }
#endif
    return !Timing::stopRequested();
}
