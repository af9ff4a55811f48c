#pragma once

// Watches, on a thread of its own, whether the link's serial port is still
// present, and reports each change once: true when it has gone, false when it
// is back. The port list comes from PortDirectory, so simulated ports count.

#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantList>

class QTimer;
struct PortEntry;

class MonitorSerialPort : public QObject {
    Q_OBJECT
public:
    explicit MonitorSerialPort(QObject *parent = nullptr);

    // The watched port is present when one entry carries both its name and
    // its manufacturer; an empty remembered manufacturer matches any.
    static bool isPresent(const QList<PortEntry> &ports, const QString &name, const QString &manufacturer);

signals:
    void notifySerialChange(bool isDisappear);

public slots:
    void monitorSerialStart();
    void receiveDataFromMain(QVariantList list);
    // Stops the checks (before the thread ends).
    void stop();

private slots:
    void onCheckSerialExistSlot();

private:
    QTimer *timer = nullptr;
    QMutex mutex;
    QString portName;
    QString manufacturer;
    bool disappeared = false;
};
