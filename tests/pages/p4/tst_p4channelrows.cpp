// The RK44-P4 channel table without widgets: random sequences of Add, Delete,
// id choices, edits, type and sign changes, fetched values and device reads
// against a plain list of rows, and the cases a user meets.

#include "pages/p4/core/p4channelrows.h"
#include "pages/p4/core/p4rules.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The table as a user means it: the rows in use, in order, each what its
// widgets show, and the id lists the rows offer.
class RowsOracle
{
public:
    // A new row has no id, type index 2 and an unchecked box; add() then gives it the quantity and
    // value its place held before.
    struct Row {
        QString id;              // "" while none is chosen
        QString name, slaveId, address, quantity, value;
        int typeIndex = 2;       // "Input Register(INT16)"
        bool sign = false;
    };

    // Before the first read each of the eight places offers the ids 1 to 8 and holds the quantity
    // "1", with an empty value, so the first add() gives a row of quantity "1".
    RowsOracle()
    {
        for (int i = 0; i < 8; ++i) {
            lists[i] = allIds();
            quantities[i] = QStringLiteral("1");
        }
    }

    QList<Row> rows;
    // relist() fills these anew; chooseId() takes ids away and gives none back, so between two
    // refills a list can be shorter than the ids that are free.
    std::array<QStringList, 8> lists;
    // What the quantity and value fields of each place hold while no row
    // there is in use: a row that comes back into use shows them again.
    std::array<QString, 8> quantities;
    std::array<QString, 8> values;

    static QStringList allIds()
    {
        QStringList ids;
        for (int i = 1; i <= 8; ++i)
            ids << QString::number(i);
        return ids;
    }

    // True where the type leaves the box to the user. An index below 0, a type the combo does not
    // list, is judged as code 0, whose box is fixed.
    static bool signFree(int typeIndex)
    {
        const int code = typeIndex >= 0 ? P4Rules::channelTypeCodes()[size_t(typeIndex)] : 0;
        return P4Rules::signRule(code) == P4Rules::SignRule::Free;
    }

    // Picking the type a row already has changes nothing. A new type forces the box one way or the
    // other where its rule fixes it, and leaves a free box as it was.
    void setType(Row &r, int index)
    {
        if (index == r.typeIndex)
            return;
        r.typeIndex = index;
        const int code = index >= 0 ? P4Rules::channelTypeCodes()[size_t(index)] : 0;
        if (P4Rules::signRule(code) == P4Rules::SignRule::Unchecked)
            r.sign = false;
        else if (P4Rules::signRule(code) == P4Rules::SignRule::Checked)
            r.sign = true;
    }

    // Goes through the places in order, and an id cleared in one row is already free for the rows
    // after it. If rows 1 and 2 both held "3", row 1 would find it taken and lose it, and row 2
    // would keep it. Places past the last row get an empty list.
    void relist()
    {
        for (int i = 0; i < 8; ++i) {
            lists[i].clear();
            if (i >= rows.size())
                continue;
            for (const QString &id : allIds()) {
                bool taken = false;
                for (int o = 0; o < rows.size(); ++o)
                    taken = taken || (o != i && rows[o].id == id);
                if (!taken)
                    lists[i] << id;
            }
            // Also catches an id outside 1 to 8, such as 9 from a read: no list holds it, so the
            // row ends without an id.
            if (!lists[i].contains(rows[i].id))
                rows[i].id.clear();
        }
    }

    // Call this after each change to a quantity or value, or after rows have moved. Places past
    // the last row are left alone: with quantities 4, 5, 6, deleting the first row leaves 5, 6 in
    // use and 6 in the third place, which the next add() shows again.
    void remember()
    {
        for (int i = 0; i < rows.size(); ++i) {
            quantities[size_t(i)] = rows[i].quantity;
            values[size_t(i)] = rows[i].value;
        }
    }

    void add()
    {
        // With eight rows no row is added, but the lists below are still filled anew, which can
        // bring back an id given up earlier.
        if (rows.size() < 8) {
            Row r;
            r.quantity = quantities[size_t(rows.size())];
            r.value = values[size_t(rows.size())];
            rows << r;
        }
        relist();
        remember();
    }

