// Styling put off for hidden pages (app/pagepolish.h): a page that its stack
// shows later is drawn as it would have been had every widget been polished
// at the window's first show, and until then its widgets wait.

#include "app/pagepolish.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QVector>

#include <memory>

namespace {

const char kSheet[] = "QLabel#title { font-size: 21px; font-weight: bold; color: rgb(200, 0, 0); }"
                      "QLabel#tabLabel { font-size: 17px; }"
                      "QWidget#innerPage2 { background-color: rgb(230, 240, 200); }"
                      "QPushButton { background-color: rgb(0, 0, 200); color: white; padding: 6px; }"
                      "QLineEdit { border: 3px solid rgb(0, 160, 0); font-size: 15px; }"
                      "QComboBox { font-size: 19px; }";

// A window put together as the form compiler does: each page of a stack or
// tab widget filled while it has no parent, then added. Page 1 of the outer
// stack holds a tab widget and an inner stack.
struct Window {
    std::unique_ptr<QWidget> top;
    QStackedWidget *stack = nullptr;
    QTabWidget *tabs = nullptr;
    QStackedWidget *inner = nullptr;
    QLabel *title = nullptr;
    QLabel *tabLabel = nullptr;
    QPushButton *innerButton = nullptr;
    PagePolish *polish = nullptr;

    explicit Window(bool deferring)
        : top(new QWidget)
    {
        if (deferring)
            polish = new PagePolish(top.get());
        top->setFixedSize(420, 320);
        auto *layout = new QVBoxLayout(top.get());
        stack = new QStackedWidget(top.get());
        layout->addWidget(stack);

        auto *first = new QWidget;
        (new QVBoxLayout(first))->addWidget(new QLabel(QStringLiteral("first page"), first));
        stack->addWidget(first);

        auto *second = new QWidget;
        auto *secondLayout = new QVBoxLayout(second);
        title = new QLabel(QStringLiteral("Second page"), second);
        title->setObjectName(QStringLiteral("title"));
        secondLayout->addWidget(title);
        secondLayout->addWidget(new QLineEdit(QStringLiteral("some text"), second));
        auto *combo = new QComboBox(second);
        combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
        secondLayout->addWidget(combo);

        tabs = new QTabWidget(second);
        auto *tab1 = new QWidget;
        (new QVBoxLayout(tab1))->addWidget(new QPushButton(QStringLiteral("on the first tab"), tab1));
        tabs->addTab(tab1, QStringLiteral("One"));
        auto *tab2 = new QWidget;
        tabLabel = new QLabel(QStringLiteral("on the second tab"), tab2);
        tabLabel->setObjectName(QStringLiteral("tabLabel"));
        (new QVBoxLayout(tab2))->addWidget(tabLabel);
        tabs->addTab(tab2, QStringLiteral("Two"));
        secondLayout->addWidget(tabs);

        inner = new QStackedWidget(second);
        auto *inner1 = new QWidget;
        (new QVBoxLayout(inner1))->addWidget(new QLabel(QStringLiteral("inner one"), inner1));
        inner->addWidget(inner1);
        auto *inner2 = new QWidget;
        inner2->setObjectName(QStringLiteral("innerPage2"));
        inner2->setAttribute(Qt::WA_StyledBackground);
        innerButton = new QPushButton(QStringLiteral("inner two"), inner2);
        (new QVBoxLayout(inner2))->addWidget(innerButton);
        inner->addWidget(inner2);
        secondLayout->addWidget(inner);
        stack->addWidget(second);

        if (polish)
            polish->formsBuilt();
    }

    // Where each widget is as soon as the stacks have shown the page (laid
    // out with its styled fonts at once, not on a later pass), then the
    // picture of the window.
    QImage shown(int page, int tab, int innerPage, QVector<QRect> *placed)
    {
        stack->setCurrentIndex(page);
        tabs->setCurrentIndex(tab);
        inner->setCurrentIndex(innerPage);
        for (const QWidget *w : top->findChildren<QWidget *>())
            placed->append(w->isVisible() ? w->geometry() : QRect());
        QCoreApplication::processEvents();
        return top->grab().toImage();
    }
};

} // namespace

class TestPagePolish : public QObject
{
    Q_OBJECT

private slots:
    void init() { qApp->setStyleSheet(QString()); }
    void cleanup() { qApp->setStyleSheet(QString()); }
    void pageShownLaterLooksTheSame_data();
    void pageShownLaterLooksTheSame();
    void hiddenWidgetsWaitForTheirPage();
};

void TestPagePolish::pageShownLaterLooksTheSame_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("innerPage");
    QTest::newRow("page shown first") << 0 << 0 << 0;
    QTest::newRow("hidden page") << 1 << 0 << 0;
    QTest::newRow("its second tab") << 1 << 1 << 0;
    QTest::newRow("its inner stack's second page") << 1 << 0 << 1;
}

// Built, then styled, then shown, as the program starts; then the page, tab
// and inner page opened. The same window polished all at once is the
// reference.
void TestPagePolish::pageShownLaterLooksTheSame()
{
    QFETCH(int, page);
    QFETCH(int, tab);
    QFETCH(int, innerPage);

    QImage expected;
    QVector<QRect> expectedPlaces;
    {
        Window reference(false);
        qApp->setStyleSheet(QLatin1String(kSheet));
        reference.top->show();
        QVERIFY(QTest::qWaitForWindowExposed(reference.top.get()));
        expected = reference.shown(page, tab, innerPage, &expectedPlaces);
    }
    qApp->setStyleSheet(QString());

    Window deferring(true);
    qApp->setStyleSheet(QLatin1String(kSheet));
    deferring.top->show();
    QVERIFY(QTest::qWaitForWindowExposed(deferring.top.get()));
    QVector<QRect> places;
    const QImage image = deferring.shown(page, tab, innerPage, &places);
    QCOMPARE(places, expectedPlaces);
    QCOMPARE(image.size(), expected.size());
    QVERIFY(image == expected);
}

void TestPagePolish::hiddenWidgetsWaitForTheirPage()
{
    Window w(true);
    qApp->setStyleSheet(QLatin1String(kSheet));
    w.top->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.top.get()));
    QCoreApplication::processEvents();
    QVERIFY(w.polish->isDeferred(w.title));
    QVERIFY(!w.title->testAttribute(Qt::WA_WState_Polished));
    QVERIFY(w.polish->isDeferred(w.innerButton));

    w.stack->setCurrentIndex(1);
    QVERIFY(!w.polish->isDeferred(w.title));
    QCOMPARE(w.title->font().pixelSize(), 21);
    QVERIFY(w.title->font().bold());
    QCOMPARE(w.title->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    // The second tab and the inner stack's second page are still not shown.
    QVERIFY(w.polish->isDeferred(w.tabLabel));
    QVERIFY(w.polish->isDeferred(w.innerButton));

    w.inner->setCurrentIndex(1);
    QVERIFY(!w.polish->isDeferred(w.innerButton));
    QVERIFY(w.innerButton->testAttribute(Qt::WA_WState_Polished));
    QVERIFY(w.polish->isDeferred(w.tabLabel));
}

QTEST_MAIN(TestPagePolish)
#include "tst_pagepolish.moc"
