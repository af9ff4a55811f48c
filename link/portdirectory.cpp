/*
 * Builds the port list from two sources, the serial-port library and a folder of small text files,
 * both turned into the same entry type. Folder files are read afresh on each call and nothing is
 * cached, so a name lookup sees the folder as it is at that moment.
 */
#include "portdirectory.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortDirectory {

// Fills a local entry and copies it out only on success, so on false the caller's entry is
// untouched. A repeated key takes its last value.
bool parseAnnouncement(const QByteArray &text, PortEntry *entry)
{
    PortEntry e;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const int eq = line.indexOf('=');
        // Skips lines without '=' (-1) and those with nothing before it (0). Only the first '='
        // splits: "name=a=b" gives "a=b".
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        if (key == "name")
            e.name = value;
        else if (key == "path")
            e.systemLocation = value;
        else if (key == "manufacturer")
            e.manufacturer = value;
        else if (key == "description")
            e.description = value;
    }
    if (e.name.isEmpty())
        return false;
    if (e.systemLocation.isEmpty())
        e.systemLocation = e.name;
    *entry = e;
    return true;
}

QList<PortEntry> announcedPorts(const QString &dir)
{
    QList<PortEntry> result;
    // QDir takes an empty path as the current directory, whose files must not be listed.
    if (dir.isEmpty())
        return result;
    const QDir d(dir);
    const QStringList files = d.entryList({QStringLiteral("*.port")}, QDir::Files, QDir::Name);
    for (const QString &fileName : files) {
        QFile f(d.filePath(fileName));
        if (!f.open(QIODevice::ReadOnly))
            continue;  // withdrawn between the listing and the read
        PortEntry e;
        // Text past 4096 bytes is ignored.
        if (parseAnnouncement(f.read(4096), &e))
            result.append(e);
    }
    std::sort(result.begin(), result.end(),
              [](const PortEntry &a, const PortEntry &b) { return a.name < b.name; });
    return result;
}

QString locationOf(const QList<PortEntry> &announced, const QString &name)
{
    // The first entry wins when two share a name.
    for (const PortEntry &e : announced) {
        if (e.name == name)
            return e.systemLocation;
    }
    return name;
}

QString locationOf(const QString &name)
{
    return locationOf(announcedPorts(), name);
}

QList<PortEntry> announcedPorts()
{
    // An unset variable gives an empty path, hence no announced ports.
    return announcedPorts(QString::fromLocal8Bit(qgetenv(kDirectoryVariable)));
}

QList<PortEntry> hostPorts()
{
    QList<PortEntry> result;
    const auto host = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : host)
        result.append({info.portName(), info.systemLocation(), info.manufacturer(), info.description()});
    return result;
}

QList<PortEntry> ports()
{
    // The announced ones read last, after the host's slow walk: the list is
    // as fresh as it can be when it is returned.
    QList<PortEntry> result = hostPorts();
    result.append(announcedPorts());
    return result;
}

} // namespace PortDirectory