    void remove(int row)
    {
        // A row number past the rows in use takes the last row instead; an empty table stays
        // empty.
        if (row < rows.size())
            rows.removeAt(row);
        else if (!rows.isEmpty())
            rows.removeLast();
        relist();
        remember();
    }

    void chooseId(int row, const QString &id)
    {
        // The id goes out of the other lists at once. The id this row held before stays missing
        // from them until the next relist().
        rows[row].id = id;
        for (int o = 0; o < 8; ++o) {
            if (o != row)
                lists[size_t(o)].removeAll(id);
        }
    }

    void display(const QVariantList &entries)
    {
        rows.clear();
        // Entries past the eighth are dropped. In each map "num" stands without a suffix, while
        // the other keys end in the entry's position, counted from 0.
        for (int i = 0; i < entries.size() && i < 8; ++i) {
            const QVariantMap e = entries.at(i).toMap();
            const QString s = QString::number(i);
            Row r;
            const int num = e.value("num").toInt();
            r.id = num ? QString::number(num) : QString();
            r.name = e.value("name" + s).toString();
            r.slaveId = e.value("slaveid" + s).toString();
            r.address = e.value("addr" + s).toString();
            r.quantity = e.value("quantity" + s).toString();
            r.typeIndex = -2;   // forces the sign rule
            setType(r, P4Rules::channelTypeIndex(e.value("type" + s).toInt()));
            // Set after the type, so that what the device holds wins over the type's rule: a Float
            // read with sign 0 shows an unchecked box although picking Float checks it.
            r.sign = e.value("sign" + s).toBool();
            r.value = e.value("value" + s).toString();
            rows << r;
        }
        // relist() would leave all eight lists empty here, while a read without channels has to
        // offer every id again.
        if (rows.isEmpty()) {
            for (QStringList &l : lists)
                l = allIds();
        } else {
            relist();
        }
        remember();
    }

    QVariantList cache() const
    {
        QVariantList c;
        for (int i = 0; i < rows.size(); ++i) {
            const Row &r = rows[i];
            const QString s = QString::number(i);
            // An empty id becomes 0. The key suffix counts from 0 and the frame id from 1, so the
            // first row has "name0" and "p4ChannelDel1_btn". A type index below 0 gives code 0
            // here; the random reads hold listed types only, and unlistedTypeIsKept() covers the
            // other case.
            c << QVariantMap{{"num", r.id.toInt()},
                             {"name" + s, r.name},
                             {"slaveid" + s, r.slaveId},
                             {"addr" + s, r.address},
                             {"quantity" + s, r.quantity},
                             {"type" + s, r.typeIndex >= 0 ? P4Rules::channelTypeCodes()[size_t(r.typeIndex)] : 0},
                             {"sign" + s, r.sign ? "1" : "0"},
                             {"value" + s, r.value},
                             {"frameid", QString("p4ChannelDel%1_btn").arg(i + 1)}};
        }
        return c;
    }
};

// The list must not be empty, since position 0 would be read even then.
QString pick(QRandomGenerator &g, const QStringList &from)
{
    return from.at(int(g.bounded(from.size())));
}

// A device read of the given channel numbers, each map with its own place.
QVariantList deviceRead(const QList<int> &numbers)
{
    QVariantList list;
    for (int i = 0; i < numbers.size(); ++i) {
        const QString s = QString::number(i);
        // The content follows from number and place, so a test can work it out: in a read of 2, 6,
        // 7 the second entry is channel 6 with slave 2, address 100, type 3 (even number) and sign
        // 1 (divisible by 3).
        list << QVariantMap{{"num", numbers[i]},          {"name" + s, QString("ch%1").arg(numbers[i])},
                            {"slaveid" + s, i + 1},       {"addr" + s, 100 * i},
                            {"quantity" + s, 2},          {"type" + s, numbers[i] % 2 ? 7 : 3},
                            {"sign" + s, numbers[i] % 3 == 0 ? 1 : 0}, {"value" + s, QString()}};
    }
    return list;
}

