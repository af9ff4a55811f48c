// Announcement files land in a directory anyone on the machine may write to;
// whatever they hold, the port list must come out whole. Input: a flags
// byte, then up to three file texts separated by 0xFF bytes. Bit i of the
// flags names text i "*.port", else "*.txt", which the directory ignores.
#include "link/portdirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

namespace {

bool isAsciiSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13);
}

// One line's value, without the blanks around it (a zero byte ends the
// text, so blanks before one may stay).
void checkValue(const QString &value)
{
    if (value.contains(QLatin1Char('\n')))
        std::abort();
    if (!value.isEmpty() && isAsciiSpace(value.front()))
        std::abort();
}

void checkEntry(const PortEntry &e)
{
    if (e.name.isEmpty() || e.systemLocation.isEmpty())
        std::abort();
    checkValue(e.name);
    checkValue(e.systemLocation);
    checkValue(e.manufacturer);
    checkValue(e.description);
}

auto key(const PortEntry &e)
{
    return std::make_tuple(e.name, e.systemLocation, e.manufacturer, e.description);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;  // lives for the whole run, removed at its end
    if (size < 1 || size > 16384 || !dir.isValid())
        return 0;
    const uint8_t flags = data[0];
    const QList<QByteArray> texts =
        QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)).split(char(0xFF)).mid(0, 3);

    QDir d(dir.path());
    for (const QString &old : d.entryList(QDir::Files))
        d.remove(old);

    QList<PortEntry> expected;
    for (int i = 0; i < texts.size(); ++i) {
        PortEntry e;
        e.name = QStringLiteral("unchanged");
        const bool ok = PortDirectory::parseAnnouncement(texts.at(i), &e);
        if (ok)
            checkEntry(e);
        else if (e.name != QLatin1String("unchanged"))
            std::abort();  // a refused text leaves the entry alone

        const bool announced = flags & (1 << i);
        QFile f(d.filePath(QStringLiteral("p%1.%2").arg(i).arg(announced ? "port" : "txt")));
        if (!f.open(QIODevice::WriteOnly) || f.write(texts.at(i)) != texts.at(i).size())
            std::abort();
        f.close();
        // The directory reads the first 4096 bytes of a file.
        PortEntry cut;
        if (announced && PortDirectory::parseAnnouncement(texts.at(i).left(4096), &cut))
            expected.append(cut);
    }

    QList<PortEntry> listed = PortDirectory::announcedPorts(dir.path());
    if (listed.size() != expected.size())
        std::abort();
    for (int i = 1; i < listed.size(); ++i)
        if (listed.at(i).name < listed.at(i - 1).name)
            std::abort();
    auto byAll = [](const PortEntry &a, const PortEntry &b) { return key(a) < key(b); };
    std::sort(listed.begin(), listed.end(), byAll);
    std::sort(expected.begin(), expected.end(), byAll);
    for (int i = 0; i < listed.size(); ++i)
        if (key(listed.at(i)) != key(expected.at(i)))
            std::abort();
    return 0;
}
