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

    // Lists the ports for the chosen type (every port; under "NFC" the
    // likely readers first) and selects savedPortName when it is among them.
    // A listed saved port brings back the type it was saved with
    // (savedType, CONN_SERIAL or CONN_NFC); without one it opens under
    // "General", whatever its description guesses.
    void setPorts(const QList<PortEntry> &ports, const QString &savedPortName, int savedType = -1);
    // The port saved last time when setPorts did not find it listed (the
    // dialog offers a listed port of its type instead, and says so); empty
    // otherwise.
    QString missingPort() const { return missing; }

signals:
    void sendSerialInfo(SerialInfo s);
    // Save could not store the choices in "config.ini" (the settings file
    // refused the write); sent after sendSerialInfo.
    void choicesNotStored();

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
    QString missing;
};
