/*
 * Turns "key=value" items into a sparse set of identity fields and lays that set over another one.
 * take() picks the identity items out of a list and hands each to set(), which resolves the key
 * through canonical() and checks the value before storing it. An empty byte array means "not set"
 * throughout, so over(), isEmpty() and summary() need no separate flags. The OEM code stays apart
 * from the part number until effectivePartNumber() joins them.
 */
#include "simidentity.h"

namespace {

struct KeyRow {
    const char *key;
    const char *aliases;  // '|'-separated
    const char *help;
};

// Drives key lookup, keys() and help(), in this order. A row alone stores nothing: set() has its
// own branch per key and returns true for a key that reaches no branch, so a new row also needs a
// field, a branch there and a line in isEmpty(), over() and summary().
const KeyRow kKeys[] = {
    {"product", "name", "product name, such as 4442 (cabled; the program shows RK4442) or HB400"},
    {"pn", "part", "part number, such as EU868-6000-0000-0000-0001"},
    {"firmware", "sw", "firmware version, 01.05, 1.05 or 0105"},
    {"hardware", "hw", "hardware version, as the firmware"},
    {"serial", "sn", "serial number (16 characters on these devices)"},
    {"oem", "", "OEM code, group 4 of the part number (0001 or 0000)"},
};

// Maps a key or alias, in either case, to the key's spelling in the table: "SN" gives "serial". An
// empty result means unknown, which isKey() and set() rely on.
QString canonical(const QString &key)
{
    for (const KeyRow &row : kKeys) {
        if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return QLatin1String(row.key);
        // Empty parts must be skipped: the oem row has no aliases, and the one empty part of its
        // split would otherwise make an empty key, as in "=0001", mean oem.
        const QStringList aliases = QString::fromLatin1(row.aliases).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString &a : aliases) {
            if (key.compare(a, Qt::CaseInsensitive) == 0)
                return QLatin1String(row.key);
        }
    }
    return QString();
}

