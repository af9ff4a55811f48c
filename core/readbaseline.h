#pragma once

// What the settings pages read of each part (ReadLedger::Part), as the
// request values a save of the part sends: the device's own values, decoded
// by the descriptions the worker's encoders use, so that a value sent back
// unchanged is the device's bytes again, whatever a widget could show of it.
//
// A save or an export sends this baseline with what the user changed over
// it (merged): a value the user did not touch goes back exactly as read,
// whether its widget shows it, its row is hidden or another page has set
// the widget up anew. A derived value (worker/writtenvalues.h) is computed
// only when the user changed the value it comes from to another value.
//
// The window keeps one for the connection; a new connection forgets it.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class ReadBaseline
{
public:
    // A request key of a part and the widgets (object names) a user sets
    // it with: the key counts as changed once the user changed any of them.
    // A page lists every key its read brings back.
    struct Source {
        const char *key;
        QStringList widgets;
    };

    // The values of a part, as read now (replacing an earlier read's).
    void keep(unsigned part, const QVariantMap &values);
    // Adds values to what a part holds (a part read in pieces).
    void add(unsigned part, const QVariantMap &values);
    bool holds(unsigned part) const { return parts.contains(part); }
    QVariantMap values(unsigned part) const { return parts.value(part); }
    void forget() { parts.clear(); }

    // What a save of the part sends as the request of kind writeKind: every
    // value read, with collected (the page's request map from its widgets)
    // over it for each key the user changed (changed: those keys) or whose
    // source the user changed to another value than read, and for each key
    // the read did not bring that is not one of the device's values
    // (described: the keys the part's read brings, ReadBaseline::Source):
    // a device value no read brought is never taken from a widget the user
    // left alone, so the write leaves the device's own.
    QVariantMap merged(unsigned part, int writeKind, const QVariantMap &collected, const QSet<QString> &changed,
                       const QSet<QString> &described = QSet<QString>()) const;

    // The same rule over a read map, for a caller that holds its own.
    static QVariantMap merge(const QVariantMap &read, int writeKind, const QVariantMap &collected,
                             const QSet<QString> &changed, const QSet<QString> &described = QSet<QString>());

    // The values a read brought as the device holds them (a record's held
    // map, worker/records.h) over values: texts as their bytes and floats as
    // their four bytes replace what the page decoded of them.
    static void overlay(QVariantMap &values, const QVariantMap &held);

    // A table the user changed is sent from its rows; a row's text (word,
    // "name") that still shows what the read held for the same channel
    // ("num") goes back as the held bytes, so that an edit of one row does
    // not re-encode another row's text. The rows' maps key their values by
    // word and position ("name3"), as the read's do.
    static QVariantList withHeldRowTexts(const QVariantList &rows, const QVariantList &read, const QString &word);
    // What the read held of a row's text (word) for the channel num, as
    // the read keeps it; nothing for a channel the read did not bring.
    static QVariant heldRowText(const QVariantList &read, qint64 num, const QString &word);

private:
    QHash<unsigned, QVariantMap> parts;
};
