#include "app/formbaseline.h"

#include "pages/formindex.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <utility>

namespace {

// The form's own widgets; Qt's inner parts (a tab widget's stack, a scroll
// area's viewport, a spin box's edit) are named "qt_..." or not at all, and a
// tab bar's scroll buttons are its own business.
bool formWidget(const QWidget *w)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !qobject_cast<QTabBar *>(w->parentWidget());
}

bool sameIcon(const QIcon &a, const QIcon &b)
{
    return a.cacheKey() == b.cacheKey() || (a.isNull() && b.isNull());
}

} // namespace

FormBaseline::FormBaseline(const FormIndex &form)
{
    const QList<QWidget *> widgets = form.all<QWidget>();
    states.reserve(widgets.size());
    for (QWidget *w : widgets) {
        if (!formWidget(w))
            continue;
        State s;
        s.widget = w;
        s.ownVisibility = !qobject_cast<QStackedWidget *>(w->parentWidget());
        s.hidden = w->isHidden();
        s.forceDisabled = w->testAttribute(Qt::WA_ForceDisabled);
        s.styleSheet = w->styleSheet();
        s.toolTip = w->toolTip();
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            TabSet set;
            set.widget = tabs;
            for (int i = 0; i < tabs->count(); ++i)
                set.tabs.append({tabs->widget(i), tabs->tabText(i), tabs->tabIcon(i), tabs->tabToolTip(i),
                                 tabs->isTabEnabled(i)});
            set.current = tabs->currentIndex();
            tabSets.append(set);
        } else if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
            s.kind = Kind::Stack;
            s.index = stack->currentIndex();
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            s.kind = Kind::Label;
            s.text = label->text();
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            s.kind = Kind::LineEdit;
            s.text = edit->text();
            s.readOnly = edit->isReadOnly();
            s.maxLength = edit->maxLength();
            s.placeholder = edit->placeholderText();
            s.validator = edit->validator();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            s.kind = Kind::Button;
            s.text = button->text();
            s.checkable = button->isCheckable();
            s.checked = button->isChecked();
            s.icon = button->icon();
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            s.kind = Kind::Combo;
            for (int i = 0; i < combo->count(); ++i) {
                s.items.append(combo->itemText(i));
                s.itemData.append(combo->itemData(i));
            }
            s.index = combo->currentIndex();
            s.text = combo->currentText();
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            s.kind = Kind::TextEdit;
            s.text = text->toHtml();
        } else if (auto *dateTime = qobject_cast<QDateTimeEdit *>(w)) {
            s.kind = Kind::DateTime;
            s.dateTime = dateTime->dateTime();
        } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
            s.kind = Kind::SpinBox;
            s.value = spin->value();
            s.minimum = spin->minimum();
            s.maximum = spin->maximum();
        } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(w)) {
            s.kind = Kind::DoubleSpinBox;
            s.value = spin->value();
            s.minimum = spin->minimum();
            s.maximum = spin->maximum();
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            s.kind = Kind::GroupBox;
            s.text = group->title();
            s.checkable = group->isCheckable();
            s.checked = group->isChecked();
        } else if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            s.kind = Kind::ScrollArea;
            s.hScroll = area->horizontalScrollBar()->value();
            s.vScroll = area->verticalScrollBar()->value();
            scrollAreas.append(states.size());
        }
        states.append(std::move(s));
    }
}

void FormBaseline::restoreTabs()
{
    for (const TabSet &set : qAsConst(tabSets))
        restoreTabSet(set, true);
}

void FormBaseline::restore(const QHash<const QWidget *, QString> &styleSheets)
{
    for (const TabSet &set : qAsConst(tabSets))
        restoreTabSet(set, false);
    // One walk, each widget's values and look together: the form is large,
    // and a second walk would fetch every widget again for the few that
    // differ.
    for (const State &s : qAsConst(states)) {
        if (QWidget *w = s.widget.data()) {
            restoreValues(s, w);
            const auto instead = styleSheets.constFind(w);
            restoreLook(s, w, instead == styleSheets.cend() ? s.styleSheet : instead.value());
        }
    }
    // Last: the contents' sizes are back, so the positions mean what they did.
    for (const int i : qAsConst(scrollAreas)) {
        const State &s = states.at(i);
        if (auto *area = static_cast<QAbstractScrollArea *>(s.widget.data())) {
            area->horizontalScrollBar()->setValue(s.hScroll);
            area->verticalScrollBar()->setValue(s.vScroll);
        }
    }
}

void FormBaseline::restoreTabSet(const TabSet &set, bool keepCurrent)
{
    QTabWidget *tabs = set.widget;
    if (!tabs)
        return;
    const QSignalBlocker blocker(tabs);
    QWidget *current = tabs->currentWidget();
    int at = 0;
    for (const Tab &tab : set.tabs) {
        if (!tab.page)
            continue;
        if (tabs->widget(at) != tab.page) {
            const int there = tabs->indexOf(tab.page);
            if (there >= 0)
                tabs->removeTab(there);
            tabs->insertTab(at, tab.page, tab.icon, tab.title);
        }
        if (tabs->tabText(at) != tab.title)
            tabs->setTabText(at, tab.title);
        if (!sameIcon(tabs->tabIcon(at), tab.icon))
            tabs->setTabIcon(at, tab.icon);
        if (tabs->tabToolTip(at) != tab.toolTip)
            tabs->setTabToolTip(at, tab.toolTip);
        if (tabs->isTabEnabled(at) != tab.enabled)
            tabs->setTabEnabled(at, tab.enabled);
        ++at;
    }
    // Pages the form never had in this tab widget do not stay.
    while (tabs->count() > at)
        tabs->removeTab(at);
    if (keepCurrent && current && tabs->indexOf(current) >= 0)
        tabs->setCurrentWidget(current);
    else if (set.current < tabs->count())
        tabs->setCurrentIndex(set.current);
}

