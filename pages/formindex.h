#pragma once

// The window's widgets by object name, for set-up code that looks up many of
// them: one walk of the widget tree instead of one walk per name, as
// findChild() takes. Of several widgets of one name, the first of the asked
// type in the walk is given; the form's own names are unique.

#include <QHash>
#include <QString>
#include <QWidget>

class FormIndex
{
public:
    explicit FormIndex(const QWidget *window)
    {
        const QList<QWidget *> all = window->findChildren<QWidget *>();
        byName.reserve(all.size());
        // Inserted last to first, so that values() lists them in walk order.
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (!(*it)->objectName().isEmpty())
                byName.insert((*it)->objectName(), *it);
        }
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
};