// Accepts 0x21 to 0x7e, so no blanks or control characters, and nothing that toLatin1() in set()
// could lose. Empty text passes, which is why set() tests for it separately.
bool printable(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool SimIdentity::isEmpty() const
{
    return productName.isEmpty() && partNumber.isEmpty() && firmware.isEmpty() && hardware.isEmpty()
           && serialNumber.isEmpty() && oemCode.isEmpty();
}

bool SimIdentity::isKey(const QString &key)
{
    return !canonical(key).isEmpty();
}

QStringList SimIdentity::keys()
{
    QStringList out;
    for (const KeyRow &row : kKeys)
        out.append(QLatin1String(row.key));
    return out;
}

QString SimIdentity::help()
{
    QStringList lines;
    for (const KeyRow &row : kKeys) {
        const QString aliases = QString::fromLatin1(row.aliases);
        // The negative width pads on the right to 10 columns. The longest entry, "firmware=", has
        // 9 characters, so the help texts line up; a key of 10 or more letters would need a larger
        // width.
        lines.append(QStringLiteral("  %1  %2%3")
                         .arg(QLatin1String(row.key) + QLatin1Char('='), -10)
                         .arg(QLatin1String(row.help))
                         .arg(aliases.isEmpty() ? QString() : QStringLiteral(" (also ") + aliases + QLatin1Char(')')));
    }
    return lines.join(QLatin1Char('\n'));
}

// Without a dot exactly four digits are accepted; with one, each side may have one or two digits
// and is padded on the left. "1.10" splits into "1" and "10" and gives "0110"; "1.5" gives "0105",
// the same as "1.05"; "105" and "1.2.3" give an empty result.
QByteArray SimIdentity::versionField(const QString &text)
{
    const QString t = text.trimmed();
    auto digits = [](const QString &s) {
        for (const QChar c : s) {
            if (!c.isDigit())
                return false;
        }
        // The loop passes an empty string, so this test is what rejects ".05" and "1.", where one
        // side of the dot is missing.
        return !s.isEmpty();
    };
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return t.size() == 4 && digits(t) ? t.toLatin1() : QByteArray();
    const QString major = t.left(dot);
    const QString minor = t.mid(dot + 1);
    if (major.size() > 2 || minor.size() > 2 || !digits(major) || !digits(minor))
        return QByteArray();
    return (major.rightJustified(2, QLatin1Char('0')) + minor.rightJustified(2, QLatin1Char('0'))).toLatin1();
}

// Groups count from 0, so the code lands in the fifth. "EU868-6000-0000" has three groups, gets
// two more of "0000", and with "0001" becomes "EU868-6000-0000-0000-0001". Groups after the fifth
// are kept.
QByteArray SimIdentity::withOemCode(const QByteArray &partNumber, const QByteArray &oemCode)
{
    if (oemCode.isEmpty())
        return partNumber;
    QList<QByteArray> groups = partNumber.split('-');
    while (groups.size() < 5)
        groups.append(QByteArrayLiteral("0000"));
    groups[4] = oemCode;
    return groups.join('-');
}

// Each check comes before the assignment, so a refused value leaves the field as it was.
bool SimIdentity::set(const QString &key, const QString &value, QString *error)
{
    const QString k = canonical(key);
    if (k.isEmpty()) {
        fail(error, QStringLiteral("unknown identity field \"%1\"; fields: %2").arg(key, keys().join(QStringLiteral(", "))));
        return false;
    }
    if (value.isEmpty() || !printable(value)) {
        fail(error, QStringLiteral("%1 needs a value of printable characters without blanks").arg(k));
        return false;
    }
    if (k == QLatin1String("firmware") || k == QLatin1String("hardware")) {
        const QByteArray v = versionField(value);
        if (v.isEmpty()) {
            fail(error, QStringLiteral("%1 \"%2\" is not a version such as 01.05, 1.05 or 0105").arg(k, value));
            return false;
        }
        (k == QLatin1String("firmware") ? firmware : hardware) = v;
        return true;
    }
    const QByteArray v = value.toLatin1();
    if (k == QLatin1String("product")) {
        productName = v;
    } else if (k == QLatin1String("pn")) {
        partNumber = v;
    } else if (k == QLatin1String("serial")) {
        serialNumber = v;
    } else if (k == QLatin1String("oem")) {
        // A dash would make several groups out of one when withOemCode() joins them, and push
        // later groups out of place.
        if (v.contains('-')) {
            fail(error, QStringLiteral("oem is one part-number group, such as 0001"));
            return false;
        }
        oemCode = v;
    }
    return true;
}

// Stops at the first bad item: fields set by earlier items stay set, and the returned list lacks
// everything after the bad one, so the result is only complete when *ok is true. ok must not be
// null, while error may be.
QStringList SimIdentity::take(const QStringList &items, QString *error, bool *ok)
{
    QStringList rest;
    *ok = true;
    for (const QString &item : items) {
        const int eq = item.indexOf(QLatin1Char('='));
        // A bare "firmware" counts as a key too, so it is reported as lacking a value instead of
        // being returned as some other option. Only the first '=' separates; later ones belong to
        // the value.
        const QString key = eq < 0 ? item : item.left(eq);
        if (!isKey(key)) {
            rest.append(item);
            continue;
        }
        if (eq < 0 || !set(key, item.mid(eq + 1), error)) {
            if (eq < 0)
                fail(error, QStringLiteral("%1 needs a value: %1=...").arg(canonical(key)));
            *ok = false;
            return rest;
        }
    }
    return rest;
}

// Fields set here win over those of base. As empty means "not set", an override can replace a base
// field but not clear it.
SimIdentity SimIdentity::over(const SimIdentity &base) const
{
    SimIdentity r = base;
    auto pick = [](QByteArray &to, const QByteArray &from) {
        if (!from.isEmpty())
            to = from;
    };
    pick(r.productName, productName);
    pick(r.partNumber, partNumber);
    pick(r.firmware, firmware);
    pick(r.hardware, hardware);
    pick(r.serialNumber, serialNumber);
    pick(r.oemCode, oemCode);
    return r;
}

// Joined on request rather than in set(), so the order of the pn and oem items does not matter,
// and on the result of over() the code also goes into a part number that came from base.
QByteArray SimIdentity::effectivePartNumber() const
{
    return withOemCode(partNumber, oemCode);
}

QString SimIdentity::summary() const
{
    QStringList parts;
    auto add = [&parts](const char *name, const QByteArray &v) {
        if (!v.isEmpty())
            parts.append(QStringLiteral("%1 %2").arg(QLatin1String(name), QString::fromLatin1(v)));
    };
    add("product", productName);
    add("pn", partNumber);
    if (!firmware.isEmpty())
        parts.append(QStringLiteral("firmware %1.%2").arg(QString::fromLatin1(firmware.left(2)), QString::fromLatin1(firmware.mid(2))));
    if (!hardware.isEmpty())
        parts.append(QStringLiteral("hardware %1.%2").arg(QString::fromLatin1(hardware.left(2)), QString::fromLatin1(hardware.mid(2))));
    add("serial", serialNumber);
    add("oem", oemCode);
    return parts.join(QStringLiteral(", "));
}
