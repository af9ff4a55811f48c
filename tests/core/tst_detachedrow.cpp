// The guard that takes one row of a connection set off for a while: the row
// carries nothing while the guard lives, comes back exactly once when it
// goes, and the set's entry then holds the new row; a set that was never made,
// or that was removed or made again meanwhile, gets no second row.

#include "core/detachedrow.h"

#include <QObject>
#include <QtTest>

namespace {

class Sender : public QObject
{
    Q_OBJECT
signals:
    void request(int kind);
};

class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<int> got;
public slots:
    void take(int kind) { got.append(kind); }
};

} // namespace

class TestDetachedRow : public QObject
{
    Q_OBJECT

private slots:
    void rowComesBackOnce_data();
    void rowComesBackOnce();
};

void TestDetachedRow::rowComesBackOnce_data()
{
    QTest::addColumn<bool>("setMade");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("deliveries");   // per request after the guard went
    QTest::addColumn<int>("setSize");

    QTest::newRow("set made, left alone") << true << "" << 1 << 2;
    QTest::newRow("no set made yet") << false << "" << 0 << 0;
    QTest::newRow("set removed meanwhile") << true << "remove" << 0 << 0;
    QTest::newRow("set made again meanwhile") << true << "remake" << 1 << 2;
    QTest::newRow("set made meanwhile, none before") << false << "remake" << 1 << 2;
}

void TestDetachedRow::rowComesBackOnce()
{
    QFETCH(bool, setMade);
    QFETCH(QString, meanwhile);
    QFETCH(int, deliveries);
    QFETCH(int, setSize);

    Sender sender;
    Receiver receiver;
    auto attach = [&] { return connect(&sender, &Sender::request, &receiver, &Receiver::take); };
    // Row 1 is another row of the set, which the guard must leave alone.
    QObject other;
    auto makeSet = [&] {
        return QVector<QMetaObject::Connection>{attach(), connect(&other, &QObject::objectNameChanged, [] {})};
    };
    auto removeSet = [](QVector<QMetaObject::Connection> &set) {
        for (const QMetaObject::Connection &c : qAsConst(set))
            QObject::disconnect(c);
        set.clear();
    };

    QVector<QMetaObject::Connection> set;
    if (setMade)
        set = makeSet();
    {
        DetachedRow detached(set, 0, attach);
        QCOMPARE(detached.detached(), setMade);
        emit sender.request(1);
        QVERIFY(receiver.got.isEmpty());
        if (setMade)
            QVERIFY(bool(set.at(1)));
        if (meanwhile == "remove") {
            removeSet(set);
        } else if (meanwhile == "remake") {
            removeSet(set);
            set = makeSet();
        }
    }
    QCOMPARE(set.size(), setSize);
    emit sender.request(2);
    QCOMPARE(receiver.got, QVector<int>(deliveries, 2).toList());

    // The set's entry is the live row: removing the set silences it.
    removeSet(set);
    emit sender.request(3);
    QCOMPARE(receiver.got, QVector<int>(deliveries, 2).toList());
}

QTEST_GUILESS_MAIN(TestDetachedRow)
#include "tst_detachedrow.moc"