// Looks each name up under the suffix of its present position, so an entry that moved but kept its
// old suffix gives an empty name.
QStringList cacheNames(const QVariantList &cache)
{
    QStringList names;
    for (int i = 0; i < cache.size(); ++i)
        names << cache.at(i).toMap().value("name" + QString::number(i)).toString();
    return names;
}

} // namespace

class TestP4ChannelRows : public QObject
{
    Q_OBJECT

private slots:
    void randomSequencesFollowTheRows_data();
    void randomSequencesFollowTheRows();
    void deleteMovesTheRowsBelowUp();
    void deleteOfTheOnlyRowEmptiesTheCache();
    void addBringsRowsIntoUse();
    void idChoiceLeavesTheOtherLists();
    void deviceReadFillsTheRows();
    void emptyReadResetsEveryRow();
    void typeRulesTheSignBox_data();
    void typeRulesTheSignBox();
    void fetchedValueEntersTheCache();
    void keepFirstRowOnly();
    void unlistedTypeIsKept_data();
    void unlistedTypeIsKept();
};

void TestP4ChannelRows::randomSequencesFollowTheRows_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds, so that a failing sequence runs the same way again.
    for (quint32 seed : {1u, 7u, 42u, 1234u, 99991u, 31337u})
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

// Gives the model and the oracle the same operation at each step and compares them at once, so the
// first step that drives them apart is the one reported.
void TestP4ChannelRows::randomSequencesFollowTheRows()
{
    QFETCH(quint32, seed);
    QRandomGenerator g(seed);
    P4ChannelRows model;
    RowsOracle oracle;
    // Texts a save would refuse, such as "300" for a slave id, are wanted here: the rows must hold
    // what was typed, valid or not.
    const QStringList texts{"", "a", "Pump 1", "7", "255", "300", "1+2"};

    for (int step = 0; step < 600; ++step) {
        const int n = model.rowsInUse();
        QString op;
        // Two of the nine draws add and one deletes, so the table tends to fill up between two
        // reads.
        switch (g.bounded(9)) {
        case 0:
        case 1:
            op = "add";
            model.add();
            oracle.add();
            break;
        case 2: {
            // Without rows the draw is still row 0, which tries a delete on an empty table.
            const int row = int(g.bounded(qMax(n, 1)));
            op = QString("delete %1").arg(row + 1);
            model.remove(row);
            oracle.remove(row);
            break;
        }
        case 3: {
            // This leaves the whole step, checks included; nothing has changed since the last
            // comparison.
            if (n == 0)
                continue;
            const int row = int(g.bounded(n));
            // Taken before the choice: the model is given a position in this list and the oracle
            // the id found there, and both must mean the same item.
            const QStringList items = model.row(row).idItems;
            if (items.isEmpty())
                continue;
            const int index = int(g.bounded(items.size()));
            op = QString("row %1 id %2").arg(row + 1).arg(items.at(index));
            model.chooseId(row, index);
            oracle.chooseId(row, items.at(index));
            break;
        }
        case 4: {
            if (n == 0)
                continue;
            const int row = int(g.bounded(n));
            const int index = int(g.bounded(12));
            op = QString("row %1 type %2").arg(row + 1).arg(index);
            model.chooseType(row, index);
            oracle.setType(oracle.rows[row], index);
            break;
        }
        case 5: {
            if (n == 0)
                continue;
            const int row = int(g.bounded(n));
            // Draws 0 to 3 stand for name, slave id, address and quantity. The pointer array below
            // must keep the order of the enum, or the oracle would change another field than the
            // model.
            const auto field = P4ChannelRows::EditField(g.bounded(4));
            const QString text = pick(g, texts);
            op = QString("row %1 field %2 '%3'").arg(row + 1).arg(int(field)).arg(text);
            model.edit(row, field, text);
            RowsOracle::Row &r = oracle.rows[row];
            QString *target[] = {&r.name, &r.slaveId, &r.address, &r.quantity};
            *target[int(field)] = text;
            oracle.remember();
            break;
        }
        case 6: {
            if (n == 0)
                continue;
            const int row = int(g.bounded(n));
            // A user cannot click a disabled box, so such a row is passed over.
            if (!model.row(row).signEnabled)
                continue;
            op = QString("row %1 sign").arg(row + 1);
            model.setSign(row, !model.row(row).sign);
            oracle.rows[row].sign = !oracle.rows[row].sign;
            break;
        }
        case 7: {
            QList<int> numbers;
            // Each id is in the read with a chance of one in three, in rising order and without
            // duplicates. About one read in 25 is empty and takes the reset path.
            for (int id = 1; id <= 8; ++id) {
                if (g.bounded(3) == 0)
                    numbers << id;
            }
            op = QString("read of %1 channels").arg(numbers.size());
            const QVariantList read = deviceRead(numbers);
            model.display(read);
            oracle.display(read);
            break;
        }
        case 8: {
            if (n == 0)
                continue;
            const int row = int(g.bounded(n));
            const bool valid = g.bounded(2);
            const int code = P4Rules::channelTypeCodes()[g.bounded(12)];
            const bool sign = g.bounded(2);
            const QString value = QString::number(g.bounded(1000));
            op = QString("row %1 fetched").arg(row + 1);
            model.showFetched(row, valid, code, sign, value);
            RowsOracle::Row &r = oracle.rows[row];
            // A failed fetch empties the value and leaves type and sign as they were. In a good
            // one the sign comes after the type, because the type's rule may have just set the
            // box.
            if (valid) {
                oracle.setType(r, P4Rules::channelTypeIndex(code));
                r.sign = sign;
                r.value = value;
            } else {
                r.value.clear();
            }
            oracle.remember();
            break;
        }
        }
        const QByteArray where = QString("step %1: %2").arg(step).arg(op).toUtf8();
        // The count is compared first, since the checks below index the oracle's rows by the
        // model's count.
        QVERIFY2(model.rowsInUse() == oracle.rows.size(), where.constData());
        QVERIFY2(model.cache() == oracle.cache(), where.constData());
        for (int r = 0; r < model.rowsInUse(); ++r) {
            QVERIFY2(model.row(r).idItems == oracle.lists[size_t(r)], where.constData());
            QVERIFY2(model.row(r).id() == oracle.rows[r].id, where.constData());
            // Checked against the model's own type index, so the enabled state has to follow each
            // way a type can change: pick, read and fetch.
            QVERIFY2(model.row(r).signEnabled == RowsOracle::signFree(model.row(r).typeIndex), where.constData());
        }
    }
}

