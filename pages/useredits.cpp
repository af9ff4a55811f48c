#include "pages/useredits.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHash>
#include <QVariant>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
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

// What the program last showed in each watched line edit (a record, the
// form as built): the text an edit takes back when the page hides or
// disables it after the user typed into it.
QHash<const QWidget *, QString> &shownTexts()
{
    static QHash<const QWidget *, QString> texts;
    return texts;
}

// The window's page stack: a page that is not current is still offered.
const QWidget *pageStack = nullptr;

// What the user's own hand last put into a widget (typed or pasted into an
// edit, clicked on a box, picked from a list). A widget that still shows it
// holds the user's typing; one the page has set since (a region picked
// fills its channels, default ones into disabled edits) holds the page's
// answer to the user, which stays a change wherever it is shown.
QHash<const QWidget *, QVariant> &handValues()
{
    static QHash<const QWidget *, QVariant> values;
    return values;
}

QVariant valueOf(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->isChecked();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentIndex();
    return QVariant();
}

// Whether the widget shows what the user's hand put there; the kinds
// without a hand signal here count as handled whenever changed.
bool byHand(const QWidget *widget)
{
    if (!qobject_cast<const QLineEdit *>(widget) && !qobject_cast<const QAbstractButton *>(widget)
        && !qobject_cast<const QComboBox *>(widget))
        return true;
    const auto hand = handValues().constFind(widget);
    return hand != handValues().constEnd() && *hand == valueOf(widget);
}

// Edits a page moves texts between (ModbusChannelPage's rows), and edits
// whose typed text outlives a switch they do not depend on.
QSet<const QWidget *> &keptWhenGone()
{
    static QSet<const QWidget *> set;
    return set;
}

void note(const QWidget *widget)
{
    if (programDepth == 0) {
        changedSet().insert(widget);
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        shownTexts().insert(widget, edit->text());
    }
}

// A value typed into a row the page then hides, disables or makes
// read-only is not sent: the edit shows what the program showed before, so
// that nothing the page computes from it (a rule's bounds follow its
// switch, a channel's frequency its box) carries the typed text along.
class TakeBackWhenGone : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
            takeBack(static_cast<QLineEdit *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void takeBack(QLineEdit *edit)
    {
        const auto shown = shownTexts().constFind(edit);
        if (keptWhenGone().contains(edit) || !changedSet().contains(edit) || !byHand(edit)
            || shown == shownTexts().constEnd() || offered(edit, pageStack))
            return;
        const QString text = *shown;
        ProgramChange program;
        edit->setText(text);
        changedSet().remove(edit);
        handValues().remove(edit);
    }
};

TakeBackWhenGone &takeBackWhenGone()
{
    static TakeBackWhenGone filter;
    return filter;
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
        shownTexts().remove(widget);
        keptWhenGone().remove(widget);
        handValues().remove(widget);
    });
    auto changedNow = [widget] { note(widget); };
    auto handled = [widget] { handValues().insert(widget, valueOf(widget)); };
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, changedNow);
        QObject::connect(edit, &QLineEdit::textEdited, edit, handled);
        shownTexts().insert(edit, edit->text());
        edit->installEventFilter(&takeBackWhenGone());
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, changedNow);
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, handled);
        QObject::connect(combo, &QComboBox::editTextChanged, combo, changedNow);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QObject::connect(button, &QAbstractButton::toggled, button, changedNow);
        QObject::connect(button, &QAbstractButton::clicked, button, handled);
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

void noteShown(QLineEdit *edit)
{
    if (watched().contains(edit) && !changedSet().contains(edit))
        shownTexts().insert(edit, edit->text());
}

bool showsWhatWasShown(const QLineEdit *edit)
{
    const auto shown = shownTexts().constFind(edit);
    return watched().contains(edit) && shown != shownTexts().constEnd() && *shown == edit->text();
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
    for (QWidget *w : widgets) {
        changedSet().remove(w);
        handValues().remove(w);
    }
}

void forgetAll()
{
    changedSet().clear();
    handValues().clear();
}

void keepWhenGone(const QWidget *widget)
{
    keptWhenGone().insert(widget);
}

void keepTypedWhileOff(const QWidget *widget)
{
    keptWhenGone().insert(widget);
}

void setPageStack(const QWidget *pages)
{
    pageStack = pages;
}

bool offered(const QWidget *widget, const QWidget *pages)
{
    if (!widget || !widget->isEnabledTo(pages))
        return false;
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget); edit && edit->isReadOnly())
        return false;
    for (const QWidget *at = widget; !at->isWindow(); at = at->parentWidget()) {
        const QWidget *parent = at->parentWidget();
        if (!parent || parent == pages)
            return true;
        // A tab page is hidden while another tab is current, yet the user
        // reaches it with a click; a tab taken off the widget is gone.
        if (qobject_cast<const QStackedWidget *>(parent)) {
            if (const auto *tabs = qobject_cast<const QTabWidget *>(parent->parentWidget())) {
                const int index = tabs->indexOf(const_cast<QWidget *>(at));
                if (index < 0 || !tabs->isTabVisible(index))
                    return false;
                continue;
            }
        }
        if (at->isHidden())
            return false;
    }
    return true;
}

bool changedInView(const QWidget *widget, const QWidget *pages)
{
    return changed(widget) && (!byHand(widget) || offered(widget, pages));
}

} // namespace UserEdits
