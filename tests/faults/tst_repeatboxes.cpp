// A line that repeats the device's answers (a bridge that sends a frame
// twice), met by a user: a connection and a save each bring one box at a
// time, none says the same twice, and what a box asks can be done where the
// user is: no page to read again where none was read.

#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "core/errorreports.h"
#include "dialogs/message.h"
#include "link/timingpolicy.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

class TestRepeatBoxes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectionOnARepeatingLine_data();
    void connectionOnARepeatingLine();
    void saveOnARepeatingLine_data();
    void saveOnARepeatingLine();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the boxes brought that a user should not meet: two at once, a
    // text said twice.
    QStringList boxProblems() const;

    WindowFixture *f = nullptr;
    PageWalker walk;
    // The most message boxes shown at once, counted as each one shows.
    int mostShown = 0;
};

void TestRepeatBoxes::init()
{
    f = new WindowFixture;
    // The status page's own refresh stays out of the rows.
    f->timing.set(Timing::StatusRefresh, TestTime::ms(3600000));
    // A frame under way is let finish as the program does, so that the
    // repeats reach the line as a bridge's would.
    f->timing.set(Timing::LinkLineQuiet, Timing::table().at(Timing::LinkLineQuiet).defaultMs);
    walk = PageWalker(f, PageWalker::SaveScope::CurrentPage);
    mostShown = 0;
    qApp->installEventFilter(this);
}

void TestRepeatBoxes::cleanup()
{
    qApp->removeEventFilter(this);
    delete f;
    f = nullptr;
}

bool TestRepeatBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && qobject_cast<Message *>(watched)) {
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += qobject_cast<Message *>(w) && w->isVisible() ? 1 : 0;
        mostShown = qMax(mostShown, shown);
    }
    return QObject::eventFilter(watched, event);
}

QStringList TestRepeatBoxes::boxProblems() const
{
    QStringList problems;
    if (mostShown > 1)
        problems << QStringLiteral("%1 boxes stood at once").arg(mostShown);
    for (int i = 1; i < f->boxes.seen.size(); ++i) {
        if (f->boxes.seen.at(i) == f->boxes.seen.at(i - 1))
            problems << QStringLiteral("said twice: ") + f->boxes.seen.at(i);
    }
    return problems;
}

void TestRepeatBoxes::connectionOnARepeatingLine_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gap");  // ms from an answer to its copy
    for (const char *model : {"RK4442", "RK5277", "RK44-P4", "RK5587"}) {
        for (int gap : {1, 20})
            QTest::newRow(qPrintable(QStringLiteral("%1, repeat %2 ms").arg(QLatin1String(model)).arg(gap)))
                << QString::fromLatin1(model) << gap;
    }
}

// The line repeats from the first answer: no page was read, so no box asks
// to read one again; where the connection's status read could not tell, the
// box says to connect again.
void TestRepeatBoxes::connectionOnARepeatingLine()
{
    QFETCH(QString, model);
    QFETCH(int, gap);
    f->open();
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword("123456");
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1").arg(gap), &error), qPrintable(error));
    f->connectCabled(d, QStringLiteral("123456"));
    QVERIFY(f->waitIdle());
    QVERIFY(QTest::qWaitFor([d] { return d->queuedWrites() == 0; }, TestTime::ms(15000)));
    QVERIFY(f->waitIdle());

    QStringList problems = boxProblems();
    for (const QString &box : qAsConst(f->boxes.seen)) {
        if (box.contains(QLatin1String("Read the page again")) || box.contains(QLatin1String("the page read last")))
            problems << QStringLiteral("no page was read: ") + box;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo("%s", qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
}

void TestRepeatBoxes::saveOnARepeatingLine_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("gap");
    QTest::newRow("RK44-P4 Basic, repeat 1 ms") << "RK44-P4" << "general_btn" << 1;
    QTest::newRow("RK5277 General, repeat 1 ms") << "RK5277" << "general_btn" << 1;
    QTest::newRow("RK5587 Basic, repeat 5 ms") << "RK5587" << "general_btn" << 5;
    QTest::newRow("RK4442 LoRaWAN, repeat 1 ms") << "RK4442" << "lorawan_btn" << 1;
}

// A page read on a clean line, then its Save on a line that repeats: its
// boxes one at a time, none twice.
void TestRepeatBoxes::saveOnARepeatingLine()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, gap);
    CabledDevice *d = f->connectCabled(model);
    QVERIFY(d);
    QVERIFY(walk.open(qPrintable(entry)));
    QPushButton *save = walk.shownSaveButton();
    QVERIFY(save);
    f->boxes.seen.clear();
    mostShown = 0;
    QString error;
    QVERIFY2(d->addFault(QStringLiteral("repeat=%1").arg(gap), &error), qPrintable(error));
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY(QTest::qWaitFor([d] { return d->queuedWrites() == 0; }, TestTime::ms(15000)));
    d->clearFaults();
    QVERIFY(f->waitIdle());
    const QStringList problems = boxProblems();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    qInfo("%s", qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
}

QTEST_MAIN(TestRepeatBoxes)
#include "tst_repeatboxes.moc"
