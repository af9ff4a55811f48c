#include "refusalnotice.h"

#include "core/fieldcaptions.h"
#include "core/typedtext.h"
#include "dialogs/refusalsource.h"
#include "link/timingpolicy.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QValidator>
#include <QVector>

namespace {

// A key that gives a character, without a command modifier: printable or
// not (a soft hyphen, a direction mark, a control character), but for the
// keys an edit takes as commands (its Tab moves the focus).
bool typedCharacter(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->text().isEmpty())
        return false;
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        return true;
    }
}

// Whether a line edit puts a key's text in itself: a printable, format
// (soft hyphen, direction mark) or private-use character, or one outside
// the basic plane. A control character it drops without a word.
bool lineEditTypes(const QString &text)
{
    const QChar c = text.at(0);
    return c.isPrint() || c.category() == QChar::Other_Format || c.category() == QChar::Other_PrivateUse
           || (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

const char kLabelName[] = "refusalNotice_label";
const char kWatchedProperty[] = "korvenaRefusalWatched";

// What a user's hand is putting into a watched edit now (the window lives on
// the GUI thread alone): depth, as a delivery may nest; and the edit a key
// is down in, whatever the key does there (a deletion, an undo, a
// character a layout gives with a command modifier).
int deliveries = 0;
QPointer<const QLineEdit> keyDownIn;

// Runs a user's entry into an edit, counted as one.
void deliverCounted(const std::function<void()> &deliver)
{
    ++deliveries;
    deliver();
    --deliveries;
}

QString translated(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return QCoreApplication::translate("korvenaMain", utf8.constData());
}

// Why the edit's validator refused the text the edit would have held: its
// own words where it has them, else the character where that text went
// wrong, named as its rule sees it.
QString refusalOf(const QLineEdit *edit, const QString &proposed)
{
    const QValidator *validator = edit->validator();
    if (const auto *source = dynamic_cast<const RefusalSource *>(validator)) {
        if (!source->refusal().isEmpty())
            return source->refusal();
    }
    if (!validator)
        return QStringLiteral("The field does not take this text.");
    // A password's notice names none of its characters.
    const bool masked = edit->echoMode() != QLineEdit::Normal;
    return TypedText::ruleRefusal(
        proposed,
        [validator](const QString &text) {
            QString copy = text;
            int pos = copy.size();
            return validator->validate(copy, pos) != QValidator::Invalid;
        },
        masked);
}

// Whether the rule refuses a character of a text past the edit's length,
// and not merely its length: the part that fits is refused, or a character
// past it would be refused in the last place that fits. A rule that counts
// the text's bytes ("a!B#c97" in a six-character password) refuses the
// whole text for its length alone.
bool refusesACharacter(const QValidator *validator, const QString &proposed, int maxLength)
{
    auto takes = [validator](QString text) {
        int pos = text.size();
        return validator->validate(text, pos) != QValidator::Invalid;
    };
    QString fits = proposed.left(maxLength);
    if (!fits.isEmpty() && fits.at(fits.size() - 1).isHighSurrogate())
        fits.chop(1);
    if (!takes(fits))
        return true;
    QString head = fits;
    if (!head.isEmpty())
        head.chop(head.size() >= 2 && head.at(head.size() - 2).isHighSurrogate() ? 2 : 1);
    for (int i = fits.size(); i < proposed.size(); ++i) {
        const int n = proposed.at(i).isHighSurrogate() && i + 1 < proposed.size() ? 2 : 1;
        if (!takes(head + proposed.mid(i, n)))
            return true;
        i += n - 1;
    }
    return false;
}

// Puts a notice's watch on each of its edits when the first key, commit,
// paste, drop or menu comes to it: an application's filter sees an event
// before the edit's own filters do, so the watch put there judges that
// first one too. Until then the edit counts as watched.
class FirstEntry : public QObject
{
public:
    FirstEntry(RefusalNotice *notice, const QList<QLineEdit *> &edits)
        : QObject(notice), notice(notice)
    {
        waiting.reserve(edits.size());
        for (QLineEdit *edit : edits)
            waiting.insert(edit, edit);
        all().append(this);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstEntry() override
    {
        all().removeOne(this);
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    static bool waits(const QLineEdit *edit)
    {
        for (const FirstEntry *entry : all()) {
            const auto it = entry->waiting.constFind(edit);
            // A new edit where one gone was is none of them.
            if (it != entry->waiting.cend() && !it.value().isNull())
                return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // What brings text in. Before the first of these the watch would
        // have nothing to do: no notice of the edit shown, no key down in it.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        const auto it = waiting.find(watched);
        if (it == waiting.end())
            return false;
        const QPointer<QLineEdit> edit = it.value();
        waiting.erase(it);
        if (edit)
            notice->watch(edit);
        if (waiting.isEmpty())
            QCoreApplication::instance()->removeEventFilter(this);
        return false;
    }

private:
    // The GUI thread's alone, as the window is.
    static QVector<const FirstEntry *> &all()
    {
        static QVector<const FirstEntry *> entries;
        return entries;
    }

    RefusalNotice *notice;
    QHash<const QObject *, QPointer<QLineEdit>> waiting;
};

} // namespace

RefusalNotice::RefusalNotice(QObject *parent)
    : QObject(parent), hideTimer(new QTimer(this))
{
    hideTimer->setSingleShot(true);
    connect(hideTimer, &QTimer::timeout, this, &RefusalNotice::hide);
}

void RefusalNotice::watch(QLineEdit *edit)
{
    edit->installEventFilter(this);
    edit->setProperty(kWatchedProperty, true);
}

void RefusalNotice::watchFromFirstEntry(const QList<QLineEdit *> &edits)
{
    new FirstEntry(this, edits);
}

void RefusalNotice::refuse(QLineEdit *edit, const QString &why)
{
    show(edit, translated(why));
}

bool RefusalNotice::watching(const QLineEdit *edit)
{
    return edit->property(kWatchedProperty).toBool() || FirstEntry::waits(edit);
}

bool RefusalNotice::delivering(const QLineEdit *edit)
{
    return deliveries > 0 || (keyDownIn && keyDownIn == edit);
}

QLabel *RefusalNotice::noticeOf(const QWidget *window)
{
    return window->findChild<QLabel *>(QLatin1String(kLabelName), Qt::FindDirectChildrenOnly);
}

bool RefusalNotice::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (shownFor == edit)
            hide();
        keyDownIn = edit;
        auto *key = static_cast<QKeyEvent *>(event);
        if (edit->isReadOnly())
            return false;
        if (key->matches(QKeySequence::Paste)) {
            insertWatched(edit, QGuiApplication::clipboard()->text(), [edit, event] { edit->event(event); });
            return true;
        }
        // A typed character an edit does not take is refused in view as the
        // same character pasted is, whatever the edit: a number edit's (a
        // point where the unit holds no fraction, a sign, a digit of another
        // script, an emoji), one past the length of an edit without a rule
        // of its own, and a text, address or password edit's (a letter in
        // a PIN, an ideograph in a host name, a character past the bytes).
        // (An edit with an input mask types over its blanks: its keys are
        // its own.)
        if (typedCharacter(key) && edit->inputMask().isEmpty()) {
            const QString text = key->text();
            // A character the line edit would drop (a control character)
            // goes in as a paste does, where the edit's rule takes it (a
            // password the device holds may have one); else it is refused
            // in view as well.
            std::function<void()> deliver = [edit, event] { edit->event(event); };
            if (!lineEditTypes(text)) {
                if (!edit->validator()) {
                    show(edit, translated(TypedText::notTaken(text)));
                    return true;
                }
                deliver = [edit, text] { edit->insert(text); };
            }
            if (dynamic_cast<const RefusalSource *>(edit->validator()))
                typeWatched(edit, text, deliver);
            else
                insertWatched(edit, text, deliver);
            return true;
        }
        return false;
    }
    case QEvent::InputMethod: {
        // What an input method commits (an ideograph composed from its
        // reading) is typed, and judged as a key is.
        auto *input = static_cast<QInputMethodEvent *>(event);
        if (edit->isReadOnly() || input->commitString().isEmpty() || !input->preeditString().isEmpty()
            || input->replacementLength() != 0 || !edit->inputMask().isEmpty())
            return false;
        typeWatched(edit, input->commitString(), [edit, event] { edit->event(event); });
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // A move inside the edit only rearranges what it took already.
        if (edit->isReadOnly() || drop->source() == edit || !drop->mimeData()->hasText())
            return false;
        event->ignore();
        insertWatched(edit, drop->mimeData()->text(), [edit, event] { edit->event(event); },
                      edit->cursorPositionAt(drop->pos()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The selection paste of the middle button, where the line edit has
        // its own mouse handling.
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QClipboard *clipboard = QGuiApplication::clipboard();
        if (mouse->button() != Qt::MiddleButton || edit->isReadOnly() || !clipboard->supportsSelection()
            || edit->metaObject() != &QLineEdit::staticMetaObject)
            return false;
        insertWatched(edit, clipboard->text(QClipboard::Selection), [edit, event] { edit->event(event); },
                      edit->cursorPosition());
        return true;
    }
    case QEvent::ContextMenu:
        return contextMenu(edit, event);
    case QEvent::KeyRelease:
        if (keyDownIn == edit)
            keyDownIn = nullptr;
        return false;
    case QEvent::FocusOut:
    case QEvent::Hide:
        if (keyDownIn == edit)
            keyDownIn = nullptr;
        if (shownFor == edit)
            hide();
        return false;
    default:
        return false;
    }
}

bool RefusalNotice::contextMenu(QLineEdit *edit, QEvent *event)
{
    if (edit->contextMenuPolicy() != Qt::DefaultContextMenu)
        return false;
    // The line edit's own menu, with its paste watched like the paste keys.
    QMenu *menu = edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction *action : menu->actions()) {
        if (!action->text().startsWith(pasteText))
            continue;
        disconnect(action, nullptr, edit, nullptr);
        connect(action, &QAction::triggered, edit, [this, edit] {
            insertWatched(edit, QGuiApplication::clipboard()->text(), [edit] { edit->paste(); });
        });
    }
    menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}

void RefusalNotice::insertWatched(QLineEdit *edit, const QString &text, const std::function<void()> &deliver,
                                  int insertAt)
{
    if (text.isEmpty()) {
        deliverCounted(deliver);
        return;
    }
    const QString before = edit->text();
    const QString selected = edit->selectedText();
    // What the edit would hold: the text put in place of the selection, or
    // at the cursor; a drop or a middle-button paste goes where it lands and
    // replaces nothing.
    const int at = insertAt >= 0 ? insertAt : edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString proposed = QString(before).replace(at, insertAt >= 0 ? 0 : selected.size(), text);
    // The line edit would cut a text past its length to fit, and take the
    // start as if it were all: refused whole instead. A number edit names
    // the character its rule does not take first, as it does when the
    // same text is typed key by key ("5020.5": the point, not the length).
    if (before.size() - selected.size() + text.size() > edit->maxLength()) {
        const QValidator *validator = edit->validator();
        QString copy = proposed;
        int pos = copy.size();
        if (validator && !dynamic_cast<const RefusalSource *>(validator)
            && validator->validate(copy, pos) == QValidator::Invalid
            && refusesACharacter(validator, proposed, edit->maxLength()))
            show(edit, translated(refusalOf(edit, proposed)));
        else
            show(edit, translated(QStringLiteral("The text is too long: the field takes at most %1 characters.")
                                      .arg(edit->maxLength())));
        return;
    }
    deliverCounted(deliver);
    if (edit->text() == before && text != selected)
        show(edit, translated(refusalOf(edit, proposed)));
}

void RefusalNotice::typeWatched(QLineEdit *edit, const QString &text, const std::function<void()> &deliver)
{
    // A text or address edit takes a character whole over several keys (a
    // letter and its accent), so a key is judged by what the edit holds
    // after it: anything but the key in its place is a refusal, of the key
    // or of the earlier pieces of its character, which went with it.
    const QString before = edit->text();
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const QString proposed = QString(before).replace(at, edit->selectedText().size(), text);
    const bool lengthAllows = proposed.size() <= edit->maxLength();
    deliverCounted(deliver);
    if (edit->text() == proposed)
        return;
    if (!lengthAllows) {
        show(edit, translated(QStringLiteral("The text is too long: the field takes at most %1 characters.")
                                  .arg(edit->maxLength())));
        return;
    }
    show(edit, translated(refusalOf(edit, proposed)));
}

void RefusalNotice::show(QLineEdit *edit, const QString &message)
{
    QWidget *window = edit->window();
    if (label && label->parentWidget() != window)
        delete label;
    if (!label) {
        label = new QLabel(window);
        label->setObjectName(QLatin1String(kLabelName));
        label->setStyleSheet(QStringLiteral(
            "QLabel{background-color: rgb(255, 255, 225); color: rgb(0, 0, 0); border: 1px solid rgb(118, 118, 118);"
            "padding: 2px 4px; font-size: 12px; font-family: 'Arial';}"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The notice names its field, as a save's refusal does: the notice
    // shows beside the edit, yet the words alone say which it is.
    label->setText(FieldCaptions::named(edit->objectName(), message));
    label->adjustSize();
    // Below the edit, or above it where the window ends first.
    const QPoint top = edit->mapTo(window, QPoint(0, 0));
    QPoint at(top.x(), top.y() + edit->height() + 2);
    if (at.y() + label->height() > window->height())
        at.setY(qMax(0, top.y() - label->height() - 2));
    at.setX(qBound(0, at.x(), qMax(0, window->width() - label->width())));
    label->move(at);
    label->raise();
    label->show();
    shownFor = edit;
    hideTimer->start(Timing::ms(Timing::RefusalNoticeShown));
}

void RefusalNotice::hide()
{
    hideTimer->stop();
    shownFor = nullptr;
    if (label)
        label->hide();
}
