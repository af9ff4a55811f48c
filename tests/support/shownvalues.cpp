/*
 * Collects what a page shows into a map and sorts the boxes a window brought into endings. The box
 * tests look for fixed phrases inside the text, so a page may add words around them. endingOf()
 * combines those tests for a list of boxes, and readEnding() builds on it by weighing the values
 * shown wrongly and when the line-repeats notice came. EndingShares only counts results it is
 * given, to be reported or held to a bound afterwards.
 */
#include "tests/support/shownvalues.h"

#include "core/errorreports.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace ShownValues {

// A page's read ("Read the page again.") or the connection's ("Connect again
// to read the device.").
const char kUncertainRead[] = "The device answered twice; what was read is not shown.";
const char kUncertainWrite[] = "The device answered twice; the settings may not all have been written; read the "
                               "page to see what the device holds.";
const char kNotRead[] = "The settings shown were not read from the device";

// The map is keyed by object name, so two pages can be compared entry by entry. The search goes
// through all descendants, not just direct children.
Values shownValues(QWidget *page, bool labels)
{
    Values s;
    for (QLineEdit *e : page->findChildren<QLineEdit *>()) {
        // Leaves out Qt's own inner edits, such as the one inside an editable combo box, whose
        // text is already recorded with the combo.
        if (e->objectName().isEmpty() || e->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        s.insert(e->objectName(), e->text());
    }
    for (QComboBox *c : page->findChildren<QComboBox *>()) {
        // Text and data are joined as "text [data]", so a combo with the right caption but the
        // wrong data behind it still differs.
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
        // The model test in the condition lets a table without a model pass with no cells. Row 0,
        // column 2 of a table named t is stored as "t[0,2]".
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

namespace ShownValues {

const char kAskedAgain[] = "Asked again, the device answered";
const char kLineRepeatedSince[] = "The line has repeated the device's answers since this page was read";
const char kHeldAnother[] = "The device holds another";
const char kCabledConnected[] = " Serial port is connected.";

bool isLineRepeatsNotice(const QString &box)
{
    return box.contains(QLatin1String(ErrorReports::kLineRepeatsNoticeText));
}

bool saysCannotTell(const QString &box)
{
    return box.contains(QLatin1String(kUncertainRead)) || box.contains(QLatin1String(kUncertainWrite))
           || box.contains(QLatin1String(kAskedAgain));
}

bool refusedBeforeWriting(const QString &box)
{
    return box.contains(QLatin1String(kNotRead)) || box.contains(QLatin1String(kLineRepeatedSince))
           || box.contains(QLatin1String(kHeldAnother));
}

bool saysAnswerMisfit(const QString &box)
{
    return box.contains(QLatin1String("did not fit: the program reads no answer of that length there."))
           || box.contains(QLatin1String(": it answered the read of it empty."));
}

// Each box is sorted on its own, then the worst kind found names the ending: Other before
// CannotTell, CannotTell before Refused, Refused before Well. An uncertain read followed by a
// refused Save is therefore CannotTell. No boxes at all end Well.
Ending endingOf(const QStringList &boxes, const QStringList &expected, QStringList *others)
{
    bool cannotTell = false;
    bool refused = false;
    bool other = false;
    for (const QString &box : boxes) {
        // An expected box must match as a whole, unlike the phrase tests below.
        if (isLineRepeatsNotice(box) || expected.contains(box))
            continue;
        if (saysCannotTell(box)) {
            cannotTell = true;
        } else if (refusedBeforeWriting(box)) {
            refused = true;
        } else {
            other = true;
            // Appended without clearing, so a caller can gather over several calls.
            if (others)
                others->append(box);
        }
    }
    if (other)
        return Ending::Other;
    if (cannotTell)
        return Ending::CannotTell;
    return refused ? Ending::Refused : Ending::Well;
}

int noticesIn(const QStringList &boxes)
{
    int n = 0;
    for (const QString &box : boxes)
        n += isLineRepeatsNotice(box) ? 1 : 0;
    return n;
}

const char *endingName(Ending ending)
{
    switch (ending) {
    case Ending::Well:
        return "well";
    case Ending::CannotTell:
        return "cannot tell";
    case Ending::Refused:
        return "refused before writing";
    case Ending::Other:
        break;
    }
    return "other";
}

Ending readEnding(const QStringList &boxes, const QStringList &shownOtherwise, bool noticeAfter,
                  QStringList *problems)
{
    QStringList others;
    const Ending ending = endingOf(boxes, QStringList(), &others);
    // True when the notice came only after the read: the read may have taken a repeated answer
    // before the line was known to repeat.
    const bool beforeFirstStray = noticesIn(boxes) == 0 && noticeAfter;
    // Misfit boxes are excused only if every unsorted box is one; a single box of another kind
    // makes the read a problem below.
    if (ending == Ending::Other && beforeFirstStray && std::all_of(others.begin(), others.end(), saysAnswerMisfit))
        return Ending::Refused;
    if (ending == Ending::Other || ending == Ending::Refused) {
        problems->append(QStringLiteral("the read brought: ") + boxes.join(QStringLiteral(" / ")));
        return ending;
    }
    // From here the ending is Well or CannotTell, and with no value shown otherwise it stands as
    // it is.
    if (shownOtherwise.isEmpty())
        return ending;
    // Wrong values without a box are accepted only in this early case, and the read is then
    // reported as not standing.
    if (ending == Ending::Well && beforeFirstStray)
        return Ending::Refused;
    // A heading line goes in first, then one line for each differing value.
    problems->append(ending == Ending::CannotTell
                         ? QStringLiteral("shown after the box that says the line could not tell:")
                         : QStringLiteral("shown with no box:"));
    *problems += shownOtherwise;
    return ending;
}

void EndingShares::add(const QString &rowClass, bool cannotTell)
{
    // A class seen for the first time starts with both counts at zero.
    Count &c = counts[rowClass];
    ++(cannotTell ? c.cannotTell : c.well);
}

void EndingShares::report() const
{
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const int all = it->well + it->cannotTell;
        qInfo("%s: %d ended well, %d cannot tell (%.0f%%)", qPrintable(it.key()), it->well, it->cannotTell,
              all > 0 ? 100.0 * it->cannotTell / all : 0.0);
    }
}

// Reaching the bound is enough to be listed: 3 uncertain of 12 is 0.25, so a bound of 0.25 gives a
// line with "3 of 12" and "25%". A bound of exactly 1.0 still lists a class in which every
// operation ended uncertain.
QStringList EndingShares::overBound(double (*boundOf)(const QString &)) const
{
    QStringList over;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double bound = boundOf(it.key());
        const int all = it->well + it->cannotTell;
        if (bound > 1.0 || all == 0)
            continue;
        if (double(it->cannotTell) / all >= bound)
            over << QStringLiteral("%1: %2 of %3 operations ended \"cannot tell\", the bound is %4%")
                        .arg(it.key())
                        .arg(it->cannotTell)
                        .arg(all)
                        .arg(qRound(bound * 100));
    }
    return over;
}

} // namespace ShownValues
