#include "tests/support/shownvalues.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace ShownValues {

const char kUncertainRead[] = "The device answered twice; what was read is not shown. Read the page again.";
const char kUncertainWrite[] = "The device answered twice; the settings may not all have been written; read the "
                               "page to see what the device holds.";
const char kNotRead[] = "The settings shown were not read from the device";

Values shownValues(QWidget *page, bool labels)
{
    Values s;
    for (QLineEdit *e : page->findChildren<QLineEdit *>()) {
        if (e->objectName().isEmpty() || e->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        s.insert(e->objectName(), e->text());
    }
    for (QComboBox *c : page->findChildren<QComboBox *>()) {
        if (!c->objectName().isEmpty())
            s.insert(c->objectName(), c->currentText() + QStringLiteral(" [") + c->currentData().toString()
                                          + QLatin1Char(']'));
    }
    for (QCheckBox *b : page->findChildren<QCheckBox *>()) {
        if (!b->objectName().isEmpty())
            s.insert(b->objectName(), b->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    }
    for (QTableView *t : page->findChildren<QTableView *>()) {
        const QAbstractItemModel *m = t->model();
        for (int r = 0; m && r < m->rowCount(); ++r) {
            for (int c = 0; c < m->columnCount(); ++c)
                s.insert(QStringLiteral("%1[%2,%3]").arg(t->objectName()).arg(r).arg(c),
                         m->index(r, c).data().toString());
        }
    }
    if (labels) {
        for (QLabel *l : page->findChildren<QLabel *>()) {
            if (!l->objectName().isEmpty() && !l->objectName().startsWith(QLatin1String("qt_")))
                s.insert(l->objectName(), l->text());
        }
    }
    return s;
}

} // namespace ShownValues
