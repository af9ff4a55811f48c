#pragma once

// Styling of the main window's hidden pages put off until they are shown.
//
// Polishing a widget under the application style sheet (matching its rules,
// setting its font and palette) is most of the cost of a start, and the
// window's first show would polish all two thousand widgets of the form,
// although only the serial page and the menu are on screen. While it is
// installed, a widget on a page that its stack does not show is not polished
// when Qt asks; the widgets of a page are polished, in the order Qt would
// have used, just before their stack shows the page. Every widget exists
// from the start and stays where the form put it: only the styling waits.

#include <QObject>
#include <QSet>

class QWidget;

class PagePolish : public QObject
{
public:
    // Puts off the styling of the hidden pages of window, which owns it.
    explicit PagePolish(QWidget *window);
    ~PagePolish() override;

    // The form is built: from now on only the widgets of the window wait. While
    // it is built, its pages and scroll areas are filled before they are put in
    // the window, and every widget polished then waits.
    void formBuilt();

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Whether a widget's styling is still put off (for the tests).
    bool isDeferred(const QWidget *widget) const;

private:
    bool inWindow(const QWidget *widget, bool anywhere) const;
    void polishShownPage(QWidget *page);
    void polishTree(QWidget *widget);

    QWidget *const window;
    bool buildingForm = true;
    bool windowPolished = false;
    QSet<const QWidget *> deferred;
};
