/*
 * Enters a number into an edit as a user would and judges the refusal that comes back. enter() is
 * the one function here that changes widgets, and it learns of a refusal through noticeText(). The
 * naming checks go by the refusal's wording, with namesTheFault() taking its limits from
 * namedRange(), so they depend on the exact phrases the program shows.
 */
#include "shownforms.h"

#include "typing.h"

#include "core/fieldcaptions.h"
#include "dialogs/refusalnotice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace ShownForms {

const char *entryName(int entry)
{
    return entry == Typed ? "typed" : "pasted";
}

// For base 12 the forms are "12", "12.5" and "12.0".
QString withForm(qint64 base, int form)
{
    const QString whole = QString::number(base);
    return form == Half ? whole + QStringLiteral(".5") : form == Zero ? whole + QStringLiteral(".0") : whole;
}

QString describe(const Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Stored:
        return QStringLiteral("stored \"%1\"").arg(outcome.text);
    case Outcome::RefusedAtEntry:
        return QStringLiteral("refused at the edit: %1").arg(outcome.text);
    case Outcome::RefusedAtSave:
        return QStringLiteral("refused at Save: %1").arg(outcome.text);
    case Outcome::None:
        break;
    }
    return QStringLiteral("not tried");
}

// Two stored outcomes are alike even when their texts differ, say "12" and "12.0"; refusals must
// come at the same stage and match word for word.
bool alike(const Outcome &typed, const Outcome &pasted)
{
    return typed.kind == pasted.kind && (typed.kind == Outcome::Stored || typed.text == pasted.text);
}

// Takes a plain or a full-width colon and signed decimals: "Valid Range: 863 - 870" gives 863 and
// 870. low and high keep their values when no range is found, so callers must check the result
// first.
bool namedRange(const QString &refusal, double *low, double *high)
{
    static const QRegularExpression range(
        QStringLiteral("(?:Range|Valid value)\\s*[\\x{FF1A}:]\\s*(-?[0-9]+(?:\\.[0-9]+)?)\\s*-\\s*(-?[0-9]+(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = range.match(refusal);
    if (!m.hasMatch())
        return false;
    *low = m.captured(1).toDouble();
    *high = m.captured(2).toDouble();
    return true;
}

// Tries the most specific wording first: a quoted character, then the length, then the range. The
// first wording found decides alone, and a refusal with none of them names no fault.
bool namesTheFault(const QString &refusal, const QString &entry, int maxLength)
{
    static const QRegularExpression character(QStringLiteral("(?:character|digit|sign) \"(.+?)\""));
    const QRegularExpressionMatch c = character.match(refusal);
    if (c.hasMatch())
        return entry.contains(c.captured(1));
    if (refusal.contains(QLatin1String("too long")))
        return entry.size() > maxLength;
    double low = 0;
    double high = 0;
    if (!namedRange(refusal, &low, &high))
        return false;
    bool ok = false;
    const double v = entry.toDouble(&ok);
    // An entry that is no number counts as outside the range.
    const bool inside = ok && v >= low && v <= high;
    if (refusal.contains(QLatin1String("whole numbers only")))
        return inside && v != std::floor(v);
    if (refusal.contains(QLatin1String("in steps of")))
        return inside;
    // A refusal naming just the range fits only an entry beyond it: for 1 to 30, "31" gives true,
    // while "12.5" gives false because the range is not what is wrong with it.
    return !inside;
}

bool namesTheField(const QString &refusal, const QLineEdit *edit)
{
    const QString caption = FieldCaptions::of(edit->objectName());
    QString words = refusal;
    if (words.startsWith(QLatin1String("Attention: ")))
        words.remove(0, int(qstrlen("Attention: ")));
    // The empty caption is ruled out first because contains() is true for an empty string. The
    // prefix was removed above so that a boxed "Invalid value." is recognised as bare too.
    return !caption.isEmpty() && words.contains(caption) && words != QLatin1String("Invalid value.");
}

QStringList namedBoxes(const QStringList &edits, const QString &message)
{
    // Without an edit the message still gets the "Attention: " prefix, as the box shows it.
    if (edits.isEmpty())
        return {QStringLiteral("Attention: ") + message};
    QStringList boxes;
    for (const QString &edit : edits)
        boxes << QStringLiteral("Attention: ") + FieldCaptions::named(edit, message);
    return boxes;
}

QString noticeText(const QWidget *window)
{
    const QLabel *label = RefusalNotice::noticeOf(window);
    return label && label->isVisible() ? label->text() : QString();
}

QString enter(const QWidget *window, QLineEdit *edit, Entry how, const QString &text, const QString &where,
              QStringList *problems)
{
    const QString name = where + QLatin1Char(' ') + edit->objectName();
    // The notice an earlier entry brought at another edit is put away, so
    // that only this entry's can show.
    if (QLabel *notice = RefusalNotice::noticeOf(window))
        notice->hide();
    if (how == Pasted) {
        edit->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
        // The edit's text decides, not the notice: a paste taken whole counts as accepted. Any
        // other text is a refusal, with or without words.
        if (edit->text() == text)
            return QString();
        const QString notice = noticeText(window);
        if (!notice.isEmpty())
            return notice;
        problems->append(name + QStringLiteral(": pasted \"") + text + QStringLiteral("\", shows \"") + edit->text()
                         + QStringLiteral("\" without a word"));
        return QStringLiteral("(nothing said)");
    }
    edit->clear();
    // One key at a time, so the refused one is known: if "12.5" loses its point, the loop ends
    // with "12" in the edit and the 5 is never typed.
    for (int i = 0; i < text.size(); ++i) {
        const QString before = edit->text();
        typeText(edit, text.mid(i, 1));
        if (edit->text() != before)
            continue;
        // A key the edit leaves out says so where the user looks; the user
        // stops there.
        const QString notice = noticeText(window);
        if (notice.isEmpty()) {
            problems->append(name + QStringLiteral(": typed \"") + text + QStringLiteral("\", the key \"") + text.at(i)
                             + QStringLiteral("\" left out without a word"));
            return QStringLiteral("(nothing said)");
        }
        return notice;
    }
    return QString();
}

} // namespace ShownForms
