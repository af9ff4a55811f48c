#pragma once

// A paste or a drop that a line edit refuses is refused whole and in view: a
// short notice beside the edit says why, in the page's words for the limit
// (its validator's, RefusalSource), and the edit keeps its text as it was,
// with the selection it had. A paste longer than the edit's own length is
// refused whole too, where the line edit would have cut it to fit. The
// notice goes after a while (Timing::RefusalNoticeShown), or once the edit
// changes, loses the focus or hides.
//
// What comes in one piece from the clipboard or a drag is watched: the paste
// keys, the edit's context menu, the middle button, a drop; and every
// character typed (a key, or what an input method commits), printable or
// not (a soft hyphen, a direction mark, a control character), into any edit
// (number, text, address, password), that the edit does not take, so that
// typing and pasting say the same and no key vanishes unsaid. A control
// character, which a line edit drops by itself, goes in where the edit's
// rule takes it (a password a device holds). A paste past a
// number edit's length that holds a character its rule refuses names that
// character, as typing it would.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

class RefusalNotice : public QObject
{
    Q_OBJECT

public:
    // Watches the edit; one notice object serves all the edits of a window.
    explicit RefusalNotice(QObject *parent = nullptr);
    void watch(QLineEdit *edit);
    // Watches each edit as watch() does, from the first key, commit, paste,
    // drop or menu that comes to it: a window of hundreds of edits, most of
    // which a user never touches, starts without a filter on each. They
    // count as watched (watching()) from now.
    void watchFromFirstEntry(const QList<QLineEdit *> &edits);
    // Says beside the edit why its owner refused the text it holds (a
    // dialog's rule, judged on Enter), as the notice of a refused key says
    // it; why: untranslated, context "korvenaMain".
    void refuse(QLineEdit *edit, const QString &why);

    // The notice of a window's edit, once one was shown: its label (object
    // name "refusalNotice_label"), or null.
    static QLabel *noticeOf(const QWidget *window);
    // Whether a notice watches the edit, and whether what a user typed,
    // pasted or dropped is going into the watched edit now, or a key is
    // down in it: a change of a watched edit's text while neither is came
    // from the program (a value shown).
    static bool watching(const QLineEdit *edit);
    static bool delivering(const QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a paste or a drop of text into the edit; shows the notice when
    // the edit refused it. insertAt: where a drop or a middle-button paste
    // goes in the edit's text, replacing nothing.
    void insertWatched(QLineEdit *edit, const QString &text, const std::function<void()> &deliver,
                       int insertAt = -1);
    // Runs a typed character into a text, address or password edit (one
    // whose validator says why it refuses, RefusalSource); shows the notice
    // when the edit did not take it.
    void typeWatched(QLineEdit *edit, const QString &text, const std::function<void()> &deliver);
    bool contextMenu(QLineEdit *edit, QEvent *event);
    void show(QLineEdit *edit, const QString &message);
    void hide();

    QPointer<QLabel> label;
    QPointer<QLineEdit> shownFor;
    QTimer *hideTimer;
};
