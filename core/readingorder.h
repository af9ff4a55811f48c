#pragma once

// The order in which the keyboard's Tab key walks a page: its fields as a
// reader meets them, then its Save buttons, then its tab bars. The page is
// given as a tree of places, each in its parent's coordinates, so that what
// a device shows (rows hidden, rows moved, a tab's page) counts as shown.

#include <QRect>
#include <QVector>

namespace ReadingOrder {

enum Role {
    Container,  // takes no focus; what it holds is walked
    Field,      // an edit, a list or a button
    Save,       // a page's Save button: after every field
    TabBar,     // a tab widget's bar: after the Save buttons
};

struct Node {
    int parent = -1;  // the index of the node that holds it; -1 for the page's own children
    QRect place;      // in the parent's coordinates
    Role role = Container;
};

// The indexes of the nodes that take focus, in Tab order. Siblings are read
// by rows, top to bottom: a row is a sibling and those whose vertical middle
// lies within its height; within a row left to right. Each node comes before
// what it holds, which is read in the same way before the next sibling, so
// that two boxes side by side are read one after the other. Save buttons and
// tab bars keep the reading order among themselves.
QVector<int> order(const QVector<Node> &nodes);

} // namespace ReadingOrder