// A change of an edit's read-only state makes its line control ask for a
// repaint of the cursor's place, which the style sheet measures out for the
// edit's contents first: a few thousand instructions for each edit, and for
// nothing while the edit is hidden (a hidden widget paints nothing, and all
// of it is painted when it shows). So a hidden edit's control is not heard
// while its state changes; a shown one's is.
void FormBaseline::setReadOnly(QLineEdit *edit, bool readOnly)
{
    QObject *control = nullptr;
    if (!edit->isVisible()) {
        for (QObject *child : edit->children()) {
            if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0) {
                control = child;
                break;
            }
        }
    }
    const QSignalBlocker blocker(control);
    edit->setReadOnly(readOnly);
}

void FormBaseline::restoreValues(const State &s, QWidget *w)
{
    if (s.kind == Kind::Plain || s.kind == Kind::ScrollArea)
        return;
    const QSignalBlocker blocker(w);
    switch (s.kind) {
    case Kind::Plain:
    case Kind::ScrollArea:
        break;
    case Kind::Stack: {
        auto *stack = static_cast<QStackedWidget *>(w);
        if (stack->currentIndex() != s.index && s.index < stack->count())
            stack->setCurrentIndex(s.index);
        break;
    }
    case Kind::Label: {
        auto *label = static_cast<QLabel *>(w);
        if (label->text() != s.text)
            label->setText(s.text);
        break;
    }
    case Kind::LineEdit: {
        auto *edit = static_cast<QLineEdit *>(w);
        if (edit->validator() != s.validator && s.validator)
            edit->setValidator(s.validator);
        if (edit->maxLength() != s.maxLength)
            edit->setMaxLength(s.maxLength);
        if (edit->text() != s.text)
            edit->setText(s.text);
        if (edit->isReadOnly() != s.readOnly)
            setReadOnly(edit, s.readOnly);
        if (edit->placeholderText() != s.placeholder)
            edit->setPlaceholderText(s.placeholder);
        break;
    }
    case Kind::Button: {
        auto *button = static_cast<QAbstractButton *>(w);
        if (button->text() != s.text)
            button->setText(s.text);
        if (!sameIcon(button->icon(), s.icon))
            button->setIcon(s.icon);
        if (button->isCheckable() != s.checkable)
            button->setCheckable(s.checkable);
        if (s.checkable && button->isChecked() != s.checked)
            button->setChecked(s.checked);
        break;
    }
    case Kind::Combo: {
        auto *combo = static_cast<QComboBox *>(w);
        bool sameItems = combo->count() == s.items.size();
        for (int i = 0; sameItems && i < combo->count(); ++i)
            sameItems = combo->itemText(i) == s.items.at(i) && combo->itemData(i) == s.itemData.at(i);
        if (!sameItems) {
            combo->clear();
            for (int i = 0; i < s.items.size(); ++i)
                combo->addItem(s.items.at(i), s.itemData.at(i));
        }
        if (combo->currentIndex() != s.index)
            combo->setCurrentIndex(s.index);
        if (combo->isEditable() && combo->currentText() != s.text)
            combo->setEditText(s.text);
        break;
    }
    case Kind::TextEdit: {
        auto *text = static_cast<QTextEdit *>(w);
        if (text->toHtml() != s.text)
            text->setHtml(s.text);
        break;
    }
    case Kind::DateTime: {
        auto *edit = static_cast<QDateTimeEdit *>(w);
        if (edit->dateTime() != s.dateTime)
            edit->setDateTime(s.dateTime);
        break;
    }
    case Kind::SpinBox: {
        auto *spin = static_cast<QSpinBox *>(w);
        spin->setRange(int(s.minimum), int(s.maximum));
        if (spin->value() != int(s.value))
            spin->setValue(int(s.value));
        break;
    }
    case Kind::DoubleSpinBox: {
        auto *spin = static_cast<QDoubleSpinBox *>(w);
        spin->setRange(s.minimum, s.maximum);
        if (spin->value() != s.value)
            spin->setValue(s.value);
        break;
    }
    case Kind::GroupBox: {
        auto *group = static_cast<QGroupBox *>(w);
        if (group->title() != s.text)
            group->setTitle(s.text);
        if (group->isCheckable() != s.checkable)
            group->setCheckable(s.checkable);
        if (s.checkable && group->isChecked() != s.checked)
            group->setChecked(s.checked);
        break;
    }
    }
}

void FormBaseline::restoreLook(const State &s, QWidget *w, const QString &styleSheet)
{
    if (w->styleSheet() != styleSheet)
        w->setStyleSheet(styleSheet);
    if (w->toolTip() != s.toolTip)
        w->setToolTip(s.toolTip);
    if (w->testAttribute(Qt::WA_ForceDisabled) != s.forceDisabled)
        w->setEnabled(!s.forceDisabled);
    if (s.ownVisibility && w->isHidden() != s.hidden) {
        const QWidget *parent = w->parentWidget();
        if (s.hidden || !parent || parent->isVisible())
            w->setVisible(!s.hidden);
        else
            showOffScreen(w);
    }
}

void FormBaseline::showOffScreen(QWidget *w)
{
    // Qt lays a widget out as it shows it, on screen or not. Off screen
    // (a page its stack does not show, a hidden frame) that is work for
    // texts that the next device's record replaces before anyone sees them:
    // the widget is laid out when its branch comes on screen, as a first
    // connection lays it out.
    QLayout *layout = w->layout();
    if (!layout || !layout->isEnabled()) {
        w->setVisible(true);
        return;
    }
    layout->setEnabled(false);
    w->setVisible(true);
    layout->setEnabled(true);
}