void TestP4ChannelRows::deleteMovesTheRowsBelowUp()
{
    P4ChannelRows model;
    model.display(deviceRead({1, 2, 5, 8}));
    // Row 2 of the channels 1, 2, 5, 8 goes; 5 and 8 move up and must take the suffixes and frame
    // ids of their new places.
    model.remove(1);
    QCOMPARE(model.rowsInUse(), 3);
    QCOMPARE(cacheNames(model.cache()), (QStringList{"ch1", "ch5", "ch8"}));
    QCOMPARE(model.row(1).id(), QString("5"));
    QCOMPARE(model.row(2).id(), QString("8"));
    for (int i = 0; i < 3; ++i) {
        const QVariantMap entry = model.cache().at(i).toMap();
        QVERIFY(entry.contains("name" + QString::number(i)));
        QCOMPARE(entry.value("frameid").toString(), QString("p4ChannelDel%1_btn").arg(i + 1));
    }
    // The freed id is offered again.
    QVERIFY(model.row(0).idItems.contains("2"));
}

void TestP4ChannelRows::deleteOfTheOnlyRowEmptiesTheCache()
{
    P4ChannelRows model;
    model.display(deviceRead({3}));
    model.remove(0);
    QCOMPARE(model.rowsInUse(), 0);
    QCOMPARE(model.cache(), QVariantList());
    // Delete without a row changes nothing.
    model.remove(0);
    QCOMPARE(model.rowsInUse(), 0);
}

void TestP4ChannelRows::addBringsRowsIntoUse()
{
    P4ChannelRows model;
    model.add();
    QCOMPARE(model.rowsInUse(), 1);
    const QVariantMap first = model.cache().at(0).toMap();
    // No id is chosen yet, which the cache gives as number 0.
    QCOMPARE(first.value("num").toInt(), 0);
    QCOMPARE(first.value("type0").toInt(), 2);
    QCOMPARE(first.value("sign0").toString(), QString("0"));
    QCOMPARE(first.value("name0").toString(), QString());
    for (int i = 1; i < 8; ++i)
        model.add();
    QCOMPARE(model.rowsInUse(), 8);
    const QVariantList full = model.cache();
    // A ninth add has no place to use and must leave the cache as it was.
    model.add();
    QCOMPARE(model.rowsInUse(), 8);
    QCOMPARE(model.cache(), full);
}

