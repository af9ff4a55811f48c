// Opening, closing and reopening the link's serial port, and the reactions
// to the port monitor and to a port that hangs up.

#include "qdvp.h"

#include "link/monitorserialport.h"

#include <QDebug>
#include <QThread>
#include <QVariantMap>

bool qdvp::initSerialPort(const SerialInfo &settings)
{
    port->setPortName(settings.portName);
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
    // The last listed entry of that name describes the opened port; a port
    // the list does not show is not watched (an earlier port's entry would
    // make the monitor judge the wrong port).
    portInfo = PortEntry();
    for (const PortEntry &e : PortDirectory::ports()) {
        if (e.name == settings.portName || e.systemLocation == settings.portName)
            portInfo = e;
    }
    return true;
}

bool qdvp::reopenPort()
{
    if (!port->open(QIODevice::ReadWrite))
        return false;
    portGone = false;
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

void qdvp::handlePortHangUp()
{
    // A pseudo-terminal or USB adapter that hangs up keeps reporting read
    // errors while the port stays open: close it once and let the monitor
    // tell the rest.
    if (portGone)
        return;
    portGone = true;
    if (port->isOpen())
        port->close();
    qDebug() << __LINE__ << "handlePortHangUp" << "port closed";
    emit portLost();
}
