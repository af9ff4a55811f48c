// The small widget variants the forms use in place of the standard ones.

#include "tests/support/testtime.h"
#include "dialogs/mycombobox.h"
#include "dialogs/mylineedit.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

// Drives the combo box and the line edit with synthetic input inside real, shown windows and
// checks what the user would see. A wheel turn over the combo box must change neither its choice
// nor the page around it. The line edit must select its whole text when focus arrives or the left
// button is released, but leave a selection alone on a right release. Slots ending in _data supply
// the rows for the test of the same name, which runs once per row.
class TestSmallWidgets : public QObject
{
    Q_OBJECT

private slots:
    void wheelLeavesComboAndPage_data();
    void wheelLeavesComboAndPage();
    void lineEditSelectsAllOnFocus_data();
    void lineEditSelectsAllOnFocus();
    void rightReleaseKeepsSelection();
};

namespace {

// A combo box in the middle of a page taller than its scroll area, so that a
// wheel turn that is not swallowed scrolls the page.
struct ScrolledCombo {
    QScrollArea area;
    MyCombobox *combo = nullptr;

    ScrolledCombo()
    {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addSpacing(300);
        combo = new MyCombobox(page);
        combo->addItems({"s", "ms", "min"});
        combo->setCurrentIndex(1);
        layout->addWidget(combo);
        layout->addSpacing(900);
        // The layout must be on the page before this call, or the page would not show. The area
        // owns the page from here on, and through it the combo box.
        area.setWidget(page);
        area.resize(300, 400);
        area.show();
        // Away from both ends of the range, so a scroll in either direction would change the
        // value.
        area.verticalScrollBar()->setValue(100);
    }
};

void turnWheel(QWidget *target, int delta)
{
    const QPoint local = target->rect().center();
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // QApplication passes an ignored wheel event on to the parent widgets, so a combo box that
    // merely ignores it would scroll the page.
    QApplication::sendEvent(target, &event);
}

} // namespace

void TestSmallWidgets::wheelLeavesComboAndPage_data()
{
    QTest::addColumn<int>("delta");
    QTest::newRow("down") << -120;
    QTest::newRow("up") << 120;
    // An eighth of the usual 120 per notch, as finely stepping wheels and touchpads report.
    QTest::newRow("fine") << -15;
}

void TestSmallWidgets::wheelLeavesComboAndPage()
{
    QFETCH(int, delta);
    ScrolledCombo page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.area));
    turnWheel(page.combo, delta);
    QCoreApplication::processEvents();
    QCOMPARE(page.combo->currentIndex(), 1);
    QCOMPARE(page.area.verticalScrollBar()->value(), 100);
}

void TestSmallWidgets::lineEditSelectsAllOnFocus_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("tab") << false;
    QTest::newRow("click") << true;
}

void TestSmallWidgets::lineEditSelectsAllOnFocus()
{
    QFETCH(bool, byMouse);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *edit = new MyLineedit(&window);
    layout->addWidget(first);
    layout->addWidget(edit);
    edit->setText("123456");
    // Clears any selection now, so that one found at the end comes from the focus change.
    edit->deselect();
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QVERIFY(!edit->hasSelectedText());

    if (byMouse)
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    else
        QTest::keyClick(first, Qt::Key_Tab);
    QTRY_VERIFY(edit->hasFocus());
    // Polls while events run, so a selection made shortly after the focus event counts too.
    QTRY_COMPARE(edit->selectedText(), QString("123456"));
}

void TestSmallWidgets::rightReleaseKeepsSelection()
{
    MyLineedit edit;
    edit.setText("abcdef");
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Start 1 and length 2 pick "bc" out of "abcdef".
    edit.setSelection(1, 2);
    QTest::mouseRelease(&edit, Qt::RightButton, Qt::NoModifier, QPoint(5, edit.height() / 2));
    QCOMPARE(edit.selectedText(), QString("bc"));
    QTest::mouseRelease(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit.height() / 2));
    QCOMPARE(edit.selectedText(), QString("abcdef"));
}

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
