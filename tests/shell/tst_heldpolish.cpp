// The main window's styling held back until what it styles is shown: the
// form draws exactly as when it is styled along the way, a page is styled
// before its stack shows it, and what is shown is never left unstyled.

#include "tests/support/testtime.h"
#include "app/heldpolish.h"
#include "dialogs/korvenaresources.h"
#include "mainform.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

HeldPolish *formHolder = nullptr;

bool polished(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_WState_Polished);
}

// The window's picture with no window active: which of two windows holds
// the focus is not what is compared.
QImage grabInactive(QWidget *window)
{
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    return window->grab().toImage();
}

// Notes, when a page is shown, whether a widget on it was polished by then.
class ShowProbe : public QObject
{
public:
    ShowProbe(QWidget *page, QWidget *child)
        : child(child)
    {
        page->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !seen) {
            seen = true;
            childPolished = polished(child);
            childFontPixels = child->font().pixelSize();
        }
        return false;
    }
    QWidget *child;
    bool seen = false;
    bool childPolished = false;
    int childFontPixels = 0;
};

// A window like the program's: a stack of two pages, each with an edit and
// a box; the edit of the second page is polished while the window is built,
// as the form's scroll areas and stacks polish their contents.
struct SmallWindow {
    QMainWindow window;
    HeldPolish *holder = new HeldPolish(&window);
    QStackedWidget *stack = new QStackedWidget;
    QWidget *first = new QWidget;
    QWidget *second = new QWidget;
    QLineEdit *firstEdit = new QLineEdit(first);
    QLineEdit *secondEdit = new QLineEdit(second);
    QComboBox *secondBox = new QComboBox(second);

    SmallWindow()
    {
        auto *layout = new QVBoxLayout(second);
        layout->addWidget(secondEdit);
        layout->addWidget(secondBox);
        window.setCentralWidget(stack);
        stack->addWidget(first);
        stack->addWidget(second);
        secondEdit->ensurePolished();
        firstEdit->ensurePolished();
        window.setStyleSheet(QStringLiteral("QLineEdit { font-size: 21px; }"));
    }
};

} // namespace

class tst_HeldPolish : public QObject
{
    Q_OBJECT

private slots:
    void formDrawsAsWhenStyledOnTheWay();
    void pageIsPolishedBeforeItIsShown();
    void widgetMovedOffAHiddenPageIsPolished();
    void deletedWhileHeldLeavesNothingBehind();
    void dialogsAreNotHeld();
    void windowNeverShownIsPolishedWhenTheLoopRuns();
};

// Must run first: the application sheet comes after both windows are built.
void tst_HeldPolish::formDrawsAsWhenStyledOnTheWay()
{
    initKorvenaResources();
    QVERIFY(qApp->styleSheet().isEmpty());
    const QString sheet = applicationStyleSheet();
    QVERIFY(!sheet.isEmpty());

    // As the program starts: built, then styled, then shown.
    std::unique_ptr<QMainWindow> plain = createMainForm();
    std::unique_ptr<QMainWindow> held = createMainForm([](QMainWindow *w) { formHolder = new HeldPolish(w); });
    qApp->setStyleSheet(sheet);
    held->show();
    plain->show();

    auto *heldStack = held->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *plainStack = plain->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QVERIFY(heldStack && plainStack);
    QCOMPARE(heldStack->count(), plainStack->count());
    QVERIFY(heldStack->count() > 2);

    // The pages not shown wait: what the form polished while it was built.
    int waiting = 0;
    for (int i = 0; i < heldStack->count(); ++i) {
        if (i == heldStack->currentIndex())
            continue;
        const QList<QWidget *> widgets = heldStack->widget(i)->findChildren<QWidget *>();
        for (const QWidget *w : widgets) {
            if (formHolder->isHeld(w)) {
                QVERIFY2(!polished(w), qPrintable(w->objectName()));
                ++waiting;
            }
        }
    }
    QVERIFY(waiting > 1000);

    // Every page, and on it every page of its inner stacks and tab widgets,
    // draws the same in both windows.
    int compared = 0;
    const auto same = [&](const QString &what) {
        QCoreApplication::processEvents();
        ++compared;
        return grabInactive(held.get()) == grabInactive(plain.get()) ? QString() : what;
    };
    for (int i = 0; i < heldStack->count(); ++i) {
        heldStack->setCurrentIndex(i);
        plainStack->setCurrentIndex(i);
        const QString page = heldStack->widget(i)->objectName();
        QString differs = same(page);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // A tab widget shows its tabs through a stack of its own.
        const QList<QStackedWidget *> inner = heldStack->widget(i)->findChildren<QStackedWidget *>();
        for (QStackedWidget *heldInner : inner) {
            auto *tabs = qobject_cast<QTabWidget *>(heldInner->parentWidget());
            const QString name = tabs ? tabs->objectName() : heldInner->objectName();
            QWidget *plainOwner = plainStack->widget(i)->findChild<QWidget *>(name);
            auto *plainTabs = qobject_cast<QTabWidget *>(plainOwner);
            auto *plainInner = qobject_cast<QStackedWidget *>(plainOwner);
            if (name.isEmpty() || !heldInner->isVisible() || (tabs ? !plainTabs : !plainInner))
                continue;
            const int count = tabs ? tabs->count() : heldInner->count();
            const int shown = tabs ? tabs->currentIndex() : heldInner->currentIndex();
            const auto open = [&](int j) {
                if (tabs) {
                    tabs->setCurrentIndex(j);
                    plainTabs->setCurrentIndex(j);
                } else {
                    heldInner->setCurrentIndex(j);
                    plainInner->setCurrentIndex(j);
                }
            };
            for (int j = 0; j < count; ++j) {
                open(j);
                differs = same(page + QLatin1Char('/') + name + QLatin1Char('/') + QString::number(j));
                QVERIFY2(differs.isEmpty(), qPrintable(differs));
            }
            open(shown);
        }
    }
    QVERIFY(compared > heldStack->count());
    formHolder = nullptr;
    held.reset();
    plain.reset();
    qApp->setStyleSheet(QString());
}

