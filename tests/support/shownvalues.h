#pragma once

// What a page shows, as a map of the values a user sees by object name, and
// the texts the window says when a read or a save may have taken a repeated
// answer: for rows that compare a faulty line's page with the clean one's.

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace ShownValues {

using Values = QMap<QString, QString>;

// Every edit's text, combo's text and data, check box's state and table
// cell, by object name (with the labels, for the status page, whose values
// are labels).
Values shownValues(QWidget *page, bool labels);

extern const char kUncertainRead[];
extern const char kUncertainWrite[];
// What a page says of a Save after its read ended uncertain.
extern const char kNotRead[];

} // namespace ShownValues

namespace ShownValues {

// What a window says of an operation on a line that repeats, beside the
// line-repeats notice (ErrorReports::kLineRepeatsText): the value asked again
// that came back otherwise (a read's words and a write's), and the Saves
// refused before they write because the page's read does not stand.
extern const char kAskedAgain[];
extern const char kLineRepeatedSince[];
extern const char kHeldAnother[];
// What the serial page says while a cabled device stays connected.
extern const char kCabledConnected[];

// The line-repeats notice.
bool isLineRepeatsNotice(const QString &box);
// A box that says the line could not tell what a read brought or what a
// write left: the device answered twice, or answered a value asked again
// otherwise.
bool saysCannotTell(const QString &box);
// A Save refused before it wrote anything: the page was not read, the line
// has repeated since it was, or the device holds another value than it read.
bool refusedBeforeWriting(const QString &box);
// A read that names a value whose answer had no length of it (or was
// empty). On a line that has not shown it repeats yet, a copy of another
// answer that comes first is taken so; the line-repeats notice comes after.
bool saysAnswerMisfit(const QString &box);

// How an operation on a line that repeats ended, by the boxes it brought
// (the line-repeats notice aside).
enum class Ending {
    Well,        // no box, or only boxes the row expects of the device (a refused setting named)
    CannotTell,  // saysCannotTell()
    Refused,     // refusedBeforeWriting()
    Other,       // a box of no such kind: the row's own failure
};
// The ending of boxes; expected: the boxes a clean line brings too (a
// refusal the device makes), which count as ending well. The boxes of no
// kind here are added to others.
Ending endingOf(const QStringList &boxes, const QStringList &expected = QStringList(),
                QStringList *others = nullptr);
// How many of the boxes are the line-repeats notice.
int noticesIn(const QStringList &boxes);
// "well", "cannot tell", "refused before writing" or "other", for a row's log.
const char *endingName(Ending ending);

// How a read on a line that repeats ended, from its boxes, what it shows
// otherwise than the clean read did (one line a value), and whether the
// line-repeats notice came after it. It shows the clean values (Well), or it
// says the line could not tell and shows nothing it read (CannotTell); one
// that ended before the line's first stray (the notice after it) may show
// what it took or name a value whose answer did not fit, and does not stand
// (Refused: its Save refuses). Anything else is added to problems.
Ending readEnding(const QStringList &boxes, const QStringList &shownOtherwise, bool noticeAfter,
                  QStringList *problems);

// Operations on a line that repeats, counted by the class of rows they
// belong to and by whether they ended "cannot tell" (or refused because of
// the line) or ended well: a program that reads and saves on such a line
// keeps the share of "cannot tell" below a bound; one that gave up on the
// line ends every operation so.
class EndingShares
{
public:
    void add(const QString &rowClass, bool cannotTell);
    // One qInfo line a class: how many ended well, how many "cannot tell",
    // and the share.
    void report() const;
    // The classes whose share of "cannot tell" reaches boundOf(class): one
    // line each. A class whose bound is above 1 is not bounded.
    QStringList overBound(double (*boundOf)(const QString &rowClass)) const;
    bool isEmpty() const { return counts.isEmpty(); }

private:
    struct Count {
        int well = 0;
        int cannotTell = 0;
    };
    QMap<QString, Count> counts;
};

} // namespace ShownValues