void TestP4ChannelRows::idChoiceLeavesTheOtherLists()
{
    P4ChannelRows model;
    for (int i = 0; i < 8; ++i)
        model.add();
    model.chooseId(0, model.row(0).idItems.indexOf("3"));
    for (int r = 1; r < 8; ++r)
        QVERIFY(!model.row(r).idItems.contains("3"));
    // Row 1 gives up "3" for "4". Neither is offered elsewhere now, because a choice removes ids
    // from lists and does not put the old one back.
    model.chooseId(0, model.row(0).idItems.indexOf("4"));
    for (int r = 1; r < 8; ++r) {
        QVERIFY(!model.row(r).idItems.contains("4"));
        QVERIFY(!model.row(r).idItems.contains("3"));
    }
    QCOMPARE(model.cache().at(0).toMap().value("num").toInt(), 4);
    // The given-up id comes back with the next refill.
    model.remove(7);
    for (int r = 1; r < 7; ++r)
        QVERIFY(model.row(r).idItems.contains("3"));
}

void TestP4ChannelRows::deviceReadFillsTheRows()
{
    P4ChannelRows model;
    model.display(deviceRead({2, 6, 7}));
    QCOMPARE(model.rowsInUse(), 3);
    QCOMPARE(model.row(0).id(), QString("2"));
    // The ids of the other rows, 6 and 7, are missing, while the row's own 2 stays in its list.
    QCOMPARE(model.row(0).idItems, (QStringList{"1", "2", "3", "4", "5", "8"}));
    QCOMPARE(model.row(1).slaveId, QString("2"));
    QCOMPARE(model.row(2).address, QString("200"));
    // Channel 7 has type 7 (Input Register(Float)): the box is disabled and
    // shows what the device holds.
    QCOMPARE(model.row(2).typeCode(), 7);
    QVERIFY(!model.row(2).sign);
    QVERIFY(!model.row(2).signEnabled);
    QCOMPARE(model.row(1).typeCode(), 3);
    QVERIFY(model.row(1).sign);   // channel 6: 6 % 3 == 0
    QVERIFY(model.row(1).signEnabled);
    QCOMPARE(model.cache().size(), 3);
    QCOMPARE(model.cache().at(2).toMap().value("frameid").toString(), QString("p4ChannelDel3_btn"));
}

void TestP4ChannelRows::emptyReadResetsEveryRow()
{
    P4ChannelRows model;
    model.display(deviceRead({1, 2}));
    // A text other than the starting "1", so that the last check can tell a kept quantity from a
    // reset one.
    model.edit(1, P4ChannelRows::Quantity, "4");
    model.display({});
    QCOMPARE(model.rowsInUse(), 0);
    QCOMPARE(model.cache(), QVariantList());
    for (int r = 0; r < 8; ++r) {
        QCOMPARE(model.row(r).idItems, RowsOracle::allIds());
        QCOMPARE(model.row(r).idIndex, -1);
        QCOMPARE(model.row(r).name, QString());
        QCOMPARE(model.row(r).typeCode(), 2);
        QVERIFY(!model.row(r).sign);
    }
    // The quantity field keeps its text.
    QCOMPARE(model.row(1).quantity, QString("4"));
}

void TestP4ChannelRows::typeRulesTheSignBox_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("signBefore");
    QTest::addColumn<bool>("sign");
    QTest::addColumn<bool>("enabled");
    // Where the type fixes the box, the row starts from the opposite state, so a rule that did
    // nothing would fail.
    QTest::newRow("Coil") << 0 << true << false << false;
    QTest::newRow("Discrete") << 1 << true << false << false;
    QTest::newRow("Input Register(Float)") << 7 << false << true << false;
    QTest::newRow("Holding Register(Float)") << 5 << false << true << false;
    QTest::newRow("Holding Register(INT16) keeps checked") << 3 << true << true << true;
    QTest::newRow("Holding Register(INT16) keeps unchecked") << 3 << false << false << true;
    QTest::newRow("Input Register(INT32 with lower 16 bits)") << 9 << true << true << true;
}

