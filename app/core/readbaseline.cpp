#include "app/core/readbaseline.h"

#include "worker/writtenvalues.h"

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

QVariantMap ReadBaseline::merged(unsigned part, int writeKind, const QVariantMap &collected,
                                 const QSet<QString> &changed) const
{
    return merge(parts.value(part), writeKind, collected, changed);
}

QVariantMap ReadBaseline::merge(const QVariantMap &read, int writeKind, const QVariantMap &collected,
                                const QSet<QString> &changed)
{
    // Everything read goes back; over it, what the user changed, what follows
    // from it, and what the read does not hold (passwords, the request's own
    // keys).
    QVariantMap out = read;
    for (auto it = collected.begin(); it != collected.end(); ++it) {
        const QString &key = it.key();
        const char *source = WrittenValues::sourceOf(writeKind, key);
        const bool user = changed.contains(key) || (source && changed.contains(QLatin1String(source)));
        if (user || !read.contains(key))
            out.insert(key, it.value());
    }
    return out;
}
