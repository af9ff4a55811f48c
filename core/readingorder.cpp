/*
 * Turns a tree of placed nodes into a Tab order. order() groups the nodes by parent, walk() reads
 * each group by rows and goes down into a node before its next sibling, and a last pass arranges
 * the result by role.
 */
#include "core/readingorder.h"

#include <algorithm>

namespace ReadingOrder {

namespace {

// The siblings in reading order: by rows, each row left to right.
QVector<int> readSiblings(QVector<int> siblings, const QVector<Node> &nodes)
{
    auto place = [&nodes](int i) { return nodes.at(i).place; };
    std::stable_sort(siblings.begin(), siblings.end(), [&](int a, int b) {
        return place(a).top() != place(b).top() ? place(a).top() < place(b).top() : place(a).left() < place(b).left();
    });
    QVector<int> read;
    int rowStart = 0;
    while (rowStart < siblings.size()) {
        const QRect first = place(siblings.at(rowStart));
        int rowEnd = rowStart + 1;
        // The row is measured by its first, topmost node only. With that one at y 0 and 20 high,
        // bottom() is 19: a sibling at y 10 and 11 high has its middle at 15 and joins.
        while (rowEnd < siblings.size() && place(siblings.at(rowEnd)).center().y() <= first.bottom())
            ++rowEnd;
        QVector<int> row(siblings.begin() + rowStart, siblings.begin() + rowEnd);
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
            return place(a).left() != place(b).left() ? place(a).left() < place(b).left() : place(a).top() < place(b).top();
        });
        read += row;
        rowStart = rowEnd;
    }
    return read;
}

void walk(int parent, const QVector<QVector<int>> &children, const QVector<Node> &nodes, QVector<int> &out)
{
    for (int node : readSiblings(children.at(parent + 1), nodes)) {
        out.append(node);
        walk(node, children, nodes, out);
    }
}

} // namespace

QVector<int> order(const QVector<Node> &nodes)
{
    // children[0] holds the page's own children, children[i + 1] node i's.
    QVector<QVector<int>> children(nodes.size() + 1);
    for (int i = 0; i < nodes.size(); ++i) {
        const int parent = nodes.at(i).parent;
        // A node with a bad parent is left out with all it holds. Nodes that hold each other in a
        // ring are never reached from -1, so walk() ends.
        if (parent >= -1 && parent < nodes.size() && parent != i)
            children[parent + 1].append(i);
    }
    QVector<int> read;
    walk(-1, children, nodes, read);

    QVector<int> tabOrder;
    for (Role role : {Field, Save, TabBar}) {
        for (int node : qAsConst(read)) {
            if (nodes.at(node).role == role)
                tabOrder.append(node);
        }
    }
    return tabOrder;
}

} // namespace ReadingOrder