void TestP4ChannelRows::typeRulesTheSignBox()
{
    QFETCH(int, code);
    QFETCH(bool, signBefore);
    QFETCH(bool, sign);
    QFETCH(bool, enabled);
    P4ChannelRows model;
    model.add();
    model.setSign(0, signBefore);
    model.chooseType(0, P4Rules::channelTypeIndex(code));
    QCOMPARE(model.row(0).sign, sign);
    QCOMPARE(model.row(0).signEnabled, enabled);
    QCOMPARE(model.cache().at(0).toMap().value("type0").toInt(), code);
    QCOMPARE(model.cache().at(0).toMap().value("sign0").toString(), QString(sign ? "1" : "0"));
}

void TestP4ChannelRows::fetchedValueEntersTheCache()
{
    P4ChannelRows model;
    model.display(deviceRead({1, 4}));
    // The third argument is a type code, not a position in the combo.
    model.showFetched(1, true, 5, true, "12.50");
    QCOMPARE(model.cache().at(1).toMap().value("value1").toString(), QString("12.50"));
    QCOMPARE(model.cache().at(1).toMap().value("type1").toInt(), 5);
    // Type code 0 and the text "ignored" must have no effect: the value goes, and type 5 from the
    // fetch before stays.
    model.showFetched(1, false, 0, false, "ignored");
    QCOMPARE(model.row(1).value, QString());
    QCOMPARE(model.row(1).typeCode(), 5);
}

void TestP4ChannelRows::unlistedTypeIsKept_data()
{
    QTest::addColumn<QString>("change");   // what happens after the read
    QTest::addColumn<int>("sent");         // the type code the cache then carries
    QTest::newRow("nothing") << "" << 12;
    QTest::newRow("another row edited") << "edit" << 12;
    QTest::newRow("a row added and deleted") << "add-delete" << 12;
    QTest::newRow("a type picked") << "pick" << 3;
    QTest::newRow("a fetch with a listed type") << "fetch" << 5;
}

// A type the combo does not list, read from the device, stays the row's
// type until the user or a fetch gives another.
void TestP4ChannelRows::unlistedTypeIsKept()
{
    QFETCH(QString, change);
    QFETCH(int, sent);
    QVariantList read = deviceRead({1, 4});
    // toMap() gives a copy, so the changed map has to be put back into the list.
    QVariantMap first = read.at(0).toMap();
    first.insert("type0", 12);
    read[0] = first;
    P4ChannelRows model;
    model.display(read);
    QCOMPARE(model.row(0).typeIndex, -1);
    if (change == "edit")
        model.edit(1, P4ChannelRows::SlaveId, "9");
    else if (change == "add-delete") {
        // The added row is the third, so remove(2) takes that same row away. The lists are filled
        // anew twice without row 1 being touched.
        model.add();
        model.remove(2);
    } else if (change == "pick")
        model.chooseType(0, P4Rules::channelTypeIndex(3));
    else if (change == "fetch")
        model.showFetched(0, true, 5, false, "1");
    QCOMPARE(model.row(0).typeCode(), sent);
    QCOMPARE(model.cache().at(0).toMap().value("type0").toInt(), sent);
}

void TestP4ChannelRows::keepFirstRowOnly()
{
    P4ChannelRows model;
    model.display(deviceRead({1, 4, 6}));
    model.keepFirstRowOnly();
    QCOMPARE(model.rowsInUse(), 1);
    QCOMPARE(cacheNames(model.cache()), QStringList{"ch1"});
    // An empty table must stay empty; no first row is made up for it.
    P4ChannelRows empty;
    empty.keepFirstRowOnly();
    QCOMPARE(empty.rowsInUse(), 0);
}

// Runs with a core application only, as the rows need no widgets.
QTEST_GUILESS_MAIN(TestP4ChannelRows)
#include "tst_p4channelrows.moc"
