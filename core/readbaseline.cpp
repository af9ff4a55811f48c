#include "core/readbaseline.h"

#include "link/devicefield.h"
#include "worker/describedvalues.h"
#include "worker/writtenvalues.h"

#include <algorithm>

void ReadBaseline::keep(unsigned part, const QVariantMap &values)
{
    parts.insert(part, values);
}

void ReadBaseline::add(unsigned part, const QVariantMap &values)
{
    QVariantMap &held = parts[part];
    for (auto it = values.begin(); it != values.end(); ++it)
        held.insert(it.key(), it.value());
}

namespace {

// Whether a value the page collected says what the read one does: numbers
// by their value (a page may hold them as text, the read as a number), a
// text the device held by its bytes.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (int(a.type()) == QMetaType::QByteArray || int(b.type()) == QMetaType::QByteArray) {
        auto bytes = [](const QVariant &v) {
            return int(v.type()) == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        };
        return bytes(a) == bytes(b);
    }
    bool aNumber = false;
    bool bNumber = false;
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return x == y;
    return a.toString() == b.toString();
}

// A text typed over one the device holds in another 8-bit encoding stays
// in it where every character has a byte there: the device's bytes of it,
// so that the held characters the edit left are not rewritten. Any other
// value goes as collected.
// Only a described text is such a value: a float the read keeps as its
// four bytes is typed as a number.
QVariant typedOverHeld(const QString &key, const QVariant &typed, const QVariant &held)
{
    if (typed.userType() != QMetaType::QString || !DeviceField::keepsHeldEncoding(typed.toString(), held))
        return typed;
    const QVector<DescribedValue> &described = DescribedValues::all();
    const bool text = std::any_of(described.begin(), described.end(), [&key](const DescribedValue &v) {
        return v.key == key && v.field.kind() == DeviceField::Kind::Text;
    });
    return text ? QVariant(typed.toString().toLatin1()) : typed;
}

} // namespace

QVariantMap ReadBaseline::merged(unsigned part, int writeKind, const QVariantMap &collected,
                                 const QSet<QString> &changed, const QSet<QString> &described) const
{
    return merge(parts.value(part), writeKind, collected, changed, described);
}

void ReadBaseline::overlay(QVariantMap &values, const QVariantMap &held)
{
    for (auto it = held.begin(); it != held.end(); ++it)
        values.insert(it.key(), it.value());
}

namespace {

// The key of a row map that holds its word ("name" + position), or empty.
QString wordKey(const QVariantMap &row, const QString &word)
{
    for (auto it = row.begin(); it != row.end(); ++it) {
        const QString &key = it.key();
        if (!key.startsWith(word))
            continue;
        bool number = false;
        key.mid(word.size()).toInt(&number);
        if (number)
            return key;
    }
    return QString();
}

} // namespace

QVariantList ReadBaseline::withHeldRowTexts(const QVariantList &rows, const QVariantList &read, const QString &word)
{
    const QString num = QStringLiteral("num");
    QVariantList out = rows;
    for (QVariant &entry : out) {
        QVariantMap row = entry.toMap();
        const QString key = wordKey(row, word);
        if (key.isEmpty() || int(row.value(key).type()) == QMetaType::QByteArray)
            continue;
        for (const QVariant &heldEntry : read) {
            const QVariantMap held = heldEntry.toMap();
            if (held.value(num).toLongLong() != row.value(num).toLongLong())
                continue;
            const QVariant heldText = held.value(wordKey(held, word));
            // Exactly as shown: a blank typed before or after the name is an
            // edit, written as typed like any other.
            if (DeviceField::shownText(heldText) == row.value(key).toString())
                row.insert(key, heldText);
            else
                row.insert(key, typedOverHeld(word, row.value(key), heldText));
            break;
        }
        entry = row;
    }
    return out;
}

QVariant ReadBaseline::heldRowText(const QVariantList &read, qint64 num, const QString &word)
{
    for (const QVariant &heldEntry : read) {
        const QVariantMap held = heldEntry.toMap();
        if (held.value(QStringLiteral("num")).toLongLong() == num)
            return held.value(wordKey(held, word));
    }
    return QVariant();
}

QVariantMap ReadBaseline::merge(const QVariantMap &read, int writeKind, const QVariantMap &collected,
                                const QSet<QString> &changed, const QSet<QString> &described)
{
    // Everything read goes back; over it, what the user changed, what follows
    // from it, and what the read does not hold (passwords, the request's own
    // keys).
    QVariantMap out = read;
    for (auto it = collected.begin(); it != collected.end(); ++it) {
        const QString &key = it.key();
        // A derived value follows its source once the user set the source
        // to another value than read: a rule's bounds are changed together
        // (either may swap with the other), yet the copy of a bound whose
        // value stays is the device's.
        const QString source = QLatin1String(WrittenValues::sourceOf(writeKind, key));
        const bool derivedFromUser = !source.isEmpty() && changed.contains(source)
            && (!read.contains(source) || !sameValue(read.value(source), collected.value(source)));
        const bool user = changed.contains(key) || derivedFromUser;
        // A device value the read did not bring stays the device's unless
        // the user set it.
        const bool unreadDeviceValue = !read.contains(key) && described.contains(key);
        // A text the user typed back to what the read showed of the
        // device's bytes is those bytes, whatever encoding they are in.
        const bool heldTextShown = read.contains(key) && int(read.value(key).type()) == QMetaType::QByteArray
            && it.value().userType() == QMetaType::QString
            && DeviceField::shownText(read.value(key)) == it.value().toString();
        if (heldTextShown)
            continue;
        if (user || (!read.contains(key) && !unreadDeviceValue))
            out.insert(key, typedOverHeld(key, it.value(), read.value(key)));
    }
    return out;
}
