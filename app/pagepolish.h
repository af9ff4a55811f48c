#pragma once

// Styling of the main window's hidden pages put off until they are shown.
//
// Polishing a widget under the application style sheet (matching its rules,
// setting its font and palette) is most of the cost of a start, and the
// window's first show would polish all two thousand widgets of the form
// although only the serial page, the title bar and the menu are on screen.
// While the window lives, a widget of it that Qt asks to polish waits when
// the window has not been shown yet or the widget is on a page that its stack
// does not show. What the window shows is polished when the window is first
// polished; the widgets of a page, just before their stack shows the page.
// Either way they are polished with the event Qt would have sent, parents
// first, so they end up as they would have. Every widget exists from the
// start and stays where the form put it: only its styling waits.

#include <QObject>
#include <QSet>

class QWidget;

class PagePolish : public QObject
{
public:
    // Puts off the styling of window's widgets; window owns it.
    explicit PagePolish(QWidget *window);
    ~PagePolish() override;

    // The forms are built: from now on only the widgets of the window wait.
    // While a form is built, its pages and scroll areas are filled before they
    // are put in the window, and every widget polished then waits.
    void formsBuilt();

    // Whether a widget's styling is still put off.
    bool isDeferred(const QWidget *widget) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inWindow(const QWidget *widget, bool anywhere) const;
    void polishShownPage(QWidget *page);
    void polishTree(QWidget *widget);
    void polishOutside();

    QWidget *const window;
    bool buildingForms = true;
    bool windowPolished = false;
    QSet<const QWidget *> deferred;
};
