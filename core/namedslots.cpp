#include "core/namedslots.h"

#include <QHash>
#include <QMetaMethod>
#include <QObject>
#include <QSet>
#include <QVector>
#include <QtDebug>

#include <algorithm>

namespace {

// The signal of sender that a slot's signal part names: the exact signature,
// or else the first declared signal that starts with the slot's arguments.
QMetaMethod signalFor(const QObject *sender, const QByteArray &signal)
{
    const QMetaObject *mo = sender->metaObject();
    const int exact = mo->indexOfSignal(signal.constData());
    if (exact >= 0)
        return mo->method(exact);
    const QByteArray start = signal.left(signal.size() - 1);   // without ')'
    QMetaMethod first;
    int compatible = 0;
    for (int k = 0; k < mo->methodCount(); ++k) {
        const QMetaMethod method = mo->method(k);
        if (method.methodType() != QMetaMethod::Signal || !method.methodSignature().startsWith(start))
            continue;
        if (compatible++ == 0)
            first = method;
    }
    if (compatible > 1)
        qWarning() << "connectSlotsByName: Connecting" << signal << "of" << sender->objectName()
                   << "to the first of" << compatible << "compatible signals";
    return first;
}

} // namespace

int connectSlotsByName(QObject *owner)
{
    if (!owner)
        return 0;
    const QMetaObject *mo = owner->metaObject();
    // The object names the slots can mean ("a" and "a_b" for
    // "on_a_b_clicked()"): a window has thousands of named objects and few
    // slots, so only the objects so named are kept.
    QSet<QString> meant;
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QByteArray slot = mo->method(i).methodSignature();
        if (!slot.startsWith("on_"))
            continue;
        for (int underscore = slot.indexOf('_', 3); underscore >= 0; underscore = slot.indexOf('_', underscore + 1))
            meant.insert(QString::fromLatin1(slot.constData() + 3, underscore - 3));
    }
    const QObjectList list = owner->findChildren<QObject *>(QString()) << owner;
    QHash<QByteArray, QVector<int>> byName;
    byName.reserve(meant.size());
    for (int j = 0; j < list.size(); ++j) {
        const QString name = list.at(j)->objectName();
        if (!name.isEmpty() && meant.contains(name))
            byName[name.toLatin1()].append(j);
    }

    int connected = 0;
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QByteArray slot = mo->method(i).methodSignature();
        if (!slot.startsWith("on_"))
            continue;
        // Every object whose name fits "on_<name>_", in the list's order.
        QVector<int> candidates;
        for (int underscore = slot.indexOf('_', 3); underscore >= 0; underscore = slot.indexOf('_', underscore + 1)) {
            const auto found = byName.constFind(slot.mid(3, underscore - 3));
            if (found != byName.constEnd())
                candidates += found.value();
        }
        std::sort(candidates.begin(), candidates.end());

        bool foundIt = false;
        for (int j : qAsConst(candidates)) {
            const QObject *sender = list.at(j);
            const QByteArray signal = slot.mid(sender->objectName().toLatin1().size() + 4);
            const QMetaMethod method = signalFor(sender, signal);
            if (!method.isValid())
                continue;
            if (QObject::connect(sender, method, owner, mo->method(i))) {
                foundIt = true;
                ++connected;
                break;
            }
        }
        if (foundIt) {
            // The slot is bound: its overloads with default arguments are not.
            while (i + 1 < mo->methodCount() && (mo->method(i + 1).attributes() & QMetaMethod::Cloned))
                ++i;
        } else if (!(mo->method(i).attributes() & QMetaMethod::Cloned)) {
            const int paren = slot.indexOf('(');
            if (slot.lastIndexOf('_', paren - 1) > 3)
                qWarning("connectSlotsByName: No matching signal for %s", slot.constData());
        }
    }
    return connected;
}
