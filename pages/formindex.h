#pragma once

// The window's widgets by object name, for set-up code that looks up many of
// them: one walk of the widget tree instead of one walk per name, as
// findChild() takes. Of several widgets of one name, the first of the asked
// type in the walk is given; the form's own names are unique. Set-up code
// that visits every named widget of a kind takes them from here too.

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

class FormIndex
{
public:
    explicit FormIndex(const QWidget *window)
    {
        const QList<QWidget *> all = window->findChildren<QWidget *>();
        byName.reserve(all.size());
        named.reserve(all.size());
        for (QWidget *w : all) {
            if (!w->objectName().isEmpty())
                named.append(w);
        }
        // Inserted last to first, so that values() lists them in walk order.
        for (auto it = named.crbegin(); it != named.crend(); ++it)
            byName.insert((*it)->objectName(), *it);
    }

    // Every named widget of the type, in the order of the walk.
    template <class T>
    QList<T *> all() const
    {
        QList<T *> found;
        for (QWidget *w : named) {
            if (T *t = qobject_cast<T *>(w))
                found.append(t);
        }
        return found;
    }

    template <class T>
    T *find(const QString &name) const
    {
        for (auto it = byName.constFind(name); it != byName.cend() && it.key() == name; ++it) {
            if (T *w = qobject_cast<T *>(it.value()))
                return w;
        }
        return nullptr;
    }

private:
    QMultiHash<QString, QWidget *> byName;
    QVector<QWidget *> named;
};
