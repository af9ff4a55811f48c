#pragma once

// A number typed or pasted into an edit in the form the edit shows it: a
// whole number, and the same with ".5" and with ".0". What each entry came
// to (taken and read back from the device, or refused where the user sees
// it), and whether a refusal names what is actually wrong with the entry.
//
//   ShownForms::Outcome o;
//   const QString refusal = ShownForms::enter(window, edit, ShownForms::Typed, "12.5", where, &problems);
//   if (!refusal.isEmpty() && !ShownForms::namesTheFault(refusal, "12.5", edit->maxLength()))
//       problems << ...;

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

namespace ShownForms {

enum Entry { Typed, Pasted };
enum Form { Whole, Half, Zero };

const char *entryName(int entry);
// base, base.5 or base.0.
QString withForm(qint64 base, int form);

// What one entry came to: taken and saved (the edit's text after the entry,
// read back from the device), or refused with the notice or box the user saw.
struct Outcome {
    enum Kind { None, Stored, RefusedAtEntry, RefusedAtSave } kind = None;
    QString text;  // Stored: what the edit showed; else the refusal
};
QString describe(const Outcome &outcome);
// Typed and pasted came to the same: both stored, or both refused alike.
bool alike(const Outcome &typed, const Outcome &pasted);

// The range a refusal names ("Valid Range：1-30.", "Valid Range: 863 - 870",
// "Valid value: 1 - 1400.").
bool namedRange(const QString &refusal, double *low, double *high);

// Whether a refusal of the entry names what is wrong with it: a character
// it holds, a length past the edit's, a range it lies outside, or, inside
// the range, that it is not whole (or not in the field's steps).
bool namesTheFault(const QString &refusal, const QString &entry, int maxLength);

// Whether a refusal of an entry into the edit names the field, in the
// page's words (core/fieldcaptions.h): its caption is in the refusal, and
// the refusal is no bare "Invalid value.".
bool namesTheField(const QString &refusal, const QLineEdit *edit);

// The save's box refusing a value of one of the edits (object names) with
// message, as it names that edit: "Attention: <caption>: <message>"; every
// form of it, one per edit, or the message alone when no edit is given.
QStringList namedBoxes(const QStringList &edits, const QString &message);

// The refusal notice the window shows at an edit, or empty.
QString noticeText(const QWidget *window);

// Types text over the edit's text key by key (stopping at the first key
// refused in view), or pastes it over the whole text with Ctrl+V. Returns
// the refusal the user saw, or empty when the edit took the entry. A key or
// paste left out without a word is noted in problems (under where) and
// returns "(nothing said)".
QString enter(const QWidget *window, QLineEdit *edit, Entry how, const QString &text, const QString &where,
              QStringList *problems);

} // namespace ShownForms
