#pragma once

// The one place that answers "which serial ports are there".
//
// It lists the host's ports, plus ports announced by the device simulator:
// pseudo-terminals are not enumerated by the serial-port library, and the
// port monitor would otherwise take a simulated port for a vanished one.
//
// The simulator announces a port by writing a small file "<anything>.port"
// into the directory named by the environment variable KORVENA_PORTS_DIR,
// and withdraws it by deleting the file. The file holds "key=value" lines:
//   name=<the name shown and opened>      (required)
//   path=<the device path>                (defaults to name)
//   manufacturer=<text>
//   description=<text>

#include <QList>
#include <QString>

struct PortEntry {
    QString name;          // shown in the serial dialog and passed to QSerialPort
    QString systemLocation;
    QString manufacturer;
    QString description;
};

namespace PortDirectory {

// The environment variable that names the announcement directory.
inline constexpr const char *kDirectoryVariable = "KORVENA_PORTS_DIR";

// Host ports first, then announced ports sorted by name. Safe to call from any thread.
QList<PortEntry> ports();

// The two halves of ports(). The host's list walks every terminal device
// of the system (some thousands of file operations each time); the
// announced ones are a folder's few files.
QList<PortEntry> hostPorts();
QList<PortEntry> announcedPorts();

// Only the ports announced in dir (no host ports).
QList<PortEntry> announcedPorts(const QString &dir);

// Parses one announcement file's text; an entry without a name is dropped.
bool parseAnnouncement(const QByteArray &text, PortEntry *entry);

// What to open for a port the list shows under name: the device path of an
// announced port ("RK4442" is a link in the simulator's folder); any other
// name (a host port's, a path) as it is.
QString locationOf(const QString &name);
QString locationOf(const QList<PortEntry> &announced, const QString &name);

} // namespace PortDirectory