void tst_HeldPolish::pageIsPolishedBeforeItIsShown()
{
    SmallWindow w;
    w.window.show();
    // The shown page is polished with the window; the other one waits.
    QVERIFY(polished(w.firstEdit));
    QCOMPARE(w.firstEdit->font().pixelSize(), 21);
    QVERIFY(w.holder->isHeld(w.secondEdit));
    QVERIFY(!polished(w.secondEdit));
    // Working out the stack's size would polish the rest of the hidden
    // page; it waits too.
    QVERIFY(!polished(w.secondBox));

    ShowProbe probe(w.second, w.secondEdit);
    w.stack->setCurrentWidget(w.second);
    QVERIFY(probe.seen);
    QVERIFY(probe.childPolished);
    QCOMPARE(probe.childFontPixels, 21);
    QVERIFY(!w.holder->isHeld(w.secondEdit));
    QVERIFY(polished(w.secondBox));
}

void tst_HeldPolish::widgetMovedOffAHiddenPageIsPolished()
{
    SmallWindow w;
    w.window.show();
    QVERIFY(w.holder->isHeld(w.secondEdit));
    w.secondEdit->setParent(w.first);
    QVERIFY(polished(w.secondEdit));
    QVERIFY(!w.holder->isHeld(w.secondEdit));
    QCOMPARE(w.secondEdit->font().pixelSize(), 21);
}

// A new widget made where a held one was deleted is not held: it is told of
// its style changes.
void tst_HeldPolish::deletedWhileHeldLeavesNothingBehind()
{
    SmallWindow w;
    w.window.show();
    // Both live in this one place, one after the other.
    alignas(QLineEdit) unsigned char place[sizeof(QLineEdit)];
    auto *old = new (place) QLineEdit(w.second);
    old->ensurePolished();
    QVERIFY(w.holder->isHeld(old));
    old->~QLineEdit();

    auto *fresh = new (place) QLineEdit(w.first);
    QVERIFY(!w.holder->isHeld(fresh));
    // Not polished half-built, as the entry's heir would be.
    QVERIFY(!polished(fresh));
    fresh->show();
    QVERIFY(polished(fresh));
    struct StyleChanges : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::StyleChange ? 1 : 0;
            return false;
        }
    } changes;
    fresh->installEventFilter(&changes);
    fresh->setStyleSheet(QStringLiteral("QLineEdit { font-size: 9px; }"));
    const int seen = changes.count;
    const int pixels = fresh->font().pixelSize();
    fresh->~QLineEdit();
    QVERIFY(seen > 0);
    QCOMPARE(pixels, 9);
}

void tst_HeldPolish::dialogsAreNotHeld()
{
    QMainWindow window;
    HeldPolish *holder = new HeldPolish(&window);
    auto *child = new QLineEdit(&window);
    auto *dialog = new QDialog(&window);
    auto *inDialog = new QLineEdit(dialog);
    child->ensurePolished();
    dialog->show();
    QVERIFY(polished(inDialog));
    QVERIFY(!holder->isHeld(inDialog));
    QVERIFY(holder->isHeld(child));
    QVERIFY(!polished(child));
    window.show();
    QVERIFY(polished(child));
    QVERIFY(!holder->isHeld(child));
}

void tst_HeldPolish::windowNeverShownIsPolishedWhenTheLoopRuns()
{
    SmallWindow w;
    QVERIFY(w.holder->isHeld(w.firstEdit));
    QVERIFY(w.holder->isHeld(w.secondEdit));
    QTRY_VERIFY(!w.holder->isHeld(w.firstEdit));
    QVERIFY(polished(w.firstEdit));
    QCOMPARE(w.firstEdit->font().pixelSize(), 21);
    // The page the window does not show still waits for its turn.
    QVERIFY(w.holder->isHeld(w.secondEdit));
    w.stack->setCurrentWidget(w.second);
    QVERIFY(polished(w.secondEdit));
    QCOMPARE(w.secondEdit->font().pixelSize(), 21);
}

QTEST_MAIN(tst_HeldPolish)
#include "tst_heldpolish.moc"
