// Slots bound by name: the same connections as Qt's own binding, on a tree
// that holds each case the forms can give (names that are prefixes of
// others, a name used twice, overloaded and longer signals, default
// arguments, the owner itself, a slot without an object).

#include "core/namedslots.h"

#include <QtTest>

namespace {

class Sender : public QObject
{
    Q_OBJECT

public:
    Sender(const QString &name, QObject *parent)
        : QObject(parent)
    {
        setObjectName(name);
    }

    void fireAll()
    {
        emit fired();
        emit value(1);
        emit value(2, QStringLiteral("two"));
        emit pair(3, 4);
        emit overloaded(5);
        emit overloaded(QStringLiteral("six"));
        emit text(QStringLiteral("seven"));
        emit b_fired();
    }

signals:
    void fired();
    void value(int);
    void value(int, const QString &);
    void pair(int, int);
    void overloaded(int);
    void overloaded(const QString &);
    void text(const QString &);
    void b_fired();
};

class Owner : public QObject
{
    Q_OBJECT

public:
    QStringList log;

    void fireAll() { emit fired(); }

signals:
    void fired();

public slots:
    void on_a_fired() { note("a_fired"); }
    void on_a_b_fired() { note("a_b_fired"); }
    void on_dup_fired() { note("dup_fired"); }
    void on_a_value(int v) { note("a_value(int) " + QByteArray::number(v)); }
    void on_a_value(int v, const QString &s) { note("a_value(int,QString) " + QByteArray::number(v) + ' ' + s.toLatin1()); }
    void on_a_pair(int v) { note("a_pair " + QByteArray::number(v)); }
    void on_a_overloaded() { note("a_overloaded"); }
    void on_a_text(const QString &s = QString()) { note("a_text " + s.toLatin1()); }
    void on_owner_fired() { note("owner_fired"); }
    void on_nobody_fired() { note("nobody_fired"); }
    void on_x_y_fired() { note("x_y_fired"); }
    void on_a_() { note("a_"); }
    void not_bound_fired() { note("not_bound_fired"); }

private:
    void note(const QByteArray &what)
    {
        log << sender()->objectName() + QLatin1Char(':') + QString::fromLatin1(what)
                   + QLatin1Char(' ') + sender()->property("tag").toString();
    }
};

// owner ─ holder ─ dup (inner) ; a_b ; a ; dup (outer) ; x ; x_y
struct Tree {
    Owner owner;
    QList<Sender *> senders;

    Tree()
    {
        owner.setObjectName(QStringLiteral("owner"));
        auto *holder = new Sender(QStringLiteral("holder"), &owner);
        add(QStringLiteral("dup"), holder, "inner");
        add(QStringLiteral("a_b"), &owner, "");
        add(QStringLiteral("a"), &owner, "");
        add(QStringLiteral("dup"), &owner, "outer");
        add(QStringLiteral("x"), &owner, "");
        add(QStringLiteral("x_y"), &owner, "");
        senders.prepend(holder);
    }

    void add(const QString &name, QObject *parent, const char *tag)
    {
        auto *s = new Sender(name, parent);
        s->setProperty("tag", QString::fromLatin1(tag));
        senders << s;
    }

    QStringList fire()
    {
        owner.log.clear();
        for (Sender *s : qAsConst(senders))
            s->fireAll();
        owner.fireAll();
        return owner.log;
    }
};

} // namespace

class tst_NamedSlots : public QObject
{
    Q_OBJECT

private slots:
    void sameConnectionsAsQt();
    void eachSlotOnce();
};

void tst_NamedSlots::sameConnectionsAsQt()
{
    Tree byQt;
    QMetaObject::connectSlotsByName(&byQt.owner);
    Tree ours;
    const int connected = connectSlotsByName(&ours.owner);

    const QStringList expected = byQt.fire();
    const QStringList got = ours.fire();
    QCOMPARE(got, expected);
    // What Qt binds, spelled out, so that the comparison is not between two
    // empty logs.
    QVERIFY(got.contains(QStringLiteral("dup:dup_fired inner")));
    QVERIFY(!got.contains(QStringLiteral("dup:dup_fired outer")));
    // "a_b" comes before "a", which has a signal b_fired too.
    QVERIFY(got.contains(QStringLiteral("a_b:a_b_fired ")));
    QVERIFY(!got.contains(QStringLiteral("a:a_b_fired ")));
    QVERIFY(got.contains(QStringLiteral("a:a_value(int) 1 ")));
    QVERIFY(got.contains(QStringLiteral("a:a_value(int,QString) 2 two ")));
    QVERIFY(got.contains(QStringLiteral("a:a_pair 3 ")));
    QVERIFY(got.contains(QStringLiteral("a:a_overloaded ")));
    QVERIFY(got.contains(QStringLiteral("a:a_text seven ")));
    QVERIFY(got.contains(QStringLiteral("owner:owner_fired ")));
    QVERIFY(got.contains(QStringLiteral("x_y:x_y_fired ")));
    QVERIFY(!got.filter(QStringLiteral("nobody")).size());
    QVERIFY(!got.filter(QStringLiteral("not_bound")).size());
    QCOMPARE(connected, got.size());
}

// A slot with a default argument is bound once, not once per overload; a
// second binding adds every connection again, as Qt's does.
void tst_NamedSlots::eachSlotOnce()
{
    Tree tree;
    connectSlotsByName(&tree.owner);
    const QStringList once = tree.fire();
    QCOMPARE(once.count(QStringLiteral("a:a_text seven ")), 1);
    connectSlotsByName(&tree.owner);
    QCOMPARE(tree.fire().size(), 2 * once.size());
}

QTEST_MAIN(tst_NamedSlots)
#include "tst_namedslots.moc"
