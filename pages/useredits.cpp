#include "pages/useredits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QTextEdit>

namespace UserEdits {

namespace {

// The window lives on the GUI thread alone: plain statics do.
int programDepth = 0;
QSet<const QWidget *> &watched()
{
    static QSet<const QWidget *> set;
    return set;
}
QSet<const QWidget *> &changedSet()
{
    static QSet<const QWidget *> set;
    return set;
}

void note(const QWidget *widget)
{
    if (programDepth == 0)
        changedSet().insert(widget);
}

} // namespace

ProgramChange::ProgramChange()
{
    ++programDepth;
}

ProgramChange::~ProgramChange()
{
    --programDepth;
}

bool programChanging()
{
    return programDepth > 0;
}

void watch(QWidget *widget)
{
    if (!widget || watched().contains(widget))
        return;
    watched().insert(widget);
    QObject::connect(widget, &QObject::destroyed, [widget] {
        watched().remove(widget);
        changedSet().remove(widget);
    });
    auto changedNow = [widget] { note(widget); };
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, changedNow);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, changedNow);
        QObject::connect(combo, &QComboBox::editTextChanged, combo, changedNow);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QObject::connect(button, &QAbstractButton::toggled, button, changedNow);
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin, changedNow);
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget)) {
        QObject::connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), spin, changedNow);
    } else if (auto *text = qobject_cast<QTextEdit *>(widget)) {
        QObject::connect(text, &QTextEdit::textChanged, text, changedNow);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        QObject::connect(text, &QPlainTextEdit::textChanged, text, changedNow);
    }
}

bool watching(const QWidget *widget)
{
    return watched().contains(widget);
}

bool changed(const QWidget *widget)
{
    return changedSet().contains(widget);
}

void forget(const QVector<QWidget *> &widgets)
{
    for (QWidget *w : widgets)
        changedSet().remove(w);
}

void forgetAll()
{
    changedSet().clear();
}

} // namespace UserEdits
