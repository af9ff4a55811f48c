#pragma once

#include "link/portdirectory.h"
#include "worker/records.h"

#include <QDialog>
#include <QMap>
#include <QPoint>

namespace Ui {
class SerialPortSetting;
}

// The dialog in which the user picks how to reach a device: a cabled device
// on a serial port ("General", with its login password and line settings) or
// a sensor through the NFC reader ("NFC"). Save stores the choices in
// "config.ini" and emits the connection record.
class SerialPortSetting : public QDialog
{
    Q_OBJECT

public:
    explicit SerialPortSetting(QWidget *parent = nullptr);
    ~SerialPortSetting() override;

    // Lists the ports of the chosen type ("NFC": the reader ports, "General":
    // the others; every port where none is of the type) and selects
    // savedPortName when it is among them; a saved reader port switches the
    // type to "NFC", a saved cable port beside a reader to "General".
    void setPorts(const QList<PortEntry> &ports, const QString &savedPortName);

signals:
    void sendSerialInfo(SerialInfo s);

private slots:
    void on_save_btn_clicked();
    void on_type_cbx_currentIndexChanged(int index);

private:
    // Fills the port list with the ports of the type.
    void showPortsOfType(int type);

    Ui::SerialPortSetting *ui;
    QList<PortEntry> portList;
    // The type whose ports the list shows (-1: none yet), and the port last
    // chosen under each type.
    int shownType = -1;
    QMap<int, QString> chosenPort;
};
