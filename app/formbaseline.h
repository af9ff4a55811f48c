#pragma once

// The main window's form as its construction left it: every tab, row, text,
// item list, choice, style and scroll position. A new connection puts all of
// it back, so that nothing of the previous device survives (tabs, rows,
// texts, a red border, a chosen file); each status record puts the tabs back
// before the model takes away those it lacks, so that a tab removed for one
// model is there again for the next.
//
// Only the form's own widgets count: those with an object name that is not
// one of Qt's inner parts ("qt_..."). Values are put back with the widgets'
// signals blocked: the form's slots run for a user's change, not for this.

#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class FormIndex;
class QLineEdit;
class QTabWidget;
class QValidator;
class QWidget;

class FormBaseline
{
public:
    // Takes the state of the window's named widgets, from the window's index
    // of its forms, as they are now.
    explicit FormBaseline(const FormIndex &form);

    // Every widget as it was taken: tabs, current pages and tabs, values,
    // lists, styles, visibility, enabled state and scroll positions. A widget
    // in styleSheets gets that style sheet instead of its taken one: the one
    // the caller gives it next, put once (a style sheet costs a polish of
    // the widget each time it is set, even to the text it has).
    void restore(const QHash<const QWidget *, QString> &styleSheets = {});
    // Only the tab widgets' tabs, in their order with their titles; the
    // current tab stays where it is when it is still there.
    void restoreTabs();

private:
    struct Tab {
        QPointer<QWidget> page;
        QString title;
        QIcon icon;
        QString toolTip;
        bool enabled = true;
    };
    struct TabSet {
        QPointer<QTabWidget> widget;
        QVector<Tab> tabs;
        int current = -1;
    };
    enum class Kind { Plain, Label, LineEdit, Button, Combo, TextEdit, DateTime, SpinBox, DoubleSpinBox, GroupBox,
                      Stack, ScrollArea };
    struct State {
        QPointer<QWidget> widget;
        Kind kind = Kind::Plain;
        // Widgets whose visibility a stack decides (its pages) are left to it.
        bool ownVisibility = true;
        bool hidden = false;
        bool forceDisabled = false;
        QString styleSheet;
        QString toolTip;
        QString text;
        // Buttons and check boxes; group boxes.
        bool checkable = false;
        bool checked = false;
        QIcon icon;
        // Line edits.
        bool readOnly = false;
        int maxLength = 0;
        QString placeholder;
        QPointer<const QValidator> validator;
        // Combo boxes: items with their data, the choice, an editable text.
        QStringList items;
        QVariantList itemData;
        int index = -1;
        // Date-time edits.
        QDateTime dateTime;
        // Spin boxes: value and range.
        double value = 0;
        double minimum = 0;
        double maximum = 0;
        // Scroll areas.
        int hScroll = 0;
        int vScroll = 0;
    };

    static void restoreTabSet(const TabSet &set, bool keepCurrent);
    static void setReadOnly(QLineEdit *edit, bool readOnly);
    static void restoreValues(const State &s, QWidget *w);
    static void restoreLook(const State &s, QWidget *w, const QString &styleSheet);
    static void showOffScreen(QWidget *w);

    QVector<TabSet> tabSets;
    QVector<State> states;
    QVector<int> scrollAreas;  // indexes into states
};
