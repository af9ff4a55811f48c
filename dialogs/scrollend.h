#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Keeps the end of a scroll area's content at its last shown row.
//
// A form may give a scroll area's content, and boxes inside it, a fixed
// height made for every row it can show; with rows hidden, the scroll range
// then runs on into an empty view. Each time a layout inside the content is
// redone (a row shown or hidden), each box takes the height down to its
// lowest shown child, then the content to its own, plus the margin below
// that the form gave it. The widths and the places stay as built. While the
// content is hidden, the fit waits until it is shown.
class ScrollEnd : public QObject
{
public:
    // content: the scroll area's content widget, which owns this. fitted:
    // the widgets below it whose height follows what they show (boxes and
    // the widgets carrying a layout), listed from the content down.
    ScrollEnd(QWidget *content, const QList<QWidget *> &fitted, int bottomMargin);

    // Fits the heights now.
    void fit();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void queueFit();
    int shownBottom(const QWidget *widget) const;

    QWidget *const content;
    const QList<QWidget *> fitted;
    const int bottomMargin;
    bool fitQueued = false;
    bool fitWhenShown = false;
};
