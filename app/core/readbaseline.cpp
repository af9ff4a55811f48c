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
    QVariantMap out = collected;
    for (auto it = out.begin(); it != out.end(); ++it) {
        const QString &key = it.key();
        if (changed.contains(key))
            continue;
        const char *source = WrittenValues::sourceOf(writeKind, key);
        if (source && changed.contains(QLatin1String(source)))
            continue;
        const auto held = read.constFind(key);
        if (held != read.constEnd())
            it.value() = *held;
    }
    return out;
}
